// CAlbumView: the album pane. It lays the open album's pages out as a grid of equal page cells
// scaled by one of the zoom modes, draws them (an empty album shows a sample page), keeps its
// scroll sizes and the surrounding album container in step, follows the document's update
// hints, and turns mouse presses, pointer movement, keys and navigation commands into a focused
// item and a selection of pages or of cells kept in the items' state bits and the album cursor.
// Layout, zoom and drawing are in albumview.cpp; selection, mouse and keys in
// albumviewinput.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "album/albumcursor.h"
#include "albumview/itemslistview.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/oledroptarget.h"
#include "platform/ui/pptooltip.h"
#include "uikit/albumcontainer.h"

class CAlbumDoc;
class CAlbumHint;
class CAlbumPage;
class CCmdUI;
class CExchangeData;
class CExchangeItem;
class CImageItem;
class COleDataObject;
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
    // The pages or cells selected, in the view's mode, as the marks stand now.
    int CountSelection() const;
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

    // ---- clipboard and drag and drop (albumviewtransfer.cpp) ----
    // The selected pages with their cells; a record with no page is emptied. Answers the pages
    // stored.
    int CopySelectedPages(CExchangeData& data);
    // The selected (or focused) cells, page by page, with where they are.
    struct SelectedCell {
        CImageItem* cell;
        int page, slot;
    };
    std::vector<SelectedCell> SelectedCells() const;
    // The selected cells that have an existing image file or are text places; a record with no
    // cell is emptied. The cells stored go to `copied` when given.
    int CopySelectedImages(CExchangeData& data, std::vector<CImageItem*>* copied = nullptr);
    // Pastes the pages of an album file (`albumPath` not empty) or of the data object (null:
    // the clipboard) before the target's page. A file that is missing or no album is told to
    // the user and pastes nothing. Answers the pages inserted.
    int PastePages(COleDataObject* data, const std::string& albumPath,
                   const CAlbumCursor* target);
    // Pastes the cells or files of the data object (null: the clipboard) from the target cell
    // on, asking for a further page whenever one fills up; with `move` a single cell swaps
    // with its source. Answers the items placed.
    int PasteImages(COleDataObject* data, const CAlbumCursor* target, BOOL move);
    // The same with a record already read: the tests' way in.
    int PasteImageRecord(CExchangeData& record, const CAlbumCursor* target, BOOL move);
    int PastePageRecord(CExchangeData& record, const CAlbumCursor* target);
    void DeleteSelectedPages(CAlbumCursor& cursor);
    // Empties the selected cells (with a non-zero mask only those with a bit of it).
    void DeleteSelectedCells(DWORD mask);
    // Empties exactly these cells.
    void EmptyCells(const std::vector<CImageItem*>& cells);
    // A page read from `item`, or one made through the Add Page dialog without it, inserted
    // at `index`; nullptr when none was made.
    CAlbumPage* InsertPageAt(CExchangeItem* item, int index);
    CAlbumPage* GetOrCreateTargetPage(CAlbumCursor& cursor);
    CImageItem* FindSourceCell(const CExchangeItem& item) const;
    void SwapIntoSource(CExchangeData& record, int pageIndex, int cellIndex);
    BOOL CanPaste() const;
    BOOL CanPastePage() const;
    // The clipboard's files at the current cursor as one undo step (the thumbnail list's
    // Paste in Album).
    void PasteFiles();
    void ShowDropFeedback(const CAlbumCursor& cursor, BOOL pageData);
    const CAlbumCursor& GetDropCursor() const { return m_dropCursor; }
    const CAlbumCursor& GetFeedbackCursor() const { return m_feedbackCursor; }
    void OnBeginDrag(UINT flags, POINT point) override;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    // Carries out a drop of a record read (its current format tells pages, cells or files) at
    // the drop cursor; only `ownDrag` with a move or link effect moves.
    void DropRecord(CExchangeData& record, DROPEFFECT effect, BOOL ownDrag);
    void SetDropCursor(const CAlbumCursor& cursor) { m_dropCursor = cursor; }

    // ---- commands and menus (albumviewcommands.cpp) ----
    // Shows the information dialog of a cell. Until one is installed Properties is disabled.
    using PropertiesHandler = void (*)(CAlbumView& view, CImageItem& cell);
    static PropertiesHandler SetPropertiesHandler(PropertiesHandler handler);
    BOOL CanShowProperties() const;
    // Registers the system's own clipboard formats before their first use.
    static void EnsureExchangeFormats();
    // The pop-up of the context menu for what the cursor shows (0 album, 1 page, 2 image and
    // text, 3 image, 4 text).
    static int ChoosePopup(const CAlbumCursor& cursor);
    // Enables and greys the entries of a pop-up by the enabling rules.
    void UpdateMenuItems(CMenu* menu);
    // The pop-up the context menu shows for a right-button release at a client point, ready
    // to track; nullptr when there is none.
    CMenu* PrepareContextMenu(UINT flags, POINT point);
    void OnAddPage();
    BOOL AddPageAtFocus();
    BOOL AddPageAtEnd();
    void OnDeletePage();
    // Asks, then deletes every page.
    void OnAlbumDeleteAll();
    void DeleteAllPages();
    void OnCopyPage();
    void OnCopyItem();
    void OnCutPage();
    void OnCutItem();
    void OnDeleteItem();
    void OnPastePage();
    void OnPasteItem();
    void PastePagesAtCursor();
    void OnInsertAlbum();
    // Insert Album with the file already chosen.
    void InsertAlbumFile(const std::string& path);
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste() { OnPasteItem(); }
    void OnEditDelete();
    void OnPaperFull();
    void OnImageFull();
    void OnRotateCW();
    void OnEditCellText();
    void OnEditImageInEditor();
    // The information dialog of the current cell: the one place Properties is handled.
    void OnProperties();
    void OnUpdateProperties(CCmdUI* ui);
#ifndef NDEBUG
    // The paths of the clipboard's file list in a message box.
    void OnAlbumDebug();
#endif
    void OnFilePrint();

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
    void OnRButtonUp(UINT flags, POINT point);
    BOOL AddPageAt(int index);
    // Removes the selected pages as one step labelled `label`, then republishes the images.
    void RemoveSelectedPages(UINT label);
    void SetCurrentCellSizing(int mode, UINT label);
    // Renumbers the pages, re-lays out and repaints after the album's pages changed.
    void AfterPagesChanged(int pageCountBefore);
    // The cursor an undo or redo hint names.
    CAlbumCursor UndoStepCursor(const CAlbumHint& hint);
    // The current cursor with its target below the last page settled.
    CAlbumCursor SettledCursor(BOOL keepPage) const;

    int m_nWheelStep = 50;
    CAlbumCursor m_cursor;
    CPoint m_ptPress;
    // The target marked during a drag, and the one a drop goes to.
    CAlbumCursor m_feedbackCursor;
    CAlbumCursor m_dropCursor;
    // Whether the mark at the feedback cursor is a page drag's: it is taken off as it was made.
    BOOL m_bFeedbackPageData = FALSE;
    std::unique_ptr<COleDropTarget> m_dropTarget;
    std::unique_ptr<CAlbumPage> m_pSamplePage;
    BCMenu m_contextMenu;
    CPPToolTip m_tooltip;
    BOOL m_bTooltipReady = FALSE;
    // The text the tooltip's tool shows now (empty: no tool).
    std::string m_strTipText;
    BOOL m_bInLayout = FALSE;
    // The client size the last layout saw: an unchanged cell in an unchanged client skips it.
    SIZE m_sizeLastClient = {0, 0};
    std::unique_ptr<kovanta::CThumbnailWorker> m_pThumbnails;
    kovanta::CThumbnailSource* m_pPreviousThumbnails = nullptr;

    DECLARE_MESSAGE_MAP()
};
