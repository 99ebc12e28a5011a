// Dialogs from the test bundle's templates and from code: unit conversion, the keyboard (tab
// order, groups, default button, Escape), data exchange, modal and modeless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/static.h"
#include "platform/ui/winapi.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/platform/ui/data/controlids.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

// Gives -1 when nothing has the focus, a value no control id in these tables takes.
int FocusId() {
    HWND focus = ::GetFocus();
    return focus ? ::GetDlgCtrlID(focus) : -1;
}

// A dialog of the test template that records the buttons it hears, lets a test act from
// OnInitDialog, and exchanges its members with the controls.
class TestDialog : public CDialog {
public:
    // The id given here serves DoModal; tests of modeless dialogs name the template again in
    // Create.
    explicit TestDialog(CWnd* parent = nullptr, UINT id = IDD_TEST_DIALOG) : CDialog(id, parent) {}

    // Its result replaces the base's: TRUE lets the dialog place the first focus, FALSE says the
    // hook has placed it.
    std::function<BOOL(TestDialog&)> onInit;
    // Ids in the order heard. Enter and Escape are recorded as well, even where no button with
    // that id exists.
    std::vector<int> commands;
    CString name;
    int count = 0;
    int sharpen = BST_UNCHECKED;
    // Index within the radio group counted from 0, or -1 when none is checked.
    int size = -1;

    BOOL OnInitDialog() override {
        // The base comes first because it loads the controls from the members, so the hook works
        // on filled controls.
        const BOOL base = CDialog::OnInitDialog();
        return onInit ? onInit(*this) : base;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Recorded before any handling, so the click that ends the dialog is in the list too.
        if (HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
        // Ends with 100, which differs from IDOK and IDCANCEL, so a test can tell which button
        // closed the dialog. Returning here skips the base's handling.
        if (LOWORD(wParam) == IDC_TEST_APPLY) {
            EndDialog(100);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    // Runs in both directions: the exchange object decides whether members fill the controls or
    // the controls fill the members.
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_TEST_NAME, name);
        DDX_Text(dx, IDC_TEST_COUNT, count);
        DDX_Check(dx, IDC_TEST_SHARPEN, sharpen);
        // Names the first button of the group; the others follow from it, so small is 0, medium 1
        // and large 2.
        DDX_Radio(dx, IDC_TEST_SMALL, size);
    }
};

// A visible top-level window that owns the dialogs.
class OwnerWindow : public CWnd {
public:
    OwnerWindow() {
        // A popup without border or caption has its client origin at its window origin. The unit
        // test relies on that when it expects the dialog to be offset from 100, 80.
        CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, RECT{100, 80, 500, 380}, nullptr, 0);
    }
    // Tests declare the owner before its dialogs, and since locals are destroyed in reverse order,
    // the dialogs go first.
    ~OwnerWindow() override { DestroyWindow(); }
};

// While it lives, the thread's loops offer each message to the windows' PreTranslateMessage, as
// the application's loop does.
class TranslateScope {
public:
    // Modeless dialogs need this for Tab, arrows and mnemonics, as they have no loop of their own.
    // The modal tests do without it.
    TranslateScope() {
        kovanta::ui::SetThreadMessageFilter(
            [](MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE; });
    }
    // Clears the filter and does not restore an earlier one, so two scopes must not be nested.
    ~TranslateScope() { kovanta::ui::SetThreadMessageFilter(nullptr); }
};

// The control's rectangle in pixels of the dialog's client area, the same system that template
// rectangles have after conversion.
RECT ControlRect(const CDialog& dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, id), &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ::ScreenToClient(dialog.m_hWnd, &topLeft);
    ::ScreenToClient(dialog.m_hWnd, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

TEST(DialogTest, TemplateUnitsFollowTheFontMetrics) {
    OwnerWindow owner;
    TestDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));

    // The template's font at 8 points on the 96-dpi screen.
    LOGFONT font{};
    ASSERT_GT(::GetObject(dialog.GetDialogFont(), sizeof font, &font), 0);
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign asks for
    // character height and not cell height.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(HFONT(dialog.SendMessage(WM_GETFONT)), dialog.GetDialogFont());
    EXPECT_EQ(HFONT(::SendMessage(::GetDlgItem(dialog, IDC_TEST_NAME), WM_GETFONT, 0, 0)),
              dialog.GetDialogFont());

    // Base units measured here, from the dialog's own font.
    HDC dc = kovanta::CreateScreenDC();
    // The old font is kept so that it can be selected again before the DC is deleted; a font still
    // selected must not go down with it.
    HGDIOBJ old = ::SelectObject(dc, dialog.GetDialogFont());
    SIZE letters{};
    ::GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRIC metrics{};
    ::GetTextMetrics(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The average width is whole pixels.
    const double unitX = std::lround(letters.cx / 52.0) / 4.0, unitY = metrics.tmHeight / 8.0;
    // A horizontal unit is a quarter of the average letter width and a vertical one an eighth of
    // the text height. A width of 6 and a height of 13 would give 1.5 and 1.625 pixels. Zero would
    // mean that nothing was measured.
    ASSERT_GT(unitX, 0);
    ASSERT_GT(unitY, 0);

    // Edit IDC_TEST_NAME lies at 50, 5 and measures 100 x 14 units; the dialog 200 x 120.
    const RECT edit = ControlRect(dialog, IDC_TEST_NAME);
    // Window edges are whole pixels while the products may be fractions, hence the tolerances.
    // With units of 1.5 and 1.625 the edit would start at 75 and 8.125.
    EXPECT_NEAR(edit.left, 50 * unitX, 1.5);
    EXPECT_NEAR(edit.top, 5 * unitY, 1);
    EXPECT_NEAR(edit.right - edit.left, 100 * unitX, 2.5);
    EXPECT_NEAR(edit.bottom - edit.top, 14 * unitY, 1.5);
    RECT client{};
    dialog.GetClientRect(&client);
    // The client rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_NEAR(client.right, 200 * unitX, 4.5);
    EXPECT_NEAR(client.bottom, 120 * unitY, 1.5);
    // Placed from the owner's client origin.
    RECT frame{};
    dialog.GetWindowRect(&frame);
    // The template puts the dialog at 10, 10 units. With a unit of 1.5 the left edge would be 100
    // + 15 = 115.
    EXPECT_NEAR(frame.left, 100 + 10 * unitX, 1.5);
    EXPECT_NEAR(frame.top, 80 + 10 * unitY, 1);

    // A 12-point template gets larger units.
    TestDialog larger(&owner, IDD_TEST_CENTERED);
    ASSERT_TRUE(larger.Create(IDD_TEST_CENTERED, &owner));
    // Units come from each dialog's own font, so two dialogs open at once can differ.
    EXPECT_GT(larger.GetBaseUnits().cx, dialog.GetBaseUnits().cx);
    EXPECT_GT(larger.GetBaseUnits().cy, dialog.GetBaseUnits().cy);
}

TEST(DialogTest, CentredOverTheOwner) {
    OwnerWindow owner;
    TestDialog dialog(&owner, IDD_TEST_CENTERED);
    ASSERT_TRUE(dialog.Create(IDD_TEST_CENTERED, &owner));
    RECT o{}, d{};
    owner.GetWindowRect(&o);
    dialog.GetWindowRect(&d);
    // Whole windows are compared, frame included. Dividing by 2.0 keeps half pixels, and the
    // tolerance covers sizes that differ by an odd number.
    EXPECT_NEAR((d.left + d.right) / 2.0, (o.left + o.right) / 2.0, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2.0, (o.top + o.bottom) / 2.0, 1);
}

TEST(DialogTest, TabOrderAndGroups) {
    struct Case {
        const char* what;
        int start;
        // Shift+Tab arrives as Qt::Key_Backtab with the shift modifier, as Qt reports it.
        int key;
        Qt::KeyboardModifiers modifiers;
        int checked;   // radio button checked beforehand, 0 none
        int disabled;  // control disabled beforehand, 0 none
        int focus;     // expected focus afterwards
        // The checked radio button expected afterwards, 0 for none. For arrow keys it is also the
        // click the dialog must hear.
        int nowChecked;
    };
    // Together the Tab rows give the order: name, count, sharpen, the checked radio button if
    // there is one, the push buttons, then name again. Arrows stay inside a group and wrap there.
    const Case cases[] = {
        {"tab to the next stop", IDC_TEST_NAME, Qt::Key_Tab, Qt::NoModifier, 0, 0, IDC_TEST_COUNT, 0},
        {"tab skips a disabled stop", IDC_TEST_NAME, Qt::Key_Tab, Qt::NoModifier, 0,
         IDC_TEST_COUNT, IDC_TEST_SHARPEN, 0},
        {"tab wraps", IDCANCEL, Qt::Key_Tab, Qt::NoModifier, 0, 0, IDC_TEST_NAME, 0},
        {"shift+tab wraps back", IDC_TEST_NAME, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, IDCANCEL,
         0},
        // Automatic radio buttons keep WS_TABSTOP on the checked one only.
        {"tab passes radios without a check", IDC_TEST_SHARPEN, Qt::Key_Tab, Qt::NoModifier, 0, 0,
         IDC_TEST_APPLY, 0},
        {"tab into radios lands on the checked one", IDC_TEST_SHARPEN, Qt::Key_Tab, Qt::NoModifier,
         IDC_TEST_LARGE, 0, IDC_TEST_LARGE, IDC_TEST_LARGE},
        {"a radio group is one stop", IDC_TEST_SMALL, Qt::Key_Tab, Qt::NoModifier, 0, 0,
         IDC_TEST_APPLY, 0},
        {"shift+tab back into the group", IDC_TEST_APPLY, Qt::Key_Backtab, Qt::ShiftModifier,
         IDC_TEST_MEDIUM, 0, IDC_TEST_MEDIUM, IDC_TEST_MEDIUM},
        {"down checks the next radio", IDC_TEST_SMALL, Qt::Key_Down, Qt::NoModifier, IDC_TEST_SMALL,
         0, IDC_TEST_MEDIUM, IDC_TEST_MEDIUM},
        {"up wraps within the group", IDC_TEST_SMALL, Qt::Key_Up, Qt::NoModifier, 0, 0,
         IDC_TEST_LARGE, IDC_TEST_LARGE},
        {"down wraps within the group", IDC_TEST_LARGE, Qt::Key_Down, Qt::NoModifier, 0, 0,
         IDC_TEST_SMALL, IDC_TEST_SMALL},
        {"arrows skip a disabled radio", IDC_TEST_SMALL, Qt::Key_Down, Qt::NoModifier, 0,
         IDC_TEST_MEDIUM, IDC_TEST_LARGE, IDC_TEST_LARGE},
        {"right within the buttons", IDC_TEST_APPLY, Qt::Key_Right, Qt::NoModifier, 0, 0, IDOK, 0},
        {"left wraps within the buttons", IDC_TEST_APPLY, Qt::Key_Left, Qt::NoModifier, 0, 0,
         IDCANCEL, 0},
        {"an edit keeps its arrows", IDC_TEST_NAME, Qt::Key_Down, Qt::NoModifier, 0, 0,
         IDC_TEST_NAME, 0},
    };
    OwnerWindow owner;
    TranslateScope translate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each row, so no check or disabled control carries over to the next.
        TestDialog dialog(&owner);
        ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));
        dialog.ShowWindow(SW_SHOW);
        // Lets the effects of showing the dialog settle before the row sets its own focus.
        PumpPending();
        // Sets the state without a click, so the list of commands is still empty when the key
        // comes.
        if (c.checked) dialog.CheckDlgButton(c.checked, BST_CHECKED);
        if (c.disabled) ::EnableWindow(::GetDlgItem(dialog, c.disabled), FALSE);
        ::SetFocus(::GetDlgItem(dialog, c.start));
        PressKey(dialog, c.key, c.modifiers);
        PumpPending();
        EXPECT_EQ(FocusId(), c.focus);
        EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_TEST_SMALL, IDC_TEST_LARGE), c.nowChecked);
        // An arrow that checks a radio button clicks it.
        const bool arrow = c.key != Qt::Key_Tab && c.key != Qt::Key_Backtab;
        // For example, Down from small to medium expects a click on medium. Shift+Tab back to
        // medium expects none although medium is checked, and Right from Apply to OK expects none
        // because no radio button is involved.
        EXPECT_EQ(dialog.commands, arrow && c.nowChecked ? std::vector<int>{c.nowChecked}
                                                         : std::vector<int>{});
    }
}

TEST(DialogTest, DefaultButton) {
    OwnerWindow owner;
    TestDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));
    // The low word is the button's id, the high word the flag saying that there is a default at
    // all.
    EXPECT_EQ(dialog.GetDefID(), DWORD(MAKELONG(IDOK, DC_HASDEFID)));
    dialog.SetDefID(IDC_TEST_APPLY);
    EXPECT_EQ(dialog.SendMessage(DM_GETDEFID), LRESULT(MAKELONG(IDC_TEST_APPLY, DC_HASDEFID)));
    // The low four bits of a button's style hold its type. Naming a new default changes the type
    // of both buttons, so one of them at most looks like the default.
    EXPECT_EQ(::GetWindowLongPtr(::GetDlgItem(dialog, IDC_TEST_APPLY), GWL_STYLE) & 0xF,
              BS_DEFPUSHBUTTON);
    EXPECT_EQ(::GetWindowLongPtr(::GetDlgItem(dialog, IDOK), GWL_STYLE) & 0xF, BS_PUSHBUTTON);
}

// Modal runs driven by the keyboard from OnInitDialog: the focus is placed, keys go to the
// queue, and the dialog's own loop takes them.
TEST(DialogTest, EnterAndEscapeEndTheModalRun) {
    struct Case {
        const char* what;
        int focus;
        int defaultId;  // DM_SETDEFID beforehand, 0 to keep the template's
        // Control to disable, 0 for none. IDCANCEL is a special case: the hook destroys that
        // button instead.
        int disabled;
        std::vector<int> keys;
        INT_PTR result;
        std::vector<int> commands;
    };
    // The row with the disabled default also sends Escape, since otherwise nothing would end the
    // run. Its command list holds IDCANCEL alone, which shows that Enter pressed nothing.
    const Case cases[] = {
        {"enter presses the template's default", IDC_TEST_NAME, 0, 0, {Qt::Key_Return}, IDOK,
         {IDOK}},
        {"enter presses the default set by message", IDC_TEST_NAME, IDC_TEST_APPLY, 0,
         {Qt::Key_Return}, 100, {IDC_TEST_APPLY}},
        {"enter presses the focused push button", IDCANCEL, 0, 0, {Qt::Key_Return}, IDCANCEL,
         {IDCANCEL}},
        {"a disabled default does nothing", IDC_TEST_NAME, 0, IDOK,
         {Qt::Key_Return, Qt::Key_Escape}, IDCANCEL, {IDCANCEL}},
        {"escape cancels", IDC_TEST_COUNT, 0, 0, {Qt::Key_Escape}, IDCANCEL, {IDCANCEL}},
        {"escape cancels without a cancel button", IDC_TEST_NAME, 0, IDCANCEL, {Qt::Key_Escape},
         IDCANCEL, {IDCANCEL}},
    };
    OwnerWindow owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dialog(&owner);
        dialog.count = 3;
        dialog.onInit = [&c](TestDialog& d) {
            if (c.defaultId) d.SetDefID(c.defaultId);
            // With the button gone altogether, the IDCANCEL heard afterwards can come from Escape
            // alone and not from a button.
            if (c.disabled == IDCANCEL)
                ::DestroyWindow(::GetDlgItem(d, IDCANCEL));
            else if (c.disabled)
                ::EnableWindow(::GetDlgItem(d, c.disabled), FALSE);
            ::SetFocus(::GetDlgItem(d, c.focus));
            for (int key : c.keys) PressKey(d, key);
            // FALSE keeps the focus set above; with TRUE the dialog would choose its own first
            // control.
            return FALSE;
        };
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.commands, c.commands);
        // The window is gone when the run ends, but the C++ object and what it recorded remain.
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
}

// A multi-line edit that takes Enter keeps Enter, but Tab and Escape still work the dialog.
TEST(DialogTest, MultiLineEditKeepsEnterButNotTabOrEscape) {
    struct Case {
        const char* what;
        // The text is what a keyboard delivers with the key, so a Tab or Escape that wrongly
        // reached the edit would show up in its contents.
        std::vector<std::pair<int, const char*>> keys;  // key and its text
        const char* text;           // the edit's text afterwards
        int focus;                  // the focus afterwards
        std::vector<int> commands;  // the buttons the dialog heard
    };
    // Enter arrives as "\r" and is stored as "\r\n". After Escape the focus is still expected on
    // the edit, although the dialog has been told to cancel.
    const Case cases[] = {
        {"enter breaks the line", {{Qt::Key_A, "a"}, {Qt::Key_Return, "\r"}, {Qt::Key_B, "b"}},
         "a\r\nb", IDC_N_TEXT, {}},
        {"escape cancels", {{Qt::Key_Escape, "\x1b"}}, "", IDC_N_TEXT, {IDCANCEL}},
        {"tab moves on and inserts nothing", {{Qt::Key_Tab, "\t"}}, "", IDOK, {}},
        {"then enter presses the focused button", {{Qt::Key_Tab, "\t"}, {Qt::Key_Return, "\r"}},
         "", IDOK, {IDOK}},
    };
    OwnerWindow owner;
    TranslateScope translate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dialog(&owner, IDD_TEST_NOTES);
        ASSERT_TRUE(dialog.Create(IDD_TEST_NOTES, &owner));
        dialog.ShowWindow(SW_SHOW);
        PumpPending();
        ::SetFocus(::GetDlgItem(dialog, IDC_N_TEXT));
        for (const auto& [key, chars] : c.keys) {
            PressKey(dialog, key, Qt::NoModifier, chars);
            // Pumped after each key, so that Return in the last row meets the focus Tab has
            // already moved to OK.
            PumpPending();
        }
        CString text;
        dialog.GetDlgItemText(IDC_N_TEXT, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(FocusId(), c.focus);
        EXPECT_EQ(dialog.commands, c.commands);
        // Cancelling hides a modeless dialog without destroying it, so there is still a window to
        // destroy in each row.
        EXPECT_TRUE(dialog.DestroyWindow());
    }
}

TEST(DialogTest, ModalRunEndedFromAPostedMessage) {
    OwnerWindow owner;
    TestDialog dialog(&owner);
    bool ownerDisabled = false;
    dialog.onInit = [&](TestDialog& d) {
        // Read during the run, because the owner is enabled again by the time DoModal returns.
        ownerDisabled = !owner.IsWindowEnabled();
        // Posted and not sent, so it is handled by the modal loop after OnInitDialog has returned;
        // TestDialog then ends the run with 100.
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_APPLY, BN_CLICKED));
        return TRUE;
    };
    EXPECT_EQ(dialog.DoModal(), 100);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // Ended before its loop starts.
    TestDialog early(&owner);
    early.onInit = [](TestDialog& d) {
        // The result must be kept and the loop left at once, though nothing has been dispatched
        // yet.
        d.EndDialog(7);
        return TRUE;
    };
    EXPECT_EQ(early.DoModal(), 7);

    // The application's end leaves the run with -1 and reaches the loop outside.
    TestDialog quitting(&owner);
    quitting.onInit = [](TestDialog&) {
        ::PostQuitMessage(3);
        return TRUE;
    };
    EXPECT_EQ(quitting.DoModal(), -1);
    MSG msg;
    // Takes the quit message with its code 3 out of the queue. Left there, it would end the next
    // loop on this thread, here or in a later test.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    EXPECT_TRUE(owner.IsWindowEnabled());

    // A window that refuses its creation.
    struct Refusing : TestDialog {
        using TestDialog::TestDialog;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            // By Win32 rules -1 from WM_CREATE fails the creation, so OnInitDialog must not run
            // and DoModal reports -1.
            if (message == WM_CREATE) return -1;
            return TestDialog::WindowProc(message, wParam, lParam);
        }
    } refusing(&owner);
    bool initialised = false;
    // The assignment is intended: it notes the call and serves as the return value.
    refusing.onInit = [&](TestDialog&) { return initialised = true; };
    EXPECT_EQ(refusing.DoModal(), -1);
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // A template the bundle lacks.
    TestDialog missing(&owner, 999);
    // Failed starts must leave the owner enabled as well, or it could no longer be used.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// A dialog without a template that makes its controls in code.
class CodeDialog : public CDialog {
public:
    CButton ok;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // There is no template to give a size, so the dialog sets it itself, in pixels.
        MoveWindow(0, 0, 200, 100);
        // BS_DEFPUSHBUTTON and the id IDOK let Enter press it and end the run with IDOK. The
        // rectangle is in pixels of the client area, not in template units.
        ok.Create("OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                  RECT{10, 10, 80, 34}, this, IDOK);
        GotoDlgCtrl(&ok);
        // Queued here and taken by the modal loop once this method has returned, so the test needs
        // no user.
        PressKey(m_hWnd, Qt::Key_Return);
        return FALSE;
    }
};

TEST(DialogTest, DialogWithControlsMadeInCode) {
    OwnerWindow owner;
    CodeDialog dialog;
    // The class has no constructor that takes an owner, so it is set before DoModal, which reads
    // it.
    dialog.m_pParentWnd = &owner;
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(DialogTest, DataExchangeRoundTrip) {
    OwnerWindow owner;
    TestDialog dialog(&owner);
    dialog.name = "holiday";
    dialog.count = 12;
    dialog.sharpen = BST_CHECKED;
    dialog.size = 2;
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));  // OnInitDialog loads the controls
    CString text;
    dialog.GetDlgItemText(IDC_TEST_NAME, text);
    EXPECT_STREQ(text, "holiday");
    dialog.GetDlgItemText(IDC_TEST_COUNT, text);
    EXPECT_STREQ(text, "12");
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_TEST_SHARPEN), UINT(BST_CHECKED));
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_TEST_SMALL, IDC_TEST_LARGE), IDC_TEST_LARGE);

    dialog.SetDlgItemText(IDC_TEST_NAME, "winter");
    // Blanks around the number are accepted: " -7 " reads as -7.
    dialog.SetDlgItemText(IDC_TEST_COUNT, " -7 ");
    dialog.CheckDlgButton(IDC_TEST_SHARPEN, BST_UNCHECKED);
    dialog.CheckRadioButton(IDC_TEST_SMALL, IDC_TEST_LARGE, IDC_TEST_SMALL);
    // TRUE copies from the controls to the members and returns FALSE when a value does not parse.
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.name, "winter");
    EXPECT_EQ(dialog.count, -7);
    EXPECT_EQ(dialog.sharpen, BST_UNCHECKED);
    EXPECT_EQ(dialog.size, 0);

    // 0 is no button of the range, so every button of the group is cleared and the member reads
    // -1.
    dialog.CheckRadioButton(IDC_TEST_SMALL, IDC_TEST_LARGE, 0);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.size, -1);
}

TEST(DialogTest, DataExchangeRejectsTextThatIsNoInteger) {
    std::vector<std::string> boxes;
    // Stands in for the real message box, which would wait for a user. It refers to the local
    // list, so it must be removed before the test returns.
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    OwnerWindow owner;
    // Trailing letters, no digits, blanks, a number too large for a 32-bit int, and a sign without
    // digits.
    for (const char* bad : {"12x", "", "  ", "99999999999", "-"}) {
        SCOPED_TRACE(bad);
        boxes.clear();
        TestDialog dialog(&owner);
        dialog.count = 5;
        ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));
        dialog.SetDlgItemText(IDC_TEST_NAME, "changed");
        dialog.SetDlgItemText(IDC_TEST_COUNT, bad);
        ::SetFocus(::GetDlgItem(dialog, IDC_TEST_NAME));
        // A failed exchange has four effects: it returns FALSE, leaves the count at 5, shows one
        // box, and moves the focus from the name edit to the offending control.
        EXPECT_FALSE(dialog.UpdateData(TRUE));
        EXPECT_EQ(dialog.count, 5);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(FocusId(), IDC_TEST_COUNT);
        // OK stays open on a failed exchange.
        dialog.ShowWindow(SW_SHOW);
        // OK runs the exchange again, hence the second box, and the dialog must not close.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_EQ(boxes.size(), 2u);
    }
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

TEST(DialogTest, DrawnOnTheButtonFaceLikeItsControls) {
    OwnerWindow owner;
    TestDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));
    dialog.ShowWindow(SW_SHOW);
    // Paints at once, so the picture taken next is complete without running the loop.
    dialog.UpdateWindow();
    const QImage picture = ShownImage(dialog.m_hWnd);
    ASSERT_FALSE(picture.isNull());
    // A corner holds no control: it shows the dialog's own background.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // One pixel in from the left and bottom edges.
    const QColor corner = picture.pixelColor(1, picture.height() - 2);
    EXPECT_EQ(RGB(BYTE(corner.red()), BYTE(corner.green()), BYTE(corner.blue())), face);
    EXPECT_TRUE(dialog.DestroyWindow());
}

TEST(DialogTest, ModelessDialog) {
    OwnerWindow owner;
    TranslateScope translate;
    TestDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG, &owner));
    // Not shown: the template lacks WS_VISIBLE. The owner stays usable.
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Showing the dialog gives the focus to its first tab stop, though the test never sets it.
    EXPECT_EQ(FocusId(), IDC_TEST_NAME);
    // Escape goes through the thread's filter here, as a modeless dialog has no loop of its own to
    // translate keys.
    PressKey(dialog, Qt::Key_Escape);
    PumpPending();
    EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL});
    // EndDialog hides a modeless dialog; it still exists.
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_TRUE(dialog.DestroyWindow());
}

// ---- pictures named by templates ----------------------------------------------------------

TEST(DialogTest, PictureStaticsLoadTheirImageFromTheBundle) {
    const struct {
        const char* what;
        int id;
        // Chooses which kind of image is asked for with STM_GETIMAGE, and so how the returned
        // handle is read.
        bool icon;
        bool loaded;
        QSize size;  // empty: the template's size
        RECT units;  // the template's rectangle
    } cases[] = {
        {"an icon sizes the static to itself", IDC_P_ICON, true, true, QSize(16, 16),
         {7, 7, 47, 47}},
        {"a centred icon keeps the template's size", IDC_P_CENTRED, true, true, QSize(),
         {50, 7, 90, 47}},
        {"a bitmap sizes the static to itself", IDC_P_BITMAP, false, true, QSize(48, 16),
         {7, 50, 17, 60}},
        {"a missing bitmap leaves the static empty", IDC_P_MISSING, false, false, QSize(),
         {100, 7, 130, 27}},
        {"a missing icon too", IDC_P_NOICON, true, false, QSize(), {100, 40, 130, 60}},
    };
    OwnerWindow owner;
    CDialog dialog(IDD_TEST_PICTURES, &owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_PICTURES, &owner));
    dialog.ShowWindow(SW_SHOW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWnd* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr);
        const HANDLE picture = reinterpret_cast<HANDLE>(
            control->SendMessage(STM_GETIMAGE, c.icon ? IMAGE_ICON : IMAGE_BITMAP));
        EXPECT_EQ(picture != nullptr, c.loaded);
        RECT expected = c.units;
        // Converts the template's rectangle from units to pixels in place.
        dialog.MapDialogRect(&expected);
        const RECT r = ControlRect(dialog, c.id);
        // A static that takes its image's size still keeps the template's top left corner.
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        // A default QSize is invalid and counts as empty, which selects the template's size.
        const QSize size = c.size.isEmpty() ? QSize(expected.right - expected.left,
                                                    expected.bottom - expected.top)
                                            : c.size;
        EXPECT_EQ(QSize(r.right - r.left, r.bottom - r.top), size);
        if (!c.loaded) continue;
        // The picture is drawn: an opaque pixel of it shows in the static at the same place
        // (a centred icon offset by half the room around it).
        const QImage* image = c.icon ? ui::IconImage(reinterpret_cast<HICON>(picture))
                                     : kovanta::BitmapImage(reinterpret_cast<HBITMAP>(picture));
        ASSERT_NE(image, nullptr);
        QPoint opaque(-1, -1);
        // Searches row by row; both conditions watch the found point, so the first hit ends both
        // loops. Full opacity matters because a translucent pixel would be mixed with the
        // background and not match.
        for (int y = 0; y < image->height() && opaque.x() < 0; ++y)
            for (int x = 0; x < image->width() && opaque.x() < 0; ++x)
                if (image->pixelColor(x, y).alpha() == 255) opaque = QPoint(x, y);
        ASSERT_GE(opaque.x(), 0);
        // Zero where the static has the image's size. A 16 x 16 image in a 60 x 64 static would be
        // offset by 22, 24.
        const QPoint offset((size.width() - image->width()) / 2, (size.height() - image->height()) / 2);
        const QImage shown = RepaintedImage(*control);
        QColor want = image->pixelColor(opaque);
        EXPECT_EQ(shown.pixelColor(opaque + offset), want);
    }
}

// ---- mnemonics and the default button's look ----------------------------------------------

// A dialog of the mnemonics template that records its buttons' clicks.
class MnemonicDialog : public CDialog {
public:
    explicit MnemonicDialog(CWnd* parent) : CDialog(IDD_TEST_MNEMONICS, parent) {}
    std::vector<int> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
        // Other commands stop here, so in this test a click is recorded and does nothing more. OK
        // and Cancel go on to the base.
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return TRUE;
        return CDialog::OnCommand(wParam, lParam);
    }
};

TEST(DialogTest, MnemonicsMoveTheFocusOrPressTheButton) {
    // Each row starts from a given focus, presses one letter with or without Alt, and names the
    // focus and clicks that must follow.
    struct Case {
        const char* what;
        int start;
        char letter;
        bool alt;
        int focus;                  // the focus afterwards
        std::vector<int> commands;  // the clicks the dialog heard
    };
    // A letter without Alt works where the focus is on a button, since an edit would take it as
    // text. Where two controls share a letter, the search starts after the focused one and wraps,
    // and neither is clicked.
    const Case cases[] = {
        {"alt and a label's letter focus the control after it", IDOK, 'n', true, IDC_M_NAME, {}},
        {"the letter alone where the focus takes no characters", IDOK, 'n', false, IDC_M_NAME,
         {}},
        {"an upper-case letter too", IDOK, 'N', false, IDC_M_NAME, {}},
        {"alt works from an edit", IDC_M_RATE, 'n', true, IDC_M_NAME, {}},
        {"another label", IDC_M_NAME, 'r', true, IDC_M_RATE, {}},
        {"a check box takes the focus and is clicked", IDC_M_NAME, 's', true, IDC_M_SHARPEN,
         {IDC_M_SHARPEN}},
        {"a radio button takes the focus and is checked", IDC_M_NAME, 'l', true, IDC_M_LARGE,
         {IDC_M_LARGE}},
        {"a group box focuses the next control", IDC_M_NAME, 'o', true, IDC_M_SMALL,
         {}},
        {"a push button is pressed and the focus stays", IDC_M_NAME, 'a', true, IDC_M_NAME,
         {IDC_M_APPLY}},
        {"a push button by its letter alone", IDOK, 'a', false, IDOK, {IDC_M_APPLY}},
        {"a shared letter only moves the focus", IDC_M_NAME, 't', true, IDC_M_TWIN1, {}},
        {"to the next control with the shared letter", IDC_M_TWIN1, 't', true, IDC_M_TWIN2, {}},
        {"and round again", IDC_M_TWIN2, 't', false, IDC_M_TWIN1, {}},
        {"a disabled button is passed over", IDC_M_NAME, 'd', true, IDC_M_NAME, {}},
        {"SS_NOPREFIX shows the ampersand and has no mnemonic", IDOK, 'p', true, IDOK, {}},
        {"an unknown letter does nothing", IDOK, 'q', true, IDOK, {}},
    };
    OwnerWindow owner;
    TranslateScope translate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MnemonicDialog dialog(&owner);
        ASSERT_TRUE(dialog.Create(IDD_TEST_MNEMONICS, &owner));
        dialog.ShowWindow(SW_SHOW);
        PumpPending();
        ::SetFocus(::GetDlgItem(dialog, c.start));
        // Qt numbers the letter keys in sequence from Key_A, so 'n' and 'N' both give Key_A + 13,
        // which is Key_N. The text sent along keeps the letter's case.
        const int key = Qt::Key_A + (std::tolower(c.letter) - 'a');
        PressKey(dialog, key, c.alt ? Qt::AltModifier : Qt::NoModifier,
                 QString(QChar(c.letter)));
        PumpPending();
        EXPECT_EQ(FocusId(), c.focus);
        EXPECT_EQ(dialog.commands, c.commands);
        // Clicked check boxes and radio buttons are checked.
        for (int id : {IDC_M_SHARPEN, IDC_M_LARGE}) {
            // The expected check follows from the expected clicks: both buttons start unchecked,
            // so one click checks them.
            const bool clicked = std::count(c.commands.begin(), c.commands.end(), id) > 0;
            EXPECT_EQ(dialog.IsDlgButtonChecked(id), UINT(clicked ? BST_CHECKED : BST_UNCHECKED));
        }
        // An edit that has the focus takes the letter alone as text.
        CString name;
        dialog.GetDlgItemText(IDC_M_NAME, name);
        EXPECT_STREQ(name, "");
        EXPECT_TRUE(dialog.DestroyWindow());
    }
    // The letter alone in an edit is typed, not a mnemonic.
    MnemonicDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_MNEMONICS, &owner));
    dialog.ShowWindow(SW_SHOW);
    ::SetFocus(::GetDlgItem(dialog, IDC_M_RATE));
    // The letter is also the mnemonic of the Apply button, so a mistaken match would appear in the
    // commands.
    PressKey(dialog, Qt::Key_A, Qt::NoModifier, "a");
    PumpPending();
    EXPECT_EQ(FocusId(), IDC_M_RATE);
    EXPECT_TRUE(dialog.commands.empty());
    CString rate;
    dialog.GetDlgItemText(IDC_M_RATE, rate);
    EXPECT_STREQ(rate, "a");
}

// The low four bits of the style, which hold the button's type; this is where the default look can
// be read without drawing.
int ButtonType(const CDialog& dialog, int id) {
    return int(::GetWindowLongPtr(::GetDlgItem(dialog.m_hWnd, id), GWL_STYLE) & 0xF);
}

TEST(DialogTest, DefaultLookFollowsTheFocus) {
    // The steps build on each other in one dialog, unlike the rows of the other tables. Their
    // order matters, since each starts from the focus and default the previous one left.
    struct Step {
        const char* what;
        std::function<void(CDialog&)> act;
        int looksDefault;  // the one push button drawn as the default
    };
    // Makes an action that focuses one control. The id is captured by value because the action
    // outlives this call.
    const auto focus = [](int id) {
        return [id](CDialog& d) { ::SetFocus(::GetDlgItem(d, id)); };
    };
    const Step steps[] = {
        {"a new dialog shows its default button", [](CDialog&) {}, IDOK},
        {"a focused push button looks like the default", focus(IDC_M_APPLY), IDC_M_APPLY},
        {"from push button to push button", focus(IDCANCEL), IDCANCEL},
        {"focus on an edit gives the look back", focus(IDC_M_NAME), IDOK},
        {"a click on a push button focuses it",
         [](CDialog& d) {
             // A click takes both messages, press and release, at the same point inside the
             // button.
             HWND apply = ::GetDlgItem(d, IDC_M_APPLY);
             ::SendMessage(apply, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
             ::SendMessage(apply, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
         },
         IDC_M_APPLY},
        {"a check box is no push button", focus(IDC_M_SHARPEN), IDOK},
        {"a new default while an edit has the focus",
         [](CDialog& d) {
             ::SetFocus(::GetDlgItem(d, IDC_M_NAME));
             // The look moves to Apply at once, as no push button has the focus to claim it.
             d.SetDefID(IDC_M_APPLY);
         },
         IDC_M_APPLY},
        {"the focus still wins over it", focus(IDCANCEL), IDCANCEL},
        {"and leaving returns the look to the new default", focus(IDC_M_RATE), IDC_M_APPLY},
        {"the focus leaving the dialog also", [](CDialog&) { ::SetFocus(nullptr); }, IDC_M_APPLY},
    };
    OwnerWindow owner;
    MnemonicDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(IDD_TEST_MNEMONICS, &owner));
    dialog.ShowWindow(SW_SHOW);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(dialog);
        // All four are checked after each step, so a button that kept the look by mistake is found
        // as well.
        for (int id : {IDC_M_APPLY, IDC_M_TWIN1, IDOK, IDCANCEL})
            EXPECT_EQ(ButtonType(dialog, id), id == step.looksDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
                << id;
    }
    // The look is only a look: Enter on an edit presses the button DM_GETDEFID names.
    EXPECT_EQ(dialog.GetDefID(), DWORD(MAKELONG(IDC_M_APPLY, DC_HASDEFID)));
    // The default button is drawn with its black frame, the others without.
    dialog.UpdateWindow();
    const QImage picture = ShownImage(dialog.m_hWnd);
    for (int id : {IDC_M_APPLY, IDCANCEL}) {
        const RECT r = ControlRect(dialog, id);
        // Samples the middle of the button's left edge, where the black frame of a default button
        // lies. Cancel had the focus two steps earlier, so this also shows that its frame was
        // drawn away.
        const QColor edge = picture.pixelColor(r.left, (r.top + r.bottom) / 2);
        EXPECT_EQ(edge == QColor(0, 0, 0), id == IDC_M_APPLY) << id;
    }
}

}  // namespace
}  // namespace kovanta::test
