/*
 * Runs CFileOps on real files in scratch folders and checks the results on disk. A typical test
 * builds a small tree, takes a snapshot with Tree, performs an operation and compares a second
 * snapshot, so that an unwanted side effect shows as well as a missing result. Questions and error
 * windows go to ScriptedUi, which installs itself for its lifetime and answers from a list. A
 * CFileOps object keeps its error, its aborted flag and a yes-to-all answer, so the table tests
 * make a new object for each case.
 */
#include "album/fileops.h"
#include "album/fileopsui.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

namespace {

// Answers the read-only question from a script and records every question; 0 (could not be
// asked) once the script runs out.
class ScriptedUi : public kovanta::FileOpsUi {
public:
    // Installing hands over a raw pointer to this object and returns the one it replaces, which
    // the destructor puts back. Nested objects must therefore end in reverse order, as locals do.
    explicit ScriptedUi(std::vector<int> answers = {}) : answers_(std::move(answers)) {
        previous_ = kovanta::SetFileOpsUi(this);
    }
    ~ScriptedUi() override { kovanta::SetFileOpsUi(previous_); }

    int AskReadOnly(const std::string& question) override {
        questions.push_back(question);
        // The question is stored first, so the size is its number counted from 1. With two
        // answers, the second question reads answers_[1] and the third finds 3 > 2 and gets 0.
        return questions.size() <= answers_.size() ? answers_[questions.size() - 1] : 0;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }

    std::vector<std::string> questions;
    std::vector<std::string> errors;

private:
    std::vector<int> answers_;
    kovanta::FileOpsUi* previous_ = nullptr;
};

// Everything below `root`: relative path -> content, "<dir>" or "-> target" for a link.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    // With the error code form a missing root gives the end iterator, and thus an empty map
    // instead of an exception. Links to folders are listed but not entered, which is the
    // iterator's default.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(root).string();
        // Links come first because is_directory follows them: a link to a folder would otherwise
        // be recorded as a folder.
        if (it->is_symlink()) {
            tree[relative] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[relative] = "<dir>";
        } else {
            tree[relative] = ReadFileBytes(it->path().string());
        }
    }
    return tree;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat looks at the name itself, so a dangling link exists here; with stat it would not.
    return ::lstat(path.c_str(), &st) == 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The bytes go in before the mode changes, since 0444 would keep an ordinary user from writing
// them. A failed ASSERT_EQ returns from this helper, not from the calling test.
void MakeReadOnly(const std::string& path, std::string_view bytes) {
    WriteFileBytes(path, bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
}

// A small tree: a/x.txt, a/b/y.txt, a/b/d/z.txt, a/c/w.txt.
std::string MakeSampleTree(const std::string& base) {
    // The folders b, b/d and c come from WriteFileBytes making missing parents. Below a, Tree then
    // lists seven entries: four files and three folders.
    const std::string a = base + "/a";
    WriteFileBytes(a + "/x.txt", "x");
    WriteFileBytes(a + "/b/y.txt", "y");
    WriteFileBytes(a + "/b/d/z.txt", "z");
    WriteFileBytes(a + "/c/w.txt", "w");
    return a;
}

// The expected names follow from the text of the path. A plain name gains "Copy of", that form
// gains a number starting at 1, and a number goes up by one, so 9 becomes 10 with the extension's
// case kept. Anything short of the exact form, such as a missing bracket, space or digit, is
// treated as a plain name.
TEST(CFileOps, UniqueNameIsBoundToTheCopyOfPrefix) {
    const struct {
        const char* path;
        const char* unique;
    } cases[] = {
        {"/p/photo.jpg", "/p/Copy of photo.jpg"},
        {"/p/Copy of photo.jpg", "/p/Copy (1) of photo.jpg"},
        {"/p/Copy (1) of photo.jpg", "/p/Copy (2) of photo.jpg"},
        {"/p/Copy (9) of photo.JPG", "/p/Copy (10) of photo.JPG"},
        // Names that merely begin with "Copy" are names like any other.
        {"/p/Copy 1.jpg", "/p/Copy of Copy 1.jpg"},
        {"/p/Copyright.txt", "/p/Copy of Copyright.txt"},
        {"/p/Copy (x) of photo.jpg", "/p/Copy of Copy (x) of photo.jpg"},
        {"/p/Copy (2 of photo.jpg", "/p/Copy of Copy (2 of photo.jpg"},
        {"/p/Copy (3)of photo.jpg", "/p/Copy of Copy (3)of photo.jpg"},
        {"/p/Copy () of photo.jpg", "/p/Copy of Copy () of photo.jpg"},
        // The extension is the text after the last dot; a leading dot is part of the name.
        {"/p/archive.tar.gz", "/p/Copy of archive.tar.gz"},
        {"/p/.profile", "/p/Copy of .profile"},
        {"/p/README", "/p/Copy of README"},
        {"/p.d/README", "/p.d/Copy of README"},
        {"photo.jpg", "Copy of photo.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(CFileOps::UniqueName(c.path), c.unique) << c.path;
}

TEST(CFileOps, CopyingAFileIntoItsOwnFolderNamesTheCopiesInTurn) {
    const std::string dir = ScratchPath("own");
    WriteFileBytes(dir + "/photo.jpg", "bytes");
    ASSERT_EQ(::chmod((dir + "/photo.jpg").c_str(), 0640), 0);
    CFileOps ops;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ops.Copy(CString(dir + "/photo.jpg"), CString(dir)));
    const std::map<std::string, std::string> expected = {
        {"photo.jpg", "bytes"},
        {"Copy of photo.jpg", "bytes"},
        {"Copy (1) of photo.jpg", "bytes"},
        {"Copy (2) of photo.jpg", "bytes"},
        {"Copy (3) of photo.jpg", "bytes"},
    };
    EXPECT_EQ(Tree(dir), expected);
    EXPECT_EQ(ModeOf(dir + "/Copy (2) of photo.jpg"), 0640u);
    EXPECT_EQ(ops.GetErrorCode(), 0u);
    EXPECT_EQ(ops.GetErrorText(), "No error");
}

// A destination that is a file is left as it was. The free name is built from the destination's
// name, not the source's, so new.txt arrives as "Copy of old.txt".
TEST(CFileOps, CopyOntoAnExistingFileTakesTheFreeName) {
    const std::string dir = ScratchPath("onto");
    WriteFileBytes(dir + "/new.txt", "new");
    WriteFileBytes(dir + "/old.txt", "old");
    CFileOps ops;
    ASSERT_TRUE(ops.Copy(CString(dir + "/new.txt"), CString(dir + "/old.txt")));
    EXPECT_EQ(ReadFileBytes(dir + "/old.txt"), "old");
    EXPECT_EQ(ReadFileBytes(dir + "/Copy of old.txt"), "new");
}

TEST(CFileOps, CopiesAFolderTreeWithLinksAsLinks) {
    const std::string base = ScratchPath("tree");
    const std::string a = MakeSampleTree(base);
    ASSERT_EQ(::symlink("x.txt", (a + "/link").c_str()), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all", (a + "/b/dangling").c_str()), 0);
    fs::create_directories(a + "/empty");
    fs::create_directories(base + "/to");
    CFileOps ops;
    ASSERT_TRUE(ops.Copy(CString(a), CString(base + "/to/"))) << ops.GetErrorText().GetString();
    EXPECT_EQ(Tree(base + "/to/a"), Tree(a));
    // Seven entries of the sample tree, two links and one empty folder. The count keeps the
    // comparison above from passing on two empty maps.
    EXPECT_EQ(Tree(a).size(), 10u);

    // Again: the folder is merged, every file meets itself and takes a free name.
    ASSERT_TRUE(ops.Copy(CString(a), CString(base + "/to")));
    EXPECT_EQ(ReadFileBytes(base + "/to/a/b/d/Copy of z.txt"), "z");
    EXPECT_EQ(fs::read_symlink(base + "/to/a/Copy of link"), "x.txt");

    // A link named as the source itself is copied as what it points to.
    ASSERT_TRUE(ops.Copy(CString(a + "/link"), CString(base + "/to")));
    EXPECT_FALSE(fs::is_symlink(base + "/to/link"));
    EXPECT_EQ(ReadFileBytes(base + "/to/link"), "x");
}

// Copying a onto the place it already has succeeds with no duplicate made, unlike a file copied
// into its own folder, which takes a new name. The trailing slashes must not change that.
TEST(CFileOps, CopyingAFolderIntoItsOwnParentDoesNothing) {
    const std::string base = ScratchPath("parent");
    const std::string a = MakeSampleTree(base);
    const auto before = Tree(base);
    CFileOps ops;
    EXPECT_TRUE(ops.Copy(CString(a), CString(base)));
    EXPECT_TRUE(ops.Copy(CString(a + "/"), CString(base + "/")));
    EXPECT_EQ(Tree(base), before);
}

// The copy grows inside the folder being read, so Copy must not descend into its own output;
// otherwise the copy would hold more than the snapshot taken before.
TEST(CFileOps, CopyingAFolderIntoItsOwnSubtreeCopiesEverythingOnce) {
    const struct {
        const char* destination;  // below a
        const char* copy;         // where the copy of a lands, below a
    } cases[] = {
        {"b", "b/a"}, {"b/d", "b/d/a"}, {"", "a"},  // a folder into itself
    };
    for (const auto& c : cases) {
        const std::string base = ScratchPath(std::string("subtree/") + c.destination);
        const std::string a = MakeSampleTree(base);
        const auto before = Tree(a);
        CFileOps ops;
        ASSERT_TRUE(ops.Copy(CString(a), CString(a + "/" + c.destination)))
            << c.destination << ": " << ops.GetErrorText().GetString();
        // The copy holds every folder and file of the source as it was before the copy.
        EXPECT_EQ(Tree(a + "/" + c.copy), before) << c.destination;
        // And the source gained nothing but the copy.
        auto after = Tree(a);
        for (auto it = after.begin(); it != after.end();) {
            // rfind with position 0 is a prefix test. For the copy b/a it drops b/a and what lies
            // under it; no name in the sample tree starts with one of the three copy paths, so
            // nothing else goes. erase returns the next entry, which keeps the iterator valid.
            it = it->first.rfind(c.copy, 0) == 0 ? after.erase(it) : std::next(it);
        }
        EXPECT_EQ(after, before) << c.destination;
    }
}

// Copy and Move both need a source and a destination that exist, and the message names the one
// that is missing. A folder onto a file fails even though both exist.
TEST(CFileOps, RefusesMissingNamesAndAFolderOntoAFile) {
    const std::string base = ScratchPath("refuse");
    const std::string a = MakeSampleTree(base);
    const std::string missing = base + "/missing";
    const struct {
        std::string source, destination, text;
    } cases[] = {
        {missing, base, missing + " not found"}, {a + "/x.txt", missing, missing + " not found"},
        {a, missing, missing + " not found"},    {a + "/x.txt/y", base, a + "/x.txt/y not found"},
        {a, a + "/x.txt", "Wrong operation"},
    };
    for (const auto& c : cases) {
        const auto before = Tree(base);
        CFileOps ops;
        EXPECT_FALSE(ops.Copy(CString(c.source), CString(c.destination))) << c.source;
        EXPECT_EQ(ops.GetErrorText(), c.text.c_str());
        // These refusals are the class's own checks, not failed system calls, so the code stays 0
        // and just the text explains them.
        EXPECT_EQ(ops.GetErrorCode(), 0u);
        EXPECT_FALSE(ops.IsAborted());
        EXPECT_EQ(Tree(base), before) << c.source;

        CFileOps mover;
        EXPECT_FALSE(mover.Move(CString(c.source), CString(c.destination))) << c.source;
        EXPECT_EQ(mover.GetErrorText(), c.text.c_str());
        EXPECT_EQ(Tree(base), before) << c.source;
    }
}

// Opening a pipe for reading waits until a writer comes, and there is none here, so a copy that
// opened it would hang the test instead of failing.
TEST(CFileOps, APipeIsNeitherReadNorWaitedFor) {
    const std::string base = ScratchPath("pipe");
    WriteFileBytes(base + "/tree/file", "f");
    ASSERT_EQ(::mkfifo((base + "/tree/pipe").c_str(), 0600), 0);
    fs::create_directories(base + "/to");
    CFileOps ops;
    EXPECT_FALSE(ops.Copy(CString(base + "/tree"), CString(base + "/to")));
    EXPECT_EQ(ops.GetErrorCode(), DWORD(EINVAL));
    EXPECT_FALSE(ops.Copy(CString(base + "/tree/pipe"), CString(base + "/to")));
    EXPECT_FALSE(Exists(base + "/to/pipe"));
    // Deleting it removes the name.
    EXPECT_TRUE(ops.Delete(CString(base + "/tree")));
    EXPECT_FALSE(Exists(base + "/tree"));
}

TEST(CFileOps, ShowErrorGoesToTheInstalledWindows) {
    ScriptedUi ui;
    CFileOps ops;
    EXPECT_FALSE(ops.Copy(CString(ScratchPath("nothing")), CString(ScratchPath("nowhere"))));
    ops.ShowError();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], ops.GetErrorText().StdString());
}

// In each case the destination is the source, lies inside it or is the folder already holding it,
// so removing the source afterwards would remove the moved data too. Copy accepts some of these,
// such as a into its parent, but Move has to refuse them with the tree unchanged.
TEST(CFileOps, MoveRefusesWhatWouldLoseTheSource) {
    const std::string base = ScratchPath("moverefuse");
    const std::string a = MakeSampleTree(base);
    const struct {
        std::string source, destination;
    } cases[] = {
        {a, a},             // onto itself
        {a + "/", a},       // the same, spelled otherwise
        {a, base},          // into the folder that holds it
        {a + "/x.txt", a},  // a file into its own folder
        {a, a + "/b"},      // into its own subtree
        {a, a + "/b/d"},
    };
    for (const auto& c : cases) {
        const auto before = Tree(base);
        CFileOps ops;
        EXPECT_FALSE(ops.Move(CString(c.source), CString(c.destination)))
            << c.source << " " << c.destination;
        EXPECT_EQ(ops.GetErrorText(), "Wrong operation");
        EXPECT_EQ(Tree(base), before) << c.source << " " << c.destination;
    }
}

TEST(CFileOps, MoveTakesReadOnlyFilesWithoutAsking) {
    const std::string base = ScratchPath("move");
    const std::string a = MakeSampleTree(base);
    MakeReadOnly(a + "/b/locked.txt", "locked");
    ASSERT_EQ(::symlink("/nowhere", (a + "/c/dangling").c_str()), 0);
    fs::create_directories(base + "/to");
    const auto before = Tree(a);
    // The script answers kNo, so a move that did ask would not get permission to take locked.txt.
    ScriptedUi ui({kovanta::FileOpsUi::kNo});
    CFileOps ops;
    ASSERT_TRUE(ops.Move(CString(a), CString(base + "/to"))) << ops.GetErrorText().GetString();
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(Tree(base + "/to/a"), before);
    EXPECT_EQ(ModeOf(base + "/to/a/b/locked.txt"), 0444u);

    // A file onto a file: the moved file takes the free name.
    WriteFileBytes(base + "/one.txt", "1");
    ASSERT_TRUE(ops.Move(CString(base + "/one.txt"), CString(base + "/to/a/x.txt")))
        << ops.GetErrorText().GetString();
    EXPECT_FALSE(Exists(base + "/one.txt"));
    EXPECT_EQ(ReadFileBytes(base + "/to/a/Copy of x.txt"), "1");
}

// The link points to a folder, and Move takes the link itself, whereas Copy of a link given as the
// source copies what it points to. The tree behind it has to stay untouched.
TEST(CFileOps, MovingALinkMovesTheLink) {
    const std::string base = ScratchPath("movelink");
    const std::string a = MakeSampleTree(base);
    fs::create_directories(base + "/to");
    ASSERT_EQ(::symlink(a.c_str(), (base + "/link").c_str()), 0);
    const auto before = Tree(a);
    CFileOps ops;
    ASSERT_TRUE(ops.Move(CString(base + "/link"), CString(base + "/to")))
        << ops.GetErrorText().GetString();
    EXPECT_FALSE(Exists(base + "/link"));
    EXPECT_EQ(fs::read_symlink(base + "/to/link"), a);
    EXPECT_EQ(Tree(a), before);
}

// A folder with three read-only files and a writable one that sorts last.
struct ReadOnlyFolder {
    // Each read-only file holds its own name as content. The names matter: the expected lists in
    // the tests assume that r1, r2 and r3 are dealt with before w.
    explicit ReadOnlyFolder(const std::string& name) : path(ScratchPath(name)) {
        for (const char* file : {"r1.jpg", "r2.jpg", "r3.jpg"})
            MakeReadOnly(path + "/" + file, file);
        WriteFileBytes(path + "/w.jpg", "w");
    }
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        if (!Exists(path)) return names;
        for (const auto& [name, content] : Tree(path)) names.push_back(name);
        return names;
    }
    std::string path;
};

TEST(CFileOps, DeleteAsksForReadOnlyFiles) {
    using Ui = kovanta::FileOpsUi;
    // kYes deletes one file, kNo keeps it and goes on, kYesToAll ends the questions, and kCancel
    // ends the whole deletion. With yes, no, yes, r1 goes, r2 stays, r3 goes and w goes unasked,
    // leaving r2.jpg after three questions. With yes, cancel, r1 goes and the rest stays, w
    // included. A file kept makes Delete return FALSE with the aborted flag set.
    const struct {
        const char* name;
        std::vector<int> answers;
        size_t questions;
        std::vector<std::string> left;  // empty: the folder is gone
        BOOL result;
        BOOL aborted;
    } cases[] = {
        {"yes to all", {Ui::kYesToAll}, 1, {}, TRUE, FALSE},
        {"yes each", {Ui::kYes, Ui::kYes, Ui::kYes}, 3, {}, TRUE, FALSE},
        {"yes then yes to all", {Ui::kYes, Ui::kYesToAll}, 2, {}, TRUE, FALSE},
        {"no to one", {Ui::kYes, Ui::kNo, Ui::kYes}, 3, {"r2.jpg"}, FALSE, TRUE},
        {"no to all", {Ui::kNo, Ui::kNo, Ui::kNo}, 3, {"r1.jpg", "r2.jpg", "r3.jpg"}, FALSE, TRUE},
        {"cancel", {Ui::kCancel}, 1, {"r1.jpg", "r2.jpg", "r3.jpg", "w.jpg"}, FALSE, TRUE},
        {"cancel later", {Ui::kYes, Ui::kCancel}, 2, {"r2.jpg", "r3.jpg", "w.jpg"}, FALSE, TRUE},
        // The question cannot be asked: the file is kept, never deleted unasked.
        {"not asked", {}, 3, {"r1.jpg", "r2.jpg", "r3.jpg"}, FALSE, TRUE},
        {"unknown answer", {99, 0, -1}, 3, {"r1.jpg", "r2.jpg", "r3.jpg"}, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        const ReadOnlyFolder folder(std::string("ro/") + c.name);
        ScriptedUi ui(c.answers);
        CFileOps ops;
        EXPECT_EQ(ops.Delete(CString(folder.path)), c.result) << c.name;
        EXPECT_EQ(ops.IsAborted(), c.aborted) << c.name;
        // A file kept at the user's word is not a system error, so the code stays 0 although
        // Delete returned FALSE.
        EXPECT_EQ(ops.GetErrorCode(), 0u) << c.name;
        EXPECT_EQ(ui.questions.size(), c.questions) << c.name;
        EXPECT_EQ(folder.Left(), c.left) << c.name;
        if (!ui.questions.empty()) {
            EXPECT_EQ(ui.questions[0], "r1.jpg is read-only. Do you want to delete it?") << c.name;
        }
        // Kept files keep their permissions; nothing else had its permissions changed.
        for (const std::string& name : c.left) {
            if (name != "w.jpg") {
                EXPECT_EQ(ModeOf(folder.path + "/" + name), 0444u) << c.name;
            }
        }
    }
}

TEST(CFileOps, DeleteWithoutInstalledWindowsKeepsReadOnlyFiles) {
    const ReadOnlyFolder folder("ro-headless");
    // No ScriptedUi is installed, so nobody can answer. That counts as no for each read-only file,
    // while w.jpg, which needs no question, is deleted.
    CFileOps ops;
    EXPECT_FALSE(ops.Delete(CString(folder.path)));
    EXPECT_TRUE(ops.IsAborted());
    EXPECT_EQ(folder.Left(), (std::vector<std::string>{"r1.jpg", "r2.jpg", "r3.jpg"}));
}

TEST(CFileOps, YesToAllLastsForTheObjectsLife) {
    const ReadOnlyFolder first("ro-life/1");
    const ReadOnlyFolder second("ro-life/2");
    // The script holds a single answer. Were the second folder asked about again, the ui would
    // return 0, the files would stay and second.path would still exist.
    ScriptedUi ui({kovanta::FileOpsUi::kYesToAll});
    CFileOps ops;
    EXPECT_TRUE(ops.Delete(CString(first.path)));
    EXPECT_TRUE(ops.Delete(CString(second.path)));
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_FALSE(Exists(second.path));
}

TEST(CFileOps, DeleteRemovesLinksAsLinks) {
    const std::string base = ScratchPath("links");
    const std::string outside = MakeSampleTree(base + "/outside");
    MakeReadOnly(outside + "/locked.txt", "locked");
    // Neither the folder nor the read-only file behind the links may change: following to-folder
    // would empty the outside tree, and judging to-locked by its target would bring up a question.
    const auto outsideBefore = Tree(outside);
    const std::string doomed = base + "/doomed";
    WriteFileBytes(doomed + "/keep/file.txt", "f");
    ASSERT_EQ(::symlink(outside.c_str(), (doomed + "/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/locked.txt").c_str(), (doomed + "/keep/to-locked").c_str()),
              0);
    ASSERT_EQ(::symlink("/nowhere", (doomed + "/dangling").c_str()), 0);
    ScriptedUi ui;
    CFileOps ops;
    EXPECT_TRUE(ops.Delete(CString(doomed))) << ops.GetErrorText().GetString();
    EXPECT_FALSE(Exists(doomed));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(Tree(outside), outsideBefore);
    EXPECT_EQ(ModeOf(outside + "/locked.txt"), 0444u);

    // A link given by itself, also with a trailing slash, goes as a link.
    ASSERT_EQ(::symlink(outside.c_str(), (base + "/alone").c_str()), 0);
    // A trailing slash makes the system resolve the link to its folder, so Delete has to drop the
    // slash before it looks at the name.
    EXPECT_TRUE(ops.Delete(CString(base + "/alone/")));
    EXPECT_FALSE(Exists(base + "/alone"));
    EXPECT_EQ(Tree(outside), outsideBefore);
}

// Unlike Copy, which answers a missing name with its own text and code 0, Delete passes on the
// error of the system. A path that goes through a plain file gives ENOTDIR, and an empty path
// counts as ENOENT.
TEST(CFileOps, DeleteOfAMissingPathReportsTheSystemError) {
    const std::string base = ScratchPath("missing");
    WriteFileBytes(base + "/file", "f");
    const struct {
        std::string path;
        DWORD code;
    } cases[] = {
        {base + "/none", ENOENT},
        {base + "/none/deeper", ENOENT},
        {base + "/file/deeper", ENOTDIR},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        CFileOps ops;
        EXPECT_FALSE(ops.Delete(CString(c.path))) << c.path;
        EXPECT_EQ(ops.GetErrorCode(), c.code) << c.path;
        EXPECT_EQ(ops.GetErrorText(), kovanta::SystemErrorText(int(c.code)).c_str()) << c.path;
        EXPECT_FALSE(ops.IsAborted());
    }
    EXPECT_TRUE(Exists(base + "/file"));
}

TEST(CFileOps, NeverDeletesTheHomeFolder) {
    // HOME has to be set, since a std::string cannot be made from a null pointer, and must not end
    // in a slash, since filename() would then be empty and the path below would name the parent.
    const std::string home = std::getenv("HOME");
    WriteFileBytes(home + "/settings.txt", "s");
    CFileOps ops;
    EXPECT_FALSE(ops.Delete(CString(home)));
    EXPECT_EQ(ops.GetErrorCode(), DWORD(EPERM));
    // The same folder spelled through its parent, so a plain comparison of path strings would not
    // recognise it.
    EXPECT_FALSE(ops.Delete(CString(home + "/../" + fs::path(home).filename().string())));
    EXPECT_FALSE(ops.Move(CString(home), CString(ScratchPath("away"))));
    EXPECT_EQ(ReadFileBytes(home + "/settings.txt"), "s");

    // Nor inside a tree being deleted.
    const std::string tree = ScratchPath("holds-home");
    WriteFileBytes(tree + "/user/keep.txt", "k");
    ::setenv("HOME", (tree + "/user").c_str(), 1);
    // An EXPECT, unlike an ASSERT, lets the test go on after a failure, so HOME is put back even
    // then.
    EXPECT_FALSE(ops.Delete(CString(tree)));
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(ops.GetErrorCode(), DWORD(EPERM));
    EXPECT_EQ(ReadFileBytes(tree + "/user/keep.txt"), "k");
}

// A plain POSIX rename replaces an existing target without notice, so Rename needs more than that
// call. It also takes no free name as Copy and Move do, but fails with EEXIST and leaves both
// files alone.
TEST(CFileOps, RenameNeverReplaces) {
    const std::string base = ScratchPath("rename");
    WriteFileBytes(base + "/a.txt", "a");
    WriteFileBytes(base + "/b.txt", "b");
    CFileOps ops;
    EXPECT_FALSE(ops.Rename(CString(base + "/a.txt"), CString(base + "/b.txt")));
    EXPECT_EQ(ops.GetErrorCode(), DWORD(EEXIST));
    EXPECT_EQ(ops.GetErrorText(), kovanta::SystemErrorText(EEXIST).c_str());
    EXPECT_EQ(ReadFileBytes(base + "/a.txt"), "a");
    EXPECT_EQ(ReadFileBytes(base + "/b.txt"), "b");

    EXPECT_FALSE(ops.Rename(CString(base + "/none"), CString(base + "/c.txt")));
    EXPECT_EQ(ops.GetErrorCode(), DWORD(ENOENT));

    EXPECT_TRUE(ops.Rename(CString(base + "/a.txt"), CString(base + "/c.txt")));
    EXPECT_FALSE(Exists(base + "/a.txt"));
    EXPECT_EQ(ReadFileBytes(base + "/c.txt"), "a");
}

TEST(CFileOps, PathTypes) {
    const std::string base = ScratchPath("types");
    WriteFileBytes(base + "/file", "f");
    ASSERT_EQ(::symlink(base.c_str(), (base + "/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("/nowhere", (base + "/dangling").c_str()), 0);
    // 0 means that nothing is reached, 1 a file and 2 a folder. Links are followed, so to-folder
    // counts as 2 and a dangling link as 0.
    const struct {
        std::string path;
        int type;
    } cases[] = {
        {base + "/none", 0},      {base + "/file/below", 0}, {"", 0},
        {base + "/dangling", 0},  {base + "/file", 1},       {base, 2},
        {base + "/to-folder", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CFileOps::GetPathType(CString(c.path)), c.type) << c.path;
}

}  // namespace
