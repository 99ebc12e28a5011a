// The album view's selection, mouse, keyboard, focus and the album cursor: presses, moves and
// keys become a focused page or cell and a selection kept in the items' SEL and FOC bits.

#include <algorithm>
#include <cstdlib>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/imageitem.h"
#include "albumview/albumview.h"
#include "albumview/albumviewhost.h"
#include "data/ids/kovanta.h"
#include "platform/ui/winapi.h"

namespace {

// GetKeyState sets the top bit of its signed 16-bit result while the key is down, which makes the
// value negative. It tells the state as of the message being handled, not of the hardware now.
bool KeyHeld(int key) {
    return ::GetKeyState(key) < 0;
}

}  // namespace

// ---- counts ----------------------------------------------------------------------------------

int CAlbumView::CountSelectedPages(DWORD mask) const {
    // Mask 0 stands for selected or focused, so two selected pages and a third that only has the
    // focus count as 3. Without a document the loop ends at once and the answer is 0.
    if (mask == 0) mask = CItem::ST_SEL | CItem::ST_FOC;
    const CAlbumDoc* doc = GetAlbumDoc();
    int count = 0;
    for (int i = 0; doc && i < doc->GetPageCount(); ++i)
        if (const CAlbumPage* page = doc->GetPage(i); page && page->TestState(mask)) ++count;
    return count;
}

int CAlbumView::CountSelectedCells(DWORD mask) const {
    if (mask == 0) mask = CItem::ST_SEL | CItem::ST_FOC;
    const CAlbumDoc* doc = GetAlbumDoc();
    int count = 0;
    for (int i = 0; doc && i < doc->GetPageCount(); ++i)
        if (const CAlbumPage* page = doc->GetPage(i)) count += page->CountCells(mask);
    return count;
}

CAlbumPage* CAlbumView::FirstFocusedPage() const {
    return GetItem(GetNextFocusItem(-1));
}

// ---- the cursor and the selection ------------------------------------------------------------

CAlbumCursor CAlbumView::HitTestCursor(UINT, int x, int y) {
    // Two coordinate systems meet here: HitTestPoint takes the window point, the page's cell test
    // the document point. Scrolled down by 300, a window y of 40 is 340 in the document.
    const CPoint scroll = GetScrollPosition();
    const POINT doc{x + scroll.x, y + scroll.y};
    CAlbumCursor cursor(this, doc);
    const int pageIndex = HitTestPoint(x, y);
    cursor.SetPageIndex(pageIndex);
    int cell = -1;
    if (CAlbumPage* page = GetItem(pageIndex)) {
        // The page's hit bits from an earlier test are cleared before the cell test.
        page->SetFlags(CItem::HT_MASK, 0);
        page->HitTestCell(doc.x, doc.y, &cell);
    }
    cursor.SetImageIndex(cell);
    cursor.SetMode(cell >= 0 ? CItem::HT_IMAGE : CItem::HT_PAGE);
    // Has to follow the page, cell and mode settings, since it brings the cursor up to date with
    // them; ChoosePopup and ShowCellTip then read its snapshots. The selection is untouched, so a
    // plain mouse move may call this method.
    cursor.UpdateStates();
    return cursor;
}

// The focus bit is added whatever the caller passes: mask 0 clears the focus alone, ST_SEL clears
// selection and focus. Pages and their cells are both covered.
void CAlbumView::ClearStates(DWORD mask) {
    // Only selection bits: the other state bits (a cell's file exists, ...) are the items' own.
    mask = (mask | CItem::ST_FOC) & (CItem::ST_SEL | CItem::ST_FOC);
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int i = 0; doc && i < doc->GetPageCount(); ++i) {
        if (CAlbumPage* page = doc->GetPage(i)) {
            page->SetState(mask, 0);
            page->SetCellsState(mask, FALSE);
        }
    }
}

BOOL CAlbumView::EnsureCursorVisible(const CAlbumCursor& cursor) {
    // The cell comes first, because a cursor on a cell also has a page, and bringing the whole
    // page into view could leave the cell outside the window.
    if (const CImageItem* cell = cursor.GetCell()) return EnsureRectVisible(cell->GetRect());
    if (const CAlbumPage* page = cursor.GetPage()) return EnsureRectVisible(page->GetRect());
    return FALSE;
}

void CAlbumView::SelectAtCursor(UINT keyFlags, const CAlbumCursor& target, BOOL scroll) {
    // Worked on as a copy, since callers may pass m_cursor itself, and m_cursor is still needed
    // below as the old position.
    CAlbumCursor cursor(target);
    if (!(keyFlags & MK_CONTROL)) {
        // A plain press starts a new selection; a right press keeps the marks of the others.
        ClearStates((keyFlags & MK_LBUTTON) ? DWORD(CItem::ST_SEL) : DWORD(0));
        SetViewFlags(VF_MODES | VF_SELECT | VF_RECTSEL | VF_DRAGGING, 0);
        // Without Ctrl the mode follows the item pressed, pages or cells, so the old mode bits
        // have to be cleared first. With Ctrl the mode of the running selection is kept.
        SetViewFlag(cursor.GetModeFlags(VF_MODES), TRUE);
    }
    // A target off the items skips this block: a plain press there has already cleared what it
    // should, and m_cursor simply takes over the empty position.
    if (cursor.IsPageMode()) {
        if (CAlbumDoc* doc = GetAlbumDoc()) doc->SetUndoCursor(cursor);
        if (keyFlags & MK_CONTROL) {
            if (!TestViewFlags(VF_SELECT)) {
                // The first Ctrl+click also marks the item that had the focus.
                SetViewFlag(VF_SELECT, TRUE);
                SetViewFlags(VF_MODES, cursor.GetModeFlags(VF_MODES));
                // With the focus on page 0, a first Ctrl+click on page 1 marks page 0 here and
                // then flips page 1, so both are selected. On the focused page itself the mark is
                // set to 0 here, so that the flip below ends in selected rather than unselected.
                const BOOL same = m_cursor.CompareTarget(cursor, cursor.GetModeFlags(VF_MODES));
                m_cursor.SetItemState(CItem::ST_SEL, same ? 0 : 1, GetViewFlags(VF_MODES));
            }
            cursor.SetItemState(CItem::ST_SEL, -1, GetViewFlags(VF_MODES));
        }
        // The old focus comes off before the new one is set; if both are the same item, the
        // reverse order would leave it without focus.
        m_cursor.SetItemState(CItem::ST_FOC, 0, m_cursor.GetModeFlags(VF_MODES));
        cursor.SetItemState(CItem::ST_FOC, 1, cursor.GetModeFlags(VF_MODES));
        // Compared while m_cursor still holds the old position, hence before the assignment below.
        const BOOL moved = !m_cursor.CompareTarget(cursor, cursor.GetModeFlags(VF_MODES));
        if (moved && scroll && EnsureCursorVisible(cursor)) UpdateContainer(TRUE);
    }
    m_cursor = cursor;
    m_cursor.UpdateStates();
    m_cursor.GetSelCount(GetViewFlags(VF_MODES));
    RefreshItems();
}

void CAlbumView::OnRubberBandChanged(UINT, POINT) {
    // Runs at the first change of a band, while the cursor still stands somewhere: it drops the
    // old selection, switches to page mode and empties the cursor. Later changes find both indexes
    // at -1 and skip it.
    if (m_cursor.GetPageIndex() != -1 || m_cursor.GetImageIndex() != -1) {
        ClearStates(CItem::ST_SEL);
        RefreshItems();
        SetViewFlags(VF_MODES, VF_PAGES);
        m_cursor.SetPageIndex(-1);
        m_cursor.SetImageIndex(-1);
    }
    CRect band(m_rcRubberBand);
    // A band drawn upwards or to the left has its edges swapped, such as left 200 and right 50;
    // the hit tests need them in order.
    band.NormalizeRect();
    // Every page is set or cleared at each change, so a page that the band no longer touches loses
    // its mark again.
    for (int i = 0; i < GetItemCount(); ++i)
        SetItemState(i, CItem::ST_SEL, HitTestItemRect(i, band) ? 1 : 0);
    m_cursor.GetSelCount(CItem::HT_PAGE);
}

void CAlbumView::SelectAllPages() {
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int i = 0; doc && i < doc->GetPageCount(); ++i) {
        CAlbumPage* page = doc->GetPage(i);
        if (!page) continue;
        // Cells lose their marks because the selection is now one of pages, as the VF_PAGES mode
        // set below says.
        page->SetCellsState(CItem::ST_SEL | CItem::ST_FOC, FALSE);
        page->SetState(CItem::ST_FOC, 0);
        page->SetState(CItem::ST_SEL, 1);
    }
    SetViewFlags(VF_MODES, VF_PAGES);
    m_cursor.GetSelCount(CItem::HT_PAGE);
    RefreshItems();
    PostMessage(WM_SETFOCUS);
}

void CAlbumView::OnNavigate(UINT command) {
    if (GetItemCount() == 0) return;
    // With nothing focused yet the keys start from the first page.
    const CAlbumCursor from = m_cursor.GetPage() ? m_cursor : CAlbumCursor(this, 0, -1);
    const CAlbumCursor next = from.Navigate(command, FALSE);
    // Navigation acts as a plain left click with scrolling: the old selection is dropped and the
    // target brought into view. Ctrl is not passed on, so Ctrl+Home moves to the first page
    // instead of toggling its mark.
    SelectAtCursor(MK_LBUTTON, next, TRUE);
    RefreshItems();
}

// ---- keys ------------------------------------------------------------------------------------

void CAlbumView::HandleKey(UINT key) {
    const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
    switch (key) {
        case VK_DELETE:
            // Shift+Delete is the traditional Windows key for Cut; Delete alone sends the delete
            // command.
            SendMessage(WM_COMMAND, shift ? ID_EDIT_CUT : ID_THUMB_DELETE, 0);
            return;
        case VK_NEXT:
            return OnNavigate(ID_IMAGE_BOTTOM);
        case VK_PRIOR:
            return OnNavigate(ID_IMAGE_TOP);
        case VK_HOME:
            return OnNavigate(ctrl ? UINT(ID_PAGE_FIRST) : UINT(ID_IMAGE_START));
        case VK_END:
            return OnNavigate(ctrl ? UINT(ID_PAGE_LAST) : UINT(ID_IMAGE_END));
        case VK_TAB:
            return OnNavigate(shift ? UINT(ID_PAGE_PREV) : UINT(ID_PAGE_NEXT));
        case VK_RIGHT:
            return OnNavigate(ID_IMAGE_RIGHT);
        case VK_LEFT:
            return OnNavigate(ID_IMAGE_LEFT);
        case VK_UP:
            return OnNavigate(ID_IMAGE_UP);
        case VK_DOWN:
            return OnNavigate(ID_IMAGE_DOWN);
        case 'X':
            if (ctrl) SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
            return;
#ifndef NDEBUG
        case 'D':
            if (ctrl) PostMessage(WM_COMMAND, ID_ALBUM_DEBUG_LISTING, 0);
            return;
#endif
        default:
            return;
    }
}

// ---- mouse -----------------------------------------------------------------------------------

void CAlbumView::OnLButtonDown(UINT flags, POINT point) {
    const CPoint scroll = GetScrollPosition();
    // Kept in document coordinates, so that scrolling between press and move counts towards the
    // drag distance.
    m_ptPress = CPoint(point.x + scroll.x, point.y + scroll.y);
    // A press off the items locks dragging until the button is released, so the movement becomes a
    // rubber band even if the pointer reaches an item first. The selection is left alone until the
    // release, which lets a press start dragging several selected items.
    if (!HitTestCursor(flags, point.x, point.y).IsPageMode()) SetViewFlag(VF_LOCKDRAG, TRUE);
}

void CAlbumView::OnMouseMove(UINT flags, POINT point) {
    CItemsListView::OnMouseMove(flags, point);
    if (!(flags & (MK_LBUTTON | MK_RBUTTON))) {
        ShowCellTip(point);
        return;
    }
    // A running band takes all further moves, before any test for a new drag.
    if (TestViewFlags(VF_RECTSEL)) {
        if (GetItemCount() > 0) TrackRubberBand(flags, point);
        return;
    }
    // The point (0, 0) stands for no pending press; releasing the button or starting a drag puts
    // it back.
    if (m_ptPress.x == 0 && m_ptPress.y == 0) return;
    const CPoint scroll = GetScrollPosition();
    // The larger of the two offsets decides. From a press at (100, 100), moving to (104, 103)
    // gives 4 and is still a click, while (106, 101) gives 6 and starts a drag or a band.
    const int distance = std::max(std::abs(point.x + scroll.x - m_ptPress.x),
                                  std::abs(point.y + scroll.y - m_ptPress.y));
    if (distance < 6) return;
    const CAlbumCursor cursor = HitTestCursor(flags, point.x, point.y);
    if (cursor.IsPageMode() && !TestViewFlags(VF_LOCKDRAG)) {
        const CItem* item = cursor.GetCurrentItem();
        // A drag of an item that is not selected carries that item alone.
        if (!item || !item->IsSelected() ||
            GetViewFlags(VF_MODES) != cursor.GetModeFlags(VF_MODES))
            SelectAtCursor(MK_LBUTTON, cursor, TRUE);
        // Cleared before the drag begins, so that a move arriving later does not start a second
        // one from the same press.
        m_ptPress = CPoint(0, 0);
        OnBeginDrag(flags, point);
        return;
    }
    // VF_RECTSEL sends the following moves to TrackRubberBand and makes OnLButtonUp end the band
    // instead of treating the release as a click.
    SetViewFlag(VF_RECTSEL | VF_SELECT, TRUE);
    BeginRubberBand(flags, point);
}

void CAlbumView::OnLButtonUp(UINT flags, POINT point) {
    if (TestViewFlags(VF_RECTSEL)) {
        SetViewFlag(VF_RECTSEL, FALSE);
        m_ptPress = CPoint(0, 0);
        EndRubberBand(flags, point);
    } else {
        // The released button is missing from the flags. Without MK_LBUTTON, SelectAtCursor would
        // keep the other marks as it does for a right press.
        SelectAtCursor(flags | MK_LBUTTON, HitTestCursor(flags, point.x, point.y), FALSE);
    }
    SetViewFlag(VF_LOCKDRAG, FALSE);
    m_ptPress = CPoint(0, 0);
    PostMessage(WM_SETFOCUS);
}

void CAlbumView::OnLButtonDblClk(UINT flags, POINT point) {
    const CAlbumCursor cursor = HitTestCursor(flags, point.x, point.y);
    SelectAtCursor(flags, cursor, FALSE);
    CImageItem* cell = cursor.GetCell();
    CAlbumDoc* doc = GetAlbumDoc();
    // An image place without an image has nothing to open; text places and cells holding an image
    // go on.
    if (cell && doc && !(cell->IsImagePlace() && !cell->HasImage())) {
        // The cursor stands on the cell now: the Text command's own path, which redraws it.
        if (cursor.GetCellSnapshot() & CItem::HT_TEXT)
            OnEditCellText();
        else
            doc->EditImageInEditor(cell);
    }
    CItemsListView::OnLButtonDblClk(flags, point);
}

void CAlbumView::ShowCellTip(POINT point) {
    if (!m_bTooltipReady) return;
    const CAlbumCursor cursor = HitTestCursor(0, point.x, point.y);
    const CImageItem* cell = cursor.GetPage() ? cursor.GetCell() : nullptr;
    std::string text;
    if (cell && (cursor.GetCellSnapshot() & CItem::HT_TEXT)) text = cell->GetText();
    // The pointer resting on the same text keeps its tool, so that the tip's delay runs out and
    // the tip shows; another text, or none, replaces it.
    if (text == m_strTipText) return;
    m_strTipText = text;
    // The old tool goes first, so the tip has at most one text at a time, and none while the
    // pointer is off any text.
    m_tooltip.RemoveAllTools();
    if (!text.empty()) m_tooltip.AddTool(this, text.c_str());
}

// ---- focus and messages ----------------------------------------------------------------------

void CAlbumView::OnSetFocus(CWnd* old) {
    CItemsListView::OnSetFocus(old);
    // The container takes the keys and the wheel and hands them back.
    if (CWnd* parent = GetParent(); parent && ::GetFocus() != parent->m_hWnd) parent->SetFocus();
    kovanta::AlbumViewHost().SetActivePaneKind(IAlbumViewHost::kAlbumPane);
}

void CAlbumView::OnKillFocus(CWnd* next) {
    CItemsListView::OnKillFocus(next);
    SetDropMarker(-1, FALSE, FALSE);
    // The focus goes back to the container only if this window still holds it and the container is
    // not already next; focus that has moved on to another window is not pulled back.
    if (CWnd* parent = GetParent(); parent && next != parent && ::GetFocus() != parent->m_hWnd &&
                                   ::GetFocus() == m_hWnd)
        parent->SetFocus();
}

BOOL CAlbumView::PreTranslateMessage(MSG* msg) {
    // The tooltip control times its tip by the mouse messages, so they are relayed to it before
    // the normal handling.
    if (m_bTooltipReady && msg) m_tooltip.RelayEvent(msg);
    return CItemsListView::PreTranslateMessage(msg);
}
