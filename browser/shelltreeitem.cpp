/*
 * Answers the tree's questions about a place by turning its items into a path or an ITEMIDLIST and
 * asking the shell namespace. Listing and comparing start from the desktop folder and build their
 * lists anew, so no state is kept between calls. The holders release COM objects and lists on
 * every early return.
 */
#include "browser/shelltreeitem.h"

#include "platform/shell/itemidlist.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/volumes.h"

#include <memory>

namespace kovanta {
namespace {

// Releases a namespace object at the end of its use.
struct ReleaseObject {
    void operator()(IUnknown* object) const {
        if (object) object->Release();
    }
};
template <typename T>
using ObjectHolder = std::unique_ptr<T, ReleaseObject>;

struct FreeList {
    void operator()(ITEMIDLIST* list) const { SHFree(list); }
};
using ListHolder = std::unique_ptr<ITEMIDLIST, FreeList>;

}  // namespace

std::string ShellItemPath(const ShellItems& items) {
    std::string path;
    return PathOfItems(items, path) ? path : std::string();
}

std::string ShellItemName(const ShellItems& items) {
    return ItemDisplayName(items, SHGDN_INFOLDER);
}

bool ShellChildFolders(const ShellItems& parent, std::vector<ShellItems>& children) {
    children.clear();
    IShellFolder* raw = nullptr;
    if (FAILED(SHGetDesktopFolder(&raw))) return false;
    ObjectHolder<IShellFolder> desktop(raw);
    ObjectHolder<IShellFolder> folder;
    if (parent.empty()) {
        folder = std::move(desktop);
    } else {
        ListHolder list(MakeItemIdList(parent));
        void* bound = nullptr;
        // The list counts from the desktop, so one bind reaches a parent at any depth.
        if (!list || FAILED(desktop->BindToObject(list.get(), nullptr, IID::IShellFolder, &bound)))
            return false;
        folder.reset(static_cast<IShellFolder*>(bound));
    }
    IEnumIDList* rawEnum = nullptr;
    if (FAILED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &rawEnum))) return false;
    ObjectHolder<IEnumIDList> items(rawEnum);
    LPITEMIDLIST next = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &next, &fetched) == S_OK && fetched == 1) {
        ListHolder child(next);
        ShellItems relative;
        // A child whose list cannot be read is left out without failing the listing.
        if (!ReadItemIdList(child.get(), relative)) continue;
        // The enumerator gives items relative to the parent; a node's record needs them from the
        // desktop down.
        ShellItems full = parent;
        full.insert(full.end(), relative.begin(), relative.end());
        children.push_back(std::move(full));
    }
    return true;
}

// 0 also stands for a failed comparison, so it does not prove that the places are equal.
int CompareShellSiblings(const ShellItems& first, const ShellItems& second) {
    IShellFolder* raw = nullptr;
    if (FAILED(SHGetDesktopFolder(&raw))) return 0;
    ObjectHolder<IShellFolder> desktop(raw);
    ListHolder a(MakeItemIdList(first)), b(MakeItemIdList(second));
    if (!a || !b) return 0;
    const HRESULT answer = desktop->CompareIDs(0, a.get(), b.get());
    if (FAILED(answer)) return 0;
    // CompareIDs returns its order as a signed 16-bit value in the code part: 0xFFFF means -1.
    return HRESULT_CODE_SHORT(answer);
}

bool IsFixedShellPlace(const ShellItems& items) {
    if (items.size() <= 1 || items.back().kind == ShellItemKind::kVolume) return true;
    const std::string path = ShellItemPath(items);
    if (path.empty() || path == "/") return true;
    ShellItems home{{ShellItemKind::kHome, ""}};
    // Compared by path, because Home can also be reached through the computer under different
    // items.
    return path == ShellItemPath(home) || GetDriveType(path) != DRIVE_NO_ROOT_DIR;
}

}  // namespace kovanta
