/*
 * Exercises the walking, deleting, renaming, copying, moving and trashing of paths on real files
 * in scratch folders. The functions under test answer 0 or an errno value, and the tests check
 * both that answer and what is left on disk, since a refused or cancelled call must not cost a
 * file. Failures of the rename call are injected through RenameHook, with g_exdevSource naming the
 * path to fail, so it has to be set before the move starts. Cases that need root, a mount
 * namespace or a second file system are skipped or left out where these are not to be had.
 */
#include "platform/shell/fileprimitives.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <vector>

#include "platform/core/fileuri.h"
#include "platform/core/paths.h"
#include "tests/platform/shell/shelltest.h"

namespace kovanta {
namespace {

using test::ModeOf;
using test::PathExists;
using test::ReadFileBytes;
using test::ScratchPath;
using test::WriteFileBytes;

// Injected failures of the rename call.
std::string g_exdevSource;  // renames of exactly this path fail with EXDEV
// Acts like a file system without support for rename flags: a call with flags fails with EINVAL
// and a plain one goes through. The code under test must then keep its promise not to replace by
// other means.
int RefuseNoReplaceFlag(const char* from, const char* to, unsigned flags) {
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return SystemRenameCall(from, to, 0);
}
// Fails for one exact source path as if the target were on another device. Other renames still
// work, including those a copy may need to finish its own files.
int CrossDeviceForSource(const char* from, const char* to, unsigned flags) {
    if (g_exdevSource == from) {
        errno = EXDEV;
        return -1;
    }
    return SystemRenameCall(from, to, flags);
}

// Puts a rename function in place for one scope. The destructor restores the earlier one even when
// an ASSERT leaves the test early, so an injected failure cannot leak into the next test.
class RenameHook {
public:
    explicit RenameHook(RenameCall call) : previous_(SetRenameCallForTesting(call)) {}
    ~RenameHook() { SetRenameCallForTesting(previous_); }

private:
    RenameCall previous_;
};

// Names in a folder, hidden ones included, so that a left-over temporary file shows. They are
// sorted because readdir promises no order. A folder that cannot be opened gives an empty list.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- tree walk -----------------------------------------------------------------------------

// top/a.jpg, top/sub/b.jpg, top/sub/deep/c.jpg, top/z.jpg, top/link -> outside (a folder).
std::string MakeWalkTree(const std::string& root) {
    // The files are made out of name order, z before a, so a walk that just followed the order of
    // creation would not pass by chance.
    WriteFileBytes(root + "/top/z.jpg", "z");
    WriteFileBytes(root + "/top/a.jpg", "a");
    WriteFileBytes(root + "/top/sub/deep/c.jpg", "c");
    WriteFileBytes(root + "/top/sub/b.jpg", "b");
    WriteFileBytes(root + "/outside/secret.jpg", "s");
    ::symlink((root + "/outside").c_str(), (root + "/top/link").c_str());
    return root + "/top";
}

TEST(WalkTreeTest, VisitsInNameOrderAndMeetsLinksAsLinks) {
    const std::string top = MakeWalkTree(ScratchPath("walk"));
    std::string walked = top;
    std::vector<std::string> events;
    // Makes the callback for one side of the walk: '+' for before an entry and '-' for after it.
    // An event reads like "+f sub/b.jpg": side, type, and the path below the top, with "." for the
    // top itself.
    const auto record = [&](char kind) {
        return [&events, &walked, kind](const TreeEntry& e) {
            const char type = e.IsLink() ? 'l' : e.IsFolder() ? 'd' : 'f';
            events.push_back(std::string{kind, type, ' '} + (e.relative.empty() ? "." : e.relative));
            // An entry below the top can be reached through its open folder.
            struct stat st;
            if (!e.relative.empty()) {
                // Looks the entry up by its name within the open folder and compares inode
                // numbers. Callers can then act on just the entry they were shown, even if a
                // folder higher up is renamed in the meantime.
                EXPECT_EQ(::fstatat(e.folderFd, e.name, &st, AT_SYMLINK_NOFOLLOW), 0) << e.path;
                EXPECT_EQ(st.st_ino, e.info.st_ino) << e.path;
            }
            // walked is captured by reference, so a later part of the test can change the expected
            // top without making new callbacks.
            EXPECT_EQ(e.path, e.relative.empty() ? walked : walked + "/" + e.relative);
            return 0;
        };
    };
    // The top is passed with a slash at its end, yet the paths handed to the callback must not
    // contain a double one.
    ASSERT_EQ(WalkTree(top + "/", record('+'), record('-')), 0);
    // Siblings come in name order: a.jpg, link, sub, z.jpg. A folder's content stands between its
    // + and - events, while files and links have a + event alone. Nothing below link appears,
    // although it leads to a folder.
    const std::vector<std::string> expected = {
        "+d .",        "+f a.jpg",    "+l link", "+d sub", "+f sub/b.jpg", "+d sub/deep",
        "+f sub/deep/c.jpg", "-d sub/deep", "-d sub", "+f z.jpg", "-d .",
    };
    EXPECT_EQ(events, expected);

    // Skipping a folder leaves out its content and its "after"; an error ends the walk.
    events.clear();
    const auto skipSub = [&](const TreeEntry& e) {
        events.push_back(e.relative);
        if (e.relative == "sub") return kSkipEntry;
        return e.relative == "z.jpg" ? EIO : 0;
    };
    int afters = 0;
    const auto countAfters = [&](const TreeEntry&) {
        ++afters;
        return 0;
    };
    EXPECT_EQ(WalkTree(top, skipSub, countAfters), EIO);
    EXPECT_EQ(events, (std::vector<std::string>{"", "a.jpg", "link", "sub", "z.jpg"}));
    // Two folders could have been counted: sub, which was skipped, and the top, whose walk ended
    // with EIO before its turn came.
    EXPECT_EQ(afters, 0);

    // A top that is a link is a link, unless it is to be followed.
    walked = top + "/link";
    events.clear();
    ASSERT_EQ(WalkTree(top + "/link", record('+'), {}), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"+l ."}));
    events.clear();
    // The last argument follows a link at the top. The reported paths still begin with the link's
    // own path, not with that of the folder it leads to.
    ASSERT_EQ(WalkTree(top + "/link", record('+'), {}, true), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"+d .", "+f secret.jpg"}));

    const struct {
        std::string path;
        int error;
    } missing[] = {{top + "/none", ENOENT}, {top + "/a.jpg/below", ENOTDIR}};
    // Both callbacks are left empty, so the errors come from opening the top. A path below a plain
    // file gives ENOTDIR, not ENOENT.
    for (const auto& m : missing) EXPECT_EQ(WalkTree(m.path, {}, {}), m.error) << m.path;
}

TEST(DeletePathTest, TheCheckKeepsEntriesAndTheirFoldersOrEndsTheDelete) {
    const std::string root = ScratchPath("deletecheck");
    const std::string top = MakeWalkTree(root);
    std::vector<std::string> asked;
    const auto keepB = [&](const TreeEntry& e) {
        asked.push_back(e.relative);
        return e.relative == "sub/b.jpg" ? kSkipEntry : 0;
    };
    // Keeping an entry is not an error. The result is 0 although b.jpg remains, and with it the
    // folders sub and top, which are not empty; sub/deep is gone.
    EXPECT_EQ(DeletePath(top, keepB), 0);
    // Asked about files and links only, never about folders.
    EXPECT_EQ(asked, (std::vector<std::string>{"a.jpg", "link", "sub/b.jpg", "sub/deep/c.jpg", "z.jpg"}));
    EXPECT_EQ(Listing(top), (std::vector<std::string>{"sub"}));
    EXPECT_EQ(Listing(top + "/sub"), (std::vector<std::string>{"b.jpg"}));
    // The link inside the tree was deleted as a link, so the folder it led to keeps its file.
    EXPECT_EQ(ReadFileBytes(root + "/outside/secret.jpg"), "s");

    const auto refuse = [](const TreeEntry&) { return EACCES; };
    // An error from the check is passed on as the result of the delete, and the entry it was asked
    // about stays.
    EXPECT_EQ(DeletePath(top, refuse), EACCES);
    EXPECT_EQ(ReadFileBytes(top + "/sub/b.jpg"), "b");
    EXPECT_EQ(DeletePath(top), 0);
    EXPECT_FALSE(PathExists(top));
}

TEST(DeletePathTest, NeverEntersTheHomeFolderOrAVolumeInsideTheTree) {
    const std::string tree = ScratchPath("holdshome");
    WriteFileBytes(tree + "/user/keep.txt", "k");
    // Copied into a string at once, because the setenv that follows may overwrite the memory
    // getenv points to.
    const std::string home = std::getenv("HOME");
    ::setenv("HOME", (tree + "/user").c_str(), 1);
    // The results are stored and HOME is put back before they are checked, so that the rest of the
    // tests do not run with a home folder inside the scratch tree.
    const int error = DeletePath(tree);
    const bool protectedHome = IsProtectedPath(tree + "/user");
    ::setenv("HOME", home.c_str(), 1);
    // The tree's top is an ordinary folder; the home folder lies one level below it. Checking the
    // top alone would not be enough.
    EXPECT_EQ(error, EPERM);
    EXPECT_TRUE(protectedHome);
    EXPECT_EQ(ReadFileBytes(tree + "/user/keep.txt"), "k");

    // A volume mounted inside the tree, in a mount namespace of this test process alone.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace: " << std::strerror(errno);
    const std::string volume = ScratchPath("volume");
    WriteFileBytes(volume + "/photo.jpg", "p");
    const std::string mounted = ScratchPath("holdsvolume/a/mnt");
    ASSERT_EQ(::mkdir(mounted.c_str(), 0700), 0);
    WriteFileBytes(ScratchPath("holdsvolume/a/before.jpg"), "b");
    // A bind mount of a folder on the same file system keeps its device number, so comparing
    // device numbers would not reveal it. Deleting through it would remove the files of the
    // original folder.
    ASSERT_EQ(::mount(volume.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    EXPECT_TRUE(IsProtectedPath(mounted));
    EXPECT_EQ(DeletePath(ScratchPath("holdsvolume")), EPERM);
    EXPECT_EQ(ReadFileBytes(volume + "/photo.jpg"), "p");
    // The file is still reachable through the mount point, so the refused delete did not detach
    // the volume either.
    EXPECT_TRUE(PathExists(mounted + "/photo.jpg"));
    ::umount2(mounted.c_str(), MNT_DETACH);
}

// ---- rename without replacing --------------------------------------------------------------

TEST(RenameNoReplaceTest, NeverReplacesWithOrWithoutTheFlagOfTheFileSystem) {
    // folder tells whether the source is a folder with a file in it. In the rows with a taken name
    // the target is a plain file.
    struct Case {
        const char* name;
        RenameCall call;
        bool folder;
        bool targetExists;
        int expected;
    };
    // Without the flag a plain rename would silently replace a file, and for a folder onto a file
    // it would report ENOTDIR. The rows ask for the same answer, EEXIST, in both modes, so callers
    // need not know which way was taken.
    const Case cases[] = {
        {"flag, free name", nullptr, false, false, 0},
        {"flag, taken name", nullptr, false, true, EEXIST},
        {"flag, folder onto taken name", nullptr, true, true, EEXIST},
        {"no flag, free name", &RefuseNoReplaceFlag, false, false, 0},
        {"no flag, taken name", &RefuseNoReplaceFlag, false, true, EEXIST},
        {"no flag, folder, free name", &RefuseNoReplaceFlag, true, false, 0},
        {"no flag, folder onto taken name", &RefuseNoReplaceFlag, true, true, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenameHook hook(c.call);
        const std::string root = ScratchPath(std::string("rename/") + c.name);
        const std::string from = root + "/a";
        const std::string to = root + "/b";
        if (c.folder) {
            WriteFileBytes(from + "/inner", "moved");
        } else {
            WriteFileBytes(from, "moved");
        }
        if (c.targetExists) WriteFileBytes(to, "kept");
        EXPECT_EQ(RenameNoReplace(from, to), c.expected);
        if (c.expected == 0) {
            EXPECT_FALSE(PathExists(from));
            EXPECT_EQ(ReadFileBytes(c.folder ? to + "/inner" : to), "moved");
        } else {
            // A refusal must leave both sides alone: the source is still there and the target
            // holds its old bytes.
            EXPECT_TRUE(PathExists(from));
            EXPECT_EQ(ReadFileBytes(to), "kept");
        }
    }
}

// ---- copy one file ---------------------------------------------------------------------------

TEST(CopyOneFileTest, CopiesBytesModeAndTimesAndLeavesNoTemporaryFile) {
    const std::string src = ScratchPath("copy/src/photo.jpg");
    // 716813 bytes: long enough to be copied in more than one step, as the count of reports
    // requires below, and with an odd rest so that the last step is a partial one.
    const std::string bytes(700 * 1024 + 13, 'x');
    WriteFileBytes(src, bytes);
    ::chmod(src.c_str(), 0444);
    // The first element is the access time, the second the modification time. The source is
    // read-only by now, but setting times takes ownership of the file, not leave to write it.
    const timeval times[2] = {{1000000, 0}, {1200000000, 0}};
    ASSERT_EQ(::utimes(src.c_str(), times), 0);
    const std::string dst = ScratchPath("copy/dst/photo.jpg");
    std::vector<std::uint64_t> reports;
    TransferProgress progress(
        [&](std::uint64_t done, std::uint64_t) {
            reports.push_back(done);
            return true;
        },
        bytes.size());
    ASSERT_EQ(CopyOneFile(src, dst, &progress), 0);
    EXPECT_EQ(ReadFileBytes(dst), bytes);
    // The read-only mode has to be carried over too, although the target needed writing first.
    EXPECT_EQ(ModeOf(dst), 0444u);
    struct stat st;
    ASSERT_EQ(::stat(dst.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    ASSERT_FALSE(reports.empty());
    // The last report must give the full size, or a progress bar would stop short of its end.
    EXPECT_EQ(reports.back(), bytes.size());
    EXPECT_GT(reports.size(), 1u);
    // The target's folder holds the copy and nothing else, so a temporary file used on the way has
    // been renamed or removed.
    EXPECT_EQ(Listing(std::string(PathFolder(dst))), std::vector<std::string>{"photo.jpg"});
}

TEST(CopyOneFileTest, RefusalsAndCancelLeaveTheTargetAsItWas) {
    const std::string root = ScratchPath("copyfail");
    WriteFileBytes(root + "/big", std::string(600 * 1024, 'b'));
    WriteFileBytes(root + "/taken", "old");
    ::mkdir((root + "/folder").c_str(), 0755);
    ::mkdir((root + "/out").c_str(), 0755);
    // Returning false asks for the copy to stop, so this one is cancelled at its first report.
    TransferProgress cancelAfterFirst([](std::uint64_t, std::uint64_t) { return false; });
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        TransferProgress* progress;
        int expected;
    };
    const Case cases[] = {
        {"existing target", root + "/big", root + "/taken", nullptr, EEXIST},
        {"missing source", root + "/none", root + "/out/none", nullptr, ENOENT},
        {"folder source", root + "/folder", root + "/out/folder", nullptr, EISDIR},
        {"cancel half-way", root + "/big", root + "/out/big", &cancelAfterFirst, ECANCELED},
        {"missing target folder", root + "/big", root + "/nowhere/big", nullptr, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyOneFile(c.from, c.to, c.progress), c.expected);
    }
    EXPECT_EQ(ReadFileBytes(root + "/taken"), "old");
    // Neither the missing source, the folder nor the cancelled copy may leave a file behind, not
    // even a partial one. It is checked once, after the loop, for the three rows that aim at this
    // folder.
    EXPECT_TRUE(Listing(root + "/out").empty());
    EXPECT_TRUE(cancelAfterFirst.Cancelled());
}

TEST(CopyTreeTest, CopiesLinksAsLinksAndKeepsNothingOfAFailedCopy) {
    const std::string root = ScratchPath("tree");
    WriteFileBytes(root + "/src/a.jpg", "a");
    WriteFileBytes(root + "/src/sub/b.jpg", "b");
    WriteFileBytes(root + "/outside/secret", "s");
    ASSERT_EQ(::symlink((root + "/outside").c_str(), (root + "/src/link").c_str()), 0);
    ASSERT_EQ(CopyTree(root + "/src", root + "/dst", nullptr), 0);
    EXPECT_EQ(ReadFileBytes(root + "/dst/sub/b.jpg"), "b");
    // readlink adds no terminator. The buffer starts as zeros and one byte less than its size is
    // offered, so the result is a proper string.
    char target[512] = {};
    ASSERT_GT(::readlink((root + "/dst/link").c_str(), target, sizeof target - 1), 0);
    // The copied link holds the same text as the first one. Following it would have put a copy of
    // the outside folder into the target.
    EXPECT_EQ(std::string(target), root + "/outside");

    TransferProgress cancel([](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_EQ(CopyTree(root + "/src", root + "/dst2", &cancel), ECANCELED);
    // A cancelled tree copy takes away its target folder as well, so a half copy cannot be
    // mistaken for a whole one.
    EXPECT_FALSE(PathExists(root + "/dst2"));
    EXPECT_EQ(CopyTree(root + "/src", root + "/dst", nullptr), EEXIST);
}

// ---- move ----------------------------------------------------------------------------------

void MakeAlbumTree(const std::string& folder) {
    WriteFileBytes(folder + "/one.jpg", std::string(300 * 1024, '1'));
    WriteFileBytes(folder + "/sub/two.jpg", "2");
    ::symlink("one.jpg", (folder + "/alias").c_str());
}

// Counterpart of MakeAlbumTree: checks contents and that alias is still a link with its relative
// target, which goes on working after the folder has moved.
void ExpectAlbumTree(const std::string& folder) {
    EXPECT_EQ(ReadFileBytes(folder + "/one.jpg"), std::string(300 * 1024, '1'));
    EXPECT_EQ(ReadFileBytes(folder + "/sub/two.jpg"), "2");
    char target[64] = {};
    EXPECT_GT(::readlink((folder + "/alias").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "one.jpg");
}

TEST(MovePathTest, MovesTreesWithinAndAcrossDevices) {
    const std::string root = ScratchPath("move");
    const std::string other = test::OtherDeviceFolder("move");
    struct Case {
        const char* name;
        std::string target;
        bool injectExdev;
    };
    std::vector<Case> cases = {
        {"same device", root + "/renamed", false},
        {"injected EXDEV", root + "/copied", true},
    };
    // A real second file system is used where there is one. It adds to the injected row and does
    // not replace it, because that one runs on every machine.
    if (!other.empty()) cases.push_back({"/dev/shm", other + "/moved", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the source from the first letter of the name: album-s, then album-i. For /dev/shm
        // it gives album-/, so that row also moves a source path with a slash at its end.
        const std::string source = root + "/album-" + c.name[0];
        MakeAlbumTree(source);
        g_exdevSource = c.injectExdev ? source : "";
        RenameHook hook(&CrossDeviceForSource);
        TransferProgress progress;
        ASSERT_EQ(MovePath(source, c.target, &progress), 0);
        EXPECT_FALSE(PathExists(source));
        ExpectAlbumTree(c.target);
        if (c.injectExdev) {
            // Moving across devices copies the bytes, so progress is counted: 300 * 1024 + 1 =
            // 307201 for the two files. The link adds nothing.
            EXPECT_EQ(progress.Done(), 300u * 1024 + 1);
        }
    }
    // This folder is on another file system, outside the scratch folder, so the test removes it
    // itself.
    if (!other.empty()) DeletePath(other);
}

TEST(MovePathTest, ACancelledMoveAcrossDevicesKeepsTheSourceWhole) {
    const std::string root = ScratchPath("movecancel");
    MakeAlbumTree(root + "/album");
    g_exdevSource = root + "/album";
    RenameHook hook(&CrossDeviceForSource);
    int reports = 0;
    // The first report returns true and the second false, so the move is stopped after part of the
    // tree has been copied.
    TransferProgress progress([&](std::uint64_t, std::uint64_t) { return ++reports < 2; });
    EXPECT_EQ(MovePath(root + "/album", root + "/target", &progress), ECANCELED);
    // The source may be deleted only once the whole copy is there. After a cancel it must be
    // complete and the partial target gone.
    ExpectAlbumTree(root + "/album");
    EXPECT_FALSE(PathExists(root + "/target"));
    // Moving a folder onto itself counts as a taken name. Treated as a copy followed by a delete,
    // it would destroy the folder.
    EXPECT_EQ(MovePath(root + "/album", root + "/album", nullptr), EEXIST);
}

// ---- delete and refusals -------------------------------------------------------------------

TEST(DeletePathTest, NeverFollowsALinkAndDeletesReadOnlyFiles) {
    const std::string root = ScratchPath("delete");
    WriteFileBytes(root + "/keep/precious.jpg", "p");
    WriteFileBytes(root + "/victim/readonly.jpg", "r");
    ::chmod((root + "/victim/readonly.jpg").c_str(), 0444);
    ::symlink((root + "/keep").c_str(), (root + "/victim/link-to-keep").c_str());
    ::symlink((root + "/keep/precious.jpg").c_str(), (root + "/filelink").c_str());
    // Removing a name takes write access to its folder, not to the file, so mode 0444 does not
    // stand in the way.
    EXPECT_EQ(DeletePath(root + "/victim"), 0);
    EXPECT_EQ(DeletePath(root + "/filelink"), 0);
    EXPECT_FALSE(PathExists(root + "/victim"));
    EXPECT_FALSE(PathExists(root + "/filelink"));
    EXPECT_EQ(ReadFileBytes(root + "/keep/precious.jpg"), "p");
    EXPECT_EQ(DeletePath(root + "/missing"), ENOENT);
}

TEST(DeletePathTest, AFileInAReadOnlyFolderStays) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any folder";
    const std::string root = ScratchPath("deleteprotected");
    WriteFileBytes(root + "/locked/a.jpg", "a");
    ::chmod((root + "/locked").c_str(), 0555);
    // Here the folder refuses the removal of its entry. The delete reports that and does not
    // change the folder's mode to get its way; the test restores the mode so that the folder can
    // be cleared away later.
    EXPECT_EQ(DeletePath(root + "/locked"), EACCES);
    EXPECT_EQ(ReadFileBytes(root + "/locked/a.jpg"), "a");
    ::chmod((root + "/locked").c_str(), 0755);
}

TEST(ProtectedPathTest, RootVolumesAndHomeAreRefusedEverywhere) {
    const std::string home = std::getenv("HOME");
    const std::string link = ScratchPath("links/home-link");
    ASSERT_EQ(::symlink(home.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        bool protectedPath;
    };
    // A slash or a dot at the end does not hide the home folder, and /proc/.. is the root. A link
    // to the home folder is not protected, since deleting it removes a name; a folder inside the
    // home is an ordinary one.
    const Case cases[] = {
        {"/", true},         {"/proc", true},     {home, true},
        {home + "/", true},  {home + "/.", true}, {home + "/Pictures", false},
        {link, false},       {"/proc/..", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsProtectedPath(c.path), c.protectedPath);
    }
    // Delete, move and trash each refuse with EPERM by themselves, so a caller that forgets to ask
    // IsProtectedPath first does no harm.
    EXPECT_EQ(DeletePath("/"), EPERM);
    EXPECT_EQ(DeletePath(home), EPERM);
    EXPECT_EQ(MovePath(home, ScratchPath("elsewhere"), nullptr), EPERM);
    EXPECT_EQ(MoveToTrash(home), EPERM);
    EXPECT_EQ(MoveToTrash("/proc"), EPERM);
    EXPECT_TRUE(PathExists(home));
    // The link to the home folder is only a name: deleting it leaves the home folder.
    EXPECT_EQ(DeletePath(link), 0);
    EXPECT_TRUE(PathExists(home));
}

// ---- trash ---------------------------------------------------------------------------------

struct TrashInfo {
    // The path after percent-decoding, so it can be compared with a real one.
    std::string path;
    std::string date;
};

// Reads an info file and demands its exact form: the header, Path, DeletionDate and the final line
// feed, in this order with nothing else. When the form differs both fields stay empty, and the
// comparisons in the tests fail.
TrashInfo ReadInfo(const std::string& infoFile) {
    const std::string text = ReadFileBytes(infoFile);
    std::smatch m;
    TrashInfo info;
    const std::regex form("^\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=([^\n]*)\n$");
    if (std::regex_match(text, m, form)) {
        PercentDecode(m[1].str(), info.path);
        info.date = m[2].str();
    }
    return info;
}

TEST(TrashTest, HomeTrashRoundTripWithItsInfoFile) {
    const std::string folder = ScratchPath("totrash");
    // These bytes are no valid UTF-8. File names are plain bytes on Linux, so the encoded path
    // must give back the same ones.
    const std::string name = "holiday photo \xE9t\xE9.jpg";  // not UTF-8
    const std::string path = folder + "/" + name;
    WriteFileBytes(path, "first");
    std::string trashed, info;
    ASSERT_EQ(MoveToTrash(path, &trashed, &info), 0);
    const std::string trash = test::Folders().dataHome + "/Trash";
    EXPECT_EQ(trashed, trash + "/files/" + name);
    EXPECT_EQ(info, trash + "/info/" + name + ".trashinfo");
    EXPECT_FALSE(PathExists(path));
    const TrashInfo record = ReadInfo(info);
    // The absolute path is recorded, because the home trash may hold files from anywhere.
    EXPECT_EQ(record.path, path);
    EXPECT_TRUE(std::regex_match(record.date, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d")))
        << record.date;

    // A second file of the same name gets a name of its own in the trash.
    WriteFileBytes(path, "second");
    std::string trashed2, info2;
    ASSERT_EQ(MoveToTrash(path, &trashed2, &info2), 0);
    // The number goes in front of the extension, so the file keeps its type. The info file still
    // records the first name, without the number.
    EXPECT_EQ(trashed2, trash + "/files/holiday photo \xE9t\xE9.2.jpg");
    EXPECT_EQ(ReadInfo(info2).path, path);

    // Restoring: the recorded path takes the file back.
    ASSERT_EQ(RenameNoReplace(trashed, ReadInfo(info).path), 0);
    ::unlink(info.c_str());
    EXPECT_EQ(ReadFileBytes(path), "first");
    // The original place is taken again by the first file, so restoring the second is refused and
    // replaces nothing.
    EXPECT_EQ(RenameNoReplace(trashed2, ReadInfo(info2).path), EEXIST);
}

TEST(TrashTest, AnotherVolumeUsesItsOwnTrashWithARelativePath) {
    const std::string other = test::OtherDeviceFolder("trash");
    if (other.empty()) GTEST_SKIP() << "no second file system";
    // The volume's trash lies at its mount point, which may be several folders above the test's
    // own folder.
    const std::string top = MountPointOf(other);
    WriteFileBytes(other + "/cell.jpg", "c");
    std::string trashed, info;
    ASSERT_EQ(MoveToTrash(other + "/cell.jpg", &trashed, &info), 0);
    const std::string volumeTrash = top + "/.Trash-" + std::to_string(::geteuid());
    // Two steps up from the trashed file: the first removes its name, the second the files folder.
    EXPECT_EQ(PathFolder(PathFolder(trashed)), volumeTrash);
    EXPECT_EQ(ModeOf(volumeTrash), 0700u);
    EXPECT_EQ(ReadFileBytes(trashed), "c");
    // The path is recorded relative to the mount point, so it still holds when the volume is
    // mounted elsewhere. With /dev/shm as top and /dev/shm/t as folder, it would be t/cell.jpg.
    EXPECT_EQ(ReadInfo(info).path, other.substr(top.size() + 1) + "/cell.jpg");
    ::unlink(trashed.c_str());
    ::unlink(info.c_str());
    ::rmdir((volumeTrash + "/files").c_str());
    ::rmdir((volumeTrash + "/info").c_str());
    ::rmdir(volumeTrash.c_str());
    ::rmdir(other.c_str());
}

// Which trash of a volume may be used: the shared .Trash only when root made it sticky and it is
// no link, this user's folder in it or .Trash-<uid> only when it is this user's own and no link.
// A refused folder gets nothing put into it.
TEST(TrashTest, AVolumeTrashIsUsedOnlyWhenItsOwnersAndModesAreSafe) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving folders to root and another user takes root";
    constexpr uid_t kOther = 65534;
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* what;
        std::function<void(const std::string& top)> plant;
        const char* expected;  // below the top folder; empty: no trash
        const char* untouched;  // a planted folder that must stay empty, if any
    };
    // mkdir applies the process's umask, so chmod follows to set the exact mode, sticky bit
    // included. The owner is changed last.
    const auto folder = [](const std::string& path, mode_t mode, uid_t owner) {
        ASSERT_EQ(::mkdir(path.c_str(), mode), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    };
    const std::vector<Case> cases = {
        {"no shared trash", [](const std::string&) {}, "/.Trash-", nullptr},
        {"root's sticky shared trash", [&](const std::string& top) { folder(top + "/.Trash", 01777, 0); },
         "/.Trash/", nullptr},
        {"root's shared trash without the sticky bit",
         [&](const std::string& top) { folder(top + "/.Trash", 0777, 0); }, "/.Trash-", "/.Trash"},
        {"another user's sticky shared trash",
         [&](const std::string& top) { folder(top + "/.Trash", 01777, kOther); }, "/.Trash-",
         "/.Trash"},
        {"a link to a sticky folder of root's",
         [&](const std::string& top) {
             // The folder behind the link has the right owner and mode, so being a link is the one
             // reason left to refuse it.
             folder(top + "/sticky", 01777, 0);
             ASSERT_EQ(::symlink("sticky", (top + "/.Trash").c_str()), 0);
         },
         "/.Trash-", "/sticky"},
        {"this user's folder in the shared trash is another user's",
         [&](const std::string& top) {
             // The shared trash itself is acceptable here, but this user's place in it is taken by
             // someone else, so the choice falls back to .Trash-<uid>.
             folder(top + "/.Trash", 01777, 0);
             folder(top + "/.Trash/" + uid, 0700, kOther);
         },
         "/.Trash-", nullptr},
        {"the user's own trash is another user's",
         [&](const std::string& top) { folder(top + "/.Trash-" + uid, 0700, kOther); }, "", nullptr},
        {"the user's own trash is a link",
         [&](const std::string& top) {
             // Again owner and mode are right and the link alone is at fault. There is no further
             // place to fall back to, so the answer is that this volume has no trash.
             folder(top + "/mine", 0700, ::geteuid());
             ASSERT_EQ(::symlink("mine", (top + "/.Trash-" + uid).c_str()), 0);
         },
         "", "/mine"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name x is never created; ScratchPath is asked for it so that its parent can serve as
        // the top folder of a volume, a fresh one for each row.
        const std::string top = ScratchPath("volumes/" + std::to_string(n++) + "/x");
        const std::string topFolder(PathFolder(top));
        c.plant(topFolder);
        const std::string trash = VolumeTrash(topFolder);
        // The expected path ends in the user id, for instance /.Trash-0 or /.Trash/0 below the top
        // when root runs the test.
        const std::string expected =
            std::string(c.expected).empty() ? "" : topFolder + c.expected + uid;
        EXPECT_EQ(trash, expected);
        // A trash that is handed out exists already and is closed to other users, whether it was
        // found or made by the call.
        if (!trash.empty()) EXPECT_EQ(ModeOf(trash), 0700u);
        if (c.untouched) {
            EXPECT_TRUE(std::filesystem::is_empty(topFolder + c.untouched));
        }
    }
}

}  // namespace
}  // namespace kovanta
