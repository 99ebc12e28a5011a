#include "viewer/mainframe.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "album/albumdoc.h"
#include "albumview/viewswitch.h"
#include "browser/shelltreectrl.h"
#include "platform/core/utf8.h"
#include "platform/gdi/dc.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"
#include "uikit/commandstate.h"
#include "uikit/dialogguard.h"
#include "viewer/kovantaapp.h"
#include "viewer/panes.h"
#include "viewer/statuspanes.h"
#include "viewer/statustracker.h"
#include "viewer/viewersettings.h"
#include "viewer/viewertexts.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_PROMPT, OnUpdateStatusPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SIZE, OnUpdateStatusPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SPACE, OnUpdateStatusPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_DIMENSION, OnUpdateStatusPane)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_LAYOUT_DELETE_ALL, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_EDIT_TEXT_OR_RENAME, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_EDIT_IMAGE, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_FILE_INSERT_ALBUM, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_LAYOUT_SELECT_ALL, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_THUMB_DELETE, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateByPanes)
ON_UPDATE_COMMAND_UI(ID_SELECT_ALL_THUMBNAILS, OnUpdateByPanes)
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_GETMINMAXINFO()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_COMMAND(ID_LAYOUT_ADD_PAGE, OnLayoutAddPage)
// The album view's entries.
ON_COMMAND_RANGE(kovanta::viewer::kZoomFirst, kovanta::viewer::kZoomLast, OnViewZoom)
ON_UPDATE_COMMAND_UI_RANGE(kovanta::viewer::kZoomFirst, kovanta::viewer::kZoomLast,
                           OnUpdateViewZoom)
ON_COMMAND_RANGE(ID_ALBUM_ZOOM_OUT, ID_ALBUM_ZOOM_IN, OnZoomStep)
ON_COMMAND(ID_LAYOUT_SELECT_ALL, OnLayoutSelectAll)
ON_COMMAND(ID_SELECT_ALL_IN_PANE, OnSelectAll)
ON_COMMAND(ID_SELECT_ALL_THUMBNAILS, OnEditSelectAllThumbs)
ON_COMMAND(ID_VIEW_REFRESH, OnViewRefresh)
ON_REGISTERED_MESSAGE(kovanta::viewer::kLinkChangeMessage, OnLinkChange)
ON_REGISTERED_MESSAGE(kovanta::viewer::kUndoChangeMessage, OnUndoChange)
ON_COMMAND(ID_LAYOUT_DELETE_ALL, OnLayoutDeleteAll)
ON_COMMAND(ID_FILE_INSERT_ALBUM, OnFileInsertAlbum)
ON_COMMAND_RANGE(ID_VIEW_LARGE_THUMBNAILS, ID_VIEW_DETAIL, OnThumbnailSize)
// The folder pane's entries.
ON_MESSAGE(WM_DEVICECHANGE, OnDeviceChange)
ON_MESSAGE(WM_HELP, OnHelpInfo)
ON_COMMAND_RANGE(ID_HELP_HELP, ID_HELP_SEARCH, OnHelpCommand)
ON_COMMAND_RANGE(ID_HELP_INDEX, ID_HELP_INDEX, OnHelpCommand)
ON_COMMAND(ID_HELP_WEBSITE, OnHelpWebsite)
ON_COMMAND(ID_EDIT_PREFERENCES, OnEditPreferences)
ON_REGISTERED_MESSAGE(kovanta::viewer::kItemClickedMessage, OnItemClicked)
END_MESSAGE_MAP()

namespace {

constexpr UINT kMainFrameResource = 128;
// The tool bar whose button images the main menu's items show.
constexpr UINT kMenuIconToolBar = 451;
// The style of the top buttons: a visible child drawn from its skin faces.
constexpr DWORD kTopButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
// The edit-image button's distance from the refresh button's right edge when it is made, and
// the gap it keeps left of the refresh button once the frame lays it out.
constexpr int kEditImageOffsetAtCreation = 30;
constexpr int kEditImageGap = 14;
// The two lines left of the refresh button.
constexpr COLORREF kTopLineShadow = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kTopLineLight = RGB(0xFF, 0xFF, 0xFF);
// The status bar's panes, in order.
constexpr UINT kIndicators[] = {ID_INDICATOR_PROMPT,
                                ID_INDICATOR_SIZE,
                                ID_INDICATOR_SPACE,
                                ID_INDICATOR_DIMENSION,
                                ID_SEPARATOR,
                                ID_INDICATOR_CAPS,
                                ID_INDICATOR_NUM,
                                ID_INDICATOR_SCRL};

// The two rounded text displays: brown text on light grey.
constexpr COLORREF kTextBoxText = 0xCC9966;
constexpr COLORREF kTextBoxBackground = 0xF0F0F0;
// The frame's body between the panes.
constexpr COLORREF kBodyColour = RGB(0xE8, 0xE8, 0xE8);
// The rounded corners of the thumbnail pane and the album container.
constexpr int kPaneCorner = 15;
// The width a dragged vertical bar gets: twice a tracker's handle size.
constexpr int kTrackerMinSize = 8;

template <class T>
T* CreatePane(CWnd* parent, UINT id, const RECT& rect, CCreateContext* context) {
    CObject* object = RUNTIME_CLASS(T)->CreateObject();
    if (!object) return nullptr;
    auto* pane = static_cast<T*>(object);
    // A view whose window fails deletes itself.
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id, context))
        return nullptr;
    return pane;
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::ClientSize(int* w, int* h) const {
    RECT client;
    GetClientRect(&client);
    *w = client.right;
    *h = client.bottom;
}

void CMainFrame::MoveChild(CWnd* child, const RECT& rect) {
    if (child) child->MoveWindow(&rect);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The frame draws its own caption, menu bar and border.
    cs.style &= ~WS_CAPTION;
    return CFrameWnd::PreCreateWindow(cs);
}

void CMainFrame::AttachSkin() {
    // The skinned frame makes the caption, the menu bar and the border the non-client area, so
    // the panes are laid out in the real client area from the start.
    m_skin.Attach(this);
    m_skin.BuildMenuMnemonics();
    m_skin.SetSmallIcon(static_cast<HICON>(
        ::LoadImage(nullptr, MAKEINTRESOURCE(kMainFrameResource), IMAGE_ICON, 16, 16, 0)));
    m_skin.SetDefaultLayoutHandler([this](int cx, int cy) {
        ComputeDefaultLayout(cx, cy);
        m_layout.UpdateMinTrack();
    });
}

void CMainFrame::OnDestroy() {
    // The rest of the way out (the panes' workers, the settings' save) can take a while; a
    // later start meanwhile finds nobody listening and says so at once instead of waiting for
    // an answer that would only start nothing.
    if (auto* app = dynamic_cast<CSingleInstanceApp*>(AfxGetApp()); app && app->m_pMainWnd == this)
        app->StopListening();
    CFrameWnd::OnDestroy();
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    AttachSkin();
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_statusBar.Create(this) ||
        !m_statusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    // The free-space pane is twice as wide; the first pane takes the room the others leave.
    UINT id, style;
    int width;
    int space = FindIndicator(ID_INDICATOR_SPACE);
    m_statusBar.GetPaneInfo(space, id, style, width);
    m_statusBar.SetPaneInfo(space, id, style, width * 2);
    FitStatusPanes();
    m_statusBar.StretchFirstPane();
    m_hAccelTable = LoadMainAccelerators();
    return 0;
}

void CMainFrame::FitStatusPanes() {
    // The size and free-space panes hold their widest texts: three digits before the point in
    // each unit (and four for Gb, which goes on growing).
    std::vector<std::string> sizes;
    for (const double bytes : {888.88 * 1024, 888.88 * 1024 * 1024, 8888.88 * 1024 * 1024 * 1024})
        sizes.push_back(kovanta::viewer::FormatByteSize(bytes));
    CClientDC dc(&m_statusBar);
    // Measured in the font the bar draws its texts with.
    CFont* oldFont = m_statusBar.GetTextFont() ? dc.SelectObject(m_statusBar.GetTextFont()) : nullptr;
    const auto widest = [&dc](const std::vector<std::string>& texts) {
        int w = 0;
        for (const std::string& text : texts)
            w = std::max(w, int(dc.GetTextExtent(text.c_str(), int(text.size())).cx));
        return w;
    };
    std::vector<std::string> spaces;
    for (const std::string& size : sizes)
        spaces.push_back(kovanta::viewer::FillConversions(LoadStr(IDS_FREE_SPACE).StdString(),
                                                         {size}));
    for (const auto& [indicator, texts] :
         {std::pair{ID_INDICATOR_SIZE, sizes}, std::pair{ID_INDICATOR_SPACE, spaces}}) {
        const int index = FindIndicator(indicator);
        if (index < 0) continue;
        UINT id, style;
        int width;
        m_statusBar.GetPaneInfo(index, id, style, width);
        m_statusBar.SetPaneInfo(index, id, style, std::max(width, widest(texts)));
    }
    if (oldFont) dc.SelectObject(oldFont);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    if (!g_bDialogCustomOpen && m_skin.HandleMenuKey(msg)) return TRUE;
    // F1 asks for help on the pane the user works in.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && !g_bDialogCustomOpen) {
        SendMessage(WM_HELP);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

// The framed boxes: the tree joined on its right to the thumbnails, the album container, the
// album tool bar joined on its right to the container, and the information pane.
void CMainFrame::UpdateRegionsLeft() {
    m_border->AddBound(&m_layout.tree, CFrameCustomWnd::kJoinRight, nullptr);
    m_border->AddBound(&m_layout.thumbnails, CFrameCustomWnd::kJoinLeft, nullptr);
    m_border->AddBound(&m_layout.albumContainer, 0, nullptr);
    m_border->AddBound(&m_layout.toolBar, CFrameCustomWnd::kJoinRight, nullptr);
    m_border->AddBound(&m_layout.info, 0, nullptr);
    UpdateRegionsRight();
}

void CMainFrame::UpdateRegionsRight() {
    if (!m_border || m_border->GetBoundCount() < 5) return;
    SkinBoundParts thumbs, toolBar;
    thumbs.parts[0] = m_layout.tree;
    toolBar.parts[1] = m_layout.albumContainer;
    m_border->SetBound(0, &m_layout.tree, nullptr);
    m_border->SetBound(1, &m_layout.thumbnails, &thumbs);
    m_border->SetBound(2, &m_layout.albumContainer, nullptr);
    m_border->SetBound(3, &m_layout.toolBar, &toolBar);
    m_border->SetBound(4, &m_layout.info, nullptr);
}

HACCEL CMainFrame::LoadMainAccelerators() {
    std::vector<ACCEL> entries;
    for (const auto& a : kovanta::viewer::LoadAccelerators(kMainFrameResource))
        entries.push_back(ACCEL{a.flags, a.key, a.command});
    if (entries.empty()) return nullptr;
    return CreateAcceleratorTable(entries.data(), int(entries.size()));
}

int CMainFrame::FindIndicator(UINT id) {
    for (size_t i = 0; i < std::size(kIndicators); ++i)
        if (kIndicators[i] == id) return int(i);
    return -1;
}

void CMainFrame::SetPaneTextById(UINT id, const CString& text) {
    int index = FindIndicator(id);
    if (index >= 0) m_statusTexts[size_t(index)] = text;
}

void CMainFrame::ResetPaneTexts() {
    for (int i = 0; i < 3; ++i) m_statusBar.SetPaneText(i, m_statusTexts[size_t(i)], FALSE);
    m_statusBar.Invalidate(TRUE);
}

void CMainFrame::OnUpdateStatusPane(CCmdUI* ui) {
    int index = FindIndicator(ui->m_nID);
    if (index < 0) return;
    ui->Enable(TRUE);
    ui->SetText(m_statusTexts[size_t(index)]);
}

kovanta::viewer::PaneAnswers CMainFrame::AskPanes() const {
    // Panes whose contents have not come yet answer that they have nothing, so every command
    // that needs one of them stays disabled.
    kovanta::viewer::PaneAnswers answers{};
    if (m_thumbs) {
        answers.thumbCanRename = m_thumbs->CanRename();
        answers.thumbCanEditImage = m_thumbs->CanEditImage();
        answers.thumbCanPaste = m_thumbs->CanPaste();
        answers.thumbCanDelete = m_thumbs->CanDelete();
        answers.thumbHasItems = m_thumbs->HasItems();
    }
    if (m_tree) {
        answers.treeCanPaste = m_tree->CanPaste();
        answers.treeCanCopy = m_tree->CanCopy();
    }
    AskAlbumView(answers);
    return answers;
}

// The thumbnail list loads the work folder again, then the album re-checks its images.
void CMainFrame::OnViewRefresh() {
    if (m_thumbs) m_thumbs->OnRefresh();
    if (m_tree) m_tree->RefreshTree();
    if (m_albumView) m_albumView->OnFilerefresh();
}

void CMainFrame::OnUpdateByPanes(CCmdUI* ui) {
    std::optional<bool> enabled = kovanta::viewer::FrameEnables(ui->m_nID, AskPanes());
    if (enabled) ui->Enable(*enabled);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    m_border = std::make_unique<CFrameCustomWnd>();
    int w, h;
    ClientSize(&w, &h);
    ComputeDefaultLayout(w, PaneAreaHeight(h));
    m_layout.UpdateMinTrack();
    // The panes are placed by the first size message.
    if (!CreateTextBox(m_folderBox, IDC_FOLDER_BOX, m_layout.folderBox)) return FALSE;
    if (!CreateTopButtons()) return FALSE;
    // The thumbnail view switch; the frame goes on without it when it cannot be made.
    m_thumbSwitch = std::make_unique<CThumbViewSwitch>();
    if (m_thumbSwitch->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_layout.viewSwitch, this,
                              IDC_THUMB_VIEW_SWITCH))
        m_thumbSwitch->Init();
    m_tree = CreatePane<CTreeShellCustom>(this, IDC_FOLDER_TREE, m_layout.tree, context);
    if (!m_tree) return FALSE;
    m_thumbs = CreatePane<CThumbContainer>(this, IDC_THUMB_PANE, m_layout.thumbnails, context);
    if (!m_thumbs) return FALSE;
    m_tree->SetThumbContainer(m_thumbs);
    if (!CreateTextBox(m_albumNameBox, IDC_ALBUM_NAME_BOX, m_layout.albumName)) return FALSE;
    m_info = CreatePane<CInfoViewEx>(this, IDC_INFO_PANE, m_layout.info, context);
    if (!m_info) return FALSE;
    m_container =
        CreatePane<CAlbumContainer>(this, IDC_ALBUM_CONTAINER, m_layout.albumContainer, context);
    if (!m_container) return FALSE;
    m_albumView = CreatePane<CAlbumView>(m_container, IDC_ALBUM_VIEW, m_layout.albumView, context);
    if (!m_albumView) return FALSE;
    m_container->SetView(m_albumView);
    if (!m_container->CreateScrollBars()) return FALSE;
    if (!CreateAlbumToolBar()) return FALSE;
    UpdateRegionsLeft();
    SetActiveView(m_albumView, FALSE);
    return TRUE;
}

namespace {

CMainFrame* MainFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// The refresh button refreshes what the frame's Refresh command refreshes.
void OnRefreshButton() {
    if (CMainFrame* frame = MainFrame())
        frame->SendMessage(WM_COMMAND, ID_VIEW_REFRESH, 0);
}

// The edit-image button: the active pane edits its image.
void OnEditImageCallback() {
    if (CMainFrame* frame = MainFrame())
        frame->PostMessage(WM_COMMAND, ID_EDIT_IMAGE, 0);
}

void OnToolbarNew() {
    if (CWinApp* app = AfxGetApp()) app->OnFileNew();
}

void OnToolbarOpen() {
    if (CWinApp* app = AfxGetApp()) app->OnFileOpen();
}

void OnToolbarAddPage() {
    if (CMainFrame* frame = MainFrame()) frame->SendMessage(WM_COMMAND, ID_LAYOUT_ADD_PAGE, 0);
}

void OnToolbarSave() {
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    if (CDocument* doc = frame ? frame->GetActiveDocument() : nullptr)
        doc->OnCmdMsg(ID_FILE_SAVE, int(CN_COMMAND), nullptr, nullptr);
}

CAlbumDoc* AlbumDocument() {
    CMainFrame* frame = MainFrame();
    return frame ? dynamic_cast<CAlbumDoc*>(frame->GetActiveDocument()) : nullptr;
}

void OnToolbarUndo() {
    if (CAlbumDoc* doc = AlbumDocument()) doc->Undo();
}

void OnToolbarRedo() {
    if (CAlbumDoc* doc = AlbumDocument()) doc->Redo();
}

void OnToolbarPrint() {
    if (CAlbumDoc* doc = AlbumDocument()) doc->PrintAlbum();
}

// The album buttons, in the order they are added (their index).
struct AlbumButton {
    const char* element;
    int column, row;
    CButtonCustomExToolBar::ClickFunction click;
};
constexpr AlbumButton kAlbumButtons[] = {
    {"IDB_TOOLBAR_NEW_ALBUM_BUTTON", 0, 0, OnToolbarNew},
    {"IDB_TOOLBAR_OPEN_ALBUM_BUTTON", 1, 0, OnToolbarOpen},
    {"IDB_TOOLBAR_SAVE_ALBUM_BUTTON", 2, 0, OnToolbarSave},
    {"IDB_TOOLBAR_ADDPAGE_ALBUM_BUTTON", 3, 0, OnToolbarAddPage},
    {"IDB_TOOLBAR_PRINT_ALBUM_BUTTON", 0, 1, OnToolbarPrint},
    {"IDB_TOOLBAR_UNDO_ALBUM_BUTTON", 1, 1, OnToolbarUndo},
    {"IDB_TOOLBAR_REDO_ALBUM_BUTTON", 2, 1, OnToolbarRedo},
};
constexpr int kAlbumButtonSize = 24;

}  // namespace

RECT CMainFrame::EditImageButtonRect(int gap) const {
    RECT r = m_layout.refreshButton;
    const int shift = gap + kovanta::viewer::Width(r);
    return RECT{r.left - shift, r.top, r.right - shift, r.bottom};
}

BOOL CMainFrame::CreateTextBox(CEditCustom& box, UINT id, const RECT& rect) {
    if (!box.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, id) || !box.Init())
        return FALSE;
    box.GetEdit().SetTextColor(kTextBoxText);
    box.GetEdit().SetBkColor(kTextBoxBackground);
    return TRUE;
}

void CMainFrame::SetFolderText(LPCSTR text) {
    CAdvEdit& edit = m_folderBox.GetEdit();
    if (!edit.m_hWnd) return;
    // The box only shows the folder; a control character in its name shows escaped.
    edit.SetWindowText(kovanta::DisplayName(text ? text : "").c_str());
    edit.Invalidate();
}

BOOL CMainFrame::GetPaneFrameRect(int index, RECT* rect) const {
    if (!rect) return FALSE;
    RECT r;
    switch (index) {
        case 0: r = m_layout.refreshButton; break;
        case 1: r = m_layout.viewSwitch; break;
        case 2: r = m_layout.folderBox; break;
        case 3: r = m_layout.tree; break;
        case 4: r = m_layout.ThumbnailInner(); break;
        case 5: r = m_layout.albumName; break;
        case 6: r = m_layout.toolBar; break;
        case 7: r = m_layout.info; break;
        case 8: {
            // The album view lies in the container's coordinates.
            const RECT& c = m_layout.albumContainer;
            const RECT& v = m_layout.albumView;
            r = RECT{c.left + v.left, c.top + v.top, c.left + v.right, c.top + v.bottom};
            break;
        }
        default: return FALSE;
    }
    ClientToScreen(&r);
    *rect = r;
    return TRUE;
}

BOOL CMainFrame::CreateTopButtons() {
    m_refreshButton = std::make_unique<CButtonCustomExToolBar>(OnRefreshButton);
    m_editImageButton = std::make_unique<CButtonCustomExToolBar>(OnEditImageCallback);
    const RECT refresh = m_layout.refreshButton;
    RECT edit = refresh;
    edit.left -= kEditImageOffsetAtCreation;
    edit.right -= kEditImageOffsetAtCreation;
    if (!m_refreshButton->Create("", kTopButtonStyle, refresh, this, IDC_REFRESH_BUTTON))
        return FALSE;
    m_refreshButton->SetBitmap("IDB_MAIN_FRAME_TOP_BUTTON");
    m_refreshButton->SetTooltip(kovanta::viewer::RefreshButtonTooltip().c_str());
    if (!m_editImageButton->Create("", kTopButtonStyle, edit, this, IDC_EDIT_IMAGE_BUTTON))
        return FALSE;
    m_editImageButton->SetBitmap("IDB_EDIT_IMAGE");
    m_editImageButton->SetTooltip(kovanta::viewer::EditImageButtonTooltip().c_str());
    return TRUE;
}

bool CMainFrame::CommandEnabled(UINT id) {
    return QueryCommandState(this, id).enabled;
}

LRESULT CMainFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    // The framework keeps the frame's title current here.
    CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    const std::pair<CButtonCustomExToolBar*, UINT> buttons[] = {
        {m_refreshButton.get(), ID_VIEW_REFRESH},
        {m_editImageButton.get(), ID_EDIT_IMAGE}};
    for (const auto& [button, id] : buttons) {
        if (!button || !button->m_hWnd) continue;
        const bool enabled = CommandEnabled(id);
        if (bool(button->IsWindowEnabled()) != enabled) button->EnableWindow(enabled);
    }
    return 0;
}

HMENU CMainFrame::LoadMainMenu() {
    BCMenu menu;
    if (!menu.LoadMenu(kMainFrameResource)) return nullptr;
    // Without the tool bar's images the items show no icons.
    menu.LoadToolbar(kMenuIconToolBar);
    return menu.Detach();
}

BOOL CMainFrame::CreateAlbumToolBar() {
    if (!m_toolBar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_layout.toolBar, this,
                          IDC_ALBUM_TOOLBAR))
        return FALSE;
    m_toolBar.SetButtonSize(kAlbumButtonSize, kAlbumButtonSize);
    for (size_t i = 0; i < std::size(kAlbumButtons); ++i) {
        const AlbumButton& b = kAlbumButtons[i];
        std::string tip = kovanta::viewer::AlbumButtonTooltip(int(i));
        if (m_toolBar.AddButton(FALSE, "", b.column, b.row, b.element, b.click, tip.c_str()) < 0)
            return FALSE;
    }
    m_toolBar.UpdateRegion();
    m_toolBar.CreateViewSwitch();
    UpdateAlbumToolbar();
    return TRUE;
}

BOOL CMainFrame::OnIdleUpdate(LONG) {
    if (!m_bThumbsStarted && m_thumbs) {
        m_bThumbsStarted = true;
        m_thumbs->Refresh();
    }
    CDocument* doc = GetActiveDocument();
    if (!doc) return FALSE;
    doc->OnIdle();
    // Written only when the title changed, so the box does not flicker at every idle pass.
    CAdvEdit& name = m_albumNameBox.GetEdit();
    const std::string shown = kovanta::DisplayName(doc->GetTitle().StdString());
    if (name.m_hWnd && name.GetWindowText() != shown.c_str()) {
        name.SetWindowText(shown.c_str());
        name.Invalidate();
    }
    UpdateAlbumToolbar();
    DoPendingRelayout();
    return FALSE;
}

SIZE CMainFrame::ToolBarSize() const {
    if (!m_toolBar.m_hWnd) return kovanta::viewer::kDefaultToolBarSize;
    int cx, cy;
    m_toolBar.GetSize(&cx, &cy);
    return SIZE{cx, cy};
}

void CMainFrame::UpdateAlbumToolbar() {
    const kovanta::viewer::PaneAnswers panes = AskPanes();
    auto* doc = dynamic_cast<CAlbumDoc*>(GetActiveDocument());
    const bool canUndo = doc && !doc->GetUndoManager().IsUndoEmpty();
    const bool canRedo = doc && !doc->GetUndoManager().IsRedoEmpty();
    // New, Open and Add Page stay enabled.
    const bool enabled[] = {true, true, panes.albumNotEmpty, true, panes.albumHasPages,
                            canUndo, canRedo};
    for (int i = 0; i < m_toolBar.GetButtonCount(); ++i) {
        CButtonCustomExToolBar* button = m_toolBar.GetButton(i);
        if (button && i < int(std::size(enabled)) && bool(button->IsWindowEnabled()) != enabled[i])
            button->EnableWindow(enabled[i]);
    }
}

void CMainFrame::ComputeDefaultLayout(int cx, int cy) {
    m_layout.ComputeDefault(cx, cy, ToolBarSize());
}

void CMainFrame::LayoutTopButtons(int w, int h) {
    m_layout.LayoutTopButtons(w, h, ToolBarSize());
}

int CMainFrame::PaneAreaHeight(int height) const {
    if (!m_statusBar.m_hWnd) return height;
    RECT bar;
    m_statusBar.GetWindowRect(&bar);
    return std::max(0, height - (bar.bottom - bar.top));
}

void CMainFrame::MoveChildren() {
    if (m_statusBar.m_hWnd) {
        RECT client;
        GetClientRect(&client);
        RECT bar;
        m_statusBar.GetWindowRect(&bar);
        int h = bar.bottom - bar.top;
        RECT place{0, client.bottom - h, client.right, client.bottom};
        m_statusBar.MoveWindow(&place);
    }
    if (m_folderBox.m_hWnd) MoveChild(&m_folderBox, m_layout.folderBox);
    MoveChild(m_refreshButton.get(), m_layout.refreshButton);
    MoveChild(m_editImageButton.get(), EditImageButtonRect(kEditImageGap));
    if (m_thumbSwitch && m_thumbSwitch->m_hWnd) MoveChild(m_thumbSwitch.get(), m_layout.viewSwitch);
    MoveChild(m_tree, m_layout.tree);
    MoveChild(m_thumbs, m_layout.thumbnails);
    if (m_albumNameBox.m_hWnd) MoveChild(&m_albumNameBox, m_layout.albumName);
    MoveChild(m_info, m_layout.info);
    MoveChild(m_container, m_layout.albumContainer);
    if (m_toolBar.m_hWnd) MoveChild(&m_toolBar, m_layout.toolBar);
    // The container places the album view inside its margin.
    if (m_container) m_container->RecalcLayout();
    SetPaneRegions();
}

// The frame's skin shows around the panes' rounded edges: the thumbnail pane is rounded on its
// right side only, the album container at all four corners.
void CMainFrame::SetPaneRegions() {
    if (m_thumbs) {
        const int w = kovanta::viewer::Width(m_layout.thumbnails);
        const int h = kovanta::viewer::Height(m_layout.thumbnails);
        CRgn region, rounded;
        region.CreateRectRgn(0, 0, std::max(0, w - 10), h);
        rounded.CreateRoundRectRgn(w - 20, 0, w, h, kPaneCorner, kPaneCorner);
        region.CombineRgn(&region, &rounded, RGN_OR);
        m_thumbs->SetWindowRgn(static_cast<HRGN>(region.Detach()), TRUE);
    }
    if (m_container) {
        CRgn region;
        region.CreateRoundRectRgn(0, 0, kovanta::viewer::Width(m_layout.albumContainer),
                                  kovanta::viewer::Height(m_layout.albumContainer), kPaneCorner,
                                  kPaneCorner);
        m_container->SetWindowRgn(static_cast<HRGN>(region.Detach()), TRUE);
    }
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    g_settings.m_layout.CaptureFrom(this);
    int w, h;
    ClientSize(&w, &h);
    if (w <= 0 || h <= 0) return;  // minimised: the panes keep their places
    LayoutTopButtons(w, PaneAreaHeight(h));
    MoveChildren();
    m_layout.PlaceBars();
    UpdateRegionsRight();
    Invalidate(FALSE);
}

void CMainFrame::OnMove(int x, int y) {
    CFrameWnd::OnMove(x, y);
    g_settings.m_layout.CaptureFrom(this);
}

void CMainFrame::LayoutPanes(const std::optional<std::array<float, 3>>& percents) {
    if (!percents) return;
    int w, h;
    ClientSize(&w, &h);
    // The percentages are of the whole client area, as CapturePanePercents measures them.
    m_layout.PlaceFromPercents(percents->data(), SIZE{w, h}, PaneAreaHeight(h), ToolBarSize());
    MoveChildren();
    UpdateRegionsRight();
    Invalidate(FALSE);
}

void CMainFrame::CapturePanePercents() {
    // Of the whole client area, status bar included: LayoutPanes places from the same size.
    int w, h;
    ClientSize(&w, &h);
    RECT client{0, 0, w, h};
    CWindowLayout& layout = g_settings.m_layout;
    layout.SetPanePercent(client, m_layout.bar1, 1);
    layout.SetPanePercent(client, m_layout.bar2, 2);
    layout.SetPanePercent(client, m_layout.bar3, 3);
}

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CFrameWnd::OnActivate(state, other, minimized);
    // Back from a dialog, a message box or another program: the focus returns to the pane the
    // user was in.
    if (state != WA_INACTIVE) RestorePaneFocus();
    // A minimised frame has no pane area: the percentages stay as they were.
    CapturePanePercents();
    g_settings.m_layout.CaptureFrom(this);
}

void CMainFrame::RestorePaneFocus() {
    CShellTreeCtrl* tree = m_tree ? m_tree->GetTree() : nullptr;
    if (m_nActivePaneKind == 1 && tree && tree->m_hWnd) {
        SetActiveView(m_tree, FALSE);
        tree->SetFocus();
    } else if (m_nActivePaneKind == 3 && m_albumView && m_albumView->m_hWnd) {
        SetActiveView(m_albumView, FALSE);
        m_albumView->PostMessage(WM_SETFOCUS);
    } else if (m_nActivePaneKind != 1 && m_nActivePaneKind != 3 && m_thumbs && m_thumbs->m_hWnd) {
        SetActiveView(m_thumbs, FALSE);
        m_thumbs->PostMessage(WM_SETFOCUS);
    }
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The least window size follows the bar positions of the layout.
    info->ptMinTrackSize.x = m_layout.minTrack.cx;
    info->ptMinTrackSize.y = m_layout.minTrack.cy;
    CFrameWnd::OnGetMinMaxInfo(info);
}

int CMainFrame::BarAt(POINT point) const {
    if (Contains(m_layout.bar1, point)) return 1;
    if (Contains(m_layout.bar2, point)) return 2;
    if (Contains(m_layout.bar3, point)) return 3;
    return 0;
}

BOOL CMainFrame::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    int bar = m_dragBar ? m_dragBar : BarAt(point);
    if (bar) {
        ::SetCursor(::LoadCursor(nullptr, bar == 3 ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    }
    return CFrameWnd::OnSetCursor(wnd, hitTest, message);
}

void CMainFrame::OnLButtonDown(UINT flags, POINT point) {
    m_dragBar = BarAt(point);
    if (m_dragBar) {
        const RECT& bar = m_dragBar == 1   ? m_layout.bar1
                          : m_dragBar == 2 ? m_layout.bar2
                                           : m_layout.bar3;
        m_dragOffset = m_dragBar == 3 ? point.y - bar.top : point.x - bar.left;
        SetCapture();
    }
    CFrameWnd::OnLButtonDown(flags, point);
}

void CMainFrame::OnMouseMove(UINT flags, POINT point) {
    if (m_dragBar) {
        int w, h;
        ClientSize(&w, &h);
        int edge = (m_dragBar == 3 ? point.y : point.x) - m_dragOffset;
        m_layout.ApplyDrag(m_dragBar, edge, m_dragBar == 1 ? kTrackerMinSize : 0, w,
                           PaneAreaHeight(h), ToolBarSize());
        MoveChildren();
        UpdateRegionsRight();
        Invalidate(FALSE);
    }
    CFrameWnd::OnMouseMove(flags, point);
}

void CMainFrame::OnLButtonUp(UINT flags, POINT point) {
    if (m_dragBar) {
        m_dragBar = 0;
        ::ReleaseCapture();
        m_layout.UpdateMinTrack();
        CapturePanePercents();
    }
    CFrameWnd::OnLButtonUp(flags, point);
}

void CMainFrame::OnLayoutAddPage() {
    // The album view adds the page before its current page (at the end without one).
    if (m_albumView && m_albumView->m_hWnd) m_albumView->OnAddPage();
    UpdateAlbumToolbar();
}

void CMainFrame::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    if (m_border)
        m_border->DrawFrame(&client, &dc);
    else
        dc.FillSolidRect(&client, kBodyColour);
    // Two lines set the refresh button off from the edit-image button.
    const RECT& refresh = m_layout.refreshButton;
    const int x = refresh.left, top = refresh.top, bottom = refresh.bottom;
    RECT shadow{x - 8, top, x - 7, bottom};
    RECT light{x - 7, top, x - 6, bottom};
    dc.FillSolidRect(&shadow, kTopLineShadow);
    dc.FillSolidRect(&light, kTopLineLight);
}
