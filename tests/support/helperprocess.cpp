/*
 * Runs a child process whose standard input and output are pipes held by the parent. Start spawns
 * it, and both ReadLine and Wait draw its output through Pump into one buffer, from which ReadLine
 * cuts lines. A pid_ above zero stands for a child not yet reaped; Wait resets it on reaping, and
 * the destructor kills and reaps whatever is left.
 */
#include "tests/support/helperprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

extern char** environ;

namespace kovanta::test {

using Clock = std::chrono::steady_clock;

HelperProcess::~HelperProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status;
        ::waitpid(pid_, &status, 0);
    }
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
}

std::string HelperProcess::PathOf(const std::string& name) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string path(self, size_t(n));
    // The slash is kept: /build/a_test and the name helper give /build/helper.
    return path.substr(0, path.rfind('/') + 1) + name;
}

bool HelperProcess::Start(const std::string& name, const std::vector<std::string>& args) {
    if (pid_ > 0) return false;
    const std::string path = name.find('/') == std::string::npos ? PathOf(name) : name;
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting the parent's pipe ends; holding the write end
    // of its own input, it would never read end of file. The copies that dup2 makes as 0 and 1 do
    // not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        pid_ = -1;
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    toChild_ = in[1];
    fromChild_ = out[0];
    ::fcntl(fromChild_, F_SETFL, ::fcntl(fromChild_, F_GETFL) | O_NONBLOCK);
    return true;
}

// Moves what the child has written into output_, waiting at most `timeout` for something to
// arrive; false when the output has ended or nothing arrived.
bool HelperProcess::Pump(std::chrono::milliseconds timeout) {
    if (fromChild_ < 0) return false;
    pollfd p{fromChild_, POLLIN, 0};
    if (::poll(&p, 1, int(timeout.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
    if (n > 0) {
        output_.append(buffer, size_t(n));
        return true;
    }
    // A read of zero bytes means every write end is closed. EAGAIN and EINTR are passing states,
    // so the pipe stays open for the next call.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        ::close(fromChild_);
        fromChild_ = -1;
    }
    return false;
}

std::optional<std::string> HelperProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const size_t end = output_.find('\n');
        if (end != std::string::npos) {
            std::string line = output_.substr(0, end);
            output_.erase(0, end + 1);
            return line;
        }
        // The time left is worked out anew in each round, so output arriving in pieces without a
        // newline cannot stretch the timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || fromChild_ < 0) return std::nullopt;
        Pump(left);
    }
}

bool HelperProcess::WriteLine(const std::string& line) {
    if (toChild_ < 0) return false;
    const std::string data = line + "\n";
    return ::write(toChild_, data.data(), data.size()) == ssize_t(data.size());
}

void HelperProcess::CloseInput() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
}

std::optional<int> HelperProcess::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // What the child wrote just before it ended is still in the pipe, so it is drained
            // before the exit code is returned.
            while (Pump(std::chrono::milliseconds(0))) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // Reading while waiting keeps a child from blocking on a full pipe. The sleep stops a busy
        // loop once the output has ended and Pump returns at once.
        if (!Pump(std::chrono::milliseconds(10))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void HelperProcess::Kill(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

}  // namespace kovanta::test
