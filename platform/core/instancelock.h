// One instance of a program per user: the first process takes a lock file in the per-user
// runtime folder (the kernel drops the lock when the process ends, however it ends) and listens
// on a socket beside it; a later process finds the lock taken, hands the first one a message
// over the socket (what it was started for), waits a bounded time for the answer that it was
// heard, and ends. The first hears later ones with CInstanceListener, which accepts only peers
// of the same user. The message is the program's own bytes; on the socket it travels framed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kovanta {

// A message on the socket: a 32-bit little-endian length, then the payload.
std::string FrameMessage(std::string_view payload);
// What the bytes received so far on one connection hold: kMore while the message is not
// complete, kBad for a length over `maxPayload`, kDone with the payload in `payload`. Bytes
// after the message are ignored.
enum class MessageBytes { kMore, kDone, kBad };
MessageBytes ReadMessageBytes(std::string_view received, std::size_t maxPayload,
                              std::string& payload);
// The first instance's one-byte answer: it read the message and took it.
constexpr char kMessageHeard = 'k';
// Whether the peer of a connected local socket runs as this process's user.
bool PeerIsSameUser(int fd);

class CInstanceLock {
public:
    // How long a later instance waits for the first to answer: the first may still be starting.
    static constexpr std::chrono::milliseconds kAnswerTimeout{10000};

    // Elects: the first instance when the lock file's lock can be had. A later instance sends
    // `payload` to the first. Without a usable runtime folder the process runs as the first
    // instance, alone, with nobody to hand over to.
    CInstanceLock(const std::string& name, std::string_view payload,
                  std::chrono::milliseconds answerTimeout = kAnswerTimeout);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    bool IsFirstInstance() const { return first_; }
    // Whether the first instance answered that it read the later instance's message.
    bool Delivered() const { return delivered_; }
    // The first instance's listening socket (non-blocking), or -1. CInstanceListener hears it.
    int ListenSocket() const { return listen_; }
    // The first instance stops listening (it is on its way out): the socket is closed and its
    // file removed, so that a later instance's Send fails at once instead of waiting for an
    // answer. The lock stays held until the end.
    void StopListening();

    // The socket of the election `name` in the runtime folder; empty without a runtime folder.
    static std::string SocketPath(const std::string& name);
    // Sends `payload` to the first instance listening at `socketPath` and waits at most
    // `answerTimeout` for its answer; false when nobody listening there as this user answered
    // that it read it.
    static bool Send(const std::string& socketPath, std::string_view payload,
                     std::chrono::milliseconds answerTimeout = kAnswerTimeout);

private:
    bool first_ = true;
    bool delivered_ = false;
    int lockFd_ = -1;
    int listen_ = -1;
    std::string socketPath_;
};

}  // namespace kovanta
