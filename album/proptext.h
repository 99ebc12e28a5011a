// The state of one write or one read of the text form. The writer keeps the stack of open group
// elements (at most five; nesting is not stored, it follows from the order of the elements) and
// the lines written so far; the reader turns the text into (tag, value) pairs: every tag is
// paired with the text that follows it up to the next "<".
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovanta {

class PropTextWriter {
public:
    static constexpr std::size_t kMaxOpenGroups = 5;
    // Five spaces per nesting level.
    static constexpr int kIndentUnit = 5;

    struct OpenGroup {
        UINT id;
        std::string name;
    };

    // The lines written so far, UTF-8, without the declaration.
    const std::string& Body() const { return body_; }
    std::string TakeBody() { return std::move(body_); }

    std::vector<OpenGroup>& Groups() { return groups_; }
    void AppendLine(int depth, std::string_view tag);

private:
    std::string body_;
    std::vector<OpenGroup> groups_;
};

class PropTextReader {
public:
    // `bytes` is a whole file or record in the text form; a windows-1252 file is decoded.
    explicit PropTextReader(std::string_view bytes);

    // The next pair, cleaned: the tag without its brackets, "/>" and surrounding white space;
    // the value with "<" and ">" turned into blanks, trimmed and unescaped. False when the data
    // ends (the last complete pair has then been returned).
    bool NextPair(std::string& tag, std::string& value);

private:
    std::string text_;
    std::size_t pos_ = 0;
    std::string pendingTag_;
    bool havePending_ = false;
    bool done_ = false;
};

}  // namespace kovanta
