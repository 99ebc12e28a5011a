/*
 * Paints a status bar into off-screen bitmaps and judges it by its pixels: the edge and separator
 * lines, the text on its background, the ellipsis of a long text. The fixture gives each test a
 * frame window and a bar of three panes with fixed widths, and the paint tests measure from the
 * pane rectangles the bar itself reports. The last two tests build a bar of their own on the same
 * frame, for the stretching pane and the lock key panes. The lock keys are read through a probe
 * that has to be taken out again afterwards.
 */
#include "uikit/statusbarcustom.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/keylocks.h"
#include "platform/ui/paintdc.h"
#include "tests/support/render.h"

namespace {

constexpr UINT kIds[] = {0, 0, 0};

class StatusBar : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Status", WS_THICKFRAME | WS_VISIBLE,
                                   RECT{0, 0, 400, 200}));
        ASSERT_TRUE(bar_.Create(frame_));
        ASSERT_TRUE(bar_.SetIndicators(kIds, 3));
        // 400 by 30 is also the size of the bitmaps the bar is painted into, so a pixel's place in
        // the image is its place in the bar.
        bar_.MoveWindow(0, 170, 400, 30);
        for (int i = 0; i < 3; ++i) bar_.SetPaneInfo(i, 0, SBPS_NORMAL, 100);
    }
    void TearDown() override {
        // The frame is made with new but not deleted here: a CFrameWnd deletes itself when its
        // window is destroyed.
        if (frame_) frame_->DestroyWindow();
    }
    // Paints the bar into a bitmap and answers the colour at (x, y).
    COLORREF PixelAfterPaint(int x, int y) {
        CClientDC window(frame_);
        CDC screen;
        screen.CreateCompatibleDC(&window);
        CBitmap bitmap;
        // Made compatible with the window, not with the memory DC: a new memory DC holds a
        // monochrome bitmap, and the colours would be lost.
        bitmap.CreateCompatibleBitmap(&window, 400, 30);
        CBitmap* old = screen.SelectObject(&bitmap);
        bar_.DrawBar(&screen);
        COLORREF c = screen.GetPixel(x, y);
        // The bitmap is declared after the DC and so is destroyed first; it must be out of the DC
        // by then.
        screen.SelectObject(old);
        return c;
    }
    CFrameWnd* frame_ = nullptr;
    CStatusBarCustom bar_;
};

TEST_F(StatusBar, PaintsFlatPanesWithLightAndDarkLines) {
    RECT part;
    bar_.GetItemRect(0, &part);
    // The separator lies outside the pane's rectangle: its dark column is 4 pixels past the right
    // edge, the light one 5.
    const int separator = part.right + 4;
    struct Case {
        int x, y;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {50, 0, CStatusBarCustom::kDarkLine, "top edge"},
        {0, 15, CStatusBarCustom::kDarkLine, "left edge"},
        {50, 1, CStatusBarCustom::kLightLine, "second row"},
        {1, 15, CStatusBarCustom::kLightLine, "second column"},
        {separator, 15, CStatusBarCustom::kDarkLine, "separator, dark side"},
        {separator + 1, 15, CStatusBarCustom::kLightLine, "separator, light side"},
        {separator + 3, 25, CStatusBarCustom::kBackground, "background"},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelAfterPaint(c.x, c.y), c.colour) << c.what;
}

// Each pane's text is black on the bar's own background: nothing lighter shows behind it.
TEST_F(StatusBar, TextsStandOnTheBarsBackground) {
    const char* texts[] = {"Ready", "CAP", "1024 x 768"};
    for (int i = 0; i < 3; ++i) bar_.SetPaneText(i, texts[i]);
    const QImage image = kovanta::test::DrawToImage(400, 30, [&](CDC* dc) { bar_.DrawBar(dc); });
    const QRgb background = kovanta::test::RgbOf(CStatusBarCustom::kBackground);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        RECT r;
        bar_.GetItemRect(i, &r);
        int ink = 0, lighter = 0;
        // Between the pane's separators, below the bar's two top lines.
        for (int y = 2; y < 30; ++y) {
            // Stops at right + 3, one column before the separator, whose light column would count
            // as lighter than the background.
            for (int x = r.left + 6; x < r.right + 4; ++x) {
                const QRgb c = image.pixel(x, y) & 0xFFFFFF;
                if (qGray(c) < 0x80) ++ink;
                if (qGray(c) > qGray(background)) ++lighter;
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(lighter, 0);
    }
}

// A text too long for its pane stays inside it, ending in an ellipsis before the pane's line;
// the next pane (empty here) shows none of it.
TEST_F(StatusBar, ATextTooLongForItsPaneEndsInsideIt) {
    bar_.SetPaneText(0, "A photo with a very long name indeed, longer than the pane.jpg");
    const QImage image = kovanta::test::DrawToImage(400, 30, [&](CDC* dc) { bar_.DrawBar(dc); });
    RECT first, second;
    bar_.GetItemRect(0, &first);
    bar_.GetItemRect(1, &second);
    const int separator = first.right + 4;
    auto inkIn = [&](int left, int right) {
        int ink = 0, last = -1;
        // Columns run left to right in the outer loop, so `last` ends as the rightmost column with
        // ink, or -1 without ink.
        for (int x = left; x < right; ++x)
            for (int y = 2; y < 30; ++y)
                if (qGray(image.pixel(x, y) & 0xFFFFFF) < 0x80) ++ink, last = x;
        return std::pair<int, int>{ink, last};
    };
    const auto [ink, last] = inkIn(first.left + 4, separator);
    EXPECT_GT(ink, 0);
    // The ellipsis' last dot lies close to the line, short of it.
    EXPECT_LT(last, separator - 1);
    // With the check above, the last ink must fall in the columns from separator - 11 to separator
    // - 2.
    EXPECT_GT(last, separator - 12);
    EXPECT_EQ(inkIn(separator + 2, second.right + 4).first, 0);
}

TEST_F(StatusBar, TheSeparatorPaneStretches) {
    // The zero id stands at index 1, which tells a pane chosen by its id from one chosen by its
    // position.
    const UINT ids[] = {61217, 0, 61218};
    CStatusBarCustom bar;
    ASSERT_TRUE(bar.Create(frame_));
    bar.SetIndicators(ids, 3);
    bar.StretchFirstPane();
    EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_STRETCH);
    EXPECT_FALSE(bar.GetPaneStyle(0) & SBPS_STRETCH);
}

TEST_F(StatusBar, LockKeyPanesShowWhetherTheLockIsOn) {
    const UINT ids[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    const char* texts[] = {"", "CAP", "NUM", "SCRL"};
    CStatusBarCustom bar;
    ASSERT_TRUE(bar.Create(frame_));
    // This program has no texts for the indicators: the panes are sized and filled below.
    bar.SetIndicators(ids, 4);
    ASSERT_EQ(bar.GetCount(), 4);
    bar.MoveWindow(0, 170, 400, 30);
    for (int i = 0; i < 4; ++i) {
        bar.SetPaneInfo(i, ids[i], SBPS_NORMAL, 60);
        bar.SetPaneText(i, texts[i]);
    }
    struct Case {
        std::optional<bool> caps, num, scroll;  // no value: the state cannot be read
        bool shown[3];
    } cases[] = {
        {true, false, false, {true, false, false}},
        {false, true, true, {false, true, true}},
        {std::nullopt, std::nullopt, std::nullopt, {false, false, false}},
    };
    for (const Case& c : cases) {
        // The probe holds a reference into `cases`, so it must not be called once the test has
        // returned.
        kovanta::ui::SetKeyLockProbe([&c](UINT key) {
            return key == VK_CAPITAL ? c.caps : key == VK_NUMLOCK ? c.num : c.scroll;
        });
        // The low bit of GetKeyState is the toggle state; a lock that cannot be read counts as
        // off.
        EXPECT_EQ((::GetKeyState(VK_CAPITAL) & 1) != 0, c.caps.value_or(false));
        // The idle update asks the frame about each pane.
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        const QImage image = kovanta::test::DrawToImage(400, 30, [&](CDC* dc) { bar.DrawBar(dc); });
        for (int i = 1; i < 4; ++i) {
            RECT r;
            bar.GetItemRect(i, &r);
            // Text is dark on the light background.
            bool dark = false;
            for (int y = 4; y < 26 && !dark; ++y)
                for (int x = r.left + 5; x < r.right - 2 && !dark; ++x)
                    dark = qGray(image.pixel(x, y)) < 0x80;
            // Pane 0 is no lock key pane and has no entry in `shown`, hence i - 1.
            EXPECT_EQ(dark, c.shown[i - 1]) << texts[i];
        }
    }
    // The ASSERTs all come before the first probe is set, so no early return can skip this reset.
    kovanta::ui::SetKeyLockProbe(nullptr);
}

}  // namespace
