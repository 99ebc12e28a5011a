#include "uikit/skinframewnd.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "uikit/base/captionstyle.h"
#include "uikit/base/skinmngr.h"

namespace {

const CSkinFrameWnd::Metrics kMetrics{24, 19, SIZE{16, 14}, 4};

TEST(SkinFrame, ClassifiesWindowPoints) {
    struct Case {
        int x, y, hit;
    } cases[] = {
        {2, 16, HTLEFT},          // inside the left edge, below the top corner zone
        {2, 15, HTTOPLEFT},
        {16, 2, HTTOP},
        {15, 2, HTTOPLEFT},
        {598, 5, HTTOPRIGHT},
        {598, 200, HTRIGHT},
        {598, 399, HTBOTTOMRIGHT},
        {300, 399, HTBOTTOM},
        {2, 399, HTBOTTOMLEFT},
        {300, 200, HTCLIENT},
        {300, 43, HTCLIENT},      // the first row below the menu bar
        {3, 200, HTBORDER},       // the frame inside the left edge zone
        {597, 200, HTBORDER},
        {300, 397, HTBORDER},     // the frame above the bottom edge zone
        {4, 200, HTCLIENT},       // the client area's first column
        {300, 10, HTCAPTION},
        {300, 30, HTCAPTION},     // the menu bar moves the window too
        {25, 10, HTSYSMENU},
        {590, 10, HTSKIN_CLOSE},
        {590, 22, HTSKIN_CLOSE},  // the button columns span the whole caption
        {570, 10, HTSKIN_MAXIMIZE},
        {550, 10, HTSKIN_MINIMIZE},
        {580, 10, HTCAPTION},     // the gap between two buttons
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSkinFrameWnd::Classify(c.x, c.y, 600, 400, kMetrics), c.hit)
            << c.x << "," << c.y;
}

TEST(SkinFrame, ButtonsAndClientArea) {
    RECT close = CSkinFrameWnd::ButtonRect(HTSKIN_CLOSE, 600, kMetrics);
    RECT max = CSkinFrameWnd::ButtonRect(HTSKIN_MAXIMIZE, 600, kMetrics);
    RECT min = CSkinFrameWnd::ButtonRect(HTSKIN_MINIMIZE, 600, kMetrics);
    EXPECT_EQ(close.left, 600 - 16 - 3);
    EXPECT_EQ(max.left, close.left - 19);
    EXPECT_EQ(min.left, max.left - 19);
    EXPECT_EQ(close.top, 5);  // centred in a caption higher than the button
    CSkinFrameWnd::Metrics tall = kMetrics;
    tall.button.cy = 30;
    EXPECT_EQ(CSkinFrameWnd::ButtonRect(HTSKIN_CLOSE, 600, tall).top, 0);
    RECT inset = CSkinFrameWnd::ClientInset(600, 400, kMetrics);
    EXPECT_EQ(inset.left, 4);
    EXPECT_EQ(inset.top, 43);
    EXPECT_EQ(inset.right, 596);
    EXPECT_EQ(inset.bottom, 396);
}

// A 600 x 400 frame at (100, 100) with the built skin attached; BeforeAttach gives it what it
// needs first (a menu).
template <class Skin>
class SkinnedFrame : public testing::Test {
protected:
    virtual void BeforeAttach() {}
    void SetUp() override {
        ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Skinned", WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE,
                                   RECT{100, 100, 700, 500}));
        BeforeAttach();
        ASSERT_TRUE(skin_.Attach(frame_));
        m_ = CSkinFrameWnd::GetMetrics();
    }
    void TearDown() override {
        skin_.Detach();
        if (frame_) frame_->DestroyWindow();
        g_skinMngr.Release();
    }
    CFrameWnd* frame_ = nullptr;
    Skin skin_;
    CSkinFrameWnd::Metrics m_{};
};

class SkinFrameWindow : public SkinnedFrame<CSkinFrameWnd> {
protected:
    POINT Screen(int hit) {
        RECT w;
        frame_->GetWindowRect(&w);
        RECT b = CSkinFrameWnd::ButtonRect(hit, w.right - w.left, m_);
        return POINT{w.left + (b.left + b.right) / 2, w.top + (b.top + b.bottom) / 2};
    }
    int HitAt(int hit) {
        POINT p = Screen(hit);
        return skin_.OnNcHitTest(p.x, p.y);
    }
};

TEST_F(SkinFrameWindow, TheCaptionFollowsTheSkin) {
    EXPECT_EQ(m_.button.cx, g_skinMngr.GetElementWidth(kSkinMinButton));
    EXPECT_GE(m_.captionHeight, m_.button.cy + 6);
}

TEST_F(SkinFrameWindow, HoverPressAndReleaseOfTheButtons) {
    EXPECT_EQ(HitAt(HTSKIN_CLOSE), HTSKIN_CLOSE);
    EXPECT_STREQ(skin_.CloseFace().GetString(), "IDB_SKIN_CLOSE_BUTTON_OVER");
    EXPECT_STREQ(skin_.MinFace().GetString(), "IDB_SKIN_MIN_BUTTON");
    // Pressed on close, released elsewhere: nothing happens and the faces are plain again.
    EXPECT_TRUE(skin_.OnNcLButtonDown(HTSKIN_CLOSE, 0, 0));
    EXPECT_STREQ(skin_.CloseFace().GetString(), "IDB_SKIN_CLOSE_BUTTON_CLICK");
    skin_.OnNcLButtonUp(HTCAPTION);
    EXPECT_STREQ(skin_.CloseFace().GetString(), "IDB_SKIN_CLOSE_BUTTON");
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    EXPECT_FALSE(frame_->IsZoomed());
    // Maximise swaps the face to restore; restore swaps it back.
    EXPECT_EQ(HitAt(HTSKIN_MAXIMIZE), HTSKIN_MAXIMIZE);
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_MAX_BUTTON_OVER");
    EXPECT_TRUE(skin_.OnNcLButtonDown(HTSKIN_MAXIMIZE, 0, 0));
    skin_.OnNcLButtonUp(HTSKIN_MAXIMIZE);
    EXPECT_TRUE(frame_->IsZoomed());
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_RESTORE_BUTTON");
    EXPECT_EQ(HitAt(HTSKIN_MAXIMIZE), HTSKIN_MAXIMIZE);
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_RESTORE_BUTTON_OVER");
    // A press on the caption outside the buttons, or on the menu bar outside its items, is left
    // to the system (it moves the window).
    RECT w;
    frame_->GetWindowRect(&w);
    EXPECT_FALSE(skin_.OnNcLButtonDown(HTCAPTION, w.left + 200, w.top + 5));
    EXPECT_FALSE(skin_.OnNcLButtonDown(HTCAPTION, w.left + 5, w.top + m_.captionHeight + 2));
}

// A double click on the caption maximizes the window and a second restores it, as the system
// does for a window with a maximize box; however the state changed, the maximize button shows
// the state it goes to next.
TEST_F(SkinFrameWindow, ADoubleClickOnTheCaptionMaximizesAndRestores) {
    frame_->ModifyStyle(0, WS_MAXIMIZEBOX);
    QWidget* widget = kovanta::ui::WindowWidget(frame_->m_hWnd);
    ASSERT_NE(widget, nullptr);
    auto doubleClick = [&] {
        const QPointF at(200, m_.captionHeight / 2);  // the caption, away from its buttons
        const QPointF global(widget->mapToGlobal(at.toPoint()));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &e);
            kovanta::test::PumpPending();
        }
    };
    doubleClick();
    EXPECT_TRUE(frame_->IsZoomed());
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_RESTORE_BUTTON");
    doubleClick();
    EXPECT_FALSE(frame_->IsZoomed());
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_MAX_BUTTON");
    // By the system menu's commands too.
    frame_->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_RESTORE_BUTTON");
    frame_->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_MAX_BUTTON");
    // Without a maximize box a double click changes nothing.
    frame_->ModifyStyle(WS_MAXIMIZEBOX, 0);
    doubleClick();
    EXPECT_FALSE(frame_->IsZoomed());
}

// The maximise button's face follows every change of state, whatever made it: a maximise where
// the window stands already (a start-up that placed it at the work area's size), the window
// manager's minimise, maximise and restore, the button, and a program's restore of a minimised
// window (a second start).
TEST_F(SkinFrameWindow, TheMaximizeFaceFollowsEveryChangeOfState) {
    RECT work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    QWidget* widget = kovanta::ui::WindowWidget(frame_->m_hWnd);
    ASSERT_NE(widget, nullptr);
    auto button = [&] {
        skin_.OnNcLButtonDown(HTSKIN_MAXIMIZE, 0, 0);
        skin_.OnNcLButtonUp(HTSKIN_MAXIMIZE);
        kovanta::test::PumpPending();
    };
    auto windowManager = [widget](Qt::WindowState state) {
        widget->setWindowState(state);
        QCoreApplication::processEvents();
        kovanta::test::PumpPending();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool zoomed;
        const char* face;
    } steps[] = {
        {"maximised in place",
         [&] {
             frame_->MoveWindow(&work);
             frame_->ShowWindow(SW_MAXIMIZE);
         },
         true, "IDB_SKIN_RESTORE_BUTTON"},
        {"minimised by the window manager", [&] { windowManager(Qt::WindowMinimized); }, false,
         "IDB_SKIN_MAX_BUTTON"},
        {"brought back by the window manager", [&] { windowManager(Qt::WindowNoState); }, true,
         "IDB_SKIN_RESTORE_BUTTON"},
        {"restored by the button", button, false, "IDB_SKIN_MAX_BUTTON"},
        {"maximised by the button", button, true, "IDB_SKIN_RESTORE_BUTTON"},
        {"minimised by the system menu",
         [&] { frame_->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }, false, "IDB_SKIN_MAX_BUTTON"},
        {"restored by a second start", [&] { frame_->ShowWindow(SW_RESTORE); }, true,
         "IDB_SKIN_RESTORE_BUTTON"},
        {"restored by the button again", button, false, "IDB_SKIN_MAX_BUTTON"},
        {"maximised by the window manager", [&] { windowManager(Qt::WindowMaximized); }, true,
         "IDB_SKIN_RESTORE_BUTTON"},
        {"restored by the window manager", [&] { windowManager(Qt::WindowNoState); }, false,
         "IDB_SKIN_MAX_BUTTON"},
        {"maximised by the window manager, restored by the button",
         [&] {
             windowManager(Qt::WindowMaximized);
             button();
         },
         false, "IDB_SKIN_MAX_BUTTON"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(bool(frame_->IsZoomed()), step.zoomed) << step.what;
        EXPECT_STREQ(skin_.MaxFace().GetString(), step.face) << step.what;
    }
}

}  // namespace

namespace {

// A skinned frame whose pop-ups are not shown: each records the bar item it belongs to and
// hands the scripted keys of that pop-up to the bar's filter, as the open menu would.
class ScriptedSkin : public CSkinFrameWnd {
public:
    std::vector<int> opened;                   // bar items whose pop-ups opened, in order
    std::vector<std::vector<UINT>> script;     // per opened pop-up: keys pressed in it
    int systemMenus = 0;
    UINT systemCommand = 0;                    // what the system menu answers

protected:
    UINT RunPopup(HMENU popup, UINT, int, int) override {
        if (popup == ::GetSystemMenu(Frame()->m_hWnd, FALSE)) {
            ++systemMenus;
            return systemCommand;
        }
        HMENU bar = ::GetMenu(Frame()->m_hWnd);
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
            if (::GetSubMenu(bar, i) == popup) opened.push_back(i);
        const size_t n = opened.size() - 1;
        if (n < script.size()) {
            for (UINT key : script[n]) {
                MSG msg{Frame()->m_hWnd, WM_KEYDOWN, key, 1, 0, POINT{}, 0};
                // The key ends the pop-up when the bar swallows it (it closes the menu).
                if (FilterMenuMessage(&msg) || key == VK_ESCAPE) break;
            }
        }
        return 0;
    }
};

enum : DWORD { kNone = 0, kShift = MSGPRIV_SHIFT, kCtrl = MSGPRIV_CONTROL, kAlt = MSGPRIV_ALT };

struct Key {
    UINT message;
    UINT key;
    DWORD mods;
    bool eaten;
};

// Alt pressed and released alone.
const Key kAltDown{WM_SYSKEYDOWN, VK_MENU, kAlt, true};
const Key kAltUp{WM_SYSKEYUP, VK_MENU, kNone, true};

class SkinMenuKeys : public SkinnedFrame<ScriptedSkin> {
protected:
    void BeforeAttach() override {
        HMENU bar = ::CreateMenu();
        for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
            HMENU popup = ::CreatePopupMenu();
            ::AppendMenu(popup, MF_STRING, 100, "Item");
            ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
        }
        ::SetMenu(frame_->m_hWnd, bar);
    }
    // Feeds the keys; answers where the first one eaten or passed differently from its
    // expectation was (-1 for none).
    int Press(const std::vector<Key>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const Key& k = keys[i];
            LPARAM lParam = 1;
            if (k.mods & kAlt) lParam |= KF_ALTDOWN_LPARAM;
            if (k.message == WM_KEYUP || k.message == WM_SYSKEYUP) lParam |= LPARAM(3) << 30;
            MSG msg{frame_->m_hWnd, k.message, k.key, lParam, 0, POINT{}, k.mods};
            if (bool(skin_.HandleMenuKey(&msg)) != k.eaten) return int(i);
        }
        return -1;
    }
    bool Posted(UINT message) {
        MSG msg;
        return ::PeekMessage(&msg, frame_->m_hWnd, message, message, PM_REMOVE);
    }
};

TEST_F(SkinMenuKeys, KeyboardNavigationOfTheMenuBar) {
    const Key right{WM_KEYDOWN, VK_RIGHT, kNone, true};
    const Key left{WM_KEYDOWN, VK_LEFT, kNone, true};
    const Key rightUp{WM_KEYUP, VK_RIGHT, kNone, false};
    const Key down{WM_KEYDOWN, VK_DOWN, kNone, true};
    const Key enter{WM_KEYDOWN, VK_RETURN, kNone, true};
    const Key escape{WM_KEYDOWN, VK_ESCAPE, kNone, true};
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::vector<std::vector<UINT>> script;
        int mode, hot;
        std::vector<int> opened;
    } cases[] = {
        {"Alt alone enters the keyboard mode on the first item", {kAltDown, kAltUp}, {},
         CSkinFrameWnd::kMenuKeyboard, 0, {}},
        {"Alt again leaves it", {kAltDown, kAltUp, kAltDown, kAltUp}, {}, CSkinFrameWnd::kMenuOff,
         -1, {}},
        {"F10 alone does what Alt does",
         {{WM_SYSKEYDOWN, VK_F10, kNone, true}, {WM_SYSKEYUP, VK_F10, kNone, true}}, {},
         CSkinFrameWnd::kMenuKeyboard, 0, {}},
        {"Shift+F10 is an ordinary key",
         {{WM_SYSKEYDOWN, VK_F10, kShift, true}, {WM_SYSKEYUP, VK_F10, kShift, false}}, {},
         CSkinFrameWnd::kMenuOff, -1, {}},
        {"Right and Left move the highlight; key releases keep the mode",
         {kAltDown, kAltUp, right, rightUp, right, rightUp, left}, {},
         CSkinFrameWnd::kMenuKeyboard, 1, {}},
        {"Left from the first item wraps to the last", {kAltDown, kAltUp, left}, {},
         CSkinFrameWnd::kMenuKeyboard, 3, {}},
        {"Right from the last item wraps to the first",
         {kAltDown, kAltUp, left, right}, {}, CSkinFrameWnd::kMenuKeyboard, 0, {}},
        {"Esc leaves the keyboard mode", {kAltDown, kAltUp, right, escape}, {},
         CSkinFrameWnd::kMenuOff, -1, {}},
        {"Down opens the highlighted item", {kAltDown, kAltUp, right, down}, {},
         CSkinFrameWnd::kMenuOff, -1, {1}},
        {"Enter opens the highlighted item", {kAltDown, kAltUp, enter}, {},
         CSkinFrameWnd::kMenuOff, -1, {0}},
        {"another key leaves the mode and goes on",
         {kAltDown, kAltUp, {WM_KEYDOWN, 'X', kNone, false}}, {}, CSkinFrameWnd::kMenuOff, -1,
         {}},
        {"Alt with a mnemonic opens that item, whatever its case",
         {kAltDown, {WM_SYSKEYDOWN, 'V', kAlt, true}}, {}, CSkinFrameWnd::kMenuOff, -1, {2}},
        {"releasing Alt after a mnemonic does not enter the keyboard mode",
         {kAltDown, {WM_SYSKEYDOWN, 'H', kAlt, true}, {WM_SYSKEYUP, 'H', kAlt, false}, kAltUp},
         {}, CSkinFrameWnd::kMenuOff, -1, {3}},
        {"Alt with a letter that is no mnemonic is swallowed",
         {kAltDown, {WM_SYSKEYDOWN, 'Q', kAlt, true}}, {}, CSkinFrameWnd::kMenuOff, -1, {}},
        {"Ctrl+Alt+S is left to the accelerators",
         {{WM_SYSKEYDOWN, 'S', kCtrl | kAlt, false}}, {}, CSkinFrameWnd::kMenuOff, -1, {}},
        {"Right in an open pop-up opens the next one",
         {kAltDown, {WM_SYSKEYDOWN, 'F', kAlt, true}}, {{VK_RIGHT}, {VK_RIGHT}, {VK_ESCAPE}},
         CSkinFrameWnd::kMenuOff, -1, {0, 1, 2}},
        {"Right in the last pop-up opens the first",
         {kAltDown, {WM_SYSKEYDOWN, 'H', kAlt, true}}, {{VK_RIGHT}}, CSkinFrameWnd::kMenuOff,
         -1, {3, 0}},
        {"Left in the first pop-up opens the last",
         {kAltDown, {WM_SYSKEYDOWN, 'F', kAlt, true}}, {{VK_DOWN, VK_LEFT}},
         CSkinFrameWnd::kMenuOff, -1, {0, 3}},
        {"Esc in a pop-up closes it and ends the mode", {kAltDown, kAltUp, down},
         {{VK_ESCAPE}}, CSkinFrameWnd::kMenuOff, -1, {0}},
    };
    for (const Case& c : cases) {
        skin_.SetMenuState(CSkinFrameWnd::kMenuOff, -1);
        skin_.opened.clear();
        skin_.script = c.script;
        EXPECT_EQ(Press(c.keys), -1) << c.what;
        EXPECT_EQ(skin_.GetMenuMode(), c.mode) << c.what;
        EXPECT_EQ(CSkinFrameWnd::GetHotItem(), c.hot) << c.what;
        EXPECT_EQ(skin_.opened, c.opened) << c.what;
        // Each pop-up was opened with a Down for it, to select its first command.
        size_t downs = 0;
        MSG msg;
        while (::PeekMessage(&msg, frame_->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
            downs += msg.wParam == VK_DOWN;
        EXPECT_EQ(downs, c.opened.size()) << c.what;
        while (Posted(WM_CANCELMODE) || Posted(WM_KEYUP)) {
        }
    }
}

TEST_F(SkinMenuKeys, SystemKeysOfTheFrame) {
    // Alt+Space opens the system menu; its command is posted as a system command.
    skin_.systemCommand = SC_MINIMIZE;
    EXPECT_EQ(Press({kAltDown, {WM_SYSKEYDOWN, VK_SPACE, kAlt, true}}), -1);
    EXPECT_EQ(skin_.systemMenus, 1);
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, frame_->m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(SC_MINIMIZE));
    // Alt+F4 closes the frame.
    EXPECT_EQ(Press({{WM_SYSKEYDOWN, VK_F4, kAlt, true}}), -1);
    EXPECT_TRUE(Posted(WM_CLOSE));
    // A click on the icon opens the system menu too.
    EXPECT_TRUE(skin_.OnNcLButtonDown(HTSYSMENU, 0, 0));
    EXPECT_EQ(skin_.systemMenus, 2);
}

TEST_F(SkinMenuKeys, AClickIntoAPaneEndsTheKeyboardMode) {
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{10, 60, 100, 100},
                            frame_, 1));
    ASSERT_EQ(Press({kAltDown, kAltUp}), -1);
    MSG onFrame{frame_->m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, POINT{}, 0};
    EXPECT_FALSE(skin_.HandleMenuKey(&onFrame));
    EXPECT_EQ(skin_.GetMenuMode(), CSkinFrameWnd::kMenuKeyboard);
    MSG onPane{pane.m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, POINT{}, 0};
    EXPECT_FALSE(skin_.HandleMenuKey(&onPane));
    EXPECT_EQ(skin_.GetMenuMode(), CSkinFrameWnd::kMenuOff);
    EXPECT_EQ(CSkinFrameWnd::GetHotItem(), -1);
}

TEST_F(SkinMenuKeys, ThePointerInAnOpenPopupSwitchesItems) {
    RECT w;
    frame_->GetWindowRect(&w);
    const CSkinFrameWnd::Metrics m = CSkinFrameWnd::GetMetrics();
    skin_.TrackMenuBar(-1);  // measures the bar, opens nothing
    ASSERT_TRUE(skin_.opened.empty());
    // The item under a point: "File" starts at 20.
    const int y = m.captionHeight + m.menuHeight / 2;
    EXPECT_EQ(skin_.HitTestMenuBar(POINT{10, y}), -1);
    EXPECT_EQ(skin_.HitTestMenuBar(POINT{21, y}), 0);
    int third = -1;
    for (int x = 21; x < 600 && third < 0; ++x)
        if (skin_.HitTestMenuBar(POINT{x, y}) == 2) third = x;
    ASSERT_GT(third, 0);
    // In the open pop-up of item 0 the pointer moves over item 2: item 2's opens next; a click
    // on item 2 itself while it is open closes it and ends the tracking.
    class PointerSkin : public ScriptedSkin {
    public:
        POINT over{}, click{};

    protected:
        UINT RunPopup(HMENU popup, UINT flags, int x, int y) override {
            ScriptedSkin::RunPopup(popup, flags, x, y);
            MSG msg{Frame()->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, over, 0};
            if (opened.size() == 1) {
                EXPECT_FALSE(FilterMenuMessage(&msg));
            } else if (opened.size() == 2) {
                msg.message = WM_LBUTTONDOWN;
                msg.pt = click;
                EXPECT_TRUE(FilterMenuMessage(&msg));
            }
            return 0;
        }
    } pointer;
    ASSERT_TRUE(pointer.Attach(frame_));
    pointer.over = POINT{w.left + third, w.top + y};
    pointer.click = pointer.over;
    pointer.TrackMenuBar(0);
    EXPECT_EQ(pointer.opened, (std::vector<int>{0, 2}));
    EXPECT_EQ(pointer.GetMenuMode(), CSkinFrameWnd::kMenuOff);
    pointer.Detach();
}

TEST_F(SkinMenuKeys, AMenuBarItemIsLaidOutWithoutItsMnemonicMark) {
    // "&File" measures as "File": the second item starts where "File" plus 20 ends.
    RECT w;
    frame_->GetWindowRect(&w);
    const CSkinFrameWnd::Metrics m = CSkinFrameWnd::GetMetrics();
    skin_.TrackMenuBar(-1);
    const int y = m.captionHeight + m.menuHeight / 2;
    int second = -1;
    for (int x = 20; x < 600 && second < 0; ++x)
        if (skin_.HitTestMenuBar(POINT{x, y}) == 1) second = x;
    CClientDC dc(frame_);
    CMenuStyle style;
    CFont* old = dc.SelectObject(style.GetActiveFont());
    RECT calc{0, 0, 0, 0};
    dc.DrawText("File", 4, &calc, DT_CALCRECT | DT_NOCLIP);
    dc.SelectObject(old);
    EXPECT_EQ(second, 20 + (calc.right - calc.left) + 20);
    skin_.BuildMenuMnemonics();
    EXPECT_EQ(skin_.FindMenuMnemonic('f'), 0);
    EXPECT_EQ(skin_.FindMenuMnemonic('H'), 3);
    EXPECT_EQ(skin_.FindMenuMnemonic('Z'), -1);
}

TEST_F(SkinMenuKeys, ADisplayChangeLaysTheOwnerOutForTheWorkArea) {
    RECT work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // Without an installed layout nothing moves.
    RECT before;
    frame_->GetWindowRect(&before);
    skin_.OnDisplayChange();
    RECT after;
    frame_->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    // The installed layout is asked for the work area's size, then the frame covers it.
    std::vector<SIZE> asked;
    skin_.SetDefaultLayoutHandler([&](int cx, int cy) { asked.push_back(SIZE{cx, cy}); });
    skin_.OnDisplayChange();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].cx, work.right - work.left);
    EXPECT_EQ(asked[0].cy, work.bottom - work.top);
    frame_->GetWindowRect(&after);
    EXPECT_EQ(after.left, work.left);
    EXPECT_EQ(after.top, work.top);
    EXPECT_EQ(after.right, work.right);
    EXPECT_EQ(after.bottom, work.bottom);
}

}  // namespace

namespace {

TEST_F(SkinMenuKeys, ThePointerOverTheBarHighlightsItsItem) {
    RECT w;
    frame_->GetWindowRect(&w);
    skin_.TrackMenuBar(-1);  // measures the bar
    const int y = m_.captionHeight + m_.menuHeight / 2;
    struct Case {
        int x, y, hit;
        int hot;
    } cases[] = {
        {25, y, HTCAPTION, 0},
        {10, y, HTCAPTION, -1},            // left of the first item
        {25, 5, HTCAPTION, -1},            // the caption above it
        {25, y, HTCAPTION, 0},
        {300, 200, HTCLIENT, -1},          // far below the bar
    };
    for (const Case& c : cases) {
        skin_.OnNcMouseMove(c.hit, w.left + c.x, w.top + c.y);
        EXPECT_EQ(CSkinFrameWnd::GetHotItem(), c.hot) << c.x << "," << c.y;
    }
    skin_.OnNcMouseMove(HTCAPTION, w.left + 25, w.top + y);
    skin_.OnMouseMove();  // into the client area: plain again
    EXPECT_EQ(CSkinFrameWnd::GetHotItem(), -1);
    EXPECT_EQ(skin_.GetMenuMode(), CSkinFrameWnd::kMenuOff);
}

TEST_F(SkinFrameWindow, TheCaptionShowsTheSmallIconWhenThereIsOne) {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    const HICON icon = kovanta::ui::CreateIconFromImage(red);
    // No icon of this id in the bundle: nothing to show.
    EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(9999), IMAGE_ICON, 16, 16, 0), nullptr);
    struct Case {
        HICON icon;
        QRgb centre;  // at the middle of the icon's place
    } cases[] = {{nullptr, 0x35679A}, {icon, 0xFF0000}};
    for (const Case& c : cases) {
        skin_.SetSmallIcon(c.icon);
        const QImage image = kovanta::test::DrawToImage(
            600, 400, [&](CDC* dc) { skin_.Paint(dc, TRUE); }, 0xFF000000);
        EXPECT_EQ(image.pixel(28, m_.captionHeight / 2) & 0xFFFFFF, c.centre);
        // The icon is drawn 16 x 16 at x = 20, centred in the caption.
        EXPECT_EQ(image.pixel(37, m_.captionHeight / 2) & 0xFFFFFF, 0x35679Au);
    }
    skin_.SetSmallIcon(nullptr);
    DestroyIcon(icon);
}

// An album named "Tom & Jerry" shows its "&" in the title: the caption is text, not a label
// with mnemonics. With mnemonics "a&b" would draw "ab" with an underline and "a&&b" one "&".
TEST_F(SkinFrameWindow, TheTitleShowsAmpersandsAsTheyAre) {
    auto whiteInTitle = [&](const char* title) {
        frame_->SetWindowText(title);
        const QImage image = kovanta::test::DrawToImage(
            600, 400, [&](CDC* dc) { skin_.Paint(dc, TRUE); }, 0xFF000000);
        int white = 0;
        for (int y = 0; y < m_.captionHeight - 2; ++y) {
            // White text on the blue caption: count the light pixels, edges included.
            for (int x = 40; x < 300; ++x) white += qRed(image.pixel(x, y)) > 0x90;
        }
        return white;
    };
    const int plain = whiteInTitle("ab");
    const int one = whiteInTitle("a&b") - plain;
    const int two = whiteInTitle("a&&b") - plain;
    ASSERT_GT(two, 0);
    // One "&" drawn is about half the ink of two; an underline is far less.
    EXPECT_GT(one * 10, two * 4) << "one: " << one << ", two: " << two;
    frame_->SetWindowText("Skinned");
}

}  // namespace

namespace {

// Where the client area lies in the window: its offsets from the window's four edges.
struct Insets {
    int left, top, right, bottom;
    bool operator==(const Insets&) const = default;
};

Insets ClientInsets(HWND hwnd) {
    RECT window, client;
    ::GetWindowRect(hwnd, &window);
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    return Insets{origin.x - window.left, origin.y - window.top,
                  window.right - (origin.x + client.right),
                  window.bottom - (origin.y + client.bottom)};
}

std::ostream& operator<<(std::ostream& out, const Insets& i) {
    return out << i.left << "," << i.top << "," << i.right << "," << i.bottom;
}

TEST_F(SkinFrameWindow, TheHookMakesCaptionMenuBarAndFrameTheNonClientArea) {
    const int top = m_.captionHeight + m_.menuHeight;
    const Insets skinned{m_.frame, top, m_.frame, m_.frame};
    struct Case {
        const char* what;
        std::function<void(CWnd*, CSkinFrameWnd*)> step;
        Insets insets;
        bool zoomed;
    } cases[] = {
        {"attached", [](CWnd*, CSkinFrameWnd*) {}, skinned, false},
        {"resized", [](CWnd* f, CSkinFrameWnd*) { f->MoveWindow(50, 60, 500, 300); }, skinned,
         false},
        {"maximised", [](CWnd* f, CSkinFrameWnd*) { f->ShowWindow(SW_MAXIMIZE); }, skinned, true},
        {"restored", [](CWnd* f, CSkinFrameWnd*) { f->ShowWindow(SW_RESTORE); }, skinned, false},
        // Without a title the top stays where the window's own calculation put it.
        {"untitled", [](CWnd* f, CSkinFrameWnd*) { f->SetWindowText(""); },
         Insets{m_.frame, 0, m_.frame, m_.frame}, false},
        {"titled again", [](CWnd* f, CSkinFrameWnd*) { f->SetWindowText("Skinned"); }, skinned,
         false},
        {"detached", [](CWnd*, CSkinFrameWnd* s) { s->Detach(); }, Insets{0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        c.step(frame_, &skin_);
        EXPECT_EQ(ClientInsets(frame_->m_hWnd), c.insets) << c.what;
        EXPECT_EQ(bool(frame_->IsZoomed()), c.zoomed) << c.what;
        // Children count from the client area's corner.
        RECT client;
        frame_->GetClientRect(&client);
        RECT window;
        frame_->GetWindowRect(&window);
        EXPECT_EQ(client.right, window.right - window.left - c.insets.left - c.insets.right)
            << c.what;
    }
}

TEST_F(SkinFrameWindow, HitTestsOfTheWindowFollowItsFrame) {
    RECT w;
    frame_->GetWindowRect(&w);
    const int width = w.right - w.left, height = w.bottom - w.top;
    const int menuY = m_.captionHeight + m_.menuHeight / 2;
    const RECT close = CSkinFrameWnd::ButtonRect(HTSKIN_CLOSE, width, m_);
    struct Case {
        int x, y;  // window coordinates
        int hit;
    } cases[] = {
        {2, 16, HTLEFT},
        {2, 15, HTTOPLEFT},
        {16, 2, HTTOP},
        {width - 1, height / 2, HTRIGHT},
        {width / 2, height - 1, HTBOTTOM},
        {width - 1, height - 1, HTBOTTOMRIGHT},
        {width / 2, m_.captionHeight / 2, HTCAPTION},
        {width / 2, menuY, HTCAPTION},
        {25, m_.captionHeight / 2, HTSYSMENU},
        {(close.left + close.right) / 2, m_.captionHeight / 2, HTSKIN_CLOSE},
        {m_.frame - 1, height / 2, HTBORDER},
        {m_.frame, m_.captionHeight + m_.menuHeight, HTCLIENT},
        {width / 2, height / 2, HTCLIENT},
        {width + 5, height / 2, HTNOWHERE},
    };
    for (const Case& c : cases) {
        const LPARAM at = MAKELPARAM(WORD(w.left + c.x), WORD(w.top + c.y));
        EXPECT_EQ(frame_->SendMessage(WM_NCHITTEST, 0, at), c.hit) << c.x << "," << c.y;
    }
    // The hit test is the window's: a point it calls client lies in its client area.
    POINT inside{w.left + m_.frame, w.top + m_.captionHeight + m_.menuHeight};
    frame_->ScreenToClient(&inside);
    EXPECT_EQ(inside.x, 0);
    EXPECT_EQ(inside.y, 0);
}

// Records the state each frame paint showed.
class CountingSkin : public CSkinFrameWnd {
public:
    std::vector<BOOL> paints;
    void OnNcPaint(HRGN region) override {
        paints.push_back(IsActive());
        CSkinFrameWnd::OnNcPaint(region);
    }
};

class SkinFramePaint : public SkinnedFrame<CountingSkin> {};

TEST_F(SkinFramePaint, AnActivationChangePaintsTheFrameInTheNewState) {
    auto* other = new CFrameWnd;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              RECT{300, 300, 500, 450}));
    ::SetActiveWindow(other->m_hWnd);
    ASSERT_FALSE(skin_.IsActive());
    const HWND hwnd = frame_->m_hWnd;
    struct Case {
        const char* what;
        std::function<void()> step;
        bool active;
        std::vector<BOOL> paints;  // the frame paints the step caused
    } cases[] = {
        {"activated", [&] { ::SetActiveWindow(hwnd); }, true, {TRUE}},
        {"active again: no change", [&] { ::SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0); }, true,
         {}},
        {"another window activated", [&] { ::SetActiveWindow(other->m_hWnd); }, false, {FALSE}},
        {"disabled windows stay inactive",
         [&] {
             ::EnableWindow(hwnd, FALSE);
             ::SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
         },
         false, {}},
        {"enabled and activated",
         [&] {
             ::EnableWindow(hwnd, TRUE);
             ::SetActiveWindow(hwnd);
         },
         true, {TRUE}},
    };
    for (const Case& c : cases) {
        skin_.paints.clear();
        c.step();
        EXPECT_EQ(bool(skin_.IsActive()), c.active) << c.what;
        EXPECT_EQ(skin_.paints, c.paints) << c.what;
    }
    // The paint went into the window: caption, menu bar and frame around the client area.
    const QImage* image = kovanta::ui::BackingImage(hwnd);
    ASSERT_NE(image, nullptr);
    const qreal dpr = image->devicePixelRatio();
    auto pixel = [&](int x, int y) { return image->pixel(int(x * dpr), int(y * dpr)) & 0xFFFFFF; };
    EXPECT_EQ(pixel(300, m_.captionHeight / 2), 0x35679Au) << "caption";
    EXPECT_EQ(pixel(10, m_.captionHeight + m_.menuHeight / 2), 0x689ACDu) << "menu bar";
    EXPECT_EQ(pixel(m_.frame - 1, 200), 0x99B2DAu) << "frame";
    EXPECT_EQ(pixel(0, 200), 0x0054E3u) << "outer border";
    other->DestroyWindow();
}

}  // namespace
