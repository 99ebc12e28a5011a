/*
 * Maps named files in the runtime folder as memory shared between processes, and uses flock to
 * tell a live object from a leftover. Each open object holds a shared lock through fd_ for its
 * lifetime, so an opener that gets the exclusive lock knows that nobody uses the file and may
 * start it afresh. A second lock file, ending in ".init", makes openers take turns through the
 * whole of Open, so none sees a half-prepared object. ReadAt and WriteAt go through the descriptor
 * instead of the mapping, and anonymous objects have neither file nor locks.
 */
#include "platform/core/objectfile.h"

#include "platform/core/runtimefolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace kovanta {
namespace {

// How long an opener waits for another process's open or create to end.
constexpr auto kInitLockWait = std::chrono::seconds(5);
// Counts the kind, the dot and the escapes, and leaves room for ".init" within the usual 255-byte
// limit on file names.
constexpr std::size_t kMaxNameBytes = 200;

// A file descriptor closed on scope exit unless released.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it; the destructor then does nothing.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool LockWithin(int fd, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::microseconds(200);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return false;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
    return true;
}

// Opens or creates a private file of ours: a regular file owned by this user that nobody else
// may read or write.
int OpenPrivateFile(const std::string& path, bool create) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor, and with it the lock, from passing to an executed program.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    Fd fd(::open(path.c_str(), flags, 0600));
    if (fd.Get() < 0) return -1;
    struct stat st;
    // Examines the opened descriptor, not the path, so the checks apply to the very file that will
    // be used.
    if (::fstat(fd.Get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        errno = EACCES;
        return -1;
    }
    // A umask can strip owner bits from a newly created file, which would make later opens fail.
    if ((st.st_mode & 0600) != 0600 && ::fchmod(fd.Get(), 0600) != 0) return -1;
    return fd.Release();
}

}  // namespace

std::string ObjectFile::FileNameOf(std::string_view kind, std::string_view name) {
    if (name.empty()) return std::string();
    static const char hex[] = "0123456789ABCDEF";
    std::string out(kind);
    out += '.';
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // Escaping the other bytes keeps different names apart and stops a slash from leaving the
        // folder: "a/b" becomes "a%2Fb". A dot is escaped too, so an object called "x.init" gets
        // "x%2Einit" and cannot collide with the init lock file of "x".
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
            b == '-' || b == '_') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    if (out.size() > kMaxNameBytes) return std::string();
    return out;
}

std::unique_ptr<ObjectFile> ObjectFile::Open(std::string_view kind, std::string_view name,
                                             std::size_t size, Mode mode,
                                             const Initialise& initialise, const Validate& validate,
                                             int& error) {
    error = 0;
    const std::string fileName = FileNameOf(kind, name);
    // A size of 0 is allowed only with kOpenExisting, where it means taking the size the file has.
    if (fileName.empty() || (size == 0 && mode != Mode::kOpenExisting)) {
        error = EINVAL;
        return nullptr;
    }
    const std::string folder = RuntimeFolder();
    if (folder.empty()) {
        error = errno ? errno : EACCES;
        return nullptr;
    }
    const std::string path = folder + "/" + fileName;

    // Declared before `fd`, so it is destroyed after it: on each return the object's own lock is
    // settled before the next opener gets its turn.
    Fd initLock(OpenPrivateFile(path + ".init", true));
    if (initLock.Get() < 0 || !LockWithin(initLock.Get(), kInitLockWait)) {
        error = errno;
        return nullptr;
    }
    // From here to the end the init lock is held; closing initLock releases it.
    Fd fd(OpenPrivateFile(path, mode == Mode::kOpenOrCreate));
    if (fd.Get() < 0) {
        error = errno;
        return nullptr;
    }
    // flock belongs to the open file, not to the process, so an object already open in this same
    // process also makes the attempt fail and counts as in use.
    const bool unused = ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
    if (!unused && errno != EWOULDBLOCK) {
        error = errno;
        return nullptr;
    }
    // A leftover file without users counts as absent, although it is still in the folder.
    if (unused && mode == Mode::kOpenExisting) {
        error = ENOENT;
        return nullptr;
    }
    if (unused) {
        // New or stale: start from zeroed bytes.
        if (::ftruncate(fd.Get(), 0) != 0 || ::ftruncate(fd.Get(), off_t(size)) != 0) {
            error = errno;
            return nullptr;
        }
    } else {
        struct stat st;
        if (::fstat(fd.Get(), &st) != 0) {
            error = errno;
            return nullptr;
        }
        if (size == 0) size = std::size_t(st.st_size);
        // A longer file is accepted and only its first `size` bytes are mapped; a shorter one
        // would leave part of the mapping without a file behind it.
        if (size == 0 || st.st_size < off_t(size)) {
            error = EPROTO;
            return nullptr;
        }
    }
    std::unique_ptr<ObjectFile> object = Map(fd.Get(), size, error);
    if (!object) return nullptr;
    void* data = object->data_;
    object->existed_ = !unused;
    object->path_ = path;
    if (unused) {
        if (initialise) initialise(data, size);
    } else if (validate && !validate(data, size)) {
        error = EPROTO;
        return nullptr;  // the destructor unmaps; fd closes
    }
    // Holding the exclusive lock, this turns it into a shared one; another opener cannot look
    // in between because the init lock is still held.
    if (::flock(fd.Get(), LOCK_SH) != 0) {
        error = errno;
        return nullptr;
    }
    // From here the object owns the descriptor and so the shared lock. On the earlier failure
    // paths the local `fd` closes it.
    object->fd_ = fd.Release();
    return object;
}

std::unique_ptr<ObjectFile> ObjectFile::Anonymous(std::size_t size, const Initialise& initialise,
                                                  int& error) {
    error = 0;
    if (size == 0) {
        error = EINVAL;
        return nullptr;
    }
    std::unique_ptr<ObjectFile> object = Map(-1, size, error);
    if (object && initialise) initialise(object->data_, size);
    return object;
}

std::unique_ptr<ObjectFile> ObjectFile::Map(int fd, std::size_t size, int& error) {
    // Anonymous memory comes zeroed from the kernel, as a freshly extended file does, so
    // `initialise` starts from the same state in both cases.
    const int flags = MAP_SHARED | (fd < 0 ? MAP_ANONYMOUS : 0);
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, fd, 0);
    if (data == MAP_FAILED) {
        error = errno;
        return nullptr;
    }
    std::unique_ptr<ObjectFile> object(new ObjectFile);
    object->data_ = data;
    object->size_ = size;
    return object;
}

namespace {

// Whether `offset` + `size` lies within the object of `objectSize` bytes, and its file `fd` is
// still that long: a file cut short anywhere is not used at all.
bool FitsInFile(int fd, std::size_t objectSize, std::size_t offset, std::size_t size) {
    struct stat st;
    // Comparing with the remainder avoids the overflow that offset + size could have. In an object
    // of 64 bytes, offset 60 leaves 4, so a size of 8 is refused.
    if (offset > objectSize || size > objectSize - offset) {
        errno = EINVAL;
        return false;
    }
    if (fd < 0) return true;
    if (::fstat(fd, &st) != 0) return false;
    if (std::uint64_t(st.st_size) < objectSize) {
        errno = EIO;
        return false;
    }
    return true;
}

}  // namespace

bool ObjectFile::IsIntact() const {
    return FitsInFile(fd_, size_, 0, size_);
}

// Uses pread because a file cut short during the copy then gives a short read, not SIGBUS. On
// failure `out` may already be partly filled. No lock is taken, so a concurrent writer's bytes can
// be mixed in.
bool ObjectFile::ReadAt(std::size_t offset, void* out, std::size_t size) const {
    if (!FitsInFile(fd_, size_, offset, size)) return false;
    if (fd_ < 0) {
        std::memcpy(out, static_cast<const char*>(data_) + offset, size);
        return true;
    }
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd_, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // cut short meanwhile
            return false;
        }
        // A short read continues where it stopped: 60 of 100 bytes leave 40 to read, 60 further
        // on.
        bytes += n;
        offset += std::size_t(n);
        size -= std::size_t(n);
    }
    return true;
}

bool ObjectFile::WriteAt(std::size_t offset, const void* data, std::size_t size) {
    // The range check also keeps a write from growing the file beyond the object's size.
    if (!FitsInFile(fd_, size_, offset, size)) return false;
    if (fd_ < 0) {
        std::memcpy(static_cast<char*>(data_) + offset, data, size);
        return true;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        offset += std::size_t(n);
        size -= std::size_t(n);
    }
    return true;
}

ObjectFile::~ObjectFile() {
    // Unmapping comes before closing because the close drops the shared lock, after which another
    // opener may take the file as unused and truncate it. The file itself stays in the folder.
    if (data_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kovanta
