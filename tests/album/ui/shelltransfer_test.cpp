/*
 * Runs TransferFiles and DeleteFiles on real files in scratch folders, then compares the disk, the
 * paths held in the exchange data and the recorded messages with what is expected. The fixture
 * makes a source and a target folder for each test; AddFile writes a file and lists it, the
 * operation runs, and Paths reads the list back. A transfer rewrites the list to the new locations
 * and drops files that had vanished, while a delete leaves the old path in place.
 */
#include "album/ui/shelltransfer.h"
#include "tests/album/messagerecorder.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include "platform/core/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace kovanta::test;

class ShellTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name goes into both folder names, so two tests never share a folder and
        // mkdir does not meet an existing one.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        source_ = ScratchPath(test + "-source");
        target_ = ScratchPath(test + "-target");
        ASSERT_EQ(::mkdir(source_.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(target_.c_str(), 0700), 0);
    }

    // A file of the source folder holding its own name, listed in `data`.
    std::string AddFile(CExchangeData& data, const std::string& name) {
        const std::string path = source_ + "/" + name;
        // The content equals the file name, so reading a transferred file back tells which source
        // it came from, even after it was renamed.
        WriteFileBytes(path, name);
        data.AddItem(XPID_IMAGE).SetPath(path);
        return path;
    }

    static std::vector<std::string> Paths(CExchangeData& data) {
        std::vector<std::string> paths;
        for (int i = 0; i < data.GetCount(); ++i) paths.push_back(data.GetAt(i).GetPath());
        return paths;
    }

    std::string source_;
    std::string target_;
    MessageRecorder messages_;
};

TEST_F(ShellTransferTest, ACopyThatMeetsOlderCopiesPointsAtTheCopyItMade) {
    CExchangeData data(XCHG_FMT_HDROP);
    const std::string photo = AddFile(data, "photo.jpg");
    const std::string other = AddFile(data, "other.jpg");
    WriteFileBytes(target_ + "/photo.jpg", "older");
    WriteFileBytes(target_ + "/Copy of photo.jpg", "older copy");
    WriteFileBytes(target_ + "/Copy (5) of photo.jpg", "unrelated");

    EXPECT_TRUE(TransferFiles(data, target_, FO_COPY));
    EXPECT_FALSE(data.GetAborted());
    // Both photo.jpg and "Copy of photo.jpg" are taken, so the copy becomes "Copy (1) of
    // photo.jpg", the first free name; the existing number 5 does not push it to 6. other.jpg
    // meets nothing and keeps its name.
    EXPECT_EQ(Paths(data), (std::vector<std::string>{target_ + "/Copy (1) of photo.jpg",
                                                     target_ + "/other.jpg"}));
    EXPECT_EQ(ReadFileBytes(data.GetAt(0).GetPath()), "photo.jpg");
    EXPECT_EQ(data.GetAt(0).GetName(), "Copy (1) of photo.jpg");
    EXPECT_EQ(ReadFileBytes(target_ + "/Copy of photo.jpg"), "older copy");
    EXPECT_EQ(ReadFileBytes(target_ + "/photo.jpg"), "older");
    EXPECT_EQ(ReadFileBytes(target_ + "/Copy (5) of photo.jpg"), "unrelated");
    EXPECT_TRUE(kovanta::FileExists(photo));
    EXPECT_TRUE(kovanta::FileExists(other));
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(ShellTransferTest, AMoveLeavesOutVanishedFilesAndNamesThem) {
    CExchangeData data(XCHG_FMT_HDROP);
    const std::string first = AddFile(data, "first.jpg");
    const std::string gone = AddFile(data, "gone.jpg");
    const std::string last = AddFile(data, "last.png");
    // The file is removed only after it was listed, so the data still names a path that no longer
    // exists.
    ASSERT_EQ(::unlink(gone.c_str()), 0);

    EXPECT_TRUE(TransferFiles(data, target_, FO_MOVE));
    EXPECT_EQ(Paths(data),
              (std::vector<std::string>{target_ + "/first.jpg", target_ + "/last.png"}));
    EXPECT_EQ(ReadFileBytes(target_ + "/first.jpg"), "first.jpg");
    EXPECT_FALSE(kovanta::FileExists(first));
    EXPECT_FALSE(kovanta::FileExists(last));
    ASSERT_EQ(messages_.texts.size(), 1u);
    // The newlines on both sides require the full path to stand on a line of its own in the
    // message.
    EXPECT_NE(messages_.texts[0].find("\n" + gone + "\n"), std::string::npos) << messages_.texts[0];
    EXPECT_EQ(messages_.texts[0].find(first), std::string::npos);
}

TEST_F(ShellTransferTest, NothingLeftToTransferRunsNoOperation) {
    struct Case {
        const char* name;
        UINT operation;
    };
    for (const Case& c : {Case{"move", FO_MOVE}, Case{"copy", FO_COPY}}) {
        SCOPED_TRACE(c.name);
        CExchangeData data(XCHG_FMT_HDROP);
        const std::string gone = AddFile(data, "vanished.jpg");
        ASSERT_EQ(::unlink(gone.c_str()), 0);
        EXPECT_FALSE(TransferFiles(data, target_, c.operation));
        EXPECT_TRUE(messages_.texts.empty());  // a move with nothing left says nothing
    }
    CExchangeData empty;
    EXPECT_FALSE(TransferFiles(empty, target_, FO_COPY));
}

TEST_F(ShellTransferTest, OperationZeroFollowsTheDropEffect) {
    struct Case {
        DWORD effect;
        bool sourceKept;
    };
    int round = 0;
    for (const Case& c : {Case{DROPEFFECT_MOVE, false}, Case{DROPEFFECT_COPY, true}}) {
        SCOPED_TRACE(c.effect);
        CExchangeData data(XCHG_FMT_HDROP);
        // Each round needs its own file name, because the file moved in round 0 stays in target_
        // and would force a rename in round 1.
        const std::string file = AddFile(data, "effect" + std::to_string(round++) + ".jpg");
        data.SetDropEffect(c.effect);
        EXPECT_TRUE(TransferFiles(data, target_, 0));
        EXPECT_EQ(kovanta::FileExists(file), c.sourceKept);
        EXPECT_TRUE(kovanta::FileExists(data.GetAt(0).GetPath()));
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(data.GetAt(0).GetPath().rfind(target_ + "/", 0), 0u);
    }
}

TEST_F(ShellTransferTest, DeletedFilesGoToTheTrash) {
    CExchangeData data(XCHG_FMT_HDROP);
    const std::string file = AddFile(data, "deleted.jpg");
    EXPECT_TRUE(DeleteFiles(data));
    EXPECT_FALSE(kovanta::FileExists(file));
    EXPECT_EQ(data.GetAt(0).GetPath(), file);
    EXPECT_TRUE(kovanta::FileExists(Folders().dataHome + "/Trash/files/deleted.jpg"));
}

}  // namespace
