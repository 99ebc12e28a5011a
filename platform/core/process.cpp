/*
 * Finds programs in PATH and starts them as detached children. StartProcess builds the argument
 * vector, the descriptor actions and the signal attributes, resolves a bare name through
 * FindProgramInPath, and spawns the result. A detached thread then waits for the child, so the
 * caller gets the process id without blocking.
 */
#include "platform/core/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace kovanta {

std::string FindProgramInPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    const char* variable = std::getenv("PATH");
    const std::string folders = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = folders.find(':', start);
        // For the last entry `colon` is npos, and the huge count is clamped to the end of the
        // text.
        const std::string folder = folders.substr(start, colon - start);
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            struct stat st;
            // The file type is checked because X_OK also succeeds for a folder that may be
            // entered.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos) return "";
        start = colon + 1;
    }
}

pid_t StartProcess(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) {
        errno = ENOENT;
        return -1;
    }
    // The pointers refer to the strings of `program` and `args`, which outlive the spawn call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child inherits no descriptor of ours beyond the standard three.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags posix_spawn ignores the mask and defaults set above, and the child would
    // inherit our blocked and ignored signals.
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const std::string path =
        program.find('/') == std::string::npos ? FindProgramInPath(program) : program;
    const int rc = path.empty() ? ENOENT
                                : ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(),
                                                environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns its error; errno is set after the clean-up calls so that they cannot
        // overwrite it.
        errno = rc;
        return -1;
    }
    // `pid` is captured by value because the thread outlives this call. The exit status is
    // discarded, and a caller waiting for the same child would compete with this thread.
    std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace kovanta
