/*
 * Hosts the thumbnail list beside two separate scroll bars and turns commands, clipboard contents
 * and drags into actions on the list or file transfers into the work path. PlaceChildren sizes the
 * children; SyncScrollBars measures the list and places them again when the need for the
 * horizontal bar changed. The list's own notes arrive through OnCommand and start either a full
 * sync or a mere update of positions. Paste and drop share TransferIntoFolder, which stops the
 * list's watching around the file operation. OnCreate has to make the list before layout can do
 * anything, and m_bDragging marks a drag that began in this pane.
 */
#include "browser/thumbcontainer.h"

#include "album/imageitem.h"
#include "album/ui/shelltransfer.h"
#include "browser/browserservices.h"
#include "browser/thumblistctrl.h"
#include "browser/thumbtransfer.h"
#include "data/ids/kovanta.h"
#include "platform/gdi/dc.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/winapi.h"
#include "uikit/base/programsettings.h"
#include "uikit/scrollbarcustom.h"
#include "uikit/spinrepeat.h"

IMPLEMENT_DYNCREATE(CThumbContainer, CView)

namespace {

constexpr UINT kListId = 1;
constexpr UINT kVertBarId = 2;
constexpr UINT kHorzBarId = 3;
// The list keeps this margin inside the pane.
constexpr int kMargin = 5;
// The strip reserved for a bar is as thick as the bar's own arrow cell, so the two cannot drift
// apart.
constexpr int kBar = CScrollBarCustom::kArrowCell;
// The vertical bar's line step by view mode (pixels, or one row of the detail view).
constexpr int kLineSteps[5] = {10, 20, 15, 10, 1};

// The context menu's commands that a test enables or greys.
struct ContextRule {
    UINT command;
    BOOL (CThumbContainer::*test)() const;
};
// ShowContextMenu walks this table and skips commands that the open popup lacks, so one table
// serves both popups.
constexpr ContextRule kContextRules[] = {
    {ID_THUMB_EDIT_IMAGE, &CThumbContainer::CanEditImage},
    {ID_THUMB_RENAME, &CThumbContainer::CanRename},
    {ID_THUMB_PROPERTIES, &CThumbContainer::CanEditImage},
};

}  // namespace

// The two notification entries match on kListId, so the list must be created with that id. Rename
// and image editing each have two command ids that lead to one handler.
BEGIN_MESSAGE_MAP(CThumbContainer, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_NOTIFY(LVN_BEGINDRAG, kListId, OnBeginDrag)
ON_NOTIFY(NM_RCLICK, kListId, OnRClick)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_THUMB_DELETE, OnEditDelete)
ON_COMMAND(ID_THUMB_RENAME, OnRename)
ON_COMMAND(ID_EDIT_TEXT_OR_RENAME, OnRename)
ON_COMMAND(ID_THUMB_EDIT_IMAGE, OnEditImage)
ON_COMMAND(ID_EDIT_IMAGE, OnEditImage)
ON_COMMAND(ID_THUMB_PROPERTIES, OnProperties)
ON_COMMAND(ID_THUMB_PASTE_IN_ALBUM, OnPasteInAlbum)
ON_COMMAND_RANGE(ID_VIEW_LARGE_THUMBNAILS, ID_VIEW_DETAIL, OnViewMode)
ON_COMMAND(ID_SELECT_ALL_THUMBNAILS, OnSelectAll)
ON_COMMAND(ID_THUMB_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CThumbContainer::CThumbContainer() : m_exchangeData(0) {}

CThumbContainer::~CThumbContainer() = default;

// ---- creation and layout -------------------------------------------------------------------------

int CThumbContainer::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    m_pList = std::make_unique<CThumbListCtrl>();
    // Without a list the pane still comes up, only empty: the bars stay null and the drop target
    // is not registered. This is why m_pList can be null for the pane's whole life.
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE | LVS_NOSCROLL, RECT{0, 0, 0, 0}, this, kListId)) {
        m_pList.reset();
        return 0;
    }
    m_pVertBar = std::make_unique<CScrollBarCustom>(TRUE);
    m_pHorzBar = std::make_unique<CScrollBarCustom>(FALSE);
    const RECT none{0, 0, kBar, kBar};
    m_pVertBar->Create(nullptr, "VertScrollBar", WS_CHILD | WS_VISIBLE, none, this, kVertBarId);
    // Created without WS_VISIBLE, in step with m_bHorzShown starting as false; PlaceChildren shows
    // it once the list is too wide.
    m_pHorzBar->Create(nullptr, "HorzScrollBar", WS_CHILD, none, this, kHorzBarId);
    for (CScrollBarCustom* bar : {m_pVertBar.get(), m_pHorzBar.get()}) {
        // The bars notify the list directly and not this view; the view learns of the list's
        // changes through OnCommand.
        bar->SetNotifyWnd(m_pList->GetSafeHwnd());
        bar->SetScrollPos(0, FALSE);
    }
    SyncScrollBars();
    m_dropTarget.Register(this);
    return 0;
}

void CThumbContainer::OnSize(UINT, int, int) {
    Default();
    RecalcLayout();
}

void CThumbContainer::RecalcLayout() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    // The children are first placed with the last known need for the horizontal bar, because
    // ListScroll reads the list's client size. SyncScrollBars then measures at the new size and
    // corrects the placement if necessary.
    PlaceChildren(m_bHorzShown);
    SyncScrollBars();
}

void CThumbContainer::PlaceChildren(bool horizontalNeeded) {
    RECT client;
    GetClientRect(&client);
    // Clamping keeps a pane smaller than its margins from giving negative sizes. Were kBar 16, a
    // 200 by 100 client area would give w 190 and h 90, then a list of 174 by 74 with the
    // horizontal bar shown, or 174 by 90 without it.
    const int w = std::max(0, int(client.right - client.left) - 2 * kMargin);
    const int h = std::max(0, int(client.bottom - client.top) - 2 * kMargin);
    // The vertical strip is taken off even while that bar is hidden, so the list's width does not
    // depend on whether it scrolls vertically.
    const int listW = std::max(0, w - kBar);
    const int listH = std::max(0, h - (horizontalNeeded ? kBar : 0));
    // Set before the windows move: resizing the list can send kThumbLayoutNotify back into
    // SyncScrollBars, which compares with this flag. With the old value there it would place the
    // children again.
    m_bHorzShown = horizontalNeeded;
    m_pList->MoveWindow(kMargin, kMargin, listW, listH, TRUE);
    if (!m_pVertBar || !m_pVertBar->GetSafeHwnd()) return;
    m_pVertBar->MoveWindow(kMargin + listW, kMargin, kBar, listH, TRUE);
    m_pHorzBar->MoveWindow(kMargin, kMargin + listH, listW, kBar, TRUE);
    m_pHorzBar->ShowWindow(horizontalNeeded ? SW_SHOW : SW_HIDE);
}

CThumbContainer::ScrollState CThumbContainer::ListScroll(bool vertical) const {
    ScrollState state;
    RECT view{}, client{};
    m_pList->GetViewRect(&view);
    m_pList->GetClientRect(&client);
    // Mode 4 scrolls by whole rows, so its range, page and position are item counts; the other
    // modes, and the horizontal direction in every mode, use pixels.
    const bool rows = vertical && m_pList->GetViewMode() == 4;
    if (rows) {
        state.max = std::max(0, m_pList->GetItemCount() - 1);
        state.page = m_pList->GetCountPerPage();
        state.pos = m_pList->GetTopIndex();
    } else if (vertical) {
        // The maximum is the last position and not the extent, hence the minus one. An extent of
        // 500 in a client height of 300 gives max 499 and page 300.
        state.max = std::max(0, int(view.bottom - view.top) - 1);
        state.page = client.bottom - client.top;
        // The view rectangle's top turns negative as the list scrolls down, so a top of -120 means
        // position 120.
        state.pos = -view.top;
    } else {
        state.max = std::max(0, int(view.right - view.left) - 1);
        state.page = client.right - client.left;
        state.pos = -view.left;
    }
    // An exact fit needs no bar: an extent of 300 on a page of 300 has max 299, below the page,
    // while 301 has max 300 and needs one. An empty list, a single row and a list without any size
    // need none either.
    state.needed = !(state.max < state.page || state.max == 0 || state.page == 0);
    return state;
}

void CThumbContainer::SyncScrollBars() {
    // The list exists before the bars do, so a layout note sent during creation must end here.
    if (!m_pList || !m_pVertBar || !m_pVertBar->GetSafeHwnd() || !m_pHorzBar->GetSafeHwnd())
        return;
    // The horizontal bar takes a strip off the list, which may change what it needs.
    const bool horizontal = ListScroll(false).needed;
    if (horizontal != m_bHorzShown) PlaceChildren(horizontal);
    // Both states are measured after the possible new placement, so pages match the list's final
    // size. The view mode indexes kLineSteps directly and must therefore stay within 0 to 4.
    const struct {
        CScrollBarCustom* bar;
        ScrollState state;
        int line;
    } bars[] = {{m_pVertBar.get(), ListScroll(true), kLineSteps[m_pList->GetViewMode()]},
                {m_pHorzBar.get(), ListScroll(false), 20}};
    for (const auto& b : bars) {
        // The range and position are set without a redraw; the Invalidate at the end of the round
        // paints the bar once with all its new values.
        b.bar->SetScrollRange(0, b.state.max, FALSE);
        b.bar->SetPageSize(b.state.page);
        b.bar->SetScrollPos(b.state.pos, FALSE);
        b.bar->SetLineSize(b.line);
        b.bar->Enable(b.state.needed);
        b.bar->Invalidate();
    }
    // A disabled bar paints nothing at all, so it would keep showing its last thumb: the
    // vertical bar steps aside while the list needs no scrolling, leaving the pane's background.
    m_pVertBar->ShowWindow(bars[0].state.needed ? SW_SHOW : SW_HIDE);
}

void CThumbContainer::UpdateScrollBars() {
    if (!m_pList || !m_pVertBar || !m_pVertBar->GetSafeHwnd()) return;
    const struct {
        CScrollBarCustom* bar;
        bool vertical;
    } bars[] = {{m_pVertBar.get(), true}, {m_pHorzBar.get(), false}};
    for (const auto& b : bars) {
        const int pos = ListScroll(b.vertical).pos;
        // A bar whose position has not changed is not repainted, which avoids flicker while the
        // list scrolls in the other direction.
        if (pos == b.bar->GetScrollPos()) continue;
        b.bar->SetScrollPos(pos, FALSE);
        b.bar->Invalidate();
    }
}

void CThumbContainer::SetScrollBarsActive(BOOL active) {
    for (CScrollBarCustom* bar : {m_pVertBar.get(), m_pHorzBar.get()}) {
        if (bar && bar->GetSafeHwnd()) bar->SetActive(active);
    }
}

BOOL CThumbContainer::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    // This fill also covers the margin and the strip of a hidden bar; returning TRUE tells the
    // system that the background is done.
    dc->FillSolidRect(&client, kThumbBackground);
    return TRUE;
}

void CThumbContainer::OnSetFocus(CWnd*) {
    Default();
    // The view itself has no use for the keyboard, so the focus passes on to the list.
    if (m_pList && m_pList->GetSafeHwnd()) m_pList->SetFocus();
}

BOOL CThumbContainer::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The list's own notes: after a key press or a deletion the bars follow its position, after
    // a refill, a view switch or a resize they follow its extent.
    if (HIWORD(wParam) == kThumbNotifyCode && LOWORD(wParam) == KIT_NOTIFY_ID) {
        UpdateScrollBars();
        return TRUE;
    }
    if (HIWORD(wParam) == kThumbNotifyCode && LOWORD(wParam) == kThumbLayoutNotify) {
        SyncScrollBars();
        return TRUE;
    }
    // Everything else must reach the base class, which routes commands to the handlers in the
    // message map.
    return CView::OnCommand(wParam, lParam);
}

void CThumbContainer::Refresh() {
    if (!m_pList) return;
    m_pList->SetActive(TRUE);
    m_pList->LoadFolder(kovanta::BrowserServices().GetWorkPath());
}

void CThumbContainer::SetViewMode(int mode) {
    if (m_pList) m_pList->SetViewMode(mode);
}

// ---- tests ---------------------------------------------------------------------------------------

BOOL CThumbContainer::IsActiveView() const {
    return kovanta::BrowserServices().IsActiveView(this) ? TRUE : FALSE;
}

BOOL CThumbContainer::CanRename() const {
    return IsActiveView() && m_pList && m_pList->GetSelectedCount() == 1;
}

BOOL CThumbContainer::CanEditImage() const {
    // Editing needs exactly one selected thumbnail in the active view, the same condition as
    // renaming.
    return CanRename();
}

BOOL CThumbContainer::CanDelete() const {
    return IsActiveView() && HasSelection();
}

BOOL CThumbContainer::CanPaste() const {
    return IsActiveView() && ::IsClipboardFormatAvailable(CF_HDROP);
}

BOOL CThumbContainer::HasItems() const {
    return m_pList && m_pList->GetItemCount() > 0;
}

BOOL CThumbContainer::HasSelection() const {
    return m_pList && m_pList->GetSelectedCount() > 0;
}

// ---- clipboard and file commands -----------------------------------------------------------------

void CThumbContainer::PutSelectionOnClipboard(DROPEFFECT effect) {
    CExchangeData data(XCHG_FMT_HDROP);
    m_pList->FillExchangeData(data);
    // With nothing selected the clipboard keeps what it held. The effect travels with the files,
    // so a later paste can tell a cut from a copy.
    if (data.GetCount() > 0) data.CopyToClipboard(effect);
}

void CThumbContainer::OnEditCopy() {
    PutSelectionOnClipboard(DROPEFFECT_COPY);
}

void CThumbContainer::OnEditCut() {
    PutSelectionOnClipboard(DROPEFFECT_MOVE);
}

BOOL CThumbContainer::TransferIntoFolder(CExchangeData& data, UINT operation) {
    IBrowserServices& services = kovanta::BrowserServices();
    const std::string work = services.GetWorkPath();
    services.PauseAlbumWatching(FALSE);
    m_pList->StopWatching();
    // Watching is stopped first so that the list does not react to each file as it arrives. The
    // folder is shown again whatever the result, since a failed transfer may have brought some
    // files over, and only then is it watched again.
    const BOOL done = TransferFiles(data, work, operation);
    m_pList->ShowFolder(work);
    m_pList->Watch(m_pList->GetCurrentFolder());
    services.PauseAlbumWatching(TRUE);
    return done;
}

void CThumbContainer::OnEditPaste() {
    // A null data object makes the record read the clipboard; a format of 0 means that it found
    // nothing this pane can paste.
    const WORD format = m_exchangeData.Paste(nullptr);
    if (format == 0) {
        ::MessageBox(GetSafeHwnd(), LoadStr(IDS_THUMB_PASTE_ONLY_IMAGES).GetString(),
                     LoadStr(IDS_THUMB_WARNING).GetString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const DWORD effect = m_exchangeData.GetPreferredEffect();
    const TransferPlan plan = PlanTransfer(format, effect);
    // PlanTransfer may decide that nothing is to be done, which is no error and so shows no
    // message.
    if (!plan.transfer) return;
    if (!TransferIntoFolder(m_exchangeData, plan.operation)) {
        // A failed paste leaves the clipboard as it was, so that it can be pasted again.
        ::MessageBox(GetSafeHwnd(), LoadStr(IDS_THUMB_PASTE_FAILED).GetString(),
                     LoadStr(IDS_FILE_OPERATION_ERROR).GetString(), MB_OK | MB_ICONERROR);
        return;
    }
    // Reached only after a successful transfer, and a copy skips it, so the same files can be
    // pasted again elsewhere.
    if (plan.operation == FO_MOVE) CExchangeData::CompleteCut();
}

void CThumbContainer::OnEditDelete() {
    if (m_pList) m_pList->DeleteSelected();
}

void CThumbContainer::OnRename() {
    if (m_pList) m_pList->RenameSelected();
}

void CThumbContainer::OnEditImage() {
    if (m_pList) m_pList->OpenSelectedInEditor();
}

void CThumbContainer::OnProperties() {
    POSITION position = m_pList->GetFirstSelectedItemPosition();
    if (!position) return;
    // Only the first selected item is used, however many are selected; an item the list cannot
    // supply opens nothing.
    if (auto item = m_pList->GetItemAt(m_pList->GetNextSelectedItem(position)))
        kovanta::BrowserServices().ShowProperties(std::move(item), this);
}

void CThumbContainer::OnPasteInAlbum() {
    // The clipboard carries the files to the album, so a selection replaces whatever the user had
    // there.
    PutSelectionOnClipboard(DROPEFFECT_COPY);
    kovanta::BrowserServices().PasteFilesInAlbum();
}

void CThumbContainer::OnViewMode(UINT id) {
    // Modes count from 1 in the order of the command ids, which must be consecutive: the first id
    // gives mode 1 and the id three above it gives 4, the row view of ListScroll.
    SetViewMode(int(id - ID_VIEW_LARGE_THUMBNAILS) + 1);
}

void CThumbContainer::OnSelectAll() {
    if (m_pList) m_pList->SelectAll();
}

void CThumbContainer::OnRefresh() {
    if (!m_pList) return;
    m_pList->LoadFolder(kovanta::BrowserServices().GetWorkPath());
    SyncScrollBars();
}

// ---- context menus -------------------------------------------------------------------------------

void CThumbContainer::OnRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    kovanta::BrowserServices().UpdateStatusBar();
    POINT screen;
    ::GetCursorPos(&screen);
    // Popup 0 is for selected thumbnails, popup 1 for a click with nothing selected.
    ShowContextMenu(HasSelection() ? 0 : 1, screen);
}

void CThumbContainer::ShowContextMenu(int popupIndex, POINT screen) {
    BCMenu menu;
    if (!menu.LoadMenu(IDR_THUMBNAIL_CONTEXT_MENU)) return;
    // The popup belongs to the menu and is valid only as long as it, so the menu must live until
    // TrackPopupMenu returns.
    CMenu* popup = menu.GetSubMenu(popupIndex);
    if (!popup) return;
    if (!::IsClipboardFormatAvailable(CF_HDROP))
        popup->EnableMenuItem(ID_EDIT_PASTE, MF_BYCOMMAND | MF_GRAYED);
    // The reverse of OnViewMode: mode 4 marks the command three above the first.
    if (m_pList)
        popup->CheckMenuRadioItem(ID_VIEW_LARGE_THUMBNAILS, ID_VIEW_DETAIL,
                                  ID_VIEW_LARGE_THUMBNAILS + m_pList->GetViewMode() - 1,
                                  MF_BYCOMMAND);
    for (const ContextRule& rule : kContextRules) {
        // GetMenuState answers -1 for a command that is not in this popup.
        if (popup->GetMenuState(rule.command, MF_BYCOMMAND) == UINT(-1)) continue;
        popup->EnableMenuItem(rule.command,
                              MF_BYCOMMAND | ((this->*rule.test)() ? MF_ENABLED : MF_GRAYED));
    }
    if (popupIndex == 1 && !HasItems())
        popup->EnableMenuItem(ID_SELECT_ALL_THUMBNAILS, MF_BYCOMMAND | MF_GRAYED);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// ---- drag and drop -------------------------------------------------------------------------------

void CThumbContainer::OnBeginDrag(NMHDR*, LRESULT* result) {
    *result = 0;
    CExchangeData data(XCHG_FMT_HDROP);
    m_pList->FillExchangeData(data);
    if (data.GetCount() == 0) return;
    IBrowserServices& services = kovanta::BrowserServices();
    // DragItems returns only when the drag has ended, and meanwhile this pane can be called as a
    // drop target itself. The flag must be up before that, so that OnDragEnter refuses the pane's
    // own files.
    m_bDragging = TRUE;
    services.PauseAlbumWatching(FALSE);
    m_pList->StopWatching();
    const DROPEFFECT effect = data.DragItems(POINT{0, 0});
    m_pList->Watch(m_pList->GetCurrentFolder());
    services.PauseAlbumWatching(TRUE);
    m_bDragging = FALSE;
    // A move may have taken files out of the folder and a copy may have added some, so the folder
    // is looked at again; a cancelled drag leaves the list alone.
    if (effect == DROPEFFECT_COPY || effect == DROPEFFECT_MOVE)
        m_pList->ShowFolder(services.GetWorkPath());
}

DROPEFFECT CThumbContainer::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint) {
    if (m_bDragging) return DROPEFFECT_NONE;
    // The data is read once on entry and kept in m_exchangeData; OnDragOver, called again and
    // again during the drag, only looks at the count.
    const bool hasItems = m_exchangeData.Paste(data) != 0;
    return DragOverEffect(false, hasItems, keyState);
}

DROPEFFECT CThumbContainer::OnDragOver(COleDataObject*, DWORD keyState, CPoint) {
    return DragOverEffect(m_bDragging != FALSE, m_exchangeData.GetCount() > 0, keyState);
}

BOOL CThumbContainer::OnDrop(COleDataObject* dataObject, DROPEFFECT effect, CPoint) {
    // The drop reads its data afresh into a record of its own and does not rely on what
    // OnDragEnter kept.
    CExchangeData data(0);
    const WORD format = data.Paste(dataObject);
    const std::string folder = data.GetTargetFolder();
    if (format == 0) {
        // A dropped folder is shown rather than copied.
        if (!folder.empty() && m_pList) {
            kovanta::BrowserServices().ChangeFolder(folder);
            m_pList->ShowFolder(folder);
        }
        return FALSE;
    }
    const TransferPlan plan = PlanTransfer(format, effect);
    // The drop counts as handled even when the plan asks for no transfer or the transfer fails; a
    // failure has already been reported here.
    if (plan.transfer && !TransferIntoFolder(data, plan.operation)) {
        ::MessageBox(GetSafeHwnd(), LoadStr(IDS_THUMB_DROP_ERROR).GetString(),
                     LoadStr(IDS_FILE_OPERATION_ERROR).GetString(), MB_OK | MB_ICONERROR);
    }
    return TRUE;
}
