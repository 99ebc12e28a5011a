// Text: metrics, extents and DrawText's formats with a fixed-pitch font and antialiasing off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/fontface.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

// Checks text through the GDI classes: how face names map to fonts, what metrics and extents
// report, and how DrawText and TextOut break, shorten, place and clip. Most tests build a
// TextCanvas, which selects the font and then measures it, and state their expectations as
// multiples of that character width and height, so the font's real size is not written into them.
// Layout is checked through return values and rectangles, drawing through the bounds of the ink
// and single pixels.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A negative height asks for the character height and a positive one for the cell height, which
// includes internal leading; MetricsOfAFixedFont relies on both. Without antialiasing no blended
// edge pixels blur the bounds that the tests compare.
LOGFONT Mono(LONG height = -20) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Courier New");
    return lf;
}

// A canvas with the fixed font selected, black text on a transparent background.
class TextCanvas : public Canvas {
public:
    // The font has to be selected before the metrics and the extent are read, or they would
    // describe whatever font the DC held before. One "x" gives the width of every character
    // because the font is fixed-pitch.
    explicit TextCanvas(int width = 200, int height = 120, int ratio = 1, LONG fontHeight = -20)
        : Canvas(width, height, ratio) {
        const LOGFONT lf = Mono(fontHeight);
        font_.CreateFontIndirect(&lf);
        old_ = dc().SelectObject(&font_);
        dc().SetBkMode(TRANSPARENT);
        dc().GetTextMetrics(&tm);
        charWidth = dc().GetTextExtent("x").cx;
    }
    // Members are destroyed after this body has run, so the old font is back in the DC before
    // font_ goes away.
    ~TextCanvas() { dc().SelectObject(old_); }
    TEXTMETRIC tm{};
    int charWidth = 0;

private:
    CFont font_;
    CFont* old_ = nullptr;
};

TEST(FaceTable, SystemFacesMapToTheSuitesFonts) {
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},        {"arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},  {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},          {"", "Liberation Sans"},
        {"No Such Face 123", "Liberation Sans"}, {"DejaVu Sans", "DejaVu Sans"},
    };
    // The table pins three rules: case does not matter ("arial"), an unknown face falls back to
    // Liberation Sans, and a face of the suite maps to itself.
    for (const auto& [face, family] : cases) EXPECT_EQ(MapFaceName(face), family) << face;
    EXPECT_TRUE(LoadSuiteFonts());
}

TEST(FaceTable, EnumerationReportsMappedAndInstalledFaces) {
    struct Seen {
        std::vector<std::string> truetype, raster;
        // Starts true and is ANDed with the check of each face, so a single name of LF_FACESIZE or
        // more characters leaves it false for good.
        bool longNameCut = true;
    } seen;
    Canvas c(4, 4);
    LOGFONT all{};
    all.lfCharSet = DEFAULT_CHARSET;
    // Captures nothing, so that it converts to a plain callback pointer; the results travel
    // through the LPARAM instead. A face without a positive height answers 0, which ends the
    // enumeration and fails the expected result of 1.
    auto collect = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data) {
        auto* s = reinterpret_cast<Seen*>(data);
        (type & TRUETYPE_FONTTYPE ? s->truetype : s->raster).push_back(lf->lfFaceName);
        s->longNameCut = s->longNameCut && std::strlen(lf->lfFaceName) < LF_FACESIZE;
        return tm->tmHeight > 0 ? 1 : 0;
    };
    EXPECT_EQ(EnumFontFamiliesEx(c.hdc(), &all, collect, LPARAM(&seen), 0), 1);
    auto has = [](const std::vector<std::string>& v, const char* name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    };
    EXPECT_TRUE(has(seen.truetype, "Arial"));
    EXPECT_TRUE(has(seen.truetype, "Liberation Mono"));
    EXPECT_TRUE(has(seen.truetype, "DejaVu Sans"));
    EXPECT_TRUE(has(seen.raster, "MS Sans Serif"));
    // Finding a name only proves that it is present; the count catches a face reported twice.
    EXPECT_EQ(std::count(seen.truetype.begin(), seen.truetype.end(), "Arial"), 1);
    EXPECT_TRUE(seen.longNameCut);
    // A face name limits the enumeration; a callback answering 0 stops it.
    std::strcpy(all.lfFaceName, "courier new");
    Seen one;
    EXPECT_EQ(EnumFontFamiliesEx(c.hdc(), &all, collect, LPARAM(&one), 0), 1);
    // The request in lower case comes back as "Courier New", so the match ignores case and the
    // reported name has the table's spelling.
    EXPECT_EQ(one.truetype, std::vector<std::string>{"Courier New"});
    // Clearing the name lifts the limit again. Many faces could now be reported, so a count of one
    // call shows that the answer 0 stopped the enumeration.
    all.lfFaceName[0] = '\0';
    int calls = 0;
    auto stop = [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM data) {
        ++*reinterpret_cast<int*>(data);
        return 0;
    };
    EXPECT_EQ(EnumFontFamiliesEx(c.hdc(), &all, stop, LPARAM(&calls), 0), 0);
    EXPECT_EQ(calls, 1);
}

TEST(Text, MetricsOfAFixedFont) {
    TextCanvas c;
    EXPECT_EQ(c.tm.tmBreakChar, ' ');
    EXPECT_EQ(c.tm.tmHeight, c.tm.tmAscent + c.tm.tmDescent);
    EXPECT_GE(c.tm.tmHeight, 20);  // cell height over the character height of 20
    // Internal leading is the part of the cell beyond the character height asked for: a cell of 23
    // would give 3.
    EXPECT_EQ(c.tm.tmInternalLeading, c.tm.tmHeight - 20);
    EXPECT_EQ(c.tm.tmAveCharWidth, c.charWidth);
    EXPECT_EQ(c.tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit means variable pitch
    EXPECT_EQ(c.dc().GetTextExtent("abcdefghij").cx, 10 * c.charWidth);
    EXPECT_EQ(c.dc().GetTextExtent("").cx, 0);
    EXPECT_EQ(c.dc().GetTextExtent("ab").cy, c.tm.tmHeight);
    // A positive height is the cell height.
    TextCanvas cell(50, 50, 1, c.tm.tmHeight);
    EXPECT_EQ(cell.tm.tmHeight, c.tm.tmHeight);
    char face[LF_FACESIZE];
    // The result 11 is the length of "Courier New" without its terminating null. The name reported
    // is the one asked for, not the Liberation Mono it maps to.
    EXPECT_EQ(c.dc().GetTextFace(sizeof(face), face), 11);
    EXPECT_STREQ(face, "Courier New");
}

TEST(Text, JustificationWidensBreaks) {
    TextCanvas c;
    const int plain = c.dc().GetTextExtent("a b c").cx;
    // Seven extra pixels do not divide evenly over the two spaces, so the remainder has to go to
    // one of them, as in 3 + 4; dropping it would widen the text by only 6.
    c.dc().SetTextJustification(7, 2);
    EXPECT_EQ(c.dc().GetTextExtent("a b c").cx, plain + 7);
    c.dc().SetTextJustification(0, 0);
    EXPECT_EQ(c.dc().GetTextExtent("a b c").cx, plain);
}

TEST(Text, CalcRectSizes) {
    TextCanvas probe;
    const int w = probe.charWidth, h = probe.tm.tmHeight, lead = probe.tm.tmExternalLeading;
    struct Case {
        const char* name;
        const char* text;
        int width;  // of the rectangle given, in characters
        UINT format;
        int lines;
        int chars;  // widest line
    };
    // With room for 5 characters, "aa bb" fits exactly and "cccc" moves down, giving 2 lines with
    // 5 as the widest. A word of 8 is not split, so the calculated rectangle grows past the width
    // given. A single "&" takes no room and "&&" takes one character.
    const Case cases[] = {
        {"single line", "abcdef", 20, DT_SINGLELINE, 1, 6},
        {"line ends", "ab\ncdef\r\nghi", 20, 0, 3, 4},
        {"line ends ignored in a single line", "ab\ncd", 20, DT_SINGLELINE, 1, 4},
        {"word break", "aaa bbb ccc", 5, DT_WORDBREAK, 3, 3},
        {"word break keeps what fits", "aa bb cccc", 5, DT_WORDBREAK, 2, 5},
        {"long word overflows its line", "abcdefgh ij", 5, DT_WORDBREAK, 2, 8},
        {"prefix removed", "&File", 20, 0, 1, 4},
        {"double ampersand", "a&&b", 20, 0, 1, 3},
        {"no prefix", "&File", 20, DT_NOPREFIX, 1, 5},
        {"end ellipsis", "abcdefghij", 6, DT_SINGLELINE | DT_END_ELLIPSIS, 1, 6},
        {"centred, from the left edge", "ab\nabcd", 20, DT_CENTER, 2, 4},
        {"right-aligned, from the left edge", "abc", 20, DT_RIGHT | DT_SINGLELINE, 1, 3},
        {"empty", "", 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle given is only 5 high, so a correct bottom must have been calculated. Its
        // left edge has to stay at 10 even for centred and right-aligned text.
        RECT r{10, 10, 10 + c.width * w, 15};
        const int height = probe.dc().DrawText(c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(height, c.lines * h);
        EXPECT_EQ(r.bottom - r.top, c.lines * h);
        EXPECT_EQ(r.right - r.left, c.chars * w);
        EXPECT_EQ(r.left, 10);
    }
    RECT r{0, 0, 100, 0};
    // The external leading is counted for both lines, the last one included.
    EXPECT_EQ(probe.dc().DrawText("a\nb", -1, &r, DT_CALCRECT | DT_EXTERNALLEADING), 2 * (h + lead));
    // Tabs expand to stops eight average characters apart.
    r = RECT{0, 0, 500, 0};
    probe.dc().DrawText("a\tb", -1, &r, DT_CALCRECT | DT_EXPANDTABS);
    // The tab after "a" moves to column 8 and "b" takes one more character, so the right edge lies
    // at nine characters.
    EXPECT_EQ(r.right, 8 * probe.tm.tmAveCharWidth + w);
}

TEST(Text, EllipsesShortenWhatIsDrawn) {
    TextCanvas c;
    const int w = c.charWidth;
    struct Case {
        const char* name;
        const char* text;
        int width;
        UINT format;
        const char* shown;
    };
    // The dots count towards the width. Six characters leave room for "abc" and three dots. For
    // the path, "/file.jpg" takes 9 of 16 and the dots 3, which leaves 4 for "/hom".
    const Case cases[] = {
        {"end", "abcdefghij", 6, DT_END_ELLIPSIS, "abc..."},
        {"end, fits", "abcdef", 6, DT_END_ELLIPSIS, "abcdef"},
        {"path", "/home/user/pictures/file.jpg", 16, DT_PATH_ELLIPSIS, "/hom.../file.jpg"},
        {"path, name too long", "/a/verylongfilename.jpg", 10, DT_PATH_ELLIPSIS, nullptr},
        {"word", "abcdefghij", 7, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS, "abcd..."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // DT_MODIFYSTRING writes the shown text back, so the call needs a writable copy and not
        // the literal.
        char buffer[64];
        std::strcpy(buffer, k.text);
        RECT r{0, 0, k.width * w, 40};
        c.dc().DrawText(buffer, -1, &r, k.format | DT_SINGLELINE | DT_MODIFYSTRING);
        if (k.shown == nullptr) {
            // The name alone does not fit: it is cut at its end as well.
            EXPECT_EQ(std::string(buffer).substr(0, 3), "...");
            EXPECT_LE(c.dc().GetTextExtent(buffer).cx, k.width * w);
        } else {
            EXPECT_STREQ(buffer, k.shown);
        }
    }
    // The text is written back only when it fits where the caller's text was.
    char tight[] = "WW";
    RECT r{0, 0, w, 40};
    c.dc().DrawText(tight, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_STREQ(tight, "WW");
    // The const overload never writes.
    const std::string text = "abcdefghij";
    // Four characters would leave "a...", which fits in the text's own space, so here only the
    // choice of overload keeps the string unchanged.
    RECT r2{0, 0, 4 * w, 40};
    c.dc().DrawText(text.c_str(), -1, &r2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(text, "abcdefghij");
}

TEST(Text, PlacementByFormat) {
    struct Case {
        const char* name;
        UINT format;
        bool centredX, rightX, centredY, bottomY;
    };
    const Case cases[] = {
        {"left top", 0, false, false, false, false},
        {"centre", DT_CENTER, true, false, false, false},
        {"right", DT_RIGHT, false, true, false, false},
        {"vcentre single", DT_SINGLELINE | DT_VCENTER, false, false, true, false},
        {"vcentre needs single line", DT_VCENTER, false, false, false, false},
        {"bottom single", DT_SINGLELINE | DT_BOTTOM, false, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TextCanvas c(200, 120);
        const int w = c.charWidth, h = c.tm.tmHeight;
        RECT r{20, 10, 180, 110};
        const int result = c.dc().DrawText("HHHH", -1, &r, k.format);
        const RECT ink = c.Ink();
        // Stops here when there is no ink, since the bounds checked below would mean nothing.
        ASSERT_LT(ink.left, ink.right) << "nothing drawn";
        // The rectangle is 160 wide and 100 high. With characters 12 wide, "HHHH" takes 48, so the
        // centred text starts at 20 + 56 = 76. Ink may be narrower than its cell, hence the bounds
        // below instead of exact positions.
        const int left = k.centredX ? 20 + (160 - 4 * w) / 2 : k.rightX ? 180 - 4 * w : 20;
        const int top = k.centredY ? 10 + (100 - h) / 2 : k.bottomY ? 110 - h : 10;
        EXPECT_GE(ink.left, left);
        EXPECT_LE(ink.right, left + 4 * w);
        EXPECT_GE(ink.top, top);
        EXPECT_LE(ink.bottom, top + h);
        EXPECT_GE(ink.bottom, top + h / 2);  // the glyphs stand on the line, not above it
        // For centred or bottom text the result runs from the top of the rectangle to the bottom
        // of the text, not just over the line. With h = 24, centring puts the top at 48 and
        // returns 38 + 24 = 62.
        EXPECT_EQ(result, (k.centredY || k.bottomY) ? top - 10 + h : h);
    }
}

TEST(Text, ClipsToTheRectangleUnlessNoClip) {
    for (const UINT extra : {0u, DT_NOCLIP}) {
        TextCanvas c(200, 60);
        // Room for two of the six characters, so unclipped ink must pass the right edge.
        RECT r{10, 10, 10 + 2 * c.charWidth, 50};
        c.dc().DrawText("HHHHHH", -1, &r, DT_SINGLELINE | extra);
        const RECT ink = c.Ink();
        if (extra) {
            EXPECT_GT(ink.right, r.right);
        } else {
            EXPECT_LE(ink.right, r.right);
        }
    }
}

TEST(Text, PrefixUnderlinesItsCharacter) {
    TextCanvas c(200, 60);
    RECT r{10, 10, 190, 50};
    c.dc().DrawText("&File", -1, &r, DT_SINGLELINE);
    const int w = c.charWidth;
    // The baseline lies tmAscent below the rectangle's top, and the underline is expected one row
    // further down. No letter of "File" descends below the baseline, so ink in this row can only
    // be the underline.
    const int row = 10 + c.tm.tmAscent + 1;
    auto inkInRow = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x) n += c.At(x, row) != kWhite;
        return n;
    };
    EXPECT_EQ(inkInRow(10, 10 + w), w);  // a full underline below F
    EXPECT_EQ(inkInRow(10 + w, 10 + 4 * w), 0);  // none below "ile"
    // Without prefix processing the ampersand is drawn and nothing is underlined.
    TextCanvas plain(200, 60);
    plain.dc().DrawText("&File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_LT(plain.Ink().right - plain.Ink().left, 5 * w + 1);
    // More than four characters of ink means that the ampersand took a cell of its own.
    EXPECT_GT(plain.Ink().right - plain.Ink().left, 4 * w);
}

TEST(Text, WordBreakDrawsLinesBelowEachOther) {
    TextCanvas c(200, 120);
    const int w = c.charWidth, h = c.tm.tmHeight;
    // Two words need 7 characters and only 5 fit, so each word gets its own line. Ink below 2 * h
    // proves that the third line was drawn.
    RECT r{0, 0, 5 * w, 120};
    EXPECT_EQ(c.dc().DrawText("HHH HHH HHH", -1, &r, DT_WORDBREAK), 3 * h);
    const RECT ink = c.Ink();
    EXPECT_LE(ink.right, 3 * w);
    EXPECT_GT(ink.bottom, 2 * h);
    EXPECT_LE(ink.bottom, 3 * h);
}

TEST(Text, OpaqueBackgroundFillsTheCell) {
    TextCanvas c(100, 40);
    c.dc().SetBkMode(OPAQUE);
    c.dc().SetBkColor(RGB(0, 0, 255));
    c.dc().TextOut(5, 5, "ab");
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 255));
    // The last pixel inside the cell of two characters is filled, while the next column, checked
    // below, stays white.
    EXPECT_EQ(c.At(5 + 2 * c.charWidth - 1, 5 + c.tm.tmHeight - 1), RGB(0, 0, 255));
    EXPECT_EQ(c.At(5 + 2 * c.charWidth, 5), kWhite);
}

TEST(Text, TextOutAlignment) {
    struct Case {
        const char* name;
        UINT align;
        int left;  // where the text's cell starts, relative to x
        int top;   // relative to y, in terms of the metrics
    };
    TextCanvas probe;
    const int w = 3 * probe.charWidth, ascent = probe.tm.tmAscent, height = probe.tm.tmHeight;
    // Offsets are whole pixels and -w / 2 rounds towards zero: a width of 33 gives -16, so the
    // cell starts at 84.
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP, 0, 0},
        {"right", TA_RIGHT, -w, 0},
        {"centre", TA_CENTER, -w / 2, 0},
        {"baseline", TA_BASELINE, 0, -ascent},
        {"bottom", TA_BOTTOM, 0, -height},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TextCanvas c(200, 100);
        // An opaque background fills the whole cell, so the ink bounds equal the cell and can be
        // compared exactly.
        c.dc().SetBkMode(OPAQUE);
        c.dc().SetBkColor(RGB(0, 0, 255));
        c.dc().SetTextAlign(k.align);
        c.dc().TextOut(100, 50, "HHH");
        EXPECT_EQ(c.Ink(), (RECT{100 + k.left, 50 + k.top, 100 + k.left + w, 50 + k.top + height}));
    }
    // Updating the current position moves it past the text.
    TextCanvas c;
    c.dc().SetTextAlign(TA_UPDATECP);
    c.dc().MoveTo(10, 10);
    // With TA_UPDATECP the coordinates passed are ignored and drawing starts at the current
    // position. "ab" moves it on by two characters and "c" by one more; text drawn at 0, 0 would
    // fail the check on the left edge.
    c.dc().TextOut(0, 0, "ab");
    c.dc().TextOut(0, 0, "c");
    EXPECT_EQ(c.dc().GetCurrentPosition(), CPoint(10 + 3 * c.charWidth, 10));
    EXPECT_GE(c.Ink().left, 10);
}

TEST(Text, SameLayoutAtRatioOneAndTwo) {
    for (const UINT format : {UINT(DT_SINGLELINE | DT_CENTER | DT_VCENTER), UINT(DT_WORDBREAK)}) {
        TextCanvas one(200, 80, 1), two(200, 80, 2);
        RECT r{10, 10, 190, 70};
        RECT r2 = r;
        // The returned heights must agree exactly, because the layout may not depend on the ratio.
        // The ink may differ by one, since glyph edges can round differently.
        EXPECT_EQ(one.dc().DrawText("Hello World HI", -1, &r, format),
                  two.dc().DrawText("Hello World HI", -1, &r2, format));
        const RECT a = one.Ink(), b = two.Ink();
        EXPECT_NEAR(a.left, b.left, 1);
        EXPECT_NEAR(a.top, b.top, 1);
        EXPECT_NEAR(a.right, b.right, 1);
        EXPECT_NEAR(a.bottom, b.bottom, 1);
    }
}

}  // namespace
}  // namespace kovanta::test
