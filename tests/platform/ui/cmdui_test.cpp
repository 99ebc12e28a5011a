// Update handlers setting menu items, tool-bar buttons and status panes: the frame's pop-up
// menus before they show, the buttons a frame updates itself, the panes at idle time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/accelerator.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolcmdui.h"
#include "platform/ui/winapp.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

// Command ids and the update each layer gives them.
enum : UINT {
    kEnabledByView = 200,  // view: Enable(TRUE)
    kCheckedByDoc = 201,   // document: SetCheck(1)
    kRadioByFrame = 202,   // frame: SetRadio(TRUE); the frame has the command
    kTextByFrame = 203,    // frame: SetText("&Renamed")
    kPressedByFrame = 204, // frame: SetPressed(TRUE); the frame has the command
    kGreyedByApp = 205,    // application: Enable(FALSE)
    kCommandOnly = 206,    // a command handler, no update handler
    kNobody = 207,         // neither
    kReleasedByView = 208, // view: SetPressed(FALSE), enabled
    kSwitchedByDoc = 209,  // document: Enable(the document's switch); the frame has the command
};

class UiDoc : public CDocument {
    DECLARE_DYNCREATE(UiDoc)

public:
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateSwitched(CCmdUI* ui) {
        ++switchAsked;
        ui->Enable(switchOn);
        ui->SetCheck(1);  // only the enabled state counts before a command runs
    }
    BOOL switchOn = TRUE;
    int switchAsked = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(UiDoc, CDocument)
BEGIN_MESSAGE_MAP(UiDoc, CDocument)
ON_UPDATE_COMMAND_UI(kCheckedByDoc, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(kSwitchedByDoc, OnUpdateSwitched)
END_MESSAGE_MAP()

class UiView : public CView {
    DECLARE_DYNCREATE(UiView)

public:
    void OnUpdateEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
    void OnUpdateReleased(CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetPressed(FALSE);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(UiView, CView)
BEGIN_MESSAGE_MAP(UiView, CView)
ON_UPDATE_COMMAND_UI(kEnabledByView, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kReleasedByView, OnUpdateReleased)
END_MESSAGE_MAP()

class UiFrame : public CFrameWnd {
    DECLARE_DYNCREATE(UiFrame)

public:
    void OnUpdateRadio(CCmdUI* ui) { ui->SetRadio(TRUE); }
    void OnUpdateText(CCmdUI* ui) { ui->SetText("&Renamed"); }
    void OnUpdatePressed(CCmdUI* ui) { ui->SetPressed(TRUE); }
    void OnEnabledCommand() {}
    void OnSwitched() { ++switchedRuns; }
    void OnCommandOnly() { ++commandOnlyRuns; }
    int switchedRuns = 0;
    int commandOnlyRuns = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(UiFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(UiFrame, CFrameWnd)
ON_UPDATE_COMMAND_UI(kRadioByFrame, OnUpdateRadio)
ON_UPDATE_COMMAND_UI(kTextByFrame, OnUpdateText)
ON_UPDATE_COMMAND_UI(kPressedByFrame, OnUpdatePressed)
ON_COMMAND(kRadioByFrame, OnEnabledCommand)
ON_COMMAND(kPressedByFrame, OnEnabledCommand)
ON_COMMAND(kCommandOnly, OnCommandOnly)
ON_COMMAND(kSwitchedByDoc, OnSwitched)
END_MESSAGE_MAP()

class UiApp : public CWinApp {
public:
    explicit UiApp(UINT recentFiles = 4) : CWinApp("UiTest") {
        SetRegistryKey("Kovanta Update Tests");
        LoadStdProfileSettings(recentFiles);
        AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(UiDoc), RUNTIME_CLASS(UiFrame),
                                              RUNTIME_CLASS(UiView)));
    }
    ~UiApp() override {
        CloseAllDocuments(TRUE);
        // The main frame's end asked the loop to quit; no loop of this test runs any more, and
        // the request must not end the next test's loop.
        MSG quit;
        ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    void OnUpdateGreyed(CCmdUI* ui) { ui->Enable(FALSE); }
    UiFrame* Open() {
        POSITION pos = GetFirstDocTemplatePosition();
        if (!GetNextDocTemplate(pos)->OpenDocumentFile(nullptr)) return nullptr;
        return static_cast<UiFrame*>(m_pMainWnd);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UiApp, CWinApp)
ON_UPDATE_COMMAND_UI(kGreyedByApp, OnUpdateGreyed)
END_MESSAGE_MAP()

std::string ItemText(HMENU menu, UINT item, UINT flags) {
    char text[256] = {};
    ::GetMenuString(menu, item, text, int(sizeof text), flags);
    return text;
}

TEST(UpdateUI, PopupMenusOfTheFrameAreUpdatedBeforeTheyShow) {
    UiApp app;
    UiFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    // enabled: 1 enabled, 0 greyed, -1 left as it was.
    struct Case {
        UINT id;
        UINT marks;
        int enabledAuto;
        int enabledManual;
        std::string text;
    } cases[] = {
        {kEnabledByView, 0, 1, 1, "&Item"},
        {kCheckedByDoc, MF_CHECKED, 0, -1, "&Item"},  // no command handler
        {kRadioByFrame, MF_CHECKED | MFT_RADIOCHECK, 1, -1, "&Item"},
        {kTextByFrame, 0, 0, -1, "&Renamed"},
        // A menu item has no pressed look: it shows the pressed state as a tick.
        {kPressedByFrame, MF_CHECKED, 1, -1, "&Item"},
        {kGreyedByApp, 0, 0, 0, "&Item"},
        {kCommandOnly, 0, 1, -1, "&Item"},
        {kNobody, 0, 0, -1, "&Item"},
        {kReleasedByView, 0, 1, 1, "&Item"},
    };
    for (BOOL autoEnable : {TRUE, FALSE}) {
        for (bool greyedBefore : {true, false}) {
            SCOPED_TRACE(testing::Message() << "auto " << autoEnable << " greyed " << greyedBefore);
            frame->m_bAutoMenuEnable = autoEnable;
            HMENU popup = ::CreatePopupMenu();
            for (const Case& c : cases)
                ::AppendMenu(popup, MF_STRING | (greyedBefore ? MF_GRAYED : 0), c.id, "&Item");
            frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                               MAKELPARAM(0, FALSE));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.id);
                const int enabled = autoEnable ? c.enabledAuto : c.enabledManual;
                const bool greyed = enabled == -1 ? greyedBefore : enabled == 0;
                EXPECT_EQ(::GetMenuState(popup, c.id, MF_BYCOMMAND),
                          c.marks | (greyed ? MF_GRAYED : 0u));
                EXPECT_EQ(ItemText(popup, c.id, MF_BYCOMMAND), c.text);
            }
            ::DestroyMenu(popup);
        }
    }
    // The system menu is the window system's own business.
    HMENU system = ::CreatePopupMenu();
    ::AppendMenu(system, MF_STRING | MF_GRAYED, kEnabledByView, "&Item");
    ::AppendMenu(system, MF_STRING, kTextByFrame, "&Item");
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
    EXPECT_EQ(::GetMenuState(system, kEnabledByView, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(ItemText(system, kTextByFrame, MF_BYCOMMAND), "&Item");
    ::DestroyMenu(system);
}

// An item that opens a sub-menu keeps the state its menu gives it: the update of the menu
// around it neither greys it (not even when no item of the sub-menu has a handler) nor enables
// it, and the sub-menu's items wait for their own update when the sub-menu opens.
TEST(UpdateUI, SubMenuItemsKeepTheirStateAndTheirItemsWait) {
    UiApp app;
    UiFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    frame->m_bAutoMenuEnable = TRUE;
    struct Case {
        const char* name;
        std::vector<UINT> items;  // of the sub-menu, all shown enabled
        UINT state;               // of the sub-menu's item in the menu around it
    } cases[] = {
        {"no item has a handler", {kNobody, kNobody}, 0},
        {"the first item is greyed by its handler", {kGreyedByApp, kEnabledByView}, 0},
        {"a greyed sub-menu whose first item is enabled", {kEnabledByView}, MF_GRAYED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = ::CreatePopupMenu();
        HMENU sub = ::CreatePopupMenu();
        for (UINT id : c.items) ::AppendMenu(sub, MF_STRING, id, "&Item");
        ::AppendMenu(menu, MF_POPUP | c.state, reinterpret_cast<UINT_PTR>(sub), "&More");
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
        EXPECT_EQ(::GetMenuState(menu, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), c.state);
        for (int i = 0; i < int(c.items.size()); ++i)
            EXPECT_EQ(::GetMenuState(sub, UINT(i), MF_BYPOSITION) & MF_GRAYED, 0u);
        // Opening the sub-menu updates its items.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(0, FALSE));
        EXPECT_EQ(::GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED,
                  c.items[0] == kEnabledByView ? 0u : UINT(MF_GRAYED));
        ::DestroyMenu(menu);
    }
}

TEST(UpdateUI, RecentFileItemsAreRebuiltAndTheWalkGoesOnAfterThem) {
    UiApp app;
    UiFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(popup, MF_STRING | MF_GRAYED, kEnabledByView, "&Item");
    const auto items = [popup] {
        std::vector<std::string> texts;
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
            texts.push_back(ItemText(popup, UINT(i), MF_BYPOSITION));
        return texts;
    };

    // An empty list: the item keeps its own text and is greyed.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_EQ(items(), (std::vector<std::string>{"Recent File", "", "&Item"}));
    EXPECT_EQ(::GetMenuState(popup, ID_FILE_MRU_FILE1, MF_BYCOMMAND), MF_GRAYED);

    app.AddToRecentFileList("/albums/a&b.abm");
    app.AddToRecentFileList("/albums/c.abm");
    // Opening twice shows the list once; the item after the entries is still updated.
    for (int open = 0; open < 2; ++open) {
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        EXPECT_EQ(items(), (std::vector<std::string>{"&1 /albums/c.abm", "&2 /albums/a&&b.abm", "",
                                                     "&Item"}));
        EXPECT_EQ(::GetMenuItemID(popup, 0), UINT(ID_FILE_MRU_FILE1));
        EXPECT_EQ(::GetMenuItemID(popup, 1), UINT(ID_FILE_MRU_FILE1 + 1));
        EXPECT_EQ(::GetMenuState(popup, ID_FILE_MRU_FILE1, MF_BYCOMMAND), 0u);
        EXPECT_EQ(::GetMenuState(popup, kEnabledByView, MF_BYCOMMAND), 0u);
    }
    ::DestroyMenu(popup);
}

// A button that records the pressed look it is given through the message it answers.
class PressButton : public CWnd {
public:
    explicit PressButton(UINT pressMessage) : pressMessage_(pressMessage) {}
    ~PressButton() override { DestroyWindow(); }
    int pressed = -1;  // -1: never told
    int presses = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == pressMessage_) {
            pressed = int(wParam);
            ++presses;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    UINT pressMessage_;
};

TEST(UpdateUI, ToolBarButtonsTakeEnablePressedAndText) {
    UiApp app;
    UiFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    struct Case {
        UINT id;
        bool enabled;
        int pressed;  // -1: not told
        std::string text;
    } cases[] = {
        {kEnabledByView, true, -1, "b"},   {kCheckedByDoc, false, 1, "b"},
        {kRadioByFrame, true, 1, "b"},     {kTextByFrame, false, -1, "&Renamed"},
        {kPressedByFrame, true, 1, "b"},   {kGreyedByApp, false, -1, "b"},
        {kCommandOnly, true, -1, "b"},     {kNobody, false, -1, "b"},
        {kReleasedByView, true, 0, "b"},
    };
    // The skinned buttons answer a message of their own.
    for (UINT pressMessage : {UINT(BM_SETSTATE), UINT(WM_USER + 130)}) {
        SCOPED_TRACE(pressMessage);
        std::vector<std::unique_ptr<PressButton>> buttons;
        std::vector<ui::ToolButtonCommand> commands;
        int x = 0;
        for (const Case& c : cases) {
            auto button = std::make_unique<PressButton>(pressMessage);
            ASSERT_TRUE(button->Create(nullptr, "b", WS_CHILD | WS_VISIBLE, RECT{x, 0, x + 20, 20},
                                       frame, 1000 + c.id));
            x += 20;
            commands.push_back({c.id, button.get()});
            buttons.push_back(std::move(button));
        }
        ui::UpdateToolButtonsCommandUI(commands.data(), int(commands.size()), frame, TRUE,
                                       pressMessage);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].id);
            EXPECT_EQ(buttons[i]->IsWindowEnabled() != FALSE, cases[i].enabled);
            EXPECT_EQ(buttons[i]->pressed, cases[i].pressed);
            EXPECT_EQ(buttons[i]->GetWindowText(), cases[i].text);
        }
    }
}

TEST(UpdateUI, ToolButtonRequestsReachTheButtonOnlyWhenItsStateDiffers) {
    Log log;
    LogWnd parent(&log, "parent", {WM_NULL});
    ASSERT_TRUE(parent.Make(nullptr));
    LogWnd button(&log, "button", {WM_ENABLE, WM_SETTEXT});
    ASSERT_TRUE(button.Make(&parent, 7));
    button.SetWindowText("Save");
    log.clear();
    CToolCmdUI ui(&button, 7);
    EXPECT_EQ(ui.m_pOther, &button);
    ui.Enable(TRUE);
    ui.SetText("Save");
    EXPECT_TRUE(log.empty());
    ui.Enable(FALSE);
    ui.SetText("Save all");
    EXPECT_EQ(log, (Log{"button:ENABLE", "button:SETTEXT"}));
    EXPECT_FALSE(button.IsWindowEnabled());
    EXPECT_TRUE(ui.m_bEnableChanged);
    // The standard button's pushed look.
    ui.SetCheck(1);
    EXPECT_TRUE(ui.IsPressed());
    ui.SetCheck(0);
    EXPECT_FALSE(ui.IsPressed());
}

// A command runs only while its update handlers leave it enabled, asked through the same
// routing as the command (here the view's document answers for the frame's command), whether
// it comes from a menu (posted), an accelerator or a tool-bar button (sent); a control's own
// notification, which names its window, is not asked, nor is a command nobody updates.
TEST(UpdateUI, ADisabledCommandDoesNotRunFromAMenuAnAcceleratorOrAButton) {
    UiApp app;
    UiFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    auto* doc = static_cast<UiDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'K', WORD(kSwitchedByDoc)},
                          {FVIRTKEY | FCONTROL, 'J', WORD(kCommandOnly)}};
    const HACCEL table = ::CreateAcceleratorTable(keys, 2);
    auto press = [&](WPARAM key) {
        MSG msg{};
        msg.hwnd = frame->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        msg.lPrivate = MSGPRIV_CONTROL;
        EXPECT_EQ(::TranslateAccelerator(frame->m_hWnd, table, &msg), 1);
    };
    const struct {
        const char* source;
        std::function<void()> send;
        bool asked;  // the update handler is asked first
    } sources[] = {
        {"menu", [&] { frame->PostMessage(WM_COMMAND, kSwitchedByDoc, 0); PumpPending(); }, true},
        {"accelerator", [&] { press('K'); }, true},
        {"tool-bar button", [&] { frame->SendMessage(WM_COMMAND, kSwitchedByDoc, 0); }, true},
        {"control notification",
         [&] {
             frame->SendMessage(WM_COMMAND, MAKEWPARAM(kSwitchedByDoc, BN_CLICKED),
                                LPARAM(frame->GetActiveView()->m_hWnd));
         },
         false},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.source);
        for (BOOL on : {FALSE, TRUE}) {
            SCOPED_TRACE(on);
            doc->switchOn = on;
            const int runs = frame->switchedRuns, asked = doc->switchAsked;
            source.send();
            EXPECT_EQ(frame->switchedRuns - runs, on || !source.asked ? 1 : 0);
            EXPECT_EQ(doc->switchAsked - asked, source.asked ? 1 : 0);
        }
    }
    // No update handler: the command runs.
    press('J');
    frame->SendMessage(WM_COMMAND, kCommandOnly, 0);
    EXPECT_EQ(frame->commandOnlyRuns, 2);
    ::DestroyAcceleratorTable(table);
}

TEST(UpdateUI, StatusPanesAreUpdatedAtIdleTime) {
    UiApp app;
    UiFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT ids[] = {kTextByFrame, kPressedByFrame, kGreyedByApp, kNobody, kEnabledByView};
    bar.SetIndicators(ids, int(std::size(ids)));  // no strings in this bundle: widths stay 0
    for (int i = 0; i < bar.GetCount(); ++i) bar.SetPaneStyle(i, SBPS_NORMAL);
    app.OnIdle(0);
    EXPECT_EQ(bar.GetPaneText(0).StdString(), "&Renamed");
    EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_POPOUT);  // a pane shows "pressed" popped out
    EXPECT_FALSE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_TRUE(bar.GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_TRUE(bar.GetPaneStyle(3) & SBPS_DISABLED);
    EXPECT_FALSE(bar.GetPaneStyle(4) & (SBPS_DISABLED | SBPS_POPOUT));
}

}  // namespace
}  // namespace kovanta::test
