#include "platform/core/atomicfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "tests/support/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::AtomicFile;
using kovanta::WriteFileAtomically;
using kovanta::test::kFamilyGid;
using kovanta::test::kMemberUid;
using kovanta::test::kOtherMemberUid;
using kovanta::test::kOtherUid;
using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// Makes every write beyond `bytes` of any file fail for the scope of the object (root too).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(AtomicFile, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    const std::string path = ScratchPath("save/album.abm");
    WriteFileBytes(path, std::string(10000, 'o'));
    ASSERT_EQ(WriteFileAtomically(path, "new"), 0);
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(Entries(ScratchPath("save")), std::vector<std::string>{"album.abm"});

    AtomicFile file;
    ASSERT_TRUE(file.Begin(path));
    ASSERT_TRUE(file.Write("part one, "));
    ASSERT_TRUE(file.Write(std::string(70000, 'x')));
    // Until the commit readers see the old version.
    EXPECT_EQ(ReadFileBytes(path), "new");
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(path), "part one, " + std::string(70000, 'x'));
    EXPECT_EQ(Entries(ScratchPath("save")), std::vector<std::string>{"album.abm"});
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    const mode_t oldMask = ::umask(027);
    const std::string fresh = ScratchPath("modes/fresh.txt");
    ASSERT_EQ(WriteFileAtomically(fresh, "a"), 0);
    EXPECT_EQ(ModeOf(fresh), 0640u);
    ASSERT_EQ(WriteFileAtomically(ScratchPath("modes/private.txt"), "a", 0600), 0);
    EXPECT_EQ(ModeOf(ScratchPath("modes/private.txt")), 0600u);
    ::umask(oldMask);

    const std::string kept = ScratchPath("modes/kept.txt");
    WriteFileBytes(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    ASSERT_EQ(WriteFileAtomically(kept, "new", 0600), 0);
    EXPECT_EQ(ModeOf(kept), 0604u);
}

TEST(AtomicFile, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    const std::string real = ScratchPath("link/real.reg");
    const std::string link = ScratchPath("link/user.reg");
    WriteFileBytes(real, "old");
    ASSERT_EQ(::symlink("real.reg", link.c_str()), 0);
    ASSERT_EQ(WriteFileAtomically(link, "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), "new");
}

TEST(AtomicFile, AFailedSaveLeavesTheTargetAsItWas) {
    struct Case {
        const char* what;
        std::string path;
        std::function<int(const std::string&)> save;  // the errno of the failed save
        int error;
    };
    const std::string folder = ScratchPath("failing");
    std::filesystem::create_directories(folder + "/a folder");
    WriteFileBytes(folder + "/a folder/inside", "kept");
    WriteFileBytes(folder + "/target", "old content");
    const std::vector<Case> cases = {
        {"the folder is missing", folder + "/missing/target",
         [](const std::string& p) { return WriteFileAtomically(p, "x"); }, ENOENT},
        {"the target is a folder", folder + "/a folder",
         [](const std::string& p) { return WriteFileAtomically(p, "x"); }, EISDIR},
        {"a write fails half way", folder + "/target",
         [](const std::string& p) {
             FileSizeLimit limit(4096);
             return WriteFileAtomically(p, std::string(100000, 'n'));
         },
         EFBIG},
        {"the writer gives up", folder + "/target",
         [](const std::string& p) {
             AtomicFile file;
             if (!file.Begin(p) || !file.Write("half")) return -1;
             return ECANCELED;  // destroyed without a commit
         },
         ECANCELED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.save(c.path), c.error);
        EXPECT_EQ(ReadFileBytes(folder + "/target"), "old content");
        EXPECT_EQ(ReadFileBytes(folder + "/a folder/inside"), "kept");
        EXPECT_EQ(Entries(folder), (std::vector<std::string>{"a folder", "target"}));
    }
}

// A target that is no regular file is refused, and the refusal says what it is rather than
// the system's bare "Invalid argument".
TEST(AtomicFile, ATargetThatIsNoFileIsNamedInTheRefusal) {
    const std::string pipe = ScratchPath("special/pipe.pdf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    AtomicFile file;
    EXPECT_FALSE(file.Begin(pipe));
    EXPECT_EQ(file.Error(), EINVAL);
    EXPECT_EQ(file.ErrorText(), "it is a pipe (FIFO), not a file to write into");
    struct stat st;
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays";
    // The next save of the same object to a plain file tells no stale reason.
    const std::string plain = ScratchPath("special/plain.pdf");
    ASSERT_FALSE(file.Begin(pipe + ".missing/x.pdf"));
    EXPECT_EQ(file.ErrorText(), std::strerror(ENOENT));
    ASSERT_TRUE(file.Begin(plain));
    file.Discard();
}

TEST(AtomicFile, ACommitAfterAFailedWriteFails) {
    const std::string path = ScratchPath("late/target");
    WriteFileBytes(path, "old");
    AtomicFile file;
    ASSERT_TRUE(file.Begin(path));
    {
        FileSizeLimit limit(10);
        EXPECT_FALSE(file.Write(std::string(100, 'n')));
    }
    EXPECT_FALSE(file.Write("more"));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EFBIG);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(Entries(ScratchPath("late")), std::vector<std::string>{"target"});
}

// A link is followed only when it is this user's or root's, wherever it stands in the path: one
// that another user made is refused, and nothing is written on either side of it.
TEST(AtomicFile, OnlyLinksOfThisUserOrRootAreFollowed) {
    // Giving a link to another owner takes root.
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* what;
        const char* path;  // below the case's folder
        uid_t linkOwner;
        bool followed;
    };
    const std::vector<Case> cases = {
        {"a link as the file, this user's", "file-link", ::geteuid(), true},
        {"a link as the file, root's", "file-link", 0, true},
        {"a link as the file, another user's", "file-link", kOtherUid, false},
        {"a link as a folder, another user's", "folder-link/target", kOtherUid, false},
        {"a link as a folder, this user's", "folder-link/target", ::geteuid(), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = ScratchPath("owners/" + std::to_string(n++));
        const std::string real = ScratchPath("owners/real" + std::to_string(n));
        std::filesystem::create_directories(real);
        std::filesystem::create_directories(folder);
        WriteFileBytes(real + "/target", "theirs");
        ASSERT_EQ(::symlink((real + "/target").c_str(), (folder + "/file-link").c_str()), 0);
        ASSERT_EQ(::symlink(real.c_str(), (folder + "/folder-link").c_str()), 0);
        const std::string link = folder + "/" + std::string(c.path).substr(0, std::string(c.path).find('/'));
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0) << std::strerror(errno);

        AtomicFile file;
        const bool saved = file.Begin(folder + "/" + c.path) && file.Write("ours") && file.Commit();
        EXPECT_EQ(saved, c.followed);
        EXPECT_EQ(ReadFileBytes(real + "/target"), c.followed ? "ours" : "theirs");
        EXPECT_EQ(Entries(real), std::vector<std::string>{"target"});
        EXPECT_EQ(Entries(folder), (std::vector<std::string>{"file-link", "folder-link"}));
        if (!c.followed) {
            EXPECT_EQ(file.Error(), EACCES);
            EXPECT_EQ(file.RefusedLink(), link);
        }
    }
}

// The folder is reached once: swapped for a link between the start and the commit of a save, it
// does not take the new version elsewhere.
TEST(AtomicFile, AFolderSwappedDuringTheSaveDoesNotRedirectIt) {
    const std::string folder = ScratchPath("swap/albums/x");
    const std::string elsewhere = ScratchPath("swap/elsewhere/x");
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(elsewhere);
    WriteFileBytes(folder + "/album.abm", "old");
    WriteFileBytes(elsewhere + "/album.abm", "keep");
    AtomicFile file;
    ASSERT_TRUE(file.Begin(folder + "/album.abm"));
    ASSERT_TRUE(file.Write("new"));
    ASSERT_EQ(::rename(ScratchPath("swap/albums").c_str(), ScratchPath("swap/moved").c_str()), 0);
    ASSERT_EQ(::symlink(ScratchPath("swap/elsewhere").c_str(), ScratchPath("swap/albums").c_str()),
              0);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(ScratchPath("swap/moved/x/album.abm")), "new");
    EXPECT_EQ(ReadFileBytes(elsewhere + "/album.abm"), "keep");
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"album.abm"});
    EXPECT_EQ(Entries(ScratchPath("swap/moved/x")), std::vector<std::string>{"album.abm"});
}

TEST(AtomicFile, TellsTheIdentityOfTheVersionItPutInPlace) {
    const std::string path = ScratchPath("identity/file");
    WriteFileBytes(path, "old");
    AtomicFile file;
    ASSERT_TRUE(file.Begin(path) && file.Write("new version") && file.Commit());
    kovanta::FileIdentity now;
    ASSERT_TRUE(kovanta::GetFileIdentity(path, now));
    EXPECT_TRUE(file.WrittenIdentity() == now);
    EXPECT_EQ(file.WrittenIdentity().size, 11u);
}

// A name as long as the file system allows still saves: the temporary name is cut to fit.
TEST(AtomicFile, ANameUpToTheFileSystemLimitSaves) {
    const std::string folder = ScratchPath("long");
    std::filesystem::create_directories(folder);
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    // Multi-byte characters at the end: the temporary name is cut between characters.
    for (const std::string& name : {std::string(std::size_t(limit), 'a'),
                                    std::string(std::size_t(limit) - 20, 'b') + "\u00e9\u00e9.abm",
                                    std::string(240, 'c') + ".jpg"}) {
        ASSERT_LE(name.size(), std::size_t(limit));
        SCOPED_TRACE(name.size());
        const std::string path = folder + "/" + name;
        EXPECT_EQ(WriteFileAtomically(path, "first"), 0);
        EXPECT_EQ(WriteFileAtomically(path, "second"), 0);
        EXPECT_EQ(ReadFileBytes(path), "second");
        EXPECT_EQ(Entries(folder), std::vector<std::string>{name});
        std::filesystem::remove(path);
    }
}

// A save killed between its start and its commit leaves its temporary file; the next save into
// that folder removes it, and only such files: not those of a save still running, not another
// user's, not names that merely look alike.
TEST(AtomicFile, TemporaryFilesOfKilledSavesGoAtTheNextSave) {
    const std::string folder = ScratchPath("killed");
    std::filesystem::create_directories(folder);
    const std::string album = folder + "/album.abm";
    WriteFileBytes(album, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile file;
        if (file.Begin(album) && file.Write("half of it")) ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::vector<std::string> left = Entries(folder);
    ASSERT_EQ(left.size(), 2u);
    const std::string killedTemp = left[0] == "album.abm" ? left[1] : left[0];

    // Process 1 always runs: a save of it is not stale.
    const std::string running = ".photo.jpg.kovanta-1-123.tmp";
    const std::vector<std::string> kept = {running,
                                           ".photo.jpg.kovanta-" + std::to_string(child) + "-x.tmp",
                                           "photo.kovanta-" + std::to_string(child) + "-1.tmp",
                                           ".photo.jpg." + std::to_string(child) + ".1.tmp"};
    for (const std::string& name : kept) WriteFileBytes(folder + "/" + name, "keep");
    const std::string foreign = ".other.jpg.kovanta-" + std::to_string(child) + "-9.tmp";
    const std::string aFolder = ".folder.kovanta-" + std::to_string(child) + "-9.tmp";
    WriteFileBytes(folder + "/" + foreign, "theirs");
    std::filesystem::create_directories(folder + "/" + aFolder);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown((folder + "/" + foreign).c_str(), kOtherUid, kOtherUid), 0);
    }

    ASSERT_EQ(WriteFileAtomically(folder + "/other.abm", "new"), 0);
    left = Entries(folder);
    EXPECT_EQ(std::count(left.begin(), left.end(), killedTemp), 0) << killedTemp;
    for (const std::string& name : kept) EXPECT_EQ(std::count(left.begin(), left.end(), name), 1) << name;
    EXPECT_EQ(std::count(left.begin(), left.end(), aFolder), 1);
    if (asRoot) {
        EXPECT_EQ(std::count(left.begin(), left.end(), foreign), 1);
    }
    EXPECT_EQ(ReadFileBytes(album), "old");
}

}  // namespace

// A family machine: a folder of root's that the family group may write (not set-gid), photos of
// its members. Whoever saves, a photo keeps its owner, group and mode: root and a member who owns
// the photo give them to the new version; a member saving another's photo writes into it, as a
// rename would take it from its owner. Each save runs as its saver in a child process.
TEST(AtomicFile, ASaveKeepsTheOwnerGroupAndModeOfTheFileItReplaces) {
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const kovanta::test::SharedFolder family(kFamilyGid, 0775);
    ASSERT_FALSE(family.Path().empty());
    struct Case {
        const char* what;
        uid_t saver;
        uid_t owner;
        gid_t group;
        mode_t mode;
        int error;      // of the save; 0 when it saves
        bool inPlace;   // the same file holds the new version
    };
    const Case cases[] = {
        {"another member's photo", kOtherMemberUid, kMemberUid, kFamilyGid, 0664, 0, true},
        {"the saver's photo in the family group", kOtherMemberUid, kOtherMemberUid, kFamilyGid,
         0664, 0, false},
        {"the saver's photo in a group it left", kOtherMemberUid, kOtherMemberUid, 64199, 0664, 0,
         true},
        {"the saver's private photo", kOtherMemberUid, kOtherMemberUid, kOtherMemberUid, 0600, 0,
         false},
        {"a member's photo, saved by root", 0, kMemberUid, kFamilyGid, 0664, 0, false},
        {"a member's set-gid program, saved by root", 0, kMemberUid, kFamilyGid, 02775, 0, false},
        {"another member's photo the group may only read", kOtherMemberUid, kMemberUid,
         kFamilyGid, 0644, EACCES, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = family.PathOf("photo" + std::to_string(n++) + ".jpg");
        kovanta::test::WriteFileAs(path, "old photo", c.owner, c.group, c.mode);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const gid_t saverGroup = gid_t(c.saver);
        const int error = kovanta::test::RunInChildAs(c.saver, saverGroup, {saverGroup, kFamilyGid},
                                                      [&path] {
                                                          return WriteFileAtomically(path, "new photo");
                                                      });
        ASSERT_NE(error, kovanta::test::kCouldNotSwitch);
        EXPECT_EQ(error, c.error);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(ReadFileBytes(path), c.error ? "old photo" : "new photo");
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace || c.error != 0);
        // No temporary file and no copy of the old content stay.
        EXPECT_EQ(Entries(family.Path()), std::vector<std::string>{path.substr(path.rfind('/') + 1)});
        std::filesystem::remove(path);
    }
}

// Written in place, a save killed at any point leaves the photo whole, old or new, or its old
// content whole in "photo.jpg~"; one that fails puts the old content back. The kill comes from
// the file size limit: the first write beyond it ends the saver, as a kill -9 would there.
TEST(AtomicFile, NoKillPointOfASaveInPlaceLosesTheFile) {
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const kovanta::test::SharedFolder family(kFamilyGid, 0775);
    ASSERT_FALSE(family.Path().empty());
    const std::string path = family.PathOf("photo.jpg");
    const std::string backup = path + "~";
    const std::string oldPhoto(1000, 'o'), newPhoto(3000, 'n');
    struct Case {
        const char* what;
        rlim_t limit;  // on the size of any file the saver writes once its commit begins
        bool killed;   // else the write fails
        std::size_t left;  // names in the folder afterwards besides the photo's
        bool backupOld;    // "photo.jpg~" holds the old content
    };
    const Case cases[] = {
        // The new version's temporary file and the unfinished copy's.
        {"killed while the old content is copied", 500, true, 2, false},
        // The new version's temporary file and the copy of the old content.
        {"killed while the new content is written in", 2000, true, 2, true},
        {"the new content cannot be written in", 2000, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kovanta::test::WriteFileAs(path, oldPhoto, kMemberUid, kFamilyGid, 0664);
        const int result = kovanta::test::RunInChildAs(
            kOtherMemberUid, kOtherMemberUid, {kFamilyGid}, [&] {
                AtomicFile file;
                if (!file.Begin(path) || !file.Write(newPhoto)) return 1;
                ::signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
                const rlimit limit{c.limit, c.limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                return file.Commit() ? 2 : file.Error() == EFBIG ? 3 : 4;
            });
        ASSERT_NE(result, kovanta::test::kCouldNotSwitch);
        EXPECT_EQ(result, c.killed ? 128 + SIGXFSZ : 3) << "1: not begun, 2: saved, 4: other error";
        const std::string photo = ReadFileBytes(path);
        if (c.backupOld) {
            EXPECT_EQ(ReadFileBytes(backup), oldPhoto);
            EXPECT_NE(photo, oldPhoto);
        } else {
            EXPECT_EQ(photo, oldPhoto);
        }
        std::vector<std::string> left = Entries(family.Path());
        std::erase(left, "photo.jpg");
        EXPECT_EQ(left.size(), c.left);
        EXPECT_EQ(std::count(left.begin(), left.end(), "photo.jpg~"), c.backupOld ? 1 : 0);
        // The photo is still its owner's; the next save writes it whole and clears a stale
        // temporary file, while a copy of the old content stays for its owner to look at.
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kMemberUid);
        EXPECT_EQ(kovanta::test::RunInChildAs(kOtherMemberUid, kOtherMemberUid, {kFamilyGid},
                                              [&] { return WriteFileAtomically(path, newPhoto); }),
                  0);
        EXPECT_EQ(ReadFileBytes(path), newPhoto);
        left = Entries(family.Path());
        std::erase(left, "photo.jpg");
        EXPECT_EQ(left, c.backupOld ? std::vector<std::string>{"photo.jpg~"} : std::vector<std::string>{});
        for (const std::string& name : left) std::filesystem::remove(family.PathOf(name));
    }
}
