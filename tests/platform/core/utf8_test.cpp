#include "platform/core/utf8.h"
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

namespace {

using namespace kovanta;

TEST(Utf8, Validity) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},       // euro sign
        {"\xF0\x9F\x93\xB7", true},   // camera, four bytes
        {"\xC3", false},              // cut short
        {"\x80", false},              // lone continuation
        {"\xC0\xAF", false},          // overlong slash
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xE2\x82\x41", false},      // bad continuation ("A")
        {"name\xE9.jpg", false},      // windows-1252 e-acute
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Utf8, EncodesEachCodePointLength) {
    struct Case {
        char32_t c;
        const char* bytes;
    } cases[] = {
        {U'A', "A"},          {0x7F, "\x7F"},        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},  {0x20AC, "\xE2\x82\xAC"}, {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        std::string out = "<";
        AppendUtf8(out, c.c);
        EXPECT_EQ(out, std::string("<") + c.bytes) << std::hex << std::uint32_t(c.c);
        EXPECT_TRUE(IsValidUtf8(out));
    }
}

TEST(Utf8, CountsAndCutsCharacters) {
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7z";  // a é € camera z
    EXPECT_EQ(Utf8CharCount(mixed), 5u);
    EXPECT_EQ(Utf8CharCount("ab\xFF\x63"), 4u);  // an invalid byte is one character
    struct Case {
        size_t chars;
        std::string want;
    } cases[] = {
        {0, ""},     {1, "a"}, {2, "a\xC3\xA9"}, {4, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7"},
        {99, mixed},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8CutChars(mixed, c.chars), c.want) << c.chars;
}

TEST(Utf8, CutsBytesAtACharacterBoundary) {
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC";  // 1 + 2 + 3 bytes
    struct Case {
        size_t bytes;
        size_t want;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {7, 6}};
    for (const Case& c : cases) EXPECT_EQ(Utf8CutBytes(mixed, c.bytes).size(), c.want) << c.bytes;
    // A face name of 16 two-byte characters cut to the 31 bytes of a LOGFONT face.
    std::string face;
    for (int i = 0; i < 16; ++i) face += "\xC3\xA9";
    const std::string_view cut = Utf8CutBytes(face, 31);
    EXPECT_EQ(cut.size(), 30u);
    EXPECT_TRUE(IsValidUtf8(cut));
    // Invalid bytes are single characters and may be cut anywhere.
    EXPECT_EQ(Utf8CutBytes("\xFF\xFF\xFF", 2).size(), 2u);
}

TEST(Utf8, AsciiCaseBlindComparison) {
    EXPECT_TRUE(AsciiEqualNoCase("Photo.JPG", "photo.jpg"));
    EXPECT_FALSE(AsciiEqualNoCase("photo.jpg", "photo.jpg "));
    EXPECT_FALSE(AsciiEqualNoCase("\xC3\xA4", "\xC3\x84"));
    EXPECT_LT(AsciiCompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(AsciiCompareNoCase("abc", "AB"), 0);
    EXPECT_EQ(AsciiLower("MiXeD\xC3\x84"), "mixed\xC3\x84");
    EXPECT_EQ(AsciiUpper("MiXeD"), "MIXED");
}

TEST(Numbers, StrictIntegers) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+5", true, 5},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t v = 777;
        EXPECT_EQ(ParseInt32(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 777) << c.text;
    }
    std::uint32_t u = 0;
    EXPECT_TRUE(ParseUInt32("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(ParseUInt32("4294967296", u));
    EXPECT_FALSE(ParseUInt32("-1", u));
    std::int64_t l = 0;
    EXPECT_TRUE(ParseInt64("-9223372036854775808", l));
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_FALSE(ParseInt64("9223372036854775808", l));
}

TEST(Numbers, DecimalsIgnoreTheUserLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    double d = 0;
    EXPECT_TRUE(ParseDouble("1.5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(ParseDouble("-2e3", d));
    EXPECT_EQ(d, -2000.0);
    for (const char* bad : {"1,5", "", " 1", "1.5x", "inf", "nan", "0x1p3", "1e999"}) {
        d = 9;
        EXPECT_FALSE(ParseDouble(bad, d)) << bad;
        EXPECT_EQ(d, 9) << bad;
    }
    EXPECT_EQ(AtoF("2.75cm"), 2.75);
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(2.0), "2");
    EXPECT_EQ(FormatDouble(-1234.5), "-1234.5");
    double back = 0;
    ASSERT_TRUE(ParseDouble(FormatDouble(1.0 / 3.0), back));
    EXPECT_EQ(back, 1.0 / 3.0);
    std::setlocale(LC_ALL, "C");
}

TEST(Numbers, LenientAtoiClampsInsteadOfOverflowing) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},
        {"  -7,8", -7},
        {"+3x", 3},
        {"x3", 0},
        {"", 0},
        {"-", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"\t\n5", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(AtoI(c.text), c.value) << c.text;
}

// A name as shown: control characters, bidirectional controls and bytes that are not UTF-8
// become visible escapes, everything else (accents, other scripts, a backslash) stays as it is.
TEST(Utf8, DisplayNamesShowControlCharactersEscaped) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"two\nlines.jpg", "two\\nlines.jpg"},
        {"tab\there\r.jpg", "tab\\there\\r.jpg"},
        {std::string("nul\0bell\a.jpg", 13), "nul\\x00bell\\x07.jpg"},
        {"del\x7F.jpg", "del\\x7F.jpg"},
        {"escape\x1B[31m.jpg", "escape\\x1B[31m.jpg"},
        {"caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F.jpg", "caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F.jpg"},
        {"latin1 caf\xE9.jpg", "latin1 caf\\xE9.jpg"},
        {"back\\slash", "back\\slash"},
        // C1 controls: U+0085 (next line) and U+009B (control sequence introducer) are one
        // UTF-8 character each, so they show as one escape, unlike the bytes of latin1 text.
        {"csi\xC2\x9B" "31m.jpg", "csi\\u009B" "31m.jpg"},
        {"nel\xC2\x85.jpg", "nel\\u0085.jpg"},
        {"nbsp\xC2\xA0.jpg", "nbsp\xC2\xA0.jpg"},
        // The bidirectional controls at both ends of each range; their neighbours stay.
        {"photo\xE2\x80\xAEgpj.exe", "photo\\u202Egpj.exe"},
        {"a\xE2\x80\xAA" "b\xE2\x81\xA6" "c\xE2\x81\xA9", "a\\u202A" "b\\u2066" "c\\u2069"},
        {"\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        // A line separator breaks the shown line as a newline does.
        {"one\xE2\x80\xA8two", "one\\u2028two"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kovanta::DisplayName(c.name), c.shown) << c.shown;
}

}  // namespace
