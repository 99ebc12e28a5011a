/*
 * Presents the desktop, the computer, volumes and directories as reference-counted folder objects.
 * A folder is only its chain of items from the desktop down, and the empty chain is the desktop.
 * Methods that join a relative list to that chain check that the result is a valid place, then
 * leave paths, names and attributes to the item functions. A caller gets the desktop object first,
 * enumerates it or binds to deeper folders, and releases what it was handed.
 */
#include "platform/shell/shellfolder.h"

#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/shell/shellitems.h"
#include "platform/shell/volumes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <new>

namespace kovanta {
namespace {

// Reference counting shared by the namespace's objects: each deletes itself at 0.
template <typename Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is copied to a local because the member is gone after the delete. Each
        // decrement yields its own value, so exactly one thread sees 0.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;

private:
    // A new object already counts its creator's reference, so the functions that make one hand it
    // out without AddRef.
    std::atomic<ULONG> references_{1};
};

class ItemEnumerator final : public Counted<IEnumIDList> {
public:
    explicit ItemEnumerator(std::vector<ShellItem> items) : items_(std::move(items)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID::IUnknown && iid != IID::IEnumIDList) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IEnumIDList*>(this);
        return S_OK;
    }
    // With 5 items and next_ at 3, Next(4) writes 2 lists, sets fetched to 2 and returns S_FALSE.
    // Entries beyond those written are left untouched.
    HRESULT Next(ULONG count, LPITEMIDLIST* lists, ULONG* fetched) override {
        if (!lists) return E_POINTER;
        ULONG done = 0;
        while (done < count && next_ < items_.size()) {
            LPITEMIDLIST list = MakeItemIdList({items_[next_]});
            // An item whose list cannot be allocated is not passed over: next_ stays on it for the
            // next call, and the lists already made still reach the caller.
            if (!list) break;
            lists[done++] = list;
            ++next_;
        }
        if (fetched) *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const std::size_t left = items_.size() - next_;
        next_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }

private:
    std::vector<ShellItem> items_;
    std::size_t next_ = 0;
};

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// The order of the desktop's places, and of folders before files.
int KindRank(ShellItemKind kind) {
    switch (kind) {
        case ShellItemKind::kHome:
            return 0;
        case ShellItemKind::kPictures:
            return 1;
        case ShellItemKind::kComputer:
            return 2;
        case ShellItemKind::kVolume:
            return 3;
        case ShellItemKind::kFolder:
            return 4;
        case ShellItemKind::kFile:
            return 5;
    }
    return 6;
}

// Names that differ only in case are told apart by their bytes: README comes before readme, as R
// is 0x52 and r is 0x72. Only identical names give 0.
int CompareNames(const std::string& a, const std::string& b) {
    if (const int folded = AsciiCompareNoCase(a, b)) return Sign(folded);
    return Sign(a.compare(b));
}

int CompareItems(const ShellItems& parent, const ShellItem& a, const ShellItem& b) {
    if (a.kind != b.kind) return Sign(KindRank(a.kind) - KindRank(b.kind));
    if (a.kind != ShellItemKind::kVolume) return CompareNames(a.name, b.name);
    // The file-system root first, then volumes by their names.
    if ((a.name == "/") != (b.name == "/")) return a.name == "/" ? -1 : 1;
    // A volume's display name is only answered for a whole chain, so each volume is put behind its
    // parent first. Behind a parent other than the computer both names come out empty and count as
    // equal, which leaves the choice to the mount points.
    ShellItems first = parent, second = parent;
    first.push_back(a);
    second.push_back(b);
    if (const int byName = CompareNames(ItemDisplayName(first, SHGDN_NORMAL),
                                        ItemDisplayName(second, SHGDN_NORMAL)))
        return byName;
    return Sign(a.name.compare(b.name));
}

// Lists a directory in the order readdir gives, unsorted. ok is false only when the directory
// cannot be opened, which tells that case from an empty one.
std::vector<ShellItem> FileSystemChildren(const std::string& path, DWORD flags, bool& ok) {
    std::vector<ShellItem> children;
    DIR* dir = ::opendir(path.c_str());
    ok = dir != nullptr;
    if (!dir) return children;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (name.front() == '.' && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
        bool folder = entry->d_type == DT_DIR;
        // A link's entry type says nothing of its target, and some file systems report no type.
        // fstatat with flags 0 follows links, so a link to a directory counts as a folder, and a
        // dangling link falls among the files.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder ? !(flags & SHCONTF_FOLDERS) : !(flags & SHCONTF_NONFOLDERS)) continue;
        if (name.size() > kMaxShellItemName) continue;
        children.push_back({folder ? ShellItemKind::kFolder : ShellItemKind::kFile, name});
    }
    ::closedir(dir);
    return children;
}

// Text that fits with its zero byte goes into the struct itself; longer text goes into a block
// that the receiver frees, as StrRetToString does. STRRET_WSTR here marks a pointer to char text,
// not to wide characters.
HRESULT AnswerName(const std::string& text, STRRET* name) {
    if (text.size() < sizeof name->cStr) {
        name->uType = STRRET_CSTR;
        std::memcpy(name->cStr, text.c_str(), text.size() + 1);
        return S_OK;
    }
    auto* copy = static_cast<char*>(SHAlloc(text.size() + 1));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    name->uType = STRRET_WSTR;
    name->pOleStr = copy;
    return S_OK;
}

class ShellFolder final : public Counted<IShellFolder> {
public:
    explicit ShellFolder(ShellItems items) : items_(std::move(items)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID::IUnknown && iid != IID::IShellFolder) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IShellFolder*>(this);
        return S_OK;
    }

    // An absolute path gives a list from the desktop, a relative name a list from this folder. In
    // a folder bound to home, docs/a.txt gives two items, the folder docs and the file a.txt,
    // provided that the path exists.
    HRESULT ParseDisplayName(HWND, void*, const char* name, ULONG* eaten, LPITEMIDLIST* list,
                             ULONG* attributes) override {
        if (!name || !list) return E_POINTER;
        *list = nullptr;
        ShellItems items;
        if (name[0] == '/') {
            // An absolute path names an item from the desktop down: only the desktop takes it.
            if (!items_.empty() || !ItemsForPath(name, items)) return E_INVALIDARG;
        } else {
            std::string folder;
            if (!PathOfItems(items_, folder) || !name[0]) return E_INVALIDARG;
            ShellItems full = items_;
            for (std::string_view rest = name; !rest.empty();) {
                const std::size_t slash = rest.find('/');
                const std::string_view part = rest.substr(0, slash);
                rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
                // Dot parts are refused because each part becomes an item: with .. in the chain,
                // one place would have several different lists.
                if (part.empty() || part == "." || part == "..") return E_INVALIDARG;
                full.push_back({ShellItemKind::kFolder, std::string(part)});
            }
            std::string path;
            struct stat st;
            if (!PathOfItems(full, path) || ::stat(path.c_str(), &st) != 0) return E_INVALIDARG;
            // Each part went in as a folder; only the last can be something else, since stat
            // reaches it only through directories.
            if (!S_ISDIR(st.st_mode)) full.back().kind = ShellItemKind::kFile;
            items.assign(full.begin() + std::ptrdiff_t(items_.size()), full.end());
        }
        *list = MakeItemIdList(items);
        if (!*list) return E_OUTOFMEMORY;
        if (eaten) *eaten = ULONG(std::strlen(name));
        if (attributes) {
            ShellItems full = items_;
            full.insert(full.end(), items.begin(), items.end());
            *attributes = ItemAttributes(full, *attributes);
        }
        return S_OK;
    }

    HRESULT EnumObjects(HWND, DWORD flags, IEnumIDList** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::vector<ShellItem> children;
        if (items_.empty()) {
            if (flags & SHCONTF_FOLDERS) {
                children.push_back({ShellItemKind::kHome, ""});
                if (!UserFolderPath(UserFolder::kPictures).empty())
                    children.push_back({ShellItemKind::kPictures, ""});
                children.push_back({ShellItemKind::kComputer, ""});
            }
        } else if (items_.back().kind == ShellItemKind::kComputer) {
            if (flags & SHCONTF_FOLDERS) {
                for (const Volume& volume : CurrentUserVolumes())
                    children.push_back({ShellItemKind::kVolume, volume.mountPoint});
            }
        } else {
            std::string path;
            bool ok = false;
            if (PathOfItems(items_, path)) children = FileSystemChildren(path, flags, ok);
            // ok is still false when the chain has no path, so that case and an unreadable
            // directory both fail rather than look empty.
            if (!ok) return E_FAIL;
        }
        *out = new (std::nothrow) ItemEnumerator(std::move(children));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT BindToObject(LPCITEMIDLIST list, void*, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID::IShellFolder) return E_NOINTERFACE;
        ShellItems full;
        // Judges the chain by its kinds, not by the disk. A directory that has since gone still
        // binds, and EnumObjects on it then fails.
        if (!Absolute(list, full) || (!full.empty() && !IsShellFolderItem(full.back())))
            return E_INVALIDARG;
        auto* folder = new (std::nothrow) ShellFolder(std::move(full));
        if (!folder) return E_OUTOFMEMORY;
        *out = static_cast<IShellFolder*>(folder);
        return S_OK;
    }

    // Compares level by level and stops at the first difference. When one list is the start of the
    // other, the shorter comes first: sizes 1 and 2 give -1, so a folder precedes what it holds.
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST first, LPCITEMIDLIST second) override {
        ShellItems a, b;
        if (!ReadItemIdList(first, a) || !ReadItemIdList(second, b)) return E_INVALIDARG;
        ShellItems parent = items_;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            if (const int order = CompareItems(parent, a[i], b[i]))
                return MAKE_COMPARE_RESULT(order);
            parent.push_back(a[i]);
        }
        return MAKE_COMPARE_RESULT(Sign(int(a.size()) - int(b.size())));
    }

    HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* lists, SFGAOF* attributes) override {
        if (!attributes || (count > 0 && !lists)) return E_POINTER;
        const SFGAOF asked = *attributes;
        if (count == 0) {
            *attributes = ItemAttributes(items_, asked);
            return S_OK;
        }
        SFGAOF common = asked;
        for (UINT i = 0; i < count; ++i) {
            ShellItems full;
            if (!Absolute(lists[i], full)) return E_INVALIDARG;
            common &= ItemAttributes(full, asked);
        }
        *attributes = common;
        return S_OK;
    }

    HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) override {
        if (!name) return E_POINTER;
        ShellItems full;
        if (!Absolute(list, full)) return E_INVALIDARG;
        const std::string text = ItemDisplayName(full, flags);
        if (text.empty()) return E_FAIL;
        return AnswerName(text, name);
    }

private:
    // This folder's items followed by those of a relative list; false when that is no place.
    bool Absolute(LPCITEMIDLIST list, ShellItems& full) const {
        // The check runs on the joined chain because a relative list can be valid only in its
        // setting: a lone volume item is a place under the computer and nowhere else.
        ShellItems relative;
        if (!ReadItemIdList(list, relative)) return false;
        full = items_;
        full.insert(full.end(), relative.begin(), relative.end());
        return IsShellPlace(full);
    }

    ShellItems items_;
};

}  // namespace

bool ShellPathOf(LPCITEMIDLIST list, std::string& path) {
    ShellItems items;
    return ReadItemIdList(list, items) && PathOfItems(items, path);
}

}  // namespace kovanta

HRESULT SHGetDesktopFolder(IShellFolder** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) kovanta::ShellFolder({});
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list) {
    using kovanta::ShellItemKind;
    if (!list) return E_POINTER;
    *list = nullptr;
    std::vector<kovanta::ShellItem> items;
    switch (folder) {
        case CSIDL_DESKTOP:
            break;
        case CSIDL_DRIVES:
            items.push_back({ShellItemKind::kComputer, ""});
            break;
        case CSIDL_PROFILE:
        case CSIDL_PERSONAL:
            items.push_back({ShellItemKind::kHome, ""});
            break;
        case CSIDL_MYPICTURES:
            if (kovanta::UserFolderPath(kovanta::UserFolder::kPictures).empty()) return E_FAIL;
            items.push_back({ShellItemKind::kPictures, ""});
            break;
        default:
            return E_INVALIDARG;
    }
    *list = kovanta::MakeItemIdList(items);
    return *list ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, char* path, std::size_t size) {
    if (!path || size == 0) return FALSE;
    path[0] = '\0';
    std::string text;
    // The zero byte needs room too: /home has 5 characters and needs a size of 6. On failure the
    // text stays empty.
    if (!kovanta::ShellPathOf(list, text) || text.size() >= size) return FALSE;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}

HRESULT StrRetToString(STRRET* name, LPCITEMIDLIST item, std::string& text) {
    text.clear();
    if (!name) return E_POINTER;
    switch (name->uType) {
        case STRRET_WSTR:
            if (name->pOleStr) text = name->pOleStr;
            SHFree(name->pOleStr);
            // Cleared after the free, so a second call with the same struct gives empty text
            // instead of reading freed memory.
            name->pOleStr = nullptr;
            return S_OK;
        case STRRET_OFFSET: {
            const std::size_t size = kovanta::ItemIdListSize(item);
            // The offset must lie inside the list, and the scan below stops at the list's end, so
            // text without a zero byte is not read past it.
            if (!item || name->uOffset >= size) return E_INVALIDARG;
            const char* start = reinterpret_cast<const char*>(item) + name->uOffset;
            text.assign(start, strnlen(start, size - name->uOffset));
            return S_OK;
        }
        case STRRET_CSTR:
            text.assign(name->cStr, strnlen(name->cStr, sizeof name->cStr));
            return S_OK;
    }
    return E_INVALIDARG;
}
