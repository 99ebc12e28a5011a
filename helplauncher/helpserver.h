// The help server: the first launcher keeps running while any process it served still runs,
// and shows each request, its own and those later launchers hand over, on one help display.
// Callers are held as pidfds, so a process id the system reuses after the caller ended never
// counts as the caller. Later launchers' records arrive on the instance listener's worker;
// the user-interface thread takes them from a queue.
#pragma once

#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "helplauncher/helprequest.h"
#include "helplauncher/helpreference.h"

namespace kovanta::help {

// Where requests are shown: the help window, or what a test puts in its place.
class IHelpDisplay {
public:
    virtual ~IHelpDisplay() = default;
    // Shows `topic` opened on `command`'s tab, brought to the front.
    virtual void Show(const HelpTopic& topic, HelpCommand command) = 0;
};

class CHelpServer {
public:
    // `wake` asks the user-interface thread to call TakeQueued soon (from any thread).
    CHelpServer(std::string programFolder, IHelpDisplay& display, std::function<void()> wake);
    ~CHelpServer();
    CHelpServer(const CHelpServer&) = delete;
    CHelpServer& operator=(const CHelpServer&) = delete;

    // On the listener's worker: queues a later launcher's record. False (the launcher is not
    // answered, and elects again) for a malformed record or once the server is ending.
    bool Queue(const std::string& record);
    // On the user-interface thread: handles the queued requests.
    void TakeQueued();
    // Remembers the caller and shows the request. A request without a running caller of this
    // user is dropped; one whose file is refused remembers its caller and shows nothing.
    void OnHelpRequest(const HelpRequest& request);
    // The two-second check: handles what is queued, then answers whether a caller still runs.
    // When none does, the server is ending from here on: it takes no further record.
    bool CheckCallers();

private:
    struct Caller {
        pid_t pid;
        int pidfd;
    };
    // Adds the caller once; false when it does not run or is not of this user.
    bool RememberCaller(std::uint32_t pid);
    static bool Runs(const Caller& caller);

    const std::string programFolder_;
    IHelpDisplay& display_;
    const std::function<void()> wake_;
    std::vector<Caller> callers_;
    std::mutex queueLock_;
    std::deque<HelpRequest> queue_;
    bool ending_ = false;
};

}  // namespace kovanta::help
