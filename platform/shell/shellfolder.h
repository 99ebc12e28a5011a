// The shell namespace over the file system: the desktop at the top, holding the home folder,
// the pictures folder and the computer; the computer holding the file-system root and the
// user's volumes; every file-system folder holding its folders and files. Folders are objects
// with reference counts, as their holders expect; item identifier lists come from
// platform/shell/itemidlist.h. An item's identity is its canonical path: parsing a path gives
// the list from the computer and the volume that holds it.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell/itemidlist.h"
#include "platform/shell/shelltypes.h"

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// The items of one folder, enumerated when the enumerator was made.
class IEnumIDList : public IUnknown {
public:
    // Up to `count` new lists (the caller frees each through the shell allocator); S_OK when all
    // came, S_FALSE when fewer did.
    virtual HRESULT Next(ULONG count, LPITEMIDLIST* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumIDList() = default;
};

class IShellFolder : public IUnknown {
public:
    // The absolute list of a path, from any folder: `name` is an absolute path, or a name
    // relative to a file-system folder. The path must exist. `attributes`, when given, is
    // answered as GetAttributesOf does.
    virtual HRESULT ParseDisplayName(HWND owner, void* bindContext, const char* name,
                                     ULONG* eaten, LPITEMIDLIST* list, ULONG* attributes) = 0;
    virtual HRESULT EnumObjects(HWND owner, DWORD flags, IEnumIDList** out) = 0;
    // The folder of a list relative to this one (IID::IShellFolder only).
    virtual HRESULT BindToObject(LPCITEMIDLIST list, void* bindContext, REFIID iid,
                                 void** out) = 0;
    // Column 0: folders before files, then names without regard to case; the sign of the
    // answer's low 16 bits tells the order.
    virtual HRESULT CompareIDs(LPARAM column, LPCITEMIDLIST first, LPCITEMIDLIST second) = 0;
    // Clears in `*attributes` every asked bit that not all of the items have.
    virtual HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* items, SFGAOF* attributes) = 0;
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) = 0;

protected:
    ~IShellFolder() = default;
};

// Hands out one reference to a desktop folder.
HRESULT SHGetDesktopFolder(IShellFolder** out);
// A new list of a special folder: the desktop, the computer, the home folder or the pictures
// folder (fails when the user has none).
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// The file-system path of an absolute list into `path` (`size` bytes); FALSE and an empty
// text for the computer or when the path does not fit.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, char* path, std::size_t size = 4096);
// Text of a display-name answer; frees STRRET_WSTR text. `item` is the list the answer is
// about (STRRET_OFFSET points into it).
HRESULT StrRetToString(STRRET* name, LPCITEMIDLIST item, std::string& text);

namespace kovanta {

// The path of an absolute list; false for the computer or a list that is not ours.
bool ShellPathOf(LPCITEMIDLIST list, std::string& path);
// The display names of the places that are not file-system folders of their own name.
inline constexpr const char* kHomeName = "Home";
inline constexpr const char* kComputerName = "Computer";
inline constexpr const char* kFileSystemName = "File System";

}  // namespace kovanta
