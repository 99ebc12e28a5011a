// Item identifier lists of the shell namespace and the shell allocator that owns them.
//
// Our items carry a kind byte and a name: the home folder, the pictures folder and the
// computer under the desktop; a volume under the computer (its mount point); a folder or a
// file under any file-system folder (its name in that folder). A list names an item by the
// items from the desktop down to it; lists are in-process only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/shelltypes.h"

// The process's shell allocator. Every item identifier list and every STRRET_WSTR text handed
// out by the namespace is allocated here and freed here.
class IMalloc {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* Alloc(std::size_t size) = 0;
    virtual void Free(void* block) = 0;
    // The size asked for when `block` was allocated; 0 for null.
    virtual std::size_t GetSize(const void* block) = 0;

protected:
    ~IMalloc() = default;
};

// Hands out one reference to the shell allocator.
HRESULT SHGetMalloc(IMalloc** out);
// Allocation through the shell allocator without holding a reference.
void* SHAlloc(std::size_t size);
void SHFree(void* block);

namespace kovanta {

enum class ShellItemKind : char {
    kHome = 'H',
    kPictures = 'P',
    kComputer = 'C',
    kVolume = 'V',  // name: the mount point
    kFolder = 'D',  // name: a folder's name in its parent
    kFile = 'F',    // name: a file's name in its parent
};

struct ShellItem {
    ShellItemKind kind;
    std::string name;
    bool operator==(const ShellItem&) const = default;
};

// The largest name an item can carry (the count is 16 bits and includes itself and the kind).
constexpr std::size_t kMaxShellItemName = 0xFFFF - 3;

// A new list of `items` from the shell allocator; null when a name is too long or the
// allocation fails.
LPITEMIDLIST MakeItemIdList(const std::vector<ShellItem>& items);
// The items of `list`; false for null or a list that is not ours (unknown kind, a count below
// 3, a name that is not allowed for its kind).
bool ReadItemIdList(LPCITEMIDLIST list, std::vector<ShellItem>& items);
// Bytes of the list's items without its closing count; 0 for null.
std::size_t ItemIdListSize(LPCITEMIDLIST list);

}  // namespace kovanta
