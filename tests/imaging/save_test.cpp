/*
 * Checks saving by reading back: a patterned bitmap is written to memory or to a file, loaded
 * again and compared, exactly for lossless formats and within a tolerance or by its properties for
 * others. The Exif tests attach a camera segment to a bitmap's metadata, save it and look into the
 * result with ValueIn and NumberIn, a small directory reader kept in the tests. The snapshot tests
 * work on real folders found through HOME and XDG_CACHE_HOME, so both variables must be set.
 * Several of them change folders, links or the environment, so the order of steps inside a test
 * matters.
 */
#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/exifblock.h"
#include "imaging/exiforientation.h"
#include "imaging/geometry.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "imaging/snapshot.h"
#include "tests/imaging/testimages.h"
#include "tests/support/exiffixture.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kovanta::imaging {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;

// Red depends on x, green on y and blue on both, so swapped axes or channels change the picture.
COLORREF Pattern(int x, int y) { return RGB(x * 40 + 3, y * 70 + 11, (x * y * 13) & 255); }

// Passes no format along, so the loader has to recognise it from the bytes and each round trip
// also tests the written header.
Bitmap Reload(const std::string& bytes) { return LoadImageFromMemory(bytes.data(), bytes.size()); }

TEST(Save, LosslessFormatsRoundTripEverySubFormat) {
    const Bitmap colour = MakeBitmap(7, 5, Pattern);
    // Each case gives the format and depth asked for and the layout the loader must report. The
    // run-length, LZW and fax kinds pack the pixels differently but must load into the same
    // layouts as the plain ones.
    const struct { const char* name; int format; int bits; PixelLayout layout; } cases[] = {
        {"bmp 24", kFormatBmp, 24, PixelLayout::Bgr24},   {"bmp 32", kFormatBmp, 32, PixelLayout::Bgra32},
        {"bmp 8", kFormatBmp, 8, PixelLayout::Palette8},  {"bmp 4", kFormatBmp, 4, PixelLayout::Palette4},
        {"bmp 1", kFormatBmp, 1, PixelLayout::Palette1},  {"bmp rle8", kFormatBmpRle, 8, PixelLayout::Palette8},
        {"bmp rle4", kFormatBmpRle, 4, PixelLayout::Palette4},
        {"tiff 24", kFormatTiff, 24, PixelLayout::Bgr24}, {"tiff 8", kFormatTiff, 8, PixelLayout::Palette8},
        {"tiff 1", kFormatTiff, 1, PixelLayout::Palette1}, {"tiff lzw", kFormatTiffCompressed, 24, PixelLayout::Bgr24},
        {"tiff fax", kFormatTiffFax, 1, PixelLayout::Palette1}, {"png 24", kFormatPng, 24, PixelLayout::Bgr24},
        {"pcx 24", kFormatPcx, 24, PixelLayout::Bgr24},   {"pcx 8", kFormatPcx, 8, PixelLayout::Palette8},
        {"pcx 1", kFormatPcx, 1, PixelLayout::Palette1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What was written must read back exactly as the converted bitmap the save wrote.
        const Bitmap converted = ConvertDepth(colour, c.bits);
        // The third option is the JPEG quality factor; 2 stands for quality 100.
        const Bitmap back = Reload(SaveImageToMemory(colour, {c.format, c.bits, 2}));
        EXPECT_EQ(back.Layout(), c.layout);
        EXPECT_TRUE(SamePixels(back, converted));
    }
}

// Each number a save writes leads to the row of its own format: the file it writes is
// recognised again and reports the number the reader gives that kind of file.
TEST(Save, EveryWrittenFormatReadsBackAsItsOwn) {
    const Bitmap colour = MakeBitmap(8, 8, Pattern);
    // Some formats share a number on reading: a run-length BMP reads as a plain BMP, and a TIFF
    // with JPEG data reads as a compressed TIFF. Bits 0 leaves the depth to the save; the
    // run-length BMP asks for 8 here.
    const struct { int written, bits, read; } cases[] = {
        {kFormatJpeg, 0, kFormatJpeg},           {kFormatJpegDefault, 0, kFormatJpeg},
        {kFormatBmp, 0, kFormatBmp},             {kFormatBmpRle, 8, kFormatBmp},
        {kFormatPng, 0, kFormatPng},             {kFormatTiff, 0, kFormatTiff},
        {kFormatTiffCompressed, 0, kFormatTiffCompressed},
        {kFormatTiffJpeg, 0, kFormatTiffCompressed},
        {kFormatTiffCmyk, 0, kFormatTiffCmyk},   {kFormatTiffFax, 0, kFormatTiffFax},
        {kFormatPcx, 0, kFormatPcx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string bytes = SaveImageToMemory(colour, {c.written, c.bits, 2});
        const FileInfo info = ReadFileInfoFromMemory(bytes.data(), bytes.size());
        EXPECT_EQ(info.format, c.read);
        EXPECT_EQ(info.width, 8);
        EXPECT_EQ(Reload(bytes).Height(), 8);
    }
}

TEST(Save, RleKeepsLongRunsAndOddWidths) {
    // The small widths cover the padding cases: at 4 bits two pixels share a byte, and BMP pads
    // literal runs to 16 bits. Width 300 has 150 equal pixels followed by different ones, and it
    // is more than a single run can hold, as its count is one byte.
    for (int width : {1, 2, 3, 4, 9, 300}) {
        Bitmap b = MakeBitmap(width, 3, [](int x, int y) { return x < 150 ? RGB(y * 90, 0, 0) : RGB(0, x & 255, 255); });
        for (int bits : {4, 8}) {
            const Bitmap converted = ConvertDepth(b, bits);
            // Saving the converted bitmap and not the original means the palette is settled
            // already, so the comparison tests the run-length coding alone.
            const Bitmap back = Reload(SaveImageToMemory(converted, {kFormatBmpRle, bits, 2}));
            EXPECT_TRUE(SamePixels(back, converted)) << width << " wide, " << bits << " bits";
        }
    }
}

TEST(Save, SixteenBitBmpKeepsFiveBitsPerChannel) {
    const Bitmap colour = MakeBitmap(3, 2, Pattern);
    const Bitmap back = Reload(SaveImageToMemory(colour, {kFormatBmp, 16, 2}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const COLORREF a = colour.GetPixel(x, y), b = back.GetPixel(x, y);
            // Five bits leave steps of 8, so dropping the low three bits loses at most 7: 43
            // becomes 40.
            EXPECT_NEAR(GetRValue(a), GetRValue(b), 8);
            EXPECT_NEAR(GetBValue(a), GetBValue(b), 8);
        }
}

TEST(Save, JpegQualityIsMonotonicAndGreyStaysGrey) {
    // The exclusive-or in blue gives fine detail, so coarser compression has something to drop.
    const Bitmap colour = MakeBitmap(64, 64, [](int x, int y) { return RGB(x * 4, y * 4, (x ^ y) * 4); });
    std::size_t previous = SIZE_MAX;
    // A larger factor means coarser compression and a smaller file. SIZE_MAX lets the first size
    // through; each later one must be strictly below the one before.
    for (int factor : {2, 20, 100, 255}) {
        const std::size_t size = SaveImageToMemory(colour, {kFormatJpeg, 24, factor}).size();
        EXPECT_LT(size, previous) << factor;
        previous = size;
    }
    EXPECT_EQ(JpegQualityForFactor(2), 100);
    // For whole numbers this says that the quality at 254 is at least the quality at 255.
    EXPECT_GT(JpegQualityForFactor(254), JpegQualityForFactor(255) - 1);
    const Bitmap grey = ConvertToGrey8(colour);
    // With depth 0 the grey source decides: the file must load as Grey8 and not as colour.
    const Bitmap back = Reload(SaveImageToMemory(grey, {kFormatJpeg, 0, 2}));
    EXPECT_EQ(back.Layout(), PixelLayout::Grey8);
    EXPECT_THROW(SaveImageToMemory(colour, {kFormatJpeg, 4, 2}), ImagingError);
}

TEST(Save, ResolutionIsWrittenAndZeroStaysUnknown) {
    Bitmap b = MakeBitmap(4, 4, Pattern);
    for (int format : {kFormatJpeg, kFormatBmp, kFormatTiff, kFormatPng}) {
        // Set again for each format, because the pass before left both at 0.
        b.xDpi = b.yDpi = 300;
        Bitmap back = Reload(SaveImageToMemory(b, {format, 0, 2}));
        // BMP and PNG store whole pixels per metre. 300 dpi becomes 11811, which is 299.9994 dpi
        // on the way back, so the value has to be rounded and not cut off.
        EXPECT_EQ(back.xDpi, 300) << format;
        EXPECT_EQ(back.yDpi, 300) << format;
        // Zero means unknown and must not come back as some default resolution.
        b.xDpi = b.yDpi = 0;
        back = Reload(SaveImageToMemory(b, {format, 0, 2}));
        EXPECT_EQ(back.xDpi, 0) << format;
    }
}

TEST(Save, FormatsAndDepthsWeDoNotWriteAreRefused) {
    const Bitmap b = MakeBitmap(3, 3, Pattern);
    // Two refusals with their own codes: a depth that the format does not take, and a format
    // number that cannot be written at all.
    const struct { int format, bits, code; } cases[] = {
        {kFormatPcx, 4, kErrorUnsupportedBits},   {kFormatPsd, 0, kErrorInvalidFormat},
        {kFormatFixedSize, 0, kErrorInvalidFormat}, {kFormatBmpRle, 24, kErrorUnsupportedBits},
        {kFormatTiffCmyk, 8, kErrorUnsupportedBits}, {kFormatBmp, 2, kErrorUnsupportedBits},
    };
    for (const auto& c : cases) {
        try {
            SaveImageToMemory(b, {c.format, c.bits, 2});
            ADD_FAILURE() << c.format << " " << c.bits;
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), c.code) << c.format << " " << c.bits;
        }
    }
    // A default-constructed bitmap is refused even though the format is one that can be written.
    EXPECT_THROW(SaveImageToMemory(Bitmap(), {kFormatBmp, 0, 2}), ImagingError);
}

TEST(Save, CmykTiffKeepsTheColours) {
    const Bitmap colour = MakeBitmap(5, 4, Pattern);
    const std::string bytes = SaveImageToMemory(colour, {kFormatTiffCmyk, 32, 2});
    EXPECT_EQ(ReadFileInfoFromMemory(bytes.data(), bytes.size()).format, kFormatTiffCmyk);
    const Bitmap back = Reload(bytes);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Going to four inks and back rounds the channels, hence a tolerance of 2 where other
            // TIFF kinds compare exactly.
            EXPECT_NEAR(GetRValue(back.GetPixel(x, y)), GetRValue(colour.GetPixel(x, y)), 2);
            EXPECT_NEAR(GetGValue(back.GetPixel(x, y)), GetGValue(colour.GetPixel(x, y)), 2);
        }
}

// The orientation entry is found, read and rewritten in the block's own byte order, and a
// directory that does not lie whole inside the block is not trusted.
TEST(Save, ExifOrientationInBothByteOrders) {
    using kovanta::test::ExifOrder;
    for (ExifOrder order : {ExifOrder::Intel, ExifOrder::Motorola}) {
        kovanta::test::ExifLayout layout;
        // The orientation comes second, so the reader has to step over an entry first, and the cut
        // below can leave one entry whole.
        layout.main.fields = {kovanta::test::ExifShort(0x010F, 1), kovanta::test::ExifShort(0x0112, 6)};
        const std::string tiff = kovanta::test::BuildExifTiff(layout, order);
        // Pieced together because a plain literal would end at its first zero byte when made into
        // a string.
        std::string app1 = "Exif" + std::string(2, '\0') + tiff;
        EXPECT_EQ(ReadExifOrientation(app1), 6);
        ASSERT_TRUE(WriteExifOrientation(app1, 3));
        EXPECT_EQ(ReadExifOrientation(app1), 3);
        // The new value replaces the old one in place, so the segment keeps its length.
        EXPECT_EQ(app1.size(), 6 + tiff.size());

        // Directory at 8: count, two entries, next link. Cut inside the second entry.
        const std::string cut = app1.substr(0, 6 + 8 + 2 + 12 + 11);
        // The value sits in bytes 8 and 9 of the entry, inside the 11 that are left, and still the
        // read gives 0: the whole directory has to fit, not just the value.
        EXPECT_EQ(ReadExifOrientation(cut), 0);
        std::string copy = cut;
        EXPECT_FALSE(WriteExifOrientation(copy, 1));
        EXPECT_EQ(copy, cut);

        std::string odd = app1;
        // The writer stores the number it is given. The range is checked on reading, which answers
        // 0, the same as for a segment without an orientation.
        ASSERT_TRUE(WriteExifOrientation(odd, 9));
        EXPECT_EQ(ReadExifOrientation(odd), 0) << "only 1 to 8 are orientations";
    }
    // First a segment too short for the two zero bytes after the name, then one whose byte order
    // mark is neither II nor MM.
    EXPECT_EQ(ReadExifOrientation("Exif"), 0);
    EXPECT_EQ(ReadExifOrientation(std::string("Exif\0\0XX\0\x2A\0\0\0\x08", 14)), 0);
}

TEST(Save, JpegMetadataIsCarriedAndTheOrientationFollowsThePixels) {
    const std::string file = kovanta::test::MakeJpeg({.exifOrientation = 6, .comment = "holiday"}).bytes;
    Bitmap b = Reload(file);
    ASSERT_EQ(b.orientation, 6);
    // Saved unturned: the orientation stays 6. Turned upright (orientation 1): the Exif says 1.
    for (int orientation : {6, 1}) {
        // Only the bitmap's field changes here. The Exif segment in its metadata still says 6, so
        // for 1 the save has to rewrite the entry.
        b.orientation = orientation;
        const std::string saved = SaveImageToMemory(b, {kFormatJpeg, 24, 2});
        const Bitmap back = Reload(saved);
        EXPECT_EQ(back.orientation, orientation);
        bool comment = false;
        // 0xFE is the marker of a JPEG comment, 0xE1 the one that carries Exif.
        for (const auto& m : back.metadata.jpegMarkers) {
            if (m.marker == 0xFE && m.data == "holiday") comment = true;
            if (m.marker == 0xE1) {
                EXPECT_EQ(ReadExifOrientation(m.data), orientation);
            }
        }
        EXPECT_TRUE(comment);
    }
}

// The raw value bytes of `tag` in the main directory of TIFF data (`pointer` 0), or in the
// directory the main one links with `pointer`; empty when absent or outside the data.
std::string ValueIn(std::string_view tiff, std::uint16_t pointer, std::uint16_t tag) {
    // The TIFF header takes 8 bytes: byte order mark, the number 42 and the offset of the main
    // directory.
    if (tiff.size() < 8) return {};
    const ByteOrder order = tiff.substr(0, 2) == "MM" ? ByteOrder::Big : ByteOrder::Little;
    // A read outside the data gives 0 and not an error, so a wrong count or offset runs into tags
    // that do not match and ends in an empty result.
    auto u16 = [&](std::size_t at) { return at + 2 <= tiff.size() ? Load16(tiff.data() + at, order) : 0; };
    auto u32 = [&](std::size_t at) { return at + 4 <= tiff.size() ? Load32(tiff.data() + at, order) : 0u; };
    auto find = [&](std::size_t dir, std::uint16_t wanted) -> std::string {
        const std::size_t n = u16(dir);
        for (std::size_t i = 0; i < n; ++i) {
            // A directory is a two-byte count followed by entries of 12 bytes: tag, type, number
            // of values, and four bytes for the value or its offset.
            const std::size_t e = dir + 2 + 12 * i;
            if (u16(e) != wanted) continue;
            // Bytes per value, indexed by TIFF type: 2 is text, 3 a short, 4 a long, 5 a rational
            // made of two longs. An unknown type gets size 0 and so gives an empty string.
            static constexpr std::size_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
            const std::size_t type = u16(e + 2);
            const std::size_t size = (type < 14 ? kSizes[type] : 0) * u32(e + 4);
            // Up to four bytes are kept in the entry itself, from byte 8 on; for more, those bytes
            // hold an offset. A single short (2 bytes) is read in place, three rationals (24
            // bytes) through the offset.
            const std::size_t at = size <= 4 ? e + 8 : u32(e + 8);
            return at + size <= tiff.size() ? std::string(tiff.substr(at, size)) : std::string();
        }
        return {};
    };
    std::size_t dir = u32(4);
    // The link is an ordinary entry of the main directory whose four-byte value is the other
    // directory's offset, so the same search finds it. A link of another size counts as absent.
    if (pointer) {
        const std::string link = find(dir, pointer);
        if (link.size() != 4) return {};
        dir = Load32(link.data(), order);
    }
    return find(dir, tag);
}

// The length of the value tells a short from a long, because a size tag may be stored as either.
// Anything else, an absent tag included, gives 0, so a test that expects another number also
// proves that the tag is there.
std::uint32_t NumberIn(std::string_view tiff, std::uint16_t pointer, std::uint16_t tag) {
    const std::string v = ValueIn(tiff, pointer, tag);
    const ByteOrder order = tiff.substr(0, 2) == "MM" ? ByteOrder::Big : ByteOrder::Little;
    return v.size() == 4 ? Load32(v.data(), order) : v.size() == 2 ? Load16(v.data(), order) : 0;
}

// A camera's Exif segment: texts in the main directory, exposure, date and the pixel size in
// the Exif directory, a latitude in the GPS directory and a landscape thumbnail.
std::string CameraExif(kovanta::test::ExifOrder order, int width, int height, const std::string& thumbnail) {
    using namespace kovanta::test;
    // Built twice: the first pass has 0 for the GPS and thumbnail offsets and serves to learn the
    // length, the second fills them in. The length stays the same because each offset is a
    // four-byte value inside its entry. back() and front() below rely on the GPS entry being last
    // in the main list and the thumbnail offset being first in its own.
    ExifLayout layout;
    layout.main.fields = {ExifAscii(0x010F, "Kamerawerk"), ExifAscii(0x0110, "Model 7"),
                          ExifShort(0x0112, 1), ExifRaw(0x8825, 4, 1, 0)};
    layout.exif.fields = {ExifRational(0x829A, 1, 250), ExifAscii(0x9003, "2024:05:01 10:00:00"),
                          ExifShort(0xA002, std::uint16_t(width)), ExifLong(0xA003, std::uint32_t(height))};
    layout.thumbnail.fields = {ExifRaw(0x0201, 4, 1, 0), ExifLong(0x0202, std::uint32_t(thumbnail.size()))};
    // The GPS directory and the thumbnail go after what the layout lays out.
    std::string tiff = BuildExifTiff(layout, order);
    const std::uint32_t gps = std::uint32_t(tiff.size());
    // The GPS block takes 2 bytes for the count, 12 for one entry, 4 for the next link and 24 for
    // three rationals, so the thumbnail starts at gps + 42.
    const std::uint32_t thumb = gps + 2 + 12 + 4 + 24;
    layout.main.fields.back() = ExifRaw(0x8825, 4, 1, gps);
    layout.thumbnail.fields.front() = ExifRaw(0x0201, 4, 1, thumb);
    tiff = BuildExifTiff(layout, order);
    const ByteOrder bo = order == ExifOrder::Intel ? ByteOrder::Little : ByteOrder::Big;
    // The directory written by hand must use the byte order of the rest, since the header states
    // one order for the whole segment.
    ByteWriter w(bo);
    w.WriteU16(1);
    w.WriteU16(0x0002);  // GPSLatitude: three rationals after the directory
    w.WriteU16(5);
    w.WriteU32(3);
    // 24 bytes do not fit in the entry, so it holds the offset of the values right behind the
    // directory, gps + 18.
    w.WriteU32(gps + 2 + 12 + 4);
    w.WriteU32(0);
    // Degrees, minutes and seconds, each a numerator over 1.
    for (std::uint32_t v : {48u, 1u, 8u, 1u, 30u, 1u}) w.WriteU32(v);
    tiff += w.Take();
    // Fails if the second build changed its length or the GPS block is not 42 bytes long; either
    // would make the thumbnail offset wrong.
    EXPECT_EQ(tiff.size(), thumb);
    return "Exif" + std::string(2, '\0') + tiff + thumbnail;
}

// A camera's segment whose thumbnail tags claim bytes that hold its directories (from the main
// directory, from the Exif directory, the thumbnail directory itself) to the block's end, and
// the honest layout with the thumbnail last: turned and saved, the segment keeps every
// directory and the camera's facts, tells the turned size and carries a thumbnail that reads.
TEST(Save, AThumbnailClaimingTheRestOfTheBlockKeepsTheCamerasFacts) {
    using namespace kovanta::test;
    // Where the claimed thumbnail begins. The first three claims cover directories up to the end
    // of the block, so a save that cut out the claimed bytes would lose the camera's entries with
    // them. kHonest is the ordinary case to compare with.
    enum Claim { kFromMain, kFromExif, kFromThumbnailDirectory, kHonest };
    for (ExifOrder order : {ExifOrder::Intel, ExifOrder::Motorola}) {
        for (Claim claim : {kFromMain, kFromExif, kFromThumbnailDirectory, kHonest}) {
            SCOPED_TRACE(::testing::Message()
                         << (order == ExifOrder::Intel ? "Intel " : "Motorola ") << claim);
            ExifLayout layout;
            layout.main.fields = {ExifAscii(0x010F, "Kamerawerk"), ExifAscii(0x0110, "Model 7")};
            layout.exif.fields = {ExifRational(0x829A, 1, 250),
                                  ExifAscii(0x9003, "2024:05:01 10:00:00"), ExifShort(0xA002, 40),
                                  ExifShort(0xA003, 30)};
            // Placeholders of the final type and count, so the offsets and the size measured next
            // still hold once the real numbers are in.
            layout.thumbnail.fields = {ExifRaw(0x0201, 4, 1, 0), ExifRaw(0x0202, 4, 1, 0)};
            const ExifOffsets at = ExifDirectoryOffsets(layout);
            const std::uint32_t size = std::uint32_t(BuildExifTiff(layout, order).size());
            const std::string honest = MakeJpeg({.width = 16, .height = 12}).bytes;
            // A false claim starts at a directory and runs for size - from bytes. The honest one
            // starts at size, exactly where the JPEG is appended below.
            const std::uint32_t from = claim == kFromMain                 ? at.main
                                       : claim == kFromExif               ? at.exif
                                       : claim == kFromThumbnailDirectory ? at.thumbnail
                                                                          : size;
            const std::uint32_t length =
                claim == kHonest ? std::uint32_t(honest.size()) : size - from;
            layout.thumbnail.fields = {ExifRaw(0x0201, 4, 1, from), ExifRaw(0x0202, 4, 1, length)};
            const std::string tiff =
                BuildExifTiff(layout, order) + (claim == kHonest ? honest : "");

            Bitmap picture = MakeBitmap(
                40, 30, [](int x, int) { return x < 20 ? RGB(250, 0, 0) : RGB(0, 0, 250); });
            picture.metadata.jpegMarkers = {{0xE1, "Exif" + std::string(2, '\0') + tiff}};
            // 9000 is a quarter turn, so 40 by 30 becomes 30 by 40.
            Rotate(picture, 9000);
            const Bitmap back = Reload(SaveImageToMemory(picture, {kFormatJpeg, 24, 2}));
            std::string exif;
            for (const auto& m : back.metadata.jpegMarkers)
                if (m.marker == 0xE1) exif = m.data;
            ASSERT_TRUE(IsExifSegment(exif));
            // Offsets inside the segment count from the TIFF header, so the 6 bytes before it are
            // dropped. The result is a view into exif, which must stay unchanged while it is in
            // use.
            const std::string_view out = std::string_view(exif).substr(6);
            // A text value includes its closing zero, hence the explicit length: ten letters and a
            // zero make 11.
            EXPECT_EQ(ValueIn(out, 0, 0x010F), std::string("Kamerawerk\0", 11));
            EXPECT_EQ(ValueIn(out, 0, 0x0110), std::string("Model 7\0", 8));
            EXPECT_EQ(ValueIn(out, 0x8769, 0x9003), std::string("2024:05:01 10:00:00\0", 20));
            EXPECT_EQ(ValueIn(out, 0x8769, 0x829A).size(), 8u);
            // 40 and 30 went in as width and height; after the turn they must have changed places.
            EXPECT_EQ(NumberIn(out, 0x8769, 0xA002), 30u);
            EXPECT_EQ(NumberIn(out, 0x8769, 0xA003), 40u);
            EXPECT_GE(out.size(), std::size_t(size)) << "nothing of the camera's block is cut";
            // In the first three cases the claimed bytes are directories and no picture, so a
            // thumbnail that loads must have been made by the save.
            const std::string_view small = ExifThumbnail(exif);
            ASSERT_FALSE(small.empty());
            const Bitmap shown = Reload(std::string(small));
            EXPECT_LT(shown.Width(), shown.Height()) << "the thumbnail is the turned picture's";
        }
    }
}

// A camera's JPEG turned and saved: its Exif gives the turned size and carries a thumbnail
// turned with it; saved as TIFF it keeps the texts and the Exif and GPS directories, in both
// byte orders of the camera's segment.
TEST(Save, ExifFollowsThePictureIntoJpegAndTiff) {
    using kovanta::test::ExifOrder;
    const std::string thumbnail = kovanta::test::MakeJpeg({.width = 16, .height = 12}).bytes;
    for (ExifOrder order : {ExifOrder::Intel, ExifOrder::Motorola}) {
        SCOPED_TRACE(order == ExifOrder::Intel ? "Intel" : "Motorola");
        // The top-left quarter red, the rest blue: where the red lands shows the turn.
        Bitmap picture = MakeBitmap(40, 30, [](int x, int y) {
            return x < 20 && y < 15 ? RGB(250, 0, 0) : RGB(0, 0, 250);
        });
        picture.metadata.jpegMarkers = {{0xE1, CameraExif(order, 40, 30, thumbnail)}};
        // Tests the fixture first: if the thumbnail could not be found before the save, the checks
        // after it would blame the wrong step.
        ASSERT_EQ(ExifThumbnail(picture.metadata.jpegMarkers[0].data), thumbnail);

        // A copy is turned because the TIFF half below needs the picture and its segment unturned.
        Bitmap turned = picture;
        Rotate(turned, 9000);
        const Bitmap back = Reload(SaveImageToMemory(turned, {kFormatJpeg, 24, 2}));
        std::string exif;
        for (const auto& m : back.metadata.jpegMarkers)
            if (m.marker == 0xE1) exif = m.data;
        ASSERT_TRUE(IsExifSegment(exif));
        const std::string_view tiff = std::string_view(exif).substr(6);
        EXPECT_EQ(NumberIn(tiff, 0x8769, 0xA002), 30u);
        EXPECT_EQ(NumberIn(tiff, 0x8769, 0xA003), 40u);
        EXPECT_EQ(ValueIn(tiff, 0, 0x010F), std::string("Kamerawerk\0", 11));
        const std::string_view small = ExifThumbnail(exif);
        ASSERT_FALSE(small.empty());
        const Bitmap shown = Reload(std::string(small));
        EXPECT_LT(shown.Width(), shown.Height()) << "the thumbnail is turned with the picture";
        // 16 by 12 turned is 12 by 16.
        EXPECT_EQ(shown.Height(), 16);
        // Its top corners show the turned picture's: blue on the left, red on the right.
        EXPECT_LT(GetRValue(shown.GetPixel(0, 0)), 100);
        // The limits are wide because JPEG blurs colours near an edge: red is 250 or 0 in the
        // picture, and 150 and 100 still tell the two apart.
        EXPECT_GT(GetRValue(shown.GetPixel(shown.Width() - 1, 0)), 150);
        EXPECT_GT(GetRValue(turned.GetPixel(turned.Width() - 1, 0)), 150);

        // A TIFF file begins with the same header as Exif data, so ValueIn takes the whole file
        // with no prefix to drop.
        const std::string tif = SaveImageToMemory(picture, {kFormatTiff, 24, 2});
        EXPECT_EQ(ValueIn(tif, 0, 0x010F), std::string("Kamerawerk\0", 11));
        EXPECT_EQ(ValueIn(tif, 0, 0x0110), std::string("Model 7\0", 8));
        EXPECT_EQ(NumberIn(tif, 0x8769, 0xA002), 40u);
        EXPECT_EQ(NumberIn(tif, 0x8769, 0xA003), 30u);
        EXPECT_EQ(ValueIn(tif, 0x8769, 0x9003), std::string("2024:05:01 10:00:00\0", 20));
        const std::string exposure = ValueIn(tif, 0x8769, 0x829A);
        ASSERT_EQ(exposure.size(), 8u);
        // Read as little-endian for both camera orders: the saved TIFF has its own byte order, so
        // a Motorola segment's numbers must be converted and not copied byte by byte.
        EXPECT_EQ(Load32(exposure.data(), ByteOrder::Little), 1u);
        EXPECT_EQ(Load32(exposure.data() + 4, ByteOrder::Little), 250u);
        const std::string latitude = ValueIn(tif, 0x8825, 0x0002);
        ASSERT_EQ(latitude.size(), 24u);
        // Each rational takes 8 bytes, so byte 0 starts the degrees and byte 16 the seconds.
        EXPECT_EQ(Load32(latitude.data(), ByteOrder::Little), 48u);
        EXPECT_EQ(Load32(latitude.data() + 16, ByteOrder::Little), 30u);
        const Bitmap tiffBack = Reload(tif);
        EXPECT_TRUE(SamePixels(tiffBack, picture));
    }
}

// A segment whose directories do not hold up is written as it came and never read past.
TEST(Save, AnExifSegmentThatDoesNotHoldUpIsLeftAsItIs) {
    const std::string thumbnail = kovanta::test::MakeJpeg({.width = 16, .height = 12}).bytes;
    const std::string whole = CameraExif(kovanta::test::ExifOrder::Intel, 40, 30, thumbnail);
    // The cuts fall right behind the prefix, inside the 8-byte TIFF header, two bytes into the
    // second main entry (6 + 8 + 2 + 12 = 28), further on, and just before the end of the
    // thumbnail.
    for (std::size_t cut : {std::size_t(6), std::size_t(13), std::size_t(30), std::size_t(120), whole.size() - 5}) {
        SCOPED_TRACE(cut);
        std::string app1 = whole.substr(0, cut);
        const std::string before = app1;
        UpdateExifForPicture(app1, 30, 40, thumbnail);
        // The two shortest have no complete TIFF header and must stay byte for byte the same. The
        // longer ones are only required to get through the call.
        if (cut < 30) {
            EXPECT_EQ(app1, before);
        }
        EXPECT_TRUE(MoveExifDirectory(before, kExifDirectoryTag, 8, ByteOrder::Little, 1, 1).size() < 4096);
        // The results do not matter here; the calls have to cope with offsets that lead past the
        // cut.
        ExifMainTexts(before);
        ExifThumbnail(before);
    }
}

TEST(Save, TiffDescriptiveTagsAreCarried) {
    const std::string file = kovanta::test::MakeTiff({.orientation = 3, .description = "scan 12"}).bytes;
    // Description and orientation pass through the bitmap's own fields between the two files, so
    // both reading and writing are tested.
    const Bitmap b = Reload(file);
    ASSERT_EQ(b.metadata.tiffTexts.size(), 1u);
    const Bitmap back = Reload(SaveImageToMemory(b, {kFormatTiff, 0, 2}));
    ASSERT_EQ(back.metadata.tiffTexts.size(), 1u);
    EXPECT_EQ(back.metadata.tiffTexts[0].value, "scan 12");
    EXPECT_EQ(back.orientation, 3);
}

TEST(Save, FileSaveIsAtomic) {
    const std::string dir = std::string(std::getenv("HOME")) + "/out";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/a.bmp";
    kovanta::test::WriteFileBytes(path, "old");
    const Bitmap b = MakeBitmap(3, 3, Pattern);
    // A failing save (a format we do not write) leaves the old file and no temporary file.
    EXPECT_THROW(SaveImageFile(b, path, {kFormatPsd, 0, 2}), ImagingError);
    EXPECT_EQ(kovanta::test::ReadFileBytes(path), "old");
    SaveImageFile(b, path, {kFormatBmp, 24, 2});
    EXPECT_TRUE(SamePixels(LoadImageFile(path), b));
    // Counted after a failed and a finished save: a temporary file left by either would make it
    // two.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // A missing folder is an error; the save does not create it.
    EXPECT_THROW(SaveImageFile(b, dir + "/missing/a.bmp", {kFormatBmp, 24, 2}), ImagingError);
}

TEST(Save, ALinkKeepsPointingAtTheSavedImageAndNewFilesFollowTheUmask) {
    const std::string dir = std::string(std::getenv("HOME")) + "/linked";
    std::filesystem::create_directories(dir);
    kovanta::test::WriteFileBytes(dir + "/real.bmp", "old");
    ::chmod((dir + "/real.bmp").c_str(), 0640);
    // The target is relative and resolved from the link's own folder. A save that renamed its new
    // file over the link would turn the link into a plain file and leave the old bytes in
    // real.bmp.
    std::filesystem::create_symlink("real.bmp", dir + "/link.bmp");
    const Bitmap b = MakeBitmap(2, 2, Pattern);
    SaveImageFile(b, dir + "/link.bmp", {kFormatBmp, 24, 2});
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.bmp"));
    EXPECT_TRUE(SamePixels(LoadImageFile(dir + "/real.bmp"), b));
    struct stat st;
    ASSERT_EQ(::stat((dir + "/real.bmp").c_str(), &st), 0);
    // The mode set before the save must survive the replacement of the contents.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test. A new file gets 0666 without the bits of 027, which is 0640.
    const mode_t old = ::umask(027);
    SaveImageFile(b, dir + "/new.bmp", {kFormatBmp, 24, 2});
    ::umask(old);
    ASSERT_EQ(::stat((dir + "/new.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Snapshot, KeepsEveryLayoutExactly) {
    for (PixelLayout layout : {PixelLayout::Palette1, PixelLayout::Palette4, PixelLayout::Palette8,
                               PixelLayout::Grey8, PixelLayout::Bgr24, PixelLayout::Bgra32}) {
        Bitmap b = MakeBitmap(5, 3, Pattern, layout);
        // Two different resolutions and an orientation other than 1 reveal fields that were
        // swapped or left at a default.
        b.xDpi = 72;
        b.yDpi = 96;
        b.orientation = 7;
        b.metadata.jpegMarkers.push_back({0xE1, std::string("Exif\0\0", 6)});
        b.metadata.tiffTexts.push_back({270, "x"});
        const Bitmap back = LoadSnapshot(SaveSnapshot(b));
        EXPECT_EQ(back.Layout(), layout);
        // Compares raw bytes and not colours, so palette indices and alpha have to match as well.
        EXPECT_EQ(std::memcmp(back.Data(), b.Data(), b.ByteSize()), 0);
        EXPECT_EQ(back.Palette(), b.Palette());
        EXPECT_EQ(back.yDpi, 96);
        EXPECT_EQ(back.orientation, 7);
        EXPECT_EQ(back.metadata.jpegMarkers.size(), 1u);
        EXPECT_EQ(back.metadata.tiffTexts.size(), 1u);
    }
}

TEST(Snapshot, FilesArePrivate) {
    const std::string path = SaveSnapshot(MakeBitmap(2, 2, Pattern));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(SnapshotFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder someone else could read is refused.
    ::chmod(SnapshotFolder().c_str(), 0755);
    // The folder was accepted a moment ago, so this shows that its mode is checked on each call
    // and not only when it is made.
    EXPECT_THROW(SnapshotFolder(), ImagingError);
}

// A new user's cache folder may not exist yet: snapshots make it, private, whether it is named
// by XDG_CACHE_HOME or is the default one in the home folder.
TEST(Snapshot, AMissingCacheFolderIsMade) {
    // The test's own folders come back whatever happens, for the tests after this one.
    struct Environment {
        // Both variables are read before the cases change them, and both must be set, as a string
        // cannot be made from a null pointer.
        std::string cache = std::getenv("XDG_CACHE_HOME");
        std::string home = std::getenv("HOME");
        ~Environment() {
            ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
        }
    } environment;
    const std::string& home = environment.home;
    const std::string scratch = kovanta::test::Folders().scratch + "/missing-cache";
    std::filesystem::create_directories(scratch);
    const struct {
        const char* what;
        std::string xdgCache, home, expectedBase;
    } cases[] = {
        {"named", scratch + "/fresh-cache", home, scratch + "/fresh-cache"},
        {"default", "", scratch + "/fresh-home", scratch + "/fresh-home/.cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::mkdir(c.home.c_str(), 0700);
        // Removed altogether in the default case, so that the path has to come from the home
        // folder.
        if (c.xdgCache.empty())
            ::unsetenv("XDG_CACHE_HOME");
        else
            ::setenv("XDG_CACHE_HOME", c.xdgCache.c_str(), 1);
        ::setenv("HOME", c.home.c_str(), 1);
        std::string saved;
        EXPECT_NO_THROW(saved = SaveSnapshot(MakeBitmap(2, 2, Pattern)));
        // With position 0, rfind can match only at the start, so this asks whether the path begins
        // with the expected folder.
        EXPECT_EQ(saved.rfind(c.expectedBase + "/kovanta/undo/", 0), 0u) << saved;
        struct stat st;
        ASSERT_EQ(::stat(c.expectedBase.c_str(), &st), 0);
        // The save made the base folder as well, so that one has to be private too and not just
        // the folders below it.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_NO_THROW(RemoveStaleSnapshots());
    }
}

// A folder of the chain below the cache folder that is a link, or another user's, is never
// entered: the snapshot fails and nothing is written where the link leads.
TEST(Snapshot, ALinkOrAForeignFolderInTheChainIsRefused) {
    const std::string cache = std::getenv("XDG_CACHE_HOME");
    const std::string elsewhere = kovanta::test::Folders().scratch + "/elsewhere";
    // plant builds one bad chain in a cache folder that was just emptied. An ASSERT inside it
    // leaves the lambda, not the test.
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"kovanta is a link",
         [&] { ASSERT_EQ(::symlink(elsewhere.c_str(), (cache + "/kovanta").c_str()), 0); }},
        {"undo is a link",
         [&] {
             ASSERT_EQ(::mkdir((cache + "/kovanta").c_str(), 0700), 0);
             ASSERT_EQ(::symlink(elsewhere.c_str(), (cache + "/kovanta/undo").c_str()), 0);
         }},
        {"undo is another user's",
         [&] {
             ASSERT_EQ(::mkdir((cache + "/kovanta").c_str(), 0700), 0);
             ASSERT_EQ(::mkdir((cache + "/kovanta/undo").c_str(), 0700), 0);
             ASSERT_EQ(::chown((cache + "/kovanta/undo").c_str(), 65534, 65534), 0);  // as root
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a link and not what it points to, so elsewhere is cleared by a call
        // of its own.
        std::filesystem::remove_all(cache + "/kovanta");
        std::filesystem::remove_all(elsewhere);
        // elsewhere belongs to the test's user and gets mode 0700, so it would pass a check of
        // owner and mode; that leaves the link itself as the reason to refuse it.
        ASSERT_TRUE(std::filesystem::create_directory(elsewhere));
        ::chmod(elsewhere.c_str(), 0700);
        c.plant();
        EXPECT_THROW(SaveSnapshot(MakeBitmap(2, 2, Pattern)), ImagingError);
        // Cleaning up walks the same chain and must refuse it too, or it could delete files where
        // the link leads.
        EXPECT_THROW(RemoveStaleSnapshots(), ImagingError);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    }
}

// The undo folder is swapped for a link and back while snapshots are saved: each snapshot lands
// in the real folder or fails, and none ever lands where the link leads.
TEST(Snapshot, AFolderSwappedForALinkDuringSavesNeverReceivesASnapshot) {
    const std::string undo = SnapshotFolder();
    // A neighbour of the undo folder, so that rename can move the folder there and back within one
    // file system.
    const std::string aside = undo + ".aside";
    const std::string elsewhere = kovanta::test::Folders().scratch + "/elsewhere";
    // create_directory returns false for a folder that exists, so the test needs a scratch folder
    // without an elsewhere in it.
    ASSERT_TRUE(std::filesystem::create_directory(elsewhere));
    ::chmod(elsewhere.c_str(), 0700);
    // Set by this thread and read by the other, hence atomic.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            // One round moves the folder away, puts the link in its place, gives the saves a
            // chance to run, removes the link and moves the folder back. Steps can fail when a
            // save makes the folder anew in a gap; their results are ignored and the next round
            // tries again.
            if (::rename(undo.c_str(), aside.c_str()) != 0) continue;
            ::symlink(elsewhere.c_str(), undo.c_str());
            std::this_thread::yield();
            ::unlink(undo.c_str());
            ::rmdir(undo.c_str());  // made afresh by a save meanwhile
            ::rename(aside.c_str(), undo.c_str());
        }
    });
    int saved = 0;
    // Many tiny saves raise the chance of meeting each stage of the swap. A refusal is an allowed
    // outcome and is ignored; the count of saved ones shows that not all were refused.
    for (int i = 0; i < 3000; ++i) {
        try {
            SaveSnapshot(MakeBitmap(1, 1, Pattern));
            ++saved;
        } catch (const ImagingError&) {
        }
    }
    stop = true;
    // The swapping has to be over before elsewhere is examined, and a std::thread must be joined
    // before it is destroyed.
    swapper.join();
    EXPECT_GT(saved, 0);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(Snapshot, OnlyTheFilesOfEndedProcessesAreRemoved) {
    const std::string mine = SaveSnapshot(MakeBitmap(2, 2, Pattern));
    // A child writes a snapshot and ends; its file is stale.
    const pid_t child = ::fork();
    // The child is a copy of the whole test program. _exit ends it without running exit handlers
    // or flushing buffers copied from the parent, so it does not go on with the tests.
    if (child == 0) {
        SaveSnapshot(MakeBitmap(2, 2, Pattern));
        ::_exit(0);
    }
    // Waiting also clears the ended child away; until then its process number still exists and
    // could pass for a running process.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string folder = SnapshotFolder();
    kovanta::test::WriteFileBytes(folder + "/pth-999999999-1-abcdef", "x");  // no such process
    kovanta::test::WriteFileBytes(folder + "/unrelated", "x");
    // The two are the child's file and the invented one. This process is still running, so its
    // file stays, and unrelated does not have a snapshot's name.
    EXPECT_EQ(RemoveStaleSnapshots(), 2);
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_TRUE(std::filesystem::exists(folder + "/unrelated"));
}

TEST(Snapshot, DamagedBytesFailWithTheirCode) {
    // Works on bytes in memory, so no folder or file mode can influence the outcome.
    const std::string good = WriteSnapshot(MakeBitmap(3, 2, Pattern));
    // The second case swaps the first two bytes and keeps the length, so only the signature is
    // wrong. The third lacks a single byte at the end, the smallest possible cut.
    const struct { const char* name; std::string bytes; int code; } cases[] = {
        {"empty", "", kErrorFileRead},
        {"other", std::string("BM") + good.substr(2), kErrorInvalidFormat},
        {"cut", good.substr(0, good.size() - 1), kErrorFileRead},
    };
    for (const auto& c : cases) {
        try {
            ReadSnapshot(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << c.name;
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), c.code) << c.name;
        }
    }
}

}  // namespace
}  // namespace kovanta::imaging
