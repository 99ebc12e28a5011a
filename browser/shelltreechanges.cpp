// The folder tree follows changes made outside it: folders made, renamed or removed in an opened
// folder (reported by the tree's folder monitor) and volumes mounted or unmounted (reported to
// the main frame from the mount table and handed on here).
#include "browser/shelltreectrl.h"

#include "browser/foldermonitor.h"
#include "platform/shell/shelltypes.h"
#include "platform/ui/winapi.h"

#include <cstring>
#include <vector>

namespace {

// The rows the tree shows: every node whose parents are all open.
std::vector<HTREEITEM> ShownRows(const CTreeCtrl& tree) {
    std::vector<HTREEITEM> rows;
    for (HTREEITEM node = tree.GetRootItem(); node; node = tree.GetNextVisibleItem(node))
        rows.push_back(node);
    return rows;
}

}  // namespace

LRESULT CShellTreeCtrl::OnFolderChanged(WPARAM, LPARAM) {
    // A burst of changes costs one refresh.
    MSG queued;
    while (::PeekMessage(&queued, GetSafeHwnd(), WM_FOLDER_CHANGED, WM_FOLDER_CHANGED, PM_REMOVE)) {
    }
    if (!ItemOf(GetSelectedItem()) || m_bBusy) return 0;
    const std::vector<HTREEITEM> before = ShownRows(*this);
    Refresh();
    // The home folder and its parents change all the time (files written by every program):
    // only a change of the shown rows moves the view back to its left edge.
    if (ShownRows(*this) != before)
        NotifyScrollChange();
    else
        NotifyScrollPosition();
    return 0;
}

HTREEITEM CShellTreeCtrl::ComputerNode() const {
    HTREEITEM root = GetRootItem();
    return root ? FindChildItems(root, {{kovanta::ShellItemKind::kComputer, ""}}) : nullptr;
}

LRESULT CShellTreeCtrl::OnDeviceChange(WPARAM event, LPARAM data) {
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return TRUE;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME) return TRUE;
    HTREEITEM computer = ComputerNode();
    // A computer never opened lists its volumes when it is opened; until then only its button
    // may change.
    if (!computer || !GetChildItem(computer)) return TRUE;
    const BOOL wasBusy = m_bBusy;
    m_bBusy = TRUE;
    HTREEITEM selected = GetSelectedItem();
    FillChildren(computer);
    m_bBusy = wasBusy;
    // A volume that left with the selected folder on it takes the selection along: the new
    // selection is shown.
    if (GetSelectedItem() != selected && !m_bBusy) ShowFolder(std::string());
    WatchFolders();
    NotifyScrollChange();
    return TRUE;
}
