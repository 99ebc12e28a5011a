#include "platform/core/instancelistener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace kovanta {
namespace {

using Clock = std::chrono::steady_clock;

// One accepted peer: the bytes it sent so far and when it must have sent the rest.
struct Connection {
    int fd = -1;
    Clock::time_point deadline;
    std::string received;
};

// Reads what `connection` has sent. Done with a message (`complete` set), or failed (end of
// input, an error, a length over the limit): the connection is finished and false comes back.
bool ReadFrom(Connection& connection, std::size_t maxPayload, std::string& payload,
              bool& complete) {
    complete = false;
    char buffer[1024];
    for (;;) {
        // Never more than the longest valid message.
        const size_t room = 4 + maxPayload - connection.received.size();
        const ssize_t n = recv(connection.fd, buffer, std::min(room, sizeof buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0) return false;
        connection.received.append(buffer, size_t(n));
        switch (ReadMessageBytes(connection.received, maxPayload, payload)) {
            case MessageBytes::kMore:
                if (connection.received.size() >= 4 + maxPayload) return false;
                break;
            case MessageBytes::kDone:
                complete = true;
                return false;
            case MessageBytes::kBad:
                return false;
        }
    }
}

}  // namespace

CInstanceListener::CInstanceListener(int listenSocket, std::size_t maxPayload, Deliver deliver,
                                     std::chrono::milliseconds requestTimeout)
    : listen_(listenSocket),
      maxPayload_(maxPayload),
      deliver_(std::move(deliver)),
      requestTimeout_(requestTimeout) {
    if (listen_ < 0) return;
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) return;
    worker_ = std::thread([this] { Run(); });
}

CInstanceListener::~CInstanceListener() {
    if (worker_.joinable()) {
        const uint64_t one = 1;
        // The worker waits on nothing else that blocks: the join is bounded.
        while (write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        worker_.join();
    }
    if (stop_ >= 0) close(stop_);
}

void CInstanceListener::Run() {
    std::vector<Connection> connections;
    // After a failed accept (out of descriptors, say) the socket stays readable: the worker
    // rests a moment instead of spinning on it.
    Clock::time_point acceptPausedUntil = Clock::time_point::min();
    for (;;) {
        std::vector<pollfd> waits = {{stop_, POLLIN, 0}, {listen_, POLLIN, 0}};
        Clock::time_point next = Clock::time_point::max();
        // A full table leaves new peers in the backlog until a place is free.
        if (connections.size() >= kMaxConnections) waits[1].events = 0;
        if (acceptPausedUntil > Clock::now()) {
            waits[1].events = 0;
            next = acceptPausedUntil;
        }
        for (const Connection& c : connections) {
            waits.push_back({c.fd, POLLIN, 0});
            next = std::min(next, c.deadline);
        }
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
            timeout = int(std::max<long long>(0, left.count()));
        }
        if (poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR) break;
        if (waits[0].revents) break;

        const Clock::time_point now = Clock::now();
        std::vector<Connection> open;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            std::string payload;
            bool complete = false;
            bool keep = c.deadline > now;
            if (keep && waits[i + 2].revents) keep = ReadFrom(c, maxPayload_, payload, complete);
            if (keep) {
                open.push_back(std::move(c));
                continue;
            }
            bool heard = false;
            if (complete && deliver_) {
                try {
                    heard = deliver_(payload);
                } catch (...) {
                    // Nothing was taken then; the worker keeps hearing.
                }
            }
            // One byte on a fresh connection always fits its buffer.
            if (heard) send(c.fd, &kMessageHeard, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            close(c.fd);
        }
        connections = std::move(open);

        while (waits[1].revents && connections.size() < kMaxConnections) {
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    acceptPausedUntil = now + std::chrono::milliseconds(100);
                break;
            }
            if (!PeerIsSameUser(fd)) {
                close(fd);
                continue;
            }
            connections.push_back(Connection{fd, now + requestTimeout_, {}});
        }
    }
    for (const Connection& c : connections) close(c.fd);
}

}  // namespace kovanta
