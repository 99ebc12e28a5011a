// The editor's image without windows: what a load makes of each kind of file, the value list,
// the history replayed against the snapshots, and saves with a writer that fails.
#include "editor/editorimage.h"
#include "editor/folderlist.h"
#include "editor/imageopenjob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "imaging/snapshot.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::editor::AdjustValue;
using kovanta::editor::EditorImage;
using kovanta::editor::LoadFailure;
using kovanta::imaging::Bitmap;
using kovanta::imaging::PixelLayout;
namespace img = kovanta::imaging;
namespace ed = kovanta::editor;

std::string WriteFixture(const std::string& name, const std::string& bytes) {
    const std::string path = kovanta::test::ScratchPath(name);
    kovanta::test::WriteFileBytes(path, bytes);
    return path;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Layout() != b.Layout()) return false;
    const size_t rowBytes = (size_t(a.Width()) * size_t(a.BitsPerPixel()) + 7) / 8;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0) return false;
    return true;
}

// A 24-bit picture whose every pixel differs, so turns, crops and mirrors all show.
Bitmap Pattern(int w, int h) {
    Bitmap b(w, h, PixelLayout::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x * 20 + 7, y * 30 + 11, (x * y * 5) & 255));
    return b;
}

std::string WritePattern(const std::string& name, int w = 9, int h = 6) {
    const std::string path = kovanta::test::ScratchPath(name);
    img::SaveImageFile(Pattern(w, h), path, {img::kFormatBmp, 24, 2});
    return path;
}

// A PNG whose header gives `width` x `height` (the rest of the file as the fixture wrote it).
std::string PngOfSize(std::uint32_t width, std::uint32_t height) {
    std::string bytes = kovanta::test::MakePng({}).bytes;
    for (int i = 0; i < 4; ++i) {
        bytes[size_t(16 + i)] = char(width >> (24 - 8 * i));
        bytes[size_t(20 + i)] = char(height >> (24 - 8 * i));
    }
    return bytes;
}

TEST(EditorLoad, EachKindOfFileLoadsAsTheEditorHoldsIt) {
    using namespace kovanta::test;
    const struct {
        const char* name;
        std::string bytes;
        LoadFailure failure;
        PixelLayout layout;
        int tone;
        int format;
    } cases[] = {
        {"jpeg", MakeJpeg({}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 0, img::kFormatJpeg},
        {"grey jpeg", MakeJpeg({.components = 1}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 1,
         img::kFormatJpeg},
        {"tiff", MakeTiff({}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 0, img::kFormatTiff},
        {"16-colour bmp", MakeBmp({.bits = 4}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 0,
         img::kFormatBmp},
        {"1-bit bmp", MakeBmp({.bits = 1}).bytes, LoadFailure::kNone, PixelLayout::Palette1, 0,
         img::kFormatBmp},
        {"grey png", MakePng({.colourType = 0}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 1,
         img::kFormatPng},
        {"pcx", MakePcx({}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 0, img::kFormatPcx},
        {"psd", MakePsd({}).bytes, LoadFailure::kNone, PixelLayout::Bgr24, 0, img::kFormatPsd},
        {"text", "just some words", LoadFailure::kNotAnImage, PixelLayout::Bgr24, 0, 5},
        {"15000 wide", MakeBmp({.width = 15000, .height = 1, .bits = 1}).bytes, LoadFailure::kNone,
         PixelLayout::Palette1, 0, img::kFormatBmp},
        {"15001 wide", MakeBmp({.width = 15001, .height = 1, .bits = 1}).bytes,
         LoadFailure::kTooLarge, PixelLayout::Bgr24, 0, 5},
        {"20000 x 20000 png", PngOfSize(20000, 20000), LoadFailure::kTooLarge, PixelLayout::Bgr24, 0, 5},
        {"15001 high png", PngOfSize(5, 15001), LoadFailure::kTooLarge, PixelLayout::Bgr24, 0, 5},
        {"pixels cut short", MakeBmp({}).bytes.substr(0, 60), LoadFailure::kLoad,
         PixelLayout::Bgr24, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorImage image;
        const ed::LoadOutcome outcome = image.Load(WriteFixture(c.name, c.bytes));
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_EQ(image.IsLoaded(), c.failure == LoadFailure::kNone);
        EXPECT_EQ(image.Format(), c.format);
        if (!image.IsLoaded()) continue;
        EXPECT_EQ(image.Working().Layout(), c.layout);
        EXPECT_EQ(image.Tone(), c.tone);
        EXPECT_EQ(image.FileTone(), c.tone);
        EXPECT_TRUE(SamePixels(image.Working(), image.Original()));
    }
}

TEST(EditorLoad, AFailedLoadKeepsThePreviousImageAndItsHistory) {
    EditorImage image;
    ASSERT_TRUE(image.Load(WritePattern("a.bmp")).Succeeded());
    image.Turn(ed::kStepRotateCW);
    image.CommitValue(ed::kValueBrightness, 300);
    const Bitmap before = image.Working();
    EXPECT_EQ(image.Load(WriteFixture("bad.jpg", "not a picture")).failure, LoadFailure::kNotAnImage);
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_TRUE(SamePixels(image.Working(), before));
    EXPECT_EQ(image.UndoCount(), 2);
    EXPECT_EQ(image.Values().size(), 1u);
}

// Sparse TIFF files whose directory lies gigabytes in: the open thread (reduced picture, then
// the whole), the folder list's entry and a plain load each answer the file without reading
// it whole; a picture whose strip cannot fit is the file's own failure, and the open thread
// ends with it. The process's peak memory grows by little.
TEST(EditorLoad, SparseTiffsOpenOnTheThreadAndListWithoutReadingThemWhole) {
    using namespace kovanta::test;
    const struct {
        const char* name;
        SparseTiffSpec spec;
        LoadFailure failure;
        int code;
        const char* dimensions;
    } cases[] = {
        {"terabyte.tif", SparseTerabyteTiff(), LoadFailure::kNone, img::kSuccess, "16x8x8b"},
        {"six.tif", SparseSixGigabyteTiff(), LoadFailure::kNone, img::kSuccess, "16x8x8b"},
        {"strip.tif", SparseLongStripTiff(), LoadFailure::kLoad, img::kErrorInvalidFormat,
         "16x8x8b"},
        {"cut.tif", SparseCutTiff(), LoadFailure::kNotAnImage, img::kErrorInvalidFormat, ""},
    };
    const std::uint64_t before = kovanta::test::PeakResidentBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = kovanta::test::ScratchPath(c.name);
        ASSERT_TRUE(kovanta::test::WriteSparseTiff(path, c.spec)) << std::strerror(errno);
        EXPECT_EQ(ed::ReadFolderEntry(path).dimensions, c.dimensions);
        std::atomic<int> wakes{0};
        ed::DecodedImage opened;
        {
            ed::ImageOpenJob job(path, 4, [&wakes] { ++wakes; });
            for (int i = 0; i < 2000 && !job.IsDone(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(job.IsDone());
            opened = job.Take();
            // The reduced picture comes first where the file holds it; a failed one is no
            // answer of its own, the whole picture's failure tells.
            const auto first = job.FirstPicture();
            EXPECT_EQ(first != nullptr, c.failure == LoadFailure::kNone);
            if (first) EXPECT_EQ(first->Width(), 4);
        }
        EXPECT_GE(wakes.load(), 1);
        EXPECT_EQ(opened.outcome.failure, c.failure);
        if (c.failure != LoadFailure::kNone) EXPECT_EQ(opened.outcome.code, c.code);
        EditorImage image;
        EXPECT_EQ(image.Load(path).failure, c.failure);
        if (c.failure == LoadFailure::kNone) {
            EXPECT_EQ(opened.bitmap.Width(), 16);
            ASSERT_EQ(image.Working().Width(), 16);
            EXPECT_EQ(image.Tone(), ed::kToneGrey);
            EXPECT_EQ(image.Working().Row(7)[3 * 15], 22) << "the ramp, x + y, in grey";
        }
        ::unlink(path.c_str());
    }
    EXPECT_LT(kovanta::test::PeakResidentBytes() - before, std::uint64_t(96) << 20);
}

TEST(EditorValues, TheListKeepsOneEntryPerTypeInTheOrderOfItsLatestSetting) {
    EditorImage image;
    image.SetValue(ed::kValueBrightness, 200);
    image.SetValue(ed::kValueGamma, 100);
    image.SetValue(ed::kValueContrast, -50);
    image.SetValue(ed::kValueBrightness, 100);
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{{ed::kValueGamma, 100},
                                                        {ed::kValueContrast, -50},
                                                        {ed::kValueBrightness, 100}}));
    // Back to 0 removes the entry; a gamma of 100 stays one.
    image.SetValue(ed::kValueBrightness, 0);
    image.SetValue(ed::kValueContrast, 0);
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{{ed::kValueGamma, 100}}));
}

TEST(EditorValues, ACommitRecordsTheOldValueAndUndoSetsItBack) {
    EditorImage image;
    ASSERT_TRUE(image.Load(WritePattern("v.bmp")).Succeeded());
    image.CommitValue(ed::kValueGamma, 150);
    image.CommitValue(ed::kValueGamma, 180);
    image.Undo();
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{{ed::kValueGamma, 150}}));
    image.Undo();  // the list as it was: no gamma entry at all
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{}));
    image.Redo();
    image.Redo();
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{{ed::kValueGamma, 180}}));
    // The display shows the values; the working image does not take them.
    EXPECT_FALSE(SamePixels(image.Display(), image.Working()));
    EXPECT_TRUE(SamePixels(image.Working(), image.Original()));
}

// One edit of the history table.
using Edit = std::function<void(EditorImage&)>;

const Edit kRotateCW = [](EditorImage& i) { i.Turn(ed::kStepRotateCW); };
const Edit kRotateCCW = [](EditorImage& i) { i.Turn(ed::kStepRotateCCW); };
const Edit kMirror = [](EditorImage& i) { i.Turn(ed::kStepMirror); };
const Edit kFlip = [](EditorImage& i) { i.Turn(ed::kStepFlip); };
const Edit kCrop = [](EditorImage& i) { i.Crop(RECT{1, 1, 7, 5}); };
const Edit kMosaic = [](EditorImage& i) { i.Mosaic(RECT{0, 0, 4, 4}, 2); };
const Edit kRedEye = [](EditorImage& i) { i.RedEye(RECT{0, 0, 6, 6}); };
const Edit kMakeup = [](EditorImage& i) { i.Makeup({{2, 2, RGB(200, 10, 10), 3}, {4, 3, RGB(0, 0, 255), 2}}); };
const Edit kResize = [](EditorImage& i) { i.ResizeTo(12, 8, 300); };
const Edit kGrey = [](EditorImage& i) { i.SetTone(ed::kToneGrey); };
const Edit kSepia = [](EditorImage& i) { i.SetTone(ed::kToneSepia); };
const Edit kNormal = [](EditorImage& i) { i.SetTone(ed::kToneNormal); };
const Edit kBrightness = [](EditorImage& i) { i.CommitValue(ed::kValueBrightness, 300); };

struct State {
    Bitmap working;
    int tone;
    std::vector<AdjustValue> values;
};

State Capture(const EditorImage& image) {
    return {image.Working(), image.Tone(), image.Values()};
}

void ExpectState(const EditorImage& image, const State& s, const char* when, size_t step) {
    SCOPED_TRACE(std::string(when) + " at " + std::to_string(step));
    EXPECT_TRUE(SamePixels(image.Working(), s.working));
    EXPECT_EQ(image.Working().xDpi, s.working.xDpi);
    EXPECT_EQ(image.Tone(), s.tone);
    EXPECT_EQ(image.Values(), s.values);
}

const struct HistoryCase {
    const char* name;
    std::vector<Edit> edits;
} kHistories[] = {
    {"turns", {kRotateCW, kMirror, kRotateCCW, kFlip}},
    {"crop then undo", {kCrop}},
    {"red-eye then mosaic", {kRedEye, kMosaic}},
    {"rotate, brightness", {kRotateCW, kBrightness}},
    {"grey, crop", {kGrey, kCrop}},
    {"makeup, sepia, normal", {kMakeup, kSepia, kNormal}},
    {"size, mosaic, rotate", {kResize, kMosaic, kRotateCW}},
    {"everything", {kCrop, kRotateCW, kRedEye, kBrightness, kResize, kMakeup, kMirror, kMosaic, kGrey}},
};

// Going back through the history gives each earlier state again, and going forward gives the
// states the edits made; the pixel steps' snapshots and replays agree with the edits. A rebuild
// applies the tone after the replayed pixel steps, so the tables put a tone before a pixel step
// only where the two commute (crop, turns).
void CheckHistory(const HistoryCase& c) {
    SCOPED_TRACE(c.name);
    EditorImage image;
    ASSERT_TRUE(image.Load(WritePattern(std::string(c.name) + ".bmp")).Succeeded());
    std::vector<State> states{Capture(image)};
    for (const Edit& edit : c.edits) {
        edit(image);
        states.push_back(Capture(image));
    }
    ASSERT_EQ(image.UndoCount(), int(c.edits.size()));
    for (size_t i = c.edits.size(); i > 0; --i) {
        image.Undo();
        ExpectState(image, states[i - 1], "undo", i);
    }
    EXPECT_EQ(image.UndoPosition(), 0);
    for (size_t i = 1; i <= c.edits.size(); ++i) {
        image.Redo();
        ExpectState(image, states[i], "redo", i);
    }
}

// A slider's drag previews several values before its release commits one: the step goes from
// the value before the first preview, so undo takes the whole drag back.
TEST(EditorValues, ACommitAfterPreviewsUndoesToTheValueBeforeThem) {
    EditorImage image;
    ASSERT_TRUE(image.Load(WritePattern("drag.bmp")).Succeeded());
    image.CommitValue(ed::kValueSaturation, 200);
    image.SetValue(ed::kValueSaturation, 300);
    image.SetValue(ed::kValueSaturation, 430);
    EXPECT_TRUE(image.CommitValue(ed::kValueSaturation, 430));
    EXPECT_EQ(image.UndoCount(), 2);
    image.Undo();
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{{ed::kValueSaturation, 200}}));
    image.Undo();
    EXPECT_TRUE(image.Values().empty());
    EXPECT_TRUE(SamePixels(image.Display(), image.Original()));
    image.Redo();
    image.Redo();
    EXPECT_EQ(image.Values(), (std::vector<AdjustValue>{{ed::kValueSaturation, 430}}));
    // Previews that end where they began make no step.
    image.SetValue(ed::kValueSaturation, 100);
    EXPECT_FALSE(image.CommitValue(ed::kValueSaturation, 430));
    EXPECT_EQ(image.UndoCount(), 2);
}

// What the editor shows and saves after values and a tone set in any order: the values applied
// once, in the order of their latest setting, then the tone over them; each undo and redo gives
// the picture of its state again.
TEST(EditorTone, TheToneGoesOverTheValuesAppliedOnceInAnyOrder) {
    const Edit hue = [](EditorImage& i) { i.CommitValue(ed::kValueHue, 90); };
    const Edit blur = [](EditorImage& i) { i.CommitValue(ed::kValueBlur, 2); };
    const struct {
        const char* name;
        std::vector<Edit> edits;
    } cases[] = {
        {"hue, sepia", {hue, kSepia}},
        {"hue, grey, sepia", {hue, kGrey, kSepia}},
        {"sepia, brightness", {kSepia, kBrightness}},
        {"brightness, blur, grey", {kBrightness, blur, kGrey}},
        {"grey, blur, brightness, normal", {kGrey, blur, kBrightness, kNormal}},
        {"sepia, crop, brightness, rotate", {kSepia, kCrop, kBrightness, kRotateCW}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorImage image;
        ASSERT_TRUE(image.Load(WritePattern(std::string(c.name) + ".bmp")).Succeeded());
        auto expected = [&image] {
            Bitmap b = image.Working();
            ed::ApplyValueList(b, image.Values(), 1.0);
            EditorImage::ApplyTone(b, image.Tone());
            return b;
        };
        std::vector<Bitmap> shown{image.Display()};
        for (const Edit& edit : c.edits) {
            edit(image);
            EXPECT_TRUE(SamePixels(image.Display(), expected()));
            int bits = 0;
            EXPECT_TRUE(SamePixels(image.ComposeOutput(&bits), image.Tone() == ed::kToneGrey
                                                                 ? img::ConvertToGrey8(expected())
                                                                 : expected()));
            shown.push_back(image.Display());
        }
        // The tone never reaches the working image, which holds only the pixel steps.
        Bitmap pixelsOnly = image.Original();
        image.ReplayTo(pixelsOnly, nullptr);
        EXPECT_TRUE(SamePixels(image.Working(), pixelsOnly));
        if (image.Tone() == ed::kToneSepia) {
            const Bitmap& d = image.Display();
            for (int y = 0; y < d.Height(); ++y)
                for (int x = 0; x < d.Width(); ++x) {
                    const COLORREF p = d.GetPixel(x, y);
                    ASSERT_EQ(int(GetGValue(p)), GetRValue(p) * 9 / 10) << x << "," << y;
                    ASSERT_EQ(int(GetBValue(p)), GetRValue(p) * 7 / 10) << x << "," << y;
                }
        }
        for (size_t i = c.edits.size(); i > 0; --i) {
            image.Undo();
            EXPECT_TRUE(SamePixels(image.Display(), shown[i - 1])) << "undo to " << i - 1;
        }
        for (size_t i = 1; i <= c.edits.size(); ++i) {
            image.Redo();
            EXPECT_TRUE(SamePixels(image.Display(), shown[i])) << "redo to " << i;
        }
    }
}

TEST(EditorHistory, UndoAndRedoGiveEveryStateAgain) {
    for (const HistoryCase& c : kHistories) CheckHistory(c);
}

// Without a snapshot folder no snapshot is written: redo replays the step from the original and
// must give the same pixels. A file where the folder should be stops every snapshot.
TEST(EditorHistory, RedoWithoutSnapshotsReplaysFromTheOriginal) {
    kovanta::test::WriteFileBytes(kovanta::test::Folders().cacheHome + "/kovanta", "not a folder");
    EXPECT_THROW(img::SnapshotFolder(), img::ImagingError);
    for (const HistoryCase& c : kHistories) CheckHistory(c);
}

TEST(EditorHistory, ANewStepCutsTheRedoTailAndItsSnapshots) {
    EditorImage image;
    ASSERT_TRUE(image.Load(WritePattern("cut.bmp")).Succeeded());
    kCrop(image);
    kMosaic(image);
    const std::string folder = img::SnapshotFolder();
    auto count = [&] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    };
    EXPECT_EQ(count(), 2u);
    image.Undo();
    image.Undo();
    kRotateCW(image);
    EXPECT_EQ(image.UndoCount(), 1);
    EXPECT_EQ(image.UndoPosition(), 1);
    EXPECT_EQ(count(), 0u);
}

TEST(EditorSave, AFailingWriterLeavesEverythingAsItWas) {
    EditorImage image;
    const std::string path = WritePattern("fail.bmp");
    ASSERT_TRUE(image.Load(path).Succeeded());
    kCrop(image);
    kBrightness(image);
    const State before = Capture(image);
    image.SetWriter([](const Bitmap&, const std::string&, const img::SaveOptions&) {
        throw img::ImagingError(img::kErrorFileWrite);
    });
    EXPECT_THROW(image.Save(path, img::kFormatBmp, 0, 2), img::ImagingError);
    ExpectState(image, before, "after the failed save", 0);
    EXPECT_EQ(image.UndoCount(), 2);
    EXPECT_FALSE(SamePixels(image.Original(), image.Working()));
}

TEST(EditorSave, TheSavedPictureIsComposedFreshAndBecomesTheOriginal) {
    EditorImage image;
    const std::string path = WritePattern("ok.bmp");
    ASSERT_TRUE(image.Load(path).Succeeded());
    kRotateCW(image);
    kBrightness(image);
    kGrey(image);
    Bitmap written;
    img::SaveOptions options;
    image.SetWriter([&](const Bitmap& b, const std::string&, const img::SaveOptions& o) {
        written = b;
        options = o;
    });
    const Bitmap shownBefore = image.Display();
    image.Save(path, img::kFormatBmp, 0, 2);
    // Grey tone writes 8-bit grey of the values applied to the working image.
    EXPECT_EQ(options.bitsPerPixel, 8);
    EXPECT_EQ(written.Layout(), PixelLayout::Grey8);
    EXPECT_TRUE(SamePixels(written, img::ConvertToGrey8(shownBefore)));
    EXPECT_EQ(image.UndoCount(), 0);
    EXPECT_TRUE(image.Values().empty());
    EXPECT_TRUE(SamePixels(image.Working(), image.Original()));
    EXPECT_TRUE(SamePixels(image.Display(), shownBefore));
}

// With no values and the normal tone the working image is written as it is; afterwards the
// original and the working image are two pictures, so a later edit leaves the original alone.
TEST(EditorSave, NothingToComposeWritesTheWorkingImageAndKeepsTwoPictures) {
    EditorImage image;
    const std::string path = WritePattern("plain.bmp");
    ASSERT_TRUE(image.Load(path).Succeeded());
    kRotateCW(image);
    const Bitmap turned = image.Working();
    Bitmap written;
    img::SaveOptions options;
    image.SetWriter([&](const Bitmap& b, const std::string&, const img::SaveOptions& o) {
        written = b;
        options = o;
    });
    image.Save(path, img::kFormatBmp, 0, 2);
    EXPECT_EQ(options.bitsPerPixel, 24);
    EXPECT_TRUE(SamePixels(written, turned));
    EXPECT_EQ(image.UndoCount(), 0);
    EXPECT_TRUE(SamePixels(image.Original(), turned));
    kCrop(image);
    EXPECT_TRUE(SamePixels(image.Original(), turned));
    EXPECT_FALSE(SamePixels(image.Working(), turned));
    image.Undo();
    EXPECT_TRUE(SamePixels(image.Working(), turned));
}

TEST(EditorSave, OneBitStaysOneBitAndPcxIsWrittenBack) {
    EditorImage image;
    const std::string path = WriteFixture("mono.pcx", kovanta::test::MakePcx({.bits = 1, .planes = 1}).bytes);
    ASSERT_TRUE(image.Load(path).Succeeded());
    ASSERT_EQ(image.Format(), img::kFormatPcx);
    kMirror(image);
    const Bitmap expected = image.Working();
    image.Save(path, image.Format(), 0, 2);
    EditorImage back;
    ASSERT_TRUE(back.Load(path).Succeeded());
    EXPECT_EQ(back.Format(), img::kFormatPcx);
    EXPECT_TRUE(SamePixels(back.Working(), expected));
}

}  // namespace
