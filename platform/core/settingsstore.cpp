#include "platform/core/settingsstore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/atomicfile.h"
#include "platform/core/files.h"
#include "platform/core/trace.h"
#include "platform/core/trustedpath.h"

namespace kovanta {
namespace {

// A settings file larger than this is neither read nor written. The programs write a few
// kilobytes, and 100,000 values take about 4 MB; but a tree read from a file of nothing but short
// key names takes some 40 times the file's size in memory, so 16 MB may cost 650 MB.
constexpr std::size_t kMaxSettingsFileBytes = 16 << 20;
constexpr auto kLockTimeout = std::chrono::seconds(10);

const char kUserHeader[] =
    "; Kovanta user settings. Written by the programs; edit only while they are not running.\n";

struct CacheEntry {
    FileIdentity identity;
    std::shared_ptr<const SettingsKey> root;
};

std::mutex g_cacheMutex;
std::map<std::string, CacheEntry> g_cache;
// Writers of this process take turns before they take the file lock.
std::mutex g_writeMutex;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string DefaultMachinePath() {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "/etc/kovanta/machine.reg";
    std::string path(exe, std::size_t(n));
    // <prefix>/lib/kovanta/<program> -> <prefix>
    for (int i = 0; i < 3; ++i) {
        const std::size_t slash = path.rfind('/');
        path.erase(slash == std::string::npos ? 0 : slash);
    }
    return path + "/etc/kovanta/machine.reg";
}

// Reads the whole file: 0, ENOENT, EFBIG for a file over the size limit, or another errno
// value. Something other than a regular file (a folder, a pipe) is not read, and opening it never
// waits.
void TraceUntrusted(const std::string& path, const std::string& why);

// Reads a scope's file; EACCES when the file that was read is not one to trust as `kind` (it
// was swapped after the path was checked).
int ReadScopeFile(const std::string& path, Trusted kind, std::string& bytes,
                  FileIdentity& identity) {
    if (!ReadWholeFile(path, bytes, kMaxSettingsFileBytes, &identity)) return errno;
    if (const std::string why = UntrustedReason(identity, kind); !why.empty()) {
        TraceUntrusted(path, why);
        bytes.clear();
        return EACCES;
    }
    return 0;
}

void TraceTooLarge(const std::string& path) {
    Trace("settings: %s is larger than %lld bytes; it is not read, and settings are not saved "
          "until it is smaller or removed",
          path.c_str(), static_cast<long long>(kMaxSettingsFileBytes));
}

void TraceUntrusted(const std::string& path, const std::string& why) {
    Trace("settings: %s is not used: %s", path.c_str(), why.c_str());
}

// Creates the folder of a scope's file and the folders above it, private to the user.
bool MakeFolders(const std::string& folder) {
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) == 0) return true;
    if (!MakeFolders(std::filesystem::path(folder).parent_path())) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// An exclusive flock on the scope's lock file, taken with a bounded wait.
class ScopeLock {
public:
    explicit ScopeLock(const std::string& path) {
        // Not through a link, and never waiting to open something that is no file.
        fd_ = ::open((path + ".lock").c_str(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        struct stat st;
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
        auto pause = std::chrono::milliseconds(1);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        locked_ = true;
    }
    ~ScopeLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

const std::shared_ptr<const SettingsKey>& EmptyRoot() {
    static const auto empty = std::make_shared<const SettingsKey>();
    return empty;
}

}  // namespace

std::string SettingsStore::PathOf(SettingsScope scope) {
    if (scope == SettingsScope::Machine) {
        std::string path = Environment("KOVANTA_MACHINE_SETTINGS");
        if (!path.empty()) return path;
        static const std::string fallback = DefaultMachinePath();
        return fallback;
    }
    std::string config = Environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is not used, as for every XDG base folder.
    if (config.empty() || config[0] != '/') config = Environment("HOME") + "/.config";
    return config + "/kovanta/user.reg";
}

bool SettingsStore::PrepareFolder(SettingsScope scope) {
    return scope == SettingsScope::User &&
           MakeFolders(std::filesystem::path(PathOf(scope)).parent_path());
}

std::size_t SettingsStore::SizeLimit() {
    return kMaxSettingsFileBytes;
}

std::string SettingsStore::UntrustedReason(SettingsScope scope) {
    const std::string path = PathOf(scope);
    if (scope == SettingsScope::Machine) return kovanta::UntrustedReason(path, Trusted::InstalledFile);
    const std::string folder = std::filesystem::path(path).parent_path();
    if (std::string why = kovanta::UntrustedReason(folder, Trusted::UserFolder); !why.empty())
        return "its folder " + folder + ": " + why;
    return kovanta::UntrustedReason(path, Trusted::UserFile);
}

bool SettingsStore::IsOverSizeLimit(SettingsScope scope) {
    FileIdentity identity;
    return GetFileIdentity(PathOf(scope), identity) && identity.size > kMaxSettingsFileBytes;
}

LONG SettingsStore::Read(SettingsScope scope, std::shared_ptr<const SettingsKey>& root) {
    const std::string path = PathOf(scope);
    if (const std::string why = UntrustedReason(scope); !why.empty()) {
        TraceUntrusted(path, why);
        return ERROR_CANTREAD;
    }
    FileIdentity now;
    if (!GetFileIdentity(path, now)) {
        if (errno != ENOENT && errno != ENOTDIR) return ERROR_CANTREAD;
        root = EmptyRoot();
        return ERROR_SUCCESS;
    }
    {
        std::lock_guard lock(g_cacheMutex);
        const auto it = g_cache.find(path);
        if (it != g_cache.end() && it->second.identity == now) {
            root = it->second.root;
            return ERROR_SUCCESS;
        }
    }
    std::string bytes;
    FileIdentity identity;
    const int error = ReadScopeFile(
        path, scope == SettingsScope::Machine ? Trusted::InstalledFile : Trusted::UserFile, bytes,
        identity);
    if (error == ENOENT) {
        root = EmptyRoot();
        return ERROR_SUCCESS;
    }
    if (error == EFBIG) {
        // Read as an empty scope, so that the programs start with their defaults; writes refuse
        // (see Write), so the file stays as it is. Cached, so that it is reported once.
        TraceTooLarge(path);
        root = EmptyRoot();
        std::lock_guard lock(g_cacheMutex);
        g_cache[path] = {now, root};
        return ERROR_SUCCESS;
    }
    if (error) return ERROR_CANTREAD;
    auto parsed = std::make_shared<SettingsKey>();
    ParseSettingsText(bytes, *parsed);
    root = parsed;
    std::lock_guard lock(g_cacheMutex);
    g_cache[path] = {identity, root};
    return ERROR_SUCCESS;
}

LONG SettingsStore::Write(SettingsScope scope, const Change& change) {
    if (scope == SettingsScope::Machine) return ERROR_ACCESS_DENIED;
    const std::string path = PathOf(scope);
    std::lock_guard writers(g_writeMutex);
    if (!PrepareFolder(scope)) return ERROR_CANTWRITE;
    if (const std::string why = UntrustedReason(scope); !why.empty()) {
        TraceUntrusted(path, why);
        return ERROR_CANTREAD;
    }
    ScopeLock lock(path);
    if (!lock.Locked()) return ERROR_LOCK_VIOLATION;

    // Under the lock the file is always read afresh: another process may have saved it since.
    std::string bytes;
    FileIdentity old;
    const int error = ReadScopeFile(path, Trusted::UserFile, bytes, old);
    if (error == EFBIG) {
        TraceTooLarge(path);
        return ERROR_FILE_TOO_LARGE;
    }
    if (error && error != ENOENT) return ERROR_CANTREAD;
    auto root = std::make_shared<SettingsKey>();
    ParseSettingsText(bytes, *root);

    bool changed = false;
    const LONG result = change(*root, changed);
    if (result != ERROR_SUCCESS || !changed) return result;

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (!error) {
        // Each version is younger than the one it replaces.
        timespec next = old.modified;
        if (++next.tv_nsec == 1000000000) {
            next.tv_nsec = 0;
            ++next.tv_sec;
        }
        if (now.tv_sec < next.tv_sec || (now.tv_sec == next.tv_sec && now.tv_nsec < next.tv_nsec))
            now = next;
    }
    AtomicFile file;
    if (!file.Begin(path, 0600) || !file.Write(FormatSettingsText(*root, kUserHeader)) ||
        !file.SetModificationTime(now) || !file.Commit()) {
        return ERROR_CANTWRITE;
    }
    {
        std::lock_guard cache(g_cacheMutex);
        g_cache[path] = {file.WrittenIdentity(), root};
    }
    return ERROR_SUCCESS;
}

namespace {

// The value `name` of the key at `keyPath` when it has `type`.
const SettingsValue* FindTyped(const std::shared_ptr<const SettingsKey>& root,
                               std::string_view keyPath, std::string_view name, SettingsType type) {
    const SettingsKey* key = root->Find(keyPath);
    const SettingsValue* found = key ? key->FindValue(name) : nullptr;
    return found && found->type == type ? found : nullptr;
}

}  // namespace

bool SettingsStore::ReadDword(SettingsScope scope, std::string_view keyPath, std::string_view name,
                              DWORD& value) {
    std::shared_ptr<const SettingsKey> root;
    if (Read(scope, root) != ERROR_SUCCESS) return false;
    const SettingsValue* found = FindTyped(root, keyPath, name, SettingsType::Dword);
    if (found) value = found->number;
    return found != nullptr;
}

bool SettingsStore::ReadString(SettingsScope scope, std::string_view keyPath, std::string_view name,
                               std::string& value) {
    std::shared_ptr<const SettingsKey> root;
    if (Read(scope, root) != ERROR_SUCCESS) return false;
    const SettingsValue* found = FindTyped(root, keyPath, name, SettingsType::String);
    if (found) value = found->bytes;
    return found != nullptr;
}

LONG SettingsStore::WriteValue(SettingsScope scope, std::string_view keyPath, std::string_view name,
                               SettingsValue value) {
    return Write(scope, [&](SettingsKey& root, bool& changed) {
        bool created = false;
        SettingsKey* key = root.Create(keyPath, &created);
        if (!key) return ERROR_BAD_PATHNAME;
        changed = key->SetValue(name, std::move(value)) || created;
        return ERROR_SUCCESS;
    });
}

}  // namespace kovanta
