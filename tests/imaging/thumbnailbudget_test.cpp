// Thumbnail loads share one memory budget: a load takes what its decode needs, waits while the
// others hold too much of it, fails with kErrorNoMemory when it needs more than the whole
// budget, and gives everything back when it ends. Pictures that claim far more pixels than
// their thumbnails need are reduced as they are decoded, within a small part of the budget.
#include "imaging/error.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "imaging/memorybudget.h"
#include "imaging/resample.h"
#include "tests/imaging/testimages.h"
#include "tests/support/imagefixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace kovanta::imaging {
namespace {

using namespace kovanta::test;

constexpr std::uint64_t kMB = std::uint64_t(1) << 20;

int ErrorOf(auto&& call) {
    try {
        call();
    } catch (const ImagingError& e) {
        return e.Code();
    }
    return kSuccess;
}

// Waits (without sleeping) until `condition` holds or a generous deadline passes.
bool Eventually(auto condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(MemoryBudget, TakesWhatIsFreeAndRefusesMoreThanTheWhole) {
    MemoryBudget budget(100);
    budget.Take(60, {});
    EXPECT_FALSE(budget.TryTake(41));
    EXPECT_TRUE(budget.TryTake(40));
    EXPECT_EQ(budget.InUse(), 100u);
    budget.Give(100);
    EXPECT_EQ(ErrorOf([&] { budget.Take(101, {}); }), kErrorNoMemory);
    EXPECT_EQ(budget.InUse(), 0u);
}

TEST(MemoryBudget, ATakeWaitsUntilEnoughIsGivenBackOrItIsStopped) {
    MemoryBudget budget(100);
    budget.Take(80, {});
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        budget.Take(50, {});
        taken = true;
    });
    ASSERT_TRUE(Eventually([&] { return budget.Waiting() == 1; }));
    budget.Give(20);  // 40 free: not yet enough
    EXPECT_FALSE(taken.load());
    budget.Give(60);
    waiter.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(budget.InUse(), 50u);

    std::atomic<bool> stop{false};
    int result = kSuccess;
    std::thread stopped([&] { result = ErrorOf([&] { budget.Take(60, [&] { return stop.load(); }); }); });
    ASSERT_TRUE(Eventually([&] { return budget.Waiting() == 1; }));
    stop = true;
    stopped.join();
    EXPECT_EQ(result, kErrorStopped);
    EXPECT_EQ(budget.InUse(), 50u);
    EXPECT_EQ(budget.Waiting(), 0);
}

// The thumbnail that the whole decoded picture gives, the reference for a reduced decode.
Bitmap UnboundedThumbnail(const std::string& bytes, int box) {
    ThumbnailOptions options;
    options.width = options.height = box;
    MemoryBudget plenty(std::uint64_t(4) << 30);
    options.budget = &plenty;
    return LoadThumbnailFromMemory(bytes.data(), bytes.size(), options);
}

Bitmap ThumbnailWithin(MemoryBudget& budget, const std::string& bytes, int box) {
    ThumbnailOptions options;
    options.width = options.height = box;
    options.budget = &budget;
    return LoadThumbnailFromMemory(bytes.data(), bytes.size(), options);
}

// Pictures of 600 x 600 (1 MB as 24 bits) and a budget of half a megabyte: every format whose decode
// can reduce makes its thumbnail within it; a progressive JPEG, whose decoder keeps every
// coefficient of the picture, needs more than the whole budget and is refused.
TEST(ThumbnailBudget, ReducedDecodesFitAndOthersAreRefused) {
    constexpr int kSide = 600;
    const std::string pcx8 = MakePcx({.width = kSide, .height = kSide, .bits = 8, .planes = 1}).bytes;
    const struct {
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {
        {"bmp 24 bits", MakeBmp({.width = kSide, .height = kSide}).bytes, kSuccess},
        {"bmp 8 bits", MakeBmp({.width = kSide, .height = kSide, .bits = 8}).bytes, kSuccess},
        {"bmp RLE8", MakeBmp({.width = kSide, .height = kSide, .bits = 8, .compression = 1}).bytes, kSuccess},
        {"bmp RLE4", MakeBmp({.width = kSide, .height = kSide, .bits = 4, .compression = 2}).bytes, kSuccess},
        {"pcx 24 bits", MakePcx({.width = kSide, .height = kSide}).bytes, kSuccess},
        {"pcx 8 bits", pcx8, kSuccess},
        {"dcx", MakeDcx({pcx8}), kSuccess},
        {"psd RGB PackBits", MakePsd({.width = kSide, .height = kSide}).bytes, kSuccess},
        {"psd CMYK raw", MakePsd({.width = kSide, .height = kSide, .mode = 4, .compression = 0}).bytes, kSuccess},
        {"png", MakePng({.width = kSide, .height = kSide}).bytes, kSuccess},
        {"tiff LZW", MakeTiff({.width = kSide, .height = kSide, .compression = 5}).bytes, kSuccess},
        {"jpeg baseline", MakeJpeg({.width = kSide, .height = kSide}).bytes, kSuccess},
        {"jpeg progressive", MakeJpeg({.width = kSide, .height = kSide, .progressive = true}).bytes,
         kErrorNoMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBudget budget(kMB / 2);
        Bitmap got;
        EXPECT_EQ(ErrorOf([&] { got = ThumbnailWithin(budget, c.bytes, 60); }), c.error);
        if (c.error == kSuccess) {
            EXPECT_TRUE(testing::SamePixels(got, UnboundedThumbnail(c.bytes, 60)));
        }
        EXPECT_EQ(budget.InUse(), 0u);
    }
}

// A load that finds the budget short gives back what it took and waits, and once the others
// have given theirs back makes the same thumbnail as without them.
TEST(ThumbnailBudget, ALoadWaitsWhileOthersHoldTheBudget) {
    const std::string jpeg = MakeJpeg({.width = 800, .height = 600, .progressive = true}).bytes;
    const Bitmap want = UnboundedThumbnail(jpeg, 100);
    MemoryBudget budget(8 * kMB);
    budget.Take(7 * kMB, {});  // another decode's share
    Bitmap got;
    int result = kErrorInvalidParameter;
    std::thread loader([&] { result = ErrorOf([&] { got = ThumbnailWithin(budget, jpeg, 100); }); });
    ASSERT_TRUE(Eventually([&] { return budget.Waiting() == 1; }));
    EXPECT_EQ(budget.InUse(), 7 * kMB);  // the waiting load holds nothing
    budget.Give(7 * kMB);
    loader.join();
    EXPECT_EQ(result, kSuccess);
    EXPECT_TRUE(testing::SamePixels(got, want));
    EXPECT_EQ(budget.InUse(), 0u);
}

// Files of a few kilobytes that claim pictures many times the budget: the run-length BMP is
// reduced as its rows come, and the progressive JPEG, whose coefficients alone would pass the
// budget, is refused before any is allocated. Neither holds a picture's worth of memory.
TEST(ThumbnailBudget, SmallFilesClaimingHugePicturesStayWithinTheBudget) {
    constexpr std::uint32_t kSide = 4000;  // 16 MB of 8-bit pixels, 48 MB as 24 bits
    // RLE8 rows that a delta skips are blank: a handful of bytes stands for the whole picture.
    std::string rle;
    for (std::uint32_t row = 0; row + 255 < kSide; row += 255) rle += std::string("\x00\x02\x00\xFF", 4);
    rle += std::string("\xFF\x07\x00\x01", 4);  // one run, then the end of the picture
    std::string bmp = MakeBmp({.width = 8, .height = 8, .bits = 8, .compression = 1}).bytes;
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) bmp[at + std::size_t(k)] = char((v >> (8 * k)) & 0xFF);
    };
    const std::uint32_t pixels = std::uint8_t(bmp[10]) | std::uint8_t(bmp[11]) << 8;
    bmp.resize(pixels);
    bmp += rle;
    put32(2, std::uint32_t(bmp.size()));
    put32(18, kSide);
    put32(22, kSide);
    put32(34, std::uint32_t(rle.size()));
    ASSERT_LT(bmp.size(), 2048u);
    // A progressive JPEG's frame made to claim 15,000 x 15,000 pixels.
    std::string jpeg = MakeJpeg({.width = 15000, .height = 8, .progressive = true}).bytes;
    const std::size_t frame = jpeg.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 5] = char(15000 >> 8);
    jpeg[frame + 6] = char(15000 & 0xFF);

    const std::uint64_t before = PeakResidentBytes();
    MemoryBudget budget(2 * kMB);
    Bitmap thumbnail;
    ASSERT_EQ(ErrorOf([&] { thumbnail = ThumbnailWithin(budget, bmp, 200); }), kSuccess);
    EXPECT_EQ(thumbnail.Width(), 200);
    EXPECT_EQ(thumbnail.Height(), 200);
    ThumbnailOptions options;  // the process's own budget
    EXPECT_EQ(ErrorOf([&] { LoadThumbnailFromMemory(jpeg.data(), jpeg.size(), options); }), kErrorNoMemory);
    EXPECT_EQ(budget.InUse(), 0u);
    EXPECT_EQ(ThumbnailMemoryBudget().InUse(), 0u);
    EXPECT_LT(PeakResidentBytes() - before, 32 * kMB);
}

// A little-endian TIFF of one strip with its byte count replaced.
std::string WithStripBytes(std::string tiff, std::uint32_t bytes) {
    const std::size_t entry = testing::TiffEntry(tiff, 279);
    if (entry == std::string::npos || tiff.compare(entry + 4, 4, std::string("\x01\0\0\0", 4)) != 0) {
        ADD_FAILURE() << "no byte count of one strip";
        return tiff;
    }
    const int size = tiff[entry + 2] == 3 ? 2 : 4;
    if (size == 2 && bytes > 0xFFFF) ADD_FAILURE() << "a short byte count";
    for (int k = 0; k < size; ++k) tiff[entry + 8 + std::size_t(k)] = char((bytes >> (8 * k)) & 0xFF);
    return tiff;
}

// One strip of noise in each compression: the file as written loads, and the same file
// claiming a strip longer than that compression can ever need is refused before it is read.
// (libtiff reads one uncompressed strip in pieces of its own, whatever it claims.)
TEST(TiffStrips, AStripMayClaimNoMoreThanItsCompressionCanNeed) {
    const struct {
        const char* name;
        int compression;
        int width, height;
        double tooLong;  // a claim over the most the compression can need, per decoded byte
    } cases[] = {
        {"PackBits", 32773, 256, 256, 1.1},
        // Each row a literal run of three bytes, one more byte than its pixels.
        {"PackBits one pixel wide", 32773, 1, 15000, 2.0},
        {"Deflate", 8, 256, 256, 1.1},
        {"LZW", 5, 256, 256, 1.6},
        {"JPEG", 7, 256, 256, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageFixture f = MakeTiff({.width = c.width, .height = c.height, .compression = c.compression,
                                         .rowsPerStrip = c.height, .noise = true});
        Bitmap whole;
        ASSERT_EQ(ErrorOf([&] { whole = LoadImageFromMemory(f.bytes.data(), f.bytes.size()); }), kSuccess);
        if (c.compression != 7) {
            EXPECT_TRUE(testing::MatchesFixture(whole, f));
        }
        EXPECT_EQ(ErrorOf([&] { UnboundedThumbnail(f.bytes, 64); }), kSuccess);
        const std::uint32_t pixelBytes = std::uint32_t(c.width * c.height * 3);
        const std::string claims = WithStripBytes(f.bytes, std::uint32_t(pixelBytes * c.tooLong));
        EXPECT_EQ(ErrorOf([&] { LoadImageFromMemory(claims.data(), claims.size()); }), kErrorInvalidFormat);
        EXPECT_EQ(ErrorOf([&] { UnboundedThumbnail(claims, 64); }), kErrorInvalidFormat);
    }
}

}  // namespace
}  // namespace kovanta::imaging
