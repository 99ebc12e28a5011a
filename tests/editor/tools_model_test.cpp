// The editing tools' arithmetic without windows: window and image coordinates at every zoom, the
// trackers' handles, drags, limits and auto-scroll, the adjustment pages' gamma scale, typed
// values and value lists, and the preview that shows a reduced copy of the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/adjustvalues.h"
#include "editor/editorimage.h"
#include "editor/previewimage.h"
#include "editor/tooltracker.h"
#include "editor/zoomsteps.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "tests/support/testenv.h"

namespace {

namespace ed = kovanta::editor;
namespace img = kovanta::imaging;

// ---- coordinates ------------------------------------------------------------------------------

TEST(ToolCoordinates, ClientToBitmapAndBackAtEveryZoomWithScrolling) {
    const double zooms[] = {8, 16, 32, 64, 100, 200, 300, 400, 600, 37.5};
    const POINT scrolls[] = {{0, 0}, {13, 0}, {0, 250}, {1234, 777}};
    for (double zoom : zooms) {
        for (POINT scroll : scrolls) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll.x << "," << scroll.y);
            // An image pixel's left-top corner shown in the window reads back as that pixel.
            for (int v : {0, 1, 7, 99, 1000}) {
                const RECT bitmap{v, v + 3, v + 50, v + 60};
                const RECT client = ed::BitmapToClient(bitmap, scroll, zoom);
                EXPECT_EQ(client.left, LONG(std::trunc(v * zoom / 100)) - scroll.x);
                // Round trips land within one image pixel (at most half a pixel on screen below 100 %).
                const RECT back = ed::ClientToBitmap(client, scroll, zoom);
                const double slack = std::max(1.0, 100.0 / zoom);
                EXPECT_LE(std::abs(back.left - bitmap.left), slack);
                EXPECT_LE(std::abs(back.top - bitmap.top), slack);
                EXPECT_LE(std::abs(back.right - bitmap.right), slack);
                EXPECT_LE(std::abs(back.bottom - bitmap.bottom), slack);
            }
        }
    }
    // The exact rule: halves round away from zero.
    EXPECT_EQ(ed::ClientToBitmap(POINT{1, 0}, POINT{0, 0}, 200).x, 1);   // 0.5 -> 1
    EXPECT_EQ(ed::ClientToBitmap(POINT{3, 0}, POINT{0, 0}, 200).x, 2);   // 1.5 -> 2
    EXPECT_EQ(ed::ClientToBitmap(POINT{10, 5}, POINT{90, 45}, 50).y, 100);
    EXPECT_EQ(ed::ClientToBitmap(POINT{-3, 0}, POINT{0, 0}, 200).x, -2);  // -1.5 -> -2
}

// ---- handles and hit testing ------------------------------------------------------------------

TEST(ToolTrackerHandles, OneTableDrawsAndHits) {
    const RECT r{10, 20, 111, 81};
    struct Case {
        ed::TrackerShape shape;
        int handle;
        POINT centre;
        LPCSTR cursor;
    };
    const Case cases[] = {
        {ed::TrackerShape::kRectangle, 0, {10, 20}, IDC_SIZENWSE},
        {ed::TrackerShape::kRectangle, 1, {60, 20}, IDC_SIZENS},
        {ed::TrackerShape::kRectangle, 2, {111, 20}, IDC_SIZENESW},
        {ed::TrackerShape::kRectangle, 3, {111, 50}, IDC_SIZEWE},
        {ed::TrackerShape::kRectangle, 4, {111, 81}, IDC_SIZENWSE},
        {ed::TrackerShape::kRectangle, 5, {60, 81}, IDC_SIZENS},
        {ed::TrackerShape::kRectangle, 6, {10, 81}, IDC_SIZENESW},
        {ed::TrackerShape::kRectangle, 7, {10, 50}, IDC_SIZEWE},
        {ed::TrackerShape::kEllipse, 0, {60, 20}, IDC_SIZENS},
        {ed::TrackerShape::kEllipse, 1, {111, 50}, IDC_SIZEWE},
        {ed::TrackerShape::kEllipse, 2, {60, 81}, IDC_SIZENS},
        {ed::TrackerShape::kEllipse, 3, {10, 50}, IDC_SIZEWE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " handle " << c.handle);
        const POINT p = ed::HandlePoint(c.shape, c.handle, r);
        EXPECT_EQ(p.x, c.centre.x);
        EXPECT_EQ(p.y, c.centre.y);
        // The drawn square is what a press hits, at its edges too.
        const RECT square = ed::HandleSquare(p);
        EXPECT_EQ(square.right - square.left, ed::kHandleSize);
        EXPECT_EQ(ed::HitTest(c.shape, r, POINT{square.left, square.top}), c.handle);
        EXPECT_EQ(ed::HitTest(c.shape, r, POINT{square.right - 1, square.bottom - 1}), c.handle);
        EXPECT_EQ(ed::HandleCursor(c.shape, c.handle), c.cursor);  // resource ids, not text
    }
    EXPECT_EQ(ed::HitTest(ed::TrackerShape::kRectangle, r, POINT{40, 40}), ed::kHandleBody);
    EXPECT_EQ(ed::HitTest(ed::TrackerShape::kRectangle, r, POINT{200, 40}), ed::kHandleNone);
    // A text frame has no handles: only its body is hit.
    EXPECT_EQ(ed::HandleCount(ed::TrackerShape::kText), 0);
    EXPECT_EQ(ed::HitTest(ed::TrackerShape::kText, r, POINT{10, 20}), ed::kHandleBody);
}

// ---- limits -----------------------------------------------------------------------------------

TEST(ToolTrackerLimits, ClampToImage) {
    const RECT limit{0, 0, 200, 100};
    struct Case {
        const char* what;
        ed::TrackerShape shape;
        int handle;
        RECT in;
        RECT out;
    };
    const Case cases[] = {
        {"body against the right edge keeps its size", ed::TrackerShape::kRectangle, ed::kHandleBody,
         {170, 10, 230, 40}, {140, 10, 200, 40}},
        {"body past the top-left corner", ed::TrackerShape::kEllipse, ed::kHandleBody,
         {-5, -8, 45, 22}, {0, 0, 50, 30}},
        {"body inside stays", ed::TrackerShape::kRectangle, ed::kHandleBody, {5, 5, 50, 50}, {5, 5, 50, 50}},
        {"a corner beyond the edge stops there", ed::TrackerShape::kRectangle, 4,
         {20, 20, 260, 130}, {20, 20, 200, 100}},
        {"an inverted drag is clamped as it stands", ed::TrackerShape::kRectangle, 0,
         {150, 60, -30, -10}, {150, 60, 0, 0}},
        {"a text frame is not limited", ed::TrackerShape::kText, ed::kHandleBody,
         {170, 10, 230, 40}, {170, 10, 230, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT r = ed::ClampToImage(c.shape, c.handle, c.in, limit);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

// ---- drags ------------------------------------------------------------------------------------

TEST(ToolTrackerDrag, NewSelectionFollowsTheMouseAndTheScroll) {
    ed::ToolTracker t(ed::TrackerShape::kRectangle);
    const RECT limit{0, 0, 500, 400};
    t.BeginNew(POINT{10, 20}, POINT{0, 0}, limit);
    EXPECT_TRUE(t.Dragging());
    EXPECT_TRUE(t.DragTo(POINT{60, 70}, POINT{0, 0}));
    RECT f = t.DragFrame(POINT{0, 0});
    EXPECT_EQ(f.right, 60);
    EXPECT_EQ(f.bottom, 70);
    // The view scrolls 30 down under a resting mouse: the band keeps its image pixels and its
    // bottom edge follows the mouse onto the new ones.
    t.DragTo(POINT{60, 70}, POINT{0, 30});
    f = t.DragFrame(POINT{0, 30});
    EXPECT_EQ(f.top, 20 - 30);
    EXPECT_EQ(f.bottom, 70);
    // Past the image: the edge stops at its border.
    t.DragTo(POINT{900, 70}, POINT{0, 30});
    EXPECT_EQ(t.DragFrame(POINT{0, 30}).right, 500);
    EXPECT_TRUE(t.EndDrag(POINT{900, 70}, POINT{0, 30}));
    EXPECT_FALSE(t.Dragging());
}

TEST(ToolTrackerDrag, HandlesBodyAndCancel) {
    const RECT frame{100, 100, 200, 160};
    const RECT limit{0, 0, 300, 300};
    struct Case {
        const char* what;
        int handle;
        POINT press;
        POINT to;
        RECT out;
    };
    const Case cases[] = {
        {"top-left corner", 0, {100, 100}, {90, 80}, {90, 80, 200, 160}},
        {"top side moves only the top", 1, {150, 100}, {170, 90}, {100, 90, 200, 160}},
        {"right side with an offset press", 3, {202, 130}, {252, 10}, {100, 100, 250, 160}},
        {"body keeps the press offset", ed::kHandleBody, {120, 110}, {140, 150}, {120, 140, 220, 200}},
        {"body stops at the image edge", ed::kHandleBody, {120, 110}, {290, 110}, {200, 100, 300, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed::ToolTracker t(ed::TrackerShape::kRectangle);
        t.BeginDrag(c.handle, frame, c.press, POINT{0, 0}, limit);
        t.DragTo(c.to, POINT{0, 0});
        const RECT r = ed::NormalizedRect(t.DragFrame(POINT{0, 0}));
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
        // Esc or the right button puts it back, also after a scroll.
        t.DragTo(c.to, POINT{15, 25});
        t.CancelDrag();
        const RECT back = t.DragFrame(POINT{0, 0});
        EXPECT_EQ(back.left, frame.left);
        EXPECT_EQ(back.bottom, frame.bottom);
        EXPECT_FALSE(t.Dragging());
    }
    // A drag that ends where it started changed nothing.
    ed::ToolTracker t(ed::TrackerShape::kEllipse);
    t.BeginDrag(ed::kHandleBody, frame, POINT{150, 130}, POINT{0, 0}, limit);
    t.DragTo(POINT{170, 140}, POINT{0, 0});
    EXPECT_FALSE(t.EndDrag(POINT{150, 130}, POINT{0, 0}));
}

TEST(ToolTrackerAutoScroll, StepsAfterFourRestingTicks) {
    const RECT client{0, 0, 400, 300};
    struct Case {
        const char* what;
        POINT cursor;
        SIZE step;
    };
    const Case cases[] = {
        {"bottom edge itself: 2 per tick", {200, 300}, {0, 2}},
        {"just inside the bottom band", {200, 285}, {0, 1}},
        {"far below the window", {200, 400}, {0, 12}},
        {"left edge", {0, 150}, {-2, 0}},
        {"top-right corner", {395, 3}, {2, -2}},
        {"middle: no band", {200, 150}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed::AutoScroller a;
        SIZE s = a.Tick(c.cursor, client);  // the mouse arrives
        EXPECT_EQ(s.cx, 0);
        for (int tick = 0; tick < ed::AutoScroller::kRestTicks; ++tick) {
            s = a.Tick(c.cursor, client);
            EXPECT_EQ(s.cx, 0);
            EXPECT_EQ(s.cy, 0);
        }
        // From the fifth resting tick on, every tick scrolls.
        for (int tick = 0; tick < 3; ++tick) {
            s = a.Tick(c.cursor, client);
            EXPECT_EQ(s.cx, c.step.cx);
            EXPECT_EQ(s.cy, c.step.cy);
        }
        // Moving the mouse stops it.
        s = a.Tick(POINT{c.cursor.x + 1, c.cursor.y}, client);
        EXPECT_EQ(s.cx, 0);
        EXPECT_EQ(s.cy, 0);
    }
}

// ---- adjustment values ------------------------------------------------------------------------

TEST(AdjustValues, GammaScale) {
    struct Case {
        int slider;
        double gamma;
    };
    // slider -> gamma, and the gamma back to the slider.
    const Case cases[] = {{0, 1.0}, {-100, 0.01}, {-50, 0.5}, {198, 100.0}, {200, 100.0},
                          {4, 3.0},  {1, 1.5},     {-1, 0.99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        EXPECT_DOUBLE_EQ(ed::SliderToGamma(c.slider), c.gamma);
    }
    EXPECT_EQ(ed::GammaToSlider(0.01), -100);
    EXPECT_EQ(ed::GammaToSlider(0.005), -100);
    EXPECT_EQ(ed::GammaToSlider(100), 200);
    EXPECT_EQ(ed::GammaToSlider(2.5), 4);
    EXPECT_EQ(ed::GammaToSlider(1.0), 0);
    EXPECT_EQ(ed::GammaToSlider(0.5), -50);
    // Typing 2.5 stores 250; the spin steps from 1.00.
    EXPECT_EQ(ed::GammaToStored(ed::ReadGammaText("2.5")), 250);
    EXPECT_EQ(ed::GammaToStored(ed::ReadGammaText("1.15")), 115);
    EXPECT_EQ(ed::GammaText(ed::StepGamma(1.0, true)), "1.50");
    EXPECT_EQ(ed::GammaText(ed::StepGamma(1.0, false)), "0.99");
    EXPECT_EQ(ed::GammaText(ed::StepGamma(1.5, false)), "1.00");
    EXPECT_EQ(ed::GammaText(ed::StepGamma(0.01, false)), "0.01");
    EXPECT_EQ(ed::GammaText(ed::StepGamma(100, true)), "100.00");
    // The edit's edges: empty is 1, out of range and not a number are clamped.
    EXPECT_EQ(ed::GammaText(ed::ReadGammaText("")), "1.00");
    EXPECT_EQ(ed::GammaText(ed::ReadGammaText("250")), "100.00");
    EXPECT_EQ(ed::GammaText(ed::ReadGammaText("0")), "0.01");
    EXPECT_EQ(ed::GammaText(ed::ReadGammaText("nan")), "100.00");
    EXPECT_EQ(ed::GammaText(ed::ReadGammaText("0.0049")), "0.01");
}

// A slider released at or below 1.00 comes back where it was when the panel follows the
// document again: from the gamma it set, and from the hundredths the document stored. (Above
// 1.00 the scale puts the slider one step up, and -99 gives the smallest gamma, which reads as
// -100: those are the scale's own, and stay.)
TEST(AdjustValues, ASliderAtOrBelowOneComesBackWhereItWas) {
    for (int position = -98; position <= 0; ++position) {
        SCOPED_TRACE(position);
        const double gamma = ed::SliderToGamma(position);
        EXPECT_EQ(ed::GammaToSlider(gamma), position);
        EXPECT_EQ(ed::GammaToSlider(ed::GammaToStored(gamma) * 0.01), position);
    }
    const struct {
        double gamma;
        int slider;
    } cases[] = {{0.29, -71}, {0.58, -42}, {0.2899, -72}, {1.01, 1},
                 {2.49, 3},   {2.5, 4},    {91, 181}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gamma);
        EXPECT_EQ(ed::GammaToSlider(c.gamma), c.slider);
    }
}

TEST(AdjustValues, TypedNumbersAreClampedToTheirRange) {
    struct Case {
        int type;
        const char* text;
        int value;
    };
    const Case cases[] = {
        {ed::kValueHue, "250", 180},       {ed::kValueHue, "-999", -180},
        {ed::kValueBrightness, "", 0},     {ed::kValueBrightness, "-100", -100},
        {ed::kValueBlur, "-5", 0},         {ed::kValueBlur, "101", 100},
        {ed::kValueSharpen, "42abc", 42},  {ed::kValueSaturation, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ed::AdjustControl* control = ed::FindAdjustControl(c.type);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ed::ReadIntText(c.text, control->minimum, control->maximum), c.value);
    }
    EXPECT_EQ(ed::FindAdjustControl(99), nullptr);
}

TEST(AdjustValues, PageValuesFollowTheValueList) {
    // Later entries of a type win; stored values are divided back to the page's scale.
    const std::vector<ed::AdjustValue> list = {
        {ed::kValueBrightness, 300}, {ed::kValueBrightness, 500}, {ed::kValueGamma, 250},
        {ed::kValueHue, -40},        {ed::kValueSaturation, -1000}, {ed::kValueBlur, 7},
        {ed::kValueSharpen, 95}};
    const ed::PageValues p = ed::PageValuesFor(list);
    EXPECT_EQ(p.brightness, 50);
    EXPECT_DOUBLE_EQ(p.gamma, 2.5);
    EXPECT_EQ(p.hue, -40);
    EXPECT_EQ(p.saturation, -100);
    EXPECT_EQ(p.blur, 7);
    EXPECT_EQ(p.sharpen, 9);
    EXPECT_EQ(p.contrast, 0);
    EXPECT_EQ(ed::PageValuesFor({}), ed::PageValues{});
}

// ---- the preview ------------------------------------------------------------------------------

img::Bitmap Gradient(int w, int h) {
    img::Bitmap b(w, h, img::PixelLayout::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB((x * 255) / w, (y * 255) / h, 90));
    return b;
}

// An image loaded from a BMP file of `picture`.
struct LoadedImage : ed::EditorImage {
    explicit LoadedImage(const img::Bitmap& picture) {
        static int count = 0;
        const std::string path = kovanta::test::ScratchPath("tools/picture" + std::to_string(++count) + ".bmp");
        img::SaveImageFile(picture, path, {img::kFormatBmp, 24, 0});
        EXPECT_TRUE(Load(path).Succeeded());
    }
};

TEST(PreviewImage, ValuesMoveOnAReducedCopyWithoutRebuilding) {
    LoadedImage image(Gradient(400, 300));
    ed::PreviewImage preview;
    const RECT whole{0, 0, 400, 300};
    const img::Bitmap& first = preview.Get(image, whole, SIZE{100, 75});
    EXPECT_EQ(first.Width(), 100);
    EXPECT_EQ(first.Height(), 75);
    const COLORREF before = first.GetPixel(50, 40);
    EXPECT_EQ(preview.Rebuilds(), 1);
    // A slider step: the values change, the reduced copy is not made again.
    image.SetValue(ed::kValueBrightness, 500);
    const COLORREF brighter = preview.Get(image, whole, SIZE{100, 75}).GetPixel(50, 40);
    EXPECT_EQ(preview.Rebuilds(), 1);
    EXPECT_GT(GetRValue(brighter), GetRValue(before));
    EXPECT_GT(GetBValue(brighter), GetBValue(before));
    // A change of the working picture, another part or another size rebuilds.
    image.Turn(ed::kStepMirror);
    preview.Get(image, RECT{0, 0, 300, 400}, SIZE{75, 100});
    EXPECT_EQ(preview.Rebuilds(), 2);
    preview.Get(image, RECT{10, 10, 110, 110}, SIZE{100, 100});
    EXPECT_EQ(preview.Rebuilds(), 3);
    // A size larger than the part shows the part's own pixels.
    EXPECT_EQ(preview.Get(image, RECT{10, 10, 60, 60}, SIZE{400, 400}).Width(), 50);
}

TEST(PreviewImage, ADabRepaintsOnlyItsPixelsAndMatchesARebuild) {
    LoadedImage image(Gradient(400, 300));
    image.SetValue(ed::kValueBlur, 4);
    ed::PreviewImage preview;
    const RECT whole{0, 0, 400, 300};
    const SIZE size{200, 150};
    const img::Bitmap shownBefore = preview.Get(image, whole, size);
    const ed::MakeupStroke stroke{200, 150, RGB(255, 0, 0), 30};
    const RECT dab = image.PaintDab(stroke);
    preview.AddChanged(dab);
    const img::Bitmap patched = preview.Get(image, whole, size);
    EXPECT_EQ(preview.Rebuilds(), 1);
    // The dab's middle is red in the preview; far from it nothing changed.
    EXPECT_GT(GetRValue(patched.GetPixel(100, 75)), 200);
    EXPECT_LT(GetGValue(patched.GetPixel(100, 75)), 60);
    EXPECT_EQ(patched.GetPixel(10, 10), shownBefore.GetPixel(10, 10));
    EXPECT_EQ(patched.GetPixel(190, 140), shownBefore.GetPixel(190, 140));
    // What a rebuild from the painted picture shows, within a filter's rounding.
    ed::PreviewImage fresh;
    const img::Bitmap& rebuilt = fresh.Get(image, whole, size);
    int worst = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF a = patched.GetPixel(x, y), b = rebuilt.GetPixel(x, y);
            worst = std::max({worst, std::abs(GetRValue(a) - GetRValue(b)),
                              std::abs(GetGValue(a) - GetGValue(b)), std::abs(GetBValue(a) - GetBValue(b))});
        }
    EXPECT_LE(worst, 24);
}

// ---- makeup strokes ---------------------------------------------------------------------------

TEST(MakeupStrokes, DabsPaintAtOnceAndCommitAsOneStep) {
    LoadedImage image(Gradient(60, 40));
    EXPECT_FALSE(image.CommitStrokes());
    EXPECT_EQ(image.UndoCount(), 0);
    const RECT dab = image.PaintDab({20, 20, RGB(0, 255, 0), 10});
    EXPECT_EQ(dab.left, 15);
    EXPECT_EQ(dab.right, 25);
    EXPECT_EQ(image.Working().GetPixel(20, 20), RGB(0, 255, 0));
    image.PaintDab({40, 20, RGB(0, 255, 0), 10});
    EXPECT_EQ(image.PendingStrokes().size(), 2u);
    EXPECT_TRUE(image.CommitStrokes());
    EXPECT_EQ(image.UndoCount(), 1);
    EXPECT_EQ(image.Steps().back()->Type(), ed::kStepMakeup);
    EXPECT_TRUE(image.PendingStrokes().empty());
}

}  // namespace
