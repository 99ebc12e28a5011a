// The real program, started as separate processes from a program folder of its own (the program,
// libbrevik.so beside it as installed, its skin) under the offscreen platform.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "tests/support/helperprocess.h"
#include "tests/support/testenv.h"

namespace {

namespace fs = std::filesystem;
using kovanta::test::HelperProcess;
using namespace std::chrono_literals;

// Made in each test's scratch folder when that does not hold it yet.
std::string ProgramFolder() {
    const std::string f = kovanta::test::ScratchPath("program/");
    if (!fs::exists(f + "kovanta")) {
        fs::copy_file(KOVANTA_PROGRAM, f + "kovanta");
        fs::copy_file(KOVANTA_BREVIK, f + "libbrevik.so");
        for (const char* name : {"skin.dat", "skin.bmp"})
            fs::copy_file(fs::path(KOVANTA_SKIN_DIR) / name, f + name);
    }
    return f;
}

// Starts Kovanta; true when it still runs after `settle` (a first instance keeps running).
bool StartRunning(HelperProcess& p, std::chrono::milliseconds settle = 1500ms) {
    if (!p.Start(ProgramFolder() + "kovanta")) return false;
    return !p.Wait(settle).has_value();
}

TEST(Program, ALaterStartHandsOverAndEndsAndTheFirstRunsOn) {
    HelperProcess first;
    ASSERT_TRUE(StartRunning(first)) << first.Output();
    HelperProcess later;
    ASSERT_TRUE(later.Start(ProgramFolder() + "kovanta"));
    // 0: the first instance answered from its message loop.
    EXPECT_EQ(later.Wait(20s), 0) << later.Output();
    EXPECT_FALSE(first.Wait(200ms).has_value()) << first.Output();
}

TEST(Program, AfterTheFirstIsKilledTheNextStartIsFirst) {
    HelperProcess first;
    ASSERT_TRUE(StartRunning(first)) << first.Output();
    first.Kill(SIGKILL);
    EXPECT_EQ(first.Wait(10s), 128 + SIGKILL);
    // The lock died with the process; its socket file stays behind and is replaced.
    HelperProcess next;
    ASSERT_TRUE(StartRunning(next)) << next.Output();
    HelperProcess later;
    ASSERT_TRUE(later.Start(ProgramFolder() + "kovanta"));
    EXPECT_EQ(later.Wait(20s), 0) << later.Output();
}

}  // namespace
