// The program's shell file operation on temporary trees: files through the album's file
// operations, folders, deletions and renames through the platform's operation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "album/fileopsui.h"
#include "platform/core/files.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "uikit/shellfileoperation.h"

namespace {

using kovanta::FileExists;
using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

// Records the errors the operation shows.
class ErrorRecorder : public kovanta::FileOpsUi {
public:
    // Puts itself in place of the current file operations UI and keeps the former one, which the
    // destructor puts back. Recorders must therefore end in the reverse order of their making.
    ErrorRecorder() { previous_ = kovanta::SetFileOpsUi(this); }
    ~ErrorRecorder() override { kovanta::SetFileOpsUi(previous_); }
    // Answers no without asking, so a test cannot stop at a question about a read-only file.
    int AskReadOnly(const std::string&) override { return kNo; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;

private:
    kovanta::FileOpsUi* previous_ = nullptr;
};

// Builds the list form SHFILEOPSTRUCT takes: each name ends with a null and one more null ends the
// list. The names "a" and "bc" become a, null, b, c, null, null.
std::string List(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += name + '\0';
    return list + '\0';
}

// Each test works between two folders of its own, named after the test. Run fills op_ and made_
// anew on each call, so a test reads them after the Run it means.
class ShellFileOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        from_ = ScratchPath(test + "-from");
        to_ = ScratchPath(test + "-to");
        ASSERT_EQ(::mkdir(from_.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(to_.c_str(), 0700), 0);
    }

    // The file's content is its own name, so the bytes found at a target tell which source they
    // came from.
    std::string Source(const std::string& name) {
        const std::string path = from_ + "/" + name;
        WriteFileBytes(path, name);
        return path;
    }

    // Runs the operation with the mapping handle asked for; the names it made by source.
    int Run(UINT func, const std::vector<std::string>& from, const std::string& to,
            FILEOP_FLAGS flags = FOF_ALLOWUNDO | FOF_WANTMAPPINGHANDLE | FOF_RENAMEONCOLLISION) {
        // Both lists must live until the operation returns, because op_ holds bare pointers into
        // them. After Run those pointers are stale; only the other fields of op_ may be read.
        const std::string fromList = List(from);
        const std::string toList = List({to});
        op_ = SHFILEOPSTRUCT{};
        op_.wFunc = func;
        op_.pFrom = fromList.c_str();
        // A deletion has no target: an empty `to` is passed as null, not as a list with an empty
        // name.
        op_.pTo = to.empty() ? nullptr : toList.c_str();
        op_.fFlags = flags;
        const int result = ShellFileOperation(&op_);
        made_.clear();
        // The names are copied into made_ before the handle is freed below, since they belong to
        // the mapping.
        if (const auto* names = kovanta::NameMappingsOf(op_.hNameMappings)) {
            for (const auto& name : *names) made_[name.source] = name.created;
        }
        SHFreeNameMappings(op_.hNameMappings);
        return result;
    }

    std::string from_;
    std::string to_;
    SHFILEOPSTRUCT op_{};
    std::map<std::string, std::string> made_;
    ErrorRecorder errors_;
};

TEST_F(ShellFileOperationTest, CopiesFilesWithoutOverwritingAndHandsBackTheNamesMade) {
    const std::string photo = Source("photo.jpg");
    const std::string other = Source("other.jpg");
    WriteFileBytes(to_ + "/photo.jpg", "older");
    WriteFileBytes(to_ + "/Copy of photo.jpg", "older copy");

    EXPECT_EQ(Run(FO_COPY, {photo, other}, to_), 0);
    // Both "photo.jpg" and "Copy of photo.jpg" are taken in the target, so the next free name
    // carries a number. The older files must keep their bytes.
    EXPECT_EQ(made_[photo], to_ + "/Copy (1) of photo.jpg");
    EXPECT_EQ(made_[other], to_ + "/other.jpg");
    EXPECT_EQ(ReadFileBytes(to_ + "/Copy (1) of photo.jpg"), "photo.jpg");
    EXPECT_EQ(ReadFileBytes(to_ + "/photo.jpg"), "older");
    EXPECT_EQ(ReadFileBytes(to_ + "/Copy of photo.jpg"), "older copy");
    EXPECT_TRUE(FileExists(photo));
    EXPECT_FALSE(op_.fAnyOperationsAborted);
    EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(ShellFileOperationTest, MovesFiles) {
    const std::string a = Source("a.jpg");
    const std::string b = Source("b.png");
    EXPECT_EQ(Run(FO_MOVE, {a, b}, to_), 0);
    EXPECT_FALSE(FileExists(a));
    EXPECT_FALSE(FileExists(b));
    EXPECT_EQ(ReadFileBytes(to_ + "/a.jpg"), "a.jpg");
    EXPECT_EQ(made_[b], to_ + "/b.png");
}

// A copy that fails is shown and fails the call; a missing source ends the walk after it.
TEST_F(ShellFileOperationTest, AMissingSourceIsReportedAndEndsTheWalk) {
    const std::string first = Source("first.jpg");
    const std::string last = Source("last.jpg");
    const std::string missing = from_ + "/missing.jpg";
    // The order of the list matters: the file before the missing one is copied, the one after it
    // is not reached, and one error is shown.
    EXPECT_NE(Run(FO_COPY, {first, missing, last}, to_), 0);
    EXPECT_TRUE(FileExists(to_ + "/first.jpg"));
    EXPECT_FALSE(FileExists(to_ + "/last.jpg"));
    ASSERT_EQ(errors_.errors.size(), 1u);
    EXPECT_NE(errors_.errors[0].find("missing.jpg"), std::string::npos) << errors_.errors[0];
}

// From a folder on, the platform's operation takes the rest of the list with only
// FOF_RENAMEONCOLLISION; the files before it are not copied twice.
TEST_F(ShellFileOperationTest, AFolderHandsTheRestOfTheListToThePlatform) {
    const std::string first = Source("first.jpg");
    const std::string folder = from_ + "/album";
    WriteFileBytes(folder + "/inner.jpg", "inner");
    const std::string last = Source("last.jpg");
    WriteFileBytes(to_ + "/last.jpg", "older");

    EXPECT_EQ(Run(FO_COPY, {first, folder, last}, to_), 0);
    // The narrower flags are for the platform's call only; the caller's structure must come back
    // with the flags it was given.
    EXPECT_EQ(op_.fFlags, FOF_ALLOWUNDO | FOF_WANTMAPPINGHANDLE | FOF_RENAMEONCOLLISION);
    EXPECT_EQ(ReadFileBytes(to_ + "/first.jpg"), "first.jpg");
    // This is the name a second copy of the first file would get if the whole list were handed
    // over.
    EXPECT_FALSE(FileExists(to_ + "/Copy of first.jpg"));
    EXPECT_EQ(ReadFileBytes(to_ + "/album/inner.jpg"), "inner");
    EXPECT_EQ(ReadFileBytes(to_ + "/last.jpg"), "older");
    // The platform picks the new name for the file that collides, so the test asks only that it
    // lies in the target folder and holds the right bytes.
    EXPECT_EQ(made_[last].rfind(to_ + "/", 0), 0u);
    EXPECT_EQ(ReadFileBytes(made_[last]), "last.jpg");
}

// A move that the file operations refuse (its target folder does not exist) goes to the
// platform's operation, which takes the target as the new name.
TEST_F(ShellFileOperationTest, AFailedMoveFallsBackToThePlatform) {
    const std::string a = Source("a.jpg");
    const std::string renamed = to_ + "/renamed.jpg";
    EXPECT_EQ(Run(FO_MOVE, {a}, renamed), 0);
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(ReadFileBytes(renamed), "a.jpg");
    // The refused first attempt is not shown to the user, because the platform's operation then
    // succeeds.
    EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(ShellFileOperationTest, RenamesNeverReplace) {
    struct Case {
        const char* name;
        bool targetExists;
        bool ok;
    };
    // Flags of 0 leave out FOF_RENAMEONCOLLISION, so a taken name has to fail the call. The old
    // file then stays and the target still reads "kept"; with a free name the target reads "free
    // name.jpg", the content written by Source.
    for (const Case& c : {Case{"free name", false, true}, Case{"taken name", true, false}}) {
        SCOPED_TRACE(c.name);
        const std::string old = Source(std::string(c.name) + ".jpg");
        const std::string target = from_ + "/" + c.name + " new.jpg";
        if (c.targetExists) WriteFileBytes(target, "kept");
        EXPECT_EQ(Run(FO_RENAME, {old}, target, 0) == 0, c.ok);
        EXPECT_EQ(FileExists(old), !c.ok);
        EXPECT_EQ(ReadFileBytes(target), c.targetExists ? "kept" : std::string(c.name) + ".jpg");
    }
}

TEST_F(ShellFileOperationTest, DeletesGoToThePlatformsTrash) {
    const std::string file = Source("deleted.jpg");
    EXPECT_EQ(Run(FO_DELETE, {file}, std::string(), FOF_ALLOWUNDO | FOF_NOCONFIRMATION), 0);
    EXPECT_FALSE(FileExists(file));
    // The freedesktop.org trash keeps deleted files under Trash/files in the data folder, here the
    // one of the test environment.
    EXPECT_TRUE(FileExists(kovanta::test::Folders().dataHome + "/Trash/files/deleted.jpg"));
}

}  // namespace
