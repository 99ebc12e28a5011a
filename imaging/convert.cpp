/*
 * Converts bitmaps between pixel layouts and tests whether a picture is grey. ConvertDepth is the
 * general entry: it passes 24-bit and grey 8-bit results to ConvertToBgr24 and ConvertToGrey8, and
 * sends the other reduced depths through Quantise with a palette chosen for the depth. Nearly
 * every path reads its source through RowToBgr, so a new source layout has to be handled there and
 * in IsGrey. Results are new bitmaps that need CopyAttributes before they are returned, and an
 * unallocated source throws kErrorInvalidBitmap.
 */
#include "imaging/convert.h"

#include "imaging/error.h"
#include "imaging/parallel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kovanta::imaging {
namespace {

// A new Bitmap is built from size and layout alone, so these fields have to be carried over. The
// palette is left out because the result has its own or none.
void CopyAttributes(const Bitmap& from, Bitmap& to) {
    to.xDpi = from.xDpi;
    to.yDpi = from.yDpi;
    to.orientation = from.orientation;
    to.metadata = from.metadata;
    to.region = from.region;
}

// Writes one index without disturbing its neighbours in the byte, by clearing its bits and then
// setting them; PaletteIndex is the inverse. The leftmost pixel takes the highest bits: at 1 bit,
// x = 10 is bit 5 of byte 1; at 4 bits, x = 5 is the low half of byte 2.
void PutIndex(std::uint8_t* row, int x, int index, PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Palette1: {
            const int bit = 7 - (x & 7);
            row[x >> 3] = std::uint8_t((row[x >> 3] & ~(1 << bit)) | ((index & 1) << bit));
            break;
        }
        case PixelLayout::Palette4: {
            const int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = std::uint8_t((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
            break;
        }
        default: row[x] = std::uint8_t(index);
    }
}

// Any layout's row as blue, green, red.
void RowToBgr(const Bitmap& source, int y, std::uint8_t* out) {
    // The caller's buffer must hold three bytes per pixel of the source width.
    const std::uint8_t* in = source.Row(y);
    const int w = source.Width();
    switch (source.Layout()) {
        case PixelLayout::Bgr24: std::memcpy(out, in, std::size_t(w) * 3); break;
        // The fourth byte is dropped, not blended into the colour.
        case PixelLayout::Bgra32:
            for (int x = 0; x < w; ++x) {
                out[3 * x] = in[4 * x];
                out[3 * x + 1] = in[4 * x + 1];
                out[3 * x + 2] = in[4 * x + 2];
            }
            break;
        case PixelLayout::Grey8:
            for (int x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
            break;
        default: {
            const auto& palette = source.Palette();
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(PaletteIndex(in, x, source.Layout()));
                // An index beyond the palette gets a default entry instead of reading past the
                // end.
                const PaletteEntry e = i < palette.size() ? palette[i] : PaletteEntry{};
                out[3 * x] = e.b;
                out[3 * x + 1] = e.g;
                out[3 * x + 2] = e.r;
            }
        }
    }
}

// The nesting order fixes the index as (r * 7 + g) * 6 + b, which Quantise computes directly, so
// the two must change together. Red and blue step by 51; the seven green levels are 0, 42, 85,
// 127, 170, 212 and 255.
std::vector<PaletteEntry> ColourCube() {
    std::vector<PaletteEntry> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(PaletteEntry{std::uint8_t(b * 51), std::uint8_t(g * 255 / 6),
                                               std::uint8_t(r * 51)});
    return palette;
}

std::vector<PaletteEntry> SixteenColours() {
    static const std::uint8_t rgb[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<PaletteEntry> palette;
    // The table is red first, PaletteEntry blue first, hence the swap.
    for (const auto& c : rgb) palette.push_back(PaletteEntry{c[2], c[1], c[0]});
    return palette;
}

// n must be at least 2, as the step divides by n - 1. Sixteen levels lie 17 apart; two give black
// at index 0 and white at index 1.
std::vector<PaletteEntry> GreyRamp(int n) {
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < n; ++i) {
        const auto v = std::uint8_t(i * 255 / (n - 1));
        palette.push_back(PaletteEntry{v, v, v});
    }
    return palette;
}

// Error-diffused (Floyd-Steinberg) mapping of a colour image to `palette`.
Bitmap Quantise(const Bitmap& source, PixelLayout layout, std::vector<PaletteEntry> palette) {
    const int w = source.Width(), h = source.Height();
    Bitmap out(w, h, layout);
    out.Palette() = std::move(palette);
    // Taken from the bitmap because the parameter has just been moved from.
    const auto& pal = out.Palette();
    // The size alone identifies the ColourCube palette, whose 6 * 7 * 6 entries allow a computed
    // index; the other palettes passed in have 16 or 2.
    const bool cube = pal.size() == 252;
    std::vector<std::uint8_t> bgr(std::size_t(w) * 3);
    // Two rows of error sums, in sixteenths, for the current and the next line. Pixel x uses slot
    // x + 1, so the spare slot at each end takes what spills over the edges and the loop needs no
    // edge tests.
    std::vector<int> err(std::size_t(w + 2) * 3 * 2, 0);
    int* cur = err.data();
    int* next = err.data() + std::size_t(w + 2) * 3;
    for (int y = 0; y < h; ++y) {
        RowToBgr(source, y, bgr.data());
        // After the swap this buffer still holds the sums of a finished line, so it is cleared
        // before new ones are added.
        std::fill(next, next + std::size_t(w + 2) * 3, 0);
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < w; ++x) {
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = std::clamp(bgr[3 * x + k] + cur[3 * (x + 1) + k] / 16, 0, 255);
            int index;
            if (cube) {
                // Rounds each channel to its nearest level. Red 200, green 100, blue 50 give r =
                // 4, g = 2, b = 1, so index (4 * 7 + 2) * 6 + 1 = 181, which is the colour 204,
                // 85, 51.
                const int r = (c[2] * 5 + 127) / 255, g = (c[1] * 6 + 127) / 255,
                          b = (c[0] * 5 + 127) / 255;
                index = (r * 7 + g) * 6 + b;
            } else {
                index = NearestPaletteIndex(pal, c[2], c[1], c[0]);
            }
            PutIndex(row, x, index, layout);
            const PaletteEntry& e = pal[std::size_t(index)];
            const int chosen[3] = {e.b, e.g, e.r};
            for (int k = 0; k < 3; ++k) {
                // The error is measured from the clamped value, so any excess cut off there is not
                // passed on. The weights 7, 3, 5 and 1 add up to 16: a red error of -4 adds -28 to
                // the pixel on the right, which later lowers it by 1.
                const int d = c[k] - chosen[k];
                cur[3 * (x + 2) + k] += d * 7;
                next[3 * x + k] += d * 3;
                next[3 * (x + 1) + k] += d * 5;
                next[3 * (x + 2) + k] += d;
            }
        }
        // Each line needs the sums left by the one above, so lines must run in order and cannot be
        // split up as in ConvertToBgr24.
        std::swap(cur, next);
    }
    return out;
}

}  // namespace

// Does no bounds check: x must lie within the row, and the result may exceed the palette's size,
// which callers test.
int PaletteIndex(const std::uint8_t* row, int x, PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Palette1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case PixelLayout::Palette4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        default: return row[x];
    }
}

Bitmap ConvertToBgr24(const Bitmap& source) {
    if (!source.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    if (source.Layout() == PixelLayout::Bgr24) return source;
    Bitmap out(source.Width(), source.Height(), PixelLayout::Bgr24);
    // Each call writes only its own rows of out and merely reads the source, so ranges can run
    // side by side.
    ParallelRows(source.Height(), source.Width(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) RowToBgr(source, y, out.Row(y));
    });
    CopyAttributes(source, out);
    return out;
}

Bitmap ConvertToGrey8(const Bitmap& source) {
    if (!source.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    if (source.Layout() == PixelLayout::Grey8) return source;
    const int w = source.Width();
    Bitmap out(w, source.Height(), PixelLayout::Grey8);
    ParallelRows(source.Height(), w, [&](int begin, int end) {
        // The buffer is local to each range, since ranges sharing one would overwrite each other's
        // rows.
        std::vector<std::uint8_t> bgr(std::size_t(w) * 3);
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* in = bgr.data();
            // Rows already in this layout are read in place, without a copy.
            if (source.Layout() == PixelLayout::Bgr24) in = source.Row(y);
            else RowToBgr(source, y, bgr.data());
            std::uint8_t* row = out.Row(y);
            for (int x = 0; x < w; ++x) row[x] = Luma(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
        }
    });
    CopyAttributes(source, out);
    return out;
}

Bitmap ConvertDepth(const Bitmap& source, int bits) {
    if (!source.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    // Same exception as in WriteForm::AtDepth: a grey Palette8 bitmap has the right depth but must
    // still become Grey8.
    if (bits == source.BitsPerPixel() &&
        !(bits == 8 && source.Layout() == PixelLayout::Palette8 && IsGrey(source)))
        return source;
    Bitmap out;
    switch (bits) {
        // The converters returned from directly copy the attributes themselves; cases that break
        // rely on the call after the switch.
        case 24: return ConvertToBgr24(source);
        case 32: {
            out = Bitmap(source.Width(), source.Height(), PixelLayout::Bgra32);
            std::vector<std::uint8_t> bgr(std::size_t(source.Width()) * 3);
            for (int y = 0; y < source.Height(); ++y) {
                RowToBgr(source, y, bgr.data());
                std::uint8_t* row = out.Row(y);
                for (int x = 0; x < source.Width(); ++x) {
                    row[4 * x] = bgr[3 * x];
                    row[4 * x + 1] = bgr[3 * x + 1];
                    row[4 * x + 2] = bgr[3 * x + 2];
                    // Sources that have an alpha byte were returned above, so the result is fully
                    // opaque.
                    row[4 * x + 3] = 255;
                }
            }
            break;
        }
        case 8:
            // Grey pictures of any depth take this path and avoid error diffusion.
            if (IsGrey(source)) return ConvertToGrey8(source);
            out = Quantise(source, PixelLayout::Palette8, ColourCube());
            break;
        case 4:
            out = Quantise(source, PixelLayout::Palette4,
                           IsGrey(source) ? GreyRamp(16) : SixteenColours());
            break;
        // Colours are matched to black or white as they are, without a grey step first, and each
        // channel diffuses its own error.
        case 1: out = Quantise(source, PixelLayout::Palette1, GreyRamp(2)); break;
        default: throw ImagingError(kErrorUnsupportedBits);
    }
    CopyAttributes(source, out);
    return out;
}

bool IsGrey(const Bitmap& bitmap) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    const int w = bitmap.Width();
    switch (bitmap.Layout()) {
        case PixelLayout::Grey8: return true;
        case PixelLayout::Bgr24:
        case PixelLayout::Bgra32: {
            const int step = bitmap.Layout() == PixelLayout::Bgr24 ? 3 : 4;
            for (int y = 0; y < bitmap.Height(); ++y) {
                const std::uint8_t* row = bitmap.Row(y);
                // Collects differences over a whole row and tests once at its end: 10, 10, 12
                // leaves 6, which is not zero. The scan stops after the first row with a coloured
                // pixel.
                int differs = 0;
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = row + step * x;
                    differs |= (p[0] ^ p[1]) | (p[1] ^ p[2]);
                }
                if (differs) return false;
            }
            return true;
        }
        default: {
            // Marks the entries that pixels refer to, so an unused coloured entry does not make a
            // grey picture count as coloured.
            std::vector<bool> used(bitmap.Palette().size(), false);
            for (int y = 0; y < bitmap.Height(); ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = std::size_t(PaletteIndex(bitmap.Row(y), x, bitmap.Layout()));
                    if (i < used.size()) used[i] = true;
                }
            for (std::size_t i = 0; i < used.size(); ++i) {
                const PaletteEntry& e = bitmap.Palette()[i];
                if (used[i] && (e.r != e.g || e.g != e.b)) return false;
            }
            return true;
        }
    }
}

}  // namespace kovanta::imaging

#include "imaging/codec.h"

namespace kovanta::imaging {

// Reuses the BMP encoder, uncompressed and at the bitmap's own depth, so the two outputs cannot
// drift apart.
std::string ToPackedDib(const Bitmap& bitmap) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    // A BMP file is the 14-byte file header followed by exactly this.
    return detail::BmpEncode(bitmap, bitmap.BitsPerPixel(), false).substr(14);
}

}  // namespace kovanta::imaging
