/*
 * Allocates and copies pixel buffers and reads or writes single pixels in each layout. BitsOf is
 * the base for the row stride, the grey ramp and the colour table's length, so a new layout has to
 * be added there as well as in the GetPixel and SetPixel switches. Writing a colour to a palette
 * layout goes through NearestPaletteIndex, and reading it looks the index up again, so the colour
 * read back may differ from the one written. Refused sizes and failed allocations are thrown as
 * ImagingError.
 */
#include "imaging/bitmap.h"

#include "imaging/error.h"

#include <cstring>
#include <new>

namespace kovanta::imaging {

int BitsOf(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Palette1: return 1;
        case PixelLayout::Palette4: return 4;
        case PixelLayout::Palette8:
        case PixelLayout::Grey8: return 8;
        case PixelLayout::Bgr24: return 24;
        case PixelLayout::Bgra32: return 32;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

bool IsPaletteLayout(PixelLayout layout) {
    return layout == PixelLayout::Palette1 || layout == PixelLayout::Palette4 ||
           layout == PixelLayout::Palette8;
}

std::size_t Bitmap::StrideFor(int width, PixelLayout layout) {
    // Rounds the row's bits up to whole 32-bit words: 10 pixels in Bgr24 are 240 bits, (240 + 31)
    // / 32 = 8 words, so 32 bytes.
    const std::size_t bits = std::size_t(width) * std::size_t(BitsOf(layout));
    return ((bits + 31) / 32) * 4;
}

void CheckSize(long long width, long long height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw ImagingError(kErrorInvalidSize);
}

Bitmap::Bitmap(int width, int height, PixelLayout layout) {
    // Must come before StrideFor, where a negative width would turn into a huge unsigned one. It
    // also bounds the buffer: 15000 x 15000 pixels at 32 bits take 900,000,000 bytes.
    CheckSize(width, height);
    stride_ = StrideFor(width, layout);
    // The non-throwing new gives null on failure, so callers see kErrorNoMemory rather than
    // std::bad_alloc.
    pixels_.reset(new (std::nothrow) std::uint8_t[stride_ * std::size_t(height)]);
    if (!pixels_) throw ImagingError(kErrorNoMemory);
    width_ = width;
    height_ = height;
    layout_ = layout;
    if (IsPaletteLayout(layout)) {
        const int n = 1 << BitsOf(layout);
        palette_.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            // Spreads the entries evenly from black to white: with 16 entries the step is 255 / 15
            // = 17, with 2 they are 0 and 255.
            const auto v = std::uint8_t(i * 255 / (n - 1));
            palette_[std::size_t(i)] = PaletteEntry{v, v, v};
        }
    }
}

Bitmap::Bitmap(const Bitmap& other)
    : xDpi(other.xDpi),
      yDpi(other.yDpi),
      orientation(other.orientation),
      metadata(other.metadata),
      region(other.region),
      width_(other.width_),
      height_(other.height_),
      layout_(other.layout_),
      stride_(other.stride_),
      palette_(other.palette_) {
    // The pointer decides, not the size: a moved-from bitmap keeps its width and height but has no
    // pixels to copy.
    if (other.pixels_) {
        pixels_.reset(new (std::nothrow) std::uint8_t[other.ByteSize()]);
        if (!pixels_) throw ImagingError(kErrorNoMemory);
        std::memcpy(pixels_.get(), other.pixels_.get(), other.ByteSize());
    }
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) {
        // The copy is finished before this bitmap changes, so when memory runs out the exception
        // leaves the old contents in place.
        Bitmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Resets the resolution, orientation, metadata, region and palette too, not just the pixels.
void Bitmap::Free() { *this = Bitmap(); }

COLORREF Bitmap::GetPixel(int x, int y) const {
    const std::uint8_t* row = Row(y);
    auto fromPalette = [&](int index) {
        // Callers can shorten the palette through Palette(), so a stored index may lie past its
        // end; such a pixel reads as black.
        if (std::size_t(index) >= palette_.size()) return COLORREF(0);
        const PaletteEntry& e = palette_[std::size_t(index)];
        return RGB(e.r, e.g, e.b);
    };
    switch (layout_) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
        case PixelLayout::Palette1: return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
        // Two pixels share a byte, the even x in the high four bits.
        case PixelLayout::Palette4: return fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        case PixelLayout::Palette8: return fromPalette(row[x]);
        case PixelLayout::Grey8: return RGB(row[x], row[x], row[x]);
        case PixelLayout::Bgr24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case PixelLayout::Bgra32: return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
    return 0;
}

void Bitmap::SetPixel(int x, int y, COLORREF colour) {
    std::uint8_t* row = Row(y);
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    switch (layout_) {
        case PixelLayout::Palette1: {
            const int i = NearestPaletteIndex(palette_, r, g, b);
            const int bit = 7 - (x & 7);
            // The pixel's old bit is cleared first, since or-ing a 0 over a 1 would leave the 1.
            row[x >> 3] = std::uint8_t((row[x >> 3] & ~(1 << bit)) | (i << bit));
            break;
        }
        case PixelLayout::Palette4: {
            const int i = NearestPaletteIndex(palette_, r, g, b);
            const int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = std::uint8_t((row[x >> 1] & ~(15 << shift)) | (i << shift));
            break;
        }
        case PixelLayout::Palette8: row[x] = std::uint8_t(NearestPaletteIndex(palette_, r, g, b)); break;
        case PixelLayout::Grey8: row[x] = Luma(r, g, b); break;
        case PixelLayout::Bgr24:
            row[3 * x] = std::uint8_t(b);
            row[3 * x + 1] = std::uint8_t(g);
            row[3 * x + 2] = std::uint8_t(r);
            break;
        // The fourth byte is left as it was, so setting a colour does not change the pixel's
        // alpha.
        case PixelLayout::Bgra32:
            row[4 * x] = std::uint8_t(b);
            row[4 * x + 1] = std::uint8_t(g);
            row[4 * x + 2] = std::uint8_t(r);
            break;
    }
}

std::vector<PaletteEntry> DibColourTable(const Bitmap& bitmap) {
    std::vector<PaletteEntry> colours;
    if (bitmap.Layout() == PixelLayout::Grey8) {
        colours.reserve(256);
        for (int i = 0; i < 256; ++i)
            colours.push_back(PaletteEntry{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    } else if (IsPaletteLayout(bitmap.Layout())) {
        colours = bitmap.Palette();
        // Works on a copy, so the bitmap's own palette keeps its length; entries added here are
        // black.
        colours.resize(std::size_t(1) << bitmap.BitsPerPixel());
    }
    return colours;
}

// Compares squared distances in RGB. On a tie the lowest index wins, because only a smaller
// distance replaces the best, and an empty palette gives 0. For components of 0 to 255 the
// distance is at most 3 * 255 * 255 = 195075, well below the starting value.
int NearestPaletteIndex(const std::vector<PaletteEntry>& palette, int r, int g, int b) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace kovanta::imaging
