// Reflected notifications: a control's own WM_NOTIFY, sent to its parent, reaches the control's
// ON_NOTIFY_REFLECT handler first and the parent's ON_NOTIFY handler only when the control leaves
// it (no entry, or an _EX handler answering FALSE). Sent by hand as a table, and from a tab
// strip answering real keys.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/tabctrl.h"
#include "tests/support/pump.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
constexpr UINT kTaken = 901;     // reflected, always taken by the control
constexpr UINT kShared = 902;    // reflected with _EX; the control's answer decides
constexpr UINT kParents = 903;   // not reflected
// Used for the control, for the plain window in its place and as both ends of the parent's ID
// ranges, so the parent's entries match either sender.
constexpr UINT kControlId = 5;

class Control : public CTabCtrl {
public:
    Log* log = nullptr;
    // OnShared returns the opposite of this: answering FALSE means the notification goes on to the
    // parent.
    BOOL letParentSee = FALSE;
    // A plain reflected handler returns nothing and so cannot pass the notification on. The parent
    // stays silent, and the sender gets the 11 set here.
    void OnTaken(NMHDR*, LRESULT* result) {
        log->push_back("control:taken");
        *result = 11;
    }
    // Serves two codes through two map entries. When it answers FALSE the parent's handler runs
    // next on the same result, so its 33 replaces the 22.
    BOOL OnShared(NMHDR* nm, LRESULT* result) {
        log->push_back(nm->code == TCN_SELCHANGE ? "control:selchange" : "control:shared");
        *result = 22;
        return !letParentSee;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Control, CTabCtrl)
ON_NOTIFY_REFLECT(kTaken, OnTaken)
ON_NOTIFY_REFLECT_EX(kShared, OnShared)
ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, OnShared)
END_MESSAGE_MAP()

class Parent : public CWnd {
public:
    Log* log = nullptr;
    void OnAny(UINT, NMHDR* nm, LRESULT* result) {
        log->push_back(nm->code == TCN_SELCHANGE ? "parent:selchange" : "parent:" + std::to_string(nm->code));
        *result = 33;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
// The range macro covers IDs, not codes, so each code needs its own entry although all lead to
// OnAny.
BEGIN_MESSAGE_MAP(Parent, CWnd)
ON_NOTIFY_RANGE(kTaken, kControlId, kControlId, OnAny)
ON_NOTIFY_RANGE(kShared, kControlId, kControlId, OnAny)
ON_NOTIFY_RANGE(kParents, kControlId, kControlId, OnAny)
ON_NOTIFY_RANGE(TCN_SELCHANGE, kControlId, kControlId, OnAny)
END_MESSAGE_MAP()

struct Pair {
    // Declared before the windows and so destroyed after them, because both write into it through
    // a pointer.
    Log log;
    Parent parent;
    Control control;
    Pair() {
        // Set before the windows are created, since the handlers use the pointer without a check.
        parent.log = control.log = &log;
        EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
        EXPECT_TRUE(control.Create(WS_VISIBLE, RECT{0, 0, 200, 60}, &parent, kControlId));
        // Inserting at the current count appends. Two tabs are needed so that the Right key has
        // somewhere to go.
        for (const char* text : {"One", "Two"}) control.InsertItem(control.GetItemCount(), text);
        log.clear();
    }
    // Destroying the parent window takes its child windows along while both C++ objects still
    // exist.
    ~Pair() { parent.DestroyWindow(); }
};

TEST(ReflectedNotifications, TheControlAnswersFirstAndMayLetTheParentSee) {
    struct Case {
        const char* name;
        UINT code;
        // A plain "Static" window has a handle but no C++ object. Even kTaken, which the control
        // would take, then goes to the parent.
        bool fromPlainWindow;  // the sender has no window object to reflect to
        BOOL letParentSee;
        Log log;
        LRESULT result;
    } cases[] = {
        {"reflected: the control takes it", kTaken, false, FALSE, {"control:taken"}, 11},
        {"_EX answering TRUE: the control alone", kShared, false, FALSE, {"control:shared"}, 22},
        {"_EX answering FALSE: the parent as well", kShared, false, TRUE,
         {"control:shared", "parent:902"}, 33},
        {"no reflected entry: the parent", kParents, false, FALSE, {"parent:903"}, 33},
        {"a sender without an object: the parent", kTaken, true, FALSE, {"parent:901"}, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case, so no log or answer carries over.
        Pair p;
        p.control.letParentSee = c.letParentSee;
        HWND plain = nullptr;
        if (c.fromPlainWindow)
            plain = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, p.parent.m_hWnd,
                                     reinterpret_cast<HMENU>(std::uintptr_t(kControlId)), nullptr, nullptr);
        // The sender's handle in the header decides whose reflected entries are tried. The message
        // itself goes to the parent in every case, as a real control would send it.
        NMHDR nm{c.fromPlainWindow ? plain : p.control.m_hWnd, kControlId, c.code};
        const LRESULT result = p.parent.SendMessage(WM_NOTIFY, kControlId, reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(p.log, c.log);
        EXPECT_EQ(result, c.result);
    }
}

TEST(ReflectedNotifications, ATabStripSeesItsOwnSelectionChangeFromTheKeyboard) {
    for (const BOOL letParentSee : {FALSE, TRUE}) {
        SCOPED_TRACE(letParentSee);
        Pair p;
        p.control.letParentSee = letParentSee;
        p.control.SetFocus();
        PumpPending();
        QWidget* widget = ui::WindowWidget(p.control.m_hWnd);
        ASSERT_NE(widget, nullptr);
        // The key goes through the widget as a real one would, so the tab strip sends
        // TCN_SELCHANGE itself rather than having it made by hand.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
        PumpPending();
        // The selection moves from the first tab to the second whoever handles the notification.
        EXPECT_EQ(p.control.GetCurSel(), 1);
        const Log expected = letParentSee ? Log{"control:selchange", "parent:selchange"} : Log{"control:selchange"};
        EXPECT_EQ(p.log, expected);
    }
}

}  // namespace
}  // namespace kovanta::test
