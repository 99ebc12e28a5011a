#include "album/fileops.h"

#include "album/fileopsui.h"
#include "data/ids/kovanta.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/core/trace.h"
#include "platform/shell/fileprimitives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::string_view kCopyOf = "Copy of ";

std::string Text(UINT id, const char* english) {
    CString loaded;
    if (loaded.LoadString(id)) return loaded.StdString();
    return english;
}

// What one look at a path tells.
struct Node {
    int error = 0;  // 0 when the path could be looked at
    std::uint32_t mode = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool mountRoot = false;

    bool IsFolder() const { return error == 0 && S_ISDIR(mode); }
    bool IsLink() const { return error == 0 && S_ISLNK(mode); }
    bool Same(const Node& other) const {
        return error == 0 && other.error == 0 && device == other.device && inode == other.inode;
    }
};

Node LookAt(const std::string& path, bool followLinks) {
    Node node;
    struct statx sx;
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS, &sx) != 0) {
        node.error = path.empty() ? ENOENT : errno;
        return node;
    }
    node.mode = sx.stx_mode;
    node.uid = sx.stx_uid;
    node.gid = sx.stx_gid;
    node.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    node.inode = sx.stx_ino;
    node.mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                     (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return node;
}

// Inside a tree: a volume root, or the file-system root or home folder reached by another name.
bool IsProtected(const Node& node) {
    if (node.error != 0) return false;
    if (node.mountRoot) return true;
    if (node.Same(LookAt("/", true))) return true;
    const char* home = std::getenv("HOME");
    return home && *home && node.Same(LookAt(home, true));
}

// The names in a folder but "." and "..", sorted; 0 or an errno value. The folder itself is
// not followed when it is a link, unless `followLink`.
int ListFolder(const std::string& path, bool followLink, std::vector<std::string>& names) {
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error;
}

// Creates the folder `path`; one that exists already is fine.
void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return;
    const int error = errno;
    if (error != EEXIST || !LookAt(path, true).IsFolder()) throw CFExeption(DWORD(error));
}

// The path a caller gave, made absolute and plain; empty when nothing was given.
std::string Plain(const CString& path) {
    return path.IsEmpty() ? std::string() : kovanta::NormalizePath(path.StdString());
}

CFExeption NotFound(const std::string& path) {
    return CFExeption(CString(path + Text(IDS_NAME_NOT_FOUND, " not found")));
}

CFExeption WrongOperation() {
    return CFExeption(CString(Text(IDS_WRONG_OPERATION, "Wrong operation")));
}

// The number n of a stem "Copy (n) of rest" and the length of its prefix; 0 when the stem is
// not of that form.
std::size_t NumberedCopyPrefix(std::string_view stem, long& number) {
    constexpr std::string_view kOpen = "Copy (";
    constexpr std::string_view kClose = ") of ";
    if (stem.substr(0, kOpen.size()) != kOpen) return 0;
    std::size_t at = kOpen.size();
    number = 0;
    std::size_t digits = 0;
    while (at < stem.size() && stem[at] >= '0' && stem[at] <= '9' && digits < 9) {
        number = number * 10 + (stem[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || stem.substr(at, kClose.size()) != kClose) return 0;
    return at + kClose.size();
}

}  // namespace

CFileOps::CFileOps() {
    Init();
}

void CFileOps::Init() {
    m_errorText = Text(IDS_NO_ERROR, "No error");
    m_errorCode = 0;
    m_askReadOnly = TRUE;
    m_aborted = FALSE;
    m_kept = false;
    m_lastCreated = CString();
    m_skipDevice = m_skipInode = 0;
}

void CFileOps::Fail(const CFExeption& error) {
    m_errorText = error.GetText();
    m_errorCode = error.GetCode();
}

void CFileOps::ShowError() const {
    kovanta::GetFileOpsUi().ShowError(m_errorText.StdString());
}

int CFileOps::GetPathType(const CString& path) {
    const Node node = LookAt(path.StdString(), true);
    if (node.error == ENOENT || node.error == ENOTDIR) return 0;
    if (node.error != 0) return -1;
    return S_ISDIR(node.mode) ? 2 : 1;
}

CString CFileOps::UniqueName(const CString& path) {
    const std::string& full = path.StdString();
    const std::size_t slash = full.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    const std::string name = full.substr(folder.size());
    const std::string_view extension = kovanta::PathExtension(name);
    const std::string stem =
        extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
    const std::string dotted = extension.empty() ? std::string() : "." + std::string(extension);

    std::string newStem;
    long number = 0;
    if (stem.compare(0, kCopyOf.size(), kCopyOf) == 0) {
        newStem = "Copy (1) of " + stem.substr(kCopyOf.size());
    } else if (const std::size_t prefix = NumberedCopyPrefix(stem, number)) {
        newStem = kovanta::StrFormat("Copy (%ld) of %s", number + 1, stem.c_str() + prefix);
    } else {
        newStem = std::string(kCopyOf) + stem;
    }
    return CString(folder + newStem + dotted);
}

bool CFileOps::ConfirmReadOnly(const std::string& path) {
    const Node node = LookAt(path, false);
    if (node.error != 0) return false;
    if (kovanta::MayWrite(node.mode, node.uid, node.gid)) return true;
    // Removing a name needs no right to write the file itself, so nothing is changed on it:
    // the user's consent is all that is needed.
    if (!m_askReadOnly) return true;
    const std::string question =
        std::string(kovanta::PathName(path)) +
        Text(IDS_READ_ONLY_DELETE, " is read-only. Do you want to delete it?");
    switch (kovanta::GetFileOpsUi().AskReadOnly(question)) {
        case kovanta::FileOpsUi::kYes:
            return true;
        case kovanta::FileOpsUi::kYesToAll:
            m_askReadOnly = FALSE;
            return true;
        case kovanta::FileOpsUi::kCancel:
            m_aborted = TRUE;
            throw CFExeption(CString(kovanta::SystemErrorText(ECANCELED)));
        default:  // "No", or the question could not be asked
            return false;
    }
}

void CFileOps::DeleteTree(const std::string& path, std::uint64_t parentDevice, bool top) {
    const Node node = LookAt(path, false);
    if (node.error != 0) throw CFExeption(DWORD(node.error));
    if (top ? kovanta::IsProtectedPath(path) : IsProtected(node)) throw CFExeption(DWORD(EPERM));
    if (node.IsFolder()) {
        // A volume mounted inside the tree is not ours to empty.
        if (!top && node.device != parentDevice) throw CFExeption(DWORD(EBUSY));
        std::vector<std::string> names;
        if (const int error = ListFolder(path, false, names)) throw CFExeption(DWORD(error));
        for (const std::string& name : names)
            DeleteTree(kovanta::JoinPath(path, name), node.device, false);
        if (::rmdir(path.c_str()) != 0) {
            const int error = errno;
            // A folder that still holds a file the user kept stays without an error.
            if (m_kept && (error == ENOTEMPTY || error == EEXIST)) return;
            throw CFExeption(DWORD(error));
        }
        return;
    }
    if (!node.IsLink() && !ConfirmReadOnly(path)) {
        m_aborted = TRUE;
        m_kept = true;
        return;
    }
    if (::unlink(path.c_str()) != 0) throw CFExeption(DWORD(errno));
}

BOOL CFileOps::Delete(const CString& path) {
    m_kept = false;
    try {
        const std::string plain = Plain(path);
        if (plain.empty()) throw CFExeption(DWORD(ENOENT));
        DeleteTree(plain, 0, true);
    } catch (const CFExeption& error) {
        Fail(error);
        return FALSE;
    }
    return m_kept ? FALSE : TRUE;
}

void CFileOps::CopyFile(const std::string& source, const std::string& destination, bool asLink,
                        bool move) {
    std::string target = destination;
    // The numbered names run out only on a broken file system; stop rather than spin.
    for (int tries = 0; LookAt(target, false).error == 0; ++tries) {
        if (tries == 100000) throw CFExeption(DWORD(EEXIST));
        target = UniqueName(CString(target)).StdString();
    }
    if (asLink) {
        std::vector<char> link(4096);
        const ssize_t length = ::readlink(source.c_str(), link.data(), link.size());
        if (length < 0) throw CFExeption(DWORD(errno));
        if (size_t(length) == link.size()) throw CFExeption(DWORD(ENAMETOOLONG));
        if (::symlink(std::string(link.data(), size_t(length)).c_str(), target.c_str()) != 0) {
            throw CFExeption(DWORD(errno));
        }
    } else {
        // Only the bytes of a regular file are copied; opening a pipe would wait for a writer.
        const Node node = LookAt(source, true);
        if (node.error != 0) throw CFExeption(DWORD(node.error));
        if (!S_ISREG(node.mode)) throw CFExeption(DWORD(EINVAL));
        if (const int error = kovanta::CopyOneFile(source, target, nullptr)) {
            throw CFExeption(DWORD(error));
        }
    }
    m_lastCreated = CString(target);
    if (move) DeleteTree(source, 0, false);
}

void CFileOps::CopyEntry(const std::string& source, const std::string& destination, bool move) {
    const Node node = LookAt(source, false);
    if (node.error != 0) throw CFExeption(DWORD(node.error));
    if (!node.IsFolder()) {
        CopyFile(source, destination, node.IsLink(), move);
        return;
    }
    // The folder this copy made inside its own source is not copied again.
    if (node.device == m_skipDevice && node.inode == m_skipInode) return;
    MakeFolder(destination);
    CopyFolderContent(source, destination, false, move);
}

void CFileOps::CopyFolderContent(const std::string& source, const std::string& destination,
                                 bool followLink, bool move) {
    std::vector<std::string> names;
    if (const int error = ListFolder(source, followLink, names)) throw CFExeption(DWORD(error));
    for (const std::string& name : names) {
        CopyEntry(kovanta::JoinPath(source, name), kovanta::JoinPath(destination, name), move);
    }
}

void CFileOps::CopyTree(const std::string& source, const std::string& destination, bool move) {
    // A link given as the source of a move moves as a link; a copy takes what it points to.
    const bool moveLink = move && LookAt(source, false).IsLink();
    const int sourceType = moveLink ? 1 : GetPathType(CString(source));
    if (sourceType == 0 || source.empty()) throw NotFound(source);
    if (sourceType < 0) throw CFExeption(DWORD(LookAt(source, true).error));
    const int destinationType = GetPathType(CString(destination));
    if (destinationType == 0 || destination.empty()) throw NotFound(destination);
    if (destinationType < 0) throw CFExeption(DWORD(LookAt(destination, true).error));

    if (sourceType == 1) {
        CopyFile(source,
                 destinationType == 2 ? kovanta::JoinPath(destination, kovanta::PathName(source))
                                      : destination,
                 moveLink, move);
        return;
    }
    if (destinationType != 2) throw WrongOperation();
    const std::string_view name = kovanta::PathName(source);
    std::string target = destination;
    if (!name.empty()) {  // the root has no name: its content goes straight into the folder
        target = kovanta::JoinPath(destination, name);
        MakeFolder(target);
    }
    const Node made = LookAt(target, true);
    m_skipDevice = made.device;
    m_skipInode = made.inode;
    CopyFolderContent(source, target, true, move);
}

BOOL CFileOps::Copy(const CString& source, const CString& destination) {
    const std::string from = Plain(source);
    const std::string to = Plain(destination);
    // A folder copied into the folder that holds it: nothing to do.
    if (!from.empty() && GetPathType(CString(from)) == 2 && kovanta::PathFolder(from) == to) {
        return TRUE;
    }
    BOOL result = TRUE;
    try {
        CopyTree(from, to, false);
    } catch (const CFExeption& error) {
        Fail(error);
        result = FALSE;
    }
    m_skipDevice = m_skipInode = 0;
    return result;
}

BOOL CFileOps::Move(const CString& source, const CString& destination) {
    const std::string from = Plain(source);
    const std::string to = Plain(destination);
    const int sourceType = GetPathType(CString(from));
    const int destinationType = GetPathType(CString(to));
    // Refused before anything moves: a folder onto itself, anything into the folder that
    // already holds it, a folder into its own subtree (deleting the source afterwards would
    // delete the copy too), and what may never be deleted.
    const bool ontoItself = sourceType == 2 && destinationType == 2 && from == to;
    const bool intoOwnFolder = sourceType > 0 && destinationType == 2 &&
                               kovanta::JoinPath(to, kovanta::PathName(from)) == from;
    const bool intoOwnSubtree = sourceType == 2 && to.size() > from.size() &&
                                to.compare(0, from.size(), from) == 0 &&
                                (from == "/" || to[from.size()] == '/');
    if (ontoItself || intoOwnFolder || intoOwnSubtree) {
        Fail(WrongOperation());
        return FALSE;
    }
    if (sourceType > 0 && kovanta::IsProtectedPath(from)) {
        Fail(CFExeption(DWORD(EPERM)));
        return FALSE;
    }
    const BOOL ask = m_askReadOnly;
    m_askReadOnly = FALSE;
    BOOL result = TRUE;
    try {
        CopyTree(from, to, true);
        // The files went one by one as they were copied; the folders they leave go now.
        m_kept = false;
        if (LookAt(from, false).error != ENOENT) DeleteTree(from, 0, true);
        m_askReadOnly = ask;
    } catch (const CFExeption& error) {
        Fail(error);
        result = FALSE;
    }
    m_skipDevice = m_skipInode = 0;
    return result;
}

BOOL CFileOps::Rename(const CString& oldPath, const CString& newPath) {
    if (const int error = kovanta::MovePath(oldPath.StdString(), newPath.StdString(), nullptr)) {
        Fail(CFExeption(DWORD(error)));
        return FALSE;
    }
    return TRUE;
}
