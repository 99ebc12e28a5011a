// The window-free rules of the drop-down controls: where the pop-up opens, the drop-down height's
// lower bound, the colour palettes (nearest entry, swatch width, percentage labels) and the font
// pickers' sizes and face list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "uikit/base/fontcustom.h"
#include "uikit/colorpalette.h"
#include "uikit/dropdown.h"
#include "uikit/fontcombobox.h"

namespace {

using kovanta::ColorPalette;

TEST(DropDownPlacement, BelowUnlessTheWorkAreaHasNoRoomThere) {
    const CRect work(0, 0, 1280, 860);  // a panel takes the bottom 40 pixels of the screen
    struct Case {
        const char* name;
        CRect combo;
        int height;
        CRect expected;
    } cases[] = {
        {"room below", CRect(100, 100, 200, 119), 60, CRect(102, 119, 198, 179)},
        {"exactly to the work area's end", CRect(100, 781, 200, 800), 60,
         CRect(102, 800, 198, 860)},
        {"one pixel short: above", CRect(100, 782, 200, 801), 60, CRect(102, 722, 198, 782)},
        {"at the screen's bottom, over the panel", CRect(100, 870, 200, 889), 60,
         CRect(102, 810, 198, 870)},
        // Neither side holds it: the side with more room.
        {"tall list, more room below", CRect(0, 300, 100, 319), 700, CRect(2, 319, 98, 1019)},
        {"tall list, more room above", CRect(0, 600, 100, 619), 700, CRect(2, -100, 98, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect r = kovanta::DropDownRect(c.combo, c.height, work);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(DropDownPlacement, HeightsBelowFiftyBecomeFifty) {
    const int cases[][2] = {{0, 50}, {10, 50}, {49, 50}, {50, 50}, {60, 60}, {-5, -5}};
    for (const auto& c : cases) EXPECT_EQ(kovanta::ClampDropDownHeight(c[0]), c[1]) << c[0];
}

class PaletteTest : public testing::Test {
protected:
    void TearDown() override {
        g_textTone = 0;
        for (int i = 0; i < kToneSwatchCount; ++i) g_greySwatches[i] = g_sepiaSwatches[i] = 0;
    }
    static void FillGreys() {
        for (int i = 0; i < kToneSwatchCount; ++i) {
            const COLORREF level = COLORREF(255 - 25 * i);
            g_greySwatches[i] = level | level << 8 | level << 16;
            g_sepiaSwatches[i] = COLORREF(level) | COLORREF(level * 9 / 10) << 8 |
                                 COLORREF(level * 7 / 10) << 16;
        }
    }
};

TEST_F(PaletteTest, TheStandardColoursAndTheirNames) {
    const ColorPalette palette(0);
    ASSERT_EQ(palette.Count(), 16);
    EXPECT_EQ(palette.At(0), 0x000000u);
    EXPECT_EQ(palette.At(1), 0x000080u);
    EXPECT_EQ(palette.At(12), 0xFF0000u);
    EXPECT_EQ(palette.At(15), 0xFFFFFFu);
    EXPECT_EQ(palette.At(16), 0u);
    EXPECT_EQ(palette.Label(0), "Black");
    EXPECT_EQ(palette.Label(8), "Medium Grey");
    EXPECT_EQ(palette.Label(15), "White");
    // A language's names replace the English ones.
    GetTextDefaults().colorNames[0] = "Schwarz";
    EXPECT_EQ(palette.Label(0), "Schwarz");
    GetTextDefaults().colorNames[0] = "";
    // Other tones have eleven entries from their tables.
    FillGreys();
    EXPECT_EQ(ColorPalette(1).Count(), 11);
    EXPECT_EQ(ColorPalette(1).At(1), 0xE6E6E6u);
    EXPECT_EQ(ColorPalette(2).At(0), g_sepiaSwatches[0]);
    EXPECT_EQ(ColorPalette(7).Count(), 16);
}

TEST_F(PaletteTest, NearestEntry) {
    FillGreys();
    struct Case {
        int tone;
        COLORREF color;
        int expected;
    } cases[] = {
        {0, 0x000081, 1},   // Dark Red
        {0, 0x000000, 0},   {0, 0xFFFFFF, 15}, {0, 0xC1C0C0, 7}, {0, 0x00F0F0, 11},
        {0, 0x404040, 0},   // as far from black as from medium grey: the lower index
        {1, 0xE0E0E0, 1},   {1, 0x000000, 10},
        {1, 0x0000FF, 7},  // (255 - L)^2 + 2 L^2 is least near L = 85: the level 80
        // Sepia by brightness alone: pure red is as bright as white.
        {2, 0x0000FF, 0},   {2, 0x191919, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorPalette(c.tone).Nearest(c.color), c.expected)
            << "tone " << c.tone << " colour " << std::hex << c.color;
    }
    // All-black tables: every colour is nearest to the first entry.
    TearDown();
    EXPECT_EQ(ColorPalette(1).Nearest(0xFFFFFF), 0);
}

TEST_F(PaletteTest, PercentLabelsPutTheNumberInThemselves) {
    struct Case {
        const char* format;
        int index;
        const char* expected;
    } cases[] = {
        {"%i %%", 0, "100 %"}, {"%i %%", 3, "70 %"}, {"%i %%", 10, "0 %"},
        {"%d%%", 5, "50%"},    {"%i", 1, "90"},
        // A bundle's text is never a format: anything else stays as it is.
        {"%s %n %i", 2, "%s %n 80"},
        {"%i %i", 4, "60 %i"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kovanta::PercentLabel(c.format, c.index), c.expected) << c.format;
    // The tone palettes label their entries from the bundle's format, or "%i %%".
    for (int i = 0; i < kToneSwatchCount; ++i)
        EXPECT_EQ(ColorPalette(1).Label(i), std::to_string(100 - 10 * i) + " %");
}

TEST(SwatchWidth, MeasuredItemByItem) {
    struct Case {
        const char* name;
        int index, sofar, label, list, expected;
    } cases[] = {
        {"item 0: the label's width", 0, 0, 40, 96, 40},
        {"item 0 with a tiny label: 30 % of the list", 0, 0, 5, 96, 28},
        {"a later item that fits keeps it", 3, 40, 50, 96, 40},
        {"a later item too wide gives up the excess", 3, 60, 50, 96, 28},
        {"just fitting", 1, 46, 50, 96, 46},
        {"one pixel over", 1, 47, 50, 96, 28},
        {"a wide list", 0, 0, 60, 300, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kovanta::MeasureSwatchWidth(c.index, c.sofar, c.label, c.list), c.expected);
    }
}

TEST(FontSizes, HeightToSize) {
    const std::vector<int>& sizes = kovanta::FontPickerSizes();
    ASSERT_EQ(sizes.size(), 16u);
    struct Case {
        int height, dpi, size;
    } cases[] = {
        {16, 96, 12}, {11, 96, 8}, {12, 96, 9}, {13, 96, 10}, {96, 96, 72}, {20, 120, 12},
        // The screen height rounds: 11 points are 14.67 pixels, so 15 is 11 points.
        {15, 96, 11},
        // Heights no size has leave the first size.
        {14, 96, 8}, {17, 96, 8}, {0, 96, 8}, {-16, 96, 8},
    };
    for (const Case& c : cases) {
        const int index = kovanta::FontSizeIndexForHeight(c.height, c.dpi);
        ASSERT_GE(index, 0);
        EXPECT_EQ(sizes[std::size_t(index)], c.size) << c.height << " at " << c.dpi;
    }
}

TEST(FontFaces, ScalableFacesOnceEachInByteOrder) {
    std::vector<kovanta::FaceEntry> faces;
    ASSERT_TRUE(kovanta::ListScalableFaces(faces));
    ASSERT_FALSE(faces.empty());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_TRUE(seen.insert(faces[i].name).second) << faces[i].name;
        if (i > 0) {
            EXPECT_LT(faces[i - 1].name, faces[i].name);
        }
        EXPECT_EQ(faces[i].font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_STREQ(faces[i].font.lfFaceName, faces[i].name.c_str());
    }
    // The faces the suite maps are offered; the bitmap face is not.
    EXPECT_TRUE(seen.count("Arial"));
    EXPECT_TRUE(seen.count("Times New Roman"));
    EXPECT_FALSE(seen.count("MS Sans Serif"));
}

}  // namespace
