// CThumbContainer: the view of the thumbnail pane. It hosts the thumbnail list and is the
// pane's command target: it copies, cuts, pastes, deletes and renames files of the shown folder,
// opens the selected image in the editor or its properties, pastes the selected files into the
// album, switches the view mode, selects all thumbnails and refreshes the folder. It shows the
// pane's context menus, lets the user drag files out of the list and takes files dropped onto
// it, copying or moving them into the shown folder (a dropped folder is shown instead).
//
// The list's own scroll bars are off: the pane's skinned bars drive it. The vertical bar stands
// at the right and shows, enabled, when the list needs it (otherwise its strip stays empty);
// the horizontal bar shows only when the list is wider than the pane.
#pragma once

#include "album/exchangedata.h"
#include "platform/ui/oledroptarget.h"
#include "platform/ui/view.h"

#include <memory>

class CScrollBarCustom;
class CThumbListCtrl;

class CThumbContainer : public CView {
    DECLARE_DYNCREATE(CThumbContainer)

public:
    CThumbContainer();
    ~CThumbContainer() override;

    void OnDraw(CDC*) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    CThumbListCtrl* GetListCtrl() const { return m_pList.get(); }
    // Loads the work path and lets the list follow folders from now on; the frame calls it once,
    // at its first idle pass.
    void Refresh();
    void SetViewMode(int mode);

    // Tests of the context menu and the frame's command states.
    BOOL IsActiveView() const;
    BOOL CanRename() const;
    BOOL CanEditImage() const;
    BOOL CanDelete() const;
    BOOL CanPaste() const;
    BOOL HasItems() const;
    BOOL HasSelection() const;

    void RecalcLayout();
    // Ranges, pages and positions of both bars from the list, and which bars it needs.
    void SyncScrollBars();
    // Only the bars' positions follow the list (after it scrolled).
    void UpdateScrollBars();
    void SetScrollBarsActive(BOOL active);

    // Commands.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    void OnRename();
    void OnEditImage();
    void OnProperties();
    void OnPasteInAlbum();
    void OnViewMode(UINT id);
    void OnSelectAll();
    void OnRefresh();

    // Messages, and the two notifications of the list that it acts on (the list handles its
    // others itself, reflected).
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSetFocus(CWnd* old);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnRClick(NMHDR* header, LRESULT* result);

private:
    // Selected files into a record of the file-list format, onto the clipboard with `effect`.
    void PutSelectionOnClipboard(DROPEFFECT effect);
    void ShowContextMenu(int popup, POINT screen);
    // Copies or moves the record's files into the shown folder with the monitor and the album's
    // watching paused; TRUE when the transfer succeeded.
    BOOL TransferIntoFolder(CExchangeData& data, UINT operation);

    // What the list's scrolling looks like in one direction.
    struct ScrollState {
        int max = 0;
        int page = 0;
        int pos = 0;
        bool needed = false;
    };
    ScrollState ListScroll(bool vertical) const;
    // Places the list and the bars for the bars the list needs.
    void PlaceChildren(bool horizontalNeeded);

    std::unique_ptr<CThumbListCtrl> m_pList;
    std::unique_ptr<CScrollBarCustom> m_pVertBar;
    std::unique_ptr<CScrollBarCustom> m_pHorzBar;
    bool m_bHorzShown = false;
    CExchangeData m_exchangeData;
    COleDropTarget m_dropTarget;
    BOOL m_bDragging = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
};
