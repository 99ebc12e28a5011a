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
