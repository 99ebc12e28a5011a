/*
 * Runs image files built in memory or on disk through the load, thumbnail and file information
 * calls and compares the results with what the fixtures say they contain. Failures are checked by
 * the code carried in ImagingError, so the helpers turn a thrown error into a number that tables
 * can list. Most tests are tables of small generated files; others patch header bytes to reach one
 * particular refusal. The later tests cover stopping a load through a polled callback, reading by
 * path, and sparse TIFF files far larger than memory use may grow.
 */
#include "imaging/error.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "tests/imaging/testimages.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace kovanta::imaging {
namespace {

using kovanta::test::ImageFixture;
using testing::MatchesFixture;

// Errors are left to propagate, so a test that expects success fails on any throw.
Bitmap Decode(const std::string& bytes, LoadOptions options = {}) {
    return LoadImageFromMemory(bytes.data(), bytes.size(), options);
}

// Gives kSuccess when the load returns. Only ImagingError is caught; another exception type
// escapes and fails the calling test.
int DecodeError(const std::string& bytes) {
    try {
        Decode(bytes);
    } catch (const ImagingError& e) {
        return e.Code();
    }
    return kSuccess;
}

// The same for the information call, which can refuse a file separately from the decoder.
int InfoError(const std::string& bytes) {
    try {
        ReadFileInfoFromMemory(bytes.data(), bytes.size());
    } catch (const ImagingError& e) {
        return e.Code();
    }
    return kSuccess;
}

// One file with the results expected from both the decoder and the information call. Layout and
// infoBits are separate because they may differ: a 16-bit BMP loads as Bgr24 but is reported with
// 16 bits.
struct Case {
    const char* name;
    ImageFixture fixture;
    PixelLayout layout;   // the native layout it must load into
    int format;           // what the file information reports
    int infoBits;
    // Zero by default, so a lossless format has to match its fixture exactly; lossy entries set
    // their own value.
    int tolerance = 0;
};

// Builds the table anew on each call. The entries vary depth, compression, row order and tiling
// within each format, and odd widths such as 13 or 19 leave 1-bit rows ending inside a byte.
std::vector<Case> NativeCases() {
    using namespace kovanta::test;
    std::vector<Case> c;
    c.push_back({"bmp 1", MakeBmp({.width = 13, .height = 3, .bits = 1}), PixelLayout::Palette1, kFormatBmp, 1});
    c.push_back({"bmp 4", MakeBmp({.bits = 4}), PixelLayout::Palette4, kFormatBmp, 4});
    c.push_back({"bmp 8", MakeBmp({.bits = 8}), PixelLayout::Palette8, kFormatBmp, 8});
    c.push_back({"bmp 8 core header", MakeBmp({.bits = 8, .coreHeader = true}), PixelLayout::Palette8, kFormatBmp, 8});
    c.push_back({"bmp 16 555", MakeBmp({.bits = 16}), PixelLayout::Bgr24, kFormatBmp, 16});
    // Compression 3 in a BMP means the channel masks are stored in the file, so the decoder has to
    // read them instead of assuming 5-5-5.
    c.push_back({"bmp 16 565 fields", MakeBmp({.bits = 16, .compression = 3}), PixelLayout::Bgr24, kFormatBmp, 16});
    c.push_back({"bmp 24", MakeBmp({.width = 7, .bits = 24}), PixelLayout::Bgr24, kFormatBmp, 24});
    c.push_back({"bmp 24 top-down", MakeBmp({.bits = 24, .topDown = true}), PixelLayout::Bgr24, kFormatBmp, 24});
    c.push_back({"bmp 32", MakeBmp({.bits = 32}), PixelLayout::Bgra32, kFormatBmp, 32});
    c.push_back({"bmp 32 fields", MakeBmp({.bits = 32, .compression = 3}), PixelLayout::Bgra32, kFormatBmp, 32});
    // Compression 1 is the 8-bit run-length form and 2 the 4-bit one; each keeps its palette
    // layout after unpacking.
    c.push_back({"bmp rle8", MakeBmp({.width = 9, .height = 4, .bits = 8, .compression = 1}), PixelLayout::Palette8, kFormatBmp, 8});
    c.push_back({"bmp rle4", MakeBmp({.width = 9, .height = 4, .bits = 4, .compression = 2}), PixelLayout::Palette4, kFormatBmp, 4});
    c.push_back({"pcx 1x1", MakePcx({.width = 11, .bits = 1, .planes = 1}), PixelLayout::Palette1, kFormatPcx, 1});
    // Four one-bit planes combine into a 4-bit palette index per pixel, so both layout and
    // reported depth are 4.
    c.push_back({"pcx 1x4", MakePcx({.width = 11, .bits = 1, .planes = 4}), PixelLayout::Palette4, kFormatPcx, 4});
    c.push_back({"pcx 8x1", MakePcx({.bits = 8, .planes = 1}), PixelLayout::Palette8, kFormatPcx, 8});
    c.push_back({"pcx 8x3", MakePcx({.bits = 8, .planes = 3}), PixelLayout::Bgr24, kFormatPcx, 24});
    c.push_back({"pcx 8x3 raw", MakePcx({.bits = 8, .planes = 3, .rle = false}), PixelLayout::Bgr24, kFormatPcx, 24});
    c.push_back({"psd rgb rle", MakePsd({.mode = 3}), PixelLayout::Bgr24, kFormatPsd, 24});
    // The 16-bit channels are reduced to 8 on loading, and the information gives 24 here, whereas
    // the 16-bit PNG below is reported as 48.
    c.push_back({"psd rgb raw 16", MakePsd({.mode = 3, .depth = 16, .compression = 0}), PixelLayout::Bgr24, kFormatPsd, 24});
    c.push_back({"psd grey", MakePsd({.mode = 1}), PixelLayout::Grey8, kFormatPsd, 8});
    c.push_back({"psd indexed", MakePsd({.mode = 2}), PixelLayout::Palette8, kFormatPsd, 8});
    // CMYK is converted to Bgr24 on loading, but the information still counts four channels of 8
    // bits.
    c.push_back({"psd cmyk", MakePsd({.mode = 4}), PixelLayout::Bgr24, kFormatPsd, 32});
    c.push_back({"psd bitmap", MakePsd({.width = 10, .mode = 0, .depth = 1}), PixelLayout::Palette1, kFormatPsd, 1});
    c.push_back({"tiff rgb", MakeTiff({.photometric = 2}), PixelLayout::Bgr24, kFormatTiff, 24});
    // The reported TIFF format depends on the content: LZW, deflate and PackBits share
    // kFormatTiffCompressed, while CMYK, fax and JPEG data each have their own value.
    c.push_back({"tiff rgb lzw tiled", MakeTiff({.width = 20, .height = 18, .photometric = 2, .compression = 5, .tiled = true}), PixelLayout::Bgr24, kFormatTiffCompressed, 24});
    c.push_back({"tiff rgb deflate", MakeTiff({.photometric = 2, .compression = 8}), PixelLayout::Bgr24, kFormatTiffCompressed, 24});
    // The last value is the tolerance, one step for the CMYK to RGB conversion.
    c.push_back({"tiff cmyk", MakeTiff({.photometric = 5}), PixelLayout::Bgr24, kFormatTiffCmyk, 32, 1});
    c.push_back({"tiff palette 8 packbits", MakeTiff({.photometric = 3, .bits = 8, .compression = 32773}), PixelLayout::Palette8, kFormatTiffCompressed, 8});
    c.push_back({"tiff palette 4 tiled", MakeTiff({.width = 20, .height = 17, .photometric = 3, .bits = 4, .tiled = true}), PixelLayout::Palette4, kFormatTiff, 4});
    c.push_back({"tiff grey 8", MakeTiff({.photometric = 1, .bits = 8}), PixelLayout::Grey8, kFormatTiff, 8});
    // Photometric 0 stores white as zero, so the palette has to run from white to black for the
    // pixels to match.
    c.push_back({"tiff grey 4 white is zero", MakeTiff({.photometric = 0, .bits = 4}), PixelLayout::Palette4, kFormatTiff, 4});
    c.push_back({"tiff 1 bit", MakeTiff({.width = 19, .photometric = 1, .bits = 1}), PixelLayout::Palette1, kFormatTiff, 1});
    c.push_back({"tiff 1 bit fax", MakeTiff({.width = 19, .photometric = 0, .bits = 1, .compression = 4}), PixelLayout::Palette1, kFormatTiffFax, 1});
    c.push_back({"tiff ycbcr jpeg", MakeTiff({.width = 16, .height = 16, .photometric = 6, .compression = 7}), PixelLayout::Bgr24, kFormatTiffJpeg, 24});
    c.push_back({"png rgb", MakePng({.colourType = 2}), PixelLayout::Bgr24, kFormatPng, 24});
    c.push_back({"png rgb 16 interlaced", MakePng({.width = 9, .height = 9, .colourType = 2, .depth = 16, .interlaced = true}), PixelLayout::Bgr24, kFormatPng, 48});
    c.push_back({"png rgba", MakePng({.colourType = 6}), PixelLayout::Bgra32, kFormatPng, 32});
    c.push_back({"png grey", MakePng({.colourType = 0}), PixelLayout::Grey8, kFormatPng, 8});
    // Two-bit images widen on loading, grey to Grey8 and palette to Palette8, while the
    // information keeps reporting 2.
    c.push_back({"png grey 2", MakePng({.colourType = 0, .depth = 2}), PixelLayout::Grey8, kFormatPng, 2});
    c.push_back({"png grey 1", MakePng({.width = 11, .colourType = 0, .depth = 1}), PixelLayout::Palette1, kFormatPng, 1});
    c.push_back({"png palette 4", MakePng({.colourType = 3, .depth = 4}), PixelLayout::Palette4, kFormatPng, 4});
    c.push_back({"png palette 2", MakePng({.colourType = 3, .depth = 2}), PixelLayout::Palette8, kFormatPng, 2});
    // JPEG is lossy, so its entries carry a tolerance: 12 for colour and 6 for grey.
    c.push_back({"jpeg colour", MakeJpeg({}), PixelLayout::Bgr24, kFormatJpeg, 24, 12});
    c.push_back({"jpeg progressive", MakeJpeg({.progressive = true}), PixelLayout::Bgr24, kFormatJpeg, 24, 12});
    c.push_back({"jpeg grey", MakeJpeg({.components = 1}), PixelLayout::Grey8, kFormatJpeg, 8, 6});
    c.push_back({"jpeg cmyk", MakeJpeg({.components = 4}), PixelLayout::Bgr24, kFormatJpeg, 32, 12});
    return c;
}

TEST(Codecs, EveryFormatLoadsAtItsOwnDepth) {
    for (const Case& c : NativeCases()) {
        // Names the entry in every failure message of this pass, since all formats share the same
        // checks.
        SCOPED_TRACE(c.name);
        const Bitmap b = Decode(c.fixture.bytes);
        EXPECT_EQ(b.Layout(), c.layout);
        // A fixture without expected pixels is checked only by its width here; its height is still
        // checked through the information below.
        if (!c.fixture.expected.empty()) EXPECT_TRUE(MatchesFixture(b, c.fixture, c.tolerance));
        else EXPECT_EQ(b.Width(), c.fixture.width);
        const FileInfo info = ReadFileInfoFromMemory(c.fixture.bytes.data(), c.fixture.bytes.size());
        EXPECT_EQ(info.width, c.fixture.width);
        EXPECT_EQ(info.height, c.fixture.height);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.bitsPerPixel, c.infoBits);
    }
}

TEST(Codecs, DcxReadsItsFirstPage) {
    // The two pages differ in size, so a width of 6 can only come from the first one.
    const ImageFixture first = kovanta::test::MakePcx({.width = 6, .height = 4});
    const ImageFixture second = kovanta::test::MakePcx({.width = 3, .height = 2});
    const std::string dcx = kovanta::test::MakeDcx({first.bytes, second.bytes});
    EXPECT_TRUE(MatchesFixture(Decode(dcx), first));
    const FileInfo info = ReadFileInfoFromMemory(dcx.data(), dcx.size());
    EXPECT_EQ(info.format, kFormatDcx);
    EXPECT_EQ(info.width, 6);
}

// A save of the one page read would lose the others: the information says when there are more.
TEST(Codecs, FurtherPagesAreReported) {
    using namespace kovanta::test;
    const std::string page = MakePcx({}).bytes;
    // A DCX holding one page must answer false, so the flag has to follow the page count and not
    // the container type.
    const struct { const char* name; std::string bytes; bool more; } cases[] = {
        {"dcx of two", MakeDcx({page, page}), true},
        {"dcx of one", MakeDcx({page}), false},
        {"pcx", page, false},
        {"tiff", MakeTiff({}).bytes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFileInfoFromMemory(c.bytes.data(), c.bytes.size()).morePages, c.more);
    }
}

TEST(Codecs, ResolutionAndOrientationAreReported) {
    using namespace kovanta::test;
    // A file without a resolution reports 0 and one without an orientation reports 1. Only the
    // TIFF and JPEG entries carry an orientation, in a tag and in Exif data.
    const struct { const char* name; std::string bytes; int dpi; int orientation; } cases[] = {
        {"bmp", MakeBmp({.dpi = 300}).bytes, 300, 1},
        {"bmp without", MakeBmp({}).bytes, 0, 1},
        {"pcx", MakePcx({.dpi = 96}).bytes, 96, 1},
        {"psd", MakePsd({.dpi = 240}).bytes, 240, 1},
        {"tiff", MakeTiff({.orientation = 6, .dpi = 200}).bytes, 200, 6},
        {"png", MakePng({.dpi = 72}).bytes, 72, 1},
        {"png without", MakePng({}).bytes, 0, 1},
        {"jpeg", MakeJpeg({.exifOrientation = 8, .dpi = 180}).bytes, 180, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileInfo info = ReadFileInfoFromMemory(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(info.xDpi, c.dpi);
        EXPECT_EQ(info.yDpi, c.dpi);
        EXPECT_EQ(info.orientation, c.orientation);
        // The decoded bitmap must carry the same values as the information, since a caller may
        // have only one of the two.
        const Bitmap b = Decode(c.bytes);
        EXPECT_EQ(b.xDpi, c.dpi);
        EXPECT_EQ(b.orientation, c.orientation);
    }
}

// A PCX header whose corners give the sides `w` x `h`.
std::string PcxWithSize(int w, int h) {
    // Starts from a complete small file and changes only the size fields, so the pixel data stays
    // far too short for a large claim.
    std::string bytes = kovanta::test::MakePcx({}).bytes;
    // The corners are inclusive and stored low byte first, hence the minus one: 15001 becomes
    // 15000, written as 0x98 then 0x3A. This relies on the left and top corners being 0.
    bytes[8] = char((w - 1) & 255);
    bytes[9] = char((w - 1) >> 8);
    bytes[10] = char((h - 1) & 255);
    bytes[11] = char((h - 1) >> 8);
    // Bytes per line must be even: 15001 becomes 15002 and 15000 stays as it is.
    const int line = w + (w & 1);
    bytes[66] = char(line & 255);
    bytes[67] = char(line >> 8);
    return bytes;
}

TEST(Codecs, EachErrorCodeComesFromACraftedFile) {
    using namespace kovanta::test;
    // Each variant below is a copy of a valid file with one field changed, so the expected code
    // can be traced to that field alone.
    std::string bmp = MakeBmp({.bits = 24}).bytes;
    std::string bmpBits = bmp;
    bmpBits[28] = 7;  // 7 bits per pixel
    std::string bmpCompression = bmp;
    // Offset 30 is the BMP compression field.
    bmpCompression[30] = 9;
    std::string bmpHeader = bmp;
    bmpHeader[14] = 20;  // no such header size
    std::string psd16k = MakePsd({}).bytes;
    psd16k[4] = 0;
    psd16k[5] = 2;  // the large-document version
    std::string psdCompression = MakePsd({.compression = 0}).bytes;
    // The compression word sits right before the pixel data: 26 + 4 + 4 + 28 + 4 bytes in.
    psdCompression[66] = 0;
    psdCompression[67] = 3;
    // A PSD claiming 15000 x 15000 at 16 bits per channel on a few bytes of pixels: refused for
    // its missing bytes before the planes are allocated.
    std::string psdHuge = MakePsd({.mode = 4, .depth = 16, .compression = 0}).bytes;
    // Offsets 14 and 18 hold height and width as four bytes, high byte first. 15000 is 58 * 256 +
    // 152, so the upper two bytes are zero. At four channels of two bytes the claim comes to 1.8
    // GB.
    for (int at : {14, 18}) {
        psdHuge[std::size_t(at)] = 0;
        psdHuge[std::size_t(at) + 1] = 0;
        psdHuge[std::size_t(at) + 2] = char(15000 >> 8);
        psdHuge[std::size_t(at) + 3] = char(15000 & 255);
    }
    // One pixel beyond the largest accepted side, in a single row so the file itself stays small.
    const std::string tiffLimit = MakeTiff({.width = 15001, .height = 1, .photometric = 1}).bytes;
    const std::string jpeg = MakeJpeg({}).bytes;
    // Content that is not recognised gives kErrorInvalidFormat; a recognised file that ends too
    // early gives kErrorFileRead. The strings with an explicit length contain zero bytes, which
    // would otherwise cut them short. The BMP cut at 20 bytes ends inside its second header, and
    // the PCX cut at 140 keeps its 128-byte header and 12 bytes of data.
    const struct { const char* name; std::string bytes; int code; } cases[] = {
        {"empty", "", kErrorInvalidFormat},
        {"text", "hello, this is not an image", kErrorInvalidFormat},
        {"wmf", std::string("\xD7\xCD\xC6\x9A\0\0", 6), kErrorInvalidFormat},
        {"emf", std::string("\x01\0\0\0\x6C\0\0\0", 8), kErrorInvalidFormat},
        {"bmp truncated", bmp.substr(0, bmp.size() - 10), kErrorFileRead},
        {"bmp header only", bmp.substr(0, 20), kErrorFileRead},
        {"bmp bits", bmpBits, kErrorUnsupportedBits},
        {"bmp compression", bmpCompression, kErrorUnknownCompression},
        {"bmp header size", bmpHeader, kErrorUnsupportedSubtype},
        {"pcx too wide", PcxWithSize(15001, 3), kErrorInvalidSize},
        {"pcx truncated", MakePcx({}).bytes.substr(0, 140), kErrorFileRead},
        {"psd version 2", psd16k, kErrorUnsupportedSubtype},
        {"psd compression", psdCompression, kErrorUnknownCompression},
        {"psd huge", psdHuge, kErrorFileRead},
        {"tiff too wide", tiffLimit, kErrorInvalidSize},
        {"jpeg truncated", jpeg.substr(0, jpeg.size() / 2), kErrorFileRead},
        {"jpeg header cut", jpeg.substr(0, 30), kErrorFileRead},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeError(c.bytes), c.code) << c.name;
}

TEST(Codecs, SizeLimitIsCheckedBeforePixelMemory) {
    // A 15000 x 15000 PCX header on a file of a few hundred bytes: refused for its memory when
    // the limit is lower, and the 15001-pixel one for its size, both without a large allocation.
    LoadOptions small;
    // 1 MiB. Even at one bit a pixel, 15000 x 15000 needs about 28 MB, so the load has to fail on
    // memory while the size itself is allowed.
    small.memoryLimit = 1 << 20;
    try {
        Decode(PcxWithSize(15000, 15000), small);
        ADD_FAILURE() << "loaded";
    } catch (const ImagingError& e) {
        EXPECT_EQ(e.Code(), kErrorNoMemory);
    }
    EXPECT_EQ(InfoError(PcxWithSize(15001, 2)), kErrorInvalidSize);
    // Only the first 200 bytes are passed, enough for the 128-byte header. The temporary string
    // lives until the end of the statement, so the pointer stays valid during the call.
    const FileInfo info = ReadFileInfoFromMemory(PcxWithSize(15000, 15000).data(), 200);
    EXPECT_EQ(info.width, 15000);
}

TEST(Codecs, ThumbnailFitsTheBoxWithTheAspectRatio) {
    using namespace kovanta::test;
    // The longer side decides the scale: 640 x 480 in a box of 200 is scaled by 200/640, giving
    // 200 x 150, and 90 x 400 is halved to 45 x 200. A picture that already fits, such as 64 x 48,
    // is not enlarged.
    const struct { const char* name; std::string bytes; int box; int w; int h; } cases[] = {
        {"jpeg scaled by the decoder", MakeJpeg({.width = 640, .height = 480, .quality = 50}).bytes, 200, 200, 150},
        {"jpeg portrait", MakeJpeg({.width = 90, .height = 400, .quality = 50}).bytes, 200, 45, 200},
        {"jpeg smaller than the box", MakeJpeg({.width = 64, .height = 48}).bytes, 200, 64, 48},
        {"bmp", MakeBmp({.width = 400, .height = 100}).bytes, 200, 200, 50},
        {"tiff", MakeTiff({.width = 300, .height = 300, .photometric = 3, .bits = 8}).bytes, 100, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailOptions options;
        options.width = c.box;
        options.height = c.box;
        const Bitmap b = LoadThumbnailFromMemory(c.bytes.data(), c.bytes.size(), options);
        EXPECT_EQ(b.Width(), c.w);
        EXPECT_EQ(b.Height(), c.h);
        // Palette input, like the 8-bit TIFF in the table, must come out as direct colour or grey.
        EXPECT_TRUE(b.Layout() == PixelLayout::Bgr24 || b.Layout() == PixelLayout::Grey8);
    }
}

TEST(Codecs, ThumbnailKeepsTheColours) {
    // The JPEG gradient scaled to 1/4: corners keep their colours within the codec's error.
    const ImageFixture f = kovanta::test::MakeJpeg({.width = 800, .height = 800});
    // Left at its defaults, which must give a 200 pixel box for the sizes below to hold.
    ThumbnailOptions options;
    const Bitmap b = LoadThumbnailFromMemory(f.bytes.data(), f.bytes.size(), options);
    ASSERT_EQ(b.Width(), 200);
    // Each thumbnail point is paired with its place in the source at four times the coordinates;
    // the far edge pairs 199 with 799, the last pixel of each.
    const struct { int x, y, fx, fy; } points[] = {{0, 0, 0, 0}, {199, 0, 799, 0}, {100, 100, 400, 400}, {199, 199, 799, 799}};
    for (const auto& p : points) {
        const COLORREF got = b.GetPixel(p.x, p.y), want = f.At(p.fx, p.fy);
        EXPECT_NEAR(GetRValue(got), GetRValue(want), 12) << p.x << "," << p.y;
        EXPECT_NEAR(GetGValue(got), GetGValue(want), 12) << p.x << "," << p.y;
        EXPECT_NEAR(GetBValue(got), GetBValue(want), 12) << p.x << "," << p.y;
    }
}

TEST(Codecs, StopFlagEndsTheLoad) {
    using namespace kovanta::test;
    const std::string files[] = {MakeJpeg({.width = 400, .height = 400}).bytes,
                                 MakeJpeg({.width = 400, .height = 400, .progressive = true}).bytes,
                                 MakeBmp({.width = 300, .height = 300}).bytes,
                                 MakeTiff({.width = 64, .height = 64}).bytes,
                                 MakePng({.width = 64, .height = 64}).bytes};
    for (const std::string& bytes : files) {
        // Already set before the load starts, so the first poll has to end it.
        std::atomic<bool> stop{true};
        ThumbnailOptions options;
        // Captures the flag by reference, so clearing it below also changes what these same
        // options answer.
        options.stop = [&] { return stop.load(); };
        try {
            LoadThumbnailFromMemory(bytes.data(), bytes.size(), options);
            ADD_FAILURE() << "not stopped";
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), kErrorStopped);
        }
        // The same bytes and options must load once the flag is cleared: a stopped load may leave
        // nothing behind that affects the next.
        stop = false;
        EXPECT_NO_THROW(LoadThumbnailFromMemory(bytes.data(), bytes.size(), options));
    }
}

TEST(Codecs, StopFlagIsPolledDuringTheDecode) {
    // The flag turns on at its third poll: the decoder must still be asking while it decodes.
    using namespace kovanta::test;
    // The pictures are tall or large enough for at least three polls; a decoder that asked only at
    // the start would finish and fail the test.
    const std::string files[] = {MakeJpeg({.width = 1200, .height = 900, .quality = 50}).bytes,
                                 MakeBmp({.width = 300, .height = 1000}).bytes,
                                 MakeTiff({.width = 64, .height = 64}).bytes,
                                 MakePng({.width = 64, .height = 200}).bytes};
    for (const std::string& bytes : files) {
        int polls = 0;
        LoadOptions options;
        // Stays true from the third poll on, so a decoder that kept asking after the answer would
        // push the count beyond 3.
        options.stop = [&] { return ++polls >= 3; };
        try {
            LoadImageFromMemory(bytes.data(), bytes.size(), options);
            ADD_FAILURE() << "not stopped after " << polls << " polls";
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), kErrorStopped);
            // Exactly three: the load must end at the first true answer, without polling again.
            EXPECT_EQ(polls, 3);
        }
    }
}

TEST(Codecs, FilesAreReadFromDisk) {
    // HOME has to be set, because a std::string cannot be built from the null that getenv gives
    // otherwise.
    const std::string dir = std::string(std::getenv("HOME")) + "/images";
    const ImageFixture f = kovanta::test::MakeTiff({.width = 40, .height = 30});
    kovanta::test::WriteFileBytes(dir + "/a.tif", f.bytes);
    EXPECT_TRUE(MatchesFixture(LoadImageFile(dir + "/a.tif"), f));
    EXPECT_EQ(ReadFileInfo(dir + "/a.tif").width, 40);
    // A pipe without a writer would hold a blocking open for ever.
    ASSERT_EQ(::mkfifo((dir + "/pipe.jpg").c_str(), 0600), 0);
    // The empty name leaves the directory path itself, so a missing file, a pipe and a directory
    // must all be refused with the same code.
    for (const char* name : {"/missing.jpg", "/pipe.jpg", ""}) {
        // Both entry points open the path, so each has to refuse it and neither may hang on the
        // pipe.
        for (const bool info : {true, false}) {
            try {
                if (info)
                    ReadFileInfo(dir + name);
                else
                    LoadImageFile(dir + name);
                ADD_FAILURE() << name;
            } catch (const ImagingError& e) {
                EXPECT_EQ(e.Code(), kErrorFileRead) << name;
            }
        }
    }
}

TEST(Codecs, InfoOfALargeFileReadsOnlyWhatItNeeds) {
    // A TIFF whose directory lies after a long strip: the information is still found.
    const ImageFixture f = kovanta::test::MakeTiff({.width = 600, .height = 200});
    const std::string path = std::string(std::getenv("HOME")) + "/big.tif";
    kovanta::test::WriteFileBytes(path, f.bytes);
    // Guards the premise: if the generated file shrank below 256 KiB, the directory would no
    // longer lie far enough in for the test to mean anything.
    ASSERT_GT(f.bytes.size(), 256u * 1024u);
    EXPECT_EQ(ReadFileInfo(path).height, 200);
}

// Sparse TIFF files whose directory lies gigabytes in (the holes cost no disk): the header is
// found by offset, loads read the strips they need, and what cannot fit is refused before any
// large allocation. Each reading adds little to the process's peak memory.
TEST(Codecs, TiffDirectoryFarIntoAHugeFileIsReadByOffset) {
    using namespace kovanta::test;
    // The two codes are separate because the information needs only the directory, while a load
    // also needs the strips: the overlong compressed strip passes the first and fails the second.
    struct SparseCase {
        const char* name;
        SparseTiffSpec spec;
        int infoError;  // kSuccess: the information is read
        int loadError;  // kSuccess: the ramp loads
    };
    const SparseCase cases[] = {
        {"2 GB into 1 TiB", SparseTerabyteTiff(), kSuccess, kSuccess},
        {"3 GB into 6 GB", SparseSixGigabyteTiff(), kSuccess, kSuccess},
        {"a compressed strip claiming 3 GB", SparseLongStripTiff(), kSuccess, kErrorInvalidFormat},
        {"wider than any picture",
         {.fileSize = std::uint64_t(6) << 30, .width = 20000, .height = 4},
         kErrorInvalidSize,
         kErrorInvalidSize},
        {"directory past the end", SparseCutTiff(), kErrorInvalidFormat, kErrorInvalidFormat},
    };
    // Taken once before all cases. A peak never falls, so the unsigned difference at the end
    // cannot wrap and covers every load together.
    const std::uint64_t before = kovanta::test::PeakResidentBytes();
    for (const SparseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = kovanta::test::ScratchPath(std::string(c.name) + ".tif");
        // Stops the test if the sparse file cannot be made, as the codes below would then describe
        // a missing file.
        ASSERT_TRUE(kovanta::test::WriteSparseTiff(path, c.spec)) << std::strerror(errno);
        // Runs a call and gives its error code or kSuccess. The cast to int is needed because all
        // returns of a lambda with a deduced type must agree.
        const auto errorOf = [](auto call) {
            try {
                call();
            } catch (const ImagingError& e) {
                return e.Code();
            }
            return int(kSuccess);
        };
        // Declared outside the lambda, which fills it by reference, so the fields can be checked
        // after the call returns.
        FileInfo info;
        EXPECT_EQ(errorOf([&] { info = ReadFileInfo(path); }), c.infoError);
        if (c.infoError == kSuccess) {
            EXPECT_EQ(info.width, int(c.spec.width));
            EXPECT_EQ(info.height, int(c.spec.height));
            // Compression 1 is the TIFF value for uncompressed data.
            EXPECT_EQ(info.format, c.spec.compression == 1 ? kFormatTiff : kFormatTiffCompressed);
        }
        Bitmap loaded, thumbnail;
        // The full load and the thumbnail must fail with the same code, as both need the strip
        // data.
        EXPECT_EQ(errorOf([&] { loaded = LoadImageFile(path); }), c.loadError);
        ThumbnailOptions options;
        options.width = options.height = 8;
        EXPECT_EQ(errorOf([&] { thumbnail = LoadThumbnail(path, options); }), c.loadError);
        if (c.loadError == kSuccess) {
            // Has to stop the test on a mismatch, because the next check reads the sixteenth byte
            // of a row.
            ASSERT_EQ(loaded.Width(), 16);
            // Column 15 of row 7 holds 15 + 7 = 22. It lies at the far end of the picture, so a
            // wrong strip offset or a short read shows here.
            EXPECT_EQ(loaded.Row(7)[15], 22) << "the ramp: x + y";
            // The 16-pixel width is halved to fit the box of 8, and the height of 4 follows from
            // the same scale.
            EXPECT_EQ(thumbnail.Width(), 8);
            EXPECT_EQ(thumbnail.Height(), 4);
        }
        ::unlink(path.c_str());
    }
    // At most 96 MiB of growth for all cases together, far below the 2 GB and more that reading up
    // to a directory would take.
    EXPECT_LT(kovanta::test::PeakResidentBytes() - before, std::uint64_t(96) << 20);
}

}  // namespace
}  // namespace kovanta::imaging
