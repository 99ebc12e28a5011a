// Device-independent bitmaps: drawing them at their rows' places, decoding each depth, refusing
// bad headers and short bits, DIB sections and reading bitmaps back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A packed DIB: header, colour table, rows.
struct Dib {
    std::vector<BYTE> block;
    std::vector<BYTE> bits;
    Dib(int width, int height, int bpp, std::vector<RGBQUAD> table, std::vector<BYTE> rows)
        : block(sizeof(BITMAPINFOHEADER) + table.size() * sizeof(RGBQUAD)), bits(std::move(rows)) {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof(h);
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = WORD(bpp);
        h.biClrUsed = DWORD(table.size());
        std::memcpy(block.data(), &h, sizeof(h));
        if (!table.empty())
            std::memcpy(block.data() + sizeof(h), table.data(), table.size() * sizeof(RGBQUAD));
    }
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    BITMAPINFOHEADER& header() { return info()->bmiHeader; }
};

// 2 x 2, 24 bits, bottom-up: the first stored row is the bottom one. Rows are padded to 8 bytes.
Dib TwoByTwo() {
    return Dib(2, 2, 24, {},
               {0, 0, 255, 0, 255, 0, 0, 0,     // bottom: red, green
                255, 0, 0, 255, 255, 255, 0, 0});  // top: blue, white
}

TEST(Dib, RowsLandBottomUpOrTopDown) {
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        Canvas c(6, 6, 1, RGB(9, 9, 9));
        Dib dib = TwoByTwo();
        if (topDown) dib.header().biHeight = -2;
        EXPECT_EQ(SetDIBitsToDevice(c.hdc(), 1, 1, 2, 2, 0, 0, 0, 2, dib.bits.data(), dib.info(),
                                    DIB_RGB_COLORS),
                  2);
        const COLORREF top0 = topDown ? RGB(255, 0, 0) : RGB(0, 0, 255);
        const COLORREF bottom1 = topDown ? kWhite : RGB(0, 255, 0);
        EXPECT_EQ(c.At(1, 1), top0);
        EXPECT_EQ(c.At(2, 2), bottom1);
        EXPECT_EQ(c.At(3, 3), RGB(9, 9, 9));
    }
}

TEST(Dib, SourceOriginCountsFromTheBottomRow) {
    // Copying only the picture's top row: y from the bottom = height - top - rows = 1.
    Canvas c(4, 4, 1, RGB(9, 9, 9));
    Dib dib = TwoByTwo();
    SetDIBitsToDevice(c.hdc(), 0, 0, 2, 1, 0, 1, 0, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(1, 0), kWhite);
    EXPECT_EQ(c.At(0, 1), RGB(9, 9, 9));
}

TEST(Dib, EachDepthDecodes) {
    const RGBQUAD black{0, 0, 0, 0}, red{0, 0, 255, 0}, blue{255, 0, 0, 0};
    struct Case {
        const char* name;
        int bpp;
        std::vector<RGBQUAD> table;
        std::vector<BYTE> row;  // one row of 4 pixels, padded
        COLORREF expected[4];
    };
    const Case cases[] = {
        {"1 bit", 1, {black, red}, {0xA0, 0, 0, 0}, {RGB(255, 0, 0), 0, RGB(255, 0, 0), 0}},
        {"4 bits", 4, {black, red, blue}, {0x12, 0x0F, 0, 0},
         {RGB(255, 0, 0), RGB(0, 0, 255), 0, 0 /* index 15 lies beyond the table */}},
        {"8 bits", 8, {black, red, blue}, {2, 1, 0, 200}, {RGB(0, 0, 255), RGB(255, 0, 0), 0, 0}},
        {"16 bits", 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F},
         {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), kWhite}},
        {"32 bits", 32, {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0},
         {RGB(3, 2, 1), RGB(6, 5, 4), RGB(9, 8, 7), RGB(12, 11, 10)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(4, 1, 1, RGB(9, 9, 9));
        Dib dib(4, 1, k.bpp, k.table, k.row);
        EXPECT_EQ(SetDIBitsToDevice(c.hdc(), 0, 0, 4, 1, 0, 0, 0, 1, dib.bits.data(), dib.info(),
                                    DIB_RGB_COLORS, dib.bits.size()),
                  1);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, 0), k.expected[x]) << x;
    }
}

TEST(Dib, BadHeadersAndShortBits) {
    struct Case {
        const char* name;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    const Case cases[] = {
        {"no width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -2; }},
        {"no height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 1 << 20; }},
        {"odd depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(4, 4, 1, RGB(9, 9, 9));
        Dib dib = TwoByTwo();
        k.spoil(dib.header());
        EXPECT_EQ(SetDIBitsToDevice(c.hdc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.bits.data(), dib.info(),
                                    DIB_RGB_COLORS, dib.bits.size()),
                  0);
        EXPECT_EQ(StretchDIBits(c.hdc(), 0, 0, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.info(),
                                DIB_RGB_COLORS, SRCCOPY, dib.bits.size()),
                  0);
        EXPECT_EQ(c.Count(RGB(9, 9, 9)), 16);
    }
    // Bits for one row only: the bottom row is drawn, the top one left alone.
    Canvas c(4, 4, 1, RGB(9, 9, 9));
    Dib dib = TwoByTwo();
    EXPECT_EQ(SetDIBitsToDevice(c.hdc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.bits.data(), dib.info(),
                                DIB_RGB_COLORS, 8),
              1);
    EXPECT_EQ(c.At(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(c.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(SetDIBitsToDevice(c.hdc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.bits.data(), dib.info(),
                                DIB_PAL_COLORS),
              0);
}

// A picture drawn at its own size lands pixel for pixel, only inside the clip and only where
// the bits hold rows, with the source origin honoured (the image view repaints like this).
TEST(Dib, OwnSizeCopyKeepsToTheClipAndTheRowsHeld) {
    // 4 x 3, 24 bits, top-down: pixel (x, y) is RGB(10 x + 1, 10 y + 1, 7).
    std::vector<BYTE> rows;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) rows.insert(rows.end(), {7, BYTE(10 * y + 1), BYTE(10 * x + 1)});
    }
    struct Case {
        const char* name;
        int xSrc, ySrc;        // source origin (top-down rows)
        std::size_t rowsHeld;  // rows of bits given
    };
    const Case cases[] = {{"whole", 0, 0, 3}, {"offset", 1, 1, 3}, {"two rows held", 0, 0, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(8, 6, 1, RGB(9, 9, 9));
        Dib dib(4, -3, 24, {}, rows);
        // Clip: the canvas less a hole at unit (3, 2).
        c.dc().ExcludeClipRect(3, 2, 4, 3);
        ASSERT_NE(StretchDIBits(c.hdc(), 2, 1, 4, 3, k.xSrc, k.ySrc, 4, 3, dib.bits.data(),
                                dib.info(), DIB_RGB_COLORS, SRCCOPY, 12 * k.rowsHeld),
                  0);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = x - 2 + k.xSrc, sy = y - 1 + k.ySrc;
                const bool drawn = x >= 2 && x < 6 && y >= 1 && y < 4 && !(x == 3 && y == 2) &&
                                   sx < 4 && sy < int(k.rowsHeld);
                const COLORREF expected = drawn ? RGB(10 * sx + 1, 10 * sy + 1, 7) : RGB(9, 9, 9);
                EXPECT_EQ(c.At(x, y), expected) << x << ", " << y;
            }
        }
    }
}

TEST(Dib, StretchScalesAndMirrors) {
    Canvas c(8, 8, 2, RGB(9, 9, 9));
    Dib dib = TwoByTwo();
    EXPECT_EQ(StretchDIBits(c.hdc(), 0, 0, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(3, 1), kWhite);
    EXPECT_EQ(c.At(1, 3), RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(c.At(4, 4), RGB(9, 9, 9));
    // A negative destination height turns the picture upside down.
    StretchDIBits(c.hdc(), 4, 8, 4, -4, 0, 0, 2, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(c.At(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(c.At(7, 7), kWhite);
    // Halftone filtering blends, but stays inside its rectangle.
    Canvas smooth(8, 8, 1, RGB(9, 9, 9));
    smooth.dc().SetStretchBltMode(HALFTONE);
    StretchDIBits(smooth.hdc(), 2, 2, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.info(),
                  DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(smooth.Ink(RGB(9, 9, 9)), (RECT{2, 2, 6, 6}));
    EXPECT_EQ(smooth.Count(RGB(9, 9, 9)), 64 - 16);
}

TEST(Dib, SectionsShareTheirPixels) {
    for (const bool topDown : {true, false}) {
        SCOPED_TRACE(topDown);
        Dib dib(3, 2, 32, {}, {});
        if (topDown) dib.header().biHeight = -2;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr);
        ASSERT_NE(bits, nullptr);
        auto* px = static_cast<BYTE*>(bits);
        px[2] = 255;  // first stored pixel: red
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, section);
        mem.SetPixel(2, 0, RGB(0, 0, 255));  // top row, last pixel
        const int firstStoredRow = topDown ? 0 : 1;
        EXPECT_EQ(mem.GetPixel(0, firstStoredRow), RGB(255, 0, 0));
        const std::size_t topRow = topDown ? 0 : 1;
        EXPECT_EQ(px[topRow * 12 + 2 * 4 + 0], 255);  // blue byte of the pixel drawn
        Canvas c(4, 4);
        c.dc().BitBlt(0, 0, 3, 2, &mem, 0, 0, SRCCOPY);
        EXPECT_EQ(c.At(2, 0), RGB(0, 0, 255));
        EXPECT_EQ(c.At(0, firstStoredRow), RGB(255, 0, 0));
        SelectObject(mem, old);
        DeleteObject(section);
    }
    Dib eight(2, 2, 8, {}, {});
    EXPECT_EQ(CreateDIBSection(nullptr, eight.info(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(Dib, ReadBackAndCreate) {
    Canvas screen(4, 4);
    Dib dib = TwoByTwo();
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(CreateDIBitmap(screen.hdc(), &dib.header(), CBM_INIT, dib.bits.data(),
                                             dib.info(), DIB_RGB_COLORS)));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(GetDIBits(screen.hdc(), bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.bmiHeader.biWidth, 2);
    EXPECT_EQ(info.bmiHeader.biHeight, 2);
    info.bmiHeader.biBitCount = 24;
    std::vector<BYTE> rows(16, 0xEE);
    EXPECT_EQ(GetDIBits(screen.hdc(), bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 16u);
    // The same bytes as the source DIB, padding zeroed.
    EXPECT_EQ(rows, dib.bits);
}

}  // namespace
}  // namespace kovanta::test
