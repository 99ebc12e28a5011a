// The thread's caret: hiding counts, one caret per thread, it goes with its window, it blinks,
// and the edit and the rich edit show theirs through it where the text's insertion point is.
#include <gtest/gtest.h>
#include <QtGui/QImage>

#include <chrono>

#include "platform/ui/edit.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/richeditctrl.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

// A white window, so that the caret (drawn inverted) shows black.
class WhiteWnd : public LogWnd {
public:
    WhiteWnd() : LogWnd(&log_, "white", {WM_PAINT}) {}
    void OnPaint() {
        CPaintDC dc(this);
        const RECT all{0, 0, 1000, 1000};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    DECLARE_MESSAGE_MAP()

private:
    Log log_;
};
BEGIN_MESSAGE_MAP(WhiteWnd, LogWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

// True when the window shows black (the inverted white) at client point (x, y).
bool CaretShowsAt(HWND hwnd, int x, int y) {
    const QImage shown = ShownImageAfterPainting(hwnd);
    const qreal ratio = shown.devicePixelRatio();
    return PixelAt(shown, int(x * ratio), int(y * ratio)) == 0x000000;
}

// Keeps the blink slow while a test looks at the caret, and puts the default back after.
class CaretTest : public ::testing::Test {
protected:
    void SetUp() override {
        blink_ = ::GetCaretBlinkTime();
        ::SetCaretBlinkTime(60000);
    }
    void TearDown() override {
        ::DestroyCaret();
        ::SetCaretBlinkTime(blink_);
    }

private:
    UINT blink_ = 0;
};

TEST_F(CaretTest, HidingCountsAndOnlyTheOwnerShowsOrHidesIt) {
    WhiteWnd owner, other;
    ASSERT_TRUE(owner.Make(nullptr, 0, RECT{0, 0, 60, 40}));
    ASSERT_TRUE(other.Make(nullptr, 0, RECT{100, 0, 160, 40}));
    PumpPending();
    ASSERT_TRUE(::CreateCaret(owner.m_hWnd, nullptr, 2, 12));
    ASSERT_TRUE(::SetCaretPos(10, 5));
    enum Op { Show, Hide, ShowOther, HideOther, ShowNull, HideNull };
    struct Step {
        const char* name;
        Op op;
        BOOL result;
        bool shown;
    };
    const Step steps[] = {
        {"made hidden, one show shows it", Show, TRUE, true},
        {"hidden once", Hide, TRUE, false},
        {"hidden twice", Hide, TRUE, false},
        {"one show undoes one hide", Show, TRUE, false},
        {"the second show shows it", Show, TRUE, true},
        {"another window cannot hide it", HideOther, FALSE, true},
        {"null names the owner", HideNull, TRUE, false},
        {"another window cannot show it", ShowOther, FALSE, false},
        {"null shows the owner's", ShowNull, TRUE, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        BOOL result = FALSE;
        switch (s.op) {
            case Show: result = ::ShowCaret(owner.m_hWnd); break;
            case Hide: result = ::HideCaret(owner.m_hWnd); break;
            case HideNull: result = ::HideCaret(nullptr); break;
            case ShowOther: result = ::ShowCaret(other.m_hWnd); break;
            case HideOther: result = ::HideCaret(other.m_hWnd); break;
            case ShowNull: result = ::ShowCaret(nullptr); break;
        }
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(CaretShowsAt(owner.m_hWnd, 10, 5), s.shown);
        EXPECT_EQ(CaretShowsAt(owner.m_hWnd, 11, 16), s.shown);  // 2 x 12 from (10, 5)
        EXPECT_FALSE(CaretShowsAt(owner.m_hWnd, 12, 5));
        EXPECT_FALSE(CaretShowsAt(owner.m_hWnd, 10, 17));
    }
    // Moving it leaves no trace where it was.
    ASSERT_TRUE(::SetCaretPos(30, 20));
    EXPECT_FALSE(CaretShowsAt(owner.m_hWnd, 10, 5));
    EXPECT_TRUE(CaretShowsAt(owner.m_hWnd, 30, 20));
    POINT at{};
    EXPECT_TRUE(::GetCaretPos(&at));
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 20);
}

TEST_F(CaretTest, OneCaretPerThreadAndItGoesWithItsWindow) {
    WhiteWnd first;
    auto second = std::make_unique<WhiteWnd>();
    ASSERT_TRUE(first.Make(nullptr, 0, RECT{0, 0, 60, 40}));
    ASSERT_TRUE(second->Make(nullptr, 0, RECT{100, 0, 160, 40}));
    PumpPending();
    ASSERT_TRUE(::CreateCaret(first.m_hWnd, nullptr, 0, 10));
    ASSERT_TRUE(::ShowCaret(first.m_hWnd));
    EXPECT_TRUE(CaretShowsAt(first.m_hWnd, 0, 0));
    EXPECT_FALSE(CaretShowsAt(first.m_hWnd, 1, 0));  // width 0 is one pixel

    // Made for the second window, it leaves the first.
    ASSERT_TRUE(::CreateCaret(second->m_hWnd, nullptr, 3, 10));
    EXPECT_FALSE(CaretShowsAt(first.m_hWnd, 0, 0));
    EXPECT_FALSE(CaretShowsAt(second->m_hWnd, 0, 0));  // hidden until shown
    EXPECT_FALSE(::ShowCaret(first.m_hWnd));
    ASSERT_TRUE(::ShowCaret(second->m_hWnd));
    EXPECT_TRUE(CaretShowsAt(second->m_hWnd, 2, 9));

    // Its window destroyed, there is no caret: nothing to move, show or destroy.
    second.reset();
    POINT at{};
    EXPECT_FALSE(::GetCaretPos(&at));
    EXPECT_FALSE(::SetCaretPos(5, 5));
    EXPECT_FALSE(::ShowCaret(nullptr));
    EXPECT_FALSE(::DestroyCaret());
    EXPECT_FALSE(::CreateCaret(nullptr, nullptr, 1, 1));
}

TEST_F(CaretTest, ItBlinks) {
    WhiteWnd wnd;
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 60, 40}));
    PumpPending();
    ASSERT_TRUE(::SetCaretBlinkTime(40));
    EXPECT_EQ(::GetCaretBlinkTime(), 40u);
    EXPECT_FALSE(::SetCaretBlinkTime(0));
    ASSERT_TRUE(::CreateCaret(wnd.m_hWnd, nullptr, 2, 10));
    ASSERT_TRUE(::ShowCaret(wnd.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return !CaretShowsAt(wnd.m_hWnd, 0, 0); }));
    EXPECT_TRUE(PumpUntil([&] { return CaretShowsAt(wnd.m_hWnd, 0, 0); }));
    // A hidden caret stays off however long one waits for it.
    ASSERT_TRUE(::HideCaret(wnd.m_hWnd));
    EXPECT_FALSE(PumpUntil([&] { return CaretShowsAt(wnd.m_hWnd, 0, 0); },
                           std::chrono::milliseconds(200)));
}

// ---- the edits ------------------------------------------------------------------------------

class EditParent : public CWnd {
public:
    EditParent() {
        CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                 nullptr);
    }
    ~EditParent() override { DestroyWindow(); }
};

TEST_F(CaretTest, TheEditsShowTheirCaretAtTheInsertionPointWhileFocused) {
    struct Case {
        const char* name;
        bool rich;
        DWORD style;
        bool caret;
    };
    const Case cases[] = {
        {"edit", false, 0, true},
        {"read-only edit", false, ES_READONLY, true},
        {"rich edit", true, ES_MULTILINE, true},
        {"read-only rich edit", true, ES_MULTILINE | ES_READONLY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditParent parent;
        CEdit edit;
        CRichEditCtrl rich;
        CWnd& control = c.rich ? static_cast<CWnd&>(rich) : edit;
        const RECT rect{0, 0, 200, 40};
        ASSERT_TRUE(c.rich ? rich.Create(WS_CHILD | WS_VISIBLE | c.style, rect, &parent, 1)
                           : edit.Create(WS_CHILD | WS_VISIBLE | c.style, rect, &parent, 1));
        control.SetWindowText("abc");
        control.SendMessage(EM_SETSEL, 0, 0);
        POINT start{};
        EXPECT_FALSE(::GetCaretPos(&start));
        control.SetFocus();
        PumpPending();
        ShownImageAfterPainting(control.m_hWnd);
        ASSERT_EQ(::GetCaretPos(&start) != FALSE, c.caret);
        if (!c.caret) continue;
        control.SendMessage(EM_SETSEL, 3, 3);
        ShownImageAfterPainting(control.m_hWnd);
        POINT end{};
        ASSERT_TRUE(::GetCaretPos(&end));
        EXPECT_GT(end.x, start.x + 10);  // behind three letters
        EXPECT_EQ(end.y, start.y);
        // It shows inverted over what the control drew there.
        const auto pixel = [&] {
            const QImage shown = ShownImageAfterPainting(control.m_hWnd);
            const qreal ratio = shown.devicePixelRatio();
            return PixelAt(shown, int(end.x * ratio), int((end.y + 3) * ratio));
        };
        const QRgb with = pixel();
        ASSERT_TRUE(::HideCaret(control.m_hWnd));
        EXPECT_EQ(with, ~pixel() & 0xFFFFFF);
        ASSERT_TRUE(::ShowCaret(control.m_hWnd));
        // The focus gone, so is the caret.
        parent.SetFocus();
        EXPECT_FALSE(::GetCaretPos(&end));
    }
}

}  // namespace
}  // namespace kovanta::test
