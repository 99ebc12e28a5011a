/*
 * Reads files whole or up to a byte limit, and saves by filling a temporary file and renaming it
 * over the target. Both public readers share one path that opens the file, checks its type, reads
 * and closes. Failures travel as errno values with 0 for success, which ReadFileHead reduces to a
 * bool.
 */
#include "album/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kovanta {

namespace {

// Reads up to `limit` bytes of the regular file open on `fd`: 0 or an errno value.
int ReadOpenFile(int fd, std::size_t limit, std::string& bytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    // The size is only a hint for the reservation; the loop goes by what read() delivers.
    bytes.reserve(std::min(limit, std::size_t(st.st_size)));
    char buffer[4096];
    while (bytes.size() < limit) {
        // Never asks beyond the limit: 5000 bytes are read as at most 4096, then 904.
        ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        bytes.append(buffer, std::size_t(got));
    }
    return 0;
}

// O_NONBLOCK: opening a FIFO never waits for a writer (the type check then refuses it).
int ReadFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    int error = ReadOpenFile(fd, limit, bytes);
    ::close(fd);
    return error;
}

// write() may take only part of the bytes, so each round continues after those already written.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += std::size_t(wrote);
    }
    return 0;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string& bytes) {
    return ReadFile(path, std::string::npos, bytes);
}

bool ReadFileHead(const std::string& path, std::size_t count, std::string& bytes) {
    return ReadFile(path, count, bytes) == 0;
}

int SaveWholeFile(const std::string& path, std::string_view bytes) {
    std::size_t slash = path.rfind('/');
    // The same folder keeps both names on one file system, which rename() requires.
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                       ".kovanta-save-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    // A replaced file keeps its permission bits; a new one gets the usual 0666 less the umask.
    struct stat old;
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once; 022 gives a new
        // file 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (!error) error = WriteAll(fd, bytes);
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete content.
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.c_str());
    return error;
}

}  // namespace kovanta
