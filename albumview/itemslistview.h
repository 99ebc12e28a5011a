// CItemsListView: a scrolling view of an ordered list of items (album pages) laid out row by row
// in a grid of equal cells, with hit testing, per-item selection and focus bits, a rubber band,
// a drop marker and auto-scrolling while a rubber band rests near an edge. It holds no album
// logic beyond the page rectangles; the album view derives from it. The album cursor reads the
// item list through IAlbumItemList.
#pragma once

#include <string>
#include <vector>

#include "album/albumcursor.h"
#include "platform/gdi/crect.h"
#include "platform/ui/scrollview.h"

class CAlbumPage;

class CItemsListView : public CScrollView, public IAlbumItemList {
    DECLARE_DYNAMIC(CItemsListView)

public:
    // View flags.
    enum : DWORD {
        VF_DRAGGING = 0x4,     // an item drag started by this view runs
        VF_RECTSEL = 0x10,     // a rubber band is being dragged
        VF_SELECT = 0x20,      // a Ctrl or rubber-band selection is under way
        VF_LOCKDRAG = 0x40,    // no drag for the current press
        VF_PAGES = 0x40000,    // the view works on pages
        VF_IMAGES = 0x100000,  // the view works on cells
        VF_MODES = VF_PAGES | VF_IMAGES,
    };
    static constexpr UINT_PTR kAutoScrollTimer = 1;
    static constexpr UINT kAutoScrollMs = 100;

    CItemsListView();
    ~CItemsListView() override;

    // ---- the item list ----
    int GetItemCount() const override { return int(m_items.size()); }
    CAlbumPage* GetItem(int i) const override;
    void InsertItem(int i, CAlbumPage* item);
    void RemoveItem(int i);
    void RemoveAllItems() { m_items.clear(); }
    int FindItem(const CAlbumPage* item) const;
    DWORD GetItemFlags(int i) const;

    // ---- selection and focus bits ----
    // on: 1 sets, 0 clears, -1 toggles; an item whose SEL or FOC changed is invalidated.
    virtual void SetItemState(int i, DWORD mask, int on);
    BOOL IsItemSelected(int i) const;
    void SetItemSelected(int i, BOOL on) { SetItemState(i, CItem::ST_SEL, on ? 1 : 0); }
    void SetItemFocus(int i, BOOL on) { SetItemState(i, CItem::ST_FOC, on ? 1 : 0); }
    void ToggleItemSelection(int i) { SetItemState(i, CItem::ST_SEL, IsItemSelected(i) ? 0 : 1); }
    void SelectRange(int a, int b, BOOL on);
    void ToggleRange(int a, int b);
    void SelectAll(BOOL on) { SelectRange(0, GetItemCount(), on); }
    void ToggleAll() { ToggleRange(0, GetItemCount()); }
    void SelectOnly(int i);
    void SetFocusItem(int i);
    int GetFocusItem() const { return GetNextFocusItem(-1); }
    int GetNextFocusItem(int i) const;

    // ---- view flags ----
    DWORD GetViewFlags(DWORD mask = 0) const { return mask ? (m_dwViewFlags & mask) : m_dwViewFlags; }
    DWORD TestViewFlags(DWORD mask) const { return m_dwViewFlags & mask; }
    void SetViewFlag(DWORD mask, BOOL on);
    void SetViewFlags(DWORD mask, DWORD value) { m_dwViewFlags = (m_dwViewFlags & ~mask) | (value & mask); }
    std::string FormatViewFlags() const;

    // ---- the grid ----
    SIZE GetItemSize() const { return m_sizeItem; }
    int GetZoomMode() const { return m_nZoomMode; }
    // The item's own rectangle in document coordinates; empty for a missing item.
    RECT GetItemRect(int i) const;
    // Without `recalc` the cached count; else from the client width (less the vertical bar's
    // width with `withScrollBar`), cached.
    int GetColumnCount(BOOL recalc = FALSE, BOOL withScrollBar = FALSE);
    int GridIndexFromPoint(int x, int y) const;
    // The grid index; an existing item also runs its own hit test at the document point.
    int HitTestPoint(int x, int y);
    void GetInsertPosition(int x, int y, int* index, BOOL* after) const;
    int GetInsertIndex(int x, int y) const;
    void SetDropMarker(int i, BOOL after, BOOL show);
    void InvalidateItem(int i);
    void InvalidateItems(int a, int b);
    // Scrolls so that the rectangle (document coordinates) is visible; TRUE when it scrolled.
    BOOL EnsureRectVisible(const RECT& rect);
    BOOL EnsureItemVisible(int i);
    // The client rectangle in document coordinates.
    CRect GetVisibleDocRect() const;
    const CRect& GetRubberBand() const { return m_rcRubberBand; }

    // ---- overridable operations ----
    virtual void GetItemsExtent(SIZE* extent) const { *extent = SIZE{1, 1}; }
    virtual std::string GetItemTypeName(int) const { return std::string(); }
    virtual void OnBeginDrag(UINT, POINT) {}
    virtual RECT GetDropMarkerRect(int i, BOOL after) const;
    virtual void DrawDropMarker(CDC* dc, int i, BOOL after);
    virtual BOOL BeginRubberBand(UINT flags, POINT point);
    virtual void EndRubberBand(UINT flags, POINT point);
    virtual void TrackRubberBand(UINT flags, POINT point);
    virtual void CancelRubberBand(UINT flags, POINT point);
    virtual void FinishRubberBand(UINT flags, POINT point, const RECT& band);
    virtual void OnRubberBandChanged(UINT, POINT) {}
    virtual void DrawDragFrame(CDC* dc);
    virtual BOOL HitTestItemRect(int i, const RECT& rect) const;
    virtual BOOL GetAutoScrollStep(POINT point, double* dx, double* dy) const;
    virtual BOOL IsInsideView(int item, int x, int y) const;

    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;

protected:
    // Invalidates a rectangle given in document coordinates.
    void InvalidateDocRect(const RECT& rect, BOOL erase);
    // After an auto-scroll tick moved the picture.
    virtual void OnAutoScrolled() {}

    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);

    std::vector<CAlbumPage*> m_items;
    int m_nZoomMode = 2;
    UINT_PTR m_nTimerId = kAutoScrollTimer;
    BOOL m_bEdgeArmed = TRUE;
    int m_nColumns = 1;
    int m_nMarkerIndex = -1;
    BOOL m_bMarkerAfter = FALSE;
    BOOL m_bMarkerShown = FALSE;
    CRect m_rcRubberBand;
    SIZE m_sizeItem = {1, 1};
    DWORD m_dwViewFlags = VF_IMAGES;

    DECLARE_MESSAGE_MAP()
};
