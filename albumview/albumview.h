// CAlbumView: the album pane. It lays the open album's pages out as a grid of equal page cells
// scaled by one of the zoom modes, draws them (an empty album shows a sample page), keeps its
// scroll sizes and the surrounding album container in step, follows the document's update
// hints, and turns mouse presses, pointer movement, keys and navigation commands into a focused
// item and a selection of pages or of cells kept in the items' state bits and the album cursor.
// Layout, zoom and drawing are in albumview.cpp; selection, mouse and keys in
// albumviewinput.cpp.
#pragma once

#include <memory>

#include "album/albumcursor.h"
#include "albumview/itemslistview.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/pptooltip.h"
#include "uikit/albumcontainer.h"

class CAlbumDoc;
class CAlbumPage;
class CCmdUI;
namespace kovanta {
class CThumbnailWorker;
class CThumbnailSource;
}

class CAlbumView : public CItemsListView, public IAlbumContainerClient {
    DECLARE_DYNCREATE(CAlbumView)

public:
    // Posted by the thumbnail worker: the cell with unique id wParam has its bitmap.
    static constexpr UINT WM_CELL_THUMBNAIL_LOADED = WM_USER + 0x229;

    CAlbumView();
    ~CAlbumView() override;

    CAlbumDoc* GetAlbumDoc() const;
    CAlbumContainer* GetContainer() const;

    // ---- layout, zoom and drawing (albumview.cpp) ----
    // The page cell for the current zoom mode, with or without room for the scroll bars.
    SIZE ComputePageSize(BOOL withBars) const;
    void RecalcLayout();
    void LayoutPages();
    void DrawPages(CDC* dc);
    virtual void UpdateScrollSizes();
    void GetItemsExtent(SIZE* extent) const override;
    std::string GetItemTypeName(int) const override { return "Page"; }
    BOOL IsInsideView(int, int, int) const override { return FALSE; }
    void SetZoomMode(int mode);
    void CycleZoom();
    void OnViewZoom(UINT id);
    void OnUpdateViewZoom(CCmdUI* ui);
    void OnZoomStep(UINT id);
    // Full: the container re-lays out the view and its bars; else it copies the positions.
    void UpdateContainer(BOOL full);
    BOOL DoMouseWheel(UINT flags, short delta, POINT point) override;
    int GetWheelStep() const { return m_nWheelStep; }
    void RefreshItems();
    void RecheckImageFiles();
    void OnFilerefresh();
    CAlbumPage* GetSamplePage() const { return m_pSamplePage.get(); }
    BCMenu& GetContextMenu() { return m_contextMenu; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;

    // ---- what the frame asks ----
    BOOL IsAlbumNotEmpty() const;
    BOOL HasPages() const { return GetItemCount() > 0; }
    BOOL IsActiveView() const;
    BOOL HasSelection() const;
    BOOL CanEditText() const;
    BOOL CanEditImage() const;

    // ---- selection, keyboard and cursor (albumviewinput.cpp) ----
    int CountSelectedPages(DWORD mask) const override;
    int CountSelectedCells(DWORD mask) const override;
    CAlbumCursor HitTestCursor(UINT flags, int x, int y);
    // Clears the bits of `mask` and the focus on every page and cell.
    void ClearStates(DWORD mask);
    void SelectAtCursor(UINT keyFlags, const CAlbumCursor& cursor, BOOL scroll);
    BOOL EnsureCursorVisible(const CAlbumCursor& cursor);
    void OnNavigate(UINT command);
    void HandleKey(UINT virtualKey) override;
    void SelectAllPages();
    CAlbumPage* FirstFocusedPage() const;
    const CAlbumCursor& GetCursor() const { return m_cursor; }
    void OnRubberBandChanged(UINT flags, POINT point) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnAutoScrolled() override { UpdateContainer(FALSE); }
    // The page size of the album's paper in inches (the box one page needs).
    void GetPageInches(double* width, double* height) const;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnScrollBarVPos(WPARAM wParam, LPARAM);
    LRESULT OnScrollBarHPos(WPARAM wParam, LPARAM);
    LRESULT OnThumbnailLoaded(WPARAM wParam, LPARAM);
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnKeyDown(UINT, UINT, UINT) {}
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnNavigateCommand(UINT id) { OnNavigate(id); }
    void ShowCellTip(POINT point);

    int m_nWheelStep = 50;
    CAlbumCursor m_cursor;
    CPoint m_ptPress;
    std::unique_ptr<CAlbumPage> m_pSamplePage;
    BCMenu m_contextMenu;
    CPPToolTip m_tooltip;
    BOOL m_bTooltipReady = FALSE;
    BOOL m_bInLayout = FALSE;
    // The client size the last layout saw: an unchanged cell in an unchanged client skips it.
    SIZE m_sizeLastClient = {0, 0};
    std::unique_ptr<kovanta::CThumbnailWorker> m_pThumbnails;
    kovanta::CThumbnailSource* m_pPreviousThumbnails = nullptr;

    DECLARE_MESSAGE_MAP()
};
