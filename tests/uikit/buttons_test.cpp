// The skinned buttons as windows: faces from the skin, the pressed look, hover only in front,
// tooltips, the tool-bar button's click and its block while a skinned dialog is open, the spin
// arrow's notifications, the repeat button stepping a scroll bar, and bitmap-strip faces.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/bytes.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/resourceloader.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/skinmngr.h"
#include "uikit/btncustom.h"
#include "uikit/buttoncustom.h"
#include "uikit/buttoncustomexrepeat.h"
#include "uikit/buttoncustomexspin.h"
#include "uikit/buttoncustomextoolbar.h"
#include "uikit/dialogguard.h"
#include "uikit/scrollbarcustom.h"

namespace {

using kovanta::test::DrawToImage;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::PixelAt;
using kovanta::test::RecorderWnd;
using kovanta::test::RgbOf;

constexpr DWORD kOwnerDrawChild = 0x5000000B;

LPARAM At(int x, int y) {
    return MAKELPARAM(WORD(x), WORD(y));
}

MSG Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

// Draws the button's item into an image the size of the button, with the given item state.
QImage DrawItemImage(CButton& button, UINT state) {
    // DrawItem is called directly instead of waiting for a paint, so the item state is whatever
    // the test passes and the window's real focus or enabled state is not consulted here. The look
    // set by WM_BTN_SETPRESSED is not in the structure; it is kept by the button and still takes
    // effect.
    CRect rc;
    button.GetClientRect(&rc);
    return DrawToImage(rc.Width(), rc.Height(), [&](CDC* dc) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.itemState = state;
        dis.hwndItem = button.m_hWnd;
        dis.hDC = dc->m_hDC;
        dis.rcItem = rc;
        button.DrawItem(&dis);
    });
}

// The expected picture: a face taken straight from the skin element, starting at face * fw in it.
// Face 3 of 18 wide begins at x 54.
QImage ElementFace(const char* element, int face, int fw, int fh) {
    return DrawToImage(fw, fh, [&](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString(element), 0, 0, fw, fh, face * fw, 0);
    });
}

// A recording parent window brought to the front, as the hover and tooltip tests need. A test
// declares it before its buttons so that it is destroyed after them. Creation is checked with
// EXPECT because a fatal ASSERT cannot be used in a constructor.
struct Host {
    Host() : parent({WM_COMMAND, WM_USER + 50, WM_VSCROLL}) {
        EXPECT_TRUE(parent.Make());
        parent.SetForegroundWindow();
    }
    RecorderWnd parent;
};

TEST(BtnCustom, SetBitmapTakesFaceSizesFromTheElement) {
    ASSERT_TRUE(LoadBuiltSkin());
    Host host;
    CBtnCustom button;
    ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 18, 18), &host.parent, 1001));
    struct Case {
        const char* element;
        BOOL ok;
        int fw, fh;
    };
    const Case cases[] = {
        {"IDB_DIALOG_BUTTON_CLOSE", TRUE, 18, 18},
        {"IDB_MESSAGE_BOX_BUTTON", TRUE, 67, 20},
        {"idb_message_box_button_wide", TRUE, 87, 20},
        {"IDB_NO_SUCH_ELEMENT", FALSE, 87, 20},  // the previous element stays
    };
    // All rows use the same button, so their order matters: the failed load must leave the 87 x 20
    // of the row before it. The lower-case name shows that the lookup ignores case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(button.SetBitmap(CString(c.element)), c.ok);
        EXPECT_EQ(button.GetFaceWidth(), c.fw);
        EXPECT_EQ(button.GetFaceHeight(), c.fh);
    }
}

TEST(BtnCustom, DrawsTheChosenFaceAndPressedLookWinsOverDisabled) {
    ASSERT_TRUE(LoadBuiltSkin());
    Host host;
    CBtnCustom button;
    ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 18, 18), &host.parent, 1001));
    ASSERT_TRUE(button.SetBitmap(CString("IDB_DIALOG_BUTTON_CLOSE")));
    struct Case {
        const char* name;
        int pressed;
        UINT state;
        int face;
    };
    const Case cases[] = {
        {"normal", 0, 0, 0},
        {"disabled", 0, ODS_DISABLED, 3},
        {"focused", 0, ODS_FOCUS, 2},
        {"pushed with focus", 0, ODS_FOCUS | ODS_SELECTED, 1},
        {"pressed look over disabled", 1, ODS_DISABLED, 1},
    };
    // The pressed look travels by message and is set anew for each row, while the item state goes
    // into DrawItem; the last row sets both and expects face 1, not the disabled face 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SendMessage(button.m_hWnd, WM_BTN_SETPRESSED, c.pressed, 0);
        const QImage got = DrawItemImage(button, c.state);
        const QImage want = ElementFace("IDB_DIALOG_BUTTON_CLOSE", c.face, 18, 18);
        for (int y = 0; y < 18; y += 2)
            for (int x = 0; x < 18; x += 2)
                ASSERT_EQ(PixelAt(got, x, y), PixelAt(want, x, y)) << x << "," << y;
    }
    // Drawing switched off draws nothing.
    button.EnableDraw(FALSE);
    EXPECT_EQ(PixelAt(DrawItemImage(button, 0), 9, 9), 0x102030u);
}

TEST(BtnCustom, CaptionIsGreyOnlyForTheDisabledFace) {
    ASSERT_TRUE(LoadBuiltSkin());
    Host host;
    CBtnCustom button;
    ASSERT_TRUE(button.Create("WWWW", kOwnerDrawChild, CRect(0, 0, 67, 20), &host.parent, 7));
    ASSERT_TRUE(button.SetBitmap(CString("IDB_MESSAGE_BOX_BUTTON")));
    button.SetTextColor(0x0000FF);  // red
    // Pixels of the caption in red (smoothed edges included).
    auto reds = [](const QImage& image) {
        // The limits leave room for edge pixels blended with the face, but not for grey, whose
        // three channels are about equal.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = PixelAt(image, x, y);
                n += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
            }
        return n;
    };
    EXPECT_GT(reds(DrawItemImage(button, 0)), 5);
    EXPECT_EQ(reds(DrawItemImage(button, ODS_DISABLED)), 0);
    button.SetPressed(TRUE);
    EXPECT_GT(reds(DrawItemImage(button, ODS_DISABLED)), 5);
}

TEST(BtnCustom, SetPressedMessageRepaintsOnlyOnChange) {
    Host host;
    CBtnCustom button;
    ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 18, 18), &host.parent, 1));
    // Paints left over from creation must be handled first, or the button would have an update
    // region before the test starts and the checks for none would fail.
    kovanta::test::PumpPending();
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(button.m_hWnd, &update, FALSE));
    EXPECT_EQ(::SendMessage(button.m_hWnd, WM_BTN_SETPRESSED, 0, 0), 0);
    EXPECT_FALSE(::GetUpdateRect(button.m_hWnd, &update, FALSE));
    ::SendMessage(button.m_hWnd, WM_BTN_SETPRESSED, 1, 0);
    EXPECT_EQ(button.GetPressed(), 1);
    EXPECT_TRUE(::GetUpdateRect(button.m_hWnd, &update, FALSE));
}

// The same mouse move is sent twice at the same spot and only the front window differs, so the
// refusal comes from that alone.
TEST(BtnCustom, HoverOnlyWhileItsWindowIsInFront) {
    Host host;
    RecorderWnd other({});
    ASSERT_TRUE(other.Make());
    CBtnCustom button;
    ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 18, 18), &host.parent, 1));

    other.SetForegroundWindow();
    ::SendMessage(button.m_hWnd, WM_MOUSEMOVE, 0, At(4, 4));
    EXPECT_FALSE(button.IsHover());

    host.parent.SetForegroundWindow();
    ::SendMessage(button.m_hWnd, WM_MOUSEMOVE, 0, At(4, 4));
    EXPECT_TRUE(button.IsHover());
    ::SendMessage(button.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.IsHover());
}

TEST(BtnCustom, TooltipIsMadeAtCreationOnly) {
    Host host;
    CBtnCustom created;
    ASSERT_TRUE(created.Create("", kOwnerDrawChild, CRect(0, 0, 18, 18), &host.parent, 1));
    ASSERT_TRUE(created.HasTooltip());
    EXPECT_EQ(created.GetTooltip().GetStyles(), 0x107u);
    EXPECT_EQ(created.GetTooltip().GetDirection(), 1u);
    EXPECT_EQ(created.GetTooltip().GetBehaviour(), 1u);
    created.SetTooltip("Close");
    EXPECT_EQ(created.GetTooltip().GetToolCount(), 1);

    // A button bound to an existing control gets no tooltip; SetTooltip does nothing.
    CButton plain;
    ASSERT_TRUE(plain.Create("", kOwnerDrawChild, CRect(20, 0, 38, 18), &host.parent, 2));
    // Detach gives up the window without destroying it, so SubclassWindow below can bind an
    // existing control, the way that skips the button's own creation step.
    const HWND hwnd = plain.Detach();
    CBtnCustom attached;
    ASSERT_TRUE(attached.SubclassWindow(hwnd));
    EXPECT_FALSE(attached.HasTooltip());
    attached.SetTooltip("Nothing");
    EXPECT_EQ(attached.GetTooltip().GetToolCount(), 0);
}

TEST(BtnCustom, TooltipShowsOnlyWhileTheButtonsWindowIsInFront) {
    for (bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "in front" : "behind");
        Host host;
        RecorderWnd other({});
        ASSERT_TRUE(other.Make());
        CBtnCustom button;
        ASSERT_TRUE(
            button.Create("", kOwnerDrawChild | WS_VISIBLE, CRect(0, 0, 18, 18), &host.parent, 1));
        button.SetTooltip("Close");
        // The short delay lets the positive case finish soon and gives the negative one a firm
        // wait: 150 ms is fifteen times the delay, so a tip that was on its way should have shown
        // by then.
        button.GetTooltip().SetDelayTime(TTDT_INITIAL, 10);
        (inFront ? host.parent : other).SetForegroundWindow();
        if (inFront) host.parent.SetActiveWindow();
        // The loop offers the move to the button before dispatching it.
        MSG move = Message(button.m_hWnd, WM_MOUSEMOVE, 0, At(5, 5));
        EXPECT_FALSE(button.PreTranslateMessage(&move));
        const bool shown =
            kovanta::test::PumpUntil([&] { return button.GetTooltip().IsTipVisible() != FALSE; },
                                     std::chrono::milliseconds(inFront ? 2000 : 150));
        EXPECT_EQ(shown, inFront);
        if (inFront) {
            EXPECT_EQ(button.GetTooltip().GetShownText(), "Close");
        }
    }
}

// The button takes a plain function pointer with no context, so the count has to be a global; each
// row sets it back to 0.
int g_clicks = 0;
void CountClick() {
    ++g_clicks;
}

// Each row presses at 5,5 and differs in where the mouse is released and whether the dialog flag
// is set. A release at x 40 lies outside the 24 wide button and is no click. With the flag set,
// even a press and release on the button must not reach CountClick.
TEST(ButtonCustomExToolBar, ClicksCallTheFunctionUnlessReleasedOffOrADialogIsOpen) {
    Host host;
    struct Case {
        const char* name;
        POINT release;
        BYTE dialogOpen;
        int clicks;
    };
    const Case cases[] = {
        {"click", {5, 5}, FALSE, 1},
        {"released outside", {40, 5}, FALSE, 0},
        {"skinned dialog open", {5, 5}, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_clicks = 0;
        CButtonCustomExToolBar button(&CountClick);
        ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 24, 24), &host.parent, 3));
        g_bDialogCustomOpen = c.dialogOpen;
        const MSG down = Message(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        const MSG up = Message(button.m_hWnd, WM_LBUTTONUP, 0, At(c.release.x, c.release.y));
        // The loop offers each message to the button first; a swallowed one goes nowhere.
        for (MSG m : {down, up})
            if (!button.PreTranslateMessage(&m)) ::DispatchMessage(&m);
        EXPECT_EQ(g_clicks, c.clicks);
        // Asked while the flag is still set: painting must get through even when clicks are
        // blocked, or the button would stop being redrawn behind the dialog.
        MSG paint = Message(button.m_hWnd, WM_PAINT, 0, 0);
        EXPECT_FALSE(button.PreTranslateMessage(&paint));
        // The flag is process-wide, so it is cleared for the next row and the tests after it; the
        // capture is let go in case the press kept it.
        g_bDialogCustomOpen = FALSE;
        ::ReleaseCapture();
    }
}

TEST(ButtonCustomExToolBar, OwnerDrawSwitchesTheButtonStyle) {
    Host host;
    CButtonCustomExToolBar button(nullptr);
    ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 24, 24), &host.parent, 3));
    button.SetOwnerDraw(FALSE);
    // The low four bits hold the button type, and 0 there is a plain push button; the rest of the
    // style is left out of the comparison.
    EXPECT_EQ(button.GetButtonStyle() & 0xF, 0u);
    button.SetOwnerDraw(TRUE);
    EXPECT_EQ(button.GetButtonStyle() & 0xF, UINT(BS_OWNERDRAW));
}

TEST(ButtonCustomExSpin, NotifiesTheParentByCommandOrItsOwnMessage) {
    Host host;
    struct Case {
        const char* name;
        WORD id;
        UINT message;
        POINT release;
        int notifications;
    };
    const Case cases[] = {
        {"no id", 0xFFFF, 0, {3, 3}, 1},
        {"with id", 12, 0, {3, 3}, 1},
        {"own message", 12, WM_USER + 50, {3, 3}, 1},
        {"released outside", 12, 0, {30, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.parent.received.clear();
        CButtonCustomExSpin spin(c.id);
        ASSERT_TRUE(spin.Create("", kOwnerDrawChild, CRect(0, 0, 15, 7), &host.parent, c.id));
        spin.SetMessage(c.message);
        ::SendMessage(spin.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
        ::SendMessage(spin.m_hWnd, WM_LBUTTONUP, 0, At(c.release.x, c.release.y));
        std::vector<kovanta::test::Received> mine;
        // Keeps only the spin's own notifications. An ordinary button click also arrives as
        // WM_COMMAND, but with the control id in the low word, where these carry KIT_NOTIFY_ID.
        for (const auto& r : host.parent.received)
            if (r.message == WM_USER + 50 ||
                (r.message == WM_COMMAND && LOWORD(r.wParam) == KIT_NOTIFY_ID))
                mine.push_back(r);
        ASSERT_EQ(int(mine.size()), c.notifications);
        if (!c.notifications) continue;
        if (c.message) {
            EXPECT_EQ(mine[0].message, c.message);
            // The own message carries a pointer to the spin object, while WM_COMMAND carries its
            // window handle.
            EXPECT_EQ(mine[0].lParam, reinterpret_cast<LPARAM>(&spin));
        } else {
            // The low word is 1111 in both forms, as 0x0457 is 1111. With id 12 the high word is
            // 12, giving 0x000C0457; the id 0xFFFF counts as none and puts 0x08AE there instead.
            EXPECT_EQ(mine[0].wParam, c.id == 0xFFFF ? WPARAM(0x08AE0457) : MAKEWPARAM(1111, c.id));
            EXPECT_EQ(mine[0].lParam, reinterpret_cast<LPARAM>(spin.m_hWnd));
        }
    }
}

TEST(ButtonCustomExSpin, AutoRepeatNotifiesOnEachTickAndNotAtTheRelease) {
    Host host;
    CButtonCustomExSpin spin(5);
    ASSERT_TRUE(spin.Create("", kOwnerDrawChild, CRect(0, 0, 15, 7), &host.parent, 5));
    spin.SetAutoRepeat(TRUE);
    // Counts from the start of the test each time, as the record is never cleared here; the
    // expected numbers below are therefore running totals.
    auto notifications = [&] {
        int n = 0;
        for (const auto& r : host.parent.received)
            n += r.message == WM_COMMAND && LOWORD(r.wParam) == KIT_NOTIFY_ID;
        return n;
    };
    ::SendMessage(spin.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_TRUE(spin.GetRepeat().TimerRunning());
    // The ticks are sent by hand, and since nothing pumps messages in between, the real timer
    // cannot add to the count. Three ticks give exactly 3, so the press itself notified nobody.
    for (int i = 0; i < 3; ++i) ::SendMessage(spin.m_hWnd, WM_TIMER, 1000, 0);
    EXPECT_EQ(notifications(), 3);
    // Off the captured button the ticks notify nobody.
    ::SendMessage(spin.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(40, 3));
    ::SendMessage(spin.m_hWnd, WM_TIMER, 1000, 0);
    EXPECT_EQ(notifications(), 3);
    ::SendMessage(spin.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(3, 3));
    ::SendMessage(spin.m_hWnd, WM_TIMER, 1000, 0);
    EXPECT_EQ(notifications(), 4);
    ::SendMessage(spin.m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
    // The release adds nothing, unlike that of a spin without auto-repeat, which notifies when it
    // is let go; otherwise a held press would count one too many.
    EXPECT_EQ(notifications(), 4);
    EXPECT_FALSE(spin.GetRepeat().TimerRunning());
    // The real timer runs: a press held long enough notifies by itself.
    ::SendMessage(spin.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    // The total stands at 4, so reaching 6 takes two ticks from the real timer.
    EXPECT_TRUE(kovanta::test::PumpUntil([&] { return notifications() >= 6; }));
    ::SendMessage(spin.m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
}

TEST(ButtonCustomExRepeat, StepsTheBarWhileHeldAndStopsOnReleaseOrLostCapture) {
    Host host;
    CScrollBarCustom bar(TRUE);
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 0, 116, 200),
                           &host.parent, 9));
    bar.SetNotifyWnd(host.parent.m_hWnd);
    // The position carries on through the test: 50, then 49 at the press, 47 after two ticks, and
    // 48 from the second button, whose FALSE makes it step the other way.
    bar.SetScrollPos(50, FALSE);
    CButtonCustomExRepeat up(TRUE, &bar);
    ASSERT_TRUE(up.Create("", kOwnerDrawChild, CRect(0, 0, 16, 16), &host.parent, 10));
    ::SendMessage(up.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_EQ(bar.GetScrollPos(), 49);  // one step at once
    ::SendMessage(up.m_hWnd, WM_TIMER, CButtonCustomExRepeat::kStepTimer, 0);
    ::SendMessage(up.m_hWnd, WM_TIMER, CButtonCustomExRepeat::kStepTimer, 0);
    EXPECT_EQ(bar.GetScrollPos(), 47);
    ::SendMessage(up.m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
    ::SendMessage(up.m_hWnd, WM_TIMER, CButtonCustomExRepeat::kStepTimer, 0);
    // A timer message can still be waiting when the button is released; such a late tick must not
    // move the bar.
    EXPECT_EQ(bar.GetScrollPos(), 47);
    EXPECT_FALSE(up.IsRunning());

    CButtonCustomExRepeat down(FALSE, &bar);
    ASSERT_TRUE(down.Create("", kOwnerDrawChild, CRect(0, 20, 16, 36), &host.parent, 11));
    ::SendMessage(down.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_EQ(bar.GetScrollPos(), 48);
    host.parent.SetCapture();  // another window takes the mouse
    // Taking the capture stands for a press that never gets its release, as when another window
    // grabs the mouse. The repeat must stop on its own then, or the bar would run on with no
    // button held.
    EXPECT_FALSE(down.IsRunning());
    ::SendMessage(down.m_hWnd, WM_TIMER, CButtonCustomExRepeat::kStepTimer, 0);
    EXPECT_EQ(bar.GetScrollPos(), 48);
    ::ReleaseCapture();
}

// A strip of five 20 x 12 faces: face i is filled with its own colour, a magenta spot in the
// middle, and a white top-left corner of 3 x 3.
QImage FaceStrip() {
    // Each face has its own colour, so the colour of one body pixel tells which face was drawn.
    const QRgb colours[5] = {0xFF2040A0, 0xFF10A010, 0xFFA01010, 0xFF808080, 0xFF00A0A0};
    QImage strip(100, 12, QImage::Format_RGB32);
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                QRgb c = colours[i];
                // The spot, columns 8 to 11 and rows 4 to 7, lies clear of the 3-pixel margins the
                // tests use, so it is in the stretched part of the face.
                if (x >= 8 && x < 12 && y >= 4 && y < 8) c = 0xFFFF00FF;
                if (x < 3 && y < 3) c = 0xFFFFFFFF;
                strip.setPixel(i * 20 + x, y, c);
            }
    return strip;
}

// Cutting a 20 x 12 face to 60 x 24 with margins of 3 spreads its middle of 14 x 6 over 54 x 18.
// The magenta spot then covers about columns 22 to 37 and rows 6 to 17, which holds the point
// 30,12; the point 55,20 is still body, just inside the right and bottom margins.
TEST(ButtonCustom, FacesAreCutToTheButtonAndDrawnWithTheKeyColour) {
    Host host;
    CButtonCustom button;
    ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 60, 24), &host.parent, 3022));
    EXPECT_TRUE(button.HasTooltip());
    EXPECT_EQ(button.GetFacesState(), CButtonCustom::kFacesNotCut);
    // Before the faces are cut only the button-face ground of the memory DC shows.
    const QRgb ground = RgbOf(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(DrawItemImage(button, 0), 30, 12), ground);
    EXPECT_FALSE(button.LoadBitmaps(60000, 5, 3, 3, 3, 3));  // no such resource
    EXPECT_EQ(button.GetFacesState(), CButtonCustom::kFacesNotCut);
    button.SetMargins(3, 3, 3, 3);  // no strip known yet: only stored
    EXPECT_EQ(button.GetMargins().left, 3);

    const QImage stripImage = FaceStrip();
    CBitmap strip;
    strip.Attach(kovanta::CreateBitmapFromImage(stripImage));
    DrawToImage(1, 1, [&](CDC* dc) {
        CDC stripDC;
        stripDC.CreateCompatibleDC(dc);
        CBitmap* old = stripDC.SelectObject(&strip);
        // The strip is 100 wide with 5 faces, so each is 20. The strip's DC is gone before the
        // button is next drawn, so the button has to hold the cut faces itself.
        EXPECT_TRUE(button.CutFaces(&stripDC, 100, 12, 5));
        stripDC.SelectObject(old);
    });
    EXPECT_EQ(button.GetFacesState(), CButtonCustom::kFacesCut);
    struct Case {
        UINT state;
        QRgb body;
    };
    for (const Case& c : {Case{0, 0x2040A0}, Case{ODS_DISABLED, 0x808080},
                          Case{ODS_FOCUS | ODS_SELECTED, 0x10A010}, Case{ODS_FOCUS, 0xA01010}}) {
        SCOPED_TRACE(c.state);
        const QImage got = DrawItemImage(button, c.state);
        EXPECT_EQ(PixelAt(got, 0, 0), 0xFFFFFFu);  // the corner, one to one
        EXPECT_EQ(PixelAt(got, 3, 3), c.body);     // just past the corner
        EXPECT_EQ(PixelAt(got, 55, 20), c.body);
    }
    // The magenta centre, stretched, shows what lay below.
    EXPECT_EQ(PixelAt(DrawItemImage(button, 0), 30, 12), ground);
    // Resized, the button keeps faces of the old size, drawn from its top-left corner.
    button.SetWindowPos(nullptr, 0, 0, 80, 30, SWP_NOMOVE | SWP_NOZORDER);
    const QImage resized = DrawItemImage(button, 0);
    // The point 55,20 lies within the old 60 x 24 and keeps its face; 70,27 is beyond it and shows
    // bare ground, as resizing alone cuts nothing anew.
    EXPECT_EQ(PixelAt(resized, 55, 20), 0x2040A0u);
    EXPECT_EQ(PixelAt(resized, 70, 27), ground);
}

// The strip as a bitmap resource holds it: a 32-bit information header and rows bottom-up.
std::string PackedDib(const QImage& image) {
    kovanta::ByteWriter out;
    out.WriteU32(40);
    out.WriteI32(image.width());
    out.WriteI32(image.height());
    out.WriteU16(1);
    out.WriteU16(32);
    out.WriteU32(0);  // BI_RGB
    // For the 100 x 12 strip this is 4800 bytes. At four bytes a pixel each row ends on the
    // four-byte boundary a DIB needs, so no padding is written.
    out.WriteU32(std::uint32_t(image.width() * image.height() * 4));
    for (int i = 0; i < 4; ++i) out.WriteU32(0);
    // Starts at the last row because the positive height in the header means bottom-up, and masks
    // off the alpha byte, which is unused in a BI_RGB bitmap.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) out.WriteU32(image.pixel(x, y) & 0xFFFFFF);
    return out.Take();
}

// The strip comes from the bundle in force: each of two language bundles holds a strip under
// an id the other lacks, and the program's own bundle holds neither.
TEST(ButtonCustom, StripComesFromTheBundleInForce) {
    Host host;
    const std::string strip = PackedDib(FaceStrip());
    auto load = [&](const char* name, std::uint16_t id) {
        const std::string path = kovanta::test::ScratchPath(name);
        kovanta::test::WriteFileBytes(path, kovanta::WriteBundle({{2, id, strip}}));
        return kovanta::LoadResourceBundle(path);
    };
    HINSTANCE first = load("first.bundle", 9300);
    HINSTANCE second = load("second.bundle", 9301);
    // A null handle in the table means the program's own bundle, so a failed load has to stop the
    // test here; otherwise its rows would quietly test the wrong bundle.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* name;
        HINSTANCE inForce;  // null: the program's own bundle
        UINT id;
        bool cut;
    };
    const Case cases[] = {
        {"first bundle, its own strip", first, 9300, true},
        {"first bundle, the other's strip", first, 9301, false},
        {"second bundle, its own strip", second, 9301, true},
        {"second bundle, the other's strip", second, 9300, false},
        {"own bundle", nullptr, 9300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch lasts for one pass of the loop, the early continue included. Declared before
        // the button, it is still in place when the button loads its strip and when it is
        // destroyed.
        CResourceSwitch inForce(c.inForce ? c.inForce : kovanta::OwnResourceHandle());
        CButtonCustom button;
        ASSERT_TRUE(button.Create("", kOwnerDrawChild, CRect(0, 0, 60, 24), &host.parent, 3022));
        EXPECT_EQ(button.LoadBitmaps(c.id, 5, 3, 3, 3, 3), c.cut ? TRUE : FALSE);
        EXPECT_EQ(button.GetFacesState(),
                  c.cut ? CButtonCustom::kFacesCut : CButtonCustom::kFacesNotCut);
        if (!c.cut) continue;
        const QImage normal = DrawItemImage(button, 0);
        EXPECT_EQ(PixelAt(normal, 0, 0), 0xFFFFFFu);  // the strip's top-left corner, upright
        EXPECT_EQ(PixelAt(normal, 55, 20), 0x2040A0u);
    }
}

}  // namespace
