// Kovanta's main frame: it creates the panes once, each a view of the album document, and lays
// them out by hand from the pane rectangles, with three splitter bars between them whose
// positions are kept as percentages in the window layout of the settings.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/ui/framewnd.h"
#include "uikit/buttoncustomextoolbar.h"
#include "uikit/editcustom.h"
#include "uikit/statusbarcustom.h"
#include "uikit/toolbarcustom.h"
#include "viewer/commands.h"
#include "uikit/framecustomwnd.h"
#include "uikit/skinframewnd.h"
#include "viewer/panelayout.h"

namespace kovanta::viewer {
// The registered messages the frame hears from the album model.
extern const UINT kLinkChangeMessage;  // "LINK~CHANGE"
extern const UINT kUndoChangeMessage;  // "UNDO~CHANGE"
}  // namespace kovanta::viewer

class CTreeShellCustom;
class CThumbContainer;
class CInfoViewEx;
class CAlbumContainer;
class CAlbumView;
class CThumbViewSwitch;

// Control ids of the frame's children.
enum : UINT {
    IDC_FOLDER_BOX = 1001,
    IDC_REFRESH_BUTTON = 1002,
    IDC_FOLDER_TREE = 1003,
    IDC_INFO_PANE = 1005,
    IDC_ALBUM_VIEW = 1006,
    IDC_THUMB_PANE = 1024,
    IDC_ALBUM_NAME_BOX = 1008,
    IDC_ALBUM_CONTAINER = 1026,
    IDC_ALBUM_TOOLBAR = 1009,
    IDC_EDIT_IMAGE_BUTTON = 1062,
    IDC_THUMB_VIEW_SWITCH = 1010,
};

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    // The panes are placed by OnSize, never by the base class's single-pane layout.
    void RecalcLayout(BOOL) override {}

    void ComputeDefaultLayout(int cx, int cy);
    void LayoutTopButtons(int w, int h);
    // Places the bars from the percentages; none leaves the layout as it is.
    void LayoutPanes(const std::optional<std::array<float, 3>>& percents);
    // Stores the bar positions as percentages into the settings' window layout.
    void CapturePanePercents();

    const kovanta::viewer::PaneLayout& Layout() const { return m_layout; }
    CTreeShellCustom* GetFolderTree() const { return m_tree; }
    CThumbContainer* GetThumbContainer() const { return m_thumbs; }
    CInfoViewEx* GetInfoView() const { return m_info; }
    CAlbumContainer* GetAlbumContainer() const { return m_container; }
    CAlbumView* GetAlbumView() const { return m_albumView; }
    // The size of the album tool bar (its default before it exists).
    SIZE ToolBarSize() const;
    CToolBarCustom& AlbumToolBar() { return m_toolBar; }
    // The two top buttons: refresh, and edit image left of it.
    CButtonCustomExToolBar* RefreshButton() const { return m_refreshButton.get(); }
    CButtonCustomExToolBar* EditImageButton() const { return m_editImageButton.get(); }
    // The main menu from the resources with the tool bar's icons; the caller owns the handle.
    HMENU LoadMainMenu();
    // Enables the album tool bar's buttons by what the album allows.
    void UpdateAlbumToolbar();
    // The frame's idle pass: the document's own idle work, the album name box shows the album's
    // title and the tool bar follows the album. Answers whether it wants more idle time (never).
    BOOL OnIdleUpdate(LONG count);
    // The two rounded text displays: the current folder at the top, the album's name above the
    // album tool bar.
    CEditCustom& FolderBox() { return m_folderBox; }
    CEditCustom& AlbumNameBox() { return m_albumNameBox; }
    // Writes `text` into the folder box and repaints it.
    void SetFolderText(LPCSTR text);
    // A pane's rectangle in screen coordinates: 0 refresh button, 1 view switch, 2 folder box,
    // 3 tree, 4 thumbnail inner, 5 album name box, 6 album tool bar, 7 information pane,
    // 8 album view. FALSE for any other index.
    BOOL GetPaneFrameRect(int index, RECT* rect) const;
    // The height the panes share of a client area `height` pixels high: the status bar's is
    // taken off.
    int PaneAreaHeight(int height) const;

    // Status-bar texts by indicator id; an id that is not a pane of the bar changes nothing.
    static int FindIndicator(UINT id);
    void SetPaneTextById(UINT id, const CString& text);
    // Widens the size and free-space panes to their widest texts.
    void FitStatusPanes();
    void ResetPaneTexts();
    CStatusBarCustom& StatusBar() { return m_statusBar; }
    // What the panes answer for the commands the frame decides.
    kovanta::viewer::PaneAnswers AskPanes() const;

    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // The window is closing: the program takes no request of a later start from now on.
    void OnDestroy();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnPaint();
    // Add Page: a new page at the end of the album.
    void OnLayoutAddPage();
    // The skinned frame's keyboard side of the menu bar and the framed boxes of the border
    // painter.
    BOOL PreTranslateMessage(MSG* msg) override;
    void UpdateRegionsLeft();
    void UpdateRegionsRight();
    void OnUpdateStatusPane(CCmdUI* ui);
    void OnUpdateByPanes(CCmdUI* ui);
    // The top buttons are enabled exactly when their commands are.
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    // Refresh (F5, the refresh button): the thumbnail pane reads its folder again and the album
    // re-checks its images.
    void OnViewRefresh();

    // The bar under `point` (client coordinates): 1 to 3, or 0.
    int BarAt(POINT point) const;

    // ---- the album view's entries (mainframealbum.cpp) ----
    // The pane that had the focus last: 1 folder tree, 3 album view, else the thumbnails.
    // Which pane the user worked in last: 1 the folder tree, 3 the album view, any other value
    // the thumbnail pane. Activation gives that pane the focus back.
    void SetActivePaneKind(int kind) { m_nActivePaneKind = kind; }
    void RestorePaneFocus();
    int GetActivePaneKind() const { return m_nActivePaneKind; }
    // Once, at the first idle pass: the panes lay themselves out again.
    void DoPendingRelayout();
    void OnViewZoom(UINT id);
    void OnUpdateViewZoom(CCmdUI* ui);
    void OnZoomStep(UINT id);
    void OnLayoutSelectAll();
    // Ctrl+A: select all in the pane that has the focus.
    void OnSelectAll();
    // Edit > Select All Thumbnails from whichever pane is active: the thumbnail pane selects
    // every thumbnail, under the wait cursor.
    void OnEditSelectAllThumbs();
    // "LINK~CHANGE": the album's images changed on disk.
    LRESULT OnLinkChange(WPARAM, LPARAM);
    // "UNDO~CHANGE": the album's undo lists changed.
    LRESULT OnUndoChange(WPARAM, LPARAM);
    // The album view's frame entries: Delete All Pages, Insert Album.
    void OnLayoutDeleteAll();
    void OnFileInsertAlbum();
    // The thumbnail view modes of the switch's menu: Large 1 to Detail 4.
    void OnThumbnailSize(UINT id);
    // The album answers of AskPanes.
    void AskAlbumView(kovanta::viewer::PaneAnswers& answers) const;
    // Volumes arriving or leaving: the folder tree follows them.
    LRESULT OnDeviceChange(WPARAM event, LPARAM data);

    // ---- help, settings and the information pane (mainframeinfo.cpp) ----
    // WM_HELP (F1): the help topic of the active pane.
    LRESULT OnHelpInfo(WPARAM, LPARAM);
    // Help and Contents open the help's contents, Index its index, Search its search.
    void OnHelpCommand(UINT id);
    // Opens the branding's web address (http and https only).
    void OnHelpWebsite();
    void OnEditPreferences();
    // "QMSG~ITEM~CLICKED": the information pane shows the file whose path the message carries.
    LRESULT OnItemClicked(WPARAM, LPARAM lParam);

private:
    // Hooks the skinned frame onto the new window.
    void AttachSkin();
    void MoveChildren();
    void SetPaneRegions();
    void ClientSize(int* w, int* h) const;
    void MoveChild(CWnd* child, const RECT& rect);

    static HACCEL LoadMainAccelerators();
    BOOL CreateAlbumToolBar();
    BOOL CreateTextBox(CEditCustom& box, UINT id, const RECT& rect);
    BOOL CreateTopButtons();
    // Whether the frame's routing enables command `id`.
    bool CommandEnabled(UINT id);
    // The edit-image button's place: left of the refresh button, `gap` pixels from its right.
    RECT EditImageButtonRect(int gap) const;

    CSkinFrameWnd m_skin;
    std::unique_ptr<CFrameCustomWnd> m_border;
    CStatusBarCustom m_statusBar;
    CToolBarCustom m_toolBar;
    std::unique_ptr<CButtonCustomExToolBar> m_refreshButton;
    std::unique_ptr<CButtonCustomExToolBar> m_editImageButton;
    CEditCustom m_albumNameBox;
    CEditCustom m_folderBox;
    CString m_statusTexts[10];
    kovanta::viewer::PaneLayout m_layout;
    CTreeShellCustom* m_tree = nullptr;
    CThumbContainer* m_thumbs = nullptr;
    CInfoViewEx* m_info = nullptr;
    CAlbumContainer* m_container = nullptr;
    CAlbumView* m_albumView = nullptr;
    // The thumbnail view switch in the switch box.
    std::unique_ptr<CThumbViewSwitch> m_thumbSwitch;
    // The thumbnail pane starts following the work path at the frame's first idle pass.
    bool m_bThumbsStarted = false;
    int m_dragBar = 0;     // the bar being dragged, 0 for none
    int m_nActivePaneKind = 3;
    BOOL m_bPendingRelayout = TRUE;
    int m_dragOffset = 0;  // pointer position less the bar's edge when the drag began

protected:
    DECLARE_MESSAGE_MAP()
};
