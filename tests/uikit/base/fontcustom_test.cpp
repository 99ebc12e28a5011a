// CFontCustom's LOGFONT setters and its text form; the text functions: line splitting,
// justification (on a device with fixed metrics), measuring and clipped drawing.
#include <gtest/gtest.h>
#include <QImage>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/utf8.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/textdraw.h"

namespace {

// Both setters answer the height held before the call, which is -12 for a fresh font.
// SetCharHeight stores minus the magnitude, so 10 and -10 both end as -10, while SetHeight keeps
// the sign it is given.
TEST(FontCustomTest, HeightSetters) {
    struct Case {
        bool charHeight;
        LONG value, stored;
    };
    for (const Case c : {Case{true, 10, -10}, Case{true, -10, -10}, Case{true, 0, 0},
                         Case{false, 10, 10}, Case{false, -7, -7}}) {
        CFontCustom font("Arial");
        const LONG old = c.charHeight ? font.SetCharHeight(c.value) : font.SetHeight(c.value);
        EXPECT_EQ(old, -12);
        EXPECT_EQ(font.GetHeight(), c.stored) << c.value;
        LOGFONT lf{};
        ASSERT_TRUE(font.GetLogFont(&lf));  // the handle follows the record
        EXPECT_EQ(lf.lfHeight, c.stored);
    }
}

// SetBold answers whether the font was bold before the call, so the second TRUE already answers
// TRUE.
TEST(FontCustomTest, BoldAnswersTheOldState) {
    CFontCustom font("Arial");
    EXPECT_FALSE(font.IsBold());
    EXPECT_FALSE(font.SetBold(TRUE));
    EXPECT_EQ(font.GetWeight(), FW_BOLD);
    EXPECT_TRUE(font.SetBold(TRUE));
    EXPECT_TRUE(font.SetBold(FALSE));
    EXPECT_EQ(font.GetWeight(), FW_NORMAL);
    // Bold is a range of weights, not only FW_BOLD: 500 counts, while the default 400 does not.
    font.SetWeight(500);
    EXPECT_TRUE(font.IsBold());
}

TEST(FontCustomTest, TextFormOfTheDefaultFont) {
    CFontCustom font("Arial");
    font.SetFontColor(255);
    // Thirteen numbers in LOGFONT order, then the face name and the colour, all in decimal: the
    // pitch and family byte 0x12 appears as 18.
    EXPECT_EQ(font.FormatFont(), "-12,0,0,0,400,0,0,0,1,0,0,2,18,Arial,255");
}

TEST(FontCustomTest, TextFormRoundTrips) {
    CFontCustom source("Liberation Serif");
    source.SetHeight(27);
    source.SetWidth(3);
    source.SetEscapement(900);
    source.SetOrientation(450);
    source.SetWeight(600);
    source.SetItalic(1);
    source.SetUnderline(1);
    source.SetStrikeOut(1);
    source.SetCharSet(238);
    source.SetOutPrecision(3);
    source.SetClipPrecision(2);
    source.SetQuality(4);
    source.SetPitchAndFamily(0x31);
    // The last colour does not fit a signed 32-bit number, so all 32 bits must survive the trip
    // through text.
    for (COLORREF color : {COLORREF(0), COLORREF(0x00ABCDEF), COLORREF(0xFFFFFFFF)}) {
        source.SetFontColor(color);
        CFontCustom copy("Arial");
        copy.ParseFont(source.FormatFont());
        // The whole record is compared, including the bytes behind the face name's terminator.
        // Parsing over "Arial" must therefore leave the same tail as the source has.
        EXPECT_EQ(
            std::memcmp(&copy.GetLogFontRecord(), &source.GetLogFontRecord(), sizeof(LOGFONT)), 0);
        EXPECT_EQ(copy.GetFontColor(), color);
    }
}

TEST(FontCustomTest, FaceNamesAreCutAt31BytesOnACharacterBoundary) {
    // LOGFONT holds 32 bytes of face name with the terminator. Thirty letters leave room for one
    // more byte, so "b" still fits and a two-byte character does not.
    const std::string thirty(30, 'a');
    struct Case {
        std::string face, stored;
    };
    // "é" is two bytes: the 31st and 32nd would split it, so it goes whole.
    for (const Case& c :
         {Case{thirty + "\xC3\xA9", thirty}, Case{thirty + "b\xC3\xA9", thirty + "b"},
          Case{std::string(40, 'x'), std::string(31, 'x')}, Case{"Arial", "Arial"}}) {
        CFontCustom set("Arial");
        set.SetFaceName(c.face.c_str());
        EXPECT_EQ(std::string(set.GetFaceName()), c.stored);
        CFontCustom parsed("Arial");
        // The same limit holds on the way in from text. The colour after the name must still read
        // as 5, so the cut shortens only the stored name and not the piece the parser steps over.
        parsed.ParseFont(("-12,0,0,0,400,0,0,0,1,0,0,2,18," + c.face + ",5").c_str());
        EXPECT_EQ(std::string(parsed.GetFaceName()), c.stored);
        EXPECT_EQ(parsed.GetFontColor(), 5u);
    }
}

TEST(FontCustomTest, MissingPiecesReadAsZero) {
    CFontCustom font("Arial");
    font.SetFontColor(7);
    // Parsing replaces the whole record instead of merging into it: the quality drops from its
    // default 2 to 0, and the face name and the colour 7 are cleared as well.
    font.ParseFont("-20,0,0,0,700");
    EXPECT_EQ(font.GetHeight(), -20);
    EXPECT_EQ(font.GetWeight(), 700);
    EXPECT_EQ(font.GetQuality(), 0);
    EXPECT_STREQ(font.GetFaceName(), "");
    EXPECT_EQ(font.GetFontColor(), 0u);
}

TEST(FontCustomTest, ColourGoesToTheDeviceContextWhenSet) {
    QImage image(4, 4, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.Attach(kovanta::CreateImageDC(&image)));
    CFontCustom font("Arial");
    font.SetFontColor(0x123456);
    // Without a device context the colour stays in the font alone. After SetDC, each SetFontColor
    // here is also passed on to the context.
    EXPECT_EQ(dc.GetTextColor(), 0u);
    font.SetDC(dc);
    font.SetFontColor(0x654321);
    EXPECT_EQ(dc.GetTextColor(), 0x654321u);
}

// A run of line ends counts as one break, so blank lines between texts vanish. A run at the very
// start or end still leaves one empty line there.
TEST(TextLinesTest, SplitAtRunsOfLineEndsAndTrim) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one two\r\n\r\nthree", {"one two", "three"}},
        {"\nabc", {"", "abc"}},
        {"  a b  \n\t c\t", {"a b", "c"}},
        {"abc\n", {"abc", ""}},
        {"single", {"single"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        // The splitter takes a writable char pointer, so each case gets its own copy instead of
        // the literal.
        std::string buffer = c.text;
        std::vector<char*> lines;
        SplitTextLines(buffer.data(), lines);
        std::vector<std::string> got(lines.begin(), lines.end());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

// A device whose every character is 10 units wide and 16 high, recording what is asked of it.
class FixedTarget : public kovanta::TextTarget {
public:
    explicit FixedTarget(BYTE breakChar) : breakChar_(breakChar) {}
    // Empty text measures 0 high here, so a caller that wants height for an empty line has to get
    // it from other text.
    SIZE Extent(std::string_view text) override {
        return SIZE{LONG(10 * kovanta::Utf8CharCount(text)), text.empty() ? 0 : 16};
    }
    BYTE BreakChar() override { return breakChar_; }
    // The setting stays until the next call and is stored with each output, so a stretch that is
    // not reset shows up in the following line's record.
    void SetJustification(int extra, int count) override { justification_ = {extra, count}; }
    void Out(int x, int y, std::string_view text) override {
        outs.push_back({x, y, std::string(text), justification_.first, justification_.second});
    }
    struct Output {
        int x, y;
        std::string text;
        int extra, breaks;
        bool operator==(const Output&) const = default;
    };
    std::vector<Output> outs;

private:
    BYTE breakChar_;
    std::pair<int, int> justification_{0, 0};
};

TEST(TextJustifyTest, BlanksTakeTheExtraRoomAndTheLastLineStaysLeft) {
    FixedTarget target(' ');
    // The lines measure 70, 150 and 90 units. The first gets its missing 80 at its single blank,
    // and the doubled line end adds no row, so y goes 7, 23, 39.
    kovanta::DrawTextJustified(target, 5, 7, "one two\r\n\r\nthree four five\nsix seven");
    const std::vector<FixedTarget::Output> want = {
        {5, 7, "one two", 150 - 70, 1},  // the widest line is 15 characters
        {5, 23, "three four five", 0, 2},
        {5, 39, "six seven", 0, 0},  // last line: not stretched
    };
    EXPECT_EQ(target.outs, want);
}

TEST(TextJustifyTest, SingleWordLinesAreNotStretched) {
    FixedTarget target(' ');
    kovanta::DrawTextJustified(target, 0, 0, "word\nlonger line");
    ASSERT_EQ(target.outs.size(), 2u);
    // "word" is 70 units short of the 110-unit line below, but with no blank to widen it must be
    // drawn with no extra room.
    EXPECT_EQ(target.outs[0], (FixedTarget::Output{0, 0, "word", 0, 0}));
}

TEST(TextJustifyTest, OtherBreakCharactersSpreadEveryLineTheLastToo) {
    // The break character does not occur in the text: its not being a blank is enough to switch to
    // placing characters one by one. The position carries the spacing, so justification stays 0.
    FixedTarget target('_');
    kovanta::DrawTextJustified(target, 100, 0, "abcdef\n\nxyz\n\xC3\xA9t");
    const std::vector<FixedTarget::Output> want = {
        {100, 0, "a", 0, 0},
        {110, 0, "b", 0, 0},
        {120, 0, "c", 0, 0},
        {130, 0, "d", 0, 0},
        {140, 0, "e", 0, 0},
        {150, 0, "f", 0, 0},
        // "xyz" gets 30 more units over two gaps; the last line too.
        {100, 16, "x", 0, 0},
        {125, 16, "y", 0, 0},
        {150, 16, "z", 0, 0},
        // Characters, not bytes: "é" and "t" take 40 extra units in their one gap.
        {100, 32, "\xC3\xA9", 0, 0},
        {150, 32, "t", 0, 0},
    };
    EXPECT_EQ(target.outs, want);
}

TEST(TextJustifyTest, EmptyLinesTakeTheHeightOfADot) {
    FixedTarget target(' ');
    // The leading line end makes an empty first line, which is still output. Its own extent is 0
    // high, so without the substitute height "ab" would land at y 0 instead of 16.
    kovanta::DrawTextJustified(target, 0, 0, "\nab");
    ASSERT_EQ(target.outs.size(), 2u);
    EXPECT_EQ(target.outs[1].y, 16);
}

// Draws real text on a small white image. The measuring and drawing functions take no device
// context, so the fixture hands them its own through SetTextDrawDC before each test.
class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = QImage(120, 60, QImage::Format_RGB32);
        image_.fill(Qt::white);
        ASSERT_TRUE(dc_.Attach(kovanta::CreateImageDC(&image_)));
        dc_.SelectObject(&font_);
        SetTextDrawDC(&dc_);
    }
    // The shared pointer must be cleared before dc_ is destroyed with the fixture, or it would
    // dangle into the next test.
    void TearDown() override { SetTextDrawDC(nullptr); }
    // QRect's bottom and right are the last pixels inside it, hence the inclusive loops. The area
    // must lie within the 120 by 60 image.
    bool Inked(const QRect& area) const {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image_.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    }
    QImage image_;
    CDC dc_;
    CFontCustom font_{"Arial"};
};

TEST_F(TextDrawTest, MeasureSetsTheBottomForEveryLine) {
    // Both rectangles start one unit high, so the heights checked below can come only from the
    // measuring. Two lines must take exactly twice one line, with no added spacing.
    RECT one{10, 5, 60, 6}, two{10, 5, 60, 6};
    MeasureTextBlock("Hello", &one, kTextAlignLeft);
    MeasureTextBlock("Hello\nWorld", &two, kTextAlignCenter);
    EXPECT_GT(one.bottom - one.top, 8);
    EXPECT_EQ(two.bottom - two.top, 2 * (one.bottom - one.top));
    EXPECT_EQ(one.left, 10);
    EXPECT_EQ(one.right, 60);  // the width stays
}

TEST_F(TextDrawTest, DrawingIsClippedToTheRectangleAndAligned) {
    // A RECT's right and bottom lie just outside it, so this one covers the same pixels as
    // QRect(60, 10, 50, 20).
    const RECT right{60, 10, 110, 30};
    DrawTextAligned("Wide text that runs far beyond", &right, kTextAlignLeft);
    EXPECT_TRUE(Inked(QRect(60, 10, 50, 20)));
    EXPECT_FALSE(Inked(QRect(110, 0, 10, 60)));  // nothing past the right edge
    // Ink from the previous drawing would satisfy or spoil the next checks, so the image is wiped
    // between alignments.
    image_.fill(Qt::white);
    DrawTextAligned("ab", &right, kTextAlignRight);
    EXPECT_TRUE(Inked(QRect(95, 10, 15, 20)));
    EXPECT_FALSE(Inked(QRect(60, 10, 25, 20)));
    image_.fill(Qt::white);
    // The last check covers columns 0 to 59: stretching the first line must put nothing left of
    // the rectangle.
    DrawTextAligned("a b\nlonger words", &right, kTextAlignJustify);
    EXPECT_TRUE(Inked(QRect(60, 10, 50, 20)));
    EXPECT_FALSE(Inked(QRect(0, 0, 60, 60)));
}

}  // namespace
