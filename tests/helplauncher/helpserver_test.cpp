// The help server's life with real processes: launchers are copies of a helper program that
// runs the whole launcher with a display that prints what it shows, placed in a program folder
// of the test's own beside a help file; callers are helper processes that run until told.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/strformat.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/testenv.h"

namespace {

using namespace std::chrono_literals;
using kovanta::StrFormat;
using kovanta::test::HelperProcess;

class HelpServer : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = kovanta::test::ScratchPath("lib/kovanta");
        std::filesystem::create_directories(folder_);
        folder_ = std::filesystem::canonical(folder_);
        std::filesystem::copy_file(HelperProcess::PathOf("helplauncher_server_helper"),
                                   folder_ + "/manulet");
        kovanta::test::WriteFileBytes(folder_ + "/Kovanta.qch", "help");
    }

    // A process that runs until its input is closed.
    std::unique_ptr<HelperProcess> StartCaller() {
        auto caller = std::make_unique<HelperProcess>();
        EXPECT_TRUE(caller->Start("support_echo_helper"));
        EXPECT_TRUE(caller->ReadLine(20s));
        return caller;
    }
    static void EndCaller(HelperProcess& caller) {
        caller.CloseInput();
        EXPECT_EQ(caller.Wait(20s), 0);
    }

    // A launcher asked, as the programs ask, for `page` (none when empty) with `command`.
    std::unique_ptr<HelperProcess> Launch(pid_t caller, const std::string& page,
                                          unsigned command = 0) {
        std::string file = folder_ + "/Kovanta.chm";
        if (!page.empty()) file += "::/" + page;
        return LaunchWith({StrFormat("/hwndCaller:%X", unsigned(caller)), "/pszFile:" + file,
                           StrFormat("/uCommand:%X", command), "/dwData:0"});
    }
    std::unique_ptr<HelperProcess> LaunchWith(const std::vector<std::string>& args) {
        auto launcher = std::make_unique<HelperProcess>();
        EXPECT_TRUE(launcher->Start(folder_ + "/manulet", args));
        return launcher;
    }

    static std::string Line(HelperProcess& process) {
        return process.ReadLine(30s).value_or("<nothing>");
    }

    std::string folder_;
};

TEST_F(HelpServer, LaterLaunchesHandTheirRequestToTheFirstAndEnd) {
    auto caller = StartCaller();
    auto server = Launch(caller->Pid(), "viewer_faq.htm");
    EXPECT_EQ(Line(*server), "serving");
    EXPECT_EQ(Line(*server), "show Kovanta.qch viewer_faq.htm 0");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* shown;  // nullptr: nothing
    } cases[] = {
        {"the index", {StrFormat("/hwndCaller:%X", unsigned(caller->Pid())), "/pszFile:" + folder_ + "/Kovanta.chm", "/uCommand:2", "/dwData:0"},
         "show Kovanta.qch - 2"},
        {"a caller that does not run", {"/hwndCaller:7FFFFFF0", "/pszFile:" + folder_ + "/Kovanta.chm::/a.htm"}, nullptr},
        {"no caller", {"/pszFile:" + folder_ + "/Kovanta.chm::/a.htm"}, nullptr},
        {"a file outside the help folders",
         {StrFormat("/hwndCaller:%X", unsigned(caller->Pid())), "/pszFile:/etc/Kovanta.chm::/a.htm"}, nullptr},
        {"a command with a pointer", {StrFormat("/hwndCaller:%X", unsigned(caller->Pid())), "/pszFile:", "/uCommand:E"}, nullptr},
        {"the contents of the program folder's help", {StrFormat("/hwndCaller:%X", unsigned(caller->Pid())), "/pszFile:", "/uCommand:1"},
         "show Kovanta.qch - 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto later = LaunchWith(c.args);
        EXPECT_EQ(Line(*later), "exit 0");
        EXPECT_EQ(later->Wait(20s), 0);
        // What the server shows next: this request, or, for one it drops, the one after it.
        if (!c.shown) {
            auto next = Launch(caller->Pid(), "after.htm", 3);
            EXPECT_EQ(Line(*next), "exit 0");
            EXPECT_EQ(Line(*server), "show Kovanta.qch after.htm 3");
        } else {
            EXPECT_EQ(Line(*server), c.shown);
        }
    }
    EndCaller(*caller);
    EXPECT_EQ(server->Wait(20s), 0);
}

TEST_F(HelpServer, EndsAboutTwoSecondsAfterItsLastCallerEnded) {
    auto first = StartCaller();
    auto second = StartCaller();
    auto server = Launch(first->Pid(), "a.htm");
    EXPECT_EQ(Line(*server), "serving");
    EXPECT_EQ(Line(*server), "show Kovanta.qch a.htm 0");
    auto later = Launch(second->Pid(), "b.htm");
    EXPECT_EQ(later->Wait(20s), 0);
    EXPECT_EQ(Line(*server), "show Kovanta.qch b.htm 0");

    // One caller still runs: the server stays past its next checks.
    EndCaller(*first);
    EXPECT_EQ(server->Wait(4500ms), std::nullopt);
    const auto ended = std::chrono::steady_clock::now();
    EndCaller(*second);
    EXPECT_EQ(Line(*server), "exit 0");
    EXPECT_EQ(server->Wait(20s), 0);
    // At the first check after the caller ended: within one period and some slack.
    EXPECT_LT(std::chrono::steady_clock::now() - ended, 10s);
}

TEST_F(HelpServer, AServerWithoutACallerEndsAtItsFirstCheck) {
    auto server = LaunchWith({"/hwndCaller:0", "/pszFile:", "/uCommand:1", "/dwData:0"});
    EXPECT_EQ(Line(*server), "serving");
    EXPECT_EQ(Line(*server), "exit 0");
    EXPECT_EQ(server->Wait(20s), 0);
}

TEST_F(HelpServer, TheNextLaunchAfterAKilledOrHungServerIsNotHeldUp) {
    auto caller = StartCaller();
    auto server = Launch(caller->Pid(), "a.htm");
    EXPECT_EQ(Line(*server), "serving");
    EXPECT_EQ(Line(*server), "show Kovanta.qch a.htm 0");

    // A server that hangs: a later launcher gives up after its time limit and ends.
    server->Kill(SIGSTOP);
    auto blocked = Launch(caller->Pid(), "b.htm");
    EXPECT_EQ(Line(*blocked), "exit 0");
    EXPECT_EQ(blocked->Wait(30s), 0);

    // A server that was killed: the kernel released its lock, and the next launch serves.
    server->Kill(SIGKILL);
    EXPECT_EQ(server->Wait(20s), 128 + SIGKILL);
    auto next = Launch(caller->Pid(), "c.htm");
    EXPECT_EQ(Line(*next), "serving");
    EXPECT_EQ(Line(*next), "show Kovanta.qch c.htm 0");
    EndCaller(*caller);
    EXPECT_EQ(Line(*next), "exit 0");
}

}  // namespace
