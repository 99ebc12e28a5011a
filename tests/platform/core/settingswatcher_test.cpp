/*
 * Checks that changes written through SettingsStore reach the callbacks registered with
 * SettingsWatcher, and that cancelling stops them. A ChangeSignal set in the callback lets the
 * test wait up to 3 seconds for a report, and atomic counters show how many arrived.
 */
#include "platform/core/settingswatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/changesignal.h"
#include "platform/core/settingsstore.h"

namespace {

using kovanta::ChangeSignal;
using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::SettingsValue;
using kovanta::SettingsWatcher;
using namespace std::chrono_literals;

void Set(const char* name, DWORD value) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "Software\\Kovanta\\Lorimet", name,
                                        SettingsValue::Dword(value)),
              ERROR_SUCCESS);
}

TEST(SettingsWatcher, AWatchThatStaysReportsEveryChangeUntilCancelled) {
    Set("SortAscending", 0);
    std::atomic<int> reports{0};
    ChangeSignal reported;
    const auto id = SettingsWatcher::Watch(SettingsScope::User, "SOFTWARE\\kovanta\\lorimet", false,
                                           kovanta::kSettingsWatchValues, false, [&] {
                                               ++reports;
                                               reported.Set();
                                           });
    ASSERT_NE(id, 0u);
    for (DWORD value : {1u, 0u}) {
        // Reset comes before the write; done after it, it could wipe out the report being waited
        // for.
        reported.Reset();
        Set("SortAscending", value);
        ASSERT_TRUE(reported.Wait(3s));
    }
    EXPECT_EQ(reports, 2);
    // Saving the same value changes nothing, so nothing is reported.
    Set("SortAscending", 0);
    SettingsWatcher::Cancel(id);
    Set("SortAscending", 1);
    // Leaves time for a wrong late report to arrive before the count is checked.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(reports, 2);
}

TEST(SettingsWatcher, ACallbackMayCancelItsOwnWatch) {
    Set("ThumbsMode", 0);
    std::atomic<SettingsWatcher::Id> self{0};
    std::atomic<int> reports{0};
    ChangeSignal other;
    self = SettingsWatcher::Watch(SettingsScope::User, "Software\\Kovanta", true,
                                  kovanta::kSettingsWatchValues, false, [&] {
                                      // The id is 0 until the result of Watch is stored, so the
                                      // callback waits for it and never cancels 0.
                                      ++reports;
                                      while (!self) std::this_thread::yield();
                                      SettingsWatcher::Cancel(self);
                                  });
    // Shows that the second change was delivered, so a count of 1 means the cancelled watch stayed
    // silent.
    const auto witness =
        SettingsWatcher::Watch(SettingsScope::User, "Software\\Kovanta", true,
                               kovanta::kSettingsWatchValues, false, [&] { other.Set(); });
    Set("ThumbsMode", 1);
    ASSERT_TRUE(other.Wait(3s));
    other.Reset();
    Set("ThumbsMode", 2);
    ASSERT_TRUE(other.Wait(3s));
    EXPECT_EQ(reports, 1);
    // The callback refers to a local signal, so it must end before the test does.
    SettingsWatcher::Cancel(witness);
}

}  // namespace
