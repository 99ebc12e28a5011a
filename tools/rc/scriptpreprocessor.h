// The first pass of the resource compiler: reads a script and the files it includes into one
// list of tokens, with `#define` names replaced by their values where they are used.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovanta::rc {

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

// Throws ScriptError with "file:line: " in front of `message`.
[[noreturn]] void Fail(const Position& pos, const std::string& message);
// The whole file at `path`; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

// Reads a script and the files it includes into one token list, with `#define` names replaced
// by their values where they are used.
class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirs)
        : includeDirs_(std::move(includeDirs)) {}

    std::vector<Token> Run(const std::string& path);

    // Finds a file named in `from`'s folder, then in the include folders.
    std::string Resolve(const std::string& name, const Position& from, bool besideFirst) const;

    std::vector<std::string>& Inputs() { return inputs_; }

private:
    void IncludeFile(const std::string& path, const Position& from, std::vector<Token>& out);

    void Lex(const std::string& path, const std::string& key, const std::string& text,
             std::vector<Token>& out);

    // Reads one token at `i`; returns the position after it.
    static std::size_t LexToken(const std::string& text, std::size_t i, Position& pos,
                                std::vector<Token>& out);

    void Directive(const std::string& line, const Position& pos, const std::string& key,
                   std::vector<Token>& out);

    static bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b);

    // Appends a token, replacing a defined name by its value (names being replaced are not
    // replaced again inside their own values).
    void Emit(const Token& t, std::vector<Token>& out, std::set<std::string> active);

    std::vector<std::string> includeDirs_;
    std::map<std::string, std::vector<Token>> macros_;
    std::set<std::string> pragmaOnce_;
    std::vector<std::string> inputs_;
    int depth_ = 0;
};

}  // namespace kovanta::rc
