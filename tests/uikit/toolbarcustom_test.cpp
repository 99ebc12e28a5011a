/*
 * Checks where CToolBarCustom places its entries, how large it makes itself and what it paints,
 * first with its ordinary look and then with the editor's. Each test gets a bar on a real frame;
 * Add fills it by column and row, and the test then reads back entries, button windows or a
 * repainted image. The view switch comes from a static factory, so MakeSwitch notes the rectangle
 * it is handed in a global for the test to compare.
 */
#include "uikit/toolbarcustom.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/render.h"

#include "platform/ui/framewnd.h"
#include "uikit/base/skinmngr.h"

namespace {

int g_clicks = 0;
void Click() { ++g_clicks; }

RECT g_switchRect{};
// The rectangle is noted before the window is created, so it can be read even when creation fails
// and null is returned.
CWnd* MakeSwitch(CWnd* parent, const RECT& rect, UINT id) {
    g_switchRect = rect;
    auto* wnd = new CWnd;
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id)) {
        delete wnd;
        return nullptr;
    }
    return wnd;
}

class ToolBar : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Bar", WS_THICKFRAME | WS_VISIBLE,
                                   RECT{0, 0, 600, 400}));
        ASSERT_TRUE(bar_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{18, 20, 40, 40},
                                frame_, 1009));
        bar_.SetButtonSize(24, 24);
    }
    // The factory is static and would carry over into later tests. frame_ is still null when SetUp
    // stopped at the skin.
    void TearDown() override {
        CToolBarCustom::SetViewSwitchFactory(nullptr);
        if (frame_) frame_->DestroyWindow();
        g_skinMngr.Release();
    }
    int Add(int column, int row, BOOL separator = FALSE) {
        return bar_.AddButton(separator, "", column, row, "IDB_TOOLBAR_NEW_ALBUM_BUTTON", Click,
                              "tip");
    }
    CFrameWnd* frame_ = nullptr;
    CToolBarCustom bar_;
};

TEST_F(ToolBar, AGridOfSevenButtonsAndTheViewSwitch) {
    for (int c = 0; c < 4; ++c) ASSERT_EQ(Add(c, 0), c);
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Add(c, 1), 4 + c);
    // Columns step by 49, a 24-pixel button and a 25-pixel gap (25, 74, 123, 172); rows step by
    // 34, 24 and 10.
    const int xs[] = {25, 74, 123, 172, 25, 74, 123};
    const int ys[] = {10, 10, 10, 10, 44, 44, 44};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bar_.GetEntry(i).x, xs[i]) << i;
        EXPECT_EQ(bar_.GetEntry(i).y, ys[i]) << i;
        ASSERT_NE(bar_.GetButton(i), nullptr);
        EXPECT_EQ(bar_.GetButton(i)->GetDlgCtrlID(), i + 1);
    }
    int cx, cy;
    bar_.GetSize(&cx, &cy);
    // 172 + 24 + 25 = 221 across and 44 + 24 + 10 = 78 down: the far margins equal the near ones.
    EXPECT_EQ(cx, 221);
    EXPECT_EQ(cy, 78);
    // Without a factory there is no switch; with one it sits right of the last button.
    EXPECT_FALSE(bar_.CreateViewSwitch());
    CToolBarCustom::SetViewSwitchFactory(MakeSwitch);
    ASSERT_TRUE(bar_.CreateViewSwitch());
    // The next free column of the second row: 123 + 49 = 172.
    EXPECT_EQ(g_switchRect.left, 172);
    EXPECT_EQ(g_switchRect.top, 44);
    EXPECT_EQ(g_switchRect.right - g_switchRect.left, 41);
    EXPECT_EQ(g_switchRect.bottom - g_switchRect.top, 24);
    EXPECT_EQ(bar_.GetViewSwitch()->GetDlgCtrlID(), int(CToolBarCustom::kViewSwitchId));
}

TEST_F(ToolBar, SeparatorsWidenTheGapAndCountInTheIds) {
    ASSERT_EQ(Add(0, 0), 0);
    ASSERT_EQ(Add(1, 0, TRUE), 1);
    ASSERT_EQ(Add(2, 0), 2);
    EXPECT_EQ(bar_.GetButton(1), nullptr);
    // Two ordinary gaps of 25, since the separator itself has no width.
    EXPECT_EQ(bar_.GetEntry(2).x - (bar_.GetEntry(0).x + 24), 50);
    // Ids are the index plus one, and the separator uses up id 2.
    EXPECT_EQ(bar_.GetButton(2)->GetDlgCtrlID(), 3);
    EXPECT_EQ(bar_.GetButton(-1), nullptr);
    EXPECT_EQ(bar_.GetButton(3), nullptr);
}

// Pictavo's bar: 8-pixel gaps and margins, its own background, and a mark on each separator
// centred on the separator's left edge and on the button row.
TEST_F(ToolBar, TheEditorsBarHasItsOwnGapsBackgroundAndSeparatorMarks) {
    bar_.SetEditorLook();
    ASSERT_EQ(Add(0, 0), 0);
    ASSERT_EQ(Add(1, 0, TRUE), 1);
    ASSERT_EQ(Add(2, 0), 2);
    // 8 + 24 + 8 = 40 for the separator, then only one more gap: 48.
    const int xs[] = {8, 40, 48};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar_.GetEntry(i).x, xs[i]) << i;
        EXPECT_EQ(bar_.GetEntry(i).y, 10) << i;
    }
    int cx, cy;
    bar_.GetSize(&cx, &cy);
    EXPECT_EQ(cx, 48 + 24 + 8);
    EXPECT_EQ(cy, 10 + 24 + 10);
    const QImage shown = kovanta::test::RepaintedImage(bar_);
    const QRgb background = kovanta::test::RgbOf(0xDCB196);
    EXPECT_EQ(kovanta::test::PixelAt(shown, 2, 2), background);
    // The mark: a 4 x 20 element from x 38 to 42 and y 12 to 32.
    const int w = g_skinMngr.GetElementWidth("IDB_TOOLBAR_COLOR_SEPARATOR");
    const int h = g_skinMngr.GetElementHeight("IDB_TOOLBAR_COLOR_SEPARATOR");
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const int left = 40 - w / 2, top = 10 + std::abs(24 - h) / 2;
    bool marked = false;
    for (int x = left; x < left + w; ++x)
        for (int y = top; y < top + h; ++y) marked = marked || kovanta::test::PixelAt(shown, x, y) != background;
    EXPECT_TRUE(marked);
    // Pixels just left of and just above the mark must be background, which pins its place.
    EXPECT_EQ(kovanta::test::PixelAt(shown, left - 1, top + h / 2), background);
    EXPECT_EQ(kovanta::test::PixelAt(shown, left + w / 2, top - 1), background);
}

}  // namespace
