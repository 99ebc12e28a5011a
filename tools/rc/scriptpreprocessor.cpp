#include "tools/rc/scriptpreprocessor.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "tools/rc/scriptcompiler.h"

namespace kovanta::rc {

namespace fs = std::filesystem;

// Callers rely on this not returning: several functions end in a call to Fail with no return value
// after it.
void Fail(const Position& pos, const std::string& message) {
    throw ScriptError(StrFormat("%s:%d: %s", pos.file.c_str(), pos.line, message.c_str()));
}

// Binary mode keeps picture bytes unchanged. An empty file counts as success and leaves `out`
// empty.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

std::vector<Token> Preprocessor::Run(const std::string& path) {
    std::vector<Token> tokens;
    IncludeFile(path, Position{path, 0}, tokens);
    Token end;
    // One closing token is added for the whole list, not for each file, so a block may begin in
    // one file and end in another.
    end.pos = Position{path, 0};
    tokens.push_back(end);
    return tokens;
}

std::string Preprocessor::Resolve(const std::string& name, const Position& from,
                                  bool besideFirst) const {
    // The order of this list is the search order, and the first regular file wins. A `<name>`
    // include skips the folder of the naming file, and an absolute path is tried alone.
    std::vector<fs::path> candidates;
    if (fs::path(name).is_absolute()) {
        candidates.push_back(name);
    } else {
        if (besideFirst) candidates.push_back(fs::path(from.file).parent_path() / name);
        for (const std::string& dir : includeDirs_) candidates.push_back(fs::path(dir) / name);
    }
    for (const fs::path& p : candidates) {
        // With the error_code form, a candidate that cannot be examined counts as not found and
        // the search goes on.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
    }
    Fail(from, "cannot find " + name);
}

void Preprocessor::IncludeFile(const std::string& path, const Position& from,
                               std::vector<Token>& out) {
    std::error_code ec;
    std::string key = fs::weakly_canonical(path, ec).string();
    if (pragmaOnce_.count(key)) return;
    if (depth_ >= 16) Fail(from, "includes nested too deeply");
    std::string text;
    if (!ReadFile(path, text)) Fail(from, "cannot read " + path);
    if (!IsValidUtf8(text)) Fail(Position{path, 1}, "file is not UTF-8");
    inputs_.push_back(path);
    ++depth_;
    Lex(path, key, text, out);
    --depth_;
}

void Preprocessor::Lex(const std::string& path, const std::string& key, const std::string& text,
                       std::vector<Token>& out) {
    Position pos{path, 1};
    std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
    std::size_t n = text.size();
    // True until a token is read on the line. Spaces and comments leave it alone, so a `#` may be
    // indented or follow a comment.
    bool lineStart = true;
    while (i < n) {
        char c = text[i];
        if (c == '\n') {
            ++pos.line, ++i, lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) Fail(pos, "comment is not closed");
            for (std::size_t k = i; k < end; ++k)
                if (text[k] == '\n') ++pos.line;
            i = end + 2;
            continue;
        }
        if (c == '#') {
            if (!lineStart) Fail(pos, "'#' inside a line");
            // The directive runs to the end of the line; a backslash at the end continues it.
            std::string line;
            // Kept because `pos` moves on over continued lines, while the directive is reported at
            // its first line.
            Position start = pos;
            ++i;
            while (i < n && text[i] != '\n') {
                if (text[i] == '\\' &&
                    (i + 1 == n || text[i + 1] == '\n' ||
                     (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n'))) {
                    i += text[i + 1] == '\r' ? 3 : 2;
                    ++pos.line;
                    // A space takes the place of the line break, so words on both sides of it stay
                    // apart.
                    line += ' ';
                    continue;
                }
                line += text[i++];
            }
            Directive(line, start, key, out);
            continue;
        }
        lineStart = false;
        std::vector<Token> one;
        i = LexToken(text, i, pos, one);
        for (Token& t : one) Emit(t, out, {});
    }
}

// Reads the one token that starts at `i`, which must not be white space or a comment, and returns
// the index after it. Lex and Directive share it; neither macros nor directives are handled here.
std::size_t Preprocessor::LexToken(const std::string& text, std::size_t i, Position& pos,
                                   std::vector<Token>& out) {
    std::size_t n = text.size();
    char c = text[i];
    Token t;
    t.pos = pos;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        std::size_t start = i;
        while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        t.kind = Token::Kind::Name;
        t.text = text.substr(start, i - start);
        if (i < n && text[i] == '"') Fail(pos, "prefixed strings are not supported");
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        std::size_t start = i;
        std::uint64_t value = 0;
        int base = 10;
        if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
        }
        std::size_t digits = i;
        // Hex digits are taken in decimal numbers too, so `12A` fails as a bad digit and is not
        // split into 12 and a name.
        while (i < n && std::isxdigit(static_cast<unsigned char>(text[i]))) {
            char d = text[i];
            int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                                                                : (std::tolower(d) - 'a' + 10);
            if (v >= base) Fail(pos, "bad digit in a number");
            value = value * base + v;
            // Checked after each digit, so `value` is at most 0xFFFFFFFF before the next
            // multiplication and cannot overflow 64 bits. `0x1F` gives 1, then 1 * 16 + 15 = 31.
            if (value > 0xFFFFFFFFull) Fail(pos, "number does not fit in 32 bits");
            ++i;
        }
        if (i == digits) Fail(pos, "number without digits");
        if (base == 10 && text[start] == '0' && i - start > 1)
            Fail(pos, "octal numbers are not supported");
        while (i < n && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) ++i;
        if (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            Fail(pos, "bad number");
        t.kind = Token::Kind::Number;
        t.number = std::int64_t(value);
    } else if (c == '"') {
        ++i;
        for (;;) {
            if (i >= n || text[i] == '\n') Fail(pos, "string is not closed");
            char s = text[i];
            if (s == '"') {
                // A doubled quote is one quote character: `"a""b"` is the single string a"b. With
                // a space in the middle it is two strings, which the parser joins to ab.
                if (i + 1 < n && text[i + 1] == '"') {
                    t.text += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            if (s == '\\') {
                if (i + 1 >= n) Fail(pos, "string is not closed");
                char e = text[i + 1];
                i += 2;
                switch (e) {
                    case '\\':
                        t.text += '\\';
                        break;
                    case '"':
                        t.text += '"';
                        break;
                    case 'n':
                        t.text += '\n';
                        break;
                    case 'r':
                        t.text += '\r';
                        break;
                    case 't':
                        t.text += '\t';
                        break;
                    case 'x': {
                        // Exactly two digits are used, so `\x41B` is A followed by B, where C
                        // would take all three digits.
                        if (i + 2 > n || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
                            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
                            Fail(pos, "\\x needs two hex digits");
                        t.text += char(std::stoi(text.substr(i, 2), nullptr, 16));
                        i += 2;
                        break;
                    }
                    default:
                        Fail(pos, StrFormat("unknown escape \\%c", e));
                }
                continue;
            }
            if (static_cast<unsigned char>(s) < 0x20 && s != '\t')
                Fail(pos, "control character in a string");
            t.text += s;
            ++i;
        }
        // Checked after the escapes, since they can add single bytes: `\xC3\xA9` forms one valid
        // character, while `\xFF` alone is refused.
        if (!IsValidUtf8(t.text)) Fail(pos, "string is not UTF-8");
        t.kind = Token::Kind::String;
    } else if (std::string_view(",|&+-~(){}").find(c) != std::string_view::npos) {
        t.kind = Token::Kind::Punct;
        t.text = std::string(1, c);
        ++i;
    } else {
        Fail(pos, StrFormat("unexpected character '%c'", c));
    }
    out.push_back(std::move(t));
    return i;
}

void Preprocessor::Directive(const std::string& line, const Position& pos, const std::string& key,
                             std::vector<Token>& out) {
    std::vector<Token> tokens;
    Position p = pos;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A `//` inside a string or `<...>` does not end the line, since those are consumed as
        // whole tokens.
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (c == '<') {  // #include <file>
            std::size_t end = line.find('>', i);
            if (end == std::string::npos) Fail(pos, "'<' without '>'");
            Token t;
            t.kind = Token::Kind::Punct;
            // The name is taken as written, brackets included. In a quoted include name a
            // backslash starts an escape, as in other strings.
            t.text = line.substr(i, end - i + 1);
            t.pos = pos;
            tokens.push_back(t);
            i = end + 1;
            continue;
        }
        // The tokens do not go through Emit, so a macro body keeps its names as written and an
        // include name cannot come from a macro.
        i = LexToken(line, i, p, tokens);
    }
    if (tokens.empty() || tokens[0].kind != Token::Kind::Name)
        Fail(pos, "directive without a name");
    const std::string& name = tokens[0].text;
    if (name == "include") {
        if (tokens.size() != 2) Fail(pos, "#include takes one file name");
        const Token& file = tokens[1];
        std::string path;
        if (file.kind == Token::Kind::String)
            path = Resolve(file.text, pos, true);
        else if (file.kind == Token::Kind::Punct && file.text.size() > 2 && file.text[0] == '<')
            path = Resolve(file.text.substr(1, file.text.size() - 2), pos, false);
        else
            Fail(pos, "#include takes a quoted file name");
        IncludeFile(path, pos, out);
    } else if (name == "define") {
        if (tokens.size() < 2 || tokens[1].kind != Token::Kind::Name)
            Fail(pos, "#define needs a name");
        if (tokens.size() < 3) Fail(pos, "#define needs a value");
        const std::string& macro = tokens[1].text;
        // Tokens do not show spacing, so the text of the line has to tell `#define A(x) x`, which
        // is refused, from `#define A (1)`, whose value is in parentheses.
        if (tokens[2].kind == Token::Kind::Punct && tokens[2].text == "(" &&
            line.find(macro + "(") != std::string::npos)
            Fail(pos, "macros with arguments are not supported");
        std::vector<Token> body(tokens.begin() + 2, tokens.end());
        auto it = macros_.find(macro);
        if (it != macros_.end() && !SameTokens(it->second, body))
            Fail(pos, macro + " is defined again with another value");
        macros_[macro] = body;
    } else if (name == "pragma") {
        if (tokens.size() != 2 || tokens[1].text != "once")
            Fail(pos, "only #pragma once is supported");
        // Takes effect for later includes; the rest of the current file is still read.
        pragmaOnce_.insert(key);
    } else {
        Fail(pos, "unsupported directive #" + name);
    }
}

// Numbers compare by value and spacing does not count, so 16 and 0x10 are the same definition.
// Positions are left out.
bool Preprocessor::SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].number != b[i].number)
            return false;
    return true;
}

// Replaces a macro where it is used, so with `#define A B` and a later `#define B 5`, A gives 5.
// `active` holds the names being replaced and is passed by value, so it covers nested bodies but
// not the tokens after them.
void Preprocessor::Emit(const Token& t, std::vector<Token>& out, std::set<std::string> active) {
    if (t.kind == Token::Kind::Name) {
        auto it = macros_.find(t.text);
        // A name met inside its own replacement is passed on as it is: `#define A A` gives the
        // plain name A and no endless recursion.
        if (it != macros_.end() && !active.count(t.text)) {
            active.insert(t.text);
            for (Token body : it->second) {
                // The copy gets the position of the use, so messages and file lookup refer to the
                // place that uses the macro, not the one that defines it.
                body.pos = t.pos;
                Emit(body, out, active);
            }
            return;
        }
    }
    out.push_back(t);
}

}  // namespace kovanta::rc
