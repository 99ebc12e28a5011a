// Acting as a second local user, for tests of what another user on the same machine can do to
// ours: planting links, squatting folders, holding locks. The tests run as root; the second user
// is the unprivileged uid and gid 65534 (no account is created), reached with setpriv.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kovanta::test {

constexpr uid_t kOtherUid = 65534;

// Empty when a test can act as the other user; otherwise why not, for GTEST_SKIP.
std::string OtherUserUnavailable();

// The argument vector that runs `command` as the other user (for HelperProcess::Start: the
// program is the first element).
std::vector<std::string> AsOtherUser(const std::vector<std::string>& command);

// Runs the shell script `script` as the other user and waits for it: its exit code, or -1 when
// it could not be started or did not end within ten seconds.
int RunAsOtherUser(const std::string& script);

// A folder that every user may write and only owners delete from (mode 1777, as /tmp), outside
// the test's private folders; removed with its content at destruction.
class SharedFolder {
public:
    SharedFolder();
    ~SharedFolder();
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace kovanta::test
