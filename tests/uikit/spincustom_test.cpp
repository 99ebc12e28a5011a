// The spin box: the one-second delay of its change notice on a fake clock, its children's
// layout, and the real box: typed text, arrow clicks, the kit's commands and, in Pictavo, the
// Up and Down keys of its edit pressing the arrows.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <chrono>
#include <vector>

#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/programkind.h"
#include "uikit/buttoncustomexspin.h"
#include "uikit/spincustom.h"

namespace {

using kovanta::SpinChangeDelay;
using kovanta::test::RecorderWnd;

// The box's timer on a clock the test moves.
class FakeTimer : public kovanta::SpinRepeat::Timer {
public:
    // Counts the period from the clock's present time and overwrites any earlier due time, so a
    // restart pushes the notice back: started at 100 and again at 400 with 1000 ms, it is due at
    // 1400.
    void Start(UINT period) override {
        due_ = now_ + int(period);
        running_ = true;
    }
    void Stop() override { running_ = false; }
    // Moves the clock to `until`; records when the box told its parent.
    void Run(SpinChangeDelay& delay, int until, std::vector<int>& told) {
        // Gives at most one tick per call and leaves due_ alone, so a single call must not span
        // two expiries that a case wants to see.
        if (running_ && due_ <= until) {
            // The clock stands at the due time during OnTimer, so that told records when the timer
            // fired rather than when the test looked.
            now_ = due_;
            if (delay.OnTimer()) told.push_back(now_);
        }
        now_ = until;
    }

private:
    int now_ = 0;
    // Has a meaning just while running_ is true; Stop leaves the old value behind.
    int due_ = 0;
    bool running_ = false;
};

TEST(SpinChangeDelay, OneNoticeASecondAfterTheLastNumber) {
    struct Edit {
        int at;
        const char* text;  // nullptr: the program sets the text
    };
    // Each case begins with an edit at 0 that uses up the unreported first change. In the case of
    // three keys, the edits at 100, 400 and 700 move the due time to 1100, 1400 and 1700, and a
    // single notice comes at 1700.
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        std::vector<int> told;
    } cases[] = {
        {"the first change is not reported", {{0, "1"}}, {}},
        {"three keys 300 ms apart",
         {{0, ""}, {100, "1"}, {400, "12"}, {700, "123"}},
         {1700}},
        {"the program's text", {{0, ""}, {100, nullptr}}, {}},
        {"typing after the program's text", {{0, ""}, {100, nullptr}, {200, "5"}}, {1200}},
        // Text that is no number restarts nothing; the running timer still fires.
        {"no number", {{0, ""}, {100, "4"}, {600, "-"}, {800, ""}}, {1100}},
        {"a float", {{0, ""}, {100, "2.5"}}, {1100}},
        {"a hexadecimal integer", {{0, ""}, {100, "0x1F"}}, {1100}},
        {"two pauses", {{0, ""}, {0, "1"}, {2000, "12"}}, {1000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTimer timer;
        SpinChangeDelay delay(&timer);
        std::vector<int> told;
        for (const Edit& e : c.edits) {
            // The clock moves before the edit is applied, so a notice due by then is told first.
            // In "two pauses" the one at 1000 fires on the way to 2000, before "12" starts the
            // timer again.
            timer.Run(delay, e.at, told);
            if (!e.text) {
                // Disarm has to come before the change it covers, because "10" is a number and
                // would otherwise start the timer. It covers that one change: the "5" typed at 200
                // is told at 1200.
                delay.Disarm();
                delay.OnTextChanged("10");
            } else {
                delay.OnTextChanged(e.text);
            }
        }
        // Runs well past the last possible due time, so that a pending notice shows up, also where
        // none is expected.
        timer.Run(delay, 10000, told);
        EXPECT_EQ(told, c.told);
    }
}

TEST(SpinCustomLayout, ArrowsAtTheRightEdgeAndTheEditBesideThem) {
    // The box is 60 x 22. The arrows run from 43 to 58, which leaves 2 pixels at the right, and
    // the edit ends at 43, where they begin. Up takes rows 2 to 9 and down 13 to 20, with 4 rows
    // between them.
    const RECT up = CSpinCustom::UpRect(60, 22), down = CSpinCustom::DownRect(60, 22),
               edit = CSpinCustom::EditRect(60, 22);
    EXPECT_EQ(up.left, 43);
    EXPECT_EQ(up.top, 2);
    EXPECT_EQ(up.right - up.left, 15);
    EXPECT_EQ(up.bottom - up.top, 7);
    EXPECT_EQ(down.top, 13);
    EXPECT_EQ(down.bottom, 20);
    EXPECT_EQ(edit.left, 2);
    EXPECT_EQ(edit.right, 43);
    EXPECT_EQ(edit.bottom - edit.top, 18);
}

class SpinCustomTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
        ASSERT_TRUE(parent_.Make(300, 100));
        ASSERT_TRUE(spin_.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 70, 32},
                                   &parent_, 42));
        ASSERT_TRUE(spin_.IsCreated());
    }
    // The program kind outlives the fixture, so it is put back here even when a test that changed
    // it stops early.
    void TearDown() override { SetProgramKind(ProgramKind::Kovanta); }
    // Counts what the parent has recorded since the start or the last clear of received, and
    // checks on the way that each such message names the box by its id, 42.
    int Count(UINT message) {
        int n = 0;
        for (const auto& r : parent_.received) {
            if (r.message != message) continue;
            EXPECT_EQ(r.wParam, WPARAM(42));
            ++n;
        }
        return n;
    }

    // Declared before spin_, so that the box is destroyed before its parent.
    RecorderWnd parent_{{WM_SPIN_CHANGED, WM_SPIN_UP, WM_SPIN_DOWN}};
    CSpinCustom spin_;
};

TEST_F(SpinCustomTest, ChildrenAndTheirPlaces) {
    CRect rc;
    spin_.GetUpButton()->GetWindowRect(&rc);
    spin_.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(CSpinCustom::UpRect(60, 22)));
    // A new size must lay the children out again: the arrow is then compared with its place in an
    // 80 x 30 box.
    spin_.MoveWindow(10, 10, 80, 30);
    spin_.GetDownButton()->GetWindowRect(&rc);
    spin_.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(CSpinCustom::DownRect(80, 30)));
    EXPECT_EQ(spin_.GetUpButton()->GetElement(), CString("IDB_SPIN_UP_BUTTON"));
    EXPECT_EQ(spin_.SendMessage(WM_GETDLGCODE), LRESULT(DLGC_STATIC));
    // The focus goes on to the edit.
    spin_.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &spin_.GetEdit());
}

TEST_F(SpinCustomTest, PaintsAFrameAroundWhite) {
    const QImage image = kovanta::test::ShownImageAfterPainting(spin_.m_hWnd);
    ASSERT_FALSE(image.isNull());
    // Image pixels per unit of the box's width of 60, so that the points below also hold on a
    // scaled screen.
    const int s = image.width() / 60;
    const QRgb frame = kovanta::test::RgbOf(CSpinCustom::kFrameColor);
    EXPECT_EQ(kovanta::test::PixelAt(image, 0, 10 * s), frame);
    EXPECT_EQ(kovanta::test::PixelAt(image, 30 * s, 21 * s), frame);
    EXPECT_EQ(kovanta::test::PixelAt(image, 59 * s, 10 * s), frame);
    // One unit inside the left edge is white already, so the frame is one unit thick there.
    EXPECT_EQ(kovanta::test::PixelAt(image, 1 * s, 10 * s), 0xFFFFFFu);
}

TEST_F(SpinCustomTest, TypedNumbersAreToldASecondLaterAndTheProgramsTextNever) {
    spin_.SetText("10");
    CString text;
    spin_.GetText(text);
    EXPECT_EQ(text, CString("10"));
    // Puts the caret behind "10", so that the typed 5 makes 105.
    spin_.GetEdit().SetSel(2, 2);
    spin_.GetEdit().SendMessage(WM_CHAR, '5', 1);
    spin_.GetEdit().SendMessage(WM_CHAR, 'x', 1);  // the digits-only edit drops it
    spin_.GetText(text);
    EXPECT_EQ(text, CString("105"));
    // Handles what is already queued, so that a notice sent too early would be counted by the next
    // check.
    kovanta::test::PumpPending();
    EXPECT_EQ(Count(WM_SPIN_CHANGED), 0);
    // This box runs on the real clock; 3000 ms is just an upper limit that leaves room for a slow
    // machine.
    EXPECT_TRUE(kovanta::test::PumpUntil([&] { return Count(WM_SPIN_CHANGED) > 0; },
                                         std::chrono::milliseconds(3000)));
    EXPECT_EQ(Count(WM_SPIN_CHANGED), 1);
}

TEST_F(SpinCustomTest, TypingAndClickingThroughTheWindowSystem) {
    spin_.SetText("");
    spin_.GetEdit().SetFocus();
    kovanta::test::QtType(spin_.GetEdit().m_hWnd, "4a2");
    CString text;
    spin_.GetText(text);
    EXPECT_EQ(text, CString("42"));
    EXPECT_TRUE(kovanta::test::PumpUntil([&] { return Count(WM_SPIN_CHANGED) > 0; },
                                         std::chrono::milliseconds(3000)));
    // A short click on an arrow tells once, at the release.
    kovanta::test::QtMouse(spin_.GetDownButton()->m_hWnd, QEvent::MouseButtonPress, POINT{7, 3});
    EXPECT_EQ(Count(WM_SPIN_DOWN), 0);
    // The release is at the same point as the press, near the middle of the 15 x 7 arrow, so it
    // counts as a click.
    kovanta::test::QtMouse(spin_.GetDownButton()->m_hWnd, QEvent::MouseButtonRelease, POINT{7, 3});
    EXPECT_EQ(Count(WM_SPIN_DOWN), 1);
    EXPECT_EQ(Count(WM_SPIN_UP), 0);
}

TEST_F(SpinCustomTest, ArrowsAndTheKitsCommandsTellUpAndDown) {
    spin_.GetUpButton()->Press();
    spin_.GetUpButton()->Release();
    spin_.GetDownButton()->Press();
    spin_.GetDownButton()->Release();
    spin_.SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, 2222), 0);
    spin_.SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, 3333), 0);
    spin_.SendMessage(WM_SPINBTN_CLICK, 0, 0);  // no arrow named: nothing
    // The direct presses account for one notice each way and the two commands for the other; the
    // message without an arrow adds to neither count.
    EXPECT_EQ(Count(WM_SPIN_UP), 2);
    EXPECT_EQ(Count(WM_SPIN_DOWN), 2);
}

TEST_F(SpinCustomTest, PictavosEditPressesTheArrowsWithUpAndDown) {
    const struct {
        ProgramKind kind;
        int ups, downs;
    } cases[] = {{ProgramKind::Pictavo, 1, 1}, {ProgramKind::Kovanta, 0, 0}};
    for (const auto& c : cases) {
        // Count adds up everything recorded, so without this the second case would still see the
        // first one's notices.
        parent_.received.clear();
        // The box exists already, so the edit has to go by the kind in force when the key arrives,
        // not by the one at its creation.
        SetProgramKind(c.kind);
        CAdvEdit& edit = spin_.GetEdit();
        edit.SendMessage(WM_KEYDOWN, VK_UP, 1);
        // An auto-repeated key-down (bit 30 of lParam, bit 14 of the flags) presses nothing.
        edit.SendMessage(WM_KEYDOWN, VK_UP, 0x40000001);
        // Bits 30 and 31 are set, as in a real key-up. It ends the press, so the two key-downs
        // before it make one notice.
        edit.SendMessage(WM_KEYUP, VK_UP, 0xC0000001);
        edit.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
        edit.SendMessage(WM_KEYUP, VK_DOWN, 0xC0000001);
        EXPECT_EQ(Count(WM_SPIN_UP), c.ups);
        EXPECT_EQ(Count(WM_SPIN_DOWN), c.downs);
    }
}

TEST_F(SpinCustomTest, TabOnTheBoxItselfDoesNothing) {
    spin_.SetText("7");
    // Goes to the box's own window, not to its edit, whose text must stay as it was.
    spin_.SendMessage(WM_CHAR, '\t', 1);
    CString text;
    spin_.GetText(text);
    EXPECT_EQ(text, CString("7"));
}

// Stands outside the fixture, whose SetUp makes a box that has a size from the start.
TEST(SpinCustomZeroSize, GetsItsChildrenOnceItHasASize) {
    ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
    RecorderWnd parent{{}};
    ASSERT_TRUE(parent.Make(200, 100));
    CSpinCustom spin;
    ASSERT_TRUE(spin.CreateEx(0, nullptr, "", WS_CHILD, RECT{0, 0, 0, 0}, &parent, 3));
    // Without a size the creation succeeds but the children are put off, so a caller must check
    // IsCreated before using them.
    EXPECT_FALSE(spin.IsCreated());
    spin.MoveWindow(0, 0, 60, 22);
    EXPECT_TRUE(spin.IsCreated());
    // The box was created without WS_VISIBLE and the test does not show it, so it has to show
    // itself once it gets a size.
    EXPECT_TRUE(spin.IsWindowVisible());
}

}  // namespace
