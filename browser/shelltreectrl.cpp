// The folder tree's nodes: filling, refreshing, opening down to a path, selection and the
// watching of opened folders. Commands and the context menu are in shelltreecommands.cpp, drag
// and drop in shelltreedrag.cpp, changes from outside in shelltreechanges.cpp.
#include "browser/shelltreectrl.h"

#include "browser/browserservices.h"
#include "browser/foldermonitor.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "data/ids/kovanta.h"
#include "platform/core/paths.h"
#include "platform/shell/fileinfo.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourceloader.h"
#include "platform/shell/volumes.h"
#include "platform/ui/winapi.h"

#include <sys/stat.h>

#include <algorithm>

// Keeps the tree's nodes in step with the folders on disk. Each node InsertNode makes owns a heap
// record that names its place, and OnDeleteItem frees it. SelectPath builds the tree anew and
// opens it down to a path through ExpandPath and ExpandNode, while FillChildren merges the folders
// found on disk into the nodes already there. A selection made while m_bBusy is clear goes through
// ShowFolder to the browser services and the thumbnail list; code that rebuilds nodes sets the
// flag to prevent that. After changes, WatchFolders gives the monitor the current set of folders
// and the parent is told to adjust its scrolling.
IMPLEMENT_DYNAMIC(CShellTreeCtrl, CTreeCtrl)

namespace {

constexpr COLORREF kTreeBackground = 0xF0F0F0;
constexpr UINT kInsertMask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;

int CompareNodes(LPARAM first, LPARAM second, LPARAM) {
    const auto* a = reinterpret_cast<const CShellTreeItem*>(first);
    const auto* b = reinterpret_cast<const CShellTreeItem*>(second);
    // The sort passes the nodes' lParam values, which are the records. A node without one counts
    // as equal to its neighbour.
    if (!a || !b) return 0;
    return kovanta::CompareShellSiblings(a->items, b->items);
}

// Nodes of removable, optical and network volumes stay closed when refreshed, so that a refresh
// never waits for a slow volume. A place is on the volume its items pass through under the
// computer; Home and Pictures are looked up there by their paths.
bool OpensByItself(const kovanta::ShellItems& items) {
    using kovanta::ShellItemKind;
    kovanta::ShellItems full = items;
    // A place that does not start at the computer is first turned into its full chain by its path.
    // If that fails, no volume is known and the node may open.
    if (!items.empty() && items[0].kind != ShellItemKind::kComputer &&
        !kovanta::ItemsForPath(kovanta::ShellItemPath(items), full))
        return true;
    // In the full chain, entry 0 is the computer and entry 1 the volume. The desktop and the
    // computer itself are shorter or have no volume there, so they open.
    if (full.size() < 2 || full[1].kind != ShellItemKind::kVolume) return true;
    const UINT type = kovanta::GetDriveType(full[1].name);
    return type != DRIVE_REMOVABLE && type != DRIVE_CDROM && type != DRIVE_REMOTE;
}

}  // namespace

// The notifications are the tree's own, reflected back to it by its parent. ID_FOLDER_DELETE and
// ID_THUMB_DELETE both run OnDelete, so either command deletes the selected folder when it reaches
// the tree.
BEGIN_MESSAGE_MAP(CShellTreeCtrl, CTreeCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_COMMAND(ID_FOLDER_RENAME, OnRename)
ON_COMMAND(ID_FOLDER_NEW, OnNewFolder)
ON_COMMAND(ID_FOLDER_DELETE, OnDelete)
ON_COMMAND(ID_THUMB_DELETE, OnDelete)
ON_COMMAND(ID_FOLDER_CUT, OnCut)
ON_COMMAND(ID_FOLDER_COPY, OnCopy)
ON_COMMAND(ID_FOLDER_PASTE, OnPaste)
ON_COMMAND(ID_FOLDER_PROPERTIES, OnProperties)
ON_MESSAGE(WM_TREE_LOADER_STOPPED, OnLoaderStopped)
ON_MESSAGE(WM_FOLDER_CHANGED, OnFolderChanged)
ON_MESSAGE(WM_DEVICECHANGE, OnDeviceChange)
END_MESSAGE_MAP()

CShellTreeCtrl::CShellTreeCtrl() = default;

CShellTreeCtrl::~CShellTreeCtrl() {
    // Destroyed here, while the tree's own handlers still run, so that OnDestroy frees the
    // nodes' records; the monitor's thread stops before the window it posts to goes.
    if (GetSafeHwnd()) DestroyWindow();
    m_pMonitor.reset();
    if (m_hDragImage) ImageList_Destroy(m_hDragImage);
}

int CShellTreeCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CTreeCtrl::OnCreate(cs) == -1) return -1;
    m_dropTarget.Register(this);
    m_dropTarget.SetTree(this);
    SHFILEINFO info{};
    const auto images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfo("/", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                      SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    // This is the system's shared image list; nodes store only indexes into it, as SystemIconIndex
    // gives them.
    if (images) SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    // The first argument is the style taken away: with TVS_SINGLEEXPAND a mere selection would
    // open and close branches. TVS_EDITLABELS is what makes renaming in place possible.
    ModifyStyle(TVS_SINGLEEXPAND,
                TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
    SetBkColor(kTreeBackground);
    // The drag cursors of the program's resources; a bundle without them leaves the standard
    // arrow and no-entry sign.
    auto cursor = [](UINT id, LPCSTR standard) {
        const HCURSOR loaded = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        return loaded ? loaded : ::LoadCursor(nullptr, standard);
    };
    m_hMoveCursor = cursor(IDC_TREE_DRAG_MOVE, IDC_ARROW);
    m_hNoDropCursor = cursor(IDC_TREE_DRAG_NO_DROP, IDC_NO);
    m_hCopyCursor = cursor(IDC_TREE_DRAG_COPY, IDC_ARROW);
    // Created once the window exists, because the monitor is given the handle to report to.
    m_pMonitor = std::make_unique<CFolderMonitor>(GetSafeHwnd());
    return 0;
}

void CShellTreeCtrl::OnDestroy() {
    // The nodes go while the tree still hears their deletion, so that every record is freed.
    if (m_pMonitor) m_pMonitor->Stop();
    DeleteAllItems();
    Default();
}

// ---- nodes -------------------------------------------------------------------------------------

CShellTreeItem* CShellTreeCtrl::ItemOf(HTREEITEM node) const {
    // The record belongs to the node: the pointer is good only until the node is deleted, which a
    // refresh of its parent can do.
    return node ? reinterpret_cast<CShellTreeItem*>(GetItemData(node)) : nullptr;
}

// Gives an empty string for a null node or one without a record; callers take an empty path as a
// sign to do nothing.
std::string CShellTreeCtrl::PathOf(HTREEITEM node) const {
    const CShellTreeItem* record = ItemOf(node);
    return record ? kovanta::ShellItemPath(record->items) : std::string();
}

// Fills only the fields the mask asks for. item.pszText points into `text`, so the caller must
// keep that string alive until the item has been used.
void CShellTreeCtrl::FillItemInfo(TVITEM& item, const CShellTreeItem& record,
                                  std::string& text) const {
    using kovanta::SystemIconIndex;
    const SFGAOF attributes =
        kovanta::ItemAttributes(record.items, SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_REMOVABLE);
    if (item.mask & TVIF_TEXT) {
        text = kovanta::ShellItemName(record.items);
        item.pszText = text.data();
    }
    if (item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        item.iImage = SystemIconIndex(kovanta::ItemIconName(record.items, false));
        item.iSelectedImage = (attributes & SFGAO_FOLDER)
                                  ? SystemIconIndex(kovanta::ItemIconName(record.items, true))
                                  : item.iImage;
    }
    // The button can be a guess: a folder inserted with kShellNodeAssumeChildren, or one on
    // removable media, gets it without proof of subfolders. OnItemExpanding takes it away if
    // nothing is found.
    if (item.mask & TVIF_CHILDREN) {
        bool children = false;
        if (attributes & SFGAO_FOLDER)
            children = (record.flags & kShellNodeAssumeChildren) ||
                       (attributes & (SFGAO_REMOVABLE | SFGAO_HASSUBFOLDER));
        item.cChildren = children ? 1 : 0;
    }
}

// A null parent inserts at the top level. New nodes go last, so a caller that adds to a filled
// level sorts it afterwards.
HTREEITEM CShellTreeCtrl::InsertNode(HTREEITEM parent, kovanta::ShellItems items, DWORD flags) {
    auto record = std::make_unique<CShellTreeItem>();
    record->items = std::move(items);
    record->flags = flags;
    TVINSERTSTRUCT insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = kInsertMask;
    insert.item.lParam = reinterpret_cast<LPARAM>(record.get());
    std::string text;
    FillItemInfo(insert.item, *record, text);
    HTREEITEM node = InsertItem(&insert);
    // On failure the unique_ptr still owns the record and frees it.
    if (!node) return nullptr;
    record.release();  // TVN_DELETEITEM deletes it
    // The parent may have been marked as childless, so it gets its button with the first child.
    if (parent) {
        TVITEM mark{};
        mark.mask = TVIF_HANDLE | TVIF_CHILDREN;
        mark.hItem = parent;
        mark.cChildren = 1;
        SetItem(&mark);
    }
    return node;
}

// Sorts one level only; the children of the sorted nodes keep their order.
void CShellTreeCtrl::SortChildrenOf(HTREEITEM parent) {
    TVSORTCB sort{parent ? parent : TVI_ROOT, &CompareNodes, 0};
    SortChildrenCB(&sort);
}

// Compares paths, while FindChildItems compares the whole item chain. The two differ where one
// folder appears in two places, such as Home and the same folder under its volume.
HTREEITEM CShellTreeCtrl::FindChild(HTREEITEM node, const std::string& path) const {
    for (HTREEITEM child = node ? GetChildItem(node) : GetRootItem(); child;
         child = GetNextSiblingItem(child)) {
        if (PathOf(child) == path) return child;
    }
    return nullptr;
}

HTREEITEM CShellTreeCtrl::FindChildItems(HTREEITEM node, const kovanta::ShellItems& items) const {
    for (HTREEITEM child = node ? GetChildItem(node) : GetRootItem(); child;
         child = GetNextSiblingItem(child)) {
        if (const CShellTreeItem* record = ItemOf(child); record && record->items == items)
            return child;
    }
    return nullptr;
}

// Updates the children in place, so branches that are open stay open. The first pass drops nodes
// that are no longer folders and corrects the others; the second adds folders that have no node
// yet.
void CShellTreeCtrl::FillChildren(HTREEITEM node) {
    CShellTreeItem* record = ItemOf(node);
    if (!record) return;
    std::vector<kovanta::ShellItems> kept;
    for (HTREEITEM child = GetChildItem(node); child;) {
        // Read first, because deleting the child makes its handle useless for finding the next
        // one.
        const HTREEITEM next = GetNextSiblingItem(child);
        CShellTreeItem* childRecord = ItemOf(child);
        const SFGAOF attributes =
            childRecord ? kovanta::ItemAttributes(childRecord->items, SFGAO_FOLDER | SFGAO_HASSUBFOLDER)
                        : 0;
        const std::string name = childRecord ? kovanta::ShellItemName(childRecord->items) : "";
        if (!(attributes & SFGAO_FOLDER) || name.empty()) {
            DeleteItem(child);
            child = next;
            continue;
        }
        TVITEM item{};
        item.mask = TVIF_HANDLE | TVIF_CHILDREN | TVIF_STATE;
        item.stateMask = TVIS_EXPANDED;
        item.hItem = child;
        GetItem(&item);
        const bool expanded = (item.state & TVIS_EXPANDED) != 0;
        const int hasChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
        if (GetItemText(child).StdString() != name) SetItemText(child, name.c_str());
        // An opened node shows its button as long as it has children nodes.
        if (!expanded && item.cChildren != hasChildren) {
            item.mask = TVIF_HANDLE | TVIF_CHILDREN;
            item.cChildren = hasChildren;
            SetItem(&item);
        }
        kept.push_back(childRecord->items);
        // Only opened branches are followed, which keeps the work to what the tree has open.
        if (expanded) FillChildren(child);
        child = next;
    }
    std::vector<kovanta::ShellItems> found;
    // If the folder cannot be listed, the nodes kept so far stay as they are.
    if (!kovanta::ShellChildFolders(record->items, found)) return;
    bool inserted = false;
    for (kovanta::ShellItems& items : found) {
        // With nodes for A and C and folders A, B and C on disk, only B is inserted. It lands
        // last, and the sort below moves it to its place.
        if (std::find(kept.begin(), kept.end(), items) != kept.end()) continue;
        if (InsertNode(node, std::move(items), kShellNodeAssumeChildren)) inserted = true;
    }
    if (inserted) SortChildrenOf(node);
}

// Fills the node and opens it if it may open by itself. The old value of m_bBusy is put back, not
// cleared, since callers such as SelectPath have it set already.
void CShellTreeCtrl::ExpandNode(HTREEITEM node) {
    const BOOL wasBusy = m_bBusy;
    m_bBusy = TRUE;
    FillChildren(node);
    TVITEM item{};
    item.mask = TVIF_HANDLE | TVIF_CHILDREN;
    item.hItem = node;
    item.cChildren = GetChildItem(node) ? 1 : 0;
    SetItem(&item);
    // Three outcomes: without children the node is marked closed and has no button; on a
    // removable, optical or network volume it is filled but not opened; otherwise it opens.
    if (!item.cChildren)
        SetItemState(node, 0, TVIS_EXPANDED);
    else if (OpensByItself(ItemOf(node) ? ItemOf(node)->items : kovanta::ShellItems()))
        Expand(node, TVE_EXPAND);
    m_bBusy = wasBusy;
}

void CShellTreeCtrl::RefreshNode(HTREEITEM node) {
    if (!ItemOf(node)) return;
    // The reset deletes all nodes below this one, so handles to them become invalid and branches
    // opened there are closed. Refresh, in contrast, keeps them.
    if (GetChildItem(node)) Expand(node, TVE_COLLAPSE | TVE_COLLAPSERESET);
    ExpandNode(node);
}

// Updates all opened branches from the root down without rebuilding them. It does nothing while no
// node is selected.
void CShellTreeCtrl::Refresh() {
    if (!GetSelectedItem()) return;
    const BOOL wasBusy = m_bBusy;
    m_bBusy = TRUE;
    FillChildren(GetRootItem());
    m_bBusy = wasBusy;
    WatchFolders();
}

// Returns the node for the path, also filled and, where allowed, opened, or null if a level is
// missing. Levels opened before the failure stay open.
HTREEITEM CShellTreeCtrl::ExpandPath(const std::string& path) {
    kovanta::ShellItems target;
    HTREEITEM node = GetRootItem();
    if (!node || !kovanta::ItemsForPath(path, target)) return nullptr;
    ExpandNode(node);
    // Down from the desktop: the computer, the volume holding the path, then its folders.
    kovanta::ShellItems prefix;
    for (const kovanta::ShellItem& part : target) {
        // Each record holds its whole chain from the top, so the search key grows by one item per
        // level: computer, then computer and volume, then computer, volume and folder. A node must
        // be filled by ExpandNode before its child can be found.
        prefix.push_back(part);
        HTREEITEM child = FindChildItems(node, prefix);
        if (!child) return nullptr;
        node = child;
        ExpandNode(node);
    }
    return node;
}

HTREEITEM CShellTreeCtrl::SelectPath(const std::string& path) {
    if (path.empty()) return nullptr;
    // The whole tree is thrown away, so no node handle from before this call may be used after it.
    DeleteAllItems();
    // The empty item list stands for the desktop, the single node at the top.
    HTREEITEM root = InsertNode(nullptr, {}, 0);
    m_bBusy = TRUE;
    HTREEITEM node = ExpandPath(path);
    if (!node) {
        // A path that is gone or cannot be reached: the home folder.
        ExpandNode(root);
        node = FindChildItems(root, {{kovanta::ShellItemKind::kHome, ""}});
    }
    m_bBusy = FALSE;
    if (node) {
        EnsureVisible(node);
        // Selected under m_bBusy, so OnSelChanged does not show the folder as well; the call to
        // ShowFolder below does it once.
        m_bBusy = TRUE;
        SelectItem(node);
        m_bBusy = FALSE;
        ShowFolder(PathOf(node));
    }
    WatchFolders();
    NotifyScrollChange();
    return node;
}

// An empty path means the folder of the selected node. If that has no path either, the list and
// the work folder stay as they were.
void CShellTreeCtrl::ShowFolder(const std::string& path) {
    const std::string folder = path.empty() ? PathOf(GetSelectedItem()) : path;
    if (folder.empty()) return;
    WatchFolders();
    kovanta::BrowserServices().ChangeFolder(folder);
    if (m_pThumbs && m_pThumbs->GetListCtrl()) m_pThumbs->GetListCtrl()->ShowFolder(folder);
}

// ---- watching ----------------------------------------------------------------------------------

std::vector<std::string> CShellTreeCtrl::WatchedFolders() const {
    std::vector<std::string> folders;
    // One folder can be open in two places of the tree; its path is added once.
    auto add = [&folders](const std::string& path) {
        if (!path.empty() && std::find(folders.begin(), folders.end(), path) == folders.end())
            folders.push_back(path);
    };
    // The selected folder is watched even when its node is closed, so a first subfolder made in it
    // is noticed.
    add(PathOf(GetSelectedItem()));
    // Every opened node, walked in display order.
    std::vector<HTREEITEM> pending;
    if (HTREEITEM root = GetRootItem()) pending.push_back(root);
    while (!pending.empty()) {
        HTREEITEM node = pending.back();
        pending.pop_back();
        // A closed node ends the walk here: nothing below it is on show, even if a child is still
        // marked as opened.
        if (!(GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED)) continue;
        add(PathOf(node));
        for (HTREEITEM child = GetChildItem(node); child; child = GetNextSiblingItem(child))
            pending.push_back(child);
    }
    return folders;
}

void CShellTreeCtrl::WatchFolders() {
    if (m_pMonitor) m_pMonitor->WatchFolders(WatchedFolders(), FWF_DIR_NAME);
}

void CShellTreeCtrl::StopWatching() {
    if (m_pMonitor) m_pMonitor->Stop();
}

// ---- notifications -----------------------------------------------------------------------------

bool CShellTreeCtrl::IsOnItsOwnPath(HTREEITEM node) const {
    // stat follows links, so a link has the same device and inode as its target. If /a/b/loop
    // points to /a/b, the pair equals that of its parent b and the answer is true. Inode numbers
    // are unique only within one device, so both are compared.
    struct stat self;
    if (::stat(PathOf(node).c_str(), &self) != 0) return false;
    // The desktop at the top is no folder its children lie in: Home, Pictures and the computer
    // stand below it in the tree, not on disk, and without a Desktop folder it stands for the
    // home folder itself. Only the folders below it make a path a link can loop back into.
    for (HTREEITEM above = GetParentItem(node); above && GetParentItem(above);
         above = GetParentItem(above)) {
        struct stat st;
        const std::string path = PathOf(above);
        if (!path.empty() && ::stat(path.c_str(), &st) == 0 && st.st_dev == self.st_dev &&
            st.st_ino == self.st_ino)
            return true;
    }
    return false;
}

void CShellTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<NMTREEVIEW*>(header);
    HTREEITEM node = nm->itemNew.hItem;
    // Only the first opening fills a node. One that already has children, such as a node
    // ExpandNode has just filled, opens with them as they are.
    if ((nm->action & TVE_ACTIONMASK) != TVE_EXPAND || GetChildItem(node)) return;
    const BOOL wasBusy = m_bBusy;
    m_bBusy = TRUE;
    // A folder that is one of its own ancestors (reached again through a link) shows nothing
    // below it: the tree would be endless.
    if (!IsOnItsOwnPath(node)) FillChildren(node);
    m_bBusy = wasBusy;
    if (!GetChildItem(node)) {
        // A folder without subfolders loses its button.
        TVITEM item{};
        item.mask = TVIF_HANDLE | TVIF_CHILDREN;
        item.hItem = node;
        item.cChildren = 0;
        // The result of 1 set after this stops the control from opening the empty node.
        SetItem(&item);
        *result = 1;
    }
}

void CShellTreeCtrl::OnItemExpanded(NMHDR*, LRESULT* result) {
    *result = 0;
    // Code that opens nodes under m_bBusy starts the watching itself when it is done, which saves
    // a new watch list for each level.
    if (!m_bBusy) WatchFolders();
    NotifyScrollChange();
}

void CShellTreeCtrl::OnDeleteItem(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<NMTREEVIEW*>(header);
    // This is where a record ends its life, whichever way its node was removed: DeleteItem,
    // DeleteAllItems or a collapse with reset.
    delete reinterpret_cast<CShellTreeItem*>(nm->itemOld.lParam);
}

void CShellTreeCtrl::OnSelChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Selections made by the user reach the list here; those made while the tree is being rebuilt
    // do not.
    if (!m_bBusy) ShowFolder(PathOf(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem));
    NotifyScrollPosition();
}

void CShellTreeCtrl::OnLButtonDown(UINT flags, POINT point) {
    // A click right of a label selects that row.
    UINT where = 0;
    if (HTREEITEM node = HitTest(point, &where); node && (where & TVHT_ONITEMRIGHT)) {
        SelectItem(node);
        EnsureVisible(node);
    }
    Default();
    (void)flags;
}

void CShellTreeCtrl::OnKeyDown(UINT key, UINT, UINT) {
    // The control never sees this key. While a label is being edited, the edit box has the focus
    // and gets it instead.
    if (key == VK_DELETE) {
        OnDelete();
        return;
    }
    // A key that opens or closes a branch tells the pane through the expand notification.
    Default();
    // Sent after Default, when the control has already moved its selection and scrolled.
    NotifyScrollPosition();
}

BOOL CShellTreeCtrl::OnMouseWheel(UINT, short, POINT) {
    Default();
    NotifyScrollChange();
    return TRUE;
}

void CShellTreeCtrl::OnSetFocus(CWnd*) {
    Default();
    // Only the message is passed on; the real focus stays with the tree. The parent learns this
    // way that its pane has become active.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_SETFOCUS, 0, 0);
    // The cast gives null for a parent that is not a view, and then the active pane is left
    // unchanged.
    if (auto* pane = dynamic_cast<CView*>(GetParent())) kovanta::BrowserServices().SetActivePane(pane);
}

void CShellTreeCtrl::OnKillFocus(CWnd*) {
    Default();
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_KILLFOCUS, 0, 0);
}

void CShellTreeCtrl::NotifyScrollChange() {
    CWnd* parent = GetParent();
    if (!parent) return;
    // SendMessage returns only after the parent has handled the new layout, so the position that
    // follows is read against it.
    parent->SendMessage(WM_COMMAND, kTreeScrollNotify, kTreeLayoutChanged);
    NotifyScrollPosition();
}

// For moves that leave the rows unchanged. OnFolderChanged uses it in that case so that the view
// is not sent back to its left edge.
void CShellTreeCtrl::NotifyScrollPosition() {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kTreeScrollNotify, kTreeScrolled);
}
