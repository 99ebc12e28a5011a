// Form views from the test bundle's templates: the controls as children in dialog units and the
// template's font, the scroll sizes, data exchange, commands of the controls, focus, and the
// failures (missing template, a control that cannot be made).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/accelerator.h"
#include "platform/ui/commandids.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/formview.h"
#include "platform/ui/messagebox.h"
#include "tests/platform/ui/data/formids.h"
#include "tests/support/pump.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

// The form most of these tests use. Its members start with values, so the controls show Alice, 3
// and a checked box as soon as the frame's first update has run, and reverts counts the clicks
// that arrive through the message map.
class TestForm : public CFormView {
    DECLARE_DYNCREATE(TestForm)

public:
    TestForm() : CFormView(IDD_TEST_FORM) { ++alive; }
    ~TestForm() override { --alive; }
    static inline int alive = 0;

    CString name = "Alice";
    int count = 3;
    int sharpen = BST_CHECKED;
    int reverts = 0;

    // One routine serves both directions: UpdateData(TRUE) copies the controls into the members
    // and UpdateData(FALSE) copies the members into the controls. A new field needs only one line
    // here.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_FORM_NAME, name);
        DDX_Text(dx, IDC_FORM_COUNT, count);
        DDX_Check(dx, IDC_FORM_SHARPEN, sharpen);
    }
    void OnRevert() { ++reverts; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestForm, CFormView)
BEGIN_MESSAGE_MAP(TestForm, CFormView)
ON_BN_CLICKED(IDC_FORM_REVERT, OnRevert)
END_MESSAGE_MAP()

class EmptyForm : public CFormView {
    DECLARE_DYNCREATE(EmptyForm)

public:
    EmptyForm() : CFormView(IDD_TEST_EMPTY_FORM) {}
};
IMPLEMENT_DYNCREATE(EmptyForm, CFormView)

// A form whose template the bundle lacks, and one with a control of an unknown class.
class MissingForm : public CFormView {
    DECLARE_DYNCREATE(MissingForm)

public:
    MissingForm() : CFormView(999) { ++alive; }
    ~MissingForm() override { --alive; }
    // Counts living instances, so a test can tell that a view whose creation failed was deleted as
    // well.
    static inline int alive = 0;
};
IMPLEMENT_DYNCREATE(MissingForm, CFormView)

class BrokenForm : public CFormView {
    DECLARE_DYNCREATE(BrokenForm)

public:
    BrokenForm() : CFormView(IDD_TEST_BROKEN_FORM) { ++alive; }
    ~BrokenForm() override { --alive; }
    static inline int alive = 0;
};
IMPLEMENT_DYNCREATE(BrokenForm, CFormView)

// A form of labelled controls that records the commands it hears.
class KeysForm : public CFormView {
    DECLARE_DYNCREATE(KeysForm)

public:
    KeysForm() : CFormView(IDD_TEST_KEYS_FORM) {}
    std::vector<int> commands;

    // Buttons' clicks, and the commands the frame routes here (its accelerators').
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        // BN_CLICKED is 0, which is also the code of a plain command, so button clicks, IDOK,
        // IDCANCEL and accelerator commands all land in one list. Calls that carry extra data or
        // only ask for a handler are left out, or one key press could be recorded more than once.
        if (code == BN_CLICKED && !extra && !info) commands.push_back(int(id));
        return CFormView::OnCmdMsg(id, code, extra, info);
    }
};
IMPLEMENT_DYNCREATE(KeysForm, CFormView)

// A frame of `width` x `height` whose view is made from `viewClass`; null when it fails.
CFrameWnd* MakeFrame(const CRuntimeClass* viewClass, int width = 400, int height = 300) {
    // The frame is on the heap and no test deletes it: DestroyWindow ends it, and a failed Create
    // has already disposed of it. The pointer must not be touched after either.
    auto* frame = new CFrameWnd;
    CCreateContext context;
    // Only the view class is set, so the form is created without a document.
    context.m_pNewViewClass = viewClass;
    if (!frame->Create(nullptr, "Form", WS_POPUP | WS_VISIBLE, RECT{0, 0, width, height}, nullptr,
                       0, &context))
        return nullptr;  // the frame went with its window
    // Runs the view's first update, which moves the members into the controls. Without it the text
    // and check expectations of the tests would not hold.
    frame->InitialUpdateFrame(nullptr, TRUE);
    return frame;
}

// Finds the view by the id of the frame's first pane. The cast is unchecked, so T must be the
// class that was given to MakeFrame.
template <class T>
T* ViewOf(CFrameWnd* frame) {
    return static_cast<T*>(frame->GetDlgItem(int(AFX_IDW_PANE_FIRST)));
}

// The marker for a missing control keeps it apart from a control whose text is empty.
std::string Text(CWnd* wnd) {
    return wnd ? wnd->GetWindowText() : std::string("<none>");
}

// The control is used without a null check, so the id must exist in the form's template.
LRESULT CheckOf(CWnd* form, int id) {
    return form->GetDlgItem(id)->SendMessage(BM_GETCHECK);
}

TEST(FormView, TheTemplatesControlsAreChildrenInDialogUnits) {
    CFrameWnd* frame = MakeFrame(RUNTIME_CLASS(TestForm));
    ASSERT_NE(frame, nullptr);
    auto* form = ViewOf<TestForm>(frame);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTemplateId(), UINT(IDD_TEST_FORM));
    EXPECT_EQ(frame->GetActiveView(), form);
    struct Case {
        int id;
        RECT units;
        std::string text;  // as the initial update left it
    } cases[] = {
        {IDC_FORM_LABEL, {7, 7, 47, 15}, "Name:"},
        {IDC_FORM_NAME, {50, 5, 150, 19}, "Alice"},
        {IDC_FORM_COUNT, {50, 22, 90, 36}, "3"},
        {IDC_FORM_SHARPEN, {7, 40, 67, 50}, "Sharpen"},
        {IDC_FORM_REVERT, {100, 80, 150, 94}, "Revert"},
    };
    // Four horizontal and eight vertical dialog units make one base unit of the font, so mapping
    // {0, 0, 4, 8} yields the base size in pixels.
    const SIZE units = [&] {
        RECT r{0, 0, 4, 8};
        form->MapDialogRect(&r);
        return SIZE{r.right, r.bottom};
    }();
    EXPECT_GT(units.cx, 2);
    // A height of exactly 8 would mean that the rectangle came back unscaled.
    EXPECT_GT(units.cy, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CWnd* control = form->GetDlgItem(c.id);
        ASSERT_NE(control, nullptr);
        RECT expected = c.units;
        form->MapDialogRect(&expected);
        RECT r;
        control->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while the template's rectangles are relative to
        // the form, so the two agree only after this conversion.
        form->ScreenToClient(&r);
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({expected.left, expected.top, expected.right,
                                     expected.bottom}));
        EXPECT_EQ(Text(control), c.text);
        // Compares font handles, so the controls must share the form's one font and not merely use
        // an equal copy.
        EXPECT_EQ(reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT)),
                  form->GetDialogFont());
    }
    EXPECT_EQ(reinterpret_cast<HFONT>(form->SendMessage(WM_GETFONT)), form->GetDialogFont());
    EXPECT_EQ(CheckOf(form, IDC_FORM_SHARPEN), BST_CHECKED);
    // The scroll sizes are the template's size.
    int mode = 0;
    SIZE total, page, line;
    form->GetDeviceScrollSizes(mode, total, page, line);
    // The template is 160 by 100 dialog units; mapping it with the form's own font keeps the
    // expected pixel size independent of the fonts installed.
    RECT extent{0, 0, 160, 100};
    form->MapDialogRect(&extent);
    EXPECT_EQ(mode, MM_TEXT);
    EXPECT_EQ(total.cx, extent.right);
    EXPECT_EQ(total.cy, extent.bottom);
    frame->DestroyWindow();
}

TEST(FormView, DataExchangeBetweenControlsAndMembers) {
    CFrameWnd* frame = MakeFrame(RUNTIME_CLASS(TestForm));
    ASSERT_NE(frame, nullptr);
    auto* form = ViewOf<TestForm>(frame);
    std::vector<std::string> boxes;
    // Stands in for the real message box, which would wait for a user. It keeps the text, so each
    // case can count how many complaints UpdateData raised.
    ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    // The cases run in order on one form, so the -7 that the refused "many" must leave behind
    // comes from the case before it. Spaces around a number are accepted, as " -7 " shows.
    struct Case {
        const char* name;
        const char* count;
        int check;
        bool ok;
        int expectedCount;
    } cases[] = {
        {"Bob", "42", BST_UNCHECKED, true, 42},
        {"", " -7 ", BST_CHECKED, true, -7},
        {"Carol", "many", BST_CHECKED, false, -7},  // refused: the count stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        form->GetDlgItem(IDC_FORM_NAME)->SetWindowText(c.name);
        form->GetDlgItem(IDC_FORM_COUNT)->SetWindowText(c.count);
        form->GetDlgItem(IDC_FORM_SHARPEN)->SendMessage(BM_SETCHECK, WPARAM(c.check));
        EXPECT_EQ(form->UpdateData(TRUE) != FALSE, c.ok);
        EXPECT_EQ(form->count, c.expectedCount);
        EXPECT_EQ(boxes.size(), c.ok ? 0u : 1u);
        // After a failure only the count, the single box and the focus are checked; whether the
        // other members were already updated is left open.
        if (c.ok) {
            EXPECT_EQ(form->name.StdString(), c.name);
            EXPECT_EQ(form->sharpen, c.check);
        } else {
            // The focus is on the control that failed.
            EXPECT_EQ(::GetFocus(), form->GetDlgItem(IDC_FORM_COUNT)->m_hWnd);
        }
    }
    // Members to controls.
    form->name = "Dora";
    form->count = 12;
    form->sharpen = BST_UNCHECKED;
    EXPECT_TRUE(form->UpdateData(FALSE));
    EXPECT_EQ(Text(form->GetDlgItem(IDC_FORM_NAME)), "Dora");
    EXPECT_EQ(Text(form->GetDlgItem(IDC_FORM_COUNT)), "12");
    EXPECT_EQ(CheckOf(form, IDC_FORM_SHARPEN), BST_UNCHECKED);
    // The handler refers to the local boxes, so it has to be removed before this test returns.
    ui::SetMessageBoxHandler(nullptr);
    frame->DestroyWindow();
}

TEST(FormView, ControlCommandsReachTheViewAndTheFocusReturnsToItsControl) {
    CFrameWnd* frame = MakeFrame(RUNTIME_CLASS(TestForm));
    ASSERT_NE(frame, nullptr);
    auto* form = ViewOf<TestForm>(frame);
    // BM_CLICK makes the button notify its parent, so this covers the whole path from the control
    // through the form's message map to OnRevert.
    form->GetDlgItem(IDC_FORM_REVERT)->SendMessage(BM_CLICK);
    EXPECT_EQ(form->reverts, 1);
    // The first tab stop takes the focus the view is given.
    form->SetFocus();
    EXPECT_EQ(::GetFocus(), form->GetDlgItem(IDC_FORM_NAME)->m_hWnd);
    // After a deactivation the control that had the focus gets it back.
    const HWND check = form->GetDlgItem(IDC_FORM_SHARPEN)->m_hWnd;
    ::SetFocus(check);
    // The deactivation has to come while the check box still has the focus, since that is the
    // control to remember. Focusing the frame then leads back to it and not to the name field, the
    // first tab stop.
    form->OnActivateView(FALSE, nullptr, form);
    frame->SetFocus();
    EXPECT_EQ(::GetFocus(), check);
    frame->DestroyWindow();
}

// The form view has the dialog's keyboard: Tab between stops (a radio group is one), arrows in
// a group, mnemonics, Enter and Escape as commands, while an accelerator of the frame comes
// first.
TEST(FormView, TheKeyboardMovesAmongTheControlsAsInADialog) {
    // Differs from IDOK, so the recorded command tells whether the accelerator or the form took
    // the Enter key.
    constexpr WORD kAccelCommand = 0x8123;
    // Each row sets the focus to start, presses one key and then compares the focus, the commands
    // heard and the checked radio button. The forward tab rows go from the name to the radio
    // group, from the group to the check box, and from the last button round to the name again.
    struct Case {
        const char* what;
        int start;  // the control with the focus
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int focus;  // afterwards
        std::vector<int> commands;
        int checked;  // the checked radio button afterwards, 0 for none
        bool accelerator = false;  // the frame turns Enter into kAccelCommand
    } cases[] = {
        {"tab to the next stop", IDC_FORM_NAME, Qt::Key_Tab, Qt::NoModifier, "\t",
         IDC_FORM_SMALL, {}, 0},
        {"a radio group is one stop", IDC_FORM_SMALL, Qt::Key_Tab, Qt::NoModifier, "\t",
         IDC_FORM_SHARPEN, {}, 0},
        {"tab wraps to the first stop", IDC_FORM_REVERT, Qt::Key_Tab, Qt::NoModifier, "\t",
         IDC_FORM_NAME, {}, 0},
        {"shift tab goes back, into a group without a checked button at its end",
         IDC_FORM_SHARPEN, Qt::Key_Backtab, Qt::ShiftModifier, "", IDC_FORM_LARGE, {}, 0},
        {"an arrow moves in the group and checks", IDC_FORM_SMALL, Qt::Key_Down, Qt::NoModifier,
         "", IDC_FORM_LARGE, {IDC_FORM_LARGE}, IDC_FORM_LARGE},
        {"a label's mnemonic focuses the control after it", IDC_FORM_SHARPEN, Qt::Key_N,
         Qt::AltModifier, "n", IDC_FORM_NAME, {}, 0},
        {"a radio button's mnemonic checks it", IDC_FORM_NAME, Qt::Key_L, Qt::AltModifier, "l",
         IDC_FORM_LARGE, {IDC_FORM_LARGE}, IDC_FORM_LARGE},
        {"a push button's mnemonic presses it, the focus stays", IDC_FORM_NAME, Qt::Key_R,
         Qt::AltModifier, "r", IDC_FORM_NAME, {IDC_FORM_REVERT}, 0},
        {"enter on a push button presses it", IDC_FORM_REVERT, Qt::Key_Return, Qt::NoModifier,
         "\r", IDC_FORM_REVERT, {IDC_FORM_REVERT}, 0},
        {"enter elsewhere is the OK command", IDC_FORM_NAME, Qt::Key_Return, Qt::NoModifier,
         "\r", IDC_FORM_NAME, {IDOK}, 0},
        {"escape is the cancel command", IDC_FORM_NAME, Qt::Key_Escape, Qt::NoModifier, "\x1b",
         IDC_FORM_NAME, {IDCANCEL}, 0},
        {"letters go into an edit", IDC_FORM_NAME, Qt::Key_R, Qt::NoModifier, "r", IDC_FORM_NAME,
         {}, 0},
        {"the frame's accelerator comes before the form's Enter", IDC_FORM_NAME, Qt::Key_Return,
         Qt::NoModifier, "\r", IDC_FORM_NAME, {kAccelCommand}, 0, true},
    };
    // One entry that maps plain Enter to the command. The table exists for all rows but is
    // attached only to the frame of a row that asks for it; in the others Enter on the name field
    // must give IDOK.
    const ACCEL enter{FVIRTKEY, VK_RETURN, kAccelCommand};
    const HACCEL accelerators = ::CreateAcceleratorTable(&enter, 1);
    // Does the part of a message loop that lets windows see a key before it is dispatched. The
    // walk starts at the message's window and goes up through its parents, so both the form and
    // the frame get their turn; a true result consumes the message.
    ui::SetThreadMessageFilter(
        [](MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a new frame, so the focus, the checked button and the recorded commands
        // cannot carry over from the row before.
        CFrameWnd* frame = MakeFrame(RUNTIME_CLASS(KeysForm));
        ASSERT_NE(frame, nullptr);
        auto* form = ViewOf<KeysForm>(frame);
        if (c.accelerator) frame->m_hAccelTable = accelerators;
        // Handles what showing the frame has queued before the focus is set, so that a late
        // activation cannot move it away from the start control.
        PumpPending();
        form->GetDlgItem(c.start)->SetFocus();
        PressKey(frame->m_hWnd, c.key, c.modifiers, QString::fromUtf8(c.text));
        PumpPending();
        const HWND focus = ::GetFocus();
        // The -1 stands for no focus at all, which keeps that apart from focus on the wrong
        // control.
        EXPECT_EQ(focus ? ::GetDlgCtrlID(focus) : -1, c.focus);
        EXPECT_EQ(form->commands, c.commands);
        EXPECT_EQ(form->GetCheckedRadioButton(IDC_FORM_SMALL, IDC_FORM_LARGE), c.checked);
        frame->DestroyWindow();
    }
    // The filter goes first, and the table is destroyed only now that the last frame holding it is
    // gone.
    ui::SetThreadMessageFilter(nullptr);
    ::DestroyAcceleratorTable(accelerators);
}

TEST(FormView, AFormLargerThanItsViewScrollsItsControls) {
    // The frame is smaller than the template in both directions, which is what brings up both
    // scroll bars.
    CFrameWnd* frame = MakeFrame(RUNTIME_CLASS(TestForm), 150, 100);
    ASSERT_NE(frame, nullptr);
    auto* form = ViewOf<TestForm>(frame);
    EXPECT_TRUE(form->GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(form->GetStyle() & WS_HSCROLL);
    CWnd* revert = form->GetDlgItem(IDC_FORM_REVERT);
    RECT before, after;
    revert->GetWindowRect(&before);
    form->ScrollToPosition(POINT{20, 30});
    revert->GetWindowRect(&after);
    // Scrolling moves the child windows themselves against the scroll direction. The frame stays
    // where it is, so in screen coordinates the button shifts by exactly -20 and -30.
    EXPECT_EQ(after.left, before.left - 20);
    EXPECT_EQ(after.top, before.top - 30);
    frame->DestroyWindow();
}

TEST(FormView, AnEmptyTemplateGivesAnEmptyFormOfItsSize) {
    CFrameWnd* frame = MakeFrame(RUNTIME_CLASS(EmptyForm));
    ASSERT_NE(frame, nullptr);
    auto* form = ViewOf<EmptyForm>(frame);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(::GetWindow(form->m_hWnd, GW_CHILD), nullptr);
    int mode = 0;
    SIZE total, page, line;
    form->GetDeviceScrollSizes(mode, total, page, line);
    // This template is 137 by 113 dialog units. With no controls to measure, the scroll size can
    // come only from the template itself.
    RECT extent{0, 0, 137, 113};
    form->MapDialogRect(&extent);
    EXPECT_EQ(total.cx, extent.right);
    EXPECT_EQ(total.cy, extent.bottom);
    frame->DestroyWindow();
}

TEST(FormView, AFormThatCannotBeMadeFailsItsFrameAndLeavesNothing) {
    EXPECT_EQ(MakeFrame(RUNTIME_CLASS(MissingForm)), nullptr);
    EXPECT_EQ(MissingForm::alive, 0);
    EXPECT_EQ(MakeFrame(RUNTIME_CLASS(BrokenForm)), nullptr);
    EXPECT_EQ(BrokenForm::alive, 0);
    // Looks at the whole process, so it also relies on earlier tests having destroyed their
    // frames.
    EXPECT_TRUE(ui::TopLevelWindows().empty());
}

}  // namespace
}  // namespace kovanta::test
