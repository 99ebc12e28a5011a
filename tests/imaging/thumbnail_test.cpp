// Thumbnails of PNG, TIFF, BMP, PCX, DCX and PSD files are reduced while their rows are decoded: the result is the
// thumbnail of the whole decoded picture, the memory is the thumbnail's, and a damaged file
// fails as a full decode of it does.
#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "imaging/resample.h"
#include "tests/imaging/testimages.h"
#include "tests/support/imagefixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kovanta::imaging {
namespace {

using namespace kovanta::test;

// The thumbnail made from the whole decoded picture: palette and 32-bit pictures taken as grey
// or colour, fitted into the box and resized smoothly.
Bitmap WholePictureThumbnail(const std::string& bytes, int box) {
    // The slow path that the tests take as the truth: decode everything under the default options,
    // then convert, fit and resize. Thumbnail has to arrive at the same picture without holding
    // all of it.
    Bitmap whole = LoadImageFromMemory(bytes.data(), bytes.size());
    // The conversion has to come before the resize, because palette indices cannot be averaged
    // like colours. It also settles the layout of the result, which LooksLike compares, and IsGrey
    // judges the whole picture, so a single coloured pixel is enough to give Bgr24.
    if (IsPaletteLayout(whole.Layout()) || whole.Layout() == PixelLayout::Bgra32)
        whole = IsGrey(whole) ? ConvertToGrey8(whole) : ConvertToBgr24(whole);
    int w = 0, h = 0;
    FitInBox(whole.Width(), whole.Height(), box, box, w, h);
    // A picture whose fitted size is its own size comes back converted but unfiltered.
    if (w == whole.Width() && h == whole.Height()) return whole;
    return Resize(whole, w, h, kResizeSmooth);
}

// Runs the loader under test with a square box. The limit is a parameter so that the memory test
// can tighten it, and an ImagingError passes through to the caller, which the damaged-file test
// relies on.
Bitmap Thumbnail(const std::string& bytes, int box, std::size_t memoryLimit = kDefaultMemoryLimit) {
    ThumbnailOptions options;
    options.width = box;
    options.height = box;
    options.memoryLimit = memoryLimit;
    return LoadThumbnailFromMemory(bytes.data(), bytes.size(), options);
}

// The largest difference of a channel between two bitmaps of the same size and layout.
::testing::AssertionResult LooksLike(const Bitmap& got, const Bitmap& want, int tolerance) {
    // Equal sizes keep the loops below inside both bitmaps. The layout counts as part of the
    // result: a grey picture delivered as Bgr24 fails here even if all its pixels match.
    if (got.Width() != want.Width() || got.Height() != want.Height() || got.Layout() != want.Layout())
        return ::testing::AssertionFailure()
               << got.Width() << "x" << got.Height() << " layout " << int(got.Layout()) << ", want "
               << want.Width() << "x" << want.Height() << " layout " << int(want.Layout());
    for (int y = 0; y < got.Height(); ++y) {
        for (int x = 0; x < got.Width(); ++x) {
            const COLORREF a = got.GetPixel(x, y), b = want.GetPixel(x, y);
            // The largest of the three channel differences counts, not their sum: a pixel off by 1
            // in red, green and blue gives 1 and passes a tolerance of 1.
            const int d = std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))),
                                    std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                                    std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
            // Stops at the first pixel over the tolerance in row order, so the message need not
            // name the worst one.
            if (d > tolerance)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs by " << d;
        }
    }
    return ::testing::AssertionSuccess();
}

std::string Encode(const Bitmap& bitmap, int format) {
    SaveOptions options;
    options.format = format;
    return SaveImageToMemory(bitmap, options);
}

// An RLE8 BMP of 157 x 93 whose data skips rows with deltas and ends before the top: those
// rows are palette index 0, a colour here. Two colours.
std::string RleBmpWithSkippedRows() {
    // The pixel data is built before the headers because two of their fields hold its size.
    std::string data;
    const auto bytes = [&](std::initializer_list<int> list) {
        for (int b : list) data += char(b);
    };
    // Rows count from the bottom. This fills columns 0 to 99 of row 0 and leaves its other 57
    // pixels unset; the end of line moves to column 0 of row 1.
    bytes({100, 1, 0, 0});       // a run of index 1, end of line
    // The delta goes from column 0, row 1 to column 10, row 21, so rows 1 to 20 get no data.
    bytes({0, 2, 10, 20});       // 10 right and 20 rows up
    // Literal data is padded to an even number of bytes, hence the final 0. The position is now
    // column 13 of row 21.
    bytes({0, 3, 1, 0, 1, 0});   // three literal pixels, padded
    // Straight up to row 51, still at column 13, where the run covers columns 13 to 69.
    bytes({0, 2, 0, 30, 57, 1});  // 30 rows up, a run
    // Rows 52 to 92 are never reached. Only rows 0, 21 and 51 hold data, so a reader working row
    // by row has to supply the ones between and above them itself.
    bytes({0, 1});               // the end of the picture, rows short of the top
    std::string file = "BM";
    // BMP fields are little-endian, so the low byte goes first: 157 becomes 9D 00 00 00.
    const auto u32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) file += char((v >> (8 * k)) & 0xFF);
    };
    const auto u16 = [&](unsigned v) {
        file += char(v & 0xFF);
        file += char(v >> 8);
    };
    // File header, info header and two palette entries of 4 bytes: the pixel data starts at byte
    // 62.
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    u32(offset + std::uint32_t(data.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(157);
    // A positive height means that the rows are stored bottom up.
    u32(93);
    u16(1);
    u16(8);
    u32(1);  // RLE8
    // The data size may be 0 only in an uncompressed BMP, so it is given here.
    u32(std::uint32_t(data.size()));
    u32(0);
    u32(0);
    // The number of palette entries. A 0 here would mean 256 of them, and the data offset above
    // allows for two.
    u32(2);
    u32(0);
    // The explicit length is needed because the literal contains zero bytes, at the first of which
    // a plain C string would end.
    file += std::string("\x20\xC0\x40\x00\xF0\x10\x30\x00", 8);  // two colours, blue first
    return file + data;
}

TEST(ReducedThumbnail, LooksLikeTheThumbnailOfTheWholePicture) {
    // A grey 32-bit picture becomes grey; one coloured pixel in its last row keeps it colour.
    const auto grey = [](int x, int y) { return RGB((x * 7 + y * 3) & 255, (x * 7 + y * 3) & 255, (x * 7 + y * 3) & 255); };
    const Bitmap greyAlpha = testing::MakeBitmap(157, 93, grey, PixelLayout::Bgra32);
    // Pixel (150, 92) lies in the last of the 93 rows, so a loader that reduces row by row cannot
    // settle on grey until it has seen them all.
    const Bitmap nearlyGrey = testing::MakeBitmap(
        157, 93, [&](int x, int y) { return x == 150 && y == 92 ? RGB(255, 0, 0) : grey(x, y); },
        PixelLayout::Bgra32);
    // 157 is 19 * 8 + 5, so 1-bit rows end in a partly used byte and 4-bit rows in a half-used
    // one. Against a box of 40 the reduction is 3.925 to 1, not a whole number. In the 3 x 2
    // interlaced case some Adam7 passes are empty: the second starts at column 4 and the third at
    // row 4.
    const struct {
        const char* name;
        std::string bytes;
        int box;
    } cases[] = {
        // Reduced by blocks and then filtered; reduced by the filter only; no reduction.
        {"png colour", MakePng({.width = 157, .height = 93}).bytes, 40},
        {"png colour a little over the box", MakePng({.width = 70, .height = 30}).bytes, 40},
        {"png colour within the box", MakePng({.width = 30, .height = 20}).bytes, 40},
        {"png portrait", MakePng({.width = 31, .height = 200}).bytes, 50},
        {"png colour 16 bits", MakePng({.width = 157, .height = 93, .depth = 16}).bytes, 40},
        {"png grey", MakePng({.width = 157, .height = 93, .colourType = 0}).bytes, 40},
        {"png grey 1 bit", MakePng({.width = 157, .height = 93, .colourType = 0, .depth = 1}).bytes, 40},
        {"png grey 4 bits", MakePng({.width = 157, .height = 93, .colourType = 0, .depth = 4}).bytes, 40},
        {"png palette 1 bit", MakePng({.width = 157, .height = 93, .colourType = 3, .depth = 1}).bytes, 40},
        {"png palette 2 bits", MakePng({.width = 157, .height = 93, .colourType = 3, .depth = 2}).bytes, 40},
        {"png palette 4 bits", MakePng({.width = 157, .height = 93, .colourType = 3, .depth = 4}).bytes, 40},
        {"png palette 8 bits", MakePng({.width = 157, .height = 93, .colourType = 3, .depth = 8}).bytes, 40},
        {"png grey and alpha", MakePng({.width = 157, .height = 93, .colourType = 4}).bytes, 40},
        {"png colour and alpha", MakePng({.width = 157, .height = 93, .colourType = 6}).bytes, 40},
        {"png grey with alpha from 32 bits", Encode(greyAlpha, kFormatPng), 40},
        {"png one coloured pixel with alpha", Encode(nearlyGrey, kFormatPng), 40},
        {"png interlaced colour", MakePng({.width = 157, .height = 93, .interlaced = true}).bytes, 40},
        {"png interlaced palette 4 bits",
         MakePng({.width = 157, .height = 93, .colourType = 3, .depth = 4, .interlaced = true}).bytes, 40},
        {"png interlaced smaller than its passes", MakePng({.width = 3, .height = 2, .interlaced = true}).bytes, 1},
        {"tiff colour", MakeTiff({.width = 157, .height = 93}).bytes, 40},
        {"tiff colour LZW", MakeTiff({.width = 157, .height = 93, .compression = 5}).bytes, 40},
        {"tiff colour PackBits", MakeTiff({.width = 157, .height = 93, .compression = 32773}).bytes, 40},
        {"tiff colour Deflate tiled", MakeTiff({.width = 157, .height = 93, .compression = 8, .tiled = true}).bytes, 40},
        {"tiff min-is-white 1 bit", MakeTiff({.width = 157, .height = 93, .photometric = 0, .bits = 1}).bytes, 40},
        {"tiff min-is-black 4 bits", MakeTiff({.width = 157, .height = 93, .photometric = 1, .bits = 4}).bytes, 40},
        {"tiff min-is-black 8 bits", MakeTiff({.width = 157, .height = 93, .photometric = 1, .bits = 8}).bytes, 40},
        {"tiff palette 4 bits tiled",
         MakeTiff({.width = 157, .height = 93, .photometric = 3, .bits = 4, .tiled = true}).bytes, 40},
        {"tiff palette 8 bits", MakeTiff({.width = 157, .height = 93, .photometric = 3, .bits = 8}).bytes, 40},
        {"tiff CMYK", MakeTiff({.width = 157, .height = 93, .photometric = 5}).bytes, 40},
        {"tiff rows stored bottom up", MakeTiff({.width = 157, .height = 93, .orientation = 4}).bytes, 40},
        // Only libtiff's RGBA reader decodes these.
        {"tiff YCbCr JPEG", MakeTiff({.width = 157, .height = 93, .photometric = 6, .compression = 7}).bytes, 40},
        {"tiff YCbCr JPEG tiled",
         MakeTiff({.width = 157, .height = 93, .photometric = 6, .compression = 7, .tiled = true}).bytes, 40},
        {"tiff YCbCr JPEG bottom up",
         MakeTiff({.width = 157, .height = 93, .photometric = 6, .compression = 7, .orientation = 4}).bytes, 40},
        // Our own readers: rows bottom up or top down, run-length or plain, planes and
        // channels that come apart in the file.
        {"bmp 1 bit", MakeBmp({.width = 157, .height = 93, .bits = 1}).bytes, 40},
        {"bmp 4 bits", MakeBmp({.width = 157, .height = 93, .bits = 4}).bytes, 40},
        {"bmp 8 bits", MakeBmp({.width = 157, .height = 93, .bits = 8}).bytes, 40},
        {"bmp 16 bits", MakeBmp({.width = 157, .height = 93, .bits = 16}).bytes, 40},
        {"bmp 16 bits 5-6-5", MakeBmp({.width = 157, .height = 93, .bits = 16, .compression = 3}).bytes, 40},
        {"bmp 24 bits", MakeBmp({.width = 157, .height = 93}).bytes, 40},
        {"bmp 24 bits top down", MakeBmp({.width = 157, .height = 93, .topDown = true}).bytes, 40},
        {"bmp 32 bits", MakeBmp({.width = 157, .height = 93, .bits = 32}).bytes, 40},
        {"bmp 32 bits with bit fields", MakeBmp({.width = 157, .height = 93, .bits = 32, .compression = 3}).bytes, 40},
        {"bmp RLE8", MakeBmp({.width = 157, .height = 93, .bits = 8, .compression = 1}).bytes, 40},
        {"bmp RLE4", MakeBmp({.width = 157, .height = 93, .bits = 4, .compression = 2}).bytes, 40},
        {"bmp RLE8 with skipped rows", RleBmpWithSkippedRows(), 40},
        {"bmp core header", MakeBmp({.width = 157, .height = 93, .bits = 8, .coreHeader = true}).bytes, 40},
        {"pcx 24 bits", MakePcx({.width = 157, .height = 93}).bytes, 40},
        {"pcx 24 bits plain", MakePcx({.width = 157, .height = 93, .rle = false}).bytes, 40},
        {"pcx 8 bits", MakePcx({.width = 157, .height = 93, .bits = 8, .planes = 1}).bytes, 40},
        {"pcx 1 bit", MakePcx({.width = 157, .height = 93, .bits = 1, .planes = 1}).bytes, 40},
        {"pcx 4 planes of 1 bit", MakePcx({.width = 157, .height = 93, .bits = 1, .planes = 4}).bytes, 40},
        {"dcx", MakeDcx({MakePcx({.width = 157, .height = 93}).bytes}), 40},
        {"psd RGB", MakePsd({.width = 157, .height = 93}).bytes, 40},
        {"psd RGB raw", MakePsd({.width = 157, .height = 93, .compression = 0}).bytes, 40},
        {"psd RGB 16 bits", MakePsd({.width = 157, .height = 93, .depth = 16}).bytes, 40},
        {"psd grey", MakePsd({.width = 157, .height = 93, .mode = 1}).bytes, 40},
        {"psd indexed", MakePsd({.width = 157, .height = 93, .mode = 2}).bytes, 40},
        {"psd bitmap", MakePsd({.width = 157, .height = 93, .mode = 0, .depth = 1}).bytes, 40},
        {"psd CMYK", MakePsd({.width = 157, .height = 93, .mode = 4}).bytes, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap got = Thumbnail(c.bytes, c.box);
        // One level per channel is allowed for rounding. EXPECT rather than ASSERT lets the
        // remaining cases run after a mismatch.
        EXPECT_TRUE(LooksLike(got, WholePictureThumbnail(c.bytes, c.box), 1));
    }
}

TEST(ReducedThumbnail, TakesTheThumbnailsMemoryNotThePictures) {
    // 4000 x 4000 colour pixels take 48 MB; their thumbnail and one row a small part of 8 MB.
    const Bitmap picture = testing::MakeBitmap(4000, 4000, [](int x, int y) {
        // No channel wraps: x / 16 and y / 16 reach 249 at 3999, and (x + y) / 32 reaches 249 at
        // 7998. The picture is thus a smooth slope with no hard edges.
        return RGB((x / 16) & 255, (y / 16) & 255, ((x + y) / 32) & 255);
    });
    // 8,388,608 bytes, about a sixth of the 48,000,000 that the pixels need.
    constexpr std::size_t kLimit = 8u << 20;
    const int box = 200;
    // Made straight from the picture in memory, since a full decode is meant to be refused under
    // the limit. Both formats are compared with it.
    Bitmap reference = Resize(picture, box, box, kResizeSmooth);
    for (const int format : {kFormatPng, kFormatTiff}) {
        SCOPED_TRACE(format);
        const std::string bytes = Encode(picture, format);
        LoadOptions whole;
        whole.memoryLimit = kLimit;
        // Shows first that the limit really bites; without this the thumbnail's success under the
        // same limit would prove nothing. The failure line is reached only when the load does not
        // throw.
        try {
            LoadImageFromMemory(bytes.data(), bytes.size(), whole);
            ADD_FAILURE() << "the whole picture fitted in the limit";
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), kErrorNoMemory);
        }
        // Nothing catches an ImagingError here, so a thumbnail that runs over the limit fails the
        // test.
        EXPECT_TRUE(LooksLike(Thumbnail(bytes, box, kLimit), reference, 1));
    }
}

// A little-endian TIFF whose last strip offset points past the file's end (a file cut short
// whose directory came first).
std::string LastStripPastTheEnd(std::string tiff) {
    // The cast to an unsigned byte matters where char is signed: 0xF0 would otherwise extend to a
    // negative number and spoil the upper bits.
    const auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(tiff[at])) | unsigned(std::uint8_t(tiff[at + 1])) << 8; };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::size_t entry = testing::TiffEntry(tiff, 273);  // the strip offsets
    if (entry == std::string::npos) {
        ADD_FAILURE() << "no strip offsets";
        // The file goes back unchanged. It would then decode without an error and also fail the
        // caller's check that the full decode fails.
        return tiff;
    }
    const unsigned type = u16(entry + 2), count = u32(entry + 4);
    // TIFF type 3 is a 16-bit number; any other type is taken as 32-bit.
    const std::size_t size = type == 3 ? 2 : 4;
    // TIFF keeps an array of up to 4 bytes inside the entry itself, and otherwise the entry holds
    // the array's offset. One 32-bit offset sits at entry + 8; three take 12 bytes, so the last is
    // 8 bytes into the array that entry + 8 points to.
    const std::size_t last = (count * size <= 4 ? entry + 8 : u32(entry + 8)) + (count - 1) * size;
    // Only the last strip is moved out of the file. The directory and the earlier strips stay
    // readable, so the error turns up after rows have already been decoded.
    const std::uint32_t past = std::uint32_t(tiff.size() + 100);
    for (std::size_t k = 0; k < size; ++k) tiff[last + k] = char((past >> (8 * k)) & 0xFF);
    return tiff;
}

TEST(ReducedThumbnail, ADamagedFileFailsAsItsFullDecodeDoes) {
    const std::string png = MakePng({.width = 157, .height = 93}).bytes;
    const std::string interlaced = MakePng({.width = 157, .height = 93, .interlaced = true}).bytes;
    const std::string tiff = MakeTiff({.width = 157, .height = 93, .compression = 5}).bytes;
    const std::string plainTiff = MakeTiff({.width = 157, .height = 93}).bytes;
    const std::string bmp = MakeBmp({.width = 157, .height = 93}).bytes;
    const std::string rle = MakeBmp({.width = 157, .height = 93, .bits = 8, .compression = 1}).bytes;
    const std::string pcx = MakePcx({.width = 157, .height = 93}).bytes;
    const std::string psd = MakePsd({.width = 157, .height = 93}).bytes;
    const std::string rawPsd = MakePsd({.width = 157, .height = 93, .compression = 0}).bytes;
    std::string flipped = png;
    // XOR with a nonzero value is certain to change the byte, whatever the generator put there.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);  // a damaged row
    // The cuts fall at different depths. A 24-bit BMP row of 157 pixels takes 471 bytes, padded to
    // 472, so losing 100 bytes harms only the row stored last. A raw PSD stores its channels one
    // after another, so the 10 missing bytes belong to the last channel.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"png with a damaged row", flipped},
        {"interlaced png cut in half", interlaced.substr(0, interlaced.size() / 2)},
        {"tiff whose last strip lies past the end", LastStripPastTheEnd(tiff)},
        {"uncompressed tiff whose last strip lies past the end", LastStripPastTheEnd(plainTiff)},
        {"bmp cut short", bmp.substr(0, bmp.size() - 100)},
        {"bmp RLE8 cut short", rle.substr(0, rle.size() / 2)},
        {"pcx cut short", pcx.substr(0, pcx.size() / 2)},
        {"psd cut short", psd.substr(0, psd.size() / 2)},
        {"psd raw cut short", rawPsd.substr(0, rawPsd.size() - 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start as success, so a load that does not throw is recorded as one.
        int full = kSuccess, reduced = kSuccess;
        try {
            LoadImageFromMemory(c.bytes.data(), c.bytes.size());
        } catch (const ImagingError& e) {
            full = e.Code();
        }
        // The bitmap is dropped, as only the error code matters. The box of 40 is smaller than the
        // 157 x 93 pictures, so a reduction is asked for.
        try {
            Thumbnail(c.bytes, 40);
        } catch (const ImagingError& e) {
            reduced = e.Code();
        }
        // Without this check a file that both ways decode happily would pass the comparison below,
        // and the case would test nothing.
        EXPECT_NE(full, kSuccess);
        EXPECT_EQ(reduced, full);
    }
}

}  // namespace
}  // namespace kovanta::imaging
