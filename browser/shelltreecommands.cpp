// The folder tree's commands: rename in place, New Folder, Delete, Cut, Copy, Paste and
// Properties, from its context menu, its keys and the pane's Edit commands, and the file
// operation they share.
#include "browser/shelltreectrl.h"

#include "album/exchangedata.h"
#include "album/fileops.h"
#include "browser/browserservices.h"
#include "browser/foldermonitor.h"
#include "browser/shelltreerules.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "data/ids/kovanta.h"
#include "platform/core/bytes.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/shell/shellverbs.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/filelist.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/oledatasource.h"
#include "platform/ui/winapi.h"
#include "uikit/base/programsettings.h"
#include "uikit/folderpropertiesdlg.h"
#include "uikit/shellfileoperation.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Runs the edit commands on the node selected in the tree, using one table of allowed commands
// (MenuCommandsFor) for the context menu and for cut, copy and paste. Rename, delete and New
// Folder set m_bBusy and stop the folder monitor before they touch the disk, so the tree does not
// react to its own change; then they bring the nodes up to date and have the folders watched
// again. Rename and delete share FileOperation, which reports success as one bool. Delete has two
// stages when there is a thumbnail list: it asks the list to stop loading and goes on in
// OnLoaderStopped.
CLIPFORMAT PreferredEffectFormat() {
    return CLIPFORMAT(::RegisterClipboardFormat(kovanta::ui::kPreferredDropEffectName));
}

// The paths as the file operation takes them: each ended by a zero byte, the list by one more.
std::string ZeroSeparated(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        list += path;
        list += '\0';
    }
    // For "/a" and "/b" the list holds "/a", a zero, "/b", a zero and this last zero: seven bytes.
    // The reader finds the end by the two zeros in a row.
    list += '\0';
    return list;
}

}  // namespace

// ---- file operations ---------------------------------------------------------------------------

void CShellTreeCtrl::PauseAlbumWatching(bool pause) {
    kovanta::BrowserServices().PauseAlbumWatching(pause ? FALSE : TRUE);
}

// Returns true only when the whole operation went through. One empty source path refuses the whole
// call, because an empty entry would look like the end of the zero-separated list. A target is
// required for everything but FO_DELETE.
bool CShellTreeCtrl::FileOperation(UINT operation, const std::vector<std::string>& sources,
                                   const std::string& target) {
    if (sources.empty() || std::any_of(sources.begin(), sources.end(),
                                       [](const std::string& p) { return p.empty(); }))
        return false;
    if (operation != FO_DELETE && target.empty()) return false;
    // The operation structure holds bare pointers into these two strings, so both must live until
    // ShellFileOperation returns.
    const std::string from = ZeroSeparated(sources);
    const std::string to = ZeroSeparated({target});
    SHFILEOPSTRUCT op{};
    op.hwnd = GetSafeHwnd();
    op.wFunc = operation;
    op.pFrom = from.c_str();
    op.pTo = operation == FO_DELETE ? nullptr : to.c_str();
    // Deleted folders go to the trash, where the user can take them back.
    op.fFlags = operation == FO_DELETE ? FOF_ALLOWUNDO : 0;
    PauseAlbumWatching(true);
    const int error = ShellFileOperation(&op);
    PauseAlbumWatching(false);
    // A zero error code is not enough: an operation the user broke off can also return zero and
    // shows up only in the aborted flag.
    return error == 0 && !op.fAnyOperationsAborted;
}

// Undoes what OnDelete did to the list: after a failed deletion the folder is still there, so the
// list shows the current work folder and watches it again.
void CShellTreeCtrl::ResumeThumbnails() {
    if (!m_pThumbs || !m_pThumbs->GetListCtrl()) return;
    const std::string work = kovanta::BrowserServices().GetWorkPath();
    m_pThumbs->GetListCtrl()->ShowFolder(work);
    m_pThumbs->GetListCtrl()->Watch(work);
}

// ---- rename ------------------------------------------------------------------------------------

void CShellTreeCtrl::BeginRename() {
    OnRename();
}

void CShellTreeCtrl::OnRename() {
    HTREEITEM node = GetSelectedItem();
    if (!node || !ItemOf(node) || kovanta::IsFixedShellPlace(ItemOf(node)->items)) return;
    // The tree must have the focus before a label can be edited.
    SetFocus();
    EditLabel(node);
}

void CShellTreeCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    // The control never takes the typed text itself: the node follows the folder.
    *result = 0;
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
    // The text is null when the user cancelled the edit; nothing is renamed then.
    if (!info->item.pszText) return;
    RenameNode(info->item.hItem, info->item.pszText);
}

// Returns false and leaves the disk alone for a fixed place, a node without a path, an invalid
// name, an unchanged name or a name already taken; only the last shows a message.
bool CShellTreeCtrl::RenameNode(HTREEITEM node, const std::string& name) {
    const CShellTreeItem* record = ItemOf(node);
    if (!record || kovanta::IsFixedShellPlace(record->items)) return false;
    const std::string path = PathOf(node);
    if (path.empty() || !kovanta::foldertree::IsValidFolderName(name)) return false;
    const std::string newPath = kovanta::JoinPath(kovanta::PathFolder(path), name);
    if (newPath == path) return false;
    if (CFileOps::GetPathType(CString(newPath)) > 0) {
        const std::string text = LoadStr(IDS_FOLDER).StdString() + " " +
                                 kovanta::DisplayName(newPath) + " " +
                                 LoadStr(IDS_ALREADY_EXISTS).StdString() + ".";
        ::MessageBox(GetSafeHwnd(), text.c_str(), LoadStr(IDS_WARNING_CAPTION).GetString(),
                     MB_OK | MB_ICONWARNING);
        return false;
    }
    // While m_bBusy is set, OnSelChanged does not move the thumbnail list, so the selection may
    // jump about while nodes are rebuilt.
    m_bBusy = TRUE;
    StopWatching();
    const bool done = FileOperation(FO_RENAME, {path}, newPath);
    if (done) {
        // Refreshing the parent deletes its child nodes, so `node` and `record` must not be used
        // after this. The renamed folder is looked up by its new path instead.
        if (HTREEITEM parent = GetParentItem(node)) RefreshNode(parent);
        if (HTREEITEM renamed = ExpandPath(newPath)) {
            // Cleared before the selection, so that OnSelChanged takes the list to the renamed
            // folder.
            m_bBusy = FALSE;
            SelectItem(renamed);
            EnsureVisible(renamed);
        }
    }
    m_bBusy = FALSE;
    // Needed after a failure too, since watching was stopped before the attempt.
    WatchFolders();
    NotifyScrollChange();
    return done;
}

// ---- new folder --------------------------------------------------------------------------------

void CShellTreeCtrl::OnNewFolder() {
    NewFolder();
}

// Returns the new node, or null when nothing was made or its node was not found. The root and
// nodes without a path cannot take a new folder.
HTREEITEM CShellTreeCtrl::NewFolder() {
    HTREEITEM node = GetSelectedItem();
    const std::string parent = PathOf(node);
    if (parent.empty() || node == GetRootItem()) return nullptr;
    m_bBusy = TRUE;
    StopWatching();
    std::string made;
    const int error =
        kovanta::foldertree::CreateNewFolder(parent, LoadStr(IDS_NEW_FOLDER).StdString(), made);
    HTREEITEM created = nullptr;
    if (error != 0) {
        ::MessageBox(nullptr, std::strerror(error), LoadStr(IDS_FILE_OPERATION_ERROR).GetString(),
                     MB_OK | MB_ICONINFORMATION);
    } else {
        // The children are filled in before the node opens, so OnItemExpanding finds them there
        // and does not fill again.
        FillChildren(node);
        Expand(node, TVE_EXPAND);
        created = FindChild(node, made);
        if (created) {
            // The list keeps showing the parent until the user picks the new folder or ends
            // the rename.
            EnsureVisible(created);
            SetFocus();
            // m_bBusy is still set, so this selection does not reach ShowFolder. The typed name
            // arrives later through OnEndLabelEdit and RenameNode.
            SelectItem(created);
            EditLabel(created);
        }
    }
    m_bBusy = FALSE;
    WatchFolders();
    NotifyScrollChange();
    return created;
}

// ---- delete ------------------------------------------------------------------------------------

void CShellTreeCtrl::OnDelete() {
    HTREEITEM node = GetSelectedItem();
    const CShellTreeItem* record = ItemOf(node);
    if (!record || kovanta::IsFixedShellPlace(record->items)) return;
    CThumbListCtrl* list = m_pThumbs ? m_pThumbs->GetListCtrl() : nullptr;
    if (!list) {
        DeleteSelectedNow();
        return;
    }
    // No loader may hold files of the folder while it goes: the list answers once it stopped.
    list->StopWatching();
    // The deletion continues when WM_TREE_LOADER_STOPPED arrives at OnLoaderStopped.
    list->StopLoadingAndNotify(this, WM_TREE_LOADER_STOPPED, PathOf(node));
}

LRESULT CShellTreeCtrl::OnLoaderStopped(WPARAM, LPARAM) {
    DeleteSelectedNow();
    return 0;
}

// Works on the node selected when it runs, which can be some time after OnDelete, so the record
// and the fixed-place check are read again.
void CShellTreeCtrl::DeleteSelectedNow() {
    HTREEITEM node = GetSelectedItem();
    const CShellTreeItem* record = ItemOf(node);
    if (!record || kovanta::IsFixedShellPlace(record->items)) return;
    const std::string path = PathOf(node);
    // Taken before the deletion, because the refresh of the parent removes `node` itself.
    HTREEITEM parent = GetParentItem(node);
    m_bBusy = TRUE;
    StopWatching();
    const bool done = FileOperation(FO_DELETE, {path}, std::string());
    if (done && parent) RefreshNode(parent);
    m_bBusy = FALSE;
    if (done) {
        // The empty path means the folder of whatever node is selected now. ShowFolder also
        // restarts the watching, which the other branch has to do itself.
        ShowFolder(std::string());
    } else {
        ResumeThumbnails();
        WatchFolders();
    }
    NotifyScrollChange();
}

// ---- clipboard ---------------------------------------------------------------------------------

void CShellTreeCtrl::PutSelectionOnClipboard(DROPEFFECT effect) {
    const UINT command = effect == DROPEFFECT_MOVE ? ID_FOLDER_CUT : ID_FOLDER_COPY;
    HTREEITEM node = GetSelectedItem();
    const std::vector<UINT> enabled = MenuCommandsFor(node);
    // Keys and Edit commands come here without passing through the menu, so the check is made
    // again.
    if (std::find(enabled.begin(), enabled.end(), command) == enabled.end()) return;
    // The effect travels as four bytes, low byte first: DROPEFFECT_MOVE, which is 2, becomes 02 00
    // 00 00.
    std::string effectBlock(4, '\0');
    kovanta::StoreLE32(effectBlock.data(), effect);
    auto* source = new COleDataSource;
    source->CacheGlobalData(CF_HDROP, kovanta::ui::MakeFileListBlock({PathOf(node)}));
    source->CacheGlobalData(PreferredEffectFormat(), std::move(effectBlock));
    // The clipboard owns the source from here on.
    source->SetClipboard();
}

void CShellTreeCtrl::OnCut() {
    PutSelectionOnClipboard(DROPEFFECT_MOVE);
}

void CShellTreeCtrl::OnCopy() {
    PutSelectionOnClipboard(DROPEFFECT_COPY);
}

void CShellTreeCtrl::CopyToClipboard() {
    OnCopy();
}

void CShellTreeCtrl::CutToClipboard() {
    OnCut();
}

void CShellTreeCtrl::PasteFromClipboard() {
    OnPaste();
}

void CShellTreeCtrl::OnPaste() {
    HTREEITEM node = GetSelectedItem();
    const std::vector<UINT> enabled = MenuCommandsFor(node);
    if (std::find(enabled.begin(), enabled.end(), ID_FOLDER_PASTE) == enabled.end()) return;
    COleDataObject clipboard;
    std::vector<std::string> files;
    if (!clipboard.AttachClipboard() || !CShellTreeDropTarget::DroppedFiles(&clipboard, files))
        return;
    // What the clipboard's owner asked for decides: files cut anywhere are moved, files
    // copied anywhere are copied.
    const auto block = clipboard.GetGlobalData(PreferredEffectFormat());
    // Only the exact move value counts as a cut. A missing block, one shorter than four bytes or a
    // combined value such as 3 (copy and move) leads to a copy.
    const bool cut = block && block->size() >= 4 && kovanta::LoadLE32(block->data()) == DROPEFFECT_MOVE;
    if (!kovanta::foldertree::PasteAllowed(files, PathOf(node), cut)) return;
    const DROPEFFECT done = TransferInto(node, files, cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    // The cut is completed only if the files were really moved; after a refused or failed transfer
    // it stays open.
    if (done == DROPEFFECT_MOVE) CExchangeData::CompleteCut();
}

// ---- properties --------------------------------------------------------------------------------

void CShellTreeCtrl::OnProperties() {
    const std::string path = PathOf(GetSelectedItem());
    if (!path.empty()) kovanta::OpenFolderProperties(path, this);
}

// ---- context menu ------------------------------------------------------------------------------

std::vector<UINT> CShellTreeCtrl::MenuCommandsFor(HTREEITEM node) const {
    const CShellTreeItem* record = ItemOf(node);
    if (!record) return {};
    const std::string path = PathOf(node);
    // The root is left out as in NewFolder, and the folder must be writable for this user.
    const bool canCreateFolder =
        !path.empty() && node != GetRootItem() && ::access(path.c_str(), W_OK) == 0;
    return kovanta::foldertree::EnabledMenuCommands(
        kovanta::ItemVerbs(record->items), ::IsClipboardFormatAvailable(CF_HDROP) != FALSE,
        kovanta::IsFixedShellPlace(record->items), canCreateFolder);
}

void CShellTreeCtrl::OnRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    const DWORD pos = ::GetMessagePos();
    // The casts to SHORT keep the sign for screens left of or above the main one: a low word of
    // 0xFFF6 is -10, not 65526.
    POINT screen{SHORT(LOWORD(pos)), SHORT(HIWORD(pos))};
    POINT client = screen;
    ScreenToClient(&client);
    UINT where = 0;
    HTREEITEM node = HitTest(client, &where);
    if (!node) return;
    // The commands act on the selected node, so the clicked one is selected before the menu opens.
    // A click beside the label selects the row but opens no menu.
    SelectItem(node);
    if (where & TVHT_ONITEM) ShowContextMenu(node, screen);
}

void CShellTreeCtrl::ShowContextMenu(HTREEITEM node, POINT screen) {
    BCMenu menu;
    if (!menu.LoadMenu(IDR_FOLDER_CONTEXT_MENU)) return;
    menu.LoadToolbar(IDR_MENU_IMAGES);
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // All entries start grey and the allowed ones are enabled afterwards, so an entry that
    // MenuCommandsFor does not name stays grey.
    for (UINT i = 0; i < popup->GetMenuItemCount(); ++i)
        popup->EnableMenuItem(i, MF_BYPOSITION | MF_GRAYED);
    for (UINT command : MenuCommandsFor(node))
        popup->EnableMenuItem(command, MF_BYCOMMAND | MF_ENABLED);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}
