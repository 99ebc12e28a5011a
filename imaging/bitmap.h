// The library's bitmap: pixels in one of six layouts, rows top-down, each row padded to a
// multiple of 4 bytes (the packed device-independent bitmap's row size, so a conversion to one
// is a copy). Colour pixels are stored blue, green, red (and a fourth byte in the 32-bit layout,
// alpha where the file had one, else 255). A bitmap also carries its resolution (0 = unknown),
// the orientation of its pixels as the file described it, the metadata to write back when it is
// saved, and its region.
#pragma once

#include "imaging/region.h"
#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kovanta::imaging {

// Sides above this are refused before pixel memory is taken.
constexpr int kMaxSide = 15000;

enum class PixelLayout { Palette1, Palette4, Palette8, Grey8, Bgr24, Bgra32 };

int BitsOf(PixelLayout layout);
bool IsPaletteLayout(PixelLayout layout);

struct PaletteEntry {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const PaletteEntry&) const = default;
};

// What a load found besides pixels, written back by a save in the same family of formats.
struct Metadata {
    struct JpegMarker {
        int marker;        // 0xE0..0xEF (APP0..APP15) or 0xFE (COM)
        std::string data;  // the segment's bytes after its length field
    };
    struct TiffText {
        int tag;
        std::string value;
    };
    std::vector<JpegMarker> jpegMarkers;
    std::vector<TiffText> tiffTexts;  // descriptive ASCII tags (description, make, model, ...)
    bool Empty() const { return jpegMarkers.empty() && tiffTexts.empty(); }
};

class Bitmap {
public:
    Bitmap() = default;
    // Allocates width x height pixels in `layout` (contents undefined; palette layouts get a
    // grey ramp). Throws kErrorInvalidSize for a side outside 1..kMaxSide and kErrorNoMemory
    // when the memory cannot be had.
    Bitmap(int width, int height, PixelLayout layout);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    bool IsAllocated() const { return pixels_ != nullptr; }
    void Free();
    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelLayout Layout() const { return layout_; }
    int BitsPerPixel() const { return BitsOf(layout_); }
    std::size_t Stride() const { return stride_; }
    std::size_t ByteSize() const { return stride_ * std::size_t(height_); }
    std::uint8_t* Row(int y) { return pixels_.get() + std::size_t(y) * stride_; }
    const std::uint8_t* Row(int y) const { return pixels_.get() + std::size_t(y) * stride_; }
    std::uint8_t* Data() { return pixels_.get(); }
    const std::uint8_t* Data() const { return pixels_.get(); }

    std::vector<PaletteEntry>& Palette() { return palette_; }
    const std::vector<PaletteEntry>& Palette() const { return palette_; }

    // Colour of a pixel as 0x00BBGGRR; coordinates must lie inside.
    COLORREF GetPixel(int x, int y) const;
    // Palette layouts take the nearest palette entry; grey takes the colour's luminance.
    void SetPixel(int x, int y, COLORREF colour);

    // Resolution in dots per inch; 0 means unknown and callers choose their own default.
    int xDpi = 0;
    int yDpi = 0;
    // Orientation of the stored pixels as the file gave it (the Exif and TIFF values 1..8:
    // 1 = rows top-down, columns left to right); Reorient() turns the pixels and sets it to 1.
    int orientation = 1;
    Metadata metadata;
    Region region;

    // The four-byte-padded size of a row of `width` pixels in `layout`.
    static std::size_t StrideFor(int width, PixelLayout layout);

private:
    int width_ = 0;
    int height_ = 0;
    PixelLayout layout_ = PixelLayout::Bgr24;
    std::size_t stride_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
    std::vector<PaletteEntry> palette_;
};

// Checks a size read from a file before anything is allocated: kErrorInvalidSize when a side is
// not in 1..kMaxSide.
void CheckSize(long long width, long long height);

// The colour table that the bitmap's rows need as a device-independent bitmap: the palette
// padded or cut to 2^bits entries for the palette layouts, a ramp of 256 greys for 8-bit grey,
// none for 24 and 32 bits.
std::vector<PaletteEntry> DibColourTable(const Bitmap& bitmap);

// Index of the palette entry nearest to (r, g, b).
int NearestPaletteIndex(const std::vector<PaletteEntry>& palette, int r, int g, int b);

// The grey level of a colour (ITU-R 601 weights, rounded), as every grey conversion uses it.
inline std::uint8_t Luma(int r, int g, int b) {
    return std::uint8_t((r * 19595 + g * 38470 + b * 7471 + 32768) >> 16);
}

}  // namespace kovanta::imaging
