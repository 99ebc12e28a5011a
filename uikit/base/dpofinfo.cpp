/*
 * Collects the images that a card's order files name, each with flags for the kinds of order that
 * ask for it. Load finds the card's root, LoadCard picks the order files from its MISC folder,
 * ReadFile splits each into lines, and ParseLine turns a line into a path that ResolveEntry must
 * find on the card. Items are keyed by canonical path, so an image named in several files is one
 * item with its flags combined. Folder listings are cached between lookups and, like the items,
 * last until Clear.
 */
#include "uikit/base/dpofinfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"

namespace {

// `fileNamePart` has to be lower case, because GetJobFlag compares it with a lowered file name.
struct OrderKind {
    UINT flag;
    const char* name;
    const char* fileNamePart;
};
constexpr OrderKind kOrderKinds[] = {
    {CDpofInfo::kPrint, "PRINT", "print"},
    {CDpofInfo::kPlay, "PLAY", "play"},
    {CDpofInfo::kTransfer, "TRANSFER", "xfer"},
};

// The canonical form of an existing path; empty when it does not exist.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Expects canonical paths. The slash after the root is checked so that /media/card2 does not pass
// as part of /media/card; the root "/" ends in that slash itself and needs its own case.
bool IsWithin(const std::string& path, const std::string& root) {
    if (root == "/") return !path.empty() && path.front() == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// Folds ASCII letters only and leaves other bytes alone, so multi-byte names stay intact.
std::string FoldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return folded;
}

}  // namespace

// Gives, for example, "/card/a.jpg [PRINT;PLAY;]".
CString CDpofInfo::CItem::GetDescription() const {
    CString text = m_strPath + " [";
    for (const OrderKind& kind : kOrderKinds)
        if (m_uFlags & kind.flag) text += CString(kind.name) + ";";
    return text + "]";
}

CDpofInfo::CDpofInfo(LPCTSTR path) : m_strFilePath(path) {
    m_defaultItem.m_strPath = "DEFAULT";
    // Makes GetNextItem return null until GetFirstItem has been called.
    m_position = m_itemMap.end();
}

void CDpofInfo::Load(LPCTSTR folder) {
    const CString given = folder;
    // An empty name, the word FOLDER or a folder that does not exist means the current directory,
    // or "/" if that cannot be had.
    std::string start = given.IsEmpty() || given == "FOLDER" ? std::string() : given.StdString();
    if (start.empty() || !kovanta::FolderExists(start)) {
        char current[PATH_MAX];
        start = ::getcwd(current, sizeof current) ? current : "/";
    }
    LoadCard(kovanta::MountPointOf(start));
}

const CDpofInfo::Listing& CDpofInfo::ListingOf(const std::string& folder) {
    const auto known = m_listings.find(folder);
    if (known != m_listings.end()) return known->second;
    // Entered before the folder is opened, so one that cannot be read is remembered as empty and
    // not tried again.
    Listing& listing = m_listings[folder];
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return listing;
    std::size_t listed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (listed >= kMaxListedNames || IsCancelled()) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        ++listed;
        std::string& first = listing.byFolded[FoldCase(name)];
        // Names that differ only in case share one key. The smallest in byte order is kept, so the
        // choice does not depend on the order in which readdir returns them: IMG.JPG wins over
        // img.jpg.
        if (first.empty() || name < first) first = name;
        listing.exact.insert(name);
    }
    ::closedir(dir);
    return listing;
}

// Prefers the exact spelling, then ignores case, and returns the path as spelled on disk, or an
// empty string.
std::string CDpofInfo::FindEntry(const std::string& folder, std::string_view name) {
    const Listing& listing = ListingOf(folder);
    if (listing.exact.count(std::string(name))) return kovanta::JoinPath(folder, name);
    const auto found = listing.byFolded.find(FoldCase(name));
    return found == listing.byFolded.end() ? std::string()
                                           : kovanta::JoinPath(folder, found->second);
}

void CDpofInfo::LoadCard(const std::string& root) {
    Clear();
    m_cardRoot = Canonical(root);
    // An empty order folder is also what tells ReadFile to work out the folder and root by itself.
    m_orderFolder.clear();
    if (m_cardRoot.empty()) return;
    const std::string misc = FindEntry(m_cardRoot, "MISC");
    if (misc.empty() || !kovanta::FolderExists(misc)) return;
    m_orderFolder = Canonical(misc);
    std::vector<std::string> orderFiles;
    // In byte order, as the listing keeps them.
    for (const std::string& name : ListingOf(m_orderFolder).exact)
        if (kovanta::HasExtension(name, "mrk")) orderFiles.push_back(name);
    if (orderFiles.size() > std::size_t(kMaxOrderFiles)) orderFiles.resize(kMaxOrderFiles);
    for (const std::string& name : orderFiles) {
        if (IsCancelled() || m_nEntriesRead >= kMaxEntries) break;
        // Set before the file is read, since ParseLine adds this flag to each item it meets.
        m_uCurrentKind = GetJobFlag(name.c_str());
        // An order file that cannot be read (a damaged card) leaves the others to be read.
        ReadFile(kovanta::JoinPath(m_orderFolder, name).c_str());
    }
}

BOOL CDpofInfo::ReadFile(LPCTSTR path) {
    const std::string file = path ? std::string(path) : m_strFilePath.StdString();
    std::string bytes;
    if (file.empty() || !kovanta::ReadWholeFile(file, bytes, kMaxOrderFileBytes)) return FALSE;
    if (m_orderFolder.empty()) {
        // Read on its own: the file's folder is the order folder of the card that holds it.
        m_orderFolder = Canonical(std::string(kovanta::PathFolder(file)));
        m_cardRoot = Canonical(kovanta::MountPointOf(m_orderFolder));
    }
    std::string_view text = bytes;
    while (!text.empty() && m_nEntriesRead < kMaxEntries && !IsCancelled()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ParseLine(line);
        // The last line may lack a newline; the rest of the text is then consumed and the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return TRUE;
}

// From a line with IMG SRC = "../DCIM/A.JPG" it takes ../DCIM/A.JPG; the space after the equals
// sign is optional. Other lines are ignored.
void CDpofInfo::ParseLine(std::string_view line) {
    if (line.find("IMG SRC") == std::string_view::npos) return;
    std::size_t start = line.find("= \"");
    if (start != std::string_view::npos) {
        start += 3;
    } else if ((start = line.find("=\"")) != std::string_view::npos) {
        start += 2;
    } else {
        return;
    }
    const std::size_t close = line.find('"', start + 1);
    if (close == std::string_view::npos) return;
    // Counted before the path is resolved, so entries that lead nowhere also use up the limit and
    // the number of lookups stays bounded.
    ++m_nEntriesRead;
    const std::string path = ResolveEntry(line.substr(start, close - start));
    if (path.empty()) return;
    CItem* item = GetItem(path.c_str(), TRUE);
    item->m_strPath = path;
    item->m_uFlags |= m_uCurrentKind;
}

// Walks the path one name at a time, so each part can match regardless of case and either slash
// works. A leading slash starts at the card's root, anything else at the order folder:
// ../DCIM/A.JPG from /card/MISC goes to /card, then /card/DCIM, then the file.
std::string CDpofInfo::ResolveEntry(std::string_view relative) {
    if (m_orderFolder.empty() || m_cardRoot.empty() || relative.empty()) return {};
    std::string path = relative.front() == '/' || relative.front() == '\\' ? m_cardRoot
                                                                            : m_orderFolder;
    while (!relative.empty()) {
        const std::size_t end = relative.find_first_of("/\\");
        const std::string_view name = relative.substr(0, end);
        relative.remove_prefix(end == std::string_view::npos ? relative.size() : end + 1);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            path = std::string(kovanta::PathFolder(path));
            if (path.empty()) path = "/";
            continue;
        }
        path = FindEntry(path, name);
        if (path.empty()) return {};
    }
    const std::string canonical = Canonical(path);
    // Steps through ".." and symbolic links can leave the card along the way, so the test is made
    // on the final canonical path.
    if (canonical.empty() || !kovanta::FileExists(canonical) || !IsWithin(canonical, m_cardRoot))
        return {};
    return canonical;
}

CDpofInfo::CItem* CDpofInfo::GetItem(LPCTSTR path, BOOL create) {
    const std::string key = path ? path : "";
    if (const auto found = m_itemMap.find(key); found != m_itemMap.end()) return found->second;
    if (!create) return nullptr;
    // Each item is allocated on its own and the map only refers to it, so returned pointers stay
    // good as more items are added, until Clear.
    CItem* item = m_items.emplace_back(std::make_unique<CItem>()).get();
    m_itemMap.emplace(key, item);
    return item;
}

UINT CDpofInfo::GetJobFlag(LPCTSTR fileName) {
    CString name = fileName;
    name.MakeLower();
    for (const OrderKind& kind : kOrderKinds)
        if (name.Find(kind.fileNamePart) >= 0) return kind.flag;
    return 0;
}

void CDpofInfo::Clear() {
    m_strDescription.Empty();
    m_listings.clear();
    m_nEntriesRead = 0;
    m_itemMap.clear();
    m_items.clear();
    // Clearing the map invalidates the old position, so it is set again afterwards.
    m_position = m_itemMap.end();
}

// There is one position per object, so two walks at the same time would disturb each other.
CDpofInfo::CItem* CDpofInfo::GetFirstItem() {
    m_position = m_itemMap.begin();
    return GetNextItem();
}

CDpofInfo::CItem* CDpofInfo::GetNextItem() {
    if (m_position == m_itemMap.end()) return nullptr;
    return (m_position++)->second;
}

// The text is kept in a member because the caller gets a pointer into it; the next call or Clear
// changes it.
LPCTSTR CDpofInfo::GetDescription() {
    m_strDescription.Empty();
    for (const auto& [path, item] : m_itemMap)
        m_strDescription += "{" + item->GetDescription() + "}\n";
    return m_strDescription;
}
