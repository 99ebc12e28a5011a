/*
 * Takes on another identity in two ways. Commands get a setpriv prefix that switches ids and drops
 * supplementary groups and inheritable capabilities; RunAsOtherUser puts a shell script behind
 * that prefix and runs it in a HelperProcess. C++ code runs in a forked child that changes its own
 * ids, so the test process itself stays root.
 */
#include "tests/support/otheruser.h"

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/support/files.h"
#include "tests/support/helperprocess.h"

namespace kovanta::test {
namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

}  // namespace

std::string OtherUserUnavailable() {
    if (::geteuid() != 0) return "acting as another user needs root; the tests run as uid " +
                                 std::to_string(::geteuid());
    if (::access(kSetpriv, X_OK) != 0) return std::string(kSetpriv) + " is missing (util-linux)";
    return "";
}

std::vector<std::string> AsOtherUser(const std::vector<std::string>& command) {
    const std::string id = std::to_string(kOtherUid);
    std::vector<std::string> argv = {kSetpriv,         "--reuid=" + id, "--regid=" + id,
                                     "--clear-groups", "--inh-caps=-all", "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

int RunAsOtherUser(const std::string& script) {
    const std::vector<std::string> argv = AsOtherUser({"/bin/sh", "-c", script});
    HelperProcess process;
    if (!process.Start(argv.front(), {argv.begin() + 1, argv.end()})) return -1;
    process.CloseInput();
    const std::optional<int> code = process.Wait(std::chrono::seconds(10));
    return code ? *code : -1;
}

int RunInChildAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                 const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return kCouldNotSwitch;
    if (child == 0) {
        // Groups and gids change while the child is still root, because setresuid to another uid
        // gives up the right to change them.
        if (uid != 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                         ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0))
            ::_exit(kCouldNotSwitch);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kCouldNotSwitch;
    }
    // An exit status keeps eight bits, so a `body` returning 256 reads as 0; a child ended by
    // SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void WriteFileAs(const std::string& path, std::string_view bytes, uid_t owner, gid_t group,
                 mode_t mode) {
    WriteFileBytes(path, bytes);
    // chown goes first: it can clear set-user-ID and set-group-ID bits, which chmod then sets as
    // `mode` asks.
    if (::chown(path.c_str(), owner, group) != 0 || ::chmod(path.c_str(), mode) != 0) std::abort();
}

SharedFolder::SharedFolder() : SharedFolder(gid_t(-1), 01777) {}

// mkdtemp creates the folder with mode 0700, and chmod then opens it regardless of the umask.
// `path_` is set before chown so that the destructor removes the folder even when chown fails; it
// stays empty when mkdtemp fails.
SharedFolder::SharedFolder(gid_t group, mode_t mode) {
    std::string pattern = "/tmp/kovanta-shared-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        path_ = pattern;
        if (group != gid_t(-1) && ::chown(path_.c_str(), 0, group) != 0) return;
        ::chmod(path_.c_str(), mode);
    }
}

SharedFolder::~SharedFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace kovanta::test
