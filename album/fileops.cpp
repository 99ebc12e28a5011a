#include "album/fileops.h"

#include "album/fileopsui.h"
#include "data/ids/kovanta.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/core/trace.h"
#include "platform/core/utf8.h"
#include "platform/shell/fileprimitives.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

constexpr std::string_view kCopyOf = "Copy of ";

std::string Text(UINT id, const char* english) {
    CString loaded;
    if (loaded.LoadString(id)) return loaded.StdString();
    return english;
}

// 0 when `path` can be looked at (links followed or not), else its errno value.
int LookAt(const std::string& path, bool followLinks, struct stat& st) {
    if (path.empty()) return ENOENT;
    const int result = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return result == 0 ? 0 : errno;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return LookAt(path, true, st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return LookAt(path, false, st) == 0 && S_ISLNK(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st;
    return LookAt(path, false, st) == 0;
}

// Creates the folder `path`; one that exists already is fine.
void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return;
    const int error = errno;
    if (error != EEXIST || !IsFolder(path)) throw CFExeption(DWORD(error));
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
}

void CFileOps::Fail(const CFExeption& error) {
    m_errorText = error.GetText();
    m_errorCode = error.GetCode();
}

void CFileOps::ShowError() const {
    kovanta::GetFileOpsUi().ShowError(m_errorText.StdString());
}

int CFileOps::GetPathType(const CString& path) {
    struct stat st;
    const int error = LookAt(path.StdString(), true, st);
    if (error == ENOENT || error == ENOTDIR) return 0;
    if (error != 0) return -1;
    return S_ISDIR(st.st_mode) ? 2 : 1;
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

bool CFileOps::ConfirmReadOnly(const std::string& path, std::uint32_t mode, std::uint32_t uid,
                               std::uint32_t gid) {
    if (kovanta::MayWrite(mode, uid, gid)) return true;
    // Removing a name needs no right to write the file itself, so nothing is changed on it:
    // the user's consent is all that is needed.
    if (!m_askReadOnly) return true;
    const std::string question =
        kovanta::DisplayName(kovanta::PathName(path)) +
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

void CFileOps::DeleteTree(const std::string& path) {
    const int error = kovanta::DeletePath(path, [this](const kovanta::TreeEntry& entry) {
        const struct stat& st = entry.info;
        if (entry.IsLink() || ConfirmReadOnly(entry.path, st.st_mode, st.st_uid, st.st_gid))
            return 0;
        m_aborted = TRUE;
        m_kept = true;
        return kovanta::kSkipEntry;
    });
    if (error) throw CFExeption(DWORD(error));
}

BOOL CFileOps::Delete(const CString& path) {
    m_kept = false;
    try {
        const std::string plain = Plain(path);
        if (plain.empty()) throw CFExeption(DWORD(ENOENT));
        DeleteTree(plain);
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
    for (int tries = 0; Exists(target); ++tries) {
        if (tries == 100000) throw CFExeption(DWORD(EEXIST));
        target = UniqueName(CString(target)).StdString();
    }
    if (asLink) {
        if (const int error = kovanta::CopyLink(source, target)) throw CFExeption(DWORD(error));
    } else {
        // Only the bytes of a regular file are copied; opening a pipe would wait for a writer.
        struct stat st;
        if (const int error = LookAt(source, true, st)) throw CFExeption(DWORD(error));
        if (!S_ISREG(st.st_mode)) throw CFExeption(DWORD(EINVAL));
        if (const int error = kovanta::CopyOneFile(source, target, nullptr)) {
            throw CFExeption(DWORD(error));
        }
    }
    m_lastCreated = CString(target);
    // A moved file goes as soon as it is copied; a move asks nothing about read-only files.
    if (move && ::unlink(source.c_str()) != 0) throw CFExeption(DWORD(errno));
}

void CFileOps::CopyTree(const std::string& source, const std::string& destination, bool move) {
    // A link given as the source of a move moves as a link; a copy takes what it points to.
    const bool moveLink = move && IsLink(source);
    const int sourceType = moveLink ? 1 : GetPathType(CString(source));
    struct stat st;
    if (sourceType == 0 || source.empty()) throw NotFound(source);
    if (sourceType < 0) throw CFExeption(DWORD(LookAt(source, true, st)));
    const int destinationType = GetPathType(CString(destination));
    if (destinationType == 0 || destination.empty()) throw NotFound(destination);
    if (destinationType < 0) throw CFExeption(DWORD(LookAt(destination, true, st)));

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
    // The folder this copy makes is never entered as a source (a folder copied into its own
    // subtree). Folders that exist already take the content in; files and links take a free
    // "Copy of" name.
    struct stat made;
    if (const int error = LookAt(target, true, made)) throw CFExeption(DWORD(error));
    const int error = kovanta::WalkTree(
        source,
        [&](const kovanta::TreeEntry& entry) {
            if (entry.relative.empty()) return 0;
            const std::string to = kovanta::JoinPath(target, entry.relative);
            if (!entry.IsFolder()) {
                CopyFile(entry.path, to, entry.IsLink(), move);
                return 0;
            }
            if (entry.info.st_dev == made.st_dev && entry.info.st_ino == made.st_ino)
                return kovanta::kSkipEntry;
            MakeFolder(to);
            return 0;
        },
        {}, true);
    if (error) throw CFExeption(DWORD(error));
}

BOOL CFileOps::Copy(const CString& source, const CString& destination) {
    const std::string from = Plain(source);
    const std::string to = Plain(destination);
    // A folder copied into the folder that holds it: nothing to do.
    if (!from.empty() && GetPathType(CString(from)) == 2 && kovanta::PathFolder(from) == to) {
        return TRUE;
    }
    try {
        CopyTree(from, to, false);
    } catch (const CFExeption& error) {
        Fail(error);
        return FALSE;
    }
    return TRUE;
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
        struct stat st;
        if (LookAt(from, false, st) != ENOENT) DeleteTree(from);
        m_askReadOnly = ask;
    } catch (const CFExeption& error) {
        Fail(error);
        result = FALSE;
    }
    return result;
}

BOOL CFileOps::Rename(const CString& oldPath, const CString& newPath) {
    if (const int error = kovanta::MovePath(oldPath.StdString(), newPath.StdString(), nullptr)) {
        Fail(CFExeption(DWORD(error)));
        return FALSE;
    }
    return TRUE;
}
