/*
 * Lays out a folder tree with two custom scroll bars and keeps the bars in step with it. The bars
 * notify the tree window given to them in OnCreate, and the tree reports back through OnCommand: a
 * changed layout leads to SyncScrollBars, a plain scroll to the cheaper UpdateScrollBars.
 * TreeScroll measures the tree, and PlaceChildren positions the three windows and records which
 * bars are shown. The Edit command handlers pass their work to the tree and do nothing while there
 * is none.
 */
#include "browser/treeshellcustom.h"

#include "browser/browserservices.h"
#include "browser/shelltreectrl.h"
#include "data/ids/kovanta.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/winapi.h"
#include "uikit/scrollbarcustom.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CTreeShellCustom, CView)

namespace {

constexpr UINT kTreeId = 1;
constexpr UINT kVertBarId = 2;
constexpr UINT kHorzBarId = 3;
// The tree keeps this margin inside the pane.
constexpr int kMargin = 5;
constexpr int kBar = CScrollBarCustom::kArrowCell;
constexpr COLORREF kPaneBackground = 0xF0F0F0;
// The rounded left corners: the corner ellipse, and where the square right part starts.
constexpr int kCorner = 16;
// Half of kCorner: the left arcs are 8 pixels wide, so the rectangle starts where they end.
constexpr int kSquareFrom = 8;
// Pixels the horizontal bar moves the tree per arrow step.
constexpr int kHorzLine = 20;

}  // namespace

BEGIN_MESSAGE_MAP(CTreeShellCustom, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEWHEEL()
ON_COMMAND(ID_EDIT_TEXT_OR_RENAME, OnRename)
ON_UPDATE_COMMAND_UI(ID_EDIT_TEXT_OR_RENAME, OnUpdateRename)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(ID_EDIT_CUT, OnCut)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_COMMAND(ID_THUMB_DELETE, OnDelete)
END_MESSAGE_MAP()

CTreeShellCustom::CTreeShellCustom() = default;

// Defined here because the unique_ptr members need the complete bar and tree types to delete them;
// the header only declares those classes.
CTreeShellCustom::~CTreeShellCustom() = default;

// ---- creation and layout -----------------------------------------------------------------------

int CTreeShellCustom::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    m_pVertBar = std::make_unique<CScrollBarCustom>(TRUE);
    m_pHorzBar = std::make_unique<CScrollBarCustom>(FALSE);
    m_pTree = std::make_unique<CShellTreeCtrl>();
    const RECT none{0, 0, kBar, kBar};
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE | TVS_NOSCROLL, none, this, kTreeId)) return -1;
    if (!m_pVertBar->Create(nullptr, "VertScrollBar", WS_CHILD | WS_VISIBLE, none, this, kVertBarId) ||
        !m_pHorzBar->Create(nullptr, "HorzScrollBar", WS_CHILD | WS_VISIBLE, none, this, kHorzBarId))
        return -1;
    for (CScrollBarCustom* bar : {m_pVertBar.get(), m_pHorzBar.get()}) {
        // Needs the tree's window handle, so the tree has to be created before this loop runs.
        bar->SetNotifyWnd(m_pTree->GetSafeHwnd());
        bar->SetScrollPos(0, TRUE);
    }
    m_pVertBar->SetLineSize(1);  // a row
    m_pHorzBar->SetLineSize(kHorzLine);
    RecalcLayout();
    m_pTree->SelectPath(kovanta::BrowserServices().GetWorkPath());
    return 0;
}

void CTreeShellCustom::OnSize(UINT, int cx, int cy) {
    Default();
    // Only the left corners are rounded: the pane joins the thumbnails on its right.
    CRgn region, square;
    // A rounded region leaves out its right and bottom edge pixels, which the + 1 makes up for.
    // Joining it with the rectangle from x = 8 on fills in both right corners.
    region.CreateRoundRectRgn(0, 0, cx + 1, cy + 1, kCorner, kCorner);
    square.CreateRectRgn(kSquareFrom, 0, cx, cy);
    region.CombineRgn(&region, &square, RGN_OR);
    // After a successful SetWindowRgn the system owns the region. Detach keeps the CRgn destructor
    // from deleting it.
    SetWindowRgn(static_cast<HRGN>(region.Detach()), TRUE);
    RecalcLayout();
}

void CTreeShellCustom::RecalcLayout() {
    // A size message can come before OnCreate has made the tree, and then there is nothing to
    // place.
    if (!m_pTree || !m_pTree->GetSafeHwnd()) return;
    PlaceChildren(m_bVertShown, m_bHorzShown);
    SyncScrollBars();
}

// Places the tree and both bars inside the margin and stores the two flags, which SyncScrollBars
// compares with the current need. A client width of 200 leaves 190 for the tree, less kBar when
// the vertical bar shows, so that bar ends at x = 195. Sizes stop at zero when the pane is smaller
// than its margins.
void CTreeShellCustom::PlaceChildren(bool vertical, bool horizontal) {
    RECT client;
    GetClientRect(&client);
    const int w = std::max(0, int(client.right) - 2 * kMargin);
    const int h = std::max(0, int(client.bottom) - 2 * kMargin);
    const int treeW = std::max(0, w - (vertical ? kBar : 0));
    const int treeH = std::max(0, h - (horizontal ? kBar : 0));
    m_bVertShown = vertical;
    m_bHorzShown = horizontal;
    m_pTree->MoveWindow(kMargin, kMargin, treeW, treeH, TRUE);
    m_pVertBar->MoveWindow(kMargin + treeW, kMargin, kBar, treeH, TRUE);
    m_pHorzBar->MoveWindow(kMargin, kMargin + treeH, treeW, kBar, TRUE);
    m_pVertBar->ShowWindow(vertical ? SW_SHOW : SW_HIDE);
    m_pHorzBar->ShowWindow(horizontal ? SW_SHOW : SW_HIDE);
}

// Measures one direction afresh from the tree: rows when vertical, pixels when horizontal. Both
// walk all the shown nodes, so the cost grows with the number of opened folders.
CTreeShellCustom::ScrollState CTreeShellCustom::TreeScroll(bool vertical) const {
    ScrollState state;
    RECT client{};
    m_pTree->GetClientRect(&client);
    if (vertical) {
        // Rows: every shown node, the first visible one's index being the position.
        const HTREEITEM top = m_pTree->GetFirstVisibleItem();
        int rows = 0;
        for (HTREEITEM node = m_pTree->GetRootItem(); node; node = m_pTree->GetNextVisibleItem(node)) {
            // If the tree has no first visible item, no node matches and the position stays 0.
            if (node == top) state.pos = rows;
            ++rows;
        }
        // The maximum is the last row's index, not the row count: 30 rows give 29.
        state.max = std::max(0, rows - 1);
        state.page = int(m_pTree->GetVisibleCount());
    } else {
        // Pixels: the widest label's right edge, measured from the unscrolled left.
        const int pos = m_pHorzBar->GetScrollPos();
        int right = 0;
        for (HTREEITEM node = m_pTree->GetRootItem(); node; node = m_pTree->GetNextVisibleItem(node)) {
            RECT label{};
            // Label rectangles move with the horizontal scrolling, so adding the position undoes
            // it: a right edge at 180 in a tree scrolled by 40 pixels counts as 220. Without this
            // the range would shrink while scrolling.
            if (m_pTree->GetItemRect(node, &label, TRUE)) right = std::max(right, int(label.right) + pos);
        }
        state.max = std::max(0, right + 2 - 1);
        state.page = client.right - client.left;
        state.pos = pos;
    }
    // The maximum is inclusive, hence <=. With 30 rows the maximum is 29: a page of 29 still needs
    // the bar, a page of 30 shows everything. A page of zero never asks for a bar.
    state.needed = state.page > 0 && state.max > 0 && state.page <= state.max;
    return state;
}

void CTreeShellCustom::SyncScrollBars() {
    if (!m_pTree || !m_pVertBar->GetSafeHwnd() || !m_pHorzBar->GetSafeHwnd()) return;
    // A bar takes a strip off the tree, which may change what the other direction needs.
    for (int pass = 0; pass < 2; ++pass) {
        // Both needs are read under the present layout. If the vertical bar appears in the first
        // pass, the second sees the narrower tree and may add the horizontal one. The limit of two
        // passes ends the loop even when each layout asks for the other.
        const bool vertical = TreeScroll(true).needed, horizontal = TreeScroll(false).needed;
        if (vertical == m_bVertShown && horizontal == m_bHorzShown) break;
        PlaceChildren(vertical, horizontal);
    }
    // Measured again here because PlaceChildren may have changed the page sizes since the last
    // check.
    const struct {
        CScrollBarCustom* bar;
        ScrollState state;
    } bars[] = {{m_pVertBar.get(), TreeScroll(true)}, {m_pHorzBar.get(), TreeScroll(false)}};
    for (const auto& b : bars) {
        b.bar->SetScrollRange(0, b.state.max, FALSE);
        b.bar->SetPageSize(b.state.page);
        b.bar->SetScrollPos(b.state.pos, FALSE);
        // A bar that is not needed is disabled as well as hidden, since two passes may end with a
        // bar still shown.
        b.bar->Enable(b.state.needed);
        b.bar->Invalidate();
    }
    Invalidate();
}

void CTreeShellCustom::UpdateScrollBars() {
    if (!m_pTree || !m_pVertBar->GetSafeHwnd()) return;
    // Only the vertical position can differ: the horizontal one is read from its own bar, so there
    // is nothing to copy back. An unchanged position returns without a repaint.
    const int pos = TreeScroll(true).pos;
    if (pos == m_pVertBar->GetScrollPos()) return;
    m_pVertBar->SetScrollPos(pos, FALSE);
    m_pVertBar->Invalidate();
}

BOOL CTreeShellCustom::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The tree's notices share one wParam and differ in lParam. Returning TRUE marks them handled;
    // other commands go on to CView.
    if (wParam == kTreeScrollNotify && lParam == kTreeLayoutChanged) {
        SyncScrollBars();
        // A tree whose rows changed is shown again from its left edge.
        if (m_pHorzBar->GetScrollPos() != 0) {
            m_pHorzBar->SetScrollPos(0, TRUE);
            m_pHorzBar->Invalidate();
        }
        return TRUE;
    }
    if (wParam == kTreeScrollNotify && lParam == kTreeScrolled) {
        UpdateScrollBars();
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

BOOL CTreeShellCustom::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    // OnDraw is empty, so this fill is all the pane paints itself. TRUE tells Windows that the
    // background is done.
    dc->FillSolidRect(&client, kPaneBackground);
    return TRUE;
}

void CTreeShellCustom::OnSetFocus(CWnd*) {
    Default();
    // Focus may change while the bars do not exist, so both the pointer and the window are
    // checked.
    for (CScrollBarCustom* bar : {m_pVertBar.get(), m_pHorzBar.get()})
        if (bar && bar->GetSafeHwnd()) bar->SetActive(TRUE);
}

void CTreeShellCustom::OnKillFocus(CWnd*) {
    Default();
    for (CScrollBarCustom* bar : {m_pVertBar.get(), m_pHorzBar.get()})
        if (bar && bar->GetSafeHwnd()) bar->SetActive(FALSE);
}

BOOL CTreeShellCustom::OnMouseWheel(UINT, short, POINT) {
    // The wheel scrolls the tree through its bar, which tells the tree.
    if (m_pVertBar && m_pVertBar->GetSafeHwnd()) {
        const MSG* msg = GetCurrentMessage();
        // The raw parameters of the current message are passed on, so the bar gets the wheel
        // delta, keys and point unchanged.
        m_pVertBar->SendMessage(WM_MOUSEWHEEL, msg ? msg->wParam : 0, msg ? msg->lParam : 0);
    }
    return TRUE;
}

// ---- the frame's operations --------------------------------------------------------------------

BOOL CTreeShellCustom::IsActiveView() const {
    return kovanta::BrowserServices().IsActiveView(this) ? TRUE : FALSE;
}

BOOL CTreeShellCustom::CanPaste() const {
    // Paste needs a file list on the clipboard; CanCopy asks only whether this view is active, not
    // whether a folder is selected.
    return IsActiveView() && ::IsClipboardFormatAvailable(CF_HDROP);
}

BOOL CTreeShellCustom::CanCopy() const {
    return IsActiveView();
}

void CTreeShellCustom::RefreshTree() {
    if (!m_pTree) return;
    m_pTree->Refresh();
    // The refresh may add or remove rows, so the bars are measured after it.
    SyncScrollBars();
}

void CTreeShellCustom::Refresh() {
    // The tree keeps TVS_NOSCROLL for good: its own bars would take room from it, and the
    // pane's bars stand in for them. The frame exists now: its folder box and work path take
    // the selected folder (Home when the work path was gone).
    RefreshTree();
    if (m_pTree) m_pTree->ShowFolder(std::string());
}

void CTreeShellCustom::SetThumbContainer(CThumbContainer* container) {
    if (m_pTree) m_pTree->SetThumbContainer(container);
}

// ---- commands ----------------------------------------------------------------------------------

void CTreeShellCustom::OnRename() {
    if (m_pTree) m_pTree->BeginRename();
}

void CTreeShellCustom::OnUpdateRename(CCmdUI* ui) {
    ui->Enable(TRUE);
}

void CTreeShellCustom::OnCopy() {
    if (m_pTree) m_pTree->CopyToClipboard();
}

void CTreeShellCustom::OnCut() {
    if (m_pTree) m_pTree->CutToClipboard();
}

void CTreeShellCustom::OnPaste() {
    if (m_pTree) m_pTree->PasteFromClipboard();
}

void CTreeShellCustom::OnDelete() {
    // Sent as the same command id, where the other handlers call a method of the tree.
    if (m_pTree) m_pTree->SendMessage(WM_COMMAND, ID_THUMB_DELETE, 0);
}
