/*
 * Tests CImageItem: the texts it derives from its path, loading and keeping a thumbnail, placing
 * and hit testing, and saving to and loading from exchange items. FakeCodec takes the place of the
 * installed codec while it lives, so a test can set the answer of each decoding step and count the
 * calls; tests without it use the codec installed before. A cell with a path goes from not loaded
 * to loaded or failed, and a failure is kept until the path, the bitmap or the file information is
 * reset.
 */
#include "album/imageitem.h"
#include "album/cellcodec.h"
#include "album/exchangedata.h"
#include "album/leadexception.h"
#include "imaging/error.h"
#include "tests/album/messagerecorder.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace imaging = kovanta::imaging;

namespace {

// A codec that decodes nothing: every file is an image of the configured size, and each call
// answers the configured result.
class FakeCodec : public CCellCodec {
public:
    // Install makes this codec current and returns the one before, which the destructor puts back,
    // so codecs must end in reverse order. previous_ is declared last, so the results, counters
    // and hook are already initialised when the codec becomes reachable.
    FakeCodec() : previous_(CCellCodec::Install(this)) {}
    ~FakeCodec() override { CCellCodec::Install(previous_); }

    int ReadInfo(const std::string&, imaging::FileInfo& info) override {
        ++infoCalls;
        // A failure leaves info untouched and returns the code as it is; 1 stands for success
        // throughout.
        if (infoResult != 1) return infoResult;
        info.width = width;
        info.height = height;
        return 1;
    }
    int LoadThumbnail(const std::string&, int w, int h, const std::atomic<bool>* stop,
                      imaging::Bitmap& out) override {
        ++loadCalls;
        requests.push_back({w, h});
        // The call is counted and recorded first, and the hook runs before the checks, so a test
        // can change the cell in the middle of a load and a stopped or failing load still appears
        // in loadCalls.
        if (duringLoad) duringLoad();
        if (stop && stop->load()) return imaging::kErrorStopped;
        if (loadResult != 1) return loadResult;
        // Fitted into the box with the file's aspect ratio.
        const double scale = std::min(double(w) / width, double(h) / height);
        out = imaging::Bitmap(std::max(1, int(width * scale)), std::max(1, int(height * scale)),
                              imaging::PixelLayout::Bgr24);
        return 1;
    }
    int Rotate(imaging::Bitmap& bitmap, int hundredths) override {
        rotations.push_back(hundredths);
        if (rotateResult != 1) return rotateResult;
        // Half turns keep the size; other angles swap the sides, so 9000 turns 200 x 150 into 150
        // x 200.
        if (hundredths % 18000 != 0)
            bitmap = imaging::Bitmap(bitmap.Height(), bitmap.Width(), bitmap.Layout());
        return 1;
    }

    int width = 400, height = 300;
    int infoResult = 1, loadResult = 1, rotateResult = 1;
    int infoCalls = 0, loadCalls = 0;
    std::vector<std::pair<int, int>> requests;
    std::vector<int> rotations;
    std::function<void()> duringLoad;  // runs while the cell decodes without its lock

private:
    CCellCodec* previous_;
};

std::string MakeFile(const std::string& name, std::size_t size = 10) {
    const std::string path = kovanta::test::ScratchPath(name);
    kovanta::test::WriteFileBytes(path, std::string(size, 'x'));
    return path;
}

TEST(CImageItem, Defaults) {
    CImageItem cell;
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NO_FILE);
    EXPECT_FALSE(cell.HasImage());
    EXPECT_TRUE(cell.FileExists());
    EXPECT_EQ(cell.GetRect(CImageItem::RK_PLACE).right, 1);
    EXPECT_EQ(cell.GetRect().left, 1);  // the device rectangle (1, 1, 2, 2)
    EXPECT_EQ(cell.GetImageSizing(), 4);
    EXPECT_EQ(cell.GetTextHAlign(), 1);
    LOGFONT font;
    cell.GetLogFont(font);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfOutPrecision, 4);
    EXPECT_EQ(font.lfClipPrecision, 0x20);
    EXPECT_EQ(font.lfQuality, 2);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_TRUE(cell.TestState(CItem::ST_REFRESH));
    CImageItem second;
    EXPECT_EQ(second.GetUniqueId(), cell.GetUniqueId() + 1);
}

TEST(CImageItem, FileTextsOfPaths) {
    // The paths need not exist, as these texts come from the string alone. The extension follows
    // the last dot of the name, not of the folder, and a leading dot starts none. "trail." has the
    // title "trail" and an empty extension, and a file in the root keeps "/" as its folder.
    struct Case {
        const char* path;
        const char* name;
        const char* title;
        const char* ext;
        const char* folder;
    } cases[] = {
        {"", "", "", "", ""},
        {"/x.jpg", "x.jpg", "x", "jpg", "/"},
        {"/home/a/pic.tar.JPG", "pic.tar.JPG", "pic.tar", "JPG", "/home/a"},
        {"name.png", "name.png", "name", "png", ""},
        {"/d/.hidden", ".hidden", ".hidden", "", "/d"},
        {"/d.e/noext", "noext", "noext", "", "/d.e"},
        {"/d/trail.", "trail.", "trail", "", "/d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CImageItem cell;
        cell.SetFilePath(c.path);
        EXPECT_EQ(cell.GetFileName(), c.name);
        EXPECT_EQ(cell.GetName(), c.name);
        EXPECT_EQ(cell.GetFileTitle(), c.title);
        EXPECT_EQ(cell.GetFileExt(), c.ext);
        EXPECT_EQ(cell.GetFolder(), c.folder);
    }
}

TEST(CImageItem, AttributeAndSizeTexts) {
    // A unit is left only when the value is above 1024: 1024 bytes stay in B, 1025 / 1024 gives
    // 1.000977K, and a megabyte still shows as 1024.000000K until one more byte turns it into
    // 1.000001M.
    struct Case {
        std::size_t size;
        const char* text;
    } cases[] = {
        {0, "0.000000B"},
        {1024, "1024.000000B"},
        {1025, "1.000977K"},
        {1024 * 1024, "1024.000000K"},
        {1024 * 1024 + 1, "1.000001M"},
    };
    for (const Case& c : cases) {
        CImageItem cell;
        cell.SetFilePath(MakeFile("size.bin", c.size));
        EXPECT_EQ(cell.GetFileText(9), c.text);
        EXPECT_EQ(cell.GetFileSize(), double(c.size));
    }
    CImageItem cell;
    const std::string hidden = MakeFile(".secret.jpg");
    ASSERT_EQ(::chmod(hidden.c_str(), 0444), 0);
    cell.SetFilePath(hidden);
    EXPECT_EQ(cell.GetFileText(4), "hidden");
    EXPECT_EQ(cell.GetFileText(5), "readonly");
    cell.SetFilePath(MakeFile("plain.jpg"));
    EXPECT_EQ(cell.GetFileText(4), "");
    EXPECT_EQ(cell.GetFileText(5), "");
    EXPECT_EQ(cell.GetFileText(10), "");
}

TEST(CImageItem, FileTimesInLocalTime) {
    const std::string path = MakeFile("time.jpg");
    // 2021-03-04 05:06:07 UTC.
    const timespec times[2] = {{1614834367, 0}, {1614834367, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // The sign in a POSIX TZ value is reversed: XYZ-10 lies ten hours east of UTC, so 5:06 becomes
    // 15:06. Single digits are padded with a space, not a zero.
    struct Zone {
        const char* tz;
        const char* text;
    } zones[] = {{"UTC0", " 4. 3.2021  5: 6"}, {"XYZ-10", " 4. 3.2021 15: 6"}};
    const char* old = std::getenv("TZ");
    // Copied because the setenv calls below may overwrite the memory getenv points to.
    const std::string saved = old ? old : "";
    for (const Zone& zone : zones) {
        ::setenv("TZ", zone.tz, 1);
        ::tzset();
        CImageItem cell;
        cell.SetFilePath(path);
        EXPECT_EQ(cell.GetFileText(8), zone.text) << zone.tz;
        EXPECT_EQ(cell.GetFileText(7), zone.text) << zone.tz;
    }
    // An unset TZ and an empty one are different settings, so the test restores whichever it
    // found; the whole process shares the variable.
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(CImageItem, PixelSizeTextAfterTheInformationIsRead) {
    FakeCodec codec;
    CImageItem cell;
    cell.SetFilePath(MakeFile("p.jpg"));
    // Asking for the text does not read the file. It stays empty until GetFileInfo has run, and
    // later calls use the stored information.
    EXPECT_EQ(cell.GetFileText(1009), "");
    EXPECT_EQ(cell.GetFileInfo().width, 400);
    EXPECT_EQ(cell.GetFileText(1009), "400 x 300 pixel[s]");
    cell.GetFileInfo();
    EXPECT_EQ(codec.infoCalls, 1);  // once per path
}

TEST(CImageItem, SetFilePathKeepsADescription) {
    CImageItem cell;
    // The text is taken from the file name just while it is empty, so the second path leaves
    // first.jpg in place. Clearing the path clears the text, and third.jpg can fill it again.
    cell.SetFilePath("/a/first.jpg");
    EXPECT_EQ(cell.GetText(), "first.jpg");
    cell.SetFilePath("/a/second.jpg");
    EXPECT_EQ(cell.GetText(), "first.jpg");
    cell.SetImageRotation(90);
    cell.SetFilePath("");
    EXPECT_EQ(cell.GetText(), "");  // an empty path resets every text and image attribute
    EXPECT_EQ(cell.GetImageRotation(), 0);
    cell.SetFilePath("/a/third.jpg");
    EXPECT_EQ(cell.GetDescription(), "third.jpg");
}

TEST(CImageItem, LoadStates) {
    FakeCodec codec;
    CImageItem cell;
    cell.SetFilePath(MakeFile("a.jpg"));
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NOT_LOADED);
    EXPECT_EQ(cell.LoadThumbnail(200, 200, nullptr), 1);
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_LOADED);
    ASSERT_NE(cell.GetBitmap(), nullptr);
    EXPECT_EQ(cell.GetBitmap()->Width(), 200);
    EXPECT_EQ(cell.GetBitmap()->Height(), 150);
    // LoadThumbnail does not reload for a larger box: the 200 x 150 bitmap also serves the request
    // for 300 x 300. EnsureThumbnail is the one that compares sizes.
    EXPECT_EQ(cell.LoadThumbnail(300, 300, nullptr), 1);  // loaded: reused
    EXPECT_EQ(codec.loadCalls, 1);
    cell.FreeBitmap();
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NOT_LOADED);
    EXPECT_EQ(cell.GetBitmap(), nullptr);

    // A failed load is kept and not retried until the bitmap or the path is reset.
    codec.loadResult = imaging::kErrorInvalidFormat;
    // The first failure throws; later calls return the stored code without throwing or decoding,
    // which is why loadCalls ends at 2, one success and one failure.
    try {
        cell.LoadThumbnail(200, 200, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const CLeadException& e) {
        EXPECT_EQ(e.GetErrorCode(), imaging::kErrorInvalidFormat);
    }
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_FAILED);
    EXPECT_EQ(cell.LoadThumbnail(200, 200, nullptr), imaging::kErrorInvalidFormat);
    EXPECT_EQ(cell.EnsureThumbnail(500, 500), imaging::kErrorInvalidFormat);
    EXPECT_EQ(codec.loadCalls, 2);
    codec.loadResult = 1;
    cell.ResetFileInfo();
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NOT_LOADED);
    EXPECT_EQ(cell.EnsureThumbnail(100, 100), 1);
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_LOADED);

    // A failed information read shows as a failed load until the path is set again.
    codec.infoResult = imaging::kErrorFileRead;
    cell.SetFilePath(MakeFile("b.jpg"));
    cell.GetFileInfo();
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_FAILED);
    // The codec would load the file now, as loadResult is 1, but the failed information already
    // blocks it and its code comes back.
    EXPECT_EQ(cell.LoadThumbnail(10, 10, nullptr), imaging::kErrorFileRead);
    codec.infoResult = 1;
    cell.SetFilePath(MakeFile("b.jpg"));
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NOT_LOADED);

    // A path that is a single null character is not empty as a std::string but is as C text, and
    // it counts as no file.
    cell.SetFilePath(std::string(1, '\0'));
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NO_FILE);
}

TEST(CImageItem, EnsureThumbnailThresholds) {
    // A reload needs a box larger than the loaded 200 x 150 in both directions. 300 x 100 is wider
    // but lower, and fitting the image into it would give just 133 x 100, less than what is there.
    // 201 x 151 exceeds both sides and loads again.
    struct Case {
        int w, h;
        bool reloads;
    } cases[] = {
        {300, 100, false},                     // larger in one direction only
        {100, 300, false}, {200, 150, false},  // equal
        {201, 151, true},  {300, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        FakeCodec codec;
        CImageItem cell;
        cell.SetFilePath(MakeFile("e.jpg"));
        ASSERT_EQ(cell.LoadThumbnail(200, 150, nullptr), 1);  // 200 x 150
        EXPECT_EQ(cell.EnsureThumbnail(c.w, c.h), 1);
        EXPECT_EQ(codec.loadCalls, c.reloads ? 2 : 1);
        EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_LOADED);
    }
}

TEST(CImageItem, AnImageLoadedWholeIsNotLoadedAgainForALargerBox) {
    // Turned a quarter or not, a 400 x 300 image loaded at its own size.
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        FakeCodec codec;
        CImageItem cell;
        cell.SetFilePath(MakeFile("small.jpg"));
        cell.SetImageRotation(rotation);
        const RECT box{0, 0, 1600, 1600};
        EXPECT_TRUE(cell.NeedsThumbnailFor(box));
        // A 400 x 400 box gives scale 1, so the bitmap has the file's full 400 x 300, or 300 x 400
        // after the quarter turn. The comparison with the file's size has to allow for that turn.
        cell.EnsureThumbnailFor(RECT{0, 0, 400, 400}, nullptr);
        ASSERT_EQ(codec.loadCalls, 1);
        EXPECT_FALSE(cell.NeedsThumbnailFor(box)) << "a larger box asks for nothing more";
        cell.EnsureThumbnailFor(box, nullptr);
        EXPECT_EQ(codec.loadCalls, 1);
        EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_LOADED);
    }
    // Loaded smaller than the image, it is loaded again for a larger box.
    FakeCodec codec;
    CImageItem cell;
    cell.SetFilePath(MakeFile("large.jpg"));
    cell.EnsureThumbnailFor(RECT{0, 0, 200, 200}, nullptr);
    EXPECT_TRUE(cell.NeedsThumbnailFor(RECT{0, 0, 400, 400}));
    cell.EnsureThumbnailFor(RECT{0, 0, 400, 400}, nullptr);
    EXPECT_EQ(codec.loadCalls, 2);
}

TEST(CImageItem, StopFlagEndsTheLoadLikeAFailure) {
    FakeCodec codec;
    CImageItem cell;
    cell.SetFilePath(MakeFile("s.jpg"));
    std::atomic<bool> stop{true};
    EXPECT_THROW(cell.LoadThumbnail(100, 100, &stop), CLeadException);
    // The stop is stored like another failure, so the cell has to be freed before it loads again;
    // clearing the flag alone is not enough.
    EXPECT_EQ(cell.GetResult(), imaging::kErrorStopped);
    cell.FreeBitmap();
    stop = false;
    EXPECT_EQ(cell.LoadThumbnail(100, 100, &stop), 1);
}

TEST(CImageItem, RotationSwapsTheRequestAndFailuresAreKept) {
    // The box is meant for the turned image, but decoding comes before turning, so an odd quarter
    // turn asks the codec for 100 x 300 to fill 300 x 100. The angle goes on in hundredths of a
    // degree within one full turn with its sign kept: 450 becomes 9000 and -270 becomes -27000.
    // Without a turn Rotate is not called.
    struct Case {
        int rotation;
        std::pair<int, int> request;
        int hundredths;  // 0: no rotation call
    } cases[] = {
        {0, {300, 100}, 0},       {90, {100, 300}, 9000},  {-90, {100, 300}, -9000},
        {180, {300, 100}, 18000}, {450, {100, 300}, 9000}, {-270, {100, 300}, -27000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        FakeCodec codec;
        CImageItem cell;
        cell.SetFilePath(MakeFile("r.jpg"));
        cell.SetImageRotation(c.rotation);
        EXPECT_EQ(cell.LoadThumbnail(300, 100, nullptr), 1);
        ASSERT_EQ(codec.requests.size(), 1u);
        EXPECT_EQ(codec.requests[0], c.request);
        EXPECT_EQ(codec.rotations,
                  c.hundredths ? std::vector<int>{c.hundredths} : std::vector<int>{});
    }
    FakeCodec codec;
    codec.rotateResult = imaging::kErrorInvalidParameter;
    CImageItem cell;
    cell.SetFilePath(MakeFile("r.jpg"));
    cell.SetImageRotation(45);
    EXPECT_THROW(cell.LoadThumbnail(100, 100, nullptr), CLeadException);
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_FAILED);
    EXPECT_EQ(cell.LoadThumbnail(100, 100, nullptr), imaging::kErrorInvalidParameter);
    EXPECT_EQ(codec.loadCalls, 1);  // not reloaded on every repaint
}

TEST(CImageItem, RealCodecLoadsTurnsAndFindsExif) {
    const std::string path = kovanta::test::ScratchPath("photo.jpg");
    kovanta::test::WriteFileBytes(
        path, kovanta::test::MakeJpeg({.width = 64, .height = 32, .exifOrientation = 1}).bytes);
    CImageItem cell;
    cell.SetFilePath(path);
    cell.SetImageRotation(90);
    // The turn swaps the 16 x 32 box to 32 x 16, the 64 x 32 photo is halved to fit it, and the
    // quarter turn brings it back to 16 x 32.
    EXPECT_EQ(cell.LoadThumbnail(16, 32, nullptr), 1);  // asks for 32 x 16
    auto bitmap = cell.GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 16);
    EXPECT_EQ(bitmap->Height(), 32);
    EXPECT_TRUE(cell.HasExif());
    EXPECT_EQ(cell.GetFileInfo().width, 64);

    const std::string plain = kovanta::test::ScratchPath("plain.jpg");
    kovanta::test::WriteFileBytes(plain, kovanta::test::MakeJpeg({}).bytes);
    cell.SetFilePath(plain);
    cell.ReadExifFlag();
    EXPECT_FALSE(cell.HasExif());
}

TEST(CImageItem, OnlyRegularFilesAreDecoded) {
    const std::string fifo = kovanta::test::ScratchPath("pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe without a writer would block the reader and /dev/zero never ends, so the kind of file
    // has to be checked before its content is read. The folder and the missing file fail the same
    // way.
    struct Target {
        std::string path;
    } targets[] = {{fifo}, {"/dev/zero"}, {kovanta::test::Folders().scratch}, {"/no/such.jpg"}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.path);
        CImageItem cell;
        cell.SetFilePath(t.path);
        EXPECT_THROW(cell.LoadThumbnail(50, 50, nullptr), CLeadException);
        EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_FAILED);
        cell.ReadExifFlag();
        EXPECT_FALSE(cell.HasExif());
    }
}

TEST(CImageItem, TwoThreadsLoadTheSameCell) {
    const std::string path = kovanta::test::ScratchPath("shared.jpg");
    kovanta::test::WriteFileBytes(path, kovanta::test::MakeJpeg({.width = 64, .height = 48}).bytes);
    CImageItem cell;
    cell.SetFilePath(path);
    for (int round = 0; round < 20; ++round) {
        cell.FreeBitmap();
        std::atomic<int> ok{0};
        // Both threads ask for the same box. Whether one waits for the other or both decode, each
        // has to get 1 and a bitmap has to be there afterwards; 64 x 48 fits as 32 x 24, hence the
        // width of 32.
        auto load = [&] { ok += cell.LoadThumbnail(32, 32, nullptr) == 1; };
        std::thread worker(load);
        load();
        worker.join();
        EXPECT_EQ(ok.load(), 2);
        ASSERT_NE(cell.GetBitmap(), nullptr);
        EXPECT_EQ(cell.GetBitmap()->Width(), 32);
    }
}

TEST(CImageItem, ALoadOvertakenByAChangeIsNotPublished) {
    struct Case {
        const char* name;
        std::function<void(CImageItem&)> change;
        int state;
    } cases[] = {
        {"new path", [](CImageItem& c) { c.SetFilePath(MakeFile("other.jpg")); },
         CImageItem::LS_NOT_LOADED},
        {"freed", [](CImageItem& c) { c.FreeBitmap(); }, CImageItem::LS_NOT_LOADED},
        {"no path", [](CImageItem& c) { c.SetFilePath(""); }, CImageItem::LS_NO_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCodec codec;
        CImageItem cell;
        cell.SetFilePath(MakeFile("first.jpg"));
        // The hook changes the cell from within the decoding call, on the same thread. This relies
        // on the cell not holding its lock while it decodes; with the lock held the change could
        // wait for itself.
        codec.duringLoad = [&] { c.change(cell); };
        codec.loadResult = imaging::kErrorInvalidFormat;  // not thrown: the result is stale
        // The return value 1 says that there is no error to report, though no bitmap came out of
        // it; the state is the one the change left.
        EXPECT_EQ(cell.LoadThumbnail(50, 50, nullptr), 1);
        EXPECT_EQ(cell.GetLoadState(), c.state);
        EXPECT_EQ(cell.GetBitmap(), nullptr);
    }
}

TEST(CImageItem, FileChecks) {
    const std::string path = MakeFile("c.jpg", 5);
    FakeCodec codec;
    CImageItem cell;
    cell.SetFilePath(path);
    ASSERT_EQ(cell.LoadThumbnail(10, 10, nullptr), 1);
    EXPECT_FALSE(cell.HasFileChanged());
    EXPECT_TRUE(cell.CheckFile());
    EXPECT_TRUE(cell.TestState(CItem::ST_EXISTS));
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_LOADED);

    kovanta::test::WriteFileBytes(path, "longer content");
    EXPECT_TRUE(cell.HasFileChanged());
    // Cleared so that the flag seen below has to come from CheckFile.
    cell.SetState(CItem::ST_REFRESH, 0);
    EXPECT_TRUE(cell.CheckFile());
    EXPECT_TRUE(cell.TestState(CItem::ST_REFRESH));
    EXPECT_EQ(cell.GetLoadState(), CImageItem::LS_NOT_LOADED);  // reloaded at the next paint
    EXPECT_EQ(cell.GetFileSize(), 14.0);

    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(cell.FileExists());
    EXPECT_TRUE(cell.HasFileChanged());  // a removed file is redrawn
    // CheckFile takes the missing file as the new known state, which is why the next
    // HasFileChanged says no.
    EXPECT_FALSE(cell.CheckFile());
    EXPECT_FALSE(cell.TestState(CItem::ST_EXISTS));
    EXPECT_FALSE(cell.HasFileChanged());  // and stays unchanged while it is missing

    CImageItem empty;
    EXPECT_FALSE(empty.HasFileChanged());
    EXPECT_TRUE(empty.CheckFile());
}

TEST(CImageItem, FitImageRect) {
    // The box centre is (60, 45). Sizing 4 fits inside: 200 x 200 shrinks to 50 x 50 and lies from
    // 35 to 85. Sizing 8 covers: the same image becomes 100 x 100, from -5 to 95, and 400 x 100
    // becomes 200 x 50, from -40 to 160. The 25 high strip of the second case would lie from 32.5
    // to 57.5 and comes out as 32 to 58.
    const RECT box{10, 20, 110, 70};  // 100 x 50
    struct Case {
        int sizing, w, h;
        RECT expected;
    } cases[] = {
        {4, 200, 200, {35, 20, 85, 70}},    // square into a wide box: narrower
        {4, 400, 100, {10, 32, 110, 58}},   // wider than the box: lower
        {8, 200, 200, {10, -5, 110, 95}},   // covers: taller, cut by clipping
        {8, 400, 100, {-40, 20, 160, 70}},  // covers: wider
        {4, 0, 0, {35, 20, 85, 70}},        // sizes of 0 count as 1
        {8, -5, 0, {10, -5, 110, 95}},
        {2, 400, 100, {-40, 20, 160, 70}},  // other modes take the horizontal form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sizing) + ": " + std::to_string(c.w) + " x " +
                     std::to_string(c.h));
        const RECT r = CImageItem::FitImageRect(c.w, c.h, box, c.sizing);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // An empty box stays empty, whatever the image.
    const RECT zero{5, 5, 5, 5};
    for (int sizing : {4, 8}) {
        const RECT r = CImageItem::FitImageRect(100, 50, zero, sizing);
        EXPECT_EQ(r.right - r.left, 0) << sizing;
        EXPECT_EQ(r.bottom - r.top, 0) << sizing;
    }
}

TEST(CImageItem, HitTests) {
    // The rectangles are the place, the image above and the text below, with the centre at x = 50.
    // A hit on the text right of it adds HT_TAIL, and a point outside the place still counts as a
    // hit on the item.
    CImageItem cell(RECT{0, 0, 100, 100}, RECT{0, 0, 100, 80}, RECT{0, 80, 100, 100});
    struct Case {
        int x, y;
        DWORD kinds;
    } layoutCases[] = {
        {10, 10, CItem::HT_ITEM | CItem::HT_IMAGE},
        {60, 90, CItem::HT_ITEM | CItem::HT_TEXT | CItem::HT_TAIL},
        {50, 50, CItem::HT_ITEM | CItem::HT_IMAGE},  // the centre is not right of it
        {150, 150, CItem::HT_ITEM | CItem::HT_TAIL},
    };
    for (const Case& c : layoutCases) {
        EXPECT_EQ(cell.HitTest(c.x, c.y), 1001u);
        EXPECT_EQ(cell.TestState(CItem::HT_MASK), c.kinds) << c.x << "," << c.y;
    }

    // Drawn with 4 device pixels per layout unit at (1000, 2000).
    cell.SetScaledRects(1000, 2000, 4.0, 4.0);
    EXPECT_EQ(cell.GetRect().right, 1400);
    // Device points are taken back to layout units: (1399 - 1000) / 4 = 99.75 gives 99 and (2319 -
    // 2000) / 4 = 79.75 gives 79, still in the image, while 320 / 4 = 80 is the first row of the
    // text. The right edge 1400 is already outside. The result is 1002 for the image, 1004 for the
    // text and 0 for a miss.
    struct DeviceCase {
        int x, y;
        DWORD result;
        DWORD kinds;
    } deviceCases[] = {
        {999, 2000, 0, 0},
        {1000, 2000, 1002, CItem::HT_ITEM | CItem::HT_IMAGE},
        {1399, 2319, 1002, CItem::HT_ITEM | CItem::HT_IMAGE},  // layout (99, 79)
        {1200, 2320, 1004, CItem::HT_ITEM | CItem::HT_TEXT},   // layout (50, 80)
        {1400, 2100, 0, 0},
    };
    for (const DeviceCase& c : deviceCases) {
        cell.SetFlags(CItem::HT_MASK, 0);
        EXPECT_EQ(cell.HitTestPlace(c.x, c.y), c.result) << c.x << "," << c.y;
        EXPECT_EQ(cell.TestState(CItem::HT_MASK), c.kinds) << c.x << "," << c.y;
    }
    EXPECT_EQ(cell.GetAnchorPoint().x, 1200);

    // A place of no width still maps inside its device rectangle.
    CImageItem thin(RECT{5, 5, 5, 50}, RECT{0, 0, 10, 100}, RECT{0, 0, 0, 0});
    thin.SetRect(RECT{0, 0, 10, 10}, 0);
    EXPECT_EQ(thin.HitTestPlace(9, 9), 1002u);
}

// ---- Persistence ----

void FillCell(CImageItem& cell) {
    // The values differ from the defaults of a new cell, such as -90 against 0 or 700 against 400,
    // so one lost on the way shows in the comparison.
    cell.SetFlags(0xC00, 0xC00);
    cell.SetFilePath("/pics/one.jpg");
    cell.SetText("caption");
    cell.SetImageRotation(-90);
    cell.SetImageSizing(8);
    cell.SetTextColor(0x123456);
    cell.SetTextHAlign(2);
    LOGFONT font;
    cell.GetLogFont(font);
    font.lfHeight = -20;
    font.lfWeight = 700;
    cell.SetLogFont(font);
    cell.SetRect(RECT{1, 2, 30, 40}, CImageItem::RK_PLACE);
    cell.SetRect(RECT{1, 2, 30, 30}, CImageItem::RK_IMAGE);
    cell.SetRect(RECT{1, 30, 30, 40}, CImageItem::RK_TEXT);
}

TEST(CImageItem, SaveAndLoadPropsPerSourceFormat) {
    const WORD kImageFormat = 0xC123;
    // The registered formats outlive this test, so its last line sets them back to 0.
    CExchangeData::SetRegisteredFormats(0xC121, 0xC122, kImageFormat);
    CImageItem source;
    FillCell(source);
    source.SetImageIndex(3);
    source.SetPageIndex(2);
    CExchangeItem item(XPID_IMAGE);
    source.SaveProps(&item);
    EXPECT_EQ(item.GetPath(), "/pics/one.jpg");
    EXPECT_EQ(item.GetImageIndex(), 3);
    EXPECT_EQ(item.GetPageIndex(), 2);
    EXPECT_EQ(item.GetPlaceFlags(), 0xC00u);
    EXPECT_EQ(item.GetProp(XPID_AUID).GetValueText(),
              std::to_string(source.GetUniqueId()) + " 2 3 0");

    // The format decides how much of an item a cell takes. An album file or a page record restores
    // all three groups, an image record leaves the target's own kind and rectangles alone, and a
    // file list brings just the path, so the text becomes the file name one.jpg.
    struct Case {
        const char* name;
        WORD format;
        bool text;      // text attributes taken
        bool rotation;  // rotation and sizing taken
        bool place;     // kind and rectangles taken
    } cases[] = {
        {"album file", 0, true, true, true},
        {"page record", 0xC122, true, true, true},
        {"image record", kImageFormat, true, true, false},
        {"file list", CF_HDROP, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExchangeItem copy = item;
        copy.SetFormat(c.format);
        CImageItem target(RECT{0, 0, 9, 9}, RECT{0, 0, 9, 5}, RECT{0, 5, 9, 9});
        target.SetFlags(0xC00, 0x400);
        target.LoadProps(&copy);
        EXPECT_EQ(target.GetFilePath(), "/pics/one.jpg");
        EXPECT_EQ(target.GetText(), c.text ? "caption" : "one.jpg");
        EXPECT_EQ(target.GetTextColor(), c.text ? 0x123456u : 0u);
        LOGFONT font;
        target.GetLogFont(font);
        EXPECT_EQ(font.lfWeight, c.text ? 700 : 400);
        EXPECT_EQ(target.GetImageRotation(), c.rotation ? -90 : 0);
        EXPECT_EQ(target.GetImageSizing(), c.rotation ? 8 : 4);
        EXPECT_EQ(target.TestState(0xC00), c.place ? 0xC00u : 0x400u);
        EXPECT_EQ(target.GetRect(CImageItem::RK_PLACE).bottom, c.place ? 40 : 9);
        EXPECT_EQ(target.GetRect(CImageItem::RK_TEXT).top, c.place ? 30 : 5);
    }
    CExchangeData::SetRegisteredFormats(0, 0, 0);
}

TEST(CImageItem, LoadPropsStopsAtAPropertyError) {
    CImageItem source;
    FillCell(source);
    CExchangeItem item(XPID_IMAGE);
    source.SaveProps(&item);
    item.GetProp(XPID_IMAGESIZING).SetStr("wide");  // mistyped: reading ends here
    CImageItem target;
    // Properties are read in a fixed order and the ones before the bad one stay set: text and
    // rotation are in, while the sizing keeps its default 4 and the place rectangle its default as
    // well.
    target.LoadProps(&item);
    EXPECT_EQ(target.GetText(), "caption");
    EXPECT_EQ(target.GetImageRotation(), -90);
    EXPECT_EQ(target.GetImageSizing(), 4);
    EXPECT_EQ(target.GetRect(CImageItem::RK_PLACE).right, 1);  // not reached

    // A path without a description takes the item's name as its text; a text place takes no path.
    CExchangeItem bare("/x/y.jpg");
    bare.GetProp(XPID_IMAGEROTATION).SetInt(90);
    CImageItem named;
    named.LoadProps(&bare);
    EXPECT_EQ(named.GetText(), "y.jpg");
    bare.SetPlaceFlags(0x800);
    CImageItem text;
    text.LoadProps(&bare);
    EXPECT_EQ(text.GetFilePath(), "");
    named.LoadProps(nullptr);
    EXPECT_EQ(named.GetFilePath(), "/x/y.jpg");
}

TEST(CImageItem, LeavesOutFileNamesThatAreNotUtf8AndTakesTheOtherValues) {
    MessageRecorder recorder;
    CImageItem source;
    FillCell(source);
    CExchangeItem item(XPID_IMAGE);
    source.SaveProps(&item);
    item.SetPath("/bad\xff.jpg");
    // The byte 0xFF cannot occur in UTF-8. The path is stored twice, in the item and as a
    // property, so both are made bad.
    item.GetProp(XPID_FILEPATH).SetStr("/bad\xff.jpg");
    item.SetPlaceFlags(0xC00);
    EXPECT_TRUE(CImageItem::HasUnusableFileName(item));

    CImageItem cell;
    cell.SetFilePath("/kept.jpg");
    // FALSE reports the path that was left out, though the other values are taken; the cell keeps
    // /kept.jpg.
    EXPECT_FALSE(cell.LoadProps(&item));
    EXPECT_EQ(cell.GetFilePath(), "/kept.jpg");
    EXPECT_EQ(cell.GetText(), "caption");
    EXPECT_EQ(cell.GetImageRotation(), -90);
    EXPECT_EQ(cell.GetRect(CImageItem::RK_IMAGE).bottom, 30);
    EXPECT_TRUE(recorder.texts.empty()) << "the caller tells the user";

    // A text place names no file, so its path does not matter.
    item.SetPlaceFlags(0x800);
    EXPECT_FALSE(CImageItem::HasUnusableFileName(item));
    EXPECT_TRUE(cell.LoadProps(&item));
}

TEST(CImageItem, ToExchangeAppendsAnImageItem) {
    CImageItem cell;
    FillCell(cell);
    CExchangeData data(XCHG_FMT_RAW);
    cell.ToExchange(&data);
    ASSERT_EQ(data.GetCount(), 1);
    EXPECT_TRUE(data.GetAt(0).IsKind(XPID_IMAGE));
    EXPECT_EQ(data.GetAt(0).GetProp(XPID_FILEPATH).GetStr(), "/pics/one.jpg");
    // The count is exact, so a property added to what a cell saves has to be added here too.
    EXPECT_EQ(data.GetAt(0).GetProps().GetCount(), 14u);
}

}  // namespace
