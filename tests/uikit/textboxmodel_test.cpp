// The text object and its height rule, what the text box dialog's pickers make of an item's
// font, and the preview drawing text as high as an album cell and a saved image draw it.
#include <gtest/gtest.h>

#include <cstring>

#include "album/imageitem.h"
#include "album/layout.h"
#include "tests/support/render.h"
#include "uikit/base/textitem.h"
#include "uikit/textboxmodel.h"
#include "uikit/textitempreview.h"

namespace {

using kovanta::TextCharHeight;
using kovanta::TextItemFont;

LOGFONT Face(const char* name, LONG weight = FW_NORMAL, BYTE italic = 0,
             BYTE charSet = DEFAULT_CHARSET) {
    LOGFONT font{};
    font.lfHeight = -16;
    font.lfWidth = 7;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charSet;
    std::strcpy(font.lfFaceName, name);
    return font;
}

TEST(TextItem, StartsWithTheTextToolDefaults) {
    const TextItem item;
    EXPECT_EQ(item.alignment, 0);
    EXPECT_EQ(item.font.lfHeight, 0);
    EXPECT_STREQ(item.font.lfFaceName, "");
    EXPECT_TRUE(item.text.IsEmpty());
    EXPECT_EQ(item.textColor, 0x000000u);
    EXPECT_EQ(item.backColor, 0xFFFFFFu);
    EXPECT_EQ(item.size, 8);
    EXPECT_TRUE(item.transparent);
    EXPECT_EQ(item.position.x, 0);
    EXPECT_EQ(item.rect.right, 0);
}

TEST(TextHeight, APointSizeIsACharacterHeightAtTheDevicesResolution) {
    struct Case {
        int points, dpi;
        LONG height;
    } cases[] = {
        {12, 96, -16}, {8, 96, -11}, {11, 96, -15},  // 14.67 rounds to 15
        {72, 96, -96}, {12, 120, -20}, {12, 300, -50}, {11, 300, -46}, {0, 96, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCharHeight(c.points, c.dpi), c.height) << c.points << " at " << c.dpi;
}

TEST(TextHeight, AnItemsFontFollowsItsSizeUnlessItKeepsAHeightOfItsOwn) {
    struct Case {
        const char* name;
        LONG height;
        int size, dpi;
        LONG drawn;
    } cases[] = {
        {"no height yet: the size", 0, 12, 96, -16},
        {"height and size agree: the size at the device", -16, 12, 300, -50},
        {"11 points on a 300 dpi bitmap", -15, 11, 300, -46},
        {"a height from another screen stays on the screen", 20, 8, 96, 20},
        {"and is scaled for a bitmap", -20, 8, 192, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextItem item;
        item.font = Face("Arial");
        item.font.lfHeight = c.height;
        item.size = c.size;
        const LOGFONT font = TextItemFont(item, c.dpi);
        EXPECT_EQ(font.lfHeight, c.drawn);
        EXPECT_EQ(font.lfWidth, 0);
        EXPECT_STREQ(font.lfFaceName, "Arial");
    }
}

TEST(TextBoxModel, StyleOfAFont) {
    struct Case {
        LONG weight;
        BYTE italic;
        int style;
    } cases[] = {
        {700, 1, kovanta::kStyleBoldItalic}, {400, 1, kovanta::kStyleItalic},
        {700, 0, kovanta::kStyleBold},       {400, 0, kovanta::kStyleRegular},
        {600, 0, kovanta::kStyleRegular},    {800, 1, kovanta::kStyleItalic},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kovanta::TextStyleIndex(Face("Arial", c.weight, c.italic)), c.style)
            << c.weight << " " << int(c.italic);
}

TEST(TextBoxModel, SizeEntryOfAnItemAt96Dpi) {
    struct Case {
        const char* name;
        LONG height;
        int size, dpi, entry;
    } cases[] = {
        {"a character height", -16, 8, 96, 4},         // 12 points
        {"an older cell height", 16, 8, 96, 4},        // 12 points too
        {"11 points", -15, 8, 96, 3},
        {"72 points", -96, 8, 96, 15},
        {"12 points at 120 dpi", -20, 8, 120, 4},
        {"another screen's 12 points", 20, 8, 96, -1},  // 15 points: no entry
        {"a height between sizes", -14, 8, 96, -1},
        {"no height: the item's size", 0, 14, 96, 5},
        {"no height, size not listed", 0, 13, 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextItem item;
        item.font.lfHeight = c.height;
        item.size = c.size;
        EXPECT_EQ(kovanta::TextSizeIndex(item, c.dpi), c.entry);
    }
}

TEST(TextBoxModel, TheChoiceRebuildsTheFontFromTheFace) {
    const LOGFONT arial = Face("Arial");
    const LOGFONT boldFace = Face("Heavy", 900, 1);
    struct Case {
        const char* name;
        const LOGFONT* face;
        int style, points;
        LONG height, weight;
        BYTE italic;
        int size;
        const char* faceName;
    } cases[] = {
        {"bold italic at 12 points", &arial, kovanta::kStyleBoldItalic, 12, -16, 700, 1, 12, "Arial"},
        {"regular after bold: the face's weight", &arial, kovanta::kStyleRegular, 12, -16, 400, 0,
         12, "Arial"},
        {"the face's own weight and italic stand", &boldFace, kovanta::kStyleRegular, 0, 20, 900, 1,
         8, "Heavy"},
        {"no size picked: the item keeps its height and size", &arial, kovanta::kStyleItalic, 0, 20,
         400, 1, 8, "Arial"},
        {"no face: the item's own font", nullptr, kovanta::kStyleBold, 72, -96, 700, 0, 72, "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextItem item;
        item.font = Face("Old", FW_BOLD);
        item.font.lfHeight = 20;  // from a screen of another resolution
        item.font.lfCharSet = ANSI_CHARSET;
        kovanta::TextFontChoice choice;
        choice.face = c.face;
        choice.style = c.style;
        choice.points = c.points;
        if (!c.face) item.font.lfWeight = FW_NORMAL;
        kovanta::ApplyTextFontChoice(item, choice, 96);
        EXPECT_EQ(item.font.lfHeight, c.height);
        EXPECT_EQ(item.font.lfWeight, c.weight);
        EXPECT_EQ(item.font.lfItalic, c.italic);
        EXPECT_EQ(item.size, c.size);
        EXPECT_STREQ(item.font.lfFaceName, c.faceName);
        EXPECT_EQ(item.font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(item.font.lfOutPrecision, 4);  // TrueType
        if (c.points) {
            EXPECT_EQ(item.font.lfWidth, 0);
        }
    }
}

TEST(TextBoxModel, ASymbolFaceShowsInTheEditAndIsStoredWithTheDefaultCharacterSet) {
    struct Case {
        BYTE charSet;
        BOOL symbols;
    } cases[] = {{SYMBOL_CHARSET, TRUE}, {DEFAULT_CHARSET, FALSE}, {ANSI_CHARSET, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.charSet));
        const LOGFONT face = Face("Signs", FW_BOLD, 0, c.charSet);
        LOGFONT edit{};
        edit.lfHeight = 99;
        ASSERT_EQ(kovanta::SymbolEditFont(face, &edit), c.symbols);
        if (c.symbols) {
            EXPECT_STREQ(edit.lfFaceName, "Signs");
            EXPECT_EQ(edit.lfCharSet, SYMBOL_CHARSET);
            EXPECT_EQ(edit.lfHeight, 0);
            EXPECT_EQ(edit.lfWidth, 0);
            EXPECT_EQ(edit.lfWeight, 0);
        } else {
            EXPECT_EQ(edit.lfHeight, 99);  // untouched
        }
        TextItem item;
        kovanta::TextFontChoice choice;
        choice.face = &face;
        choice.points = 10;
        kovanta::ApplyTextFontChoice(item, choice, 96);
        EXPECT_EQ(item.font.lfCharSet, DEFAULT_CHARSET);
    }
}

// The rows between the first and the last that hold ink (dark pixels).
int InkHeight(const QImage& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The item as the preview draws it, on the grey of the album's text boxes, so that the smoothed
// edges of both drawings weigh the same.
QImage Preview(const TextItem& item) {
    CTextItemPreview preview;
    TextItem copy = item;
    preview.SetItem(&copy);
    return kovanta::test::DrawToImage(
        240, 120, [&](CDC* dc) { preview.DrawItemText(dc, RECT{0, 0, 240, 120}); }, 0xFFDBDBDB);
}

// The preview draws the text as high as the album's cell draws the font the dialog gives it on
// a page at the scale that shows the cell's units as screen pixels, and as a saved image at
// screen resolution draws it.
TEST(TextHeight, ThePreviewDrawsTheTextAsHighAsTheCellAndTheSavedImage) {
    for (int points : {8, 12, 20, 36}) {
        SCOPED_TRACE(points);
        TextItem item;
        LOGFONT arial = Face("Arial");
        kovanta::TextFontChoice choice;
        choice.face = &arial;
        choice.points = points;
        kovanta::ApplyTextFontChoice(item, choice, kovanta::kScreenDpi);
        item.text = "HH";
        item.alignment = 1;
        const int preview = InkHeight(Preview(item));
        ASSERT_GT(preview, points / 2);

        // 2.5 x 1.25 inches in layout units drawn at real size on a 96 dpi screen: 240 x 120
        // pixels.
        const RECT box{0, 0, kLayoutUnitsPerInch * 5 / 2, kLayoutUnitsPerInch * 5 / 4};
        CImageItem cell(box, RECT{0, 0, 0, 0}, box);
        cell.SetLogFont(item.font);
        cell.SetText("HH");
        cell.SetTextColor(0x000000);
        const double scale = double(kovanta::kScreenDpi) / kLayoutUnitsPerInch;
        const QImage drawn = kovanta::test::DrawToImage(240, 120, [&](CDC* dc) {
            cell.DrawOnScreen(dc, 0, 0, scale, scale, CItem::ST_HASTXT);
        });
        // The cell frames its text box in black: look inside the frame.
        EXPECT_EQ(InkHeight(drawn.copy(10, 10, 220, 100)), preview);

        const LOGFONT saved = TextItemFont(item, kovanta::kScreenDpi);
        EXPECT_EQ(saved.lfHeight, item.font.lfHeight);
    }
}

// The older positive cell height drew smaller text than the character height the rule gives:
// the test above would see the difference.
TEST(TextHeight, ACellHeightDrawsSmallerThanTheCharacterHeight) {
    TextItem item;
    item.font = Face("Arial");
    item.text = "HH";
    item.font.lfHeight = TextCharHeight(36, 96);
    const int rule = InkHeight(Preview(item));
    item.font.lfHeight = -item.font.lfHeight;
    EXPECT_LT(InkHeight(Preview(item)), rule);
}

}  // namespace
