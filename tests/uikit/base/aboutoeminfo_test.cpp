/*
 * Checks how an About box's branding is read from an about.oem file in a program folder. Each load
 * depends on two inputs: the branding file and the current language in the machine settings, so
 * the language has to be written before LoadFrom is called. Texts, picture paths and colours are
 * then fetched by index from the loaded object. Colour parsing and version expansion are static
 * and are also tested directly, without a file.
 */
#include "uikit/base/aboutoeminfo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/messagebox.h"
#include "tests/uikit/base/testsettings.h"

namespace {

using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;
using kovanta::test::WriteMachineSettings;

// The sections differ on purpose of the cases below: [Deutsch] has its own URL but no VisitButton,
// and [Empty] has no entries at all. The colours cover a part out of range, a missing part, and
// spaces around the numbers.
constexpr char kBranding[] =
    "[Common]\n"
    "BackgroundPicture=aboutback.bmp\n"
    "LogoPicture=aboutlogo.bmp\n"
    "URL=https://example.org/\n"
    "VisitStaticColor=10,20,30\n"
    "DetailsStaticColor=300,0,0\n"
    "VersionStaticColor=1,2\n"
    "CopyrightStaticColor= 255 , 0 , 128 \n"
    "[English]\n"
    "VisitStatic=Visit us\n"
    "VisitButton=Our site\n"
    "DetailsStatic=Details\n"
    "VersionStatic=Version 1.0\n"
    "CopyrightStatic=(c) Us\n"
    "OKButton=OK\n"
    "[Deutsch]\n"
    "VisitStatic=Besuchen Sie uns\n"
    "URL=https://example.org/de/\n"
    "[Empty]\n";

// The preset value tells two outcomes apart: an index that GetText does not know leaves
// "unchanged", while a known text without a value comes back empty.
std::string Text(const CAboutOemInfo& info, int index) {
    CString text = "unchanged";
    info.GetText(index, text);
    return text.StdString();
}

// Takes effect at the next LoadFrom, so call it before loading.
void SetLanguage(const std::string& language) {
    WriteMachineSettings("[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"" + language + "\"\n");
}

TEST(AboutOemInfo, ReadsTheCommonValuesAndTheLanguageTexts) {
    const std::string folder = ScratchPath("program");
    WriteFileBytes(folder + "/about.oem", kBranding);
    struct Case {
        const char* language;
        const char* invitation;
        const char* button;
        const char* url;
    };
    // Falling back to English is decided for the section, not for each text: Deutsch lacks
    // VisitButton and gets an empty caption, whereas the empty section gets all its texts from
    // English.
    const Case cases[] = {
        {"English", "Visit us", "Our site", "https://example.org/"},
        // The language's own values, and its address in place of the common one.
        {"Deutsch", "Besuchen Sie uns", "", "https://example.org/de/"},
        // A language without a section, or with an empty one, or none: English.
        {"Français", "Visit us", "Our site", "https://example.org/"},
        {"Empty", "Visit us", "Our site", "https://example.org/"},
        {"", "Visit us", "Our site", "https://example.org/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        // A new object for each language, so no text can remain from the previous load.
        CAboutOemInfo info;
        ASSERT_TRUE(info.LoadFrom(folder.c_str(), "about.oem"));
        EXPECT_TRUE(info.IsLoaded());
        EXPECT_EQ(Text(info, CAboutOemInfo::kInvitation), c.invitation);
        EXPECT_EQ(Text(info, CAboutOemInfo::kButtonCaption), c.button);
        EXPECT_EQ(Text(info, CAboutOemInfo::kWebAddress), c.url);
    }
    SetLanguage("English");
    CAboutOemInfo info;
    ASSERT_TRUE(info.LoadFrom(folder.c_str(), "about.oem"));
    EXPECT_EQ(Text(info, CAboutOemInfo::kDetails), "Details");
    EXPECT_EQ(Text(info, CAboutOemInfo::kVersion), "Version 1.0");
    EXPECT_EQ(Text(info, CAboutOemInfo::kCopyright), "(c) Us");
    EXPECT_EQ(Text(info, CAboutOemInfo::kOkCaption), "OK");
    // The file holds bare picture names; they come back joined to the folder that was passed to
    // LoadFrom.
    EXPECT_EQ(Text(info, CAboutOemInfo::kBackgroundPath), folder + "/aboutback.bmp");
    EXPECT_EQ(Text(info, CAboutOemInfo::kLogoPath), folder + "/aboutlogo.bmp");
    EXPECT_EQ(Text(info, 9), "unchanged");
    EXPECT_EQ(Text(info, -1), "unchanged");
    EXPECT_EQ(info.GetColor(CAboutOemInfo::kInvitationColor), RGB(10, 20, 30));
    EXPECT_EQ(info.GetColor(CAboutOemInfo::kDetailsColor), 0u);  // 300 is no colour
    EXPECT_EQ(info.GetColor(CAboutOemInfo::kVersionColor), 0u);  // two parts
    EXPECT_EQ(info.GetColor(CAboutOemInfo::kCopyrightColor), RGB(255, 0, 128));
    EXPECT_EQ(info.GetColor(4), 0u);
}

TEST(AboutOemInfo, ColoursParseOrAreBlack) {
    const std::pair<const char*, COLORREF> cases[] = {
        {"1,2,3", RGB(1, 2, 3)},     {"255,255,255", RGB(255, 255, 255)},
        {"0,0,0", 0},                {",,1,2,3", RGB(1, 2, 3)},  // empty parts are passed over
        {"1,2,3,4", RGB(1, 2, 3)},   {"300,0,0", 0},
        {"1,-1,0", 0},               {"1,2", 0},
        {"", 0},                     {"red", 0},
        {"99999999999999999999,1,1", 0},
    };
    // A fourth part is ignored, but fewer than three parts, a part outside 0 to 255 or a word
    // makes the whole colour black. The twenty-digit number does not fit in 64 bits and must also
    // give black, not a wrapped value.
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(CAboutOemInfo::ParseColor(text), colour) << text;
    EXPECT_EQ(CAboutOemInfo::ParseColor(nullptr), 0u);
}

TEST(AboutOemInfo, WithoutTheFileItSaysSoAndIsNotLoaded) {
    std::string shown;
    const auto previous = kovanta::ui::SetMessageBoxHandler(
        [&](HWND, const std::string& text, const std::string&, UINT type) {
            shown = text;
            EXPECT_EQ(type & MB_ICONMASK, MB_ICONHAND);
            return IDOK;
        });
    const std::string folder = ScratchPath("empty-program");
    CAboutOemInfo info;
    // With a null file name the loader falls back to about.oem, as the message checked below
    // shows.
    EXPECT_FALSE(info.LoadFrom(folder.c_str(), nullptr));
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(shown, "Cannot find " + folder + "/about.oem.");
    kovanta::ui::SetMessageBoxHandler(previous);
}

TEST(AboutOemInfo, VersionLinesShowTheFileVersion) {
    const std::pair<const char*, const char*> cases[] = {
        {"Version 1.0", "Version 2.1.0.4\n"},
        {"1.0 and 1.0", "2.1.0.4\n and 2.1.0.4\n"},
        {"Version 2.0", "Version 2.0"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(CAboutOemInfo::ExpandVersion(text, "2.1.0.4"), shown) << text;
    // The test program carries no version resource.
    EXPECT_EQ(CAboutOemInfo::GetFileVersion(), "1.0.0");
}

}  // namespace
