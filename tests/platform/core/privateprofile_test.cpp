/*
 * Pins down how INI text is read, first through ProfileText on a string in memory, then through
 * the GetPrivateProfile calls on files in a scratch folder. The first test covers the parsing
 * rules: blanks, quotes, case, repeated names and broken lines. The other two cover what reaches
 * the caller's buffer: the returned count, the terminators, and where a result is cut when the
 * buffer is too small.
 */
#include "platform/core/privateprofile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

// Mixes a byte order mark, CRLF and LF endings, and a section that comes back in other letter
// case.
constexpr char kProfile[] =
    "\xEF\xBB\xBF; branding\r\n"
    "[Common]\r\n"
    "  URL = https://example.org/  \r\n"
    "Quoted=\"  kept blanks  \"\n"
    "Half=\"open only\n"
    "NoEquals\n"
    "Empty=\n"
    "url=second entry ignored\n"
    "[ english ]\n"
    "Visit=Hello = world\n"
    "[Broken\n"
    "Orphan=still English\n"
    "[COMMON]\n"
    "Later=merged into the first\n";

// A value starts after the first "=", so "Visit" keeps its second one. Blanks around a value go,
// as does an enclosing pair of quotes, whose inner blanks stay; a lone opening quote is kept as
// data. "Empty=" has an empty value, whereas "NoEquals" counts as missing.
TEST(ProfileText, ReadsValuesAsAnIniReaderShould) {
    const ProfileText profile(kProfile);
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // nullptr: missing
    };
    const Case cases[] = {
        {"Common", "URL", "https://example.org/"},
        {"common", "url", "https://example.org/"},  // names are case-blind; the first entry wins
        {"Common", "Quoted", "  kept blanks  "},
        {"Common", "Half", "\"open only"},
        {"Common", "Empty", ""},
        {"Common", "NoEquals", nullptr},
        {"Common", "Later", "merged into the first"},
        {"English", "Visit", "Hello = world"},
        {"English", "Orphan", "still English"},  // a line without "]" opens no section
        {"French", "Visit", nullptr},
        {"Broken", "Orphan", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto value = profile.Value(c.section, c.key);
        // A mismatch ends the test here, so the value below is not read from an empty optional.
        ASSERT_EQ(value.has_value(), c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(*value, c.value);
        }
    }
    EXPECT_EQ(profile.Section("english"),
              (std::vector<std::string>{"Visit=Hello = world", "Orphan=still English"}));
    // An absent section tests false, which keeps it apart from a list of entries.
    EXPECT_FALSE(profile.Section("French"));
}

TEST(PrivateProfile, StringCallsCopyWithinTheBufferOrGiveTheDefault) {
    const std::string path = test::ScratchPath("branding.ini");
    test::WriteFileBytes(path, "[Common]\nURL=https://example.org/\nName=na\xC3\xAFve\n");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("Common", "URL", "x", buffer, sizeof buffer, path.c_str()),
              20u);
    EXPECT_STREQ(buffer, "https://example.org/");
    // Cut to size - 1 bytes, never inside a character.
    EXPECT_EQ(GetPrivateProfileString("Common", "Name", "", buffer, 4, path.c_str()), 2u);
    // The ï takes two bytes. Size 4 leaves room for three, which would split it, so only "na" is
    // copied; size 5 has room for the whole character and returns 4.
    EXPECT_STREQ(buffer, "na");
    EXPECT_EQ(GetPrivateProfileString("Common", "Name", "", buffer, 5, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "na\xC3\xAF");
    // Missing key, section or file: the default without its trailing blanks.
    for (const std::string& file : {path, test::ScratchPath("missing.ini")}) {
        EXPECT_EQ(GetPrivateProfileString("Common", "Logo", "def  ", buffer, sizeof buffer,
                                          file.c_str()),
                  3u);
        EXPECT_STREQ(buffer, "def");
    }
    EXPECT_EQ(GetPrivateProfileString("Nope", "URL", nullptr, buffer, sizeof buffer, path.c_str()),
              0u);
    // The buffer still held "def" from the loop, so a null default must write an empty string and
    // not leave the buffer alone.
    EXPECT_STREQ(buffer, "");
}

TEST(PrivateProfile, SectionCallListsEntriesAndCutsWholeEntries) {
    const std::string path = test::ScratchPath("lang.ini");
    test::WriteFileBytes(path, "[English]\nA=1\nBB=22\n");
    char buffer[32];
    ASSERT_EQ(GetPrivateProfileSection("english", buffer, sizeof buffer, path.c_str()), 10u);
    // Each entry ends in a NUL that counts towards the result: 4 bytes for "A=1" and 6 for "BB=22"
    // make 10. The explicit length is needed because a plain C string would stop after the first
    // entry.
    EXPECT_EQ(std::string(buffer, 10), std::string("A=1\0BB=22\0", 10));
    // Room for the first entry only: the answer is size - 2.
    EXPECT_EQ(GetPrivateProfileSection("English", buffer, 8, path.c_str()), 6u);
    // Both entries and the closing NUL need 11 bytes. With 8, "BB=22" is dropped whole and the
    // list still ends in two NULs, although the returned 6 is more than the 4 bytes the first
    // entry uses.
    EXPECT_EQ(std::string(buffer, 5), std::string("A=1\0\0", 5));
    EXPECT_EQ(GetPrivateProfileSection("French", buffer, sizeof buffer, path.c_str()), 0u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

}  // namespace
}  // namespace kovanta
