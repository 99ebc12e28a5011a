// The first instance hears later ones on a worker thread of its own: it accepts connections on
// the instance lock's listening socket, reads each message with a deadline of its own (so a
// silent or slow peer holds up neither the window nor other peers), hands the payload to
// `deliver` and, when `deliver` takes it, answers that it was heard. `deliver` runs on the
// worker: it checks the payload, passes it on to the user-interface thread and touches no
// window itself. Only peers of the same user are heard.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/instancelock.h"

namespace kovanta {

class CInstanceListener {
public:
    // Takes one payload: false when it is malformed, and the peer is hung up on unheard.
    using Deliver = std::function<bool(const std::string& payload)>;
    // How long a connected peer has to send its whole message.
    static constexpr std::chrono::milliseconds kRequestTimeout{500};
    // Connections read at the same time; further ones wait in the socket's backlog.
    static constexpr size_t kMaxConnections = 16;

    // Starts hearing `listenSocket` (non-blocking; it stays the caller's) for payloads of at
    // most `maxPayload` bytes. Nothing is heard when the socket is -1 or the worker cannot be
    // started.
    CInstanceListener(int listenSocket, std::size_t maxPayload, Deliver deliver,
                      std::chrono::milliseconds requestTimeout = kRequestTimeout);
    // Stops the worker and waits for it; connections still open are closed unanswered.
    ~CInstanceListener();
    CInstanceListener(const CInstanceListener&) = delete;
    CInstanceListener& operator=(const CInstanceListener&) = delete;

private:
    void Run();

    const int listen_;
    const std::size_t maxPayload_;
    const Deliver deliver_;
    const std::chrono::milliseconds requestTimeout_;
    int stop_ = -1;  // an eventfd that ends the worker's wait
    std::thread worker_;
};

}  // namespace kovanta
