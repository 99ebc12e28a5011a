// The settings store shared by processes: real second processes write and watch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/changesignal.h"
#include "platform/core/folderwatchservice.h"
#include "platform/core/settingsstore.h"
#include "platform/core/winreg.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::ChangeSignal;
using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::test::HelperProcess;
using namespace std::chrono_literals;

// The built helper program that the tests below start. Its write and set commands print ready and
// then block on their input until they read go, so a test decides when the other process begins to
// save.
constexpr const char* kHelper = "platform_core_settings_helper";

// Two helpers and this process each save 40 values into the same key under different prefixes, so
// 120 names must be there at the end. A writer that saved from an outdated copy of the scope would
// drop names the others had just added.
TEST(SettingsAcrossProcesses, TwoWritersAtOnceLoseNothing) {
    constexpr int kEach = 40;
    HelperProcess first, second;
    ASSERT_TRUE(first.Start(kHelper, {"write", "first", std::to_string(kEach)}));
    ASSERT_TRUE(second.Start(kHelper, {"write", "second", std::to_string(kEach)}));
    // Both helpers must be up and waiting before either is released. Otherwise one could finish
    // its 40 saves while the other was still starting, and the writes would not overlap.
    ASSERT_EQ(first.ReadLine(10s), "ready");
    ASSERT_EQ(second.ReadLine(10s), "ready");
    ASSERT_TRUE(first.WriteLine("go"));
    ASSERT_TRUE(second.WriteLine("go"));
    // This process writes at the same time.
    for (int i = 0; i < kEach; ++i) {
        ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "Software\\Kovanta\\Shared",
                                            "third" + std::to_string(i),
                                            kovanta::SettingsValue::String(std::to_string(i))),
                  ERROR_SUCCESS);
    }
    // If a save fails, the helper prints failed with the result code instead of done, so a
    // mismatch here shows that code.
    EXPECT_EQ(first.ReadLine(60s), "done");
    EXPECT_EQ(second.ReadLine(60s), "done");
    EXPECT_EQ(first.Wait(10s), 0);
    EXPECT_EQ(second.Wait(10s), 0);
    // Both helpers have been waited for, so no save is still under way while the names are
    // checked. Each value repeats its index: third39 must hold 39.
    for (const char* writer : {"first", "second", "third"}) {
        for (int i = 0; i < kEach; ++i) {
            std::string value;
            EXPECT_TRUE(SettingsStore::ReadString(SettingsScope::User, "Software\\Kovanta\\Shared",
                                                  writer + std::to_string(i), value))
                << writer << i;
            EXPECT_EQ(value, std::to_string(i));
        }
    }
}

// Arms a notification on the editor's key, lets another process add a recent file and expects
// the notification to arrive promptly.
void ExpectAnotherProcesssWriteSeen() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Pictavo", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ChangeSignal signal;
    // The first TRUE includes subkeys, which is needed because the helper writes to Recent File
    // List below the watched key. The last TRUE makes the call return at once and report through
    // the signal. Arming comes before the helper is released, so its write cannot come too early
    // to be noticed.
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
              ERROR_SUCCESS);
    HelperProcess other;
    ASSERT_TRUE(other.Start(
        kHelper, {"set", "Software\\Kovanta\\Pictavo\\Recent File List", "File1", "/a.jpg"}));
    ASSERT_EQ(other.ReadLine(10s), "ready");
    ASSERT_TRUE(other.WriteLine("go"));
    ASSERT_EQ(other.ReadLine(10s), "written");
    // The clock starts after the helper has reported its save, so process start is not counted.
    // The 5 s wait catches a notification that never comes, and the 2 s bound below judges a late
    // one.
    const auto written = std::chrono::steady_clock::now();
    ASSERT_TRUE(signal.Wait(5s));
    // Reported promptly (about 200 ms is the aim; the bound leaves room for slow machines).
    EXPECT_LT(std::chrono::steady_clock::now() - written, 2s);
    std::string file;
    // Saved as File1 and read as file1: value names match without regard to case.
    EXPECT_TRUE(SettingsStore::ReadString(
        SettingsScope::User, "Software\\Kovanta\\Pictavo\\Recent File List", "file1", file));
    EXPECT_EQ(file, "/a.jpg");
    RegCloseKey(key);
}

TEST(SettingsAcrossProcesses, AWatcherSeesAnotherProcesssWrite) {
    ExpectAnotherProcesssWriteSeen();
}

TEST(SettingsAcrossProcesses, AWatcherThatPollsSeesAnotherProcesssWrite) {
    ::setenv("KOVANTA_WATCH_POLLING", "1", 1);
    // This watch exists to ask the service which mode it is in. Without the check, the scenario
    // could pass on system notifications and say nothing about polling.
    const auto probe = kovanta::FolderWatchService::Instance().Watch(
        kovanta::test::Folders().scratch, [](const kovanta::FolderChange&) {});
    ASSERT_TRUE(kovanta::FolderWatchService::Instance().IsPolling(probe));
    kovanta::FolderWatchService::Instance().Unwatch(probe);
    ExpectAnotherProcesssWriteSeen();
}

TEST(SettingsAcrossProcesses, TheMachineScopeIsFoundBesideTheInstalledProgram) {
    // An installed tree: the program in <prefix>/lib/kovanta, a link to it in <prefix>/bin.
    const std::string prefix = kovanta::test::ScratchPath("prefix");
    std::filesystem::create_directories(prefix + "/lib/kovanta");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::copy_file(HelperProcess::PathOf(kHelper), prefix + "/lib/kovanta/kovanta");
    // The relative target is resolved from the link's own folder, bin, and so leads to the copy in
    // lib/kovanta.
    std::filesystem::create_symlink("../lib/kovanta/kovanta", prefix + "/bin/kovanta");
    kovanta::test::WriteFileBytes(prefix + "/etc/kovanta/machine.reg",
                                  "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"English\"\n");
    ::unsetenv("KOVANTA_MACHINE_SETTINGS");
    // The variable naming the machine file is removed before the start, because the helper would
    // otherwise report that file instead of finding one from its own location.
    HelperProcess program;
    ASSERT_TRUE(program.Start(prefix + "/bin/kovanta", {"machine"}));
    EXPECT_EQ(program.ReadLine(10s), "file " + prefix + "/etc/kovanta/machine.reg");
    EXPECT_EQ(program.ReadLine(10s), "language English");
    EXPECT_EQ(program.Wait(10s), 0);
}

}  // namespace
