// CShellTreeCtrl: the folder tree of the browser's folder pane. It shows the folder namespace
// (platform/shell) from the desktop down: Home, Pictures and the computer, which holds "/" and
// the mounted volumes. Nodes are filled when first opened and kept in step afterwards: a
// refresh walks the opened levels only, keeps their expansion, renames, removes and inserts in
// sorted order. The selected folder is what the thumbnail list shows and the browser's work
// path.
//
// The tree lets the user rename a folder in place, offers New Folder, Delete (to the trash), Cut,
// Copy, Paste and Properties on its context menu, on keys and on the pane's Edit commands, takes
// drops of files and drags folders within itself. It follows changes made by other programs by
// watching every opened folder (WM_FOLDER_CHANGED, one refresh for a burst) and volumes as they
// come and go (WM_DEVICECHANGE, handed on by the main frame).
//
// The top-level places and volume roots are never renamed, deleted, cut or dragged.
#pragma once

#include "browser/shelltreedroptarget.h"
#include "browser/shelltreeitem.h"
#include "platform/ui/treectrl.h"

#include <memory>
#include <string>
#include <vector>

class CFolderMonitor;
class CThumbContainer;

// Posted to the tree by the thumbnail list once no loader holds files of the folder to delete.
constexpr UINT WM_TREE_LOADER_STOPPED = WM_USER + 133;
// The tree tells its pane (WM_COMMAND, wParam kTreeScrollNotify) that its rows changed
// (lParam kTreeLayoutChanged) or only its scroll position (lParam kTreeScrolled).
constexpr WPARAM kTreeScrollNotify = 1111;
constexpr LPARAM kTreeLayoutChanged = 1111;
constexpr LPARAM kTreeScrolled = 1112;

class CShellTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CShellTreeCtrl)

public:
    CShellTreeCtrl();
    ~CShellTreeCtrl() override;

    // ---- the pane's operations --------------------------------------------------------------
    // Rebuilds the tree, opens it down to `path` (Home when that cannot be opened) and selects
    // it. Null for an empty path.
    HTREEITEM SelectPath(const std::string& path);
    // Brings every opened level up to date with the namespace; nothing without a selection.
    void Refresh();
    void SetThumbContainer(CThumbContainer* container) { m_pThumbs = container; }
    void BeginRename();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // ---- nodes ------------------------------------------------------------------------------
    CShellTreeItem* ItemOf(HTREEITEM node) const;
    // The node's file-system path; empty for the computer or without a record.
    std::string PathOf(HTREEITEM node) const;
    // Whether the node's folder is the folder of one of its ancestors below the desktop (same
    // device and inode).
    bool IsOnItsOwnPath(HTREEITEM node) const;
    // The child of `node` (the top level for null) whose path is `path`.
    HTREEITEM FindChild(HTREEITEM node, const std::string& path) const;
    // The child of `node` (the top level for null) that names the place `items`.
    HTREEITEM FindChildItems(HTREEITEM node, const kovanta::ShellItems& items) const;
    // The node of the place `items` among the nodes there are (nothing is opened); null when
    // it is not shown.
    HTREEITEM NodeOfItems(const kovanta::ShellItems& items) const;
    // Opens the tree down to the folder `path` (through Home when it lies there, else through
    // the computer and the volume holding it); the folder's node or null.
    HTREEITEM ExpandPath(const std::string& path);
    // Brings the node's children up to date: gone ones removed, names and expand buttons
    // updated, opened children refreshed in turn, new ones inserted in order.
    void FillChildren(HTREEITEM node);
    // Fills the node and opens it (a node of a removable, optical or network volume stays
    // closed).
    void ExpandNode(HTREEITEM node);
    // Drops the node's children and expands it again.
    void RefreshNode(HTREEITEM node);
    // Shows the folder (the selected node's for an empty path) in the thumbnail list and makes
    // it the work path.
    void ShowFolder(const std::string& path);
    // The folders watched for changes: every opened node's and the selected one's.
    std::vector<std::string> WatchedFolders() const;

    // ---- file operations --------------------------------------------------------------------
    // Runs the program's shell file operation with the album's folder watching paused; true
    // when everything was done and nothing was cancelled.
    bool FileOperation(UINT operation, const std::vector<std::string>& sources,
                       const std::string& target);
    // Moves or copies `sources` into the node's folder, then refreshes the node and the
    // sources' old parents. Answers the effect performed.
    DROPEFFECT TransferInto(HTREEITEM node, const std::vector<std::string>& sources,
                            DROPEFFECT effect);
    // Moves (copies with `copy`) the folder of `dragged` into the folder of `drop`, then
    // refreshes the drop node and the old parent and selects the folder at its new place.
    bool MoveFolderNode(HTREEITEM dragged, HTREEITEM drop, bool copy);
    // Renames the node's folder to `name`; false, changing nothing, when the name is not valid
    // or taken (the user is told) or the rename failed.
    bool RenameNode(HTREEITEM node, const std::string& name);
    // Creates "New Folder" (or the first free "New Folder (n)") in the selected folder and
    // starts editing its label; its node or null.
    HTREEITEM NewFolder();
    // Deletes the selected folder to the trash at once (after the loader let go of it).
    void DeleteSelectedNow();

    // ---- context menu -----------------------------------------------------------------------
    // The commands of the folder menu enabled for `node`.
    std::vector<UINT> MenuCommandsFor(HTREEITEM node) const;
    // The drop effect of dropping `sources` onto `node` (Ctrl copies).
    DROPEFFECT DropEffectOn(HTREEITEM node, const std::vector<std::string>& sources,
                            bool ctrl) const;
    void ShowContextMenu(HTREEITEM node, POINT screen);

    // Tells the pane that rows changed (it shows the tree again from its left edge) and where
    // the tree is scrolled; NotifyScrollPosition tells only the latter.
    void NotifyScrollChange();
    void NotifyScrollPosition();

    // ---- messages ---------------------------------------------------------------------------
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnItemExpanded(NMHDR* header, LRESULT* result);
    void OnDeleteItem(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnRClick(NMHDR* header, LRESULT* result);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnMouseMove(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDown(UINT flags, POINT point);
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnRename();
    void OnNewFolder();
    void OnDelete();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnProperties();
    LRESULT OnLoaderStopped(WPARAM, LPARAM);
    LRESULT OnFolderChanged(WPARAM, LPARAM);
    // Volumes arriving or leaving: the computer's children follow.
    LRESULT OnDeviceChange(WPARAM event, LPARAM data);

private:
    HTREEITEM InsertNode(HTREEITEM parent, kovanta::ShellItems items, DWORD flags);
    // The node's text (kept in `text`), icons and expand button from the namespace.
    void FillItemInfo(TVITEM& item, const CShellTreeItem& record, std::string& text) const;
    void SortChildrenOf(HTREEITEM parent);
    HTREEITEM ComputerNode() const;
    // Watches every opened folder and the selected one again.
    void WatchFolders();
    void StopWatching();
    // The selected node's folder onto the clipboard, to be moved or copied.
    void PutSelectionOnClipboard(DROPEFFECT effect);
    void PauseAlbumWatching(bool pause);
    // The thumbnail list shows the work path again and follows it.
    void ResumeThumbnails();
    void EndFolderDrag();

    CThumbContainer* m_pThumbs = nullptr;
    // While set, a selection change shows nothing and folder changes are dropped.
    BOOL m_bBusy = FALSE;
    std::unique_ptr<CFolderMonitor> m_pMonitor;
    CShellTreeDropTarget m_dropTarget;
    // The folder drag.
    HTREEITEM m_hDragItem = nullptr;
    HTREEITEM m_hDropItem = nullptr;
    HTREEITEM m_hHoverItem = nullptr;
    HIMAGELIST m_hDragImage = nullptr;
    BOOL m_bDragging = FALSE;
    BOOL m_bDropAllowed = FALSE;
    int m_nHoverTicks = 0;
    // The drag's cursors: move, copy (Ctrl held) and no drop.
    HCURSOR m_hMoveCursor = nullptr;
    HCURSOR m_hCopyCursor = nullptr;
    HCURSOR m_hNoDropCursor = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};
