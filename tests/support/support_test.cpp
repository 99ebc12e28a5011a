// The test environment and the helper launcher, seen from a real second process.
#include "tests/support/helperprocess.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using kovanta::test::Folders;
using kovanta::test::HelperProcess;

TEST(TestEnvironment, FoldersArePrivateAndInTheEnvironment) {
    const auto& f = Folders();
    EXPECT_EQ(std::getenv("HOME"), f.home);
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), f.configHome);
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), f.runtimeDir);
    EXPECT_EQ(std::getenv("KOVANTA_MACHINE_SETTINGS"), f.machineSettings);
    struct stat st {};
    ASSERT_EQ(::stat(f.runtimeDir.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. The mode must match exactly, so one extra
    // right for group or others fails the test.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Searching backwards from position 0 can match only at the start, so 0 means that home begins
    // with the root path.
    EXPECT_EQ(f.home.rfind(f.root, 0), 0u);
}

TEST(HelperProcess, ChildSeesTheTestEnvironmentAndAnswers) {
    HelperProcess child;
    ASSERT_TRUE(child.Start("support_echo_helper", {"first-arg"}));
    // The child prints these three lines before it answers input. They must be read first and in
    // this order, or "echo hello" would be compared with a greeting.
    EXPECT_EQ(child.ReadLine(5s), "arg first-arg");
    EXPECT_EQ(child.ReadLine(5s), "home " + Folders().home);
    EXPECT_EQ(child.ReadLine(5s), "runtime " + Folders().runtimeDir);
    ASSERT_TRUE(child.WriteLine("hello"));
    EXPECT_EQ(child.ReadLine(5s), "echo hello");
    ASSERT_TRUE(child.WriteLine("exit 7"));
    EXPECT_EQ(child.Wait(5s), 7);
}

TEST(HelperProcess, KilledChildReportsItsSignal) {
    HelperProcess child;
    ASSERT_TRUE(child.Start("support_echo_helper"));
    ASSERT_TRUE(child.ReadLine(5s).has_value());
    // An empty result means the 50 ms ran out with the child alive, so the exit below comes from
    // the signal.
    EXPECT_FALSE(child.Wait(50ms).has_value());  // still waiting for input
    child.Kill(SIGKILL);
    // A death by signal is reported as 128 plus its number, 137 for SIGKILL, which keeps it apart
    // from a plain exit code such as 7.
    EXPECT_EQ(child.Wait(5s), 128 + SIGKILL);
}

TEST(HelperProcess, MissingProgramDoesNotStart) {
    HelperProcess child;
    EXPECT_FALSE(child.Start("no_such_helper_program"));
    EXPECT_FALSE(child.Running());
}

}  // namespace
