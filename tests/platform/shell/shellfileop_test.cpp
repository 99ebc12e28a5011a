/*
 * Runs SHFileOperation on real files in scratch folders and checks its result code, its aborted
 * flag, the name mappings it returns and what is left on disk. Path lists come from List and
 * requests go through RunOp, which copies the outcome into a Call before the mappings are freed. A
 * test that has to give answers or see the questions creates a ScriptedUi before the operation.
 * That object installs itself as the file-operation UI and puts the former one back when it is
 * destroyed, so its scope decides which operations it serves.
 */
#include "platform/shell/shellfileop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "platform/shell/fileprimitives.h"
#include "tests/platform/shell/shelltest.h"

namespace kovanta {
namespace {

using test::PathExists;
using test::ReadFileBytes;
using test::ScratchPath;
using test::WriteFileBytes;

// Answers questions as told and records what it was shown.
class ScriptedUi : public FileOperationUi {
public:
    // Since previous_ is declared last, the counters and answers already hold their initial values
    // when this object is registered. Overlapping objects must end in reverse order, as locals do,
    // or the wrong UI is put back.
    ScriptedUi() : previous_(SetFileOperationUi(this)) {}
    ~ScriptedUi() override { SetFileOperationUi(previous_); }

    // The call is counted before the comparison: with cancelAfter at 2, calls 1 and 2 return true
    // and call 3 returns false, which cancels. With 0 the very first report cancels.
    bool Progress(const FileOperationProgress& state) override {
        ++progressCalls;
        lastProgress = state;
        return cancelAfter < 0 || progressCalls <= cancelAfter;
    }
    // Gives the same answer to each question, so the length of asked shows whether the operation
    // asked again or remembered the answer.
    Answer ConfirmReplace(const std::string& target) override {
        asked.push_back("replace " + target);
        return replaceAnswer;
    }
    bool ConfirmDelete(const std::vector<std::string>& paths, bool toTrash) override {
        asked.push_back((toTrash ? "trash " : "delete ") + std::to_string(paths.size()));
        return deleteAnswer;
    }
    // Refuses whatever the test has set; unlike the other two questions, this one has no answer
    // field.
    bool ConfirmDeleteForGood(const std::string& path) override {
        asked.push_back("for good " + path);
        return false;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void Finished() override { ++finished; }

    // How many progress reports are let through before cancelling; a negative value does not
    // cancel.
    int cancelAfter = -1;
    int progressCalls = 0;
    FileOperationProgress lastProgress;
    Answer replaceAnswer = Answer::kNo;
    bool deleteAnswer = true;
    std::vector<std::string> asked;
    std::vector<std::string> errors;
    int finished = 0;

private:
    FileOperationUi* previous_;
};

// A zero-separated list with its closing zero, as the shell takes it.
std::string List(std::initializer_list<std::string> paths) {
    std::string list;
    // The zero is appended as a character, so it counts towards the string's length: "/a" and "/b"
    // give 7 characters, "/a\0/b\0\0". An empty list still gives one zero, so it is not an empty
    // string to RunOp.
    for (const auto& p : paths) list += p + '\0';
    return list + '\0';
}

// The outcome of one operation, with its own copy of the mappings so that it stays usable after
// their handle is freed.
struct Call {
    int result = 0;
    BOOL aborted = FALSE;
    std::vector<FileOperationName> names;
};

// An empty target string becomes a null pTo, which is how the tests express a request without a
// target. The operation reads the paths straight from the two strings, which outlive the call.
Call RunOp(UINT func, const std::string& from, const std::string& to, FILEOP_FLAGS flags) {
    SHFILEOPSTRUCT op{};
    op.wFunc = func;
    op.pFrom = from.c_str();
    op.pTo = to.empty() ? nullptr : to.c_str();
    // Mappings are requested for each operation, because the tests learn from them which names
    // were created. The cast is needed because the OR widens the flags to int.
    op.fFlags = FILEOP_FLAGS(flags | FOF_WANTMAPPINGHANDLE);
    op.lpszProgressTitle = "Copy files";
    Call call;
    call.result = SHFileOperation(&op);
    call.aborted = op.fAnyOperationsAborted;
    // The names must be copied before the handle is freed on the next line.
    if (const auto* names = NameMappingsOf(op.hNameMappings)) call.names = *names;
    SHFreeNameMappings(op.hNameMappings);
    return call;
}

TEST(ShellFileOperationTest, CopiesThatMeetExistingFilesGetTheCopyNames) {
    const std::string folder = ScratchPath("collide");
    WriteFileBytes(folder + "/a.jpg", "a");
    // Each round leaves its copy behind, so the next round finds one more name taken and has to
    // count further.
    for (const char* expected : {"Copy of a.jpg", "Copy (2) of a.jpg", "Copy (3) of a.jpg"}) {
        SCOPED_TRACE(expected);
        const Call call = RunOp(FO_COPY, List({folder + "/a.jpg"}), List({folder}), FOF_RENAMEONCOLLISION);
        EXPECT_EQ(call.result, 0);
        ASSERT_EQ(call.names.size(), 1u);
        EXPECT_EQ(call.names[0].created, folder + "/" + expected);
        EXPECT_EQ(ReadFileBytes(folder + "/" + expected), "a");
    }
    // Into its own folder even without the flag: a copy never lands on its source.
    const Call self = RunOp(FO_COPY, List({folder + "/a.jpg"}), List({folder}), 0);
    EXPECT_EQ(self.result, 0);
    EXPECT_EQ(self.names.at(0).created, folder + "/Copy (4) of a.jpg");
}

TEST(ShellFileOperationTest, ReplacingAsksAndNeverHappensWithoutWindows) {
    const std::string root = ScratchPath("replace");
    WriteFileBytes(root + "/src/a.jpg", "new a");
    WriteFileBytes(root + "/src/b.jpg", "new b");
    WriteFileBytes(root + "/dst/a.jpg", "old a");
    WriteFileBytes(root + "/dst/b.jpg", "old b");
    const std::string from = List({root + "/src/a.jpg", root + "/src/b.jpg"});

    // No ScriptedUi exists yet, so nobody can agree to the replacement: the files are skipped,
    // which sets the aborted flag but still counts as result 0.
    const Call silent = RunOp(FO_COPY, from, List({root + "/dst"}), 0);
    EXPECT_EQ(silent.result, 0);
    EXPECT_TRUE(silent.aborted);
    EXPECT_EQ(ReadFileBytes(root + "/dst/a.jpg"), "old a");

    struct Case {
        FileOperationUi::Answer answer;
        int result;
        BOOL aborted;
        const char* a;
        const char* b;
        std::size_t questions;
    };
    using A = FileOperationUi::Answer;
    // Both files collide. A plain no or yes settles one file, so two questions come; cancel ends
    // the operation at the first, so b.jpg is not asked about.
    const Case cases[] = {
        {A::kNo, 0, TRUE, "old a", "old b", 2},
        {A::kCancel, ECANCELED, TRUE, "old a", "old b", 1},
        {A::kYes, 0, FALSE, "new a", "new b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        WriteFileBytes(root + "/dst/a.jpg", "old a");
        WriteFileBytes(root + "/dst/b.jpg", "old b");
        ScriptedUi ui;
        ui.replaceAnswer = c.answer;
        const Call call = RunOp(FO_COPY, from, List({root + "/dst"}), 0);
        EXPECT_EQ(call.result, c.result);
        EXPECT_EQ(call.aborted, c.aborted);
        EXPECT_EQ(ReadFileBytes(root + "/dst/a.jpg"), c.a);
        EXPECT_EQ(ReadFileBytes(root + "/dst/b.jpg"), c.b);
        EXPECT_EQ(ui.asked.size(), c.questions);
    }
    ScriptedUi all;
    all.replaceAnswer = FileOperationUi::Answer::kYesToAll;
    // b.jpg still holds "new b" from the last round, so both targets exist and a single question
    // shows that the answer covered the second file too.
    WriteFileBytes(root + "/dst/a.jpg", "old a");
    EXPECT_EQ(RunOp(FO_MOVE, from, List({root + "/dst"}), 0).result, 0);
    EXPECT_EQ(all.asked.size(), 1u);
    EXPECT_FALSE(PathExists(root + "/src/a.jpg"));
    EXPECT_EQ(ReadFileBytes(root + "/dst/a.jpg"), "new a");
}

TEST(ShellFileOperationTest, MoveAcrossDevicesReportsProgressAndStopsOnCancel) {
    const std::string root = ScratchPath("moveop");
    std::string target = test::OtherDeviceFolder("moveop");
    const bool acrossDevices = !target.empty();
    if (!acrossDevices) target = ScratchPath("moveop-target");
    const std::string big(200 * 1024, 'x');
    WriteFileBytes(root + "/1.jpg", big);
    WriteFileBytes(root + "/2.jpg", big);
    WriteFileBytes(root + "/3.jpg", big);
    const std::string from = List({root + "/1.jpg", root + "/2.jpg", root + "/3.jpg"});
    {
        // The inner block removes the cancelling UI before the second move below.
        ScriptedUi ui;
        ui.cancelAfter = 2;  // the opening report and the first file
        const Call call = RunOp(FO_MOVE, from, List({target}), FOF_RENAMEONCOLLISION);
        EXPECT_EQ(call.result, ECANCELED);
        EXPECT_TRUE(call.aborted);
        // The total covers the whole request, 3 * 204800 = 614400 bytes, although the move stops
        // early.
        EXPECT_EQ(ui.lastProgress.total, 3 * big.size());
        EXPECT_EQ(ui.lastProgress.title, "Copy files");
        // Across devices the second file's copy is cancelled and removed; within one device
        // its rename is done before the progress report that cancels.
        ASSERT_EQ(call.names.size(), acrossDevices ? 1u : 2u);
        EXPECT_EQ(call.names[0].created, target + "/1.jpg");
        EXPECT_EQ(PathExists(root + "/2.jpg"), acrossDevices);
        EXPECT_EQ(ReadFileBytes(root + "/3.jpg"), big);
    }
    // The same list again: a missing source gives the result ENOENT but does not keep the later
    // files from being moved.
    const Call rest = RunOp(FO_MOVE, from, List({target}), FOF_RENAMEONCOLLISION);
    EXPECT_EQ(rest.result, ENOENT);  // the first file is gone already: an honest failure
    EXPECT_EQ(ReadFileBytes(target + "/2.jpg"), big);
    EXPECT_EQ(ReadFileBytes(target + "/3.jpg"), big);
    EXPECT_FALSE(PathExists(root + "/2.jpg"));
    DeletePath(target);
}

TEST(ShellFileOperationTest, EveryOperationClosesItsWindowsOnceWhenItEnds) {
    const std::string root = ScratchPath("finished");
    WriteFileBytes(root + "/a.jpg", "a");
    struct Case {
        const char* name;
        UINT func;
        std::string from, to;
        int cancelAfter;
        int result;
    };
    const Case cases[] = {
        {"a copy that works", FO_COPY, List({root + "/a.jpg"}), List({root + "/out"}), -1, 0},
        {"a copy cancelled at once", FO_COPY, List({root + "/a.jpg"}), List({root + "/out"}), 0,
         ECANCELED},
        {"a request without files", FO_DELETE, List({}), "", -1, EINVAL},
        {"a rename of what is not there", FO_RENAME, List({root + "/none.jpg"}),
         List({"new.jpg"}), -1, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh UI for each case keeps the count at one operation, including requests that fail
        // before any file is touched.
        ScriptedUi ui;
        ui.cancelAfter = c.cancelAfter;
        EXPECT_EQ(RunOp(c.func, c.from, c.to, FOF_RENAMEONCOLLISION).result, c.result);
        EXPECT_EQ(ui.finished, 1);
    }
}

TEST(ShellFileOperationTest, WrongRequestsFailAndNamedTheirPath) {
    const std::string root = ScratchPath("wrong");
    WriteFileBytes(root + "/album/sub/a.jpg", "a");
    WriteFileBytes(root + "/b.jpg", "b");
    const std::string home = std::getenv("HOME");
    // The link gives album a second path, so a target below alias lies inside the source although
    // the two path strings do not show it.
    ASSERT_EQ(::symlink((root + "/album").c_str(), (root + "/alias").c_str()), 0);
    struct Case {
        const char* name;
        UINT func;
        std::string from;
        std::string to;
        int result;
    };
    // The operation codes run from 1 to 4, so 9 matches none of them.
    const Case cases[] = {
        {"folder into itself", FO_COPY, List({root + "/album"}), List({root + "/album/sub"}), EINVAL},
        {"folder into itself through a link", FO_COPY, List({root + "/album"}), List({root + "/alias/sub"}), EINVAL},
        {"move onto itself", FO_MOVE, List({root + "/b.jpg"}), List({root + "/b.jpg"}), EINVAL},
        {"missing source", FO_COPY, List({root + "/none.jpg"}), List({root}), ENOENT},
        {"move the home folder", FO_MOVE, List({home}), List({root}), EPERM},
        {"delete the root", FO_DELETE, List({"/"}), "", EPERM},
        {"no target", FO_COPY, List({root + "/b.jpg"}), "", EINVAL},
        {"unknown operation", 9, List({root + "/b.jpg"}), List({root}), EINVAL},
        {"rename onto a taken name", FO_RENAME, List({root + "/b.jpg"}), List({root + "/album"}), EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        // Suppressing confirmations does not suppress errors: each case must still report exactly
        // one.
        const Call call = RunOp(c.func, c.from, c.to, FOF_NOCONFIRMATION);
        EXPECT_EQ(call.result, c.result);
        EXPECT_EQ(ui.errors.size(), 1u);
        EXPECT_TRUE(call.names.empty());
    }
    EXPECT_EQ(ReadFileBytes(root + "/b.jpg"), "b");
    EXPECT_TRUE(PathExists(home));
    // No error window when the caller asks for none.
    ScriptedUi quiet;
    EXPECT_EQ(RunOp(FO_COPY, List({root + "/x"}), List({root}), FOF_NOERRORUI).result, ENOENT);
    EXPECT_TRUE(quiet.errors.empty());
    // The error names the file with a newline in its name escaped, on one line.
    ScriptedUi named;
    EXPECT_EQ(
        RunOp(FO_COPY, List({root + "/two\nlines.jpg"}), List({root}), FOF_NOCONFIRMATION).result,
        ENOENT);
    ASSERT_EQ(named.errors.size(), 1u);
    EXPECT_NE(named.errors[0].find("/two\\nlines.jpg: "), std::string::npos) << named.errors[0];
    EXPECT_EQ(named.errors[0].find('\n'), std::string::npos) << named.errors[0];
}

TEST(ShellFileOperationTest, RenameKeepsTheFolderOfARelativeName) {
    const std::string root = ScratchPath("renameop");
    WriteFileBytes(root + "/a.jpg", "a");
    // The target has no folder part, so it is resolved against the source's folder, not the
    // working directory.
    const Call call = RunOp(FO_RENAME, List({root + "/a.jpg"}), List({"b.jpg"}), 0);
    EXPECT_EQ(call.result, 0);
    EXPECT_EQ(ReadFileBytes(root + "/b.jpg"), "a");
    ASSERT_EQ(call.names.size(), 1u);
    EXPECT_EQ(call.names[0].created, root + "/b.jpg");
}

TEST(ShellFileOperationTest, DeleteGoesToTheTrashWhenItMayBeUndone) {
    const std::string root = ScratchPath("deleteop");
    WriteFileBytes(root + "/a.jpg", "a");
    WriteFileBytes(root + "/b.jpg", "b");
    WriteFileBytes(root + "/c.jpg", "c");
    {
        ScriptedUi ui;
        ui.deleteAnswer = false;
        const Call declined = RunOp(FO_DELETE, List({root + "/a.jpg"}), "", FOF_ALLOWUNDO);
        EXPECT_TRUE(declined.aborted);
        // One path with the trash flag set is recorded as "trash 1", which shows that undo reached
        // the question.
        EXPECT_EQ(ui.asked, std::vector<std::string>{"trash 1"});
        EXPECT_TRUE(PathExists(root + "/a.jpg"));
    }
    const Call trashed = RunOp(FO_DELETE, List({root + "/a.jpg", root + "/b.jpg"}), "", FOF_ALLOWUNDO);
    EXPECT_EQ(trashed.result, 0);
    ASSERT_EQ(trashed.names.size(), 2u);
    // Mappings follow the order of the source list, so index 1 is b.jpg.
    EXPECT_EQ(trashed.names[1].created, test::Folders().dataHome + "/Trash/files/b.jpg");
    EXPECT_EQ(ReadFileBytes(trashed.names[0].created), "a");

    // One missing path makes the result ENOENT, yet c.jpg is still deleted.
    const Call gone = RunOp(FO_DELETE, List({root + "/c.jpg", root + "/missing.jpg"}), "", 0);
    EXPECT_EQ(gone.result, ENOENT);
    EXPECT_FALSE(PathExists(root + "/c.jpg"));
}

TEST(ShellFileOperationTest, CollisionFreeNamesFollowTheCopyPattern) {
    const std::string folder = ScratchPath("names");
    // x.png itself does not exist here: the function always moves on to a copy name, even when the
    // given one is free.
    EXPECT_EQ(CollisionFreeName(folder + "/x.png"), folder + "/Copy of x.png");
    WriteFileBytes(folder + "/Copy of x.png", "");
    // With the plain copy name and number 2 taken, the next is 3; numbering starts at 2, as the
    // unnumbered name is the first copy.
    WriteFileBytes(folder + "/Copy (2) of x.png", "");
    EXPECT_EQ(CollisionFreeName(folder + "/x.png"), folder + "/Copy (3) of x.png");
}

}  // namespace
}  // namespace kovanta
