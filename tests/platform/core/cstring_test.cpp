/*
 * Pins down how CString behaves at its edges: conversion from and to standard strings, pieces,
 * searches, comparison, editing, formatting, raw buffer access and loading by number. Lengths and
 * positions count bytes, and most tests compare the text left behind as well as the value
 * returned. The C locale and the string loader belong to the whole process, so the tests that
 * change them set them back at their end.
 */
#include "platform/core/cstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

TEST(CString, ConstructsAndConverts) {
    EXPECT_TRUE(CString().IsEmpty());
    // The cast picks the const char* constructor, for which null means an empty text.
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString('x', 3), "xxx");
    const std::string std_text("caf\xC3\xA9");
    const CString s(std_text);
    EXPECT_EQ(s.GetLength(), 5);  // bytes, not characters
    EXPECT_EQ(s.StdString(), std_text);
    EXPECT_STREQ(static_cast<const char*>(s), std_text.c_str());
    // Code of our own takes std::string and std::string_view; a CString goes in as it is.
    const auto bytes = [](const std::string& text) { return text.size(); };
    const auto view = [](std::string_view text) { return text.size(); };
    EXPECT_EQ(bytes(s), 5u);
    EXPECT_EQ(view(s), 5u);
    const std::string copied = s;
    EXPECT_EQ(copied, std_text);
    CString e = "gone";
    e.Empty();
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.GetLength(), 0);
}

TEST(CString, PiecesClampToTheText) {
    const CString s("abcdef");
    // Counts are clamped to what is there, and negative counts give an empty text. A negative
    // start of Mid becomes 0 without shortening the count, so Mid(-5, 2) is "ab" and not empty.
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Left(2), "ab"},      {s.Left(0), ""},    {s.Left(-1), ""},
        {s.Left(99), "abcdef"}, {s.Right(2), "ef"}, {s.Right(99), "abcdef"},
        {s.Right(-3), ""},      {s.Mid(4), "ef"},   {s.Mid(-2), "abcdef"},
        {s.Mid(6), ""},         {s.Mid(99), ""},    {s.Mid(1, 3), "bcd"},
        {s.Mid(4, 99), "ef"},   {s.Mid(2, -1), ""}, {s.Mid(-5, 2), "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, FindsBytesAndTexts) {
    const CString s("a/b/c.jpg");
    EXPECT_EQ(s.Find('/'), 1);
    // The search begins at the given index, but the answer still counts from the start of the
    // text.
    EXPECT_EQ(s.Find('/', 2), 3);
    EXPECT_EQ(s.Find('/', 4), -1);
    // A start outside the text finds nothing; unlike in Mid, a negative one is not moved to 0.
    EXPECT_EQ(s.Find('/', 99), -1);
    EXPECT_EQ(s.Find('/', -1), -1);
    EXPECT_EQ(s.Find("c.j"), 4);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.ReverseFind('/'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The earliest position in the text wins, not the order of the set: 'c' at 4 comes before '.'
    // at 5.
    EXPECT_EQ(s.FindOneOf(".c"), 4);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CString, CaseChangesTouchAsciiOnly) {
    // The German locale must not turn the UTF-8 bytes of "ä" into anything else.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    CString s("Äpfel.JPG");
    s.MakeLower();
    // Lowering the first letter as well would have given C3 A4 in place of C3 84.
    EXPECT_EQ(s, "\xC3\x84pfel.jpg");
    s.MakeUpper();
    EXPECT_EQ(s, "\xC3\x84PFEL.JPG");
    std::setlocale(LC_ALL, "C");
}

TEST(CString, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        // Results are exactly -1, 0 or 1. "ABD" sorts before "abc" by bytes, as 'A' is less than
        // 'a', but after it without case, where 'd' meets 'c'.
        int exact;
        int noCase;
    } cases[] = {
        {"abc", "abc", 0, 0},           {"abc", "ABC", 1, 0},  {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},          {"ABD", "abc", -1, 1}, {"", "", 0, 0},
        {"\xC3\xA4", "\xC3\x84", 1, 1},  // non-ASCII letters are not folded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CString(c.a).Compare(c.b), c.exact);
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase);
        EXPECT_EQ(CString(c.a) == c.b, c.exact == 0);
        EXPECT_EQ(CString(c.a) < CString(c.b), c.exact < 0);
    }
    EXPECT_TRUE("abc" == CString("abc"));
    EXPECT_TRUE(CString("abc") != "abd");
}

TEST(CString, ReplaceRemoveInsertDelete) {
    CString s("a.b.c");
    EXPECT_EQ(s.Replace('.', '/'), 2);
    EXPECT_EQ(s, "a/b/c");
    EXPECT_EQ(s.Replace("/", "::"), 2);
    EXPECT_EQ(s, "a::b::c");
    EXPECT_EQ(s.Replace("::", ""), 2);
    EXPECT_EQ(s, "abc");
    // An empty search text matches nowhere, so the call changes nothing and counts 0.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace("zz", "x"), 0);
    EXPECT_EQ(s, "abc");
    CString overlap("aaaa");
    // The search goes on behind each replaced piece: matches at 0 and 2 make two, and the
    // overlapping one at 1 is not counted.
    EXPECT_EQ(overlap.Replace("aa", "b"), 2);
    EXPECT_EQ(overlap, "bb");
    CString r("a-b-c-");
    EXPECT_EQ(r.Remove('-'), 3);
    EXPECT_EQ(r, "abc");
    // Insert and Delete return the new length, here 3 + 2 = 5. An index past the end appends on
    // Insert and removes nothing on Delete.
    EXPECT_EQ(r.Insert(1, "XY"), 5);
    EXPECT_EQ(r, "aXYbc");
    EXPECT_EQ(r.Insert(99, '!'), 6);
    EXPECT_EQ(r, "aXYbc!");
    EXPECT_EQ(r.Delete(1, 2), 4);
    EXPECT_EQ(r, "abc!");
    EXPECT_EQ(r.Delete(3, 99), 3);
    EXPECT_EQ(r, "abc");
    EXPECT_EQ(r.Delete(99), 3);
}

TEST(CString, Trims) {
    struct Case {
        const char* in;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"  a b \t\r\n", "a b \t\r\n", "  a b", "a b"},
        {"", "", "", ""},
        {" \t ", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        // Each trim gets a fresh CString, so none of them sees the work of another.
        EXPECT_EQ(CString(c.in).TrimLeft(), c.left);
        EXPECT_EQ(CString(c.in).TrimRight(), c.right);
        EXPECT_EQ(CString(c.in).Trim(), c.both);
    }
    EXPECT_EQ(CString("xxaxx").TrimLeft('x'), "axx");
    EXPECT_EQ(CString("xxaxx").TrimRight('x'), "xxa");
    // The argument is a set of characters, not a suffix: '/' and then '\' go, and 'a' stops the
    // trimming before the leading backslash is reached.
    EXPECT_EQ(CString("\\a\\/").TrimRight("\\/"), "\\a");
}

TEST(CString, FormatUsesTheCLocale) {
    // German writes a decimal comma, so formatting by the current locale would give "2,5". Without
    // that locale installed the test would prove nothing, hence the assertion.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    CString s;
    s.Format("%d x %d, %.1f", 640, 480, 2.5);
    EXPECT_EQ(s, "640 x 480, 2.5");
    s.AppendFormat(" %s", "dpi");
    EXPECT_EQ(s, "640 x 480, 2.5 dpi");
    // A long result must arrive whole, not cut to some fixed buffer size.
    s.Format("%s", std::string(1000, 'z').c_str());
    EXPECT_EQ(s.GetLength(), 1000);
    std::setlocale(LC_ALL, "C");
}

TEST(CString, BufferRoundTrip) {
    CString s("old");
    char* p = s.GetBuffer(10);
    std::strcpy(p, "new text");
    // Writing through the pointer does not tell the string its new length; ReleaseBuffer without
    // an argument finds it by the terminating zero.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "new text");
    EXPECT_EQ(s.GetLength(), 8);
    p = s.GetBuffer(0);  // keeps the text
    EXPECT_STREQ(p, "new text");
    // An explicit length cuts the text there, whatever follows in the buffer.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "new");
    // Only two characters are written and no terminator, so the buffer must already end with a
    // zero after them for ReleaseBuffer to find length 2.
    p = s.GetBufferSetLength(2);
    p[0] = 'o';
    p[1] = 'k';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "ok");
}

TEST(CString, ConcatenatesAndIndexes) {
    // The first operand has to be a CString, as two plain literals cannot be added.
    CString s = CString("a") + "b" + 'c' + CString("d");
    s += "e";
    s += 'f';
    s += std::string("g");
    EXPECT_EQ(s, "abcdefg");
    EXPECT_EQ("<" + s + '>', "<abcdefg>");
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s.GetAt(6), 'g');
    // Reading at the length or before the start gives a zero character, and SetAt out of range
    // neither writes nor grows the text.
    EXPECT_EQ(s.GetAt(7), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
    s.SetAt(0, 'A');
    s.SetAt(99, 'Z');
    EXPECT_EQ(s, "Abcdefg");
}

// Knows a single number and leaves the output alone for others, so the test can tell a refused
// load from a successful one.
bool TestLoader(UINT id, std::string& out) {
    if (id != 61440) return false;
    out = "Open";
    return true;
}

TEST(CString, LoadStringGoesThroughTheInstalledLoader) {
    CString s("before");
    // Null means that no loader is installed. LoadString then fails and keeps the old text, just
    // as when the loader refuses the number.
    kovanta::SetStringLoader(nullptr);
    EXPECT_FALSE(s.LoadString(61440));
    EXPECT_EQ(s, "before");
    kovanta::SetStringLoader(&TestLoader);
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_EQ(s, "before");
    EXPECT_TRUE(s.LoadString(61440));
    EXPECT_EQ(s, "Open");
    kovanta::SetStringLoader(nullptr);
}

}  // namespace
