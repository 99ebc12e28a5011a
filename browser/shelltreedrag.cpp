// Drag and drop on the folder tree: files dropped onto a folder node from the thumbnail list or
// another program, and folders dragged within the tree, with hover expansion and edge
// scrolling. Both move by default and copy with Ctrl held.
#include "browser/shelltreectrl.h"

#include "browser/browserservices.h"
#include "browser/foldermonitor.h"
#include "browser/shelltreerules.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "platform/core/paths.h"
#include "platform/shell/shellfileop.h"
#include "platform/ui/filelist.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/winapi.h"

#include <algorithm>

namespace {

// OnBeginDrag starts both timers and EndFolderDrag stops them. OnTimer tells them apart by these
// ids and hands other ids to Default().
constexpr UINT_PTR kScrollTimer = 0x5E1;
constexpr UINT_PTR kExpandTimer = 0x5E2;
constexpr UINT kScrollMs = 100;
constexpr UINT kExpandMs = 500;
// Expand-timer ticks a node is hovered before it opens: between 1 and 1.5 seconds.
constexpr int kExpandTicks = 2;

// Sets the cursor only when it is not the cursor already.
void ShowCursor(HCURSOR cursor) {
    if (::GetCursor() != cursor) ::SetCursor(cursor);
}

}  // namespace

// ---- dropped files -----------------------------------------------------------------------------

bool CShellTreeDropTarget::DroppedFiles(COleDataObject* data, std::vector<std::string>& paths) {
    // Emptied before the checks, so data without a file list leaves m_sources empty on entry, and
    // OnDragOver then answers no drop.
    paths.clear();
    if (!data || !data->IsDataAvailable(CF_HDROP)) return false;
    const auto block = data->GetGlobalData(CF_HDROP);
    return block && kovanta::ui::ReadFileListBlock(*block, paths) && !paths.empty();
}

DROPEFFECT CShellTreeDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                             CPoint point) {
    // The file list is read once on entry; OnDragOver runs again and again during the drag and
    // works from m_sources.
    DroppedFiles(data, m_sources);
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CShellTreeDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD keyState, CPoint point) {
    if (!m_pTree || m_sources.empty()) return DROPEFFECT_NONE;
    // Over empty space the last highlighted node stays the target.
    if (HTREEITEM node = m_pTree->HitTest(point)) m_pTree->SelectDropTarget(node);
    // Before a node has been hit there is no highlighted one. PathOf is then empty and
    // DropEffectOn answers DROPEFFECT_NONE.
    HTREEITEM target = m_pTree->GetDropHilightItem();
    return m_pTree->DropEffectOn(target, m_sources, (keyState & MK_CONTROL) != 0);
}

void CShellTreeDropTarget::OnDragLeave(CWnd*) {
    if (m_pTree) m_pTree->SelectDropTarget(nullptr);
    m_sources.clear();
}

BOOL CShellTreeDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    // The drag is over, so its cached list goes; the files are read again from the data below.
    m_sources.clear();
    if (!m_pTree) return FALSE;
    m_pTree->SelectDropTarget(nullptr);
    HTREEITEM node = m_pTree->HitTest(point);
    std::vector<std::string> files;
    if (!node || !DroppedFiles(data, files)) return FALSE;
    const bool copy = effect == DROPEFFECT_COPY;
    // Asked again for the node under the release point, which need not be the one last
    // highlighted.
    if (m_pTree->DropEffectOn(node, files, copy) == DROPEFFECT_NONE) return FALSE;
    return m_pTree->TransferInto(node, files, copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE) !=
           DROPEFFECT_NONE;
}

// ---- transfers ---------------------------------------------------------------------------------

DROPEFFECT CShellTreeCtrl::DropEffectOn(HTREEITEM node, const std::vector<std::string>& sources,
                                        bool ctrl) const {
    // Dropping "/a/b" onto "/d" moves it, or copies it with Ctrl. Onto "/a", where it already is,
    // or onto "/a/b/c", inside itself, the answer is DROPEFFECT_NONE.
    return kovanta::foldertree::FolderDropEffect(sources, PathOf(node), ctrl);
}

DROPEFFECT CShellTreeCtrl::TransferInto(HTREEITEM node, const std::vector<std::string>& sources,
                                        DROPEFFECT effect) {
    const std::string target = PathOf(node);
    const bool copy = effect == DROPEFFECT_COPY;
    CThumbListCtrl* list = m_pThumbs ? m_pThumbs->GetListCtrl() : nullptr;
    // The list and the tree both stop watching before the files change, so the operation's own
    // changes do not come back as refreshes while the nodes are being updated. m_bBusy covers
    // notifications and selection changes that still arrive.
    if (list) list->StopWatching();
    StopWatching();
    m_bBusy = TRUE;
    const bool done = FileOperation(copy ? FO_COPY : FO_MOVE, sources, target);
    if (done) {
        // The sources' old folders lose them: their nodes are brought up to date where shown.
        if (!copy) {
            for (const std::string& source : sources) {
                kovanta::ShellItems items;
                // A source whose folder has no items in the namespace is passed over; the others
                // are still handled.
                if (!kovanta::ItemsForPath(std::string(kovanta::PathFolder(source)), items)) continue;
                if (HTREEITEM parent = NodeOfItems(items)) FillChildren(parent);
            }
        }
        RefreshNode(node);
    }
    // From here on the steps run after a failed operation too, because watching was stopped in
    // either case. The flag is cleared first, since selection changes show nothing while it is
    // set.
    m_bBusy = FALSE;
    ResumeThumbnails();
    WatchFolders();
    NotifyScrollChange();
    if (!done) return DROPEFFECT_NONE;
    return copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool CShellTreeCtrl::MoveFolderNode(HTREEITEM dragged, HTREEITEM drop, bool copy) {
    const CShellTreeItem* record = ItemOf(dragged);
    if (!record || kovanta::IsFixedShellPlace(record->items)) return false;
    // Both paths are taken while the handles are good: RefreshNode(drop) deletes child nodes, and
    // `dragged` may be among them. After the operation only the paths and `drop` are used.
    const std::string source = PathOf(dragged);
    const std::string target = PathOf(drop);
    if (DropEffectOn(drop, {source}, copy) == DROPEFFECT_NONE) return false;
    StopWatching();
    const bool done = FileOperation(copy ? FO_COPY : FO_MOVE, {source}, target);
    if (done) {
        // Keeps SelectItem below from showing a folder by itself; ShowFolder does it once, after
        // the flag is cleared, for the node then selected.
        m_bBusy = TRUE;
        kovanta::ShellItems oldParent;
        kovanta::ItemsForPath(std::string(kovanta::PathFolder(source)), oldParent);
        RefreshNode(drop);
        // Looked up only after RefreshNode(drop), which may have replaced the old parent's node.
        // Moving "/a/b/c" onto "/a", for instance, drops and refills the children of "/a", "/a/b"
        // with them. A copy leaves the old parent as it was, so it needs no update.
        if (HTREEITEM parent = copy ? nullptr : NodeOfItems(oldParent)) FillChildren(parent);
        // With source "/a/b" and target "/d" this gives "/d/b". If ExpandPath finds no node there,
        // the selection is left alone.
        const std::string moved = kovanta::JoinPath(target, kovanta::PathName(source));
        if (HTREEITEM node = ExpandPath(moved)) {
            SelectItem(node);
            EnsureVisible(node);
        }
        m_bBusy = FALSE;
        ShowFolder(std::string());
    }
    WatchFolders();
    NotifyScrollChange();
    return done;
}

HTREEITEM CShellTreeCtrl::NodeOfItems(const kovanta::ShellItems& items) const {
    // The node is looked for among the nodes there are: nothing is opened for it.
    HTREEITEM node = GetRootItem();
    kovanta::ShellItems prefix;
    for (const kovanta::ShellItem& part : items) {
        prefix.push_back(part);
        // Goes down one level for each item, so {A, B, C} is looked up as {A}, {A, B}, {A, B, C}.
        // Once a level is missing, node must stay null: FindChildItems takes null for the top
        // level and would start the search there again.
        node = node ? FindChildItems(node, prefix) : nullptr;
    }
    return node;
}

// ---- the folder drag ---------------------------------------------------------------------------

void CShellTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<NMTREEVIEW*>(header);
    HTREEITEM node = nm->itemNew.hItem;
    const CShellTreeItem* record = ItemOf(node);
    // Fixed places and nodes without a path cannot be dragged. m_bDragging stays FALSE, so the
    // mouse and timer handlers treat what follows as ordinary input.
    if (!record || kovanta::IsFixedShellPlace(record->items) || PathOf(node).empty()) return;
    m_hDragItem = node;
    m_hDropItem = nullptr;
    m_bDropAllowed = FALSE;
    m_hDragImage = CreateDragImage(node);
    if (!m_hDragImage) return;
    m_bDragging = TRUE;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(m_hDragImage, &cx, &cy);
    // The hot spot is the middle of the image: one of 40 by 20 pixels is held at (20, 10).
    ImageList_BeginDrag(m_hDragImage, 0, cx / 2, cy / 2);
    // ptDrag is in client coordinates, but with a null window ImageList_DragEnter counts from the
    // screen's corner.
    POINT screen = nm->ptDrag;
    ClientToScreen(&screen);
    ImageList_DragEnter(nullptr, screen.x, screen.y);
    m_nHoverTicks = 0;
    m_hHoverItem = nullptr;
    SetTimer(kScrollTimer, kScrollMs);
    SetTimer(kExpandTimer, kExpandMs);
    ::SetCapture(GetSafeHwnd());
}

void CShellTreeCtrl::OnMouseMove(UINT flags, POINT point) {
    if (!m_bDragging) {
        Default();
        return;
    }
    POINT screen = point;
    ClientToScreen(&screen);
    ImageList_DragMove(screen.x, screen.y);
    RECT client;
    GetClientRect(&client);
    // The captured mouse reports moves outside the window as well. There the drop is disallowed,
    // and m_hDropItem may keep its old node because OnLButtonUp tests m_bDropAllowed first. The
    // right and bottom edges are exclusive, as in any RECT.
    if (point.x < client.left || point.x >= client.right || point.y < client.top ||
        point.y >= client.bottom) {
        ShowCursor(m_hNoDropCursor);
        m_bDropAllowed = FALSE;
        return;
    }
    // Over empty space inside the window the last node and its verdict stand, as in OnDragOver.
    if (HTREEITEM node = HitTest(point)) {
        const bool copy = (flags & MK_CONTROL) != 0;
        m_bDropAllowed = DropEffectOn(node, {PathOf(m_hDragItem)}, copy) != DROPEFFECT_NONE;
        // The drag image is hidden while the highlight repaints; otherwise the tree would draw
        // under it and leave remains of the image behind.
        ImageList_DragShowNolock(FALSE);
        SelectDropTarget(m_bDropAllowed ? node : nullptr);
        ImageList_DragShowNolock(TRUE);
        ShowCursor(!m_bDropAllowed ? m_hNoDropCursor : copy ? m_hCopyCursor : m_hMoveCursor);
        m_hDropItem = node;
    }
    Default();
}

void CShellTreeCtrl::OnTimer(UINT_PTR id) {
    if (!m_bDragging || (id != kScrollTimer && id != kExpandTimer)) {
        Default();
        return;
    }
    POINT point;
    ::GetCursorPos(&point);
    ImageList_DragMove(point.x, point.y);
    ScreenToClient(&point);
    HTREEITEM node = HitTest(point);
    if (id == kExpandTimer) {
        ++m_nHoverTicks;
        // The first tick on a new node, up to 500 ms after the mouse reached it, sets the count to
        // 0. The next two ticks make it 1 and 2, and at kExpandTicks the node opens, 1000 to 1500
        // ms after arrival.
        if (node != m_hHoverItem) {
            m_hHoverItem = node;
            m_nHoverTicks = 0;
        } else if (node && m_nHoverTicks >= kExpandTicks) {
            m_nHoverTicks = 0;
            Expand(node, TVE_EXPAND);
        }
        return;
    }
    if (node) {
        // A node at the top or bottom edge brings its neighbour into view: the tree scrolls.
        ImageList_DragShowNolock(FALSE);
        if (HTREEITEM previous = GetPrevVisibleItem(node)) EnsureVisible(previous);
        if (HTREEITEM next = GetNextVisibleItem(node)) EnsureVisible(next);
        ImageList_DragShowNolock(TRUE);
        NotifyScrollChange();
    }
}

void CShellTreeCtrl::EndFolderDrag() {
    ImageList_DragLeave(GetSafeHwnd());
    ImageList_EndDrag();
    ::ReleaseCapture();
    KillTimer(kScrollTimer);
    KillTimer(kExpandTimer);
    // The image list from CreateDragImage belongs to the caller, so each drag destroys its own.
    if (m_hDragImage) ImageList_Destroy(m_hDragImage);
    m_hDragImage = nullptr;
    SelectDropTarget(nullptr);
    m_bDragging = FALSE;
    ShowCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CShellTreeCtrl::OnLButtonUp(UINT flags, POINT) {
    Default();
    if (!m_bDragging) return;
    EndFolderDrag();
    // EndFolderDrag leaves both handles in place for this. They are copied and cleared before the
    // move, which can delete the nodes they name.
    HTREEITEM dragged = m_hDragItem, drop = m_hDropItem;
    m_hDragItem = m_hDropItem = nullptr;
    // m_bDropAllowed dates from the last mouse move, while Ctrl is read at the release.
    // MoveFolderNode checks the drop again before it touches a file.
    if (m_bDropAllowed && dragged && drop && dragged != drop)
        MoveFolderNode(dragged, drop, (flags & MK_CONTROL) != 0);
}
