// One Kovanta per user: the first process takes a lock file in the per-user runtime folder (the
// kernel drops the lock when the process ends, however it ends) and listens on a socket beside
// it; a later process finds the lock taken, tells the first over the socket what it was started
// for, and ends. The first hears later ones with CInstanceListener, which accepts only peers
// of the same user.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kovanta::viewer {

// What a later instance asks of the first.
struct InstanceRequest {
    enum Kind { kRaise, kOpenAlbum } kind = kRaise;
    std::string path;  // the album to open (kOpenAlbum)
};

// The bytes of a request on the socket: a 32-bit little-endian length, then "raise", or "open",
// a zero byte and the path.
std::string EncodeRequest(const InstanceRequest& request);
// nullopt for anything malformed: unknown kind, a path with a zero byte, an empty path.
std::optional<InstanceRequest> DecodeRequest(const std::string& payload);
// Longest payload accepted.
constexpr size_t kMaxRequestPayload = 8192;
// What the bytes received so far on one connection hold: kMore while the request is not
// complete, kBad for a length over kMaxRequestPayload or a malformed payload, kDone with the
// request in `request`. Bytes after the request are ignored.
enum class RequestBytes { kMore, kDone, kBad };
RequestBytes ReadRequestBytes(std::string_view received, InstanceRequest& request);
// The first instance's one-byte answer: it read the request.
constexpr char kRequestHeard = 'k';
// Whether the peer of a connected local socket runs as this process's user.
bool PeerIsSameUser(int fd);

class CInstanceLock {
public:
    // Elects: the first instance when the lock file's lock can be had. A later instance sends
    // `request` to the first. Without a usable runtime folder the process runs as the first
    // instance, alone, with nobody to hand over to.
    CInstanceLock(const std::string& name, const InstanceRequest& request);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    bool IsFirstInstance() const { return first_; }
    // Whether the first instance answered that it read the later instance's request.
    bool Delivered() const { return delivered_; }
    // The first instance's listening socket (non-blocking), or -1. CInstanceListener hears it.
    int ListenSocket() const { return listen_; }

    // Sends `request` to the first instance listening at `socketPath` and waits for its answer;
    // false when nobody listening there as this user answered that it read it.
    static bool Send(const std::string& socketPath, const InstanceRequest& request);

private:
    bool first_ = true;
    bool delivered_ = false;
    int lockFd_ = -1;
    int listen_ = -1;
    std::string socketPath_;
};

}  // namespace kovanta::viewer
