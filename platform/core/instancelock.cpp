/*
 * Lets one process per name be the first and passes a later one's payload to it. An exclusive
 * flock decides who is first; the holder then binds a Unix socket, and others connect to it, send
 * one length-prefixed message and wait for a one-byte answer. The socket file is created and
 * removed only while the lock is held, which keeps instances from deleting each other's. The
 * framing functions serve both ends of the connection.
 */
#include "platform/core/instancelock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/bytes.h"
#include "platform/core/paths.h"
#include "platform/core/runtimefolder.h"

namespace kovanta {
namespace {

// How long a later instance tries to reach a first one that holds the lock but may not listen
// yet (it takes the lock before it binds its socket).
constexpr auto kConnectPatience = std::chrono::seconds(1);
constexpr auto kConnectRetry = std::chrono::milliseconds(20);
constexpr auto kSendTimeout = std::chrono::milliseconds(1000);

bool FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // Equal length is refused too, so that the terminating zero left by memset remains.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// Waits until `fd` is ready for `events`, at most until `deadline`.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Recomputed each round, so interrupted waits do not extend the deadline. Exactly 0 still
        // allows one immediate poll.
        if (left.count() < 0) return false;
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, int(left.count()));
        // A hang-up counts as ready, so that the following read or send finds out what happened.
        if (n > 0) return (p.revents & (events | POLLHUP)) != 0;
        if (n < 0 && errno != EINTR) return false;
        if (n == 0) return false;
    }
}

bool ReadExactly(int fd, char* data, size_t size, std::chrono::steady_clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        if (!WaitFor(fd, POLLIN, deadline)) return false;
        ssize_t n = read(fd, data + done, size - done);
        // The peer closed early; a listener that does not take a payload does this instead of
        // answering.
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (!WaitFor(fd, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would end the
        // process by default.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == geteuid();
}

std::string FrameMessage(std::string_view payload) {
    ByteWriter writer;
    writer.WriteU32(std::uint32_t(payload.size()));
    writer.WriteBytes(payload.data(), payload.size());
    return writer.Take();
}

// Can be called again as bytes arrive, always with everything received so far. The length is
// checked against the limit before the payload is awaited, so an oversized message is refused at
// once. `payload` changes only on kDone.
MessageBytes ReadMessageBytes(std::string_view received, std::size_t maxPayload,
                              std::string& payload) {
    ByteReader reader(received);
    std::uint32_t n = 0;
    if (!reader.ReadU32(n)) return MessageBytes::kMore;
    if (n > maxPayload) return MessageBytes::kBad;
    if (reader.Remaining() < n) return MessageBytes::kMore;
    payload.assign(received.substr(reader.Position(), n));
    return MessageBytes::kDone;
}

// Must build the same path as the constructor. An empty result is refused by FillAddress.
std::string CInstanceLock::SocketPath(const std::string& name) {
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : JoinPath(folder, name + ".socket");
}

CInstanceLock::CInstanceLock(const std::string& name, std::string_view payload,
                             std::chrono::milliseconds answerTimeout) {
    std::string folder = RuntimeFolder();
    if (folder.empty()) return;  // no safe place: run alone
    std::string lockPath = JoinPath(folder, name + ".lock");
    socketPath_ = JoinPath(folder, name + ".socket");
    lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        first_ = false;
        delivered_ = Send(socketPath_, payload, answerTimeout);
        return;
    }
    // We hold the lock: a socket file left by an instance that died is stale.
    unlink(socketPath_.c_str());
    sockaddr_un address;
    // From here on a failure leaves this instance holding the lock but with listen_ at -1: it is
    // still the first, yet hears no one.
    if (!FillAddress(socketPath_, &address)) return;
    listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_ < 0) return;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(socketPath_.c_str(), 0600) != 0 || listen(listen_, 8) != 0) {
        close(listen_);
        listen_ = -1;
    }
}

CInstanceLock::~CInstanceLock() {
    // Must come before the lock is released: otherwise a new first instance could bind its socket
    // and have the file deleted here.
    StopListening();
    if (lockFd_ >= 0) close(lockFd_);  // releases the lock
}

// A second call does nothing. CInstanceListener uses this descriptor without owning it, so it has
// to be gone before the descriptor is closed.
void CInstanceLock::StopListening() {
    if (listen_ < 0) return;
    // Still holding the lock: no other first instance has a socket file there.
    unlink(socketPath_.c_str());
    close(listen_);
    listen_ = -1;
}

// True only when the first instance answered that it heard. False does not prove the payload went
// unheard, since an answer may come after `answerTimeout`.
bool CInstanceLock::Send(const std::string& socketPath, std::string_view payload,
                         std::chrono::milliseconds answerTimeout) {
    sockaddr_un address;
    if (!FillAddress(socketPath, &address)) return false;
    auto giveUp = std::chrono::steady_clock::now() + kConnectPatience;
    for (;;) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            char answer = 0;
            // The order matters: the peer's user is checked before any payload byte is sent, and
            // the time for the answer starts once the message is written.
            bool ok = PeerIsSameUser(fd) &&
                      WriteAll(fd, FrameMessage(payload),
                               std::chrono::steady_clock::now() + kSendTimeout) &&
                      ReadExactly(fd, &answer, 1, std::chrono::steady_clock::now() + answerTimeout) &&
                      answer == kMessageHeard;
            close(fd);
            return ok;
        }
        // Saved first, because close may overwrite errno.
        int error = errno;
        close(fd);
        // No socket file, or one nobody listens on, may just mean that the first instance is still
        // starting, so these are retried every 20 ms for about a second. Other errors end the
        // attempt.
        if ((error != ENOENT && error != ECONNREFUSED) ||
            std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(kConnectRetry);
    }
}

}  // namespace kovanta
