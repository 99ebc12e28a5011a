/*
 * Builds the sorted list of a folder's image files and moves a current position through it. A
 * rebuild lists the folder, fills an entry per file, adds the camera print orders, sorts, and then
 * looks up the opened image by its path. FolderNavigation holds the list, the position and the
 * sort order together. An index is only valid for the order it was found in, so the position is
 * looked up again after each sort there.
 */
#include "editor/folderlist.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "imaging/error.h"
#include "imaging/imagefile.h"
#include "platform/core/paths.h"
#include "platform/shell/fileinfo.h"
#include "uikit/base/dpofinfo.h"

namespace kovanta::editor {
namespace {

constexpr const char* kExtensions[] = {"jpg", "jpeg", "tif", "tiff", "bmp"};

int CompareNoCase(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str());
}

// Whether `a` sorts before `b` by `key`, ascending.
bool Before(const FolderEntry& a, const FolderEntry& b, int key) {
    switch (key) {
        case 0: return CompareNoCase(a.path, b.path) < 0;
        case 1: return a.size < b.size;
        case 2: return CompareNoCase(a.typeName, b.typeName) < 0;
        case 3: return a.lastWrite < b.lastWrite;
        case 4: return CompareNoCase(a.dimensions, b.dimensions) < 0;
        // Key 5 only separates files without a print order from those with one: the values 0, 4,
        // 1, 0 sort as 0, 0, 4, 1, with 4 and 1 left in their order.
        default: return a.printOrder == 0 && b.printOrder != 0;
    }
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
    // readdir promises no order, so sorting here makes the list, and the order of ties in later
    // sorts, repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

FolderEntry ReadFolderEntry(const std::string& path) {
    FolderEntry entry;
    entry.path = path;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        entry.size = st.st_size;
        entry.lastWrite = st.st_mtime;
    }
    try {
        const kovanta::imaging::FileInfo info = kovanta::imaging::ReadFileInfo(path);
        char text[64];
        std::snprintf(text, sizeof text, "%dx%dx%db", info.width, info.height, info.bitsPerPixel);
        entry.dimensions = text;
    } catch (const std::exception&) {
        // Not readable as an image, or no memory to read it: the entry stays, without
        // dimensions.
    }
    // This stands outside the try block, so a file that cannot be read as an image still gets its
    // type name.
    SHFILEINFO shell{};
    if (SHGetFileInfo(path.c_str(), 0, &shell, sizeof shell, SHGFI_TYPENAME))
        entry.typeName = shell.szTypeName;
    return entry;
}

std::vector<FolderEntry> ListFolderImages(
    const std::string& folder, const std::function<FolderEntry(const std::string&)>& makeEntry) {
    std::vector<FolderEntry> list;
    if (folder.empty()) return list;
    const std::vector<std::string> names = FolderNames(folder);
    // The extension is the outer loop, so "b.jpg" comes before "a.tif". The whole text after the
    // last dot must match, so no file is listed twice.
    for (const char* extension : kExtensions) {
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || ::strcasecmp(name.c_str() + dot + 1, extension) != 0)
                continue;
            const std::string path = JoinPath(folder, name);
            struct stat st;
            // stat follows links, so a link to a regular file counts, while a folder named "x.jpg"
            // is left out before an entry is made.
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            list.push_back(makeEntry(path));
        }
    }
    return list;
}

void SetPrintOrders(std::vector<FolderEntry>& list, CDpofInfo& orders) {
    for (FolderEntry& entry : list) {
        entry.printOrder = 0;
        if (orders.GetCount() == 0) continue;
        char canonical[PATH_MAX];
        if (!::realpath(entry.path.c_str(), canonical)) continue;
        if (const CDpofInfo::CItem* item = orders.GetItem(canonical, FALSE))
            entry.printOrder = int(item->m_uFlags);
    }
}

void ReadCardOrders(CDpofInfo& orders, const std::string& folder) {
    orders.Load(folder.c_str());
}

void SortFolderList(std::vector<FolderEntry>& list, int key, bool ascending) {
    if (key < 0 || key >= kSortKeyCount || list.size() < 2) return;
    std::stable_sort(list.begin(), list.end(),
                     [key](const FolderEntry& a, const FolderEntry& b) { return Before(a, b, key); });
    // Reversing also turns ties around: sizes a=5, b=5, c=9 give c, b, a, where a stable sort with
    // the opposite comparison would give c, a, b.
    if (!ascending) std::reverse(list.begin(), list.end());
}

int FindFolderIndex(const std::vector<FolderEntry>& list, const std::string& path) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == path) return int(i);
    return -1;
}

void FolderNavigation::Rebuild(const std::string& openedPath, const OrderReader& readOrders) {
    const size_t slash = openedPath.rfind('/');
    if (slash == std::string::npos) return;
    // For "/a.jpg" the text before the slash is empty, and ListFolderImages returns nothing for an
    // empty folder name.
    const std::string folder = slash == 0 ? "/" : openedPath.substr(0, slash);
    CDpofInfo orders;
    if (readOrders) readOrders(orders, folder);
    std::vector<FolderEntry> list = ListFolderImages(folder);
    // The orders must be in the entries before SetList sorts, because key 5 compares them.
    SetPrintOrders(list, orders);
    SetList(std::move(list), openedPath);
}

void FolderNavigation::SetList(std::vector<FolderEntry> list, const std::string& openedPath) {
    list_ = std::move(list);
    SortFolderList(list_, key_, ascending_);
    index_ = FindFolderIndex(list_, openedPath);
}

void FolderNavigation::Clear() {
    list_.clear();
    index_ = -1;
}

void FolderNavigation::SetSort(int key, bool ascending) {
    // Only stores the order; the list in place is not sorted by it until the next SetList or
    // Rebuild.
    key_ = key;
    ascending_ = ascending;
}

bool FolderNavigation::Step(int delta, const Opener& open) {
    if (delta < 0 ? !CanPrevious() : !CanNext()) return false;
    // The position moves before the open and stays moved when the open fails, so that a file
    // that does not load never keeps the ones behind it out of reach.
    index_ += delta < 0 ? -1 : 1;
    return open(list_[size_t(index_)].path);
}

void FolderNavigation::OnSortChanged(int key, bool ascending, const std::string& currentPath) {
    if (key < 0 || key >= kSortKeyCount) return;
    // Sorting a descending list again by the same key would swap its ties, so an unchanged order
    // must stop here.
    if (key == key_ && ascending == ascending_) return;
    SetSort(key, ascending);
    SortFolderList(list_, key_, ascending_);
    index_ = FindFolderIndex(list_, currentPath);
}

}  // namespace kovanta::editor
