// Block transfers with each raster operation the suite uses, on known pixels, and the
// monochrome conversions that transparent drawing with masks depends on.
#include <gtest/gtest.h>

#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/trace.h"
#include "platform/gdi/dc.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

// In the red channel the bits of 0x99, 0x55 and 0x0F meet in all eight combinations of pattern,
// source and destination, so an operation with any wrong truth table entry gives a wrong red
// value.
constexpr COLORREF kDest = RGB(0x0F, 0x33, 0xCC);
constexpr COLORREF kSource = RGB(0x55, 0xAA, 0x3C);
constexpr COLORREF kPattern = RGB(0x99, 0x66, 0xF0);

struct RopCase {
    const char* name;
    DWORD rop;
    // Computes the expected value of one colour channel. Raster operations work bit by bit, so
    // red, green and blue can be worked out separately.
    std::function<BYTE(BYTE p, BYTE s, BYTE d)> channel;
};

// The casts cut results back to eight bits: ~s is computed as an int and would otherwise carry set
// bits above the byte.
const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](BYTE, BYTE s, BYTE) { return s; }},
    {"SRCAND", SRCAND, [](BYTE, BYTE s, BYTE d) { return BYTE(s & d); }},
    {"SRCINVERT", SRCINVERT, [](BYTE, BYTE s, BYTE d) { return BYTE(s ^ d); }},
    {"SRCPAINT", SRCPAINT, [](BYTE, BYTE s, BYTE d) { return BYTE(s | d); }},
    {"MERGECOPY", MERGECOPY, [](BYTE p, BYTE s, BYTE) { return BYTE(p & s); }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](BYTE, BYTE s, BYTE) { return BYTE(~s); }},
    {"MERGEPAINT", MERGEPAINT, [](BYTE, BYTE s, BYTE d) { return BYTE(~s | d); }},
    {"PATCOPY", PATCOPY, [](BYTE p, BYTE, BYTE) { return p; }},
    {"PATINVERT", PATINVERT, [](BYTE p, BYTE, BYTE d) { return BYTE(p ^ d); }},
    {"BLACKNESS", BLACKNESS, [](BYTE, BYTE, BYTE) { return BYTE(0); }},
    {"WHITENESS", WHITENESS, [](BYTE, BYTE, BYTE) { return BYTE(0xFF); }},
    {"DSTINVERT", DSTINVERT, [](BYTE, BYTE, BYTE d) { return BYTE(~d); }},
    // Pattern, source and destination together: (P & S) | (~P & D), a generic operation.
    {"0xCA", 0x00CA0749, [](BYTE p, BYTE s, BYTE d) { return BYTE((p & s) | (~p & d)); }},
};

// The parameter is the ratio handed to Canvas. Coordinates and expected colours are the same for 1
// and 2, so drawing must not depend on the density.
class RopTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Ratios, RopTest, ::testing::Values(1, 2));

TEST_P(RopTest, EachOperationOnKnownPixels) {
    for (const RopCase& c : kRops) {
        SCOPED_TRACE(c.name);
        // Both canvases are made anew for each operation, so none sees pixels left by the one
        // before.
        Canvas target(12, 8, GetParam(), kDest);
        Canvas source(12, 8, GetParam(), kSource);
        CBrush brush(kPattern);
        // MERGECOPY, PATCOPY, PATINVERT and 0xCA read the selected brush; the other operations
        // ignore it.
        CBrush* old = target.dc().SelectObject(&brush);
        // Covers columns 2 to 7 and rows 1 to 4, which makes (7, 4) the last pixel inside.
        EXPECT_TRUE(target.dc().BitBlt(2, 1, 6, 4, &source.dc(), 0, 0, c.rop));
        // The brush is destroyed before the canvas at the end of each round, so it has to leave
        // the DC first.
        target.dc().SelectObject(old);
        // For 0xCA in red: P & S is 0x99 & 0x55 = 0x11, ~P & D is 0x66 & 0x0F = 0x06, and together
        // they give 0x17.
        const COLORREF expected =
            RGB(c.channel(GetRValue(kPattern), GetRValue(kSource), GetRValue(kDest)),
                c.channel(GetGValue(kPattern), GetGValue(kSource), GetGValue(kDest)),
                c.channel(GetBValue(kPattern), GetBValue(kSource), GetBValue(kDest)));
        EXPECT_EQ(target.At(2, 1), expected);
        EXPECT_EQ(target.At(7, 4), expected);
        EXPECT_EQ(target.At(8, 4), kDest);  // right and bottom edges are exclusive
        EXPECT_EQ(target.At(7, 5), kDest);
        EXPECT_EQ(target.At(1, 1), kDest);
    }
}

TEST_P(RopTest, PatBltWithoutSourceAndRefusesSourceOperations) {
    Canvas c(10, 10, GetParam(), kDest);
    CBrush brush(kPattern);
    c.dc().SelectObject(&brush);
    EXPECT_TRUE(c.dc().PatBlt(1, 1, 3, 3, PATCOPY));
    EXPECT_EQ(c.At(3, 3), kPattern);
    EXPECT_EQ(c.At(4, 4), kDest);
    // PatBlt has no source DC, so an operation that reads a source is refused and leaves the
    // pixels alone.
    EXPECT_FALSE(c.dc().PatBlt(5, 5, 3, 3, SRCCOPY));
    EXPECT_EQ(c.At(6, 6), kDest);
    // Puts a stock brush in place of the local one before that is destroyed.
    c.dc().SelectStockObject(WHITE_BRUSH);
}

TEST_P(RopTest, BlitFromMemoryBitmapAndStretch) {
    Canvas screen(20, 20, GetParam());
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen.dc()));
    CBitmap bitmap;
    // Asked of the screen canvas, because a bitmap compatible with the new memory DC would be
    // monochrome.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen.dc(), 4, 4));
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 0));
    mem.FillSolidRect(2, 0, 2, 4, RGB(0, 0, 255));  // left half red, right half blue
    // Doubles each source pixel: columns 0 and 1 fill x 0 to 3, columns 2 and 3 fill x 4 to 7.
    EXPECT_TRUE(screen.dc().StretchBlt(0, 0, 8, 8, &mem, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(screen.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(screen.At(3, 7), RGB(255, 0, 0));
    EXPECT_EQ(screen.At(4, 0), RGB(0, 0, 255));
    EXPECT_EQ(screen.At(7, 7), RGB(0, 0, 255));
    EXPECT_EQ(screen.At(8, 8), RGB(255, 255, 255));
    // A negative destination width mirrors.
    EXPECT_TRUE(screen.dc().StretchBlt(19, 10, -4, 4, &mem, 0, 0, 4, 4, SRCCOPY));
    // Starting at 19 with width -4, the target spans x 15 to 18. Source column 0 lands on 18 and
    // column 3 on 15, so blue is now on the left.
    EXPECT_EQ(screen.At(15, 10), RGB(0, 0, 255));
    EXPECT_EQ(screen.At(18, 10), RGB(255, 0, 0));
    mem.SelectObject(old);
}

TEST_P(RopTest, MaskTransparencyWithMonochromeConversions) {
    // A picture with a magenta key colour, a mask made from it and the two-step draw.
    const COLORREF key = RGB(255, 0, 255), ink = RGB(0, 128, 0), backdrop = RGB(200, 200, 0);
    Canvas target(8, 4, GetParam(), backdrop);
    CDC image, mask;
    ASSERT_TRUE(image.CreateCompatibleDC(&target.dc()));
    ASSERT_TRUE(mask.CreateCompatibleDC(&target.dc()));
    CBitmap picture, monochrome;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&target.dc(), 8, 4));
    // One plane of one bit per pixel, which is what makes the blits to and from this bitmap
    // convert colours.
    ASSERT_TRUE(monochrome.CreateBitmap(8, 4, 1, 1, nullptr));
    CBitmap* oldImage = image.SelectObject(&picture);
    CBitmap* oldMask = mask.SelectObject(&monochrome);
    image.FillSolidRect(0, 0, 8, 4, key);
    // The ink covers x 2 to 4 and y 1 to 2; the last two checks on the target look at opposite
    // corners of it.
    image.FillSolidRect(2, 1, 3, 2, ink);
    // Colour to monochrome: the source's background colour becomes 1 (white), the rest 0.
    image.SetBkColor(key);
    // Needs the key set as the image's background colour beforehand, since that decides which
    // pixels become 1.
    mask.BitBlt(0, 0, 8, 4, &image, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mask.GetPixel(3, 1), RGB(0, 0, 0));
    // Key pixels of the picture become black.
    image.SetBkColor(RGB(0, 0, 0));
    image.SetTextColor(RGB(255, 255, 255));
    // Mask bits of 1 read as black and clear the key pixels; bits of 0 read as white and keep the
    // ink. Without this step the key colour would be XORed into the target below.
    image.BitBlt(0, 0, 8, 4, &mask, 0, 0, SRCAND);
    EXPECT_EQ(image.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPixel(3, 1), ink);
    // Monochrome to colour takes the target's text (0) and background (1) colours.
    target.dc().SetTextColor(RGB(0, 0, 0));
    target.dc().SetBkColor(RGB(255, 255, 255));
    // Punches a black hole where the ink will go and leaves the backdrop around it, because the
    // mask is black over the ink and white elsewhere.
    target.dc().BitBlt(0, 0, 8, 4, &mask, 0, 0, SRCAND);
    // XOR with black changes nothing, so the backdrop stays where the picture was cleared, and in
    // the hole 0 ^ ink gives the ink. Both AND steps must come before it.
    target.dc().BitBlt(0, 0, 8, 4, &image, 0, 0, SRCINVERT);
    EXPECT_EQ(target.At(0, 0), backdrop);
    EXPECT_EQ(target.At(7, 3), backdrop);
    EXPECT_EQ(target.At(2, 1), ink);
    EXPECT_EQ(target.At(4, 2), ink);
    image.SelectObject(oldImage);
    mask.SelectObject(oldMask);
}

TEST(Rop, BitmapsCompatibleWithAFreshMemoryDcAreMonochrome) {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // A new memory DC holds a monochrome bitmap until another is selected, and the compatible
    // bitmap follows that.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 5, 3));
    BITMAP bm{};
    ASSERT_EQ(bitmap.GetBitmap(&bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
}

// On the gdi channel a blit names its target and source, both rectangles and the operation;
// with the channel off it says nothing.
TEST(BlitTrace, BlitsShowOnTheGdiChannel) {
    Canvas target(8, 8), source(8, 8);
    std::vector<std::string> lines;
    // The sink refers to the local vector, so the old one must be back before the test returns.
    const TraceSink oldSink =
        SetTraceSink([&](std::string_view line) { lines.emplace_back(line); });
    const unsigned oldChannels = SetTraceChannels(0);
    BitBlt(target.hdc(), 1, 2, 3, 4, source.hdc(), 5, 6, SRCCOPY);
    EXPECT_TRUE(lines.empty());
    // Each channel is one bit, at the position given by its enum value.
    SetTraceChannels(1u << unsigned(TraceChannel::Gdi));
    // Source and target sizes differ so that the line shows which one is printed where.
    StretchBlt(target.hdc(), 1, 2, 3, 4, source.hdc(), 5, 6, 7, 8, SRCCOPY);
    // Channels and sink are restored before the first ASSERT, which could leave the function early
    // with the sink still pointing at lines.
    SetTraceChannels(oldChannels);
    SetTraceSink(oldSink);
    ASSERT_EQ(lines.size(), 1u);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "gdi: blit %p (1,2) 3x4 from %p (5,6) 7x8 rop=0xcc0020\n",
                  static_cast<void*>(target.hdc()), static_cast<void*>(source.hdc()));
    // Drops the prefix up to the closing bracket and the space after it, so only the message is
    // compared.
    EXPECT_EQ(lines[0].substr(lines[0].find(']') + 2), expected);
}

}  // namespace
}  // namespace kovanta::test
