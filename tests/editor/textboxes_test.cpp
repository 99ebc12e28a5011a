// The text boxes of an edited image without windows: every change of the boxes as one history
// step that undoes and redoes, a crop taking the boxes with it as one step, saving and printing
// burning the boxes into a fresh copy (never into the image being edited), a failed save
// keeping the boxes, and the colours the boxes take in the grey and sepia tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editor/editorimage.h"
#include "editor/textboxes.h"
#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "imaging/process.h"
#include "tests/support/testenv.h"
#include "uikit/base/textitem.h"

namespace {

namespace ed = kovanta::editor;
namespace img = kovanta::imaging;

// A white picture of w x h saved as a BMP, and its path.
std::string WhitePicture(const std::string& name, int w, int h) {
    img::Bitmap bitmap(w, h, img::PixelLayout::Bgr24);
    for (int y = 0; y < h; ++y) std::memset(bitmap.Row(y), 0xFF, std::size_t(w) * 3);
    const std::string path = kovanta::test::ScratchPath(name);
    img::SaveOptions options;
    options.format = img::kFormatBmp;
    img::SaveImageFile(bitmap, path, options);
    return path;
}

TextItem Box(const char* text, int x, int y, int points = 20) {
    TextItem item;
    item.text = CString(text);
    item.size = points;
    std::strcpy(item.font.lfFaceName, "Liberation Sans");
    item.font.lfHeight = kovanta::TextCharHeight(points, kovanta::kScreenDpi);
    item.font.lfWeight = FW_NORMAL;
    item.textColor = RGB(0, 0, 0);
    item.transparent = TRUE;
    item.position = POINT{x, y};
    return item;
}

// What a test compares of a box: its text, position and size.
using Summary = std::vector<std::tuple<std::string, LONG, LONG, int>>;
Summary Summarise(const std::vector<TextItem>& items) {
    Summary s;
    for (const TextItem& item : items)
        s.emplace_back(item.text.GetString(), item.position.x, item.position.y, item.size);
    return s;
}

// The bounds of the pixels darker than mid-grey inside `within`; empty when there are none.
RECT DarkBounds(const img::Bitmap& bitmap, const RECT& within) {
    RECT r{within.right, within.bottom, within.left, within.top};
    for (int y = int(within.top); y < within.bottom; ++y)
        for (int x = int(within.left); x < within.right; ++x) {
            const COLORREF c = bitmap.GetPixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128) continue;
            r.left = std::min<LONG>(r.left, x);
            r.top = std::min<LONG>(r.top, y);
            r.right = std::max<LONG>(r.right, x + 1);
            r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right > r.left ? r : RECT{0, 0, 0, 0};
}

bool AllWhite(const img::Bitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetPixel(x, y) != RGB(255, 255, 255)) return false;
    return true;
}

class TextBoxes : public testing::Test {
protected:
    void Open(int w, int h) {
        ASSERT_TRUE(image.Load(WhitePicture("textboxes/white.bmp", w, h)).Succeeded());
    }
    ed::EditorImage image;
};

TEST_F(TextBoxes, EveryChangeIsOneStepThatUndoesAndRedoesWithTheCropAsOneGroup) {
    Open(200, 100);
    const TextItem a = Box("A", 10, 10), b = Box("B", 150, 70);
    TextItem movedA = a;
    movedA.position = POINT{30, 20};
    TextItem editedB = b;
    editedB.text = "Bee";
    editedB.size = 14;
    struct Step {
        const char* what;
        std::function<void()> run;
        Summary after;
        int widthAfter;
    };
    const Step steps[] = {
        {"place A", [&] { image.SetTexts({a}); }, {{"A", 10, 10, 20}}, 200},
        {"place B", [&] { image.SetTexts({a, b}); }, {{"A", 10, 10, 20}, {"B", 150, 70, 20}}, 200},
        {"move A", [&] { image.SetTexts({movedA, b}); }, {{"A", 30, 20, 20}, {"B", 150, 70, 20}}, 200},
        {"edit B", [&] { image.SetTexts({movedA, editedB}); }, {{"A", 30, 20, 20}, {"Bee", 150, 70, 14}}, 200},
        // A lies inside and moves with the crop's corner; B lies right of it and goes.
        {"crop", [&] { image.Crop(RECT{20, 15, 140, 95}); }, {{"A", 10, 5, 20}}, 120},
        {"delete A", [&] { image.SetTexts({}); }, {}, 120},
    };
    std::vector<Summary> states{Summary{}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = image.UndoPosition();
        step.run();
        EXPECT_EQ(image.UndoPosition(), before + 1);
        EXPECT_EQ(Summarise(image.Texts()), step.after);
        EXPECT_EQ(image.Working().Width(), step.widthAfter);
        states.push_back(Summarise(image.Texts()));
    }
    EXPECT_EQ(image.Steps()[4]->Type(), ed::kStepGroup);
    ASSERT_NE(image.Steps()[4]->Members(), nullptr);
    EXPECT_EQ(image.Steps()[4]->Members()->at(0)->Type(), ed::kStepText);
    EXPECT_EQ(image.Steps()[4]->Members()->at(1)->Type(), ed::kStepCrop);

    // Back to the start, one step at a time, and forward again.
    for (int i = int(std::size(steps)); i > 0; --i) {
        SCOPED_TRACE(testing::Message() << "undo of " << steps[i - 1].what);
        image.Undo();
        EXPECT_EQ(Summarise(image.Texts()), states[std::size_t(i - 1)]);
        EXPECT_EQ(image.Working().Width(), i - 1 >= 5 ? 120 : 200);
    }
    for (int i = 1; i <= int(std::size(steps)); ++i) {
        SCOPED_TRACE(testing::Message() << "redo of " << steps[i - 1].what);
        image.Redo();
        EXPECT_EQ(Summarise(image.Texts()), states[std::size_t(i)]);
        EXPECT_EQ(image.Working().Width(), steps[i - 1].widthAfter);
    }
    // The replay from the original finds the crop inside its group.
    img::Bitmap replayed = image.Original();
    image.ReplayTo(replayed, nullptr);
    EXPECT_EQ(replayed.Width(), 120);
    EXPECT_EQ(replayed.Height(), 80);
}

TEST_F(TextBoxes, ACropKeepsTheBoxesThatMeetItMovedByItsCorner) {
    Open(200, 100);
    const RECT crop{50, 20, 150, 80};
    struct Case {
        const char* what;
        TextItem box;
        bool kept;
        POINT after;
    };
    const Case cases[] = {
        {"inside", Box("in", 60, 30), true, {10, 10}},
        {"across the left edge", Box("WWWWWW", 20, 30), true, {-30, 10}},
        {"left of it", Box("i", 0, 30, 8), false, {}},
        {"below it", Box("low", 60, 85), false, {}},
        {"right of it", Box("far", 160, 30), false, {}},
    };
    std::vector<TextItem> boxes;
    for (const Case& c : cases) boxes.push_back(c.box);
    image.SetTexts(boxes);
    image.Crop(crop);
    Summary expected;
    for (const Case& c : cases)
        if (c.kept) expected.emplace_back(c.box.text.GetString(), c.after.x, c.after.y, c.box.size);
    EXPECT_EQ(Summarise(image.Texts()), expected);
    image.Undo();
    EXPECT_EQ(Summarise(image.Texts()), Summarise(boxes));
    EXPECT_EQ(image.Working().Width(), 200);
    image.Redo();
    EXPECT_EQ(Summarise(image.Texts()), expected);
    EXPECT_EQ(image.Working().Width(), 100);
}

TEST_F(TextBoxes, SavingBurnsTheBoxesIntoAFreshCopyAndAFailedSaveKeepsThem) {
    struct Case {
        const char* what;
        bool fails;
    };
    for (const Case& c : {Case{"the writer fails", true}, Case{"the writer succeeds", false}}) {
        SCOPED_TRACE(c.what);
        Open(160, 80);
        TextItem opaque = Box("Red", 80, 40);
        opaque.transparent = FALSE;
        opaque.backColor = RGB(255, 0, 0);
        image.SetTexts({Box("XX", 10, 10, 24), opaque});
        const int steps = image.UndoPosition();
        img::Bitmap written;
        image.SetWriter([&](const img::Bitmap& bitmap, const std::string&, const img::SaveOptions&) {
            written = bitmap;
            if (c.fails) throw img::ImagingError(img::kErrorFileWrite, "disk full");
        });
        if (c.fails) {
            EXPECT_THROW(image.Save("/nowhere/x.bmp", img::kFormatBmp, 0, 2), img::ImagingError);
        } else {
            image.Save(kovanta::test::ScratchPath("textboxes/out.bmp"), img::kFormatBmp, 0, 2);
        }
        // What was written holds the text and the opaque ground where the boxes lie.
        ASSERT_TRUE(written.IsAllocated());
        const RECT first = ed::TextBoxRect(Box("XX", 10, 10, 24), 1.0, POINT{0, 0});
        const RECT dark = DarkBounds(written, first);
        EXPECT_FALSE(IsRectEmpty(&dark));
        EXPECT_GE(dark.left, 10);
        EXPECT_GE(dark.top, 10);
        const RECT second = ed::TextBoxRect(opaque, 1.0, POINT{0, 0});
        EXPECT_EQ(written.GetPixel(int(second.right) - 1, int(second.bottom) - 1), RGB(255, 0, 0));
        EXPECT_EQ(DarkBounds(written, RECT{0, 0, 10, 80}).right, 0) << "nothing left of the boxes";
        if (c.fails) {
            // The image being edited never holds the text; the boxes and steps stay.
            EXPECT_TRUE(AllWhite(image.Working()));
            EXPECT_EQ(image.Texts().size(), 2u);
            EXPECT_EQ(image.UndoPosition(), steps);
        } else {
            // The saved picture is the new start: the text is in its pixels, the boxes are gone.
            EXPECT_TRUE(image.Texts().empty());
            EXPECT_EQ(image.UndoCount(), 0);
            EXPECT_EQ(image.Working().GetPixel(int(second.right) - 1, int(second.bottom) - 1),
                      RGB(255, 0, 0));
        }
    }
}

TEST_F(TextBoxes, PrintingComposesACopyAndRevertDropsTheBoxes) {
    Open(120, 60);
    image.SetTexts({Box("Print", 5, 5, 18)});
    int bits = 0;
    const img::Bitmap printed = image.ComposeOutput(&bits);
    const RECT dark = DarkBounds(printed, RECT{0, 0, 120, 60});
    EXPECT_FALSE(IsRectEmpty(&dark));
    EXPECT_TRUE(AllWhite(image.Working()));
    EXPECT_TRUE(AllWhite(image.Display()));
    image.Revert();
    EXPECT_TRUE(image.Texts().empty());
    EXPECT_EQ(image.UndoCount(), 0);
}

TEST_F(TextBoxes, GreySavesGreyTextAndTheTonesConvertColours) {
    struct Case {
        COLORREF colour;
        int tone;
        COLORREF expected;
    };
    // Grey: the luminance 0.299 R + 0.587 G + 0.114 B, truncated.
    const Case cases[] = {
        {RGB(255, 0, 0), ed::kToneGrey, RGB(76, 76, 76)},
        {RGB(0, 255, 0), ed::kToneGrey, RGB(149, 149, 149)},
        {RGB(0, 0, 255), ed::kToneGrey, RGB(29, 29, 29)},
        {RGB(12, 34, 56), ed::kToneNormal, RGB(12, 34, 56)},
        {RGB(255, 255, 255), ed::kToneSepia, img::HsvToRgb({40, 76, 255})},
        {RGB(0, 0, 200), ed::kToneSepia, img::HsvToRgb({40, 76, 200})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " tone " << c.tone);
        EXPECT_EQ(ed::ToneColour(c.colour, c.tone), c.expected);
    }
    // Sepia keeps the brightness with a warm cast: red over green over blue.
    const COLORREF sepia = ed::ToneColour(RGB(0, 0, 200), ed::kToneSepia);
    EXPECT_EQ(GetRValue(sepia), 200);
    EXPECT_GT(GetGValue(sepia), GetBValue(sepia));
    EXPECT_LT(GetBValue(sepia), 200);

    COLORREF grey[11], brown[11];
    ed::FillToneSwatches(grey, brown);
    const int levels[11] = {0, 25, 51, 76, 102, 128, 153, 179, 204, 230, 255};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(grey[i], RGB(levels[i], levels[i], levels[i]));
        EXPECT_EQ(GetRValue(brown[i]), levels[i]);
    }

    // A red text on a grey-toned image is saved as its grey level.
    Open(100, 50);
    image.SetTone(ed::kToneGrey);
    TextItem red = Box("MMM", 5, 5, 28);
    red.textColor = RGB(255, 0, 0);
    image.SetTexts({red});
    int bits = 0;
    const img::Bitmap out = image.ComposeOutput(&bits);
    EXPECT_EQ(bits, 8);
    int darkest = 255;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) darkest = std::min<int>(darkest, GetRValue(out.GetPixel(x, y)));
    EXPECT_NEAR(darkest, 76, 3);
}

}  // namespace

// Image Size keeps the boxes on the picture: halving it halves their places and sizes, so the
// text covers the same part of the smaller picture (it no longer lands outside it), as one step.
TEST_F(TextBoxes, AResizeTakesTheBoxesAlongAsOneStep) {
    Open(400, 200);
    image.SetTexts({Box("Far", 240, 140, 20)});
    int bits = 0;
    const RECT before = DarkBounds(image.ComposeOutput(&bits), RECT{0, 0, 400, 200});
    ASSERT_FALSE(IsRectEmpty(&before));
    const int steps = image.UndoPosition();
    image.ResizeTo(200, 100, 96);
    EXPECT_EQ(image.UndoPosition(), steps + 1);
    EXPECT_EQ(Summarise(image.Texts()), (Summary{{"Far", 120, 70, 10}}));
    const RECT after = DarkBounds(image.ComposeOutput(&bits), RECT{0, 0, 200, 100});
    ASSERT_FALSE(IsRectEmpty(&after)) << "the text lands on the smaller picture";
    EXPECT_NEAR(after.left, before.left / 2, 3);
    EXPECT_NEAR(after.top, before.top / 2, 3);
    EXPECT_NEAR(after.right - after.left, (before.right - before.left) / 2, 6);
    image.Undo();
    EXPECT_EQ(Summarise(image.Texts()), (Summary{{"Far", 240, 140, 20}}));
    EXPECT_EQ(image.Working().Width(), 400);
    image.Redo();
    EXPECT_EQ(Summarise(image.Texts()), (Summary{{"Far", 120, 70, 10}}));
    EXPECT_EQ(image.Working().Width(), 200);
    img::Bitmap replayed = image.Original();
    image.ReplayTo(replayed, nullptr);
    EXPECT_EQ(replayed.Width(), 200);
}
