/*
 * Builds the editor's main window and ties its parts to the application's commands. Creation
 * attaches the skin, then makes the tool bar, the container with the image view inside it, the
 * side panels and the border; later size changes run through PlacePanes, which moves only the
 * image area. Most tool-bar clicks become WM_COMMAND messages to the main window, and the idle
 * update carries each command's state back to its button by a shared index. Drops, settings
 * changes and saved images are handed on to the application object, and destruction stores the
 * window placement.
 */
#include "editor/editorframe.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include "data/ids/pictavo.h"
#include "editor/adjustpanel.h"
#include "editor/editorsettings.h"
#include "editor/editortexts.h"
#include "editor/imagecontainer.h"
#include "editor/imageview.h"
#include "editor/makeuppalette.h"
#include "editor/originalpanel.h"
#include "editor/pictavoapp.h"
#include "editor/pictavodoc.h"
#include "editor/pictavoview.h"
#include "editor/regwatcher.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/res/resourceloader.h"
#include "platform/shell/launch.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/filelist.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/oledroptarget.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "uikit/aboutdlg.h"
#include "uikit/base/aboutoeminfo.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/regsettings.h"
#include "uikit/btncustom.h"
#include "uikit/commandstate.h"
#include "uikit/dialogguard.h"

IMPLEMENT_DYNCREATE(CEditorFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CEditorFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_EDITOR_REGISTRY_CHANGED, OnRegistryChanged)
ON_MESSAGE(WM_EDITOR_IMAGE_SAVED, OnImageSaved)
ON_UPDATE_COMMAND_UI(ID_FILE_APPLY, OnUpdateAlbumOnly)
ON_UPDATE_COMMAND_UI(ID_FILE_RESET, OnUpdateAlbumOnly)
ON_COMMAND(ID_EDITOR_HELP_WEBSITE, OnWebsite)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_EDITOR_HELP, OnHelp)
ON_COMMAND(ID_EDITOR_HELP_INDEX, OnHelpIndex)
ON_COMMAND(ID_EDITOR_HELP_SEARCH, OnHelpSearch)
ON_COMMAND(ID_EDITOR_HELP_CONTENTS, OnHelpContents)
END_MESSAGE_MAP()

namespace {

constexpr UINT kToolBarId = 1357;
constexpr UINT kContainerId = 0xE900;
constexpr UINT kImageViewId = 0xE903;
constexpr UINT kAdjustPanelId = 0xE901;
constexpr UINT kOriginalPanelId = 0xE902;
// The makeup palette's place: near the frame's top-right corner.
constexpr int kPaletteFromRight = 200;
constexpr int kPaletteFromTop = 150;
constexpr int kButtonSize = 24;
// Width and height of the corner ellipse, so the image area's corners have a radius of 10.
constexpr int kAreaRound = 20;
// The image area keeps this distance from the client area's right and bottom edges.
constexpr int kAreaRightGap = 16;
constexpr int kAreaBottomGap = 18;
constexpr int kMinTrackHeight = 580;
constexpr int kMinTrackExtra = 40;

// A tool-bar button sends its command to the main window, as a menu item does.
template <UINT Id>
void SendCommand() {
    // The id is a template argument so that each command has a plain function of its own, which a
    // constexpr table can hold.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_COMMAND, Id, 0);
}

struct ToolButton {
    const char* element;
    UINT tooltip;
    UINT command;  // 0: a separator
    CButtonCustomExToolBar::ClickFunction click;
};

// Open calls the application directly. Its table entry still carries ID_FILE_OPEN, because the
// idle update needs the id to find the button's state.
void OnOpenButton() {
    if (CPictavoApp* app = PictavoApp()) app->OnFileOpen();
}

// The order here is the order on the bar. Go by the command, not the element name: the "PREV" and
// "NEXT" elements serve undo and redo, while the "UNDO" and "REDO" elements step between images.
constexpr ToolButton kButtons[] = {
    {"IDB_OPEN_BTN", IDS_TIP_OPEN, ID_FILE_OPEN, OnOpenButton},
    {"IDB_SAVE_BTN", IDS_TIP_SAVE, ID_FILE_SAVE, SendCommand<ID_FILE_SAVE>},
    {"IDB_TOOLBAR_PRINT_ALBUM_BUTTON", IDS_PRINT, ID_EDITOR_PRINT, SendCommand<ID_EDITOR_PRINT>},
    {"IDB_APPLY_BTN", IDS_TIP_APPLY, ID_FILE_APPLY, SendCommand<ID_FILE_APPLY>},
    {nullptr, 0, 0, nullptr},
    {"IDB_PREV_BTN", IDS_TIP_UNDO, ID_EDIT_UNDO, SendCommand<ID_EDIT_UNDO>},
    {"IDB_NEXT_BTN", IDS_TIP_REDO, ID_EDIT_REDO, SendCommand<ID_EDIT_REDO>},
    {nullptr, 0, 0, nullptr},
    {"IDB_REDEYE_BTN", IDS_TIP_REDEYE, ID_TOOL_REDEYE, SendCommand<ID_TOOL_REDEYE>},
    {"IDB_MAKEUP_BTN", IDS_TIP_MAKEUP, ID_TOOL_MAKEUP, SendCommand<ID_TOOL_MAKEUP>},
    {"IDB_MOSAIC_BTN", IDS_TIP_MOSAIC, ID_TOOL_MOSAIC, SendCommand<ID_TOOL_MOSAIC>},
    {nullptr, 0, 0, nullptr},
    {"IDB_CUT_BTN", IDS_TIP_CROP, ID_TOOL_CROP, SendCommand<ID_TOOL_CROP>},
    {"IDB_TEXT_BTN", IDS_TIP_TEXT, ID_TOOL_TEXT, SendCommand<ID_TOOL_TEXT>},
    {"IDB_ZOOMOUT_BTN", IDS_TIP_ZOOM_OUT, ID_VIEW_ZOOM_OUT, SendCommand<ID_VIEW_ZOOM_OUT>},
    {"IDB_ZOOMIN_BTN", IDS_TIP_ZOOM_IN, ID_VIEW_ZOOM_IN, SendCommand<ID_VIEW_ZOOM_IN>},
    {"IDB_ROTATE_BTN", IDS_TIP_ROTATE, ID_IMAGE_ROTATE_CW, SendCommand<ID_IMAGE_ROTATE_CW>},
    {nullptr, 0, 0, nullptr},
    {"IDB_UNDO_BTN", IDS_TIP_PREVIOUS_IMAGE, ID_PREVIOUS_IMAGE, SendCommand<ID_PREVIOUS_IMAGE>},
    {"IDB_REDO_BTN", IDS_TIP_NEXT_IMAGE, ID_NEXT_IMAGE, SendCommand<ID_NEXT_IMAGE>},
    {nullptr, 0, 0, nullptr},
    {"IDB_HELP_BTN", IDS_TIP_HELP, ID_EDITOR_HELP, SendCommand<ID_EDITOR_HELP>},
};

// T needs dynamic creation: the object comes from its runtime class, which yields exactly a T, so
// the static_cast holds. A null result means that the object or its window could not be made, and
// OnCreateClient then gives up.
template <class T>
T* CreatePane(CWnd* parent, UINT id, const RECT& rect, CCreateContext* context) {
    CObject* object = RUNTIME_CLASS(T)->CreateObject();
    if (!object) return nullptr;
    auto* pane = static_cast<T*>(object);
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id, context))
        return nullptr;
    return pane;
}

// Dropped files: a file list of the desktop opens in the editor.
class CEditorDropTarget : public COleDropTarget {
public:
    // The target keeps a plain pointer, so the frame must outlive it; the frame owns both of its
    // targets and revokes them in OnDestroy.
    explicit CEditorDropTarget(CEditorFrame* frame) : m_frame(frame) {}
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override {
        return OnDragEnter(wnd, data, keys, point);
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        // A missing, unreadable or empty list refuses the drop, so OpenDroppedFiles gets at least
        // one path from here.
        std::optional<std::string> block = data->GetGlobalData(CF_HDROP);
        std::vector<std::string> paths;
        if (!block || !kovanta::ui::ReadFileListBlock(*block, paths) || paths.empty()) return FALSE;
        m_frame->OpenDroppedFiles(paths);
        return TRUE;
    }

private:
    CEditorFrame* m_frame;
};

}  // namespace

CEditorFrame::CEditorFrame() = default;

// Defined here, where the palette and drop target types are complete: the unique_ptr members could
// not delete types that the header only declares.
CEditorFrame::~CEditorFrame() = default;

BOOL CEditorFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The frame draws its own caption, menu bar and border.
    cs.style &= ~WS_CAPTION;
    return CFrameWnd::PreCreateWindow(cs);
}

void CEditorFrame::AttachSkin() {
    m_skin.Attach(this);
    m_skin.BuildMenuMnemonics();
    m_skin.SetSmallIcon(static_cast<HICON>(
        ::LoadImage(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0)));
}

int CEditorFrame::OnCreate(LPCREATESTRUCT cs) {
    // The skin goes on before the base class runs, because the base OnCreate leads to
    // OnCreateClient and the creation of the panes.
    AttachSkin();
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    std::vector<ACCEL> entries;
    if (std::optional<kovanta::AcceleratorTable> table = kovanta::LoadAcceleratorTable(IDR_MAINFRAME))
        for (const kovanta::Accelerator& a : *table) entries.push_back(ACCEL{a.flags, a.key, a.command});
    // Without accelerator entries the frame still opens, just without these shortcuts.
    if (!entries.empty()) m_hAccelTable = CreateAcceleratorTable(entries.data(), int(entries.size()));
    m_frameDrop = std::make_unique<CEditorDropTarget>(this);
    m_frameDrop->Register(this);
    return 0;
}

BOOL CEditorFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    m_border = std::make_unique<CFrameCustomWnd>();
    if (!CreateToolBar()) return FALSE;
    m_container = CreatePane<CImageContainer>(this, kContainerId, m_rcImageArea, context);
    if (!m_container) return FALSE;
    // The view's rectangle is relative to the container, not the frame. With the initial area of
    // 270 to 720 by 65 to 495 the container is 450 by 430, and the view ends at 450 and 430 less
    // the margin.
    const RECT inner{CImageContainer::kMargin, CImageContainer::kMargin,
                     m_rcImageArea.right - m_rcImageArea.left - CImageContainer::kMargin,
                     m_rcImageArea.bottom - m_rcImageArea.top - CImageContainer::kMargin};
    m_view = CreatePane<CPictavoView>(m_container, kImageViewId, inner, context);
    if (!m_view) return FALSE;
    m_container->SetView(m_view);
    if (!m_container->CreateScrollBars()) return FALSE;
    m_adjustPanel = CreatePane<CAdjustPanel>(this, kAdjustPanelId, m_rcAdjustPanel, context);
    m_originalPanel = CreatePane<COriginalPanel>(this, kOriginalPanelId, m_rcOriginalPanel, context);
    if (!m_adjustPanel || !m_originalPanel) return FALSE;
    // The image area must be added first: PlacePanes updates it as bound 0. The two panels keep
    // their places, so their bounds are not set again.
    m_border->AddBound(&m_rcImageArea, 0, nullptr);
    m_border->AddBound(&m_rcAdjustPanel, 0, nullptr);
    m_border->AddBound(&m_rcOriginalPanel, 0, nullptr);
    // Drop registration belongs to a single window, so the view gets a target of its own beside
    // the frame's.
    m_viewDrop = std::make_unique<CEditorDropTarget>(this);
    m_viewDrop->Register(m_view);
    // Command routing begins at the active view; without one, the view and its document would miss
    // the menu and tool-bar commands.
    SetActiveView(m_view, FALSE);
    return TRUE;
}

BOOL CEditorFrame::CreateToolBar() {
    if (!m_toolBar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_rcToolBar, this, kToolBarId))
        return FALSE;
    m_toolBar.SetButtonSize(kButtonSize, kButtonSize);
    m_toolBar.SetEditorLook();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ToolButton& b = kButtons[i];
        const std::string tip = b.tooltip ? LoadStr(b.tooltip).GetString() : "";
        if (m_toolBar.AddButton(b.command == 0, "", int(i), 0, b.element ? b.element : "", b.click,
                                tip.c_str()) < 0)
            return FALSE;
        // Separators are recorded too, as 0, so that an index means the same entry here and in the
        // tool bar.
        m_buttonCommands.push_back(b.command);
    }
    return TRUE;
}

HMENU CEditorFrame::BuildMenu() {
    BCMenu menu;
    if (!menu.LoadMenu(IDR_MAINFRAME)) return nullptr;
    menu.LoadToolbar(IDR_MENU_ICONS);
    // Detach takes the handle away from the local object, whose destructor would otherwise destroy
    // the menu being returned.
    return menu.Detach();
}

void CEditorFrame::PlacePanes() {
    RECT client;
    GetClientRect(&client);
    // A minimised window has an empty client area; returning here keeps the last real layout.
    if (client.right <= 0 || client.bottom <= 0) return;
    // The left and top edges stay fixed. A client area of 1000 by 700 gives a right edge of 984
    // and a bottom edge of 682; in a very small window the area still keeps one pixel each way.
    m_rcImageArea.right = std::max(m_rcImageArea.left + 1, client.right - kAreaRightGap);
    m_rcImageArea.bottom = std::max(m_rcImageArea.top + 1, client.bottom - kAreaBottomGap);
    // Sizes can arrive before OnCreateClient has made the container, hence the test.
    if (m_container && m_container->m_hWnd) {
        m_container->MoveWindow(&m_rcImageArea, TRUE);
        // A region does not grow with its window, so it is made anew for each size. After a
        // successful call the system owns it, and it must not be deleted here.
        m_container->SetWindowRgn(
            ::CreateRoundRectRgn(0, 0, m_rcImageArea.right - m_rcImageArea.left,
                                 m_rcImageArea.bottom - m_rcImageArea.top, kAreaRound, kAreaRound),
            TRUE);
        m_container->RecalcLayout();
    }
    if (m_border && m_border->GetBoundCount() > 0) m_border->SetBound(0, &m_rcImageArea, nullptr);
}

// The base version is left out on purpose: it would arrange the panes by the framework's rules and
// undo the fixed layout.
void CEditorFrame::RecalcLayout(BOOL) {
    PlacePanes();
}

void CEditorFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    PlacePanes();
    // The border is drawn to the client area's edges, so a new size needs the whole of it
    // repainted, not just the uncovered strip.
    Invalidate(FALSE);
}

void CEditorFrame::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    if (m_border) m_border->DrawFrame(&client, &dc);
}

void CEditorFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The area's left edge stays at 270, so the smallest width is 310. This message can come
    // before the window is fully created, and the values used here are already set by then.
    info->ptMinTrackSize.x = m_rcImageArea.left + kMinTrackExtra;
    info->ptMinTrackSize.y = kMinTrackHeight;
    CFrameWnd::OnGetMinMaxInfo(info);
}

void CEditorFrame::OnClose() {
    // An open under way stops first; the close is asked again once it has.
    const CPictavoApp* app = PictavoApp();
    if (CPictavoDoc* doc = app ? app->ActiveDocument() : nullptr; doc && doc->IsOpening()) {
        doc->CloseAfterOpen();
        return;
    }
    CFrameWnd::OnClose();
}

void CEditorFrame::OnDestroy() {
    // The normal rectangle is kept also for a maximised window: the one it is restored to.
    WINDOWPLACEMENT placement{};
    // A minimised window leaves the settings as they were.
    if (!IsIconic() && GetWindowPlacement(&placement)) {
        const RECT& r = placement.rcNormalPosition;
        g_editorSettings.x = r.left;
        g_editorSettings.y = r.top;
        // A rectangle from 100, 50 to 900, 650 is stored as position 100, 50 and size 800 by 600.
        g_editorSettings.width = r.right - r.left;
        g_editorSettings.height = r.bottom - r.top;
        g_editorSettings.state = IsZoomed() ? 1 : 0;
    }
    // The palette and the drop targets go before the base handler, while the frame's and the
    // view's windows still exist.
    if (m_palette && m_palette->m_hWnd) m_palette->DestroyWindow();
    if (m_frameDrop) m_frameDrop->Revoke();
    if (m_viewDrop) m_viewDrop->Revoke();
    CFrameWnd::OnDestroy();
}

BOOL CEditorFrame::PreTranslateMessage(MSG* msg) {
    // Messages already meant for the view are left out, or they would reach it twice. If the view
    // returns 0, the message continues on its normal way.
    if (msg->message == WM_MOUSEWHEEL && m_view && m_view->m_hWnd && msg->hwnd != m_view->m_hWnd) {
        // The wheel scrolls the picture wherever the pointer is in the frame.
        if (m_view->SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam)) return TRUE;
    }
    // While a custom dialog is open the menu keys are not taken by the skin.
    if (!g_bDialogCustomOpen && m_skin.HandleMenuKey(msg)) return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

BOOL CEditorFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The test covers the whole range of ids, so a new command numbered between these two would go
    // to the panel as well.
    if (id >= ID_ADJUST_EFFECT && id <= ID_ADJUST_COLOR)
        return m_adjustPanel && m_adjustPanel->OnCmdMsg(id, code, extra, handlerInfo);
    return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

LRESULT CEditorFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    for (int i = 0; i < m_toolBar.GetButtonCount() && i < int(m_buttonCommands.size()); ++i) {
        CButtonCustomExToolBar* button = m_toolBar.GetButton(i);
        // Separators have command 0 and no state to show.
        if (!button || !button->m_hWnd || !m_buttonCommands[size_t(i)]) continue;
        const CommandState state = QueryCommandState(this, m_buttonCommands[size_t(i)]);
        // This runs at every idle, so a button is touched only when its state differs; otherwise
        // it would be repainted again and again. A negative checked value leaves the pressed look
        // alone.
        if (bool(button->IsWindowEnabled()) != state.enabled) button->EnableWindow(state.enabled);
        // An active tool and the zoom mode show as pressed buttons.
        if (state.checked >= 0 && button->GetPressed() != state.checked)
            button->SendMessage(WM_BTN_SETPRESSED, WPARAM(state.checked));
    }
    return 0;
}

LRESULT CEditorFrame::OnRegistryChanged(WPARAM wParam, LPARAM) {
    CPictavoApp* app = PictavoApp();
    if (!app) return 0;
    // The message names the changed settings key by its string id; other keys need nothing from
    // the frame.
    if (wParam == IDS_REG_KEY_THUMBNAIL_DETAIL) app->OnThumbnailSortChanged();
    if (wParam == IDS_REG_KEY_EDITOR_OWN) app->ReloadRecentFileList();
    return 0;
}

LRESULT CEditorFrame::OnImageSaved(WPARAM wParam, LPARAM lParam) {
    CPictavoApp* app = PictavoApp();
    // The message carries only the address of the path, so the string must stay alive until this
    // handler has run.
    const char* path = reinterpret_cast<const char*>(wParam);
    if (app && path) {
        // The copy keeps the path valid even if opening it changes the string it came from.
        const std::string saved = path;
        if (app->OpenInImageMode(saved.c_str())) {
            app->PostFullSize(FALSE);
            // The tone the image had before the save (lParam) comes back with it.
            if (CPictavoDoc* doc = app->ActiveDocument()) doc->RestoreSavedTone(int(lParam));
        }
    }
    return 0;
}

void CEditorFrame::OpenDroppedFiles(const std::vector<std::string>& paths) {
    CPictavoApp* app = PictavoApp();
    if (!app || paths.empty()) return;
    SetForegroundWindow();
    // A failure here does not stop the further files from being opened.
    if (app->OpenInImageMode(paths.front().c_str())) app->PostFullSize(FALSE);
    const size_t further = paths.size() - 1;
    if (further == 0) return;
    // Four dropped files leave three further ones and start without a question; five leave four
    // and ask. Answering no keeps the first file open.
    if (further > kDropsWithoutQuestion &&
        AfxMessageBox(LoadStrFilled(IDS_DROP_MANY, std::to_string(further)).c_str(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string program = kovanta::ProgramPath();
    // A failed start is reported and the loop goes on with the next file.
    for (size_t i = 1; i < paths.size(); ++i) {
        // "--" keeps a name that begins with "-" a file.
        if (!kovanta::LaunchProgram(program, {"--", paths[i]}))
            AfxMessageBox(LoadStrFilled(IDS_START_FAILED, kovanta::DisplayName(paths[i]),
                                        std::strerror(errno))
                              .c_str(),
                          MB_OK | MB_ICONSTOP);
    }
}

void CEditorFrame::OnHelp() {
    OpenHelpTopic(LoadStr(IDS_HELP_EDITOR_OVERVIEW), 0, 0);
}

void CEditorFrame::OnHelpContents() {
    OpenHelpTopic("", 1, 0);
}

void CEditorFrame::OnHelpIndex() {
    OpenHelpTopic("", 2, 0);
}

void CEditorFrame::OnHelpSearch() {
    OpenHelpTopic("", 3, 0);
}

// Apply and Reset share this handler: both need album mode and a fully loaded image, so they stay
// disabled while an open is under way.
void CEditorFrame::OnUpdateAlbumOnly(CCmdUI* ui) {
    const CPictavoApp* app = PictavoApp();
    const CPictavoDoc* doc = app ? app->ActiveDocument() : nullptr;
    ui->Enable(app && app->m_bAlbumMode && doc && doc->IsLoaded());
}

void CEditorFrame::OnAppAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CEditorFrame::OnWebsite() {
    CAboutOemInfo branding;
    // A missing branding file has been told about by Load.
    if (branding.Load()) OpenBrandingWebAddress(branding);
}

CPictavoView* CEditorFrame::GetPictavoView() const {
    // The view is held by its base type, and before OnCreateClient has made it the result is null,
    // which callers must test.
    return dynamic_cast<CPictavoView*>(m_view);
}

void CEditorFrame::ShowMakeupPalette(BOOL show) {
    if (!show) {
        // The window is only hidden, so the next showing uses it again. The tool is dropped even
        // if no palette was ever made.
        if (m_palette && m_palette->m_hWnd) m_palette->ShowWindow(SW_HIDE);
        if (CPictavoView* view = GetPictavoView()) view->DropTool();
        return;
    }
    if (!m_palette) {
        RECT window;
        GetWindowRect(&window);
        auto palette = std::make_unique<CMakeupPalette>();
        // The palette is placed in screen coordinates: a frame with its right edge at 900 and its
        // top at 50 puts it at 700, 200. If creation fails, m_palette stays null and the next
        // showing tries again.
        if (!palette->CreatePalette(this, window.right - kPaletteFromRight, window.top + kPaletteFromTop))
            return;
        palette->SetTarget(m_view);
        m_palette = std::move(palette);
    }
    m_palette->Reset();
    // Showing it without activation leaves the keyboard with the window that had it.
    m_palette->ShowWindow(SW_SHOWNOACTIVATE);
}

void CEditorFrame::SelectMakeupFinger() {
    // The palette is made at its first showing; before that there is no finger to press.
    if (!m_palette) return;
    // Without a size of the user's (Kovanta writes one at its first run), the smallest finger.
    int size = 5;
    CRegSettings().GetDWORD(REG_DEFAULT_MAKEUP_FINGER, &size);
    m_palette->SelectButton(CMakeupPalette::ButtonForSize(size));
    m_palette->Arm();
}
