#include "tools/rc/scriptcompiler.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/core/bytes.h"
#include "platform/core/strformat.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"

namespace kovanta::rc {

namespace fs = std::filesystem;

namespace {

struct Position {
    std::string file;
    int line = 0;
};

struct Token {
    enum class Kind { End, Name, Number, String, Punct };
    Kind kind = Kind::End;
    std::string text;  // a name, the decoded string, or the punctuation character
    std::int64_t number = 0;
    Position pos;
};

[[noreturn]] void Fail(const Position& pos, const std::string& message) {
    throw ScriptError(StrFormat("%s:%d: %s", pos.file.c_str(), pos.line, message.c_str()));
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

// ---- preprocessing and tokens ----

// Reads a script and the files it includes into one token list, with `#define` names replaced
// by their values where they are used.
class Preprocessor {
public:
    Preprocessor(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

    std::vector<Token> Run(const std::string& path) {
        std::vector<Token> tokens;
        IncludeFile(path, Position{path, 0}, tokens);
        Token end;
        end.pos = Position{path, 0};
        tokens.push_back(end);
        return tokens;
    }

    // Finds a file named in `from`'s folder, then in the include folders.
    std::string Resolve(const std::string& name, const Position& from, bool besideFirst) const {
        std::vector<fs::path> candidates;
        if (fs::path(name).is_absolute()) {
            candidates.push_back(name);
        } else {
            if (besideFirst) candidates.push_back(fs::path(from.file).parent_path() / name);
            for (const std::string& dir : includeDirs_) candidates.push_back(fs::path(dir) / name);
        }
        for (const fs::path& p : candidates) {
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
        }
        Fail(from, "cannot find " + name);
    }

    std::vector<std::string>& Inputs() { return inputs_; }

private:
    void IncludeFile(const std::string& path, const Position& from, std::vector<Token>& out) {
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

    void Lex(const std::string& path, const std::string& key, const std::string& text,
             std::vector<Token>& out) {
        Position pos{path, 1};
        std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
        std::size_t n = text.size();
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
                Position start = pos;
                ++i;
                while (i < n && text[i] != '\n') {
                    if (text[i] == '\\' && (i + 1 == n || text[i + 1] == '\n' ||
                                            (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n'))) {
                        i += text[i + 1] == '\r' ? 3 : 2;
                        ++pos.line;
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

    // Reads one token at `i`; returns the position after it.
    static std::size_t LexToken(const std::string& text, std::size_t i, Position& pos,
                                std::vector<Token>& out) {
        std::size_t n = text.size();
        char c = text[i];
        Token t;
        t.pos = pos;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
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
            while (i < n && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                char d = text[i];
                int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                                                                    : (std::tolower(d) - 'a' + 10);
                if (v >= base) Fail(pos, "bad digit in a number");
                value = value * base + v;
                if (value > 0xFFFFFFFFull) Fail(pos, "number does not fit in 32 bits");
                ++i;
            }
            if (i == digits) Fail(pos, "number without digits");
            if (base == 10 && text[start] == '0' && i - start > 1)
                Fail(pos, "octal numbers are not supported");
            while (i < n && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u'))
                ++i;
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
                        case '\\': t.text += '\\'; break;
                        case '"': t.text += '"'; break;
                        case 'n': t.text += '\n'; break;
                        case 'r': t.text += '\r'; break;
                        case 't': t.text += '\t'; break;
                        case 'x': {
                            if (i + 2 > n || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
                                !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
                                Fail(pos, "\\x needs two hex digits");
                            t.text += char(std::stoi(text.substr(i, 2), nullptr, 16));
                            i += 2;
                            break;
                        }
                        default: Fail(pos, StrFormat("unknown escape \\%c", e));
                    }
                    continue;
                }
                if (static_cast<unsigned char>(s) < 0x20 && s != '\t')
                    Fail(pos, "control character in a string");
                t.text += s;
                ++i;
            }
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

    void Directive(const std::string& line, const Position& pos, const std::string& key,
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
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
            if (c == '<') {  // #include <file>
                std::size_t end = line.find('>', i);
                if (end == std::string::npos) Fail(pos, "'<' without '>'");
                Token t;
                t.kind = Token::Kind::Punct;
                t.text = line.substr(i, end - i + 1);
                t.pos = pos;
                tokens.push_back(t);
                i = end + 1;
                continue;
            }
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
            pragmaOnce_.insert(key);
        } else {
            Fail(pos, "unsupported directive #" + name);
        }
    }

    static bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].number != b[i].number)
                return false;
        return true;
    }

    // Appends a token, replacing a defined name by its value (names being replaced are not
    // replaced again inside their own values).
    void Emit(const Token& t, std::vector<Token>& out, std::set<std::string> active) {
        if (t.kind == Token::Kind::Name) {
            auto it = macros_.find(t.text);
            if (it != macros_.end() && !active.count(t.text)) {
                active.insert(t.text);
                for (Token body : it->second) {
                    body.pos = t.pos;
                    Emit(body, out, active);
                }
                return;
            }
        }
        out.push_back(t);
    }

    std::vector<std::string> includeDirs_;
    std::map<std::string, std::vector<Token>> macros_;
    std::set<std::string> pragmaOnce_;
    std::vector<std::string> inputs_;
    int depth_ = 0;
};

// ---- parsing ----

struct ControlKind {
    const char* keyword;
    const char* className;
    std::uint32_t style;
    bool hasText;
};

constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"PUSHBOX", "BUTTON", BS_PUSHBOX | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

constexpr const char* kBareClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
                                        "COMBOBOX"};

class Parser {
public:
    Parser(std::vector<Token> tokens, Preprocessor& pre)
        : tokens_(std::move(tokens)), pre_(pre) {}

    std::vector<BundleResource> Run() {
        while (Peek().kind != Token::Kind::End) {
            if (IsName("STRINGTABLE")) {
                StringTable();
                continue;
            }
            Position pos = Peek().pos;
            std::uint16_t id = ResourceId();
            if (Peek().kind != Token::Kind::Name) Fail(Peek().pos, "resource kind expected");
            std::string kind = Next().text;
            if (kind == "MENU" || kind == "MENUEX")
                Add(pos, ResourceType::Menu, id, Menu(kind == "MENUEX"));
            else if (kind == "DIALOG" || kind == "DIALOGEX")
                Add(pos, ResourceType::Dialog, id, Dialog(kind == "DIALOGEX"));
            else if (kind == "ACCELERATORS")
                Add(pos, ResourceType::Accelerators, id, Accelerators());
            else if (kind == "VERSIONINFO")
                Add(pos, ResourceType::Version, id, Version());
            else if (kind == "TOOLBAR")
                Add(pos, ResourceType::Toolbar, id, Toolbar());
            else if (kind == "BITMAP")
                Add(pos, ResourceType::Bitmap, id, FileResource(ResourceType::Bitmap));
            else if (kind == "ICON")
                Add(pos, ResourceType::Icon, id, FileResource(ResourceType::Icon));
            else if (kind == "CURSOR")
                Add(pos, ResourceType::Cursor, id, FileResource(ResourceType::Cursor));
            else if (kind == "HTML")
                Add(pos, ResourceType::Html, id, FileResource(ResourceType::Html));
            else
                Fail(pos, "unsupported resource kind " + kind);
        }
        std::vector<BundleResource> out;
        for (auto& [key, bytes] : resources_) out.push_back({key.first, key.second, bytes});
        return out;
    }

private:
    // -- tokens --
    const Token& Peek() const { return tokens_[pos_]; }
    const Token& Next() {
        const Token& t = tokens_[pos_];
        if (t.kind != Token::Kind::End) ++pos_;
        return t;
    }
    bool IsName(const char* name) const {
        return Peek().kind == Token::Kind::Name && Peek().text == name;
    }
    bool IsPunct(char c) const {
        return Peek().kind == Token::Kind::Punct && Peek().text.size() == 1 && Peek().text[0] == c;
    }
    bool Accept(char c) {
        if (!IsPunct(c)) return false;
        Next();
        return true;
    }
    void Expect(char c) {
        if (!Accept(c)) Fail(Peek().pos, StrFormat("'%c' expected", c));
    }
    void Comma() { Expect(','); }
    void Begin() {
        if (IsName("BEGIN") || IsPunct('{'))
            Next();
        else
            Fail(Peek().pos, "BEGIN expected");
    }
    bool AtEndBlock() {
        if (IsName("END") || IsPunct('}')) {
            Next();
            return true;
        }
        if (Peek().kind == Token::Kind::End) Fail(Peek().pos, "END expected");
        return false;
    }
    std::string String() {
        if (Peek().kind != Token::Kind::String) Fail(Peek().pos, "string expected");
        std::string s = Next().text;
        while (Peek().kind == Token::Kind::String) s += Next().text;
        if (s.size() > 0xFFFF) Fail(Peek().pos, "string longer than 65535 bytes");
        return s;
    }

    // -- expressions: | & + - with C precedence, unary - ~, parentheses --
    std::int64_t Or() {
        std::int64_t v = And();
        while (IsPunct('|') && !NotFollows()) {
            Next();
            v = Wrap(v | And());
        }
        return v;
    }
    std::int64_t And() {
        std::int64_t v = Add();
        while (Accept('&')) v = Wrap(v & Add());
        return v;
    }
    std::int64_t Add() {
        std::int64_t v = Unary();
        for (;;) {
            if (Accept('+'))
                v = Wrap(v + Unary());
            else if (Accept('-'))
                v = Wrap(v - Unary());
            else
                return v;
        }
    }
    std::int64_t Unary() {
        if (Accept('-')) return Wrap(-Unary());
        if (Accept('~')) return Wrap(~Unary());
        if (Accept('(')) {
            std::int64_t v = Or();
            Expect(')');
            return v;
        }
        const Token& t = Peek();
        if (t.kind == Token::Kind::Number) return Next().number;
        if (t.kind == Token::Kind::Name) Fail(t.pos, "undefined name " + t.text);
        Fail(t.pos, "number expected");
    }
    // 32-bit arithmetic: results are kept as unsigned 32-bit values.
    static std::int64_t Wrap(std::int64_t v) { return std::int64_t(std::uint32_t(v)); }
    bool NotFollows() const {
        return tokens_[pos_ + 1].kind == Token::Kind::Name && tokens_[pos_ + 1].text == "NOT";
    }

    std::uint32_t U32() { return std::uint32_t(Or()); }
    std::int16_t Coordinate() {
        Position pos = Peek().pos;
        auto v = std::int32_t(std::uint32_t(Or()));
        if (v < -32768 || v > 32767) Fail(pos, "coordinate out of range");
        return std::int16_t(v);
    }
    std::uint16_t U16() {
        Position pos = Peek().pos;
        std::uint32_t v = U32();
        if (v > 0xFFFF) Fail(pos, "value does not fit in 16 bits");
        return std::uint16_t(v);
    }
    // Control and command ids are 16-bit; -1 (IDC_STATIC) is 0xFFFF.
    std::uint16_t CommandId() {
        Position pos = Peek().pos;
        std::uint32_t v = U32();
        if (v == 0xFFFFFFFF) return 0xFFFF;
        if (v > 0xFFFF) Fail(pos, "id does not fit in 16 bits");
        return std::uint16_t(v);
    }
    std::uint16_t ResourceId() {
        Position pos = Peek().pos;
        std::uint32_t v = U32();
        if (v == 0 || v > 0xFFFF) Fail(pos, "resource ids are 1 to 65535");
        return std::uint16_t(v);
    }
    // A style: terms joined by '|', each a value set on top of `base` or NOT a value cleared.
    std::uint32_t Style(std::uint32_t base) {
        for (;;) {
            if (IsName("NOT")) {
                Next();
                base &= ~std::uint32_t(And());
            } else {
                base |= std::uint32_t(And());
            }
            if (!Accept('|')) return base;
        }
    }

    void Add(const Position& pos, ResourceType type, std::uint16_t id, std::string bytes) {
        auto key = std::make_pair(std::uint16_t(type), id);
        if (!resources_.emplace(key, std::move(bytes)).second)
            Fail(pos, StrFormat("%s %u is defined twice", ResourceTypeKeyword(key.first),
                                unsigned(id)));
    }

    // -- resources --
    void StringTable() {
        Next();
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            std::uint16_t id = ResourceId();
            Accept(',');
            Add(pos, ResourceType::String, id, String());
        }
    }

    std::string Menu(bool extended) {
        MenuTemplate menu;
        menu.extended = extended;
        MenuItems(menu.items, extended, 1);
        return WriteMenu(menu);
    }

    void MenuItems(std::vector<MenuItem>& items, bool extended, int depth) {
        if (depth > kMaxResourceNesting) Fail(Peek().pos, "menu nested too deeply");
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            MenuItem item;
            if (IsName("POPUP")) {
                Next();
                item.popup = true;
                item.text = String();
                if (extended)
                    MenuExFields(item, true);
                else
                    MenuOptions(item);
                MenuItems(item.items, extended, depth + 1);
            } else if (IsName("MENUITEM")) {
                Next();
                if (IsName("SEPARATOR")) {
                    Next();
                    item.flags = extended ? MFT_SEPARATOR : MF_SEPARATOR;
                } else {
                    item.text = String();
                    if (extended) {
                        MenuExFields(item, false);
                    } else {
                        Comma();
                        item.id = CommandId();
                        MenuOptions(item);
                    }
                }
            } else {
                Fail(pos, "MENUITEM or POPUP expected");
            }
            items.push_back(std::move(item));
            if (items.size() > 0xFFFF) Fail(pos, "too many menu items");
        }
    }

    void MenuOptions(MenuItem& item) {
        static const std::pair<const char*, std::uint32_t> kOptions[] = {
            {"CHECKED", MF_CHECKED},         {"GRAYED", MF_GRAYED},       {"HELP", MF_HELP},
            {"INACTIVE", MF_DISABLED},       {"MENUBARBREAK", MF_MENUBARBREAK},
            {"MENUBREAK", MF_MENUBREAK}};
        for (;;) {
            bool comma = Accept(',');
            bool found = false;
            for (const auto& [name, bit] : kOptions)
                if (IsName(name)) {
                    Next();
                    item.flags |= bit;
                    found = true;
                }
            if (!found) {
                if (comma) Fail(Peek().pos, "menu option expected");
                return;
            }
        }
    }

    // MENUEX: [, id [, type [, state [, help id (popups)]]]]
    void MenuExFields(MenuItem& item, bool popup) {
        if (!Accept(',')) return;
        item.id = CommandId();
        if (!Accept(',')) return;
        item.flags = U32();
        if (!Accept(',')) return;
        item.state = U32();
        if (!popup || !Accept(',')) return;
        item.helpId = U32();
    }

    std::string Dialog(bool extended) {
        DialogTemplate d;
        d.extended = extended;
        d.x = Coordinate();
        Comma();
        d.y = Coordinate();
        Comma();
        d.cx = Coordinate();
        Comma();
        d.cy = Coordinate();
        if (extended && Accept(',')) d.helpId = U32();
        std::optional<std::uint32_t> style;
        bool caption = false;
        while (!IsName("BEGIN") && !IsPunct('{')) {
            Position pos = Peek().pos;
            if (IsName("STYLE")) {
                Next();
                style = Style(0);
            } else if (IsName("EXSTYLE")) {
                Next();
                d.exStyle = U32();
            } else if (IsName("CAPTION")) {
                Next();
                d.caption = String();
                caption = true;
            } else if (IsName("FONT")) {
                Next();
                DialogFont& f = d.font.emplace();
                f.pointSize = U16();
                Comma();
                f.face = String();
                if (extended) {
                    f.charset = 1;  // the default character set
                    if (Accept(',')) {
                        f.weight = U16();
                        if (Accept(',')) {
                            Position at = Peek().pos;
                            std::uint32_t italic = U32();
                            if (italic > 1) Fail(at, "italic is 0 or 1");
                            f.italic = std::uint8_t(italic);
                            if (Accept(',')) {
                                Position cs = Peek().pos;
                                std::uint32_t charset = U32();
                                if (charset > 255) Fail(cs, "charset is 0 to 255");
                                f.charset = std::uint8_t(charset);
                            }
                        }
                    }
                }
            } else if (IsName("MENU")) {
                Next();
                d.menu = NameOrIdValue();
            } else if (IsName("CLASS")) {
                Next();
                d.className = NameOrIdValue();
            } else {
                Fail(pos, "dialog statement or BEGIN expected");
            }
        }
        d.style = style.value_or(WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (caption) d.style |= WS_CAPTION;
        if (d.font) d.style |= DS_SETFONT;
        Begin();
        while (!AtEndBlock()) {
            d.controls.push_back(Control(extended));
            if (d.controls.size() > 0xFFFF) Fail(Peek().pos, "too many controls");
        }
        return WriteDialog(d);
    }

    NameOrId NameOrIdValue() {
        if (Peek().kind == Token::Kind::String) return NameOrId::Text(String());
        return NameOrId::Id(ResourceId());
    }

    DialogControl Control(bool extended) {
        Position pos = Peek().pos;
        if (Peek().kind != Token::Kind::Name) Fail(pos, "control statement expected");
        std::string keyword = Next().text;
        DialogControl c;
        std::uint32_t base = WS_CHILD | WS_VISIBLE;
        if (keyword == "CONTROL") {
            c.text = ControlText();
            Comma();
            c.id = CommandId();
            Comma();
            c.className = ClassName();
            Comma();
            c.style = Style(base);
            Comma();
            Rectangle(c);
            if (Accept(',')) {
                c.exStyle = U32();
                if (extended && Accept(',')) c.helpId = U32();
            }
            return c;
        }
        if (keyword == "ICON") {
            c.text = ControlText();
            Comma();
            c.id = CommandId();
            Comma();
            c.x = Coordinate();
            Comma();
            c.y = Coordinate();
            c.className = "STATIC";
            c.style = base | SS_ICON;
            if (Accept(',')) {
                c.cx = Coordinate();
                Comma();
                c.cy = Coordinate();
                Tail(c, extended);
            }
            return c;
        }
        for (const ControlKind& kind : kControlKinds) {
            if (keyword != kind.keyword) continue;
            if (kind.hasText) {
                c.text = NameOrId::Text(String());
                Comma();
            } else {
                c.text = NameOrId::Text("");
            }
            c.id = CommandId();
            Comma();
            Rectangle(c);
            c.className = kind.className;
            c.style = base | kind.style;
            Tail(c, extended);
            return c;
        }
        Fail(pos, "unsupported control " + keyword);
    }

    NameOrId ControlText() {
        if (Peek().kind == Token::Kind::String) return NameOrId::Text(String());
        return NameOrId::Id(ResourceId());
    }

    std::string ClassName() {
        if (Peek().kind == Token::Kind::String) {
            Position pos = Peek().pos;
            std::string name = String();
            if (name.empty()) Fail(pos, "empty class name");
            return name;
        }
        if (Peek().kind == Token::Kind::Name)
            for (const char* bare : kBareClasses)
                if (Peek().text == bare) return Next().text;
        Fail(Peek().pos, "class name expected");
    }

    void Rectangle(DialogControl& c) {
        c.x = Coordinate();
        Comma();
        c.y = Coordinate();
        Comma();
        c.cx = Coordinate();
        Comma();
        c.cy = Coordinate();
    }

    // [, style [, extended style [, help id (DIALOGEX)]]]
    void Tail(DialogControl& c, bool extended) {
        if (!Accept(',')) return;
        c.style = Style(c.style);
        if (!Accept(',')) return;
        c.exStyle = U32();
        if (extended && Accept(',')) c.helpId = U32();
    }

    std::string Accelerators() {
        AcceleratorTable table;
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            std::optional<std::string> event;
            std::uint32_t code = 0;
            if (Peek().kind == Token::Kind::String)
                event = String();
            else
                code = U32();
            Comma();
            Accelerator a;
            a.command = CommandId();
            bool ascii = false;
            while (Accept(',')) {
                if (Peek().kind != Token::Kind::Name) Fail(Peek().pos, "accelerator option expected");
                std::string option = Next().text;
                if (option == "VIRTKEY")
                    a.flags |= FVIRTKEY;
                else if (option == "ASCII")
                    ascii = true;
                else if (option == "NOINVERT")
                    a.flags |= FNOINVERT;
                else if (option == "ALT")
                    a.flags |= FALT;
                else if (option == "SHIFT")
                    a.flags |= FSHIFT;
                else if (option == "CONTROL")
                    a.flags |= FCONTROL;
                else
                    Fail(pos, "unknown accelerator option " + option);
            }
            bool virtkey = a.flags & FVIRTKEY;
            if (ascii && virtkey) Fail(pos, "ASCII and VIRTKEY together");
            if (!virtkey && (a.flags & (FSHIFT | FCONTROL)))
                Fail(pos, "SHIFT and CONTROL need VIRTKEY");
            if (event) {
                const std::string& e = *event;
                if (e.size() == 2 && e[0] == '^' && e[1] >= 'A' && e[1] <= 'Z' && !virtkey)
                    code = std::uint32_t(e[1] - '@');
                else if (e.size() == 1 && static_cast<unsigned char>(e[0]) < 0x80 &&
                         (!virtkey || (e[0] >= 'A' && e[0] <= 'Z') || (e[0] >= '0' && e[0] <= '9')))
                    code = static_cast<unsigned char>(e[0]);
                else
                    Fail(pos, "bad accelerator key \"" + e + "\"");
            }
            if (code == 0 || code > 0xFFFF) Fail(pos, "accelerator key out of range");
            a.key = std::uint16_t(code);
            table.push_back(a);
            if (table.size() > 0xFFFF) Fail(pos, "too many accelerators");
        }
        return WriteAccelerators(table);
    }

    std::string Version() {
        VersionInfo v;
        while (!IsName("BEGIN") && !IsPunct('{')) {
            Position pos = Peek().pos;
            if (Peek().kind != Token::Kind::Name) Fail(pos, "version statement expected");
            std::string name = Next().text;
            if (name == "FILEVERSION" || name == "PRODUCTVERSION") {
                std::uint32_t parts[4];
                for (int k = 0; k < 4; ++k) {
                    if (k) Comma();
                    parts[k] = U16();
                }
                std::uint32_t ms = (parts[0] << 16) | parts[1], ls = (parts[2] << 16) | parts[3];
                if (name == "FILEVERSION")
                    v.fileVersionMS = ms, v.fileVersionLS = ls;
                else
                    v.productVersionMS = ms, v.productVersionLS = ls;
            } else if (name == "FILEFLAGSMASK") {
                v.fileFlagsMask = U32();
            } else if (name == "FILEFLAGS") {
                v.fileFlags = U32();
            } else if (name == "FILEOS") {
                v.fileOS = U32();
            } else if (name == "FILETYPE") {
                v.fileType = U32();
            } else if (name == "FILESUBTYPE") {
                v.fileSubtype = U32();
            } else {
                Fail(pos, "unsupported version statement " + name);
            }
        }
        VersionNodes(v.nodes, 1);
        return WriteVersionInfo(v);
    }

    void VersionNodes(std::vector<VersionNode>& nodes, int depth) {
        if (depth > kMaxResourceNesting) Fail(Peek().pos, "version blocks nested too deeply");
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            VersionNode node;
            if (IsName("BLOCK")) {
                Next();
                node.kind = VersionNode::Kind::Block;
                node.key = String();
                VersionNodes(node.children, depth + 1);
            } else if (IsName("VALUE")) {
                Next();
                node.key = String();
                Comma();
                if (Peek().kind == Token::Kind::String) {
                    node.kind = VersionNode::Kind::Text;
                    node.text = String();
                } else {
                    node.kind = VersionNode::Kind::Numbers;
                    do node.numbers.push_back(U16());
                    while (Accept(','));
                }
            } else {
                Fail(pos, "BLOCK or VALUE expected");
            }
            nodes.push_back(std::move(node));
            if (nodes.size() > 0xFFFF) Fail(pos, "too many version values");
        }
    }

    std::string Toolbar() {
        ToolbarTemplate t;
        t.width = U16();
        Comma();
        t.height = U16();
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            if (IsName("SEPARATOR")) {
                Next();
                t.commands.push_back(0);
            } else if (IsName("BUTTON")) {
                Next();
                std::uint16_t id = CommandId();
                if (id == 0) Fail(pos, "button id 0 is a separator");
                t.commands.push_back(id);
            } else {
                Fail(pos, "BUTTON or SEPARATOR expected");
            }
            if (t.commands.size() > 0xFFFF) Fail(pos, "too many buttons");
        }
        return WriteToolbar(t);
    }

    std::string FileResource(ResourceType type) {
        Position pos = Peek().pos;
        std::string name = String();
        std::string path = pre_.Resolve(name, pos, true);
        std::string bytes;
        if (!ReadFile(path, bytes)) Fail(pos, "cannot read " + path);
        if (bytes.size() > ResourceBundle::kMaxFileSize) Fail(pos, name + " is too large");
        pre_.Inputs().push_back(path);
        std::string error;
        switch (type) {
            case ResourceType::Bitmap: {
                // The bundle keeps the bitmap without its file header; the pixels must follow
                // the colour table directly, as they do in a bitmap kept without that header.
                if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
                    Fail(pos, name + " is not a bitmap file");
                std::uint32_t pixels = LoadLE32(bytes.data() + 10);
                bytes.erase(0, 14);
                if (!CheckBitmap(bytes, &error)) Fail(pos, name + ": " + error);
                if (pixels != 14 + BitmapPixelOffset(bytes))
                    Fail(pos, name + ": pixels do not follow the colour table");
                break;
            }
            case ResourceType::Icon:
            case ResourceType::Cursor:
                if (!CheckIconFile(bytes, type == ResourceType::Cursor, &error))
                    Fail(pos, name + ": " + error);
                break;
            default: break;
        }
        return bytes;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    Preprocessor& pre_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> resources_;
};

}  // namespace

CompileResult CompileScript(const std::string& path, const std::vector<std::string>& includeDirs) {
    Preprocessor pre(includeDirs);
    std::vector<Token> tokens = pre.Run(path);
    Parser parser(std::move(tokens), pre);
    CompileResult result;
    result.bundle = WriteBundle(parser.Run());
    result.inputs = pre.Inputs();
    return result;
}

}  // namespace kovanta::rc
