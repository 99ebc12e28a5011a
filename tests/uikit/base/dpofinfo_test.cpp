#include "uikit/base/dpofinfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

// An order file naming `images` the way cameras write it.
std::string OrderFile(const std::vector<std::string>& images) {
    std::string text = "[HDR]\r\nGEN REV = 01.10\r\n";
    for (const std::string& image : images)
        text += "[JOB]\r\nPRT PID = 001\r\n<IMG SRC = \"" + image + "\">\r\n";
    return text;
}

class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        card_ = ScratchPath("card");
        WriteFileBytes(card_ + "/DCIM/100ABCDE/ABCD0001.JPG", "jpeg");
        WriteFileBytes(card_ + "/DCIM/100ABCDE/ABCD0002.JPG", "jpeg");
        image1_ = card_ + "/DCIM/100ABCDE/ABCD0001.JPG";
        image2_ = card_ + "/DCIM/100ABCDE/ABCD0002.JPG";
    }
    UINT Flags(CDpofInfo& info, const std::string& path) {
        const CDpofInfo::CItem* item = info.GetItem(path.c_str(), FALSE);
        return item ? item->m_uFlags : 0xFFFFu;  // 0xFFFF: not recorded
    }

    std::string card_, image1_, image2_;
};

TEST_F(CardTest, OrderKindsComeFromTheFileNamesAndAddUp) {
    WriteFileBytes(card_ + "/MISC/AUTPRINT.MRK", OrderFile({"../DCIM/100ABCDE/ABCD0001.JPG"}));
    WriteFileBytes(card_ + "/MISC/AUTXFER.MRK",
                   OrderFile({"../DCIM/100ABCDE/ABCD0001.JPG", "../DCIM/100ABCDE/ABCD0002.JPG"}));
    CDpofInfo info;
    info.LoadCard(card_);
    EXPECT_EQ(Flags(info, image1_), CDpofInfo::kPrint | CDpofInfo::kTransfer);
    EXPECT_EQ(Flags(info, image2_), CDpofInfo::kTransfer);
    EXPECT_EQ(info.GetCount(), 2);
    EXPECT_STREQ(info.GetDescription(), ("{" + image1_ + " [PRINT;TRANSFER;]}\n{" + image2_ +
                                         " [TRANSFER;]}\n").c_str());
    EXPECT_EQ(info.GetDefaultItem().m_strPath, "DEFAULT");
    EXPECT_EQ(info.GetDefaultItem().m_uFlags, 0u);

    // A second load forgets the first.
    const std::string empty = ScratchPath("empty-card");
    info.LoadCard(empty);
    EXPECT_EQ(info.GetCount(), 0);
    EXPECT_EQ(info.GetFirstItem(), nullptr);
}

TEST(DpofInfo, JobFlagsByName) {
    const std::pair<const char*, UINT> cases[] = {
        {"AUTPRINT.MRK", CDpofInfo::kPrint}, {"autplay.mrk", CDpofInfo::kPlay},
        {"AUTXFER.MRK", CDpofInfo::kTransfer}, {"PRINTXFER.MRK", CDpofInfo::kPrint},
        {"ORDER.MRK", 0u}, {"", 0u}};
    for (const auto& [name, flag] : cases) EXPECT_EQ(CDpofInfo::GetJobFlag(name), flag) << name;
}

// Cards copied to a case-sensitive disk: names of any case are found, and the items carry the
// paths as they are on the disk.
TEST_F(CardTest, NamesAreFoundWithoutRegardToCase) {
    WriteFileBytes(card_ + "/misc/order.Mrk",
                   OrderFile({"../dcim/100abcde/abcd0002.jpg", "..\\DCIM\\100ABCDE\\ABCD0001.JPG"}));
    WriteFileBytes(card_ + "/misc/notes.txt", OrderFile({"../DCIM/100ABCDE/ABCD0001.JPG"}));
    CDpofInfo info;
    info.LoadCard(card_);
    EXPECT_EQ(Flags(info, image1_), 0u);  // recorded without a kind
    EXPECT_EQ(Flags(info, image2_), 0u);
    EXPECT_EQ(info.GetCount(), 2);
    EXPECT_EQ(info.GetItem((card_ + "/dcim/100abcde/abcd0002.jpg").c_str(), FALSE), nullptr);
}

TEST_F(CardTest, OnlyImageEntriesOfExistingFilesOnTheCardAreRecorded) {
    ASSERT_EQ(::symlink((card_ + "/DCIM").c_str(), (card_ + "/LINKED").c_str()), 0);
    const std::string outside = ScratchPath("outside.jpg");
    WriteFileBytes(outside, "jpeg");
    WriteFileBytes(card_ + "/MISC/AUTPRINT.MRK",
                   "<IMG SRC=\"../DCIM/100ABCDE/ABCD0001.JPG\">\n"   // no blank: recognised
                   "<IMG SRC = \"../DCIM/100ABCDE/MISSING.JPG\">\n"  // not on the card
                   "<IMG SRC = \"../../outside.jpg\">\n"             // outside the card
                   "<IMG SRC = \"../DCIM/100ABCDE\">\n"              // a folder
                   "<IMG SRC = \"../LINKED/100ABCDE/ABCD0002.JPG\">\n"
                   "<img src = \"../DCIM/100ABCDE/ABCD0001.JPG\">\n"  // not "IMG SRC"
                   "<IMG SRC = \"../DCIM/100ABCDE/ABCD0001.JPG>\n"    // no closing quote
                   "<IMG SRC = \"\">\n"
                   "<IMG SRC \n"
                   "IMG SRC = ../DCIM/100ABCDE/ABCD0001.JPG\n");
    CDpofInfo info;
    info.LoadCard(card_);
    EXPECT_EQ(Flags(info, image1_), CDpofInfo::kPrint);
    // Recorded under its canonical path.
    EXPECT_EQ(Flags(info, image2_), CDpofInfo::kPrint);
    EXPECT_EQ(info.GetCount(), 2);
    std::vector<std::string> walked;
    for (CDpofInfo::CItem* item = info.GetFirstItem(); item; item = info.GetNextItem())
        walked.push_back(item->m_strPath);
    EXPECT_EQ(walked, (std::vector<std::string>{image1_, image2_}));
}

// A damaged card: an order file that cannot be read is passed over and the others still count.
TEST_F(CardTest, AnUnreadableOrderFileIsSkipped) {
    WriteFileBytes(card_ + "/MISC/AUTPLAY.MRK", OrderFile({"../DCIM/100ABCDE/ABCD0002.JPG"}));
    WriteFileBytes(card_ + "/MISC/AUTPRINT.MRK", OrderFile({"../DCIM/100ABCDE/ABCD0001.JPG"}));
    // Both unreadable files come first in name order, so the readable ones are read after them.
    ASSERT_EQ(::mkdir((card_ + "/MISC/00BROKEN.MRK").c_str(), 0755), 0);  // a folder: no file
    const std::string locked = card_ + "/MISC/01XFER.MRK";
    WriteFileBytes(locked, OrderFile({"../DCIM/100ABCDE/ABCD0001.JPG"}));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_TRUE(kovanta::test::DropFileAccessOverride());
    CDpofInfo info;
    info.LoadCard(card_);
    EXPECT_EQ(Flags(info, image2_), CDpofInfo::kPlay);
    EXPECT_EQ(Flags(info, image1_), CDpofInfo::kPrint);  // not kTransfer: 01XFER is unreadable
    EXPECT_FALSE(info.ReadFile((card_ + "/MISC/00BROKEN.MRK").c_str()));
    EXPECT_FALSE(info.ReadFile());  // no file given to the constructor
}

TEST(DpofInfo, CardsWithoutOrdersAndTheFolderLoad) {
    const std::string card = ScratchPath("plain-card");
    WriteFileBytes(card + "/DCIM/A.JPG", "jpeg");
    CDpofInfo info;
    info.LoadCard(card);
    EXPECT_EQ(info.GetCount(), 0);
    info.LoadCard(card + "/missing");
    EXPECT_EQ(info.GetCount(), 0);
    // The folder's own card: the scratch folder's mount point has no orders of ours.
    for (LPCTSTR folder : {card.c_str(), "FOLDER", static_cast<LPCTSTR>(nullptr)}) {
        info.Load(folder);
        EXPECT_EQ(info.GetItem((card + "/DCIM/A.JPG").c_str(), FALSE), nullptr);
    }
    // A path that differs in case names another file.
    CDpofInfo::CItem* item = info.GetItem("/x/A.JPG", TRUE);
    EXPECT_EQ(info.GetItem("/x/A.JPG", FALSE), item);
    EXPECT_EQ(info.GetItem("/x/a.jpg", FALSE), nullptr);
}

// A card whose order file names a hundred thousand pictures that are not there, in a folder of
// many files: the reader lists each folder once and looks up no more than its limit of entries,
// so the pictures named after the limit are not recorded.
TEST_F(CardTest, AHugeOrderFileIsReadWithinItsLimits) {
    for (int i = 0; i < 2000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/DCIM/100ABCDE/F%05d.JPG", i);
        WriteFileBytes(card_ + name, "");
    }
    std::string order = "<IMG SRC=\"/DCIM/100ABCDE/ABCD0001.JPG\">\n";
    for (int i = 0; i < 107541; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "<IMG SRC=\"/DCIM/100ABCDE/%06d\">\n", i);
        order += line;
    }
    order += "<IMG SRC=\"/DCIM/100ABCDE/ABCD0002.JPG\">\n";
    ASSERT_LE(order.size(), CDpofInfo::kMaxOrderFileBytes);
    ASSERT_GT(107541, CDpofInfo::kMaxEntries);
    WriteFileBytes(card_ + "/MISC/AUTPRINT.MRK", order);
    CDpofInfo info;
    info.LoadCard(card_);
    EXPECT_EQ(Flags(info, image1_), CDpofInfo::kPrint);
    EXPECT_EQ(Flags(info, image2_), 0xFFFFu);
    EXPECT_EQ(info.GetCount(), 1);
}

// A job that is cancelled stops the reader: nothing more is recorded once the flag is up.
TEST_F(CardTest, ARaisedCancelFlagStopsTheLoad) {
    WriteFileBytes(card_ + "/MISC/AUTPRINT.MRK", OrderFile({"../DCIM/100ABCDE/ABCD0001.JPG"}));
    for (const bool cancelled : {false, true}) {
        std::atomic<bool> cancel{cancelled};
        CDpofInfo info;
        info.SetCancelFlag(&cancel);
        EXPECT_EQ(info.IsCancelled(), cancelled);
        info.LoadCard(card_);
        EXPECT_EQ(info.GetCount(), cancelled ? 0 : 1) << cancelled;
        EXPECT_EQ(info.ReadFile((card_ + "/MISC/AUTPRINT.MRK").c_str()), TRUE);
        EXPECT_EQ(info.GetCount(), cancelled ? 0 : 1) << cancelled;
    }
}

}  // namespace
