/*
 * Exercises the named objects that processes of one user share through files in a private runtime
 * folder: memory blocks, mutexes and events, and the Windows-style handle calls over them.
 * Behaviour between processes is checked through Helper, which starts a child process, writes it a
 * command per line and reads back its answers. Liveness is a recurring theme: an object counts as
 * existing while some process holds it, not because its file is there. Tests that change
 * environment variables or the umask put them back when done, since later tests in the same
 * process read them. Several steps change file owners and so need root.
 */
#include "platform/core/namedevent.h"
#include "platform/core/namedmutex.h"
#include "platform/core/objectfile.h"
#include "platform/core/runtimefolder.h"
#include "platform/core/sharedmemory.h"
#include "platform/core/winkernel.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kovanta::NamedEvent;
using kovanta::NamedMutex;
using kovanta::ObjectFile;
using kovanta::SharedMemory;
using kovanta::test::HelperProcess;
// kOpenOrCreate makes the object when nobody has it in use, while kOpenExisting then fails with
// ENOENT.
constexpr auto kOpenOrCreate = ObjectFile::Mode::kOpenOrCreate;
constexpr auto kOpenExisting = ObjectFile::Mode::kOpenExisting;

// A helper process that runs kernel_helper and answers commands.
class Helper {
public:
    // As this user, or with `otherUser` as the tests' second user (tests/support/otheruser.h).
    explicit Helper(bool otherUser = false) {
        // The first element is the program and the rest are its arguments. For the second user the
        // helper is itself an argument of the wrapping command, so it is named there by PathOf
        // instead of by its bare name.
        const std::vector<std::string> argv =
            otherUser ? kovanta::test::AsOtherUser({HelperProcess::PathOf("platform_core_kernel_helper")})
                      : std::vector<std::string>{"platform_core_kernel_helper"};
        EXPECT_TRUE(process_.Start(argv.front(), {argv.begin() + 1, argv.end()}));
    }
    // Commands and answers are paired only by order. An answer that misses the timeout is still
    // delivered later, so it would be taken for the answer to the next command. A helper that
    // stays silent gives a text no test expects, so the comparison fails instead of hanging.
    std::string Ask(const std::string& command, std::chrono::milliseconds timeout = 5s) {
        EXPECT_TRUE(process_.WriteLine(command));
        return process_.ReadLine(timeout).value_or("<no answer>");
    }
    // For a command whose answer is not due yet. It has to be followed by Answer until the reply
    // is read, or the next Ask gets the wrong line.
    void Send(const std::string& command) { EXPECT_TRUE(process_.WriteLine(command)); }
    std::string Answer(std::chrono::milliseconds timeout) {
        return process_.ReadLine(timeout).value_or("<no answer>");
    }
    // SIGKILL gives the helper no chance to unlock or close anything, so what remains is what a
    // crash leaves behind. Waiting for its end matters because the tests then look at its objects
    // as those of a dead process.
    void Kill() {
        process_.Kill(SIGKILL);
        process_.Wait(5s);
    }

private:
    HelperProcess process_;
};

// Gives the permission bits, or 0 when stat fails, so that a missing file cannot pass for one with
// mode 0600 or 0700.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Only the user's private folder is used: one others may enter, another user's or a link is left
// alone, and the processes meet in a folder of the user's own instead. Where even that cannot
// be had, no object can be opened.
TEST(RuntimeFolder, OnlyAPrivateFolderIsUsed) {
    const std::string folder = kovanta::RuntimeFolder();
    ASSERT_EQ(folder, kovanta::test::Folders().runtimeDir + "/kovanta");
    EXPECT_EQ(ModeOf(folder), 0700u);
    const std::string fallback = kovanta::test::Folders().cacheHome + "/kovanta/runtime";

    // Others may now enter and read but not write, and that alone must be enough to refuse the
    // folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(kovanta::RuntimeFolder(), fallback);
    EXPECT_EQ(ModeOf(fallback), 0700u);
    int error = 0;
    EXPECT_NE(SharedMemory::Open("x", 16, kOpenOrCreate, error), nullptr) << error;
    EXPECT_TRUE(std::filesystem::exists(fallback + "/shm.x"));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "something was put in the refused folder";
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);

    // The mode is 0700 again at this point, so the foreign owner is the only reason left for a
    // refusal.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);  // tests run as root
    EXPECT_EQ(kovanta::RuntimeFolder(), fallback);
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), ::getegid()), 0);
    // With owner and mode restored the folder is accepted again, so the choice is made afresh and
    // not kept from an earlier call.
    EXPECT_EQ(kovanta::RuntimeFolder(), folder);

    const std::string target = kovanta::test::ScratchPath("elsewhere");
    // The link's target is a private folder of this user, so only the fact that it is a link can
    // lead to the refusal.
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), folder.c_str()), 0);
    EXPECT_EQ(kovanta::RuntimeFolder(), fallback);

    // A cache folder that cannot hold the fallback: nothing is used.
    const std::string file = kovanta::test::ScratchPath("a-file");
    // With XDG_CACHE_HOME naming a plain file no folder can be made below it, and the runtime
    // folder is still a link, so both candidates fail.
    kovanta::test::WriteFileBytes(file, "");
    ::setenv("XDG_CACHE_HOME", file.c_str(), 1);
    EXPECT_EQ(kovanta::RuntimeFolder(), "");
    EXPECT_EQ(SharedMemory::Open("y", 16, kOpenOrCreate, error), nullptr);
    // Having no usable folder is reported with the same code as a file that is not privately
    // owned.
    EXPECT_EQ(error, EACCES);
    ::setenv("XDG_CACHE_HOME", kovanta::test::Folders().cacheHome.c_str(), 1);
}

TEST(RuntimeFolder, WithoutAnAbsoluteXdgFolderTheTmpFolderIsUsed) {
    const std::string runtime = kovanta::test::Folders().runtimeDir;
    ::setenv("XDG_RUNTIME_DIR", "relative/path", 1);
    // A relative XDG_RUNTIME_DIR counts as unset. The folder's name then comes from the effective
    // user id, for example /tmp/kovanta-0 for root.
    const std::string fallback = "/tmp/kovanta-" + std::to_string(::geteuid());
    EXPECT_EQ(kovanta::RuntimeFolder(), fallback);
    EXPECT_EQ(ModeOf(fallback), 0700u);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// XDG_RUNTIME_DIR set to a folder every user may write, in which another user made "kovanta"
// first: it counts as unset, and two processes of the user meet in the same folder of their
// own, where they find each other's objects (so one instance knows of the other).
TEST(RuntimeFolder, ASharedXdgFolderIsNotUsedAndProcessesStillMeet) {
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const kovanta::test::SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    const std::string squatted = shared.PathOf("kovanta");
    // The command runs as the other user so that the folder really is theirs, and -m sets the mode
    // whatever the umask is.
    ASSERT_EQ(kovanta::test::RunAsOtherUser("mkdir -m 0777 '" + squatted + "'"), 0);
    // Copied into a string before setenv is called, because the pointer from getenv may no longer
    // be valid afterwards.
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string fallback = "/tmp/kovanta-" + std::to_string(::geteuid());
    // The folder is shared by every test run of this user: the object's name is this test's.
    const std::string name = "xdg-shared-" + std::to_string(::getpid());
    const std::string object = "shm " + name + " 16";
    ::setenv("XDG_RUNTIME_DIR", shared.Path().c_str(), 1);
    {
        // Both helpers start after the variable was changed, because a process takes its
        // environment at its start. The 7 that one writes and the other reads shows that they
        // share the same memory, not just the same name.
        Helper first, second;
        EXPECT_EQ(first.Ask("runtime"), fallback);
        EXPECT_EQ(second.Ask("runtime"), fallback);
        EXPECT_EQ(first.Ask(object), "existed 0");
        EXPECT_EQ(first.Ask("fill 7"), "filled");
        EXPECT_EQ(second.Ask(object), "existed 1");
        EXPECT_EQ(second.Ask("first"), "7");
    }
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(squatted)) << "something was put in the squatted folder";
    // This folder lies outside the test's own scratch folders, so both files of the object are
    // removed by hand.
    const std::string file = fallback + "/" + ObjectFile::FileNameOf("shm", name);
    EXPECT_TRUE(std::filesystem::remove(file));
    std::filesystem::remove(file + ".init");
}

// Without XDG_RUNTIME_DIR the programs meet in /tmp/kovanta-<uid>. When another user made that
// folder first, every process of the user meets in a folder of the user's own instead: they
// still share their objects, and nothing goes into the squatted folder.
TEST(RuntimeFolder, ASquattedTmpFolderGivesEveryProcessTheSameFolderOfTheUsersOwn) {
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    // The roles are turned round here: the helpers run as the second user, and this process is the
    // other user who made their folder first.
    const std::string squatted = "/tmp/kovanta-" + std::to_string(kovanta::test::kOtherUid);
    if (::mkdir(squatted.c_str(), 0777) != 0)
        GTEST_SKIP() << squatted << " exists already; it is not this test's to change";
    ::chmod(squatted.c_str(), 0777);  // made by root: another user's, open to all
    const kovanta::test::SharedFolder shared;
    const std::string cache = shared.PathOf("cache");
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    // The cache folder must belong to the helpers' user, or they could not make their own folder
    // inside it.
    ASSERT_EQ(::chown(cache.c_str(), kovanta::test::kOtherUid, kovanta::test::kOtherUid), 0);
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    {
        // The helpers have their environment once they are constructed, so XDG_RUNTIME_DIR can be
        // put back in this process while they are still running.
        Helper first(true), second(true);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        EXPECT_EQ(first.Ask("runtime"), cache + "/kovanta/runtime");
        EXPECT_EQ(second.Ask("runtime"), cache + "/kovanta/runtime");
        EXPECT_EQ(first.Ask("shm squatted 16"), "existed 0");
        EXPECT_EQ(first.Ask("fill 7"), "filled");
        EXPECT_EQ(second.Ask("shm squatted 16"), "existed 1");
        EXPECT_EQ(second.Ask("first"), "7");
    }
    ::setenv("XDG_CACHE_HOME", kovanta::test::Folders().cacheHome.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(squatted)) << "something was put in the squatted folder";
    std::filesystem::remove_all(squatted);
}

// Letters, digits, '-' and '_' are kept, while '.', '/' and the space become %XX. A name therefore
// cannot lead out of the folder, and since its dots are escaped it cannot match the ".init" file
// of another object either. An empty result means that the name has no file.
TEST(ObjectFile, NamesBecomeSafeFileNames) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"359ED099-2A30-4cc1-A615-62B3C4E22F3F", "shm.359ED099-2A30-4cc1-A615-62B3C4E22F3F"},
        {"HELP_LOADED", "shm.HELP_LOADED"},
        {"../up", "shm.%2E%2E%2Fup"},
        {"a b.c", "shm.a%20b%2Ec"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjectFile::FileNameOf("shm", c.name), c.file);
    // The limit of 200 characters includes the "shm." in front: 4 + 196 = 200 is accepted, while 4
    // + 197 = 201 gives an empty name.
    EXPECT_EQ(ObjectFile::FileNameOf("shm", std::string(197, 'a')), "");
    EXPECT_EQ(ObjectFile::FileNameOf("shm", std::string(196, 'a')).size(), 200u);
}

TEST(ObjectFile, EveryFileIsOwnerOnly) {
    ::umask(0);  // the mode must not depend on the umask
    int error = 0;
    auto shm = SharedMemory::Open("modes", 64, kOpenOrCreate, error);
    auto mutex = NamedMutex::Open("modes", kOpenOrCreate, false, error);
    auto event = NamedEvent::Open("modes", true, false, kOpenOrCreate, error);
    ASSERT_TRUE(shm && mutex && event) << error;
    const std::string folder = kovanta::RuntimeFolder();
    // Each object has a second file ending in .init beside its own, and that one must be just as
    // private.
    for (const char* file : {"shm.modes", "shm.modes.init", "mutex.modes", "mutex.modes.init",
                             "event.modes", "event.modes.init"}) {
        EXPECT_EQ(ModeOf(folder + "/" + file), 0600u) << file;
    }
    ::umask(022);
}

TEST(ObjectFile, RefusesFilesThatAreNotPrivatelyOurs) {
    const std::string folder = kovanta::RuntimeFolder();
    int error = 0;
    { ASSERT_TRUE(SharedMemory::Open("open", 8, kOpenOrCreate, error)); }
    // The block above has closed the object again, but its file stays in the folder, so the test
    // can alter it between openings.
    const std::string path = folder + "/shm.open";
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(SharedMemory::Open("open", 8, kOpenOrCreate, error), nullptr);
    EXPECT_EQ(error, EACCES);
    // The mode is put right before the owner is changed, so that each refusal has a single cause.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(SharedMemory::Open("open", 8, kOpenOrCreate, error), nullptr);
    EXPECT_EQ(error, EACCES);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // The link has the object's name but leads out of the folder, and Open must not follow it.
    // Only the refusal is checked here, not the errno value.
    ASSERT_EQ(::symlink("/etc/passwd", path.c_str()), 0);
    EXPECT_EQ(SharedMemory::Open("open", 8, kOpenOrCreate, error), nullptr);
}

TEST(SharedMemory, LiveBlockIsSharedAndAnUnusedOneStartsEmpty) {
    int error = 0;
    auto first = SharedMemory::Open("block", 100, kOpenOrCreate, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(first->Existed());
    std::memset(first->Data(), 0x5A, 100);

    auto second = SharedMemory::Open("block", 100, kOpenExisting, error);
    ASSERT_TRUE(second) << error;
    EXPECT_TRUE(second->Existed());
    // Reading the last of the 100 bytes shows that the second opening reaches the whole block.
    EXPECT_EQ(static_cast<unsigned char*>(second->Data())[99], 0x5A);
    // A live block is not enlarged: 101 bytes asked of one made with 100 must fail, even with
    // kOpenOrCreate.
    EXPECT_EQ(SharedMemory::Open("block", 101, kOpenOrCreate, error), nullptr);  // too short
    EXPECT_EQ(error, EPROTO);

    // Both holders have to go, since either of them would keep the block live.
    first.reset();
    second.reset();
    // Nobody uses the block any more: it is stale and starts afresh, zeroed.
    EXPECT_EQ(SharedMemory::Open("block", 100, kOpenExisting, error), nullptr);
    EXPECT_EQ(error, ENOENT);
    auto again = SharedMemory::Open("block", 100, kOpenOrCreate, error);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->Existed());
    // This byte held 0x5A before, so the zero shows that the old content was cleared and not just
    // left unmentioned.
    EXPECT_EQ(static_cast<unsigned char*>(again->Data())[0], 0);
}

TEST(SharedMemory, StaleBlockOfADeadProcessIsRecognised) {
    {
        Helper helper;
        ASSERT_EQ(helper.Ask("shm stale 4096"), "existed 0");
        ASSERT_EQ(helper.Ask("fill 7"), "filled");
        // While the helper lives, the block and its bytes are kept.
        int error = 0;
        auto live = SharedMemory::Open("stale", 4096, kOpenOrCreate, error);
        ASSERT_TRUE(live);
        EXPECT_TRUE(live->Existed());
        EXPECT_EQ(static_cast<unsigned char*>(live->Data())[4095], 7);
        // This process must let go of the block before the helper is killed. Otherwise its own
        // hold would keep the block live, and the opening below would find it existing with its
        // old bytes.
        live.reset();
        helper.Kill();
    }
    int error = 0;
    auto fresh = SharedMemory::Open("stale", 4096, kOpenOrCreate, error);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->Existed());
    // Both ends of the block are read, since the helper had filled all 4096 bytes with 7.
    EXPECT_EQ(static_cast<unsigned char*>(fresh->Data())[0], 0);
    EXPECT_EQ(static_cast<unsigned char*>(fresh->Data())[4095], 0);
    // A second process now sees this process's block as live.
    Helper other;
    EXPECT_EQ(other.Ask("shm stale 4096"), "existed 1");
}

TEST(NamedMutex, OwnerThatDiesLeavesItRecoverable) {
    int error = 0;
    auto mutex = NamedMutex::Open("robust", kOpenOrCreate, false, error);
    ASSERT_TRUE(mutex) << error;
    Helper holder;
    ASSERT_EQ(holder.Ask("mutex robust"), "existed 1");
    ASSERT_EQ(holder.Ask("lock 1000"), "locked");

    // The helper owns the mutex and is alive, so this is an ordinary timeout; only its death turns
    // the answer into kAbandoned.
    EXPECT_EQ(mutex->Lock(30ms), NamedMutex::LockResult::kTimeout);
    holder.Kill();
    // kAbandoned also means that the caller now owns the mutex, which is why the Unlock after it
    // must succeed. It differs from kLocked in telling that the last owner died while holding it.
    EXPECT_EQ(mutex->Lock(5000ms), NamedMutex::LockResult::kAbandoned);
    EXPECT_TRUE(mutex->Unlock());
    // Consistent again: a plain lock for this process and for the next one.
    EXPECT_EQ(mutex->Lock(1000ms), NamedMutex::LockResult::kLocked);
    EXPECT_TRUE(mutex->Unlock());
    Helper next;
    ASSERT_EQ(next.Ask("mutex robust"), "existed 1");
    EXPECT_EQ(next.Ask("lock 1000"), "locked");
    EXPECT_EQ(next.Ask("unlock"), "unlocked");
}

TEST(NamedMutex, IsRecursiveAndExcludesOtherThreads) {
    int error = 0;
    auto mutex = NamedMutex::Open("", kOpenOrCreate, false, error);  // unnamed
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex->Lock(-1ms), NamedMutex::LockResult::kLocked);
    // The owner's second lock succeeds without waiting and makes the depth 2, so two Unlocks are
    // needed before another thread can get in.
    ASSERT_EQ(mutex->Lock(0ms), NamedMutex::LockResult::kLocked);
    // Starts as a value that none of the checks below expects, so a thread that did not store its
    // result would be noticed.
    NamedMutex::LockResult other = NamedMutex::LockResult::kFailed;
    // join() finishes the thread's write before the result is read, so a plain variable is enough.
    std::thread([&] { other = mutex->Lock(20ms); }).join();
    EXPECT_EQ(other, NamedMutex::LockResult::kTimeout);
    EXPECT_TRUE(mutex->Unlock());
    std::thread([&] { other = mutex->Lock(20ms); }).join();
    EXPECT_EQ(other, NamedMutex::LockResult::kTimeout);  // still held once
    EXPECT_TRUE(mutex->Unlock());
    // Ownership belongs to a thread, so this thread has to unlock the mutex itself before it ends.
    std::thread([&] {
        other = mutex->Lock(20ms);
        mutex->Unlock();
    }).join();
    EXPECT_EQ(other, NamedMutex::LockResult::kLocked);
    EXPECT_FALSE(mutex->Unlock());  // not owned
}

TEST(NamedEvent, ManualEventReachesAnotherProcess) {
    int error = 0;
    auto event = NamedEvent::Open("published", true, false, kOpenOrCreate, error);
    ASSERT_TRUE(event) << error;
    Helper waiter;
    // "existed 1" shows that the helper opened this process's event and did not make one of its
    // own.
    ASSERT_EQ(waiter.Ask("event published 1"), "existed 1");
    EXPECT_EQ(waiter.Ask("wait 20"), "timeout");
    // Sent without reading, as the answer should come only after Set. The 10 seconds outlast the
    // checks below, yet let the helper return if the Set never reaches it.
    waiter.Send("wait 10000");
    EXPECT_EQ(waiter.Answer(30ms), "<no answer>");  // still waiting
    event->Set();
    EXPECT_EQ(waiter.Answer(5s), "signalled");
    EXPECT_EQ(waiter.Ask("wait 0"), "signalled");  // manual reset: stays set
    event->Reset();
    EXPECT_EQ(waiter.Ask("wait 0"), "timeout");
}

TEST(NamedEvent, SetInAnotherProcessWakesAWaiter) {
    int error = 0;
    auto event = NamedEvent::Open("wake", false, false, kOpenOrCreate, error);
    ASSERT_TRUE(event);
    Helper setter;
    ASSERT_EQ(setter.Ask("event wake 0"), "existed 1");
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = event->Wait(10000ms); });
    // Gives the thread time to block in Wait, so that the wake-up itself is tested. The result
    // does not depend on it: an auto-reset event that is set early stays set until a wait takes
    // it.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(setter.Ask("set"), "set");
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(event->IsSet());  // auto-reset: taken by the wait
}

TEST(NamedEvent, AutoResetReleasesOneWaiterPerSet) {
    int error = 0;
    auto event = NamedEvent::Open("", false, false, kOpenOrCreate, error);
    ASSERT_TRUE(event);
    std::atomic<int> woke{0};
    // Each Wait adds 0 or 1 to the count. The single Set may let either thread through, and the
    // other must run into its 300 ms timeout, so the sum is 1 whichever wins.
    std::thread a([&] { woke += event->Wait(300ms); });
    std::thread b([&] { woke += event->Wait(300ms); });
    event->Set();
    a.join();
    b.join();
    EXPECT_EQ(woke, 1);
    EXPECT_FALSE(event->IsSet());
}

TEST(NamedEvent, ManualResetStaysSetAndTimesOut) {
    int error = 0;
    // The third argument makes the event start out set, so both waits of 0 ms succeed without a
    // Set, and the first does not use it up.
    auto event = NamedEvent::Open("", true, true, kOpenOrCreate, error);
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->Wait(0ms));
    EXPECT_TRUE(event->Wait(0ms));
    event->Reset();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event->Wait(30ms));
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the wait was not cut short; the wide upper bound leaves room for
    // a busy machine.
    EXPECT_GE(took, 30ms);
    EXPECT_LT(took, 3s);
}

TEST(NamedEvent, GenerationReadersSeeEverySetDespiteResets) {
    int error = 0;
    auto event = NamedEvent::Open("gen", true, false, kOpenOrCreate, error);
    ASSERT_TRUE(event);
    // Set raises the generation by one and Reset leaves it alone. A reader that remembers the last
    // value it handled can therefore tell that a Set happened even when the flag is already clear
    // again.
    const std::uint32_t seen = event->Generation();
    EXPECT_FALSE(event->WaitForGeneration(seen, 0ms));
    event->Set();
    event->Reset();  // another reader resets the flag before this one looked
    EXPECT_FALSE(event->IsSet());
    const auto next = event->WaitForGeneration(seen, 0ms);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, seen + 1);
    std::thread setter([&] {
        std::this_thread::sleep_for(10ms);
        event->Set();
    });
    // The first Set gave seen + 1, which is the value passed in here, so the call has to wait for
    // the thread's Set and return seen + 2.
    EXPECT_EQ(event->WaitForGeneration(*next, 5000ms), seen + 2);
    setter.join();
}

TEST(WinKernel, MappingsAndLastError) {
    HANDLE first = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 264,
                                     "7D0AA937-106E-48eb-BD66-8FDF53C3FE9A");
    ASSERT_NE(first, nullptr);
    // The last error must be cleared on creation, because the handle is valid in both cases and
    // only this value tells a new mapping from one that already existed.
    EXPECT_EQ(GetLastError(), 0u);
    // A length of 0 asks for a view of the whole mapping.
    auto* view = static_cast<unsigned char*>(MapViewOfFile(first, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    view[4] = 'x';

    HANDLE second = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 264,
                                      "7D0AA937-106E-48eb-BD66-8FDF53C3FE9A");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE opened =
        OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "7D0AA937-106E-48eb-BD66-8FDF53C3FE9A");
    ASSERT_NE(opened, nullptr);
    auto* other = static_cast<unsigned char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 264));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other[4], 'x');
    EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 8, 0), nullptr);  // offsets unsupported

    // A view outlives its handle and keeps the object alive.
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(opened));
    // All three handles are closed by now, so the byte passes between the two views alone.
    view[5] = 'y';
    EXPECT_EQ(other[5], 'y');
    HANDLE live = OpenFileMapping(FILE_MAP_READ, FALSE, "7D0AA937-106E-48eb-BD66-8FDF53C3FE9A");
    EXPECT_NE(live, nullptr);
    EXPECT_TRUE(CloseHandle(live));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(UnmapViewOfFile(other));
    // The first unmap ended this view, so the same address is no longer accepted.
    EXPECT_FALSE(UnmapViewOfFile(other));
    // The views were the last users of the mapping, and once they are gone its name is no longer
    // found.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "7D0AA937-106E-48eb-BD66-8FDF53C3FE9A"),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // A null file handle is an error, unlike INVALID_HANDLE_VALUE, which asks for memory without a
    // file of the caller's.
    EXPECT_EQ(CreateFileMapping(nullptr, nullptr, PAGE_READWRITE, 0, 8, "x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Windows calls report failure with one or the other of these values, depending on the call,
    // so both can end up being passed on as handles.
    for (HANDLE invalid : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        // Cleared in each round so that the code left by an earlier failure cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(invalid));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(invalid, 0), WAIT_FAILED);
        EXPECT_EQ(MapViewOfFile(invalid, FILE_MAP_READ, 0, 0, 0), nullptr);
    }
}

TEST(WinKernel, MutexOwnershipAndEvents) {
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, "HELP_LOADED"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // TRUE makes the calling thread the owner from the start, without a wait.
    HANDLE owned = CreateMutex(nullptr, TRUE, "HELP_LOADED");
    ASSERT_NE(owned, nullptr);
    HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, "HELP_LOADED");
    ASSERT_NE(opened, nullptr);
    DWORD result = 0;
    // Has to run on another thread: the mutex is recursive, so a wait on the owning thread would
    // succeed even through the second handle.
    std::thread([&] { result = WaitForSingleObject(opened, 20); }).join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(owned));
    // The mutex was owned once, so the first release gave it up and this one comes from a thread
    // that no longer owns it.
    EXPECT_FALSE(ReleaseMutex(owned));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    std::thread([&] {
        result = WaitForSingleObject(opened, INFINITE);
        ReleaseMutex(opened);
    }).join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_TRUE(CloseHandle(owned));

    // The arguments ask for manual reset and a cleared start. With manual reset the two successful
    // waits in a row below do not consume the signal.
    HANDLE quit = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(WaitForSingleObject(quit, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(quit));
    EXPECT_EQ(WaitForSingleObject(quit, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(quit, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(quit));
    EXPECT_EQ(WaitForSingleObject(quit, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(quit));  // not a mutex
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(quit));
}

TEST(WinKernel, GenerationHandleIsPerReader) {
    int error = 0;
    std::shared_ptr<NamedEvent> event = NamedEvent::Open("list", true, false, kOpenOrCreate, error);
    ASSERT_TRUE(event);
    std::uint32_t handledA = event->Generation(), handledB = event->Generation();
    // The function given to each handle tells it which generation its reader has handled. It
    // refers to the local variable, so handledA and handledB must live as long as the handles do.
    HANDLE a = kovanta::CreateGenerationHandle(event, [&] { return handledA; });
    HANDLE b = kovanta::CreateGenerationHandle(event, [&] { return handledB; });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    // With g as the generation at the start, this makes it g + 1 while both readers still stand at
    // g, so both handles are signalled. Moving handledA to g + 1 then quiets only A.
    EXPECT_TRUE(SetEvent(a));
    // Reader A handles the new generation and resets; reader B still sees it.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    handledA = event->Generation();
    EXPECT_TRUE(ResetEvent(a));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    // A reset that acknowledges an older generation leaves the reader signalled.
    event->Set();
    // The Set above made the generation g + 2, but handledA is still g + 1. The reset covers only
    // what A has handled, so the newer Set is not lost.
    EXPECT_TRUE(ResetEvent(a));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
}

// A mutex or event whose file a process of this user cut short answers with an error at its next
// use, in this process and through the handles, instead of ending the process with a bus error.
TEST(NamedObjects, AFileCutShortGivesAnErrorNotABusError) {
    int error = 0;
    std::unique_ptr<NamedMutex> mutex = NamedMutex::Open("cut-mutex", kOpenOrCreate, false, error);
    ASSERT_TRUE(mutex) << error;
    std::unique_ptr<NamedEvent> event = NamedEvent::Open("cut-event", true, false, kOpenOrCreate, error);
    ASSERT_TRUE(event) << error;
    HANDLE mutexHandle = CreateMutex(nullptr, FALSE, "cut-handle-mutex");
    HANDLE eventHandle = CreateEvent(nullptr, TRUE, FALSE, "cut-handle-event");
    ASSERT_TRUE(mutexHandle && eventHandle);
    // Each object opened directly is used once while its file is whole, so the failures further
    // down can be put down to the truncation.
    ASSERT_EQ(mutex->Lock(100ms), NamedMutex::LockResult::kLocked);
    ASSERT_TRUE(mutex->Unlock());
    ASSERT_TRUE(event->Set());
    ASSERT_TRUE(event->IsIntact());

    const std::string folder = kovanta::RuntimeFolder();
    // Cutting a file to 0 bytes takes away the pages behind a mapping that is still in place, and
    // touching such a page raises SIGBUS. The objects therefore have to notice the new size before
    // they use their memory.
    for (const char* name : {"mutex.cut-mutex", "event.cut-event", "mutex.cut-handle-mutex",
                             "event.cut-handle-event"})
        ASSERT_EQ(::truncate((folder + "/" + name).c_str(), 0), 0) << name;

    // The answer must be kFailed and not kTimeout, which would make the mutex look merely busy and
    // invite another try.
    EXPECT_EQ(mutex->Lock(100ms), NamedMutex::LockResult::kFailed);
    EXPECT_EQ(mutex->Lock(-1ms), NamedMutex::LockResult::kFailed);
    EXPECT_FALSE(mutex->Unlock());
    EXPECT_FALSE(event->IsIntact());
    EXPECT_FALSE(event->Set());
    EXPECT_FALSE(event->Reset());
    EXPECT_FALSE(event->IsSet());
    // No waiting for a timeout that cannot end well: the answer comes at once.
    EXPECT_FALSE(event->Wait(-1ms));
    // The empty result tells the reader that there is no generation to handle, where a number
    // would pass for a new Set.
    EXPECT_EQ(event->WaitForGeneration(event->Generation() + 1, -1ms), std::nullopt);
    // Through the handles the same damage shows as WAIT_FAILED, even with INFINITE, where waiting
    // on would never end.
    EXPECT_EQ(WaitForSingleObject(mutexHandle, INFINITE), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(eventHandle, INFINITE), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(eventHandle));
    EXPECT_FALSE(ResetEvent(eventHandle));
    CloseHandle(mutexHandle);
    CloseHandle(eventHandle);
}

}  // namespace
