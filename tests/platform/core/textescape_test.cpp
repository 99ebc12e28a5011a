#include "platform/core/textescape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kovanta::EscapeText;
using kovanta::UnescapeText;

// Each text, its escaped form, and back again.
TEST(TextEscape, RoundTrip) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {"&", "&amp;"},
        {" x", "&#32;x"},
        {"\tx", "&#9;x"},
        {"x\n", "x&#10;"},
        {"x\r", "x&#13;"},
        {"&lt;", "&amp;lt;"},
        {" \t\r\nmiddle stays\n \t\r", "&#32;&#9;&#13;&#10;middle stays&#10;&#32;&#9;&#13;"},
        {"   ", "&#32;&#32;&#32;"},
        {"in side\tand\nlines", "in side\tand\nlines"},
        // White space a reader trims but that has no reference of its own stays as it is.
        {"\vx\f", "\vx\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeText(c.text), c.escaped);
        EXPECT_EQ(UnescapeText(c.escaped), c.text);
    }
}

// The reader decodes the seven escapes once and leaves every other "&" as it stands.
TEST(TextEscape, DecodesExactlyTheSevenInOnePass) {
    const struct {
        std::string escaped;
        std::string text;
    } cases[] = {
        {"&lt;&gt;&amp;&#32;&#9;&#10;&#13;", "<>& \t\n\r"},
        {"&amp;lt;", "&lt;"},
        {"&amp;amp;", "&amp;"},
        {"&", "&"},
        {"a & b", "a & b"},
        {"&&lt;", "&<"},
        {"&#33; &quot; &nbsp; &#x20;", "&#33; &quot; &nbsp; &#x20;"},
        {"&lt", "&lt"},
        {"&#32", "&#32"},
        {"&LT;", "&LT;"},
        {"ends with &", "ends with &"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(UnescapeText(c.escaped), c.text);
    }
}

}  // namespace
