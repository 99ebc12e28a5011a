/*
 * Answers shell queries about a place's name, type, attributes and icon, from a path, an item
 * identifier list or a name alone. Both SHGetFileInfo overloads check their input and end in
 * Answer, which fills the fields its flags ask for: from the shell item functions when it has
 * items, otherwise from the name and the MIME database. Icon names pass through SystemIconIndex
 * into one process-wide table, and SystemIconName turns an index back into its name. A mutex
 * guards that table, while the image list maker is a separate atomic pointer.
 */
#include "platform/shell/fileinfo.h"

#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/shell/itemidlist.h"
#include "platform/shell/shellitems.h"

#include <QMimeDatabase>
#include <QString>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kovanta {
namespace {

// For every i, indexes[names[i]] is i, so both members change together under the mutex. Entries
// are only appended, which keeps indexes handed out earlier valid.
struct IconTable {
    std::mutex mutex;
    std::vector<std::string> names;
    std::unordered_map<std::string, int> indexes;
};
IconTable& Icons() {
    static IconTable table;
    return table;
}

std::atomic<SystemImageListMaker> g_imageListMaker{nullptr};

// `size` counts the terminator and must be at least 1, since size - 1 would wrap round at 0. An
// 80-byte field takes at most 79 bytes of text.
void CopyText(char* target, std::size_t size, const std::string& text) {
    const std::string_view cut = Utf8CutBytes(text, size - 1);
    std::memcpy(target, cut.data(), cut.size());
    target[cut.size()] = '\0';
}

// The type and icon of a name alone, for SHGFI_USEFILEATTRIBUTES.
void DescribeByName(const char* path, bool folder, std::string& typeName, std::string& icon) {
    QMimeDatabase mime;
    // MatchExtension keeps the lookup to the name, so the file need not exist.
    const QMimeType type = folder ? mime.mimeTypeForName("inode/directory")
                                  : mime.mimeTypeForFile(QString::fromUtf8(path),
                                                         QMimeDatabase::MatchExtension);
    typeName = type.comment().toStdString();
    icon = (type.iconName().isEmpty() ? type.genericIconName() : type.iconName()).toStdString();
}

DWORD_PTR Answer(const ShellItems* items, const char* path, DWORD fileAttributes,
                 SHFILEINFO* info, UINT size, UINT flags) {
    // A record smaller than ours is refused before the reset below writes the whole structure; a
    // null `info` skips both steps.
    if (info && size < sizeof(SHFILEINFO)) return 0;
    if (info) *info = SHFILEINFO{};
    // Without `items` the flag must be set, because the other branches dereference `items`.
    const bool byName = (flags & SHGFI_USEFILEATTRIBUTES) && !items;
    const bool folder = byName ? (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                               : items->empty() || IsShellFolderItem(items->back());
    std::string typeName, icon;
    if (byName) DescribeByName(path, folder, typeName, icon);
    if (info && (flags & SHGFI_DISPLAYNAME)) {
        CopyText(info->szDisplayName, sizeof info->szDisplayName,
                 byName ? DisplayName(PathName(path)) : ItemDisplayName(*items, SHGDN_INFOLDER));
    }
    if (info && (flags & SHGFI_TYPENAME))
        CopyText(info->szTypeName, sizeof info->szTypeName, byName ? typeName : ItemTypeName(*items));
    if (info && (flags & SHGFI_ATTRIBUTES))
        info->dwAttributes = byName ? (folder ? SFGAO_FOLDER : 0) : ItemAttributes(*items, ~0u);
    if (flags & SHGFI_SYSICONINDEX) {
        const bool open = (flags & SHGFI_OPENICON) != 0;
        const int index = SystemIconIndex(byName ? (folder ? (open ? "folder-open" : "folder") : icon)
                                                 : ItemIconName(*items, open));
        if (info) info->iIcon = index;
        // The index is handed out before the maker is looked at, so iIcon is valid even when the
        // answer is 0 for want of an image list.
        const SystemImageListMaker maker = g_imageListMaker.load();
        return maker ? reinterpret_cast<DWORD_PTR>(maker((flags & SHGFI_SMALLICON) != 0)) : 0;
    }
    return 1;
}

}  // namespace

int SystemIconIndex(const std::string& iconName) {
    IconTable& table = Icons();
    std::lock_guard lock(table.mutex);
    // The next index is the current length of names: with three names stored, a new one gets 3.
    // emplace leaves an existing entry alone, so a known name keeps its first index.
    auto [at, added] = table.indexes.emplace(iconName, int(table.names.size()));
    if (added) table.names.push_back(iconName);
    return at->second;
}

std::string SystemIconName(int index) {
    IconTable& table = Icons();
    std::lock_guard lock(table.mutex);
    return index >= 0 && std::size_t(index) < table.names.size() ? table.names[std::size_t(index)]
                                                                  : std::string();
}

int SystemIconCount() {
    IconTable& table = Icons();
    std::lock_guard lock(table.mutex);
    return int(table.names.size());
}

SystemImageListMaker SetSystemImageListMaker(SystemImageListMaker maker) {
    return g_imageListMaker.exchange(maker);
}

}  // namespace kovanta

DWORD_PTR SHGetFileInfo(const char* path, DWORD fileAttributes, SHFILEINFO* info, UINT size,
                        UINT flags) {
    if (!path || (flags & SHGFI_PIDL)) return 0;
    if (flags & SHGFI_USEFILEATTRIBUTES)
        return kovanta::Answer(nullptr, path, fileAttributes, info, size, flags);
    kovanta::ShellItems items;
    if (!kovanta::ItemsForPath(path, items)) return 0;
    return kovanta::Answer(&items, path, fileAttributes, info, size, flags);
}

DWORD_PTR SHGetFileInfo(LPCITEMIDLIST list, DWORD fileAttributes, SHFILEINFO* info, UINT size,
                        UINT flags) {
    kovanta::ShellItems items;
    if (!(flags & SHGFI_PIDL) || !kovanta::ReadItemIdList(list, items) ||
        !kovanta::IsShellPlace(items))
        return 0;
    // A place that is gone answers nothing, as the tree expects of a removed folder.
    if (!items.empty() && kovanta::ItemAttributes(items, SFGAO_FOLDER | SFGAO_FILESYSTEM) == 0 &&
        items.back().kind != kovanta::ShellItemKind::kComputer)
        return 0;
    // `items` is not null here, so Answer takes no branch that reads the null path.
    return kovanta::Answer(&items, nullptr, fileAttributes, info, size, flags & ~SHGFI_USEFILEATTRIBUTES);
}
