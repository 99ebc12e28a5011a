/*
 * Runs the file, process, memory and trace helpers against the real system, with scratch files, a
 * named pipe, child processes and /proc. Failure cases look at errno right after the call, and
 * often at whether the output kept its former value. File tests set up a state with plain system
 * calls and then ask the helper about it, so the two are independent. Child processes run on their
 * own, so their effects are polled for with a time limit. PATH and the standard error descriptor
 * are changed for the whole process and put back after use.
 */
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/systeminfo.h"
#include "platform/core/trace.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using namespace kovanta;
using namespace std::chrono_literals;

TEST(Files, ReadAndWriteWholeFiles) {
    const std::string path = test::ScratchPath("data.bin");
    // The explicit length keeps the zero byte and what follows it; as a C string the text would
    // end after "a".
    std::string bytes("a\0b\xFF", 4);
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    std::string got = "old";
    ASSERT_TRUE(ReadWholeFile(path, got));
    EXPECT_EQ(got, bytes);
    ASSERT_TRUE(WriteWholeFile(path, "x"));  // replaces, not appends
    ASSERT_TRUE(ReadWholeFile(path, got));
    EXPECT_EQ(got, "x");

    got = "kept";
    EXPECT_FALSE(ReadWholeFile(test::ScratchPath("missing"), got));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(got, "kept");
    test::WriteFileBytes(path, std::string(70000, 'z'));
    // The limit is inclusive: 70000 bytes are too many for 69999 but fit 70000. Too large a file
    // is refused, not cut short.
    EXPECT_FALSE(ReadWholeFile(path, got, 69999));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(ReadWholeFile(path, got, 70000));
    EXPECT_EQ(got.size(), 70000u);
    // ScratchPath makes "no/such" but not "folder" itself, so the file would lie in a folder that
    // does not exist. WriteWholeFile must not create it.
    EXPECT_FALSE(WriteWholeFile(test::ScratchPath("no/such/folder") + "/x", "y"));
}

TEST(Files, ReadFileHeadReadsNoMoreThanAsked) {
    const std::string path = test::ScratchPath("long.txt");
    test::WriteFileBytes(path, std::string(100000, 'a') + "tail");
    // The file has 100004 bytes. The limits lie on both sides of 64 KiB, a likely chunk size, and
    // of the file's end. A limit of 0 succeeds and still clears the old text, and one beyond the
    // end gives the whole file.
    const struct {
        std::size_t max;
        std::size_t got;
    } cases[] = {{0, 0}, {5, 5}, {65536, 65536}, {65537, 65537}, {100004, 100004}, {1 << 20, 100004}};
    for (const auto& c : cases) {
        std::string got = "old";
        ASSERT_TRUE(ReadFileHead(path, got, c.max)) << c.max;
        EXPECT_EQ(got.size(), c.got) << c.max;
    }
}

TEST(Files, ReadWholeFileRefusesAllButRegularFilesWithoutWaiting) {
    const std::string folder = test::ScratchPath("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // A pipe without a writer: a blocking open would wait here for ever.
    const std::string pipe = test::ScratchPath("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {folder, EISDIR},
        {pipe, EINVAL},
        {"/dev/null", EINVAL},
        {test::ScratchPath("missing"), ENOENT},
        {folder + "/none/below", ENOENT},
    };
    for (const auto& c : cases) {
        std::string got = "kept";
        FileIdentity identity;
        // A marker value: a failed call must leave the identity alone, just as it leaves the text.
        identity.inode = 7;
        // Cleared before each call, so that an error left by the call before cannot pass for this
        // one's.
        errno = 0;
        EXPECT_FALSE(ReadWholeFile(c.path, got, 1 << 20, &identity)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_EQ(got, "kept") << c.path;
        EXPECT_EQ(identity.inode, 7u) << c.path;
        errno = 0;
        EXPECT_FALSE(ReadFileHead(c.path, got, 16)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_EQ(got, "kept") << c.path;
        // The one open that every reader of a file the user names goes through.
        errno = 0;
        EXPECT_EQ(kovanta::OpenRegularFile(c.path, &identity), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_EQ(identity.inode, 7u) << c.path;
    }
    // Files of /proc give no size but are read whole.
    std::string status;
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", status, 1 << 20));
    EXPECT_NE(status.find("Pid:"), std::string::npos);
}

TEST(Files, ReadWholeFileAnswersTheIdentityOfTheVersionRead) {
    const std::string path = test::ScratchPath("versions.txt");
    test::WriteFileBytes(path, "first");
    std::string got;
    FileIdentity read;
    // The identity comes out of the same call as the text, so it can be compared later with that
    // of the path to see whether the text is still current.
    ASSERT_TRUE(ReadWholeFile(path, got, 100, &read));
    EXPECT_EQ(got, "first");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(read.device, std::uint64_t(st.st_dev));
    EXPECT_EQ(read.inode, std::uint64_t(st.st_ino));
    EXPECT_EQ(read.size, 5u);
    FileIdentity now;
    ASSERT_TRUE(GetFileIdentity(path, now));
    EXPECT_TRUE(now == read);

    // Rewritten in place with the same size and its modification time set back: only the
    // change time tells. The kernel's clock for file times is coarse (up to 10 ms).
    std::this_thread::sleep_for(30ms);
    // These are the times from before the rewrite, in the order utimensat takes them: access, then
    // modification.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    test::WriteFileBytes(path, "FIRST");
    // Setting the times is itself a change to the file, so the kernel moves the change time to the
    // present. No call sets that one back, which is why it gives the rewrite away.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_TRUE(GetFileIdentity(path, now));
    EXPECT_EQ(now.inode, read.inode);
    EXPECT_EQ(now.modified.tv_nsec, read.modified.tv_nsec);
    EXPECT_FALSE(now == read);

    // Replaced by rename: another inode, also seen through an open descriptor.
    const std::string other = test::ScratchPath("other.txt");
    // Same text and same size as the first version, so neither content nor length could tell the
    // two files apart.
    test::WriteFileBytes(other, "first");
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileIdentity open;
    // The overload for a descriptor describes the file that is open, and must agree with the one
    // for a path while the path still names that file.
    ASSERT_TRUE(GetFileIdentity(fd, open));
    ::close(fd);
    ASSERT_TRUE(GetFileIdentity(path, now));
    EXPECT_TRUE(open == now);
    EXPECT_NE(now.inode, read.inode);
    EXPECT_FALSE(now == read);

    errno = 0;
    EXPECT_FALSE(GetFileIdentity(test::ScratchPath("missing"), now));
    EXPECT_EQ(errno, ENOENT);
}

TEST(Files, AttributesFromNameModeAndOwner) {
    // Tests run as root: the read-only attribute must still follow the permission bits.
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;  // 0: this user; else another user and group
        DWORD want;
    } cases[] = {
        {"plain.jpg", 0644, 0, FILE_ATTRIBUTE_NORMAL},
        {".hidden.jpg", 0644, 0, FILE_ATTRIBUTE_HIDDEN},
        {"locked.jpg", 0444, 0, FILE_ATTRIBUTE_READONLY},
        {".both", 0400, 0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
        {"theirs.jpg", 0644, 65534, FILE_ATTRIBUTE_READONLY},  // only the owner may write
        {"shared.jpg", 0646, 65534, FILE_ATTRIBUTE_NORMAL},    // anyone may write
        {"writeonly.jpg", 0200, 0, FILE_ATTRIBUTE_NORMAL},     // write-only is not read-only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = test::ScratchPath(c.name);
        test::WriteFileBytes(path, "12345");
        // The mode is set after writing, so that read-only files can be filled first. Unlike a
        // mode given at creation, chmod is not reduced by the umask.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.owner) {
            // Giving a file to another user needs root. For "theirs.jpg" the last digit of 0644
            // then applies, which has no write bit; for "shared.jpg" it is the 6 of 0646, which
            // has one.
            ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        }
        FileInfo info;
        ASSERT_TRUE(GetFileInfo(path, info));
        // FILE_ATTRIBUTE_NORMAL is expected only by itself, when no other attribute applies.
        EXPECT_EQ(info.attributes, c.want);
        EXPECT_EQ(info.size, 5u);
    }
    const std::string folder = test::ScratchPath(".config.d");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(folder, info));
    EXPECT_EQ(info.attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    // The trailing slash must not hide the leading dot: the name is still ".config.d", not the
    // empty piece after the slash.
    ASSERT_TRUE(GetFileInfo(folder + "/", info));
    EXPECT_EQ(info.attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(GetFileInfo(test::ScratchPath("absent"), info));
}

TEST(Files, MayWriteByPermissionClass) {
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    // Only the first class that fits decides: owner, then group, then the rest. With 0060 the
    // owner may not write although the group may, and with 0602 a group member may not although
    // strangers may. Adding up the write bits of all classes would get both wrong.
    struct Case {
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool want;
    } cases[] = {
        {0600, me, 65534, true},      {0400, me, myGroup, false},    {0060, me, myGroup, false},
        {0620, 65534, myGroup, true}, {0602, 65534, myGroup, false}, {0602, 65534, 65534, true},
        {0620, 65534, 65534, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayWrite(c.mode, c.owner, c.group), c.want)
            << std::oct << c.mode << " " << std::dec << c.owner << ":" << c.group;
    }
}

TEST(Files, ThreeTimes) {
    const std::string path = test::ScratchPath("times.txt");
    test::WriteFileBytes(path, "t");
    // Different seconds and nanoseconds for the two times, so a swap or a lost fraction would
    // show. The birth time cannot be set this way.
    const timespec times[2] = {{1000000000, 5}, {1200000000, 7}};  // access, write
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(path, info));
    EXPECT_EQ(info.accessTime.tv_sec, 1000000000);
    EXPECT_EQ(info.writeTime.tv_sec, 1200000000);
    EXPECT_EQ(info.writeTime.tv_nsec, 7);
    // Creation: the birth time (now, later than the forged write time), or the write time
    // where the file system keeps no birth time.
    EXPECT_TRUE(info.creationTime.tv_sec > 1200000000 ||
                (info.creationTime.tv_sec == 1200000000 && info.creationTime.tv_nsec == 7));
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FolderExists(path));
    // Each check also looks at the kind: a folder does not count as an existing file, nor a file
    // as a folder.
    EXPECT_TRUE(FolderExists(test::Folders().scratch));
    EXPECT_FALSE(FileExists(test::Folders().scratch));
}

TEST(Process, StartsWithAnArgumentVectorAndIsReaped) {
    // After -c and the script, "sh" becomes $0, so "a b" is $1, "$HOME;*" is $2 and the output
    // path is $3.
    const std::string out = test::ScratchPath("spawned.txt");
    // Arguments reach the program as they are: no shell splits or expands them.
    const pid_t pid = StartProcess(
        "/bin/sh", {"-c", "printf '%s|%s' \"$1\" \"$2\" > \"$3\"", "sh", "a b", "$HOME;*", out});
    ASSERT_GT(pid, 0);
    std::string got;
    // The shell creates the file before printf fills it, so waiting for the file alone could read
    // it empty. The full text has 3 + 1 + 7 = 11 bytes. The loop gives up after about 5 seconds.
    for (int i = 0; i < 500 && !(ReadWholeFile(out, got) && got.size() == 11); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(got, "a b|$HOME;*");
    // Reaped by us: it neither stays a zombie nor can be waited for by anyone else.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        // Signal 0 sends nothing and only asks whether the process exists. A zombie still does, so
        // ESRCH comes only once the child has been reaped.
        gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone);

    errno = 0;
    // A program that cannot be started is reported to the caller itself, by -1 and errno, and not
    // just by a child that exits early.
    EXPECT_EQ(StartProcess("/no/such/program", {}), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(StartProcess("no-such-program-in-path", {}), -1);
    EXPECT_EQ(StartProcess("", {}), -1);
}

TEST(StartProcess, ProgramsAreLookedUpOnlyInAbsoluteFoldersOfPath) {
    // ScratchPath makes the folders of the path it gives.
    const std::string bin(PathFolder(test::ScratchPath("bin/planted-tool")));
    const std::string here(PathFolder(test::ScratchPath("here/planted-tool")));
    for (const std::string& folder : {bin, here}) {
        // The script leaves a file named after itself with ".ran" added, which shows later whether
        // it was run and from which folder.
        test::WriteFileBytes(folder + "/planted-tool", "#!/bin/sh\ntouch \"$0.ran\"\n");
        ASSERT_EQ(::chmod((folder + "/planted-tool").c_str(), 0755), 0);
    }
    test::WriteFileBytes(bin + "/not-executable", "");
    // From here on the current folder holds a program of the wanted name, so a lookup that wrongly
    // uses the current folder would find it.
    ASSERT_EQ(::chdir(here.c_str()), 0);
    // Copied into a string, as the pointer from getenv may no longer hold once setenv has changed
    // the variable.
    const std::string oldPath = std::getenv("PATH");
    // By custom an empty piece of PATH, at either end or between two colons, means the current
    // folder. Here it is skipped, as is ".", while absolute folders after it are still searched.
    // The name "../bin/planted-tool" would lead from bin to a real program, but is refused all the
    // same.
    const struct {
        std::string path;
        std::string name;
        std::string found;
    } cases[] = {
        {"/nonexistent:", "planted-tool", ""},
        {":/nonexistent", "planted-tool", ""},
        {"/nonexistent::/x", "planted-tool", ""},
        {".:here", "planted-tool", ""},
        {":" + bin + ":", "planted-tool", bin + "/planted-tool"},
        {"/nonexistent:" + bin, "planted-tool", bin + "/planted-tool"},
        {bin, "not-executable", ""},
        {bin, "../bin/planted-tool", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.name);
        ::setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(FindProgramInPath(c.name), c.found);
    }
    ::setenv("PATH", "/nonexistent:", 1);
    errno = 0;
    // With only a missing folder and an empty piece in PATH, starting must fail like the lookup,
    // though the tool lies in the current folder.
    EXPECT_EQ(StartProcess("planted-tool", {}), -1);
    EXPECT_EQ(errno, ENOENT);
    ::setenv("PATH", oldPath.c_str(), 1);
    // Gives a script started by mistake the time to leave its mark; checking at once could miss
    // it.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(FileExists(here + "/planted-tool.ran"));
}

TEST(SystemInfo, AvailableMemory) {
    const char* text =
        "MemTotal:       16316412 kB\n"
        "MemFree:         1000000 kB\n"
        "MemAvailable:    8000000 kB\n"
        "SwapTotal:       2097148 kB\n"
        "SwapFree:        3000000 kB\n";
    // Available memory and free swap are added, 8000000 + 3000000 kB; MemFree and the totals do
    // not count. In bytes that is 11264000000, more than the 4294967295 that 32 bits hold.
    EXPECT_EQ(ParseAvailableMemory(text), std::uint64_t(11000000) * 1024);  // beyond 32 bits
    // Both lines are needed, each with its exact name, a number that is not negative and the unit
    // kB. Otherwise there is no answer, rather than a partial sum.
    EXPECT_EQ(ParseAvailableMemory("MemAvailable: 1 kB\n"), std::nullopt);
    EXPECT_EQ(ParseAvailableMemory("MemAvailable: x kB\nSwapFree: 1 kB\n"), std::nullopt);
    EXPECT_EQ(ParseAvailableMemory("MemAvailable: 1 MB\nSwapFree: 1 kB\n"), std::nullopt);
    EXPECT_EQ(ParseAvailableMemory("MemAvailable: -1 kB\nSwapFree: 1 kB\n"), std::nullopt);
    EXPECT_EQ(ParseAvailableMemory("MemAvailableX: 1 kB\nSwapFree: 1 kB\n"), std::nullopt);
    // The sum still fits 64 bits, but not after multiplying by 1024. The result stops at the
    // largest value, as wrapping around would report a far smaller amount.
    EXPECT_EQ(ParseAvailableMemory("MemAvailable: 9223372036854775807 kB\n"
                                   "SwapFree: 9223372036854775807 kB\n"),
              UINT64_MAX);
    const auto live = AvailableMemoryBytes();
    ASSERT_TRUE(live);
    EXPECT_GT(*live, 0u);
    EXPECT_EQ(FreeGraphicsResourcesPercent(), 99);
}

TEST(Trace, WritesOnlyInBuildsWithAssertions) {
    const std::string path = test::ScratchPath("stderr.txt");
    // The copy keeps the real standard error reachable while descriptor 2 points to the scratch
    // file. Redirecting the descriptor also catches output that does not pass through stdio.
    const int saved = ::dup(2);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    Trace("loaded %d of %s", 3, "album");
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    const std::string got = test::ReadFileBytes(path);
#ifdef NDEBUG
    EXPECT_EQ(got, "");
#else
    // Only the end of the line is compared, as the prefix before "] " is not pinned down here. The
    // format has no newline, so Trace adds it.
    EXPECT_NE(got.find("] loaded 3 of album\n"), std::string::npos) << got;
#endif
}

}  // namespace
