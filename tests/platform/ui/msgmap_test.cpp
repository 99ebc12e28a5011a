/*
 * Checks how message maps choose a handler and how command items get their state from them.
 * DerivedWnd's map sits over BaseWnd's; the handlers of both write through Note into one log, so a
 * table row can compare who ran and what came back. In the second half a RecordingCmdUI is run
 * against an UpdateTarget, and its empty or filled fields show which calls were made on it. The
 * log pointer must be set before the window is created, because creation already reports a size.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/ui/uitest.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
constexpr UINT U = WM_USER;
// The number is known only at run time, so it is registered during static initialisation, above
// the map and the case table that use it.
const UINT g_linkChange = ::RegisterWindowMessage("TEST~LINK~CHANGE");

// Base and derived maps: the derived map wins where both name a message or command, the base
// map answers the rest, and what neither names goes to the default procedure.
class BaseWnd : public CWnd {
public:
    Log* log = nullptr;
    LRESULT OnBaseOnly(WPARAM, LPARAM) { return Note("base:only", 1); }
    LRESULT OnBoth(WPARAM, LPARAM) { return Note("base:both", 2); }
    void OnCommandBoth() { Note("base:cmd20", 0); }
    void OnCommandBase() { Note("base:cmd21", 0); }
    void OnRange(UINT id) { Note("base:range" + std::to_string(id), 0); }
    void OnSize(UINT, int cx, int) { Note("base:size" + std::to_string(cx), 0); }

protected:
    // Logs the handler and hands back its result, so one expression does both. The log pointer is
    // not checked and must be set by then.
    LRESULT Note(std::string what, LRESULT result) {
        log->push_back(std::move(what));
        return result;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_MESSAGE(U + 1, OnBaseOnly)
ON_MESSAGE(U + 2, OnBoth)
ON_COMMAND(20, OnCommandBoth)
ON_COMMAND(21, OnCommandBase)
ON_COMMAND_RANGE(30, 39, OnRange)
ON_WM_SIZE()
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
public:
    // Makes OnCommandEx return FALSE, which counts as not handled.
    BOOL declineCommand = FALSE;
    LRESULT OnBoth(WPARAM, LPARAM) { return Note("derived:both", 3); }
    // Adds 100 to wParam, so the result proves that the argument arrived: 5 gives 105.
    LRESULT OnLinkChange(WPARAM w, LPARAM) { return Note("derived:link", LRESULT(w) + 100); }
    BOOL OnCommandEx(UINT id) {
        Note("derived:cmd" + std::to_string(id), 0);
        return !declineCommand;
    }
    void OnClicked() { Note("derived:clicked", 0); }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT kind) {
        Note("derived:ctlcolor", 0);
        // Not a real brush but a number built from the kind, which the test reads back as the
        // result. A static control is kind 6 and gives 106, an edit is kind 1 and gives 101.
        return reinterpret_cast<HBRUSH>(std::uintptr_t(100 + kind));
    }
    // Answers through the pointer instead of a return value; SendMessage then returns the 77.
    void OnNotifyItem(NMHDR* header, LRESULT* result) {
        Note("derived:notify" + std::to_string(header->idFrom), 0);
        *result = 77;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
// Command 20 is in both maps and is taken here; 21 and 30 to 39 are found only in the base map.
// Two notification codes of control 40 share OnClicked, and its other codes have no entry.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_MESSAGE(U + 2, OnBoth)
ON_REGISTERED_MESSAGE(g_linkChange, OnLinkChange)
ON_COMMAND_EX(20, OnCommandEx)
ON_BN_CLICKED(40, OnClicked)
ON_CONTROL(EN_CHANGE, 40, OnClicked)
ON_NOTIFY(UINT(-2), 41, OnNotifyItem)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(MessageMaps, LookupWalksTheChainFromTheMostDerivedMap) {
    Log log;
    DerivedWnd wnd;
    wnd.log = &log;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", 0, RECT{0, 0, 64, 10}, nullptr, 0));
    log.clear();  // the size reported at creation
    // For WM_COMMAND the low word of wParam is the id and the high word the notification code, or
    // 1 for an accelerator. A non-zero lParam marks a control as the sender. A handled command
    // returns 1, an unhandled one 0.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        Log expected;
        LRESULT result;
    } cases[] = {
        {"base map only", U + 1, 0, 0, {"base:only"}, 1},
        {"derived map wins", U + 2, 0, 0, {"derived:both"}, 3},
        {"registered by name", g_linkChange, 5, 0, {"derived:link"}, 105},
        {"neither map: default procedure", U + 3, 0, 0, {}, 0},
        {"command handled by the derived map", WM_COMMAND, 20, 0, {"derived:cmd20"}, 1},
        {"command only in the base map", WM_COMMAND, 21, 0, {"base:cmd21"}, 1},
        {"command range", WM_COMMAND, 35, 0, {"base:range35"}, 1},
        {"accelerator command", WM_COMMAND, MAKEWPARAM(21, 1), 0, {"base:cmd21"}, 1},
        {"control notification", WM_COMMAND, MAKEWPARAM(40, BN_CLICKED), 1, {"derived:clicked"}, 1},
        {"another notification of the control",
         WM_COMMAND,
         MAKEWPARAM(40, EN_CHANGE),
         1,
         {"derived:clicked"},
         1},
        {"notification nobody handles", WM_COMMAND, MAKEWPARAM(40, 0x0400), 1, {}, 0},
        {"unknown command", WM_COMMAND, 22, 0, {}, 0},
        {"size with its arguments", WM_SIZE, 0, MAKELPARAM(64, 10), {"base:size64"}, 0},
        {"control colours name the kind", WM_CTLCOLORSTATIC, 0, 0, {"derived:ctlcolor"}, 106},
        {"control colours of an edit", WM_CTLCOLOREDIT, 0, 0, {"derived:ctlcolor"}, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(wnd.SendMessage(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(log, c.expected);
    }

    // A declining ON_COMMAND_EX handler leaves the command unhandled by this target (routing
    // goes on to the next target, not to the base map's entry).
    log.clear();
    wnd.declineCommand = TRUE;
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 20), 0);
    EXPECT_EQ(log, (Log{"derived:cmd20"}));

    // WM_NOTIFY carries its header and its handler's result.
    log.clear();
    NMHDR header{nullptr, 41, UINT(-2)};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 41, LPARAM(&header)), 77);
    EXPECT_EQ(log, (Log{"derived:notify41"}));
    // No entry names id 42, so the same notification code now gives 0.
    header.idFrom = 42;
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 42, LPARAM(&header)), 0);
}

// An update target that records what the handlers set.
class RecordingCmdUI : public CCmdUI {
public:
    // Empty means that the call was never made, which differs from a call with FALSE or 0.
    std::optional<bool> enabled;
    std::optional<int> check;
    std::optional<std::string> text;
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        enabled = on != FALSE;
    }
    // SetRadio ends up here too: the zoom cases expect 1 for the chosen item and 0 for the others.
    void SetCheck(int c) override { check = c; }
    void SetText(LPCSTR t) override { text = t; }
};

class UpdateTarget : public CCmdTarget {
public:
    bool canPaste = false;
    // The bodies don't matter: it is the ON_COMMAND entry that keeps an item without an update
    // handler from being disabled.
    void OnPaste() {}
    void OnSave() {}
    void OnUpdatePaste(CCmdUI* ui) { ui->Enable(canPaste); }
    void OnUpdateZoom(CCmdUI* ui) {
        // One handler serves 32894 to 32900 and compares the id: 32898 gets the mark, 32897 has it
        // cleared.
        ui->SetRadio(ui->m_nID == 32898);
        ui->SetText("25%");
    }
    void OnUpdatePassOn(CCmdUI* ui) { ui->ContinueRouting(); }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UpdateTarget, CCmdTarget)
ON_COMMAND(57637, OnPaste)
ON_UPDATE_COMMAND_UI(57637, OnUpdatePaste)
ON_COMMAND(57603, OnSave)
ON_UPDATE_COMMAND_UI_RANGE(32894, 32900, OnUpdateZoom)
ON_UPDATE_COMMAND_UI(500, OnUpdatePassOn)
END_MESSAGE_MAP()

TEST(UpdateUI, HandlersSetTheItemStateAndUnhandledItemsFollowTheirCommand) {
    UpdateTarget target;
    struct Case {
        const char* name;
        UINT id;
        bool canPaste;
        BOOL handled;
        std::optional<bool> enabled;
        std::optional<int> check;
        std::optional<std::string> text;
    } cases[] = {
        {"update handler disables", 57637, false, TRUE, false, {}, {}},
        {"update handler enables", 57637, true, TRUE, true, {}, {}},
        // These update handlers leave the enabled state alone, and no command handler exists.
        {"range handler checks the chosen item", 32898, false, TRUE, false, 1, "25%"},
        {"range handler clears the others", 32897, false, TRUE, false, 0, "25%"},
        {"command without update handler stays as it is", 57603, false, FALSE, {}, {}, {}},
        {"no handler at all: disabled", 57604, false, FALSE, false, {}, {}},
        {"a handler that routes on counts as not handling", 500, false, FALSE, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.canPaste = c.canPaste;
        RecordingCmdUI ui;
        ui.m_nID = c.id;
        // TRUE asks for the disabling rule: an item whose enabled state no handler set is disabled
        // when it has no command handler. Id 57603 has one and is left alone, 57604 has none.
        EXPECT_EQ(ui.DoUpdate(&target, TRUE), c.handled);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.check, c.check);
        EXPECT_EQ(ui.text, c.text);
    }
    // Without the disabling rule an item nobody knows is left alone.
    RecordingCmdUI ui;
    ui.m_nID = 57604;
    ui.DoUpdate(&target, FALSE);
    EXPECT_FALSE(ui.enabled.has_value());
}

}  // namespace
}  // namespace kovanta::test
