// The skinned tab strips: which tab a click hits where the slanted tabs overlap, where the pages
// go, and the real strip: clicks, a disabled tab, SelectTab, the keyboard's selection and the
// picture drawn from the skin.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <vector>

#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/skinmngr.h"
#include "uikit/skintabctrl.h"

namespace {

using kovanta::SkinTabHitTest;

TEST(SkinTabHitTest, TheCurrentTabLiesOnTop) {
    struct Case {
        const char* name;
        const kovanta::SkinTabStyle* style;
        POINT point;
        int current, expected;
    } cases[] = {
        // (92, 17) lies in tab 0's slanted right edge and in tab 1's left part.
        {"overlap, tab 0 current", &kovanta::kSkinTabStyle, {92, 17}, 0, 0},
        {"overlap, tab 1 current", &kovanta::kSkinTabStyle, {92, 17}, 1, 1},
        {"tab 1 alone", &kovanta::kSkinTabStyle, {150, 10}, 0, 1},
        {"tab 0 alone", &kovanta::kSkinTabStyle, {40, 10}, 1, 0},
        {"right of both tabs", &kovanta::kSkinTabStyle, {199, 2}, 0, 0},
        {"right of both tabs, tab 1 current", &kovanta::kSkinTabStyle, {199, 2}, 1, 1},
        {"below the header", &kovanta::kSkinTabStyle, {40, 21}, 0, -1},
        {"the second strip's overlap", &kovanta::kSkinTabStyle2, {170, 17}, 0, 0},
        {"the second strip's overlap, tab 1 current", &kovanta::kSkinTabStyle2, {170, 17}, 1, 1},
        {"the second strip's tab 1", &kovanta::kSkinTabStyle2, {300, 10}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkinTabHitTest(*c.style, c.point, c.current), c.expected);
    }
}

TEST(SkinTabLayout, PagesFillTheStripBelowTheHeader) {
    // A 300 x 200 strip: WM_SIZE lays out with cy less the header.
    EXPECT_EQ(CRect(kovanta::SkinTabPageRect(RECT{0, 0, 300, 200}, 300, 200 - 21, 21)),
              CRect(0, 21, 300, 179));
    EXPECT_EQ(CRect(kovanta::SkinTabPageRect(RECT{2, 2, 298, 198}, 300, 179, 21)),
              CRect(2, 23, 298, 177));
}

// A parent that keeps the codes of the notifications it hears (their headers do not outlive the
// call).
class NotifyRecorder : public kovanta::test::RecorderWnd {
public:
    NotifyRecorder() : RecorderWnd({}) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) codes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return RecorderWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> codes;
};

class SkinTabTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
        ASSERT_TRUE(parent_.Make(400, 300));
        ASSERT_TRUE(strip_.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, &parent_, 12));
        for (CWnd* page : {&page0_, &page1_})
            ASSERT_TRUE(page->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50},
                                       &strip_, 0));
        strip_.AddTab(&page0_, "Help", 0);
        strip_.AddTab(&page1_, "Info", 1);
    }
    void Click(int x, int y) { kovanta::test::QtClick(strip_.m_hWnd, POINT{x, y}); }
    void ExpectShown(int tab) {
        EXPECT_EQ(strip_.GetCurSel(), tab);
        EXPECT_EQ(page0_.IsWindowVisible() != FALSE, tab == 0);
        EXPECT_EQ(page1_.IsWindowVisible() != FALSE, tab == 1);
        EXPECT_EQ(strip_.GetCurrentPage(), tab == 0 ? &page0_ : &page1_);
    }

    NotifyRecorder parent_;
    CSkinTabCtrl strip_;
    CWnd page0_, page1_;
};

TEST_F(SkinTabTest, AddTabShowsTheFirstPageAtItsPlace) {
    ExpectShown(0);
    CRect rc;
    page1_.GetWindowRect(&rc);
    strip_.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(4, 28, 54, 78));
    strip_.MoveWindow(0, 0, 300, 200);
    page1_.GetWindowRect(&rc);
    strip_.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(0, 21, 300, 179));
}

TEST_F(SkinTabTest, ClicksSelectAndADisabledTabIgnoresThem) {
    Click(150, 10);
    ExpectShown(1);
    Click(92, 17);  // the overlap goes to the current tab
    ExpectShown(1);
    Click(40, 10);
    ExpectShown(0);
    strip_.SetTabFlag(1, FALSE);
    Click(150, 10);
    ExpectShown(0);
    strip_.SelectTab(1);  // still selectable by the program
    ExpectShown(1);
    // No notification reaches the parent from clicks or SelectTab.
    EXPECT_TRUE(parent_.codes.empty());
    // Every point of the header is the strip's client area.
    POINT corner{199, 1};
    strip_.ClientToScreen(&corner);
    EXPECT_EQ(strip_.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
}

TEST_F(SkinTabTest, TheKeyboardsSelectionShowsItsPage) {
    strip_.SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    ExpectShown(1);
    // The change is the strip's own: the parent hears the key and the question before the
    // change, not the change itself.
    const auto heard = [&](UINT code) {
        return std::count(parent_.codes.begin(), parent_.codes.end(), code);
    };
    EXPECT_EQ(heard(TCN_SELCHANGING), 1);
    EXPECT_EQ(heard(TCN_SELCHANGE), 0);
}

TEST_F(SkinTabTest, DrawsTheHeaderOfTheCurrentTabFromTheSkin) {
    QImage image = kovanta::test::RepaintedImage(strip_);
    ASSERT_FALSE(image.isNull());
    const QImage header = kovanta::test::DrawToImage(200, 21, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_TAB_HEADER_1"), 0, 0);
    });
    // Away from the captions, the strip shows the header element.
    EXPECT_EQ(kovanta::test::PixelAt(image, 5, 2), kovanta::test::PixelAt(header, 5, 2));
    EXPECT_EQ(kovanta::test::PixelAt(image, 195, 4), kovanta::test::PixelAt(header, 195, 4));
    strip_.SelectTab(1);
    image = kovanta::test::RepaintedImage(strip_);
    const QImage header2 = kovanta::test::DrawToImage(200, 21, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_TAB_HEADER_2"), 0, 0);
    });
    EXPECT_EQ(kovanta::test::PixelAt(image, 5, 2), kovanta::test::PixelAt(header2, 5, 2));
}

// Each caption stands on a box of its own: the current tab's on 0xF0F0F0 and the other's on
// 0xCCCCCC. Without the skin's pictures the boxes stand out on the strip's own background; the
// skin's tabs have the boxes' colours, so that there a caption's surroundings are its box's
// colour too. The boxes change places with the current tab.
TEST_F(SkinTabTest, CaptionsStandOnBoxesOfTheirTabsColour) {
    const RECT captions[] = {{30, 5, 86, 21}, {118, 5, 200, 21}};
    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "the skin's tabs" : "no pictures");
        if (!skinned) g_skinMngr.Release();
        for (const int current : {0, 1}) {
            SCOPED_TRACE(current);
            strip_.SelectTab(current);
            const QImage image = kovanta::test::RepaintedImage(strip_);
            for (int tab = 0; tab < 2; ++tab) {
                const QRgb box = tab == current ? 0xF0F0F0u : 0xCCCCCCu;
                int boxed = 0;
                const RECT& r = captions[tab];
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        boxed += kovanta::test::PixelAt(image, x, y) == box;
                // A caption's box is a line of text high and as wide as its word: well over a
                // hundred pixels; letter edges alone never come near.
                EXPECT_GT(boxed, 100) << "caption " << tab;
            }
        }
    }
    // The skin back for the tests that follow in this process.
    EXPECT_TRUE(g_skinMngr.ReadIndex());
}

}  // namespace
