// Acting as a second local user, for tests of what another user on the same machine can do to
// ours: planting links, squatting folders, holding locks. The tests run as root; the second user
// is the unprivileged uid and gid 65534 (no account is created), reached with setpriv.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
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

// Two members of one group, as on a family machine: made-up ids (no account is created) for
// files owned by the one and saved by the other.
constexpr uid_t kMemberUid = 64101;
constexpr uid_t kOtherMemberUid = 64102;
constexpr gid_t kFamilyGid = 64100;

// Runs `body` in a forked child process as `uid` with the primary group `gid` and the
// supplementary groups `groups` (only root can switch; as uid 0 nothing changes): the value
// `body` returned, 128 + the signal that ended the child, or kCouldNotSwitch. Needs root.
constexpr int kCouldNotSwitch = 99;
int RunInChildAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                 const std::function<int()>& body);

// Writes `bytes` as the whole file `path` and gives it to `owner` and `group` with `mode`;
// aborts the test program when it cannot (giving it needs root).
void WriteFileAs(const std::string& path, std::string_view bytes, uid_t owner, gid_t group,
                 mode_t mode);

// A folder that every user may write and only owners delete from (mode 1777, as /tmp), outside
// the test's private folders; removed with its content at destruction. With a group, a folder
// of root's and that group with `mode` instead (0775: a folder the family shares).
class SharedFolder {
public:
    SharedFolder();
    SharedFolder(gid_t group, mode_t mode);
    ~SharedFolder();
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace kovanta::test
