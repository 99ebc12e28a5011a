/*
 * Turns mouse positions, selection changes and timer ticks into scrolling and redraws for a grid
 * of raw item pointers, which the view stores but never deletes. Item rectangles and the rubber
 * band are in document coordinates while mouse points arrive in client coordinates, so the scroll
 * position is added on the way in and subtracted again when an area is invalidated. Grid lookups
 * use the cached column count, so it must be recalculated after the client width, cell size or
 * zoom mode changes. A rubber band is begun, tracked and then ended, while a timer scrolls the
 * view if the pointer stays near an edge.
 */
#include "albumview/itemslistview.h"

#include <algorithm>

#include "album/albumpage.h"
#include "albumview/viewgeometry.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/winapi.h"

IMPLEMENT_DYNAMIC(CItemsListView, CScrollView)

BEGIN_MESSAGE_MAP(CItemsListView, CScrollView)
ON_WM_CREATE()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
// ANDed with the picture when the band is drawn: white (255, 255, 255) turns into (200, 255, 200),
// and black stays black.
constexpr COLORREF kBandFill = RGB(200, 255, 200);
constexpr COLORREF kBandFrame = RGB(0, 255, 0);

// Works on a copy, so the rubber band itself keeps its anchor corner: (50, 40, 10, 10) comes back
// as (10, 10, 50, 40).
CRect Normalized(const RECT& r) {
    CRect n(r);
    n.NormalizeRect();
    return n;
}
}  // namespace

CItemsListView::CItemsListView() = default;

CItemsListView::~CItemsListView() = default;

// ---- the item list -------------------------------------------------------------------------

CAlbumPage* CItemsListView::GetItem(int i) const {
    return i >= 0 && i < GetItemCount() ? m_items[size_t(i)] : nullptr;
}

void CItemsListView::InsertItem(int i, CAlbumPage* item) {
    // An index outside the list is pulled to the nearest end: with 3 items, 7 appends at 3 and -2
    // inserts at 0.
    i = std::clamp(i, 0, GetItemCount());
    m_items.insert(m_items.begin() + i, item);
}

void CItemsListView::RemoveItem(int i) {
    // Drops the pointer from the list; the item object itself is left alone.
    if (i >= 0 && i < GetItemCount()) m_items.erase(m_items.begin() + i);
}

int CItemsListView::FindItem(const CAlbumPage* item) const {
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

DWORD CItemsListView::GetItemFlags(int i) const {
    const CAlbumPage* item = GetItem(i);
    // A missing item reads as having no flags, so callers can test bits without checking the index
    // first.
    return item ? item->GetFlags() : 0;
}

// ---- selection and focus bits ----------------------------------------------------------------

void CItemsListView::SetItemState(int i, DWORD mask, int on) {
    CAlbumPage* item = GetItem(i);
    if (!item) return;
    constexpr DWORD kShown = CItem::ST_SEL | CItem::ST_FOC;
    // Comparing the shown bits before and after handles toggles too, and setting a bit that is
    // already set causes no repaint.
    const DWORD before = item->TestState(kShown);
    item->SetState(mask, on);
    if (item->TestState(kShown) != before) InvalidateItem(i);
}

BOOL CItemsListView::IsItemSelected(int i) const {
    return (GetItemFlags(i) & CItem::ST_SEL) != 0;
}

void CItemsListView::SelectRange(int a, int b, BOOL on) {
    // Both ends are inclusive and may come in either order. Indexes without an item are ignored by
    // SetItemState, which is why SelectAll can pass the item count as its upper end.
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) SetItemState(i, CItem::ST_SEL, on ? 1 : 0);
}

void CItemsListView::ToggleRange(int a, int b) {
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) SetItemState(i, CItem::ST_SEL, -1);
}

void CItemsListView::SelectOnly(int i) {
    // Clears both bits on the other items in the same pass. An index outside the list, such as -1,
    // leaves nothing selected or focused and does not scroll.
    for (int j = 0; j < GetItemCount(); ++j)
        SetItemState(j, CItem::ST_SEL | CItem::ST_FOC, j == i ? 1 : 0);
    EnsureItemVisible(i);
}

void CItemsListView::SetFocusItem(int i) {
    for (int j = 0; j < GetItemCount(); ++j) SetItemState(j, CItem::ST_FOC, j == i ? 1 : 0);
}

int CItemsListView::GetNextFocusItem(int i) const {
    // The search starts after i, so passing -1 finds the first focused item and passing each
    // result back in walks through the rest.
    for (int j = std::max(i + 1, 0); j < GetItemCount(); ++j)
        if (GetItemFlags(j) & CItem::ST_FOC) return j;
    return -1;
}

// ---- view flags ------------------------------------------------------------------------------

void CItemsListView::SetViewFlag(DWORD mask, BOOL on) {
    if (on)
        m_dwViewFlags |= mask;
    else
        m_dwViewFlags &= ~mask;
}

std::string CItemsListView::FormatViewFlags() const {
    // Table order is output order: VF_IMAGES with VF_RECTSEL gives " #IMG; RECTSEL;".
    static constexpr struct {
        DWORD bit;
        const char* name;
    } kNames[] = {{VF_IMAGES, "#IMG"},   {VF_PAGES, "#PG"},        {VF_RECTSEL, "RECTSEL"},
                  {VF_SELECT, "SELECT"}, {VF_LOCKDRAG, "LockDRAG"}};
    std::string text;
    for (const auto& n : kNames)
        if (m_dwViewFlags & n.bit) text += std::string(" ") + n.name + ";";
    return text;
}

// ---- the grid --------------------------------------------------------------------------------

RECT CItemsListView::GetItemRect(int i) const {
    const CAlbumPage* item = GetItem(i);
    return item ? item->GetPartRect(0) : RECT{0, 0, 0, 0};
}

int CItemsListView::GetColumnCount(BOOL recalc, BOOL withScrollBar) {
    if (!recalc) return m_nColumns;
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    int width = client.Width();
    if (withScrollBar) width -= GetSystemMetrics(SM_CXVSCROLL);
    m_nColumns = kovanta::ColumnCount(width, m_sizeItem.cx, m_nZoomMode);
    return m_nColumns;
}

CRect CItemsListView::GetVisibleDocRect() const {
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    client.OffsetRect(scroll.x, scroll.y);
    return client;
}

int CItemsListView::GridIndexFromPoint(int x, int y) const {
    const CPoint pos = GetScrollPosition();
    return kovanta::GridIndex(POINT{x + pos.x, y + pos.y}, m_sizeItem, m_nColumns, GetItemCount());
}

int CItemsListView::HitTestPoint(int x, int y) {
    if (!GetDocument()) return -1;
    const int index = GridIndexFromPoint(x, y);
    if (CAlbumPage* item = GetItem(index)) {
        const CPoint pos = GetScrollPosition();
        // Set before the item's own test runs, so that whatever HitTest records comes later and is
        // not overwritten.
        item->SetFlags(CItem::HT_MASK, CItem::HT_CELL);
        item->HitTest(x + pos.x, y + pos.y);
    }
    return index;
}

void CItemsListView::GetInsertPosition(int x, int y, int* index, BOOL* after) const {
    const CPoint pos = GetScrollPosition();
    const POINT doc{x + pos.x, y + pos.y};
    const int grid = GridIndexFromPoint(x, y);
    // When the grid index names no item, the rectangle passed here is the empty one from
    // GetItemRect.
    const kovanta::InsertPosition p =
        kovanta::ComputeInsertPosition(doc, grid, GetItemCount(), m_nColumns, GetItemRect(grid));
    *index = p.index;
    *after = p.after ? TRUE : FALSE;
}

int CItemsListView::GetInsertIndex(int x, int y) const {
    int index;
    BOOL after;
    GetInsertPosition(x, y, &index, &after);
    // Folds the pair into one list position: after item 4 becomes 5, the same place as before item
    // 5.
    return after ? index + 1 : index;
}

RECT CItemsListView::GetDropMarkerRect(int i, BOOL after) const {
    return kovanta::DropMarkerRect(GetItemRect(i), after != FALSE, m_nColumns);
}

void CItemsListView::DrawDropMarker(CDC* dc, int i, BOOL after) {
    const RECT r = GetDropMarkerRect(i, after);
    dc->FillSolidRect(&r, RGB(0, 0, 0));
}

void CItemsListView::SetDropMarker(int i, BOOL after, BOOL show) {
    if (i == m_nMarkerIndex && after == m_bMarkerAfter && show == m_bMarkerShown) return;
    // The old marker's area must be invalidated before the members are overwritten, since its
    // rectangle is computed from them.
    if (m_bMarkerShown) InvalidateDocRect(GetDropMarkerRect(m_nMarkerIndex, m_bMarkerAfter), TRUE);
    m_nMarkerIndex = i;
    m_bMarkerAfter = after;
    m_bMarkerShown = show;
    if (show) InvalidateDocRect(GetDropMarkerRect(i, after), TRUE);
}

void CItemsListView::InvalidateDocRect(const RECT& rect, BOOL erase) {
    if (!m_hWnd) return;
    CRect r(rect);
    const CPoint pos = GetScrollPosition();
    r.OffsetRect(-pos.x, -pos.y);
    InvalidateRect(&r, erase);
}

void CItemsListView::InvalidateItem(int i) {
    if (i < 0 || !GetItem(i) || !m_hWnd) return;
    const CRect item(GetItemRect(i));
    const CRect visible = GetVisibleDocRect();
    // Edges that touch count as overlapping.
    if (item.left <= visible.right && item.right >= visible.left && item.top <= visible.bottom &&
        item.bottom >= visible.top)
        InvalidateDocRect(item, TRUE);
}

void CItemsListView::InvalidateItems(int a, int b) {
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) InvalidateItem(i);
}

BOOL CItemsListView::EnsureRectVisible(const RECT& rect) {
    const SIZE shift = kovanta::EnsureVisibleShift(GetVisibleDocRect(), rect);
    if (shift.cx == 0 && shift.cy == 0) return FALSE;
    const CPoint pos = GetScrollPosition();
    ScrollToPosition(POINT{pos.x + shift.cx, pos.y + shift.cy});
    return TRUE;
}

BOOL CItemsListView::EnsureItemVisible(int i) {
    if (!GetItem(i)) return FALSE;
    return EnsureRectVisible(GetItemRect(i));
}

// ---- rubber band -----------------------------------------------------------------------------

BOOL CItemsListView::BeginRubberBand(UINT, POINT point) {
    SetCapture();
    // A new band scrolls only after a whole tick at an edge, whatever the ticks before it saw.
    m_bEdgeArmed = FALSE;
    const CPoint pos = GetScrollPosition();
    // Left and top hold the anchor and stay put; right and bottom follow the pointer. The
    // rectangle may therefore be inverted and must be normalized before it is drawn or compared
    // with items.
    m_rcRubberBand = CRect(point.x + pos.x, point.y + pos.y, point.x + pos.x, point.y + pos.y);
    return TRUE;
}

void CItemsListView::TrackRubberBand(UINT flags, POINT point) {
    const CRect old = m_rcRubberBand;
    const CPoint pos = GetScrollPosition();
    m_rcRubberBand.right = point.x + pos.x;
    m_rcRubberBand.bottom = point.y + pos.y;
    // Runs after the band has its new corner but before any invalidation, so an override that
    // adjusts the band is reflected in the areas repainted below.
    OnRubberBandChanged(flags, point);
    const CRect& band = m_rcRubberBand;
    // True while the moving edge stays on the same side of the anchor. Once it crosses over, the
    // old and new bands no longer differ by a simple strip, so both are repainted whole.
    const bool sameSideX = (old.right >= old.left) == (band.right >= band.left);
    const bool sameSideY = (old.bottom >= old.top) == (band.bottom >= band.top);
    if (sameSideX && sameSideY) {
        // Only the strips the moving edges swept.
        const CRect whole = Normalized(CRect(old.left, old.top, band.right, band.bottom)) |
                            Normalized(old);
        if (old.right != band.right) {
            // With the anchor at (10, 10), moving the corner from (50, 40) to (70, 40) gives the
            // strip (50, 10, 70, 40), widened to (49, 9, 71, 41) so the frame lines at its borders
            // are redrawn too.
            CRect strip = Normalized(CRect(old.right, whole.top, band.right, whole.bottom));
            strip.InflateRect(1, 1);
            InvalidateDocRect(strip, FALSE);
        }
        if (old.bottom != band.bottom) {
            CRect strip = Normalized(CRect(whole.left, old.bottom, whole.right, band.bottom));
            strip.InflateRect(1, 1);
            InvalidateDocRect(strip, FALSE);
        }
    } else {
        CRect a = Normalized(old), b = Normalized(band);
        a.InflateRect(1, 1);
        b.InflateRect(1, 1);
        InvalidateDocRect(a, FALSE);
        InvalidateDocRect(b, FALSE);
    }
}

void CItemsListView::EndRubberBand(UINT, POINT) {
    // The capture is released only if this window still holds it, so another window's capture is
    // not taken away.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CRect band = Normalized(m_rcRubberBand);
    band.InflateRect(1, 1);
    // Must come before the band is emptied, or the area to repaint would be lost.
    InvalidateDocRect(band, TRUE);
    m_rcRubberBand.SetRectEmpty();
}

void CItemsListView::CancelRubberBand(UINT flags, POINT point) {
    EndRubberBand(flags, point);
    SelectAll(FALSE);
}

void CItemsListView::FinishRubberBand(UINT flags, POINT point, const RECT& band) {
    EndRubberBand(flags, point);
    const CRect normal = Normalized(band);
    // Replaces the selection rather than adding to it: items the band misses are deselected.
    for (int i = 0; i < GetItemCount(); ++i) SetItemSelected(i, HitTestItemRect(i, normal));
}

void CItemsListView::DrawDragFrame(CDC* dc) {
    if (!dc || !TestViewFlags(VF_RECTSEL)) return;
    const CRect band = Normalized(m_rcRubberBand);
    if (band.IsRectEmpty()) return;
    CBrush fill(kBandFill);
    CBrush* old = dc->SelectObject(&fill);
    // The band tints what lies under it: the pattern ANDed with the picture.
    dc->BitBlt(band.left, band.top, band.Width(), band.Height(), dc, band.left, band.top,
               MERGECOPY);
    // The old brush goes back into the device context before the fill brush is destroyed at the
    // end of the function.
    dc->SelectObject(old);
    CBrush frame(kBandFrame);
    dc->FrameRect(&band, &frame);
}

BOOL CItemsListView::HitTestItemRect(int i, const RECT& rect) const {
    const CAlbumPage* item = GetItem(i);
    if (!item) return FALSE;
    const RECT frame = item->GetPartRect(CItem::HT_ITEM);
    RECT overlap;
    // Needs a real overlap: rectangles that merely share an edge do not count here, unlike in
    // InvalidateItem. A band of zero width or height therefore hits nothing.
    return ::IntersectRect(&overlap, &frame, &rect);
}

BOOL CItemsListView::IsInsideView(int, int x, int y) const {
    // Compares the point with one cell whose corner is at (0, 0), whatever the item index; both
    // limits are inclusive.
    return x >= 0 && x <= m_sizeItem.cx && y >= 0 && y <= m_sizeItem.cy;
}

// ---- auto-scroll -----------------------------------------------------------------------------

BOOL CItemsListView::GetAutoScrollStep(POINT point, double* dx, double* dy) const {
    *dx = *dy = 0;
    if (!TestViewFlags(VF_RECTSEL)) return FALSE;
    CRect client;
    GetClientRect(&client);
    return kovanta::AutoScrollStep(point, client, dx, dy);
}

int CItemsListView::OnCreate(LPCREATESTRUCT cs) {
    if (CScrollView::OnCreate(cs) == -1) return -1;
    // Started once the base class has succeeded and not tied to a rubber band; ticks outside a
    // band find no scroll step and just disarm the edge.
    SetTimer(m_nTimerId, kAutoScrollMs);
    return 0;
}

void CItemsListView::OnTimer(UINT_PTR id) {
    CScrollView::OnTimer(id);
    if (m_nTimerId == 0 || id != m_nTimerId) return;
    const DWORD where = ::GetMessagePos();
    // The signed casts matter on desktops with monitors left of or above the primary one: a low
    // word of 0xFFF6 means -10, not 65526.
    POINT point{short(LOWORD(where)), short(HIWORD(where))};
    ScreenToClient(&point);
    double dx, dy;
    const BOOL atEdge = GetAutoScrollStep(point, &dx, &dy);
    // The pointer must rest in an edge zone for a whole tick before scrolling starts.
    if (atEdge && m_bEdgeArmed) {
        CRect client;
        GetClientRect(&client);
        int mapMode;
        SIZE total, page, line;
        GetDeviceScrollSizes(mapMode, total, page, line);
        const CPoint pos = GetScrollPosition();
        const POINT target =
            kovanta::AutoScrollTarget(pos, m_sizeItem, dx, dy, total, client.Size());
        // If the target equals the current position, nothing is repainted and OnAutoScrolled is
        // not called.
        if (target.x != pos.x || target.y != pos.y) {
            ScrollToPosition(target);
            Invalidate(TRUE);
            OnAutoScrolled();
        }
    }
    // Updated on every tick of this timer, so a single tick away from the edge starts the wait
    // again.
    m_bEdgeArmed = atEdge;
}

void CItemsListView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
}
