/*
 * Checks when RegNotifyChangeKeyValue reports a change to a registry key, and when it must stay
 * silent. The usual path is to open a key, arm a notification with an event handle, make a change
 * through a separate handle or directly in the settings files, and then wait. Arming has to come
 * before the change, and one arming gives one signal. Expected signals get up to three seconds;
 * silence can only be shown by sleeping and then looking.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/atomicfile.h"
#include "platform/core/changesignal.h"
#include "platform/core/settingsstore.h"
#include "platform/core/winkernel.h"
#include "platform/core/winreg.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::ChangeSignal;
using namespace std::chrono_literals;

// Opens the key if it exists already, so tests can call this without caring who made it. The
// caller owns the handle and must close it. EXPECT is used because the fatal ASSERT forms need a
// function that returns void.
HKEY Create(const char* path, DWORD access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

void SetText(const char* path, const char* name, const std::string& text) {
    HKEY key = Create(path);
    // The size counts the terminating NUL, as REG_SZ data should.
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// One armed notification on the editor's key.
struct Armed {
    const char* what;
    BOOL subtree;
    DWORD filter;
    HKEY key = nullptr;
    // Each element gets its own signal, so a firing can be traced to one combination of filter and
    // subtree.
    std::unique_ptr<ChangeSignal> signal = std::make_unique<ChangeSignal>();
};

TEST(RegNotifyChangeKeyValue, ReportsWhatTheFilterAndSubtreeAsk) {
    struct Change {
        const char* what;
        std::function<void()> make;
        // The order must match that of armed[] and expected[] in the loop, which pair up by index.
        bool values, valuesBelow, names, namesBelow;  // which of the four notifications fire
    };
    const char* watched = "Software\\Kovanta\\Pictavo";
    // Setting a value counts as a last-set change, creating a key as a name change. Without the
    // subtree flag, names cover direct subkeys only: "New" fires both name notifications,
    // "Settings\Deep" just the one that looks below.
    const std::vector<Change> changes = {
        {"a value of the key", [] { SetText("Software\\Kovanta\\Pictavo", "PosX", "1"); }, true,
         true, false, false},
        {"a value of a subkey",
         [] { SetText("Software\\Kovanta\\Pictavo\\Settings", "Face", "Sans"); }, false, true,
         false, false},
        {"a new empty subkey", [] { RegCloseKey(Create("Software\\Kovanta\\Pictavo\\New")); },
         false, false, true, true},
        {"a new key further down",
         [] { RegCloseKey(Create("Software\\Kovanta\\Pictavo\\Settings\\Deep")); }, false, false,
         false, true},
        {"a value of another key", [] { SetText("Software\\Kovanta\\Lorimet", "PosX", "1"); },
         false, false, false, false},
    };
    // Settings must exist before anything is armed. Otherwise the rows that write below it would
    // create it as well, and the name notifications would fire for that. This also makes the
    // watched key, which RegOpenKeyEx does not create.
    RegCloseKey(Create("Software\\Kovanta\\Pictavo\\Settings"));
    RegCloseKey(Create("Software\\Kovanta\\Lorimet"));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Built anew for each change, since a notification that has fired is spent and a set
        // signal would spoil the next row.
        Armed armed[] = {
            {"values", FALSE, REG_NOTIFY_CHANGE_LAST_SET},
            {"values below", TRUE, REG_NOTIFY_CHANGE_LAST_SET},
            {"names", FALSE, REG_NOTIFY_CHANGE_NAME},
            {"names below", TRUE, REG_NOTIFY_CHANGE_NAME},
        };
        for (Armed& a : armed) {
            ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, watched, 0, KEY_NOTIFY, &a.key),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegNotifyChangeKeyValue(a.key, a.subtree, a.filter, a.signal->Handle(), TRUE),
                      ERROR_SUCCESS);
        }
        change.make();
        const bool expected[] = {change.values, change.valuesBelow, change.names,
                                 change.namesBelow};
        for (int i = 0; i < 4; ++i) {
            if (expected[i]) {
                EXPECT_TRUE(armed[i].signal->Wait(3s)) << armed[i].what;
            }
        }
        // What must not fire has had the time that a change takes to arrive.
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < 4; ++i) {
            if (!expected[i]) {
                EXPECT_FALSE(armed[i].signal->IsSet()) << armed[i].what;
            }
        }
        // This has to follow the checks above: closing a key signals a notification that is still
        // armed, so the silent ones would then look as if they had fired.
        for (Armed& a : armed) {
            // Closing the handles before the signals: a closed key ends its notification.
            EXPECT_EQ(RegCloseKey(a.key), ERROR_SUCCESS);
        }
    }
}

TEST(RegNotifyChangeKeyValue, FiresOnceUntilArmedAgain) {
    // Creates the key, which the RegOpenKeyEx below needs to find.
    SetText("Software\\Kovanta\\Pictavo", "File1", "/a");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Pictavo", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    ChangeSignal signal;
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
              ERROR_SUCCESS);
    SetText("Software\\Kovanta\\Pictavo", "File1", "/b");
    ASSERT_TRUE(signal.Wait(3s));
    // The signal stays set after a wait; without the reset, the check after "/c" would still see
    // the change to "/b".
    signal.Reset();
    SetText("Software\\Kovanta\\Pictavo", "File1", "/c");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(signal.IsSet());
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
              ERROR_SUCCESS);
    SetText("Software\\Kovanta\\Pictavo", "File1", "/d");
    EXPECT_TRUE(signal.Wait(3s));
    signal.Reset();
    // Closing the key signals a notification that is still armed.
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Looks without waiting, so the signal must be set by the time RegCloseKey returns.
    EXPECT_TRUE(signal.IsSet());
}

TEST(RegNotifyChangeKeyValue, SignalsAKernelEventEvenAfterItsHandleIsClosed) {
    SetText("Software\\Kovanta\\Lorimet", "SortOrder", "1");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Lorimet", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // A manual-reset event, initially not signalled. It stays set after the wait below, hence the
    // ResetEvent before it is armed again.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event, TRUE),
              ERROR_SUCCESS);
    SetText("Software\\Kovanta\\Lorimet", "SortOrder", "2");
    EXPECT_EQ(WaitForSingleObject(event, 3000), WAIT_OBJECT_0);

    // Armed again, then the handle goes away before the change: nothing is signalled through a
    // dead handle, and the notification still fires harmlessly.
    ASSERT_TRUE(ResetEvent(event));
    ASSERT_EQ(RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event, TRUE),
              ERROR_SUCCESS);
    ASSERT_TRUE(CloseHandle(event));
    SetText("Software\\Kovanta\\Lorimet", "SortOrder", "3");
    // With the event closed there is no signal left to look at. The pause lets the notification
    // fire while the key is still open, and the test passes if the process survives and the key
    // closes normally.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(RegNotifyChangeKeyValue, ADeletedKeyIsAChange) {
    RegCloseKey(Create("Software\\Kovanta\\Lorimet\\ThumbnailsDetail"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Lorimet\\ThumbnailsDetail", 0,
                           KEY_NOTIFY, &key),
              ERROR_SUCCESS);
    ChangeSignal signal;
    ASSERT_EQ(
        RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
        ERROR_SUCCESS);
    // Deletes the key through the settings store while the watching handle stays open. Find() is
    // dereferenced without a check, which relies on the Create call above having made the parent
    // key. The callback reports through "changed" whether there is something to save.
    ASSERT_EQ(kovanta::SettingsStore::Write(
                  kovanta::SettingsScope::User,
                  [](kovanta::SettingsKey& root, bool& changed) {
                      changed =
                          root.Find("Software\\Kovanta\\Lorimet")->DeleteSubkey("ThumbnailsDetail");
                      return ERROR_SUCCESS;
                  }),
              ERROR_SUCCESS);
    // Deletion fires even though the filter asks for value changes alone and the subtree is not
    // watched.
    EXPECT_TRUE(signal.Wait(3s));
    // It cannot be armed on a key that no longer exists.
    EXPECT_EQ(
        RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
        ERROR_KEY_DELETED);
    // The handle outlives its key: arming answers ERROR_KEY_DELETED, not an invalid handle, and
    // the handle still has to be closed.
    RegCloseKey(key);
}

// Without an event and with the last argument FALSE, the call itself blocks until the change, so
// it runs in a thread of its own.
TEST(RegNotifyChangeKeyValue, ASynchronousCallWaitsForTheChange) {
    HKEY key = Create("Software\\Kovanta\\Common", KEY_READ);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        EXPECT_EQ(RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, nullptr, FALSE),
                  ERROR_SUCCESS);
        returned = true;
    });
    // Gives the thread time to get into the call. A change made before it is watching would not
    // wake it, and the join below has no time limit.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(returned);
    SetText("Software\\Kovanta\\Common", "HelpPath", "/usr/share/help");
    // The join must come before RegCloseKey, because the thread is using the key until its call
    // returns.
    waiter.join();
    EXPECT_TRUE(returned);
    RegCloseKey(key);
}

TEST(RegNotifyChangeKeyValue, RefusesWhatItCannotDo) {
    // Access rights belong to the handle, not the key: both handles open the same key, but only
    // the second may ask for notifications.
    HKEY readOnly = Create("Software\\Kovanta\\Common", KEY_QUERY_VALUE);
    HKEY key = Create("Software\\Kovanta\\Common", KEY_NOTIFY);
    ChangeSignal signal;
    // Handles are addresses of objects: a foreign block of memory is not one.
    std::uint64_t notAnEvent[4] = {};
    struct Case {
        const char* what;
        HKEY key;
        DWORD filter;
        HANDLE event;
        LONG result;
    };
    // Each row spoils one argument and leaves the others valid, so the result can be put down to
    // that argument. A null event is an error here because the call is asynchronous; the
    // synchronous form accepts it.
    const Case cases[] = {
        {"no notify right", readOnly, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(),
         ERROR_ACCESS_DENIED},
        {"no filter", key, 0, signal.Handle(), ERROR_INVALID_PARAMETER},
        {"unknown filter", key, 0x40, signal.Handle(), ERROR_INVALID_PARAMETER},
        {"no event", key, REG_NOTIFY_CHANGE_LAST_SET, nullptr, ERROR_INVALID_PARAMETER},
        {"not an event", key, REG_NOTIFY_CHANGE_LAST_SET, notAnEvent, ERROR_INVALID_HANDLE},
        {"not a key", reinterpret_cast<HKEY>(notAnEvent), REG_NOTIFY_CHANGE_LAST_SET,
         signal.Handle(), ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RegNotifyChangeKeyValue(c.key, TRUE, c.filter, c.event, TRUE), c.result);
    }
    RegCloseKey(readOnly);
    RegCloseKey(key);
    // Checked after the keys are closed on purpose. Closing would have signalled a notification
    // left armed, so an unset signal shows that the refused calls armed nothing.
    EXPECT_FALSE(signal.IsSet());
}

TEST(RegNotifyChangeKeyValue, ScopesInOneFolderAreWatchedEach) {
    // The user scope keeps its user.reg in this same folder, so two files side by side are watched
    // at once and each signal has to follow its own file.
    const std::string folder = kovanta::test::Folders().configHome + "/kovanta";
    const std::string machine = folder + "/machine.reg";
    kovanta::test::WriteFileBytes(machine,
                                  "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"English\"\n");
    ::setenv("KOVANTA_MACHINE_SETTINGS", machine.c_str(), 1);
    // Opened after the environment variable is set, so that the machine scope is read from the
    // file written above.
    HKEY user = Create("Software\\Kovanta\\Common", KEY_READ);
    HKEY locale = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kovanta\\Locale", 0, KEY_READ, &locale),
              ERROR_SUCCESS);
    ChangeSignal userChanged, machineChanged;
    ASSERT_EQ(RegNotifyChangeKeyValue(user, FALSE, REG_NOTIFY_CHANGE_LAST_SET, userChanged.Handle(),
                                      TRUE),
              ERROR_SUCCESS);
    ASSERT_EQ(RegNotifyChangeKeyValue(locale, FALSE, REG_NOTIFY_CHANGE_LAST_SET,
                                      machineChanged.Handle(), TRUE),
              ERROR_SUCCESS);
    // The install step writes the machine scope anew.
    ASSERT_EQ(kovanta::WriteFileAtomically(
                  machine, "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"German\"\n"),
              0);
    // The file was rewritten as a whole, not through a registry call, so the watch must also
    // notice changes made directly to the file.
    EXPECT_TRUE(machineChanged.Wait(3s));
    SetText("Software\\Kovanta\\Common", "HelpPath", "/help");
    EXPECT_TRUE(userChanged.Wait(3s));
    RegCloseKey(user);
    RegCloseKey(locale);
}

TEST(RegNotifyChangeKeyValue, ALinkedScopeFileIsWatchedWhereItPoints) {
    // The user keeps the settings file elsewhere and links to it.
    const std::string real = kovanta::test::ScratchPath("dotfiles/user.reg");
    // The section header has to be there already, since the key is opened with RegOpenKeyEx, which
    // fails for a key that does not exist.
    kovanta::test::WriteFileBytes(real, "[Software\\Kovanta\\Pictavo]\n");
    std::filesystem::create_directories(kovanta::test::Folders().configHome + "/kovanta");
    // symlink() fails if the name is taken, so nothing may write the user scope in this folder
    // before this point.
    ASSERT_EQ(::symlink(real.c_str(),
                        (kovanta::test::Folders().configHome + "/kovanta/user.reg").c_str()),
              0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Pictavo", 0, KEY_NOTIFY, &key),
              ERROR_SUCCESS);
    ChangeSignal signal;
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_LAST_SET, signal.Handle(), TRUE),
              ERROR_SUCCESS);
    SetText("Software\\Kovanta\\Pictavo", "File1", "/x.jpg");
    EXPECT_TRUE(signal.Wait(3s));
    // Saving must write through the link: it has to remain a link, and the new value must turn up
    // in the file it points to. A save that put a regular file in its place would fail both
    // checks.
    EXPECT_TRUE(
        std::filesystem::is_symlink(kovanta::test::Folders().configHome + "/kovanta/user.reg"));
    EXPECT_NE(kovanta::test::ReadFileBytes(real).find("/x.jpg"), std::string::npos);
    RegCloseKey(key);
}

}  // namespace
