// The caption and menu style holders fall back to the system's colours and fonts until given
// their own; the text defaults come from the language bundle.
#include <gtest/gtest.h>

#include <string>

#include "data/ids/toolkit.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/resourceloader.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "uikit/base/captionstyle.h"
#include "uikit/base/fontcustom.h"

namespace {

// Takes one style class through its whole life: system colours and font at first, then its own
// colours and fonts, a copy, and the return to the defaults. Both style tests run it with their
// class, the two system colour indexes to expect and the shared system font, so Style needs a copy
// constructor as well as the setters and resets used here.
template <typename Style>
void CheckStyle(int activeIndex, int inactiveIndex, CFont* systemFont) {
    Style style;
    EXPECT_EQ(style.GetActiveColor(), GetSysColor(activeIndex));
    EXPECT_EQ(style.GetInactiveColor(), GetSysColor(inactiveIndex));
    ASSERT_NE(systemFont->m_hObject, nullptr);
    EXPECT_EQ(style.GetActiveFont(), systemFont);
    EXPECT_EQ(style.GetInactiveFont(), systemFont);

    style.SetColors(0x010203, 0x040506);
    EXPECT_EQ(style.GetActiveColor(), 0x010203u);
    EXPECT_EQ(style.GetInactiveColor(), 0x040506u);
    CFontCustom bold("Arial");
    bold.SetBold(TRUE);
    // A null font leaves that state on the system font, as the inactive font shows below.
    style.SetFonts(&bold, nullptr);
    ASSERT_NE(style.GetActiveFont(), systemFont);
    EXPECT_NE(style.GetActiveFont()->m_hObject, bold.m_hObject);  // a font of its own
    LOGFONT lf;
    ASSERT_TRUE(style.GetActiveFont()->GetLogFont(&lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(style.GetInactiveFont(), systemFont);

    const Style copy(style);  // colours and new fonts of the same LOGFONTs
    EXPECT_EQ(copy.GetActiveColor(), 0x010203u);
    LOGFONT copied;
    // The cast is needed because the copy is const and its font is asked for through the non-const
    // getter.
    ASSERT_TRUE(const_cast<Style&>(copy).GetActiveFont()->GetLogFont(&copied));
    EXPECT_EQ(copied.lfWeight, FW_BOLD);

    // Colours and fonts are reset by separate calls.
    style.ResetColors();
    style.DeleteFonts();
    EXPECT_EQ(style.GetActiveColor(), GetSysColor(activeIndex));
    EXPECT_EQ(style.GetActiveFont(), systemFont);
}

TEST(TextStyleTest, CaptionStyle) {
    CheckStyle<CCaptionStyle>(COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTIONTEXT, CCaptionFont::Get());
}

TEST(TextStyleTest, MenuStyle) {
    // Menus use one system colour for both states, so both defaults are the same.
    CheckStyle<CMenuStyle>(COLOR_MENUTEXT, COLOR_MENUTEXT, CMenuFont::Get());
}

TEST(TextDefaultsTest, LoadedFromTheCurrentBundle) {
    // This has to come before LoadTextDefaults, which fills the same shared defaults.
    EXPECT_EQ(GetTextDefaults().face, "");  // before loading: the system's default face
    std::vector<kovanta::BundleResource> strings = {{6, IDS_DEFAULT_FACE, "Tahoma"}};
    for (int i = 0; i < 16; ++i)
        strings.push_back({6, std::uint16_t(IDS_COLOR_BLACK + i), "colour " + std::to_string(i)});
    const std::string path = kovanta::test::ScratchPath("strings.bundle");
    kovanta::test::WriteFileBytes(path, kovanta::WriteBundle(strings));
    HINSTANCE bundle = kovanta::LoadResourceBundle(path);
    ASSERT_NE(bundle, nullptr);
    // The loader reads the current bundle, so it is set first.
    AfxSetResourceHandle(bundle);
    LoadTextDefaults();
    const TextDefaults& d = GetTextDefaults();
    EXPECT_EQ(d.face, "Tahoma");
    // The bundle holds only a face and colour names, so the size and these two colours do not come
    // from it.
    EXPECT_EQ(d.size, 8);
    EXPECT_EQ(d.background, 0xFFFFFFu);
    EXPECT_EQ(d.text, 0u);
    EXPECT_EQ(d.colorNames[0], "colour 0");
    EXPECT_EQ(d.colorNames[15], "colour 15");
    CFontCustom font;  // the default constructor takes the default face
    EXPECT_STREQ(font.GetFaceName(), "Tahoma");
}

}  // namespace
