#include "helplauncher/helpserver.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "platform/core/strformat.h"

namespace kovanta::help {
namespace {

int OpenPidfd(pid_t pid) {
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool OwnedByThisUser(pid_t pid) {
    struct stat st;
    return ::stat(StrFormat("/proc/%d", int(pid)).c_str(), &st) == 0 && st.st_uid == ::getuid();
}

}  // namespace

CHelpServer::CHelpServer(std::string programFolder, IHelpDisplay& display,
                         std::function<void()> wake)
    : programFolder_(std::move(programFolder)), display_(display), wake_(std::move(wake)) {}

CHelpServer::~CHelpServer() {
    for (const Caller& caller : callers_) ::close(caller.pidfd);
}

bool CHelpServer::Queue(const std::string& record) {
    std::optional<HelpRequest> request = DecodeHelpRecord(record);
    if (!request) return false;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        if (ending_) return false;
        queue_.push_back(std::move(*request));
    }
    if (wake_) wake_();
    return true;
}

void CHelpServer::TakeQueued() {
    for (;;) {
        HelpRequest request;
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            if (queue_.empty()) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        OnHelpRequest(request);
    }
}

void CHelpServer::OnHelpRequest(const HelpRequest& request) {
    if (!RememberCaller(request.caller)) return;
    std::optional<HelpTopic> topic = ResolveHelpReference(request.file, programFolder_);
    if (!topic) return;
    display_.Show(*topic, HelpCommand(request.command));
}

bool CHelpServer::CheckCallers() {
    TakeQueued();
    for (const Caller& caller : callers_)
        if (Runs(caller)) return true;
    std::lock_guard<std::mutex> guard(queueLock_);
    // A record queued after the look above still has its caller running: keep serving.
    if (!queue_.empty()) return true;
    ending_ = true;
    return false;
}

bool CHelpServer::RememberCaller(std::uint32_t pid) {
    if (pid == 0 || pid > std::uint32_t(INT_MAX)) return false;
    for (Caller& caller : callers_) {
        if (std::uint32_t(caller.pid) != pid) continue;
        if (Runs(caller)) return true;
        // The id was given to a new process since: the entry is that of the old one.
        ::close(caller.pidfd);
        caller = callers_.back();
        callers_.pop_back();
        break;
    }
    const Caller caller{pid_t(pid), OpenPidfd(pid_t(pid))};
    if (caller.pidfd < 0) return false;
    // Read after the pidfd was opened: while it still runs, the owner is that of its process.
    if (!OwnedByThisUser(caller.pid) || !Runs(caller)) {
        ::close(caller.pidfd);
        return false;
    }
    callers_.push_back(caller);
    return true;
}

bool CHelpServer::Runs(const Caller& caller) {
    pollfd p{caller.pidfd, POLLIN, 0};
    // A pidfd becomes readable when its process ends.
    return ::poll(&p, 1, 0) == 0;
}

}  // namespace kovanta::help
