/*
 * Checks that application settings written through a profile land as typed values in the user's
 * registry scope and read back from there, and that a recent file list survives a round trip
 * through the same store. A profile maps its two names to one key, with a subkey for each section
 * and a value for each entry. The list works in memory until it is written to or read from a
 * profile. Some tests also look at the registry file on disk, to see what a deletion or a repeated
 * write did to it.
 */
#include "platform/core/appprofile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/core/winreg.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::AppProfile;
using kovanta::RecentFileList;
using kovanta::test::Folders;
using kovanta::test::ReadFileBytes;

std::string UserFile() {
    return Folders().configHome + "/kovanta/user.reg";
}

TEST(AppProfile, IntegersAndTextsLiveUnderTheApplicationsKey) {
    const AppProfile profile("Kovanta", "Pictavo");
    EXPECT_EQ(profile.KeyPath(), "Software\\Kovanta\\Pictavo");
    EXPECT_TRUE(profile.WriteProfileInt("Window", "PosX", -20));
    EXPECT_TRUE(profile.WriteProfileInt("Window", "Width", 780));
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Face", "Liberation Sans"));

    // The getter's result is unsigned, so -20 comes back as 4294967276 and the cast restores the
    // sign; the same goes for a default of -1.
    EXPECT_EQ(int(profile.GetProfileInt("Window", "PosX", -1)), -20);
    // Section and entry names match without regard to case, unlike the file names in a recent file
    // list.
    EXPECT_EQ(profile.GetProfileInt("window", "WIDTH", -1), 780u);
    EXPECT_EQ(profile.GetProfileString("Settings", "Face"), "Liberation Sans");

    // The values are registry values of the user scope: integers REG_DWORD, texts REG_SZ.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Pictavo\\Window", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    // On input, size is the room in value: the four bytes of a REG_DWORD.
    DWORD type = 0, value = 0, size = 4;
    ASSERT_EQ(RegQueryValueEx(key, "Width", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 780u);
    RegCloseKey(key);
}

TEST(AppProfile, MissingAndMistypedEntriesGiveTheDefault) {
    const AppProfile profile("Kovanta", "Pictavo");
    // The text is a valid number on purpose: the default of -1 below shows that the stored type
    // decides, with no conversion from text.
    ASSERT_TRUE(profile.WriteProfileString("Window", "Text", "12"));
    ASSERT_TRUE(profile.WriteProfileInt("Window", "Number", 12));
    EXPECT_EQ(int(profile.GetProfileInt("Window", "Missing", -1)), -1);
    EXPECT_EQ(int(profile.GetProfileInt("Missing", "PosX", -1)), -1);
    EXPECT_EQ(int(profile.GetProfileInt("Window", "Text", -1)), -1);
    EXPECT_EQ(profile.GetProfileString("Window", "Number", "dflt"), "dflt");
    EXPECT_EQ(profile.GetProfileString("Window", "Missing"), "");
    // Another application's profile is separate.
    EXPECT_EQ(int(AppProfile("Kovanta", "Lorimet").GetProfileInt("Window", "Number", -1)), -1);
}

TEST(AppProfile, NullEntriesAndValuesDelete) {
    const AppProfile profile("Kovanta", "Pictavo");
    ASSERT_TRUE(profile.WriteProfileString("Recent File List", "File1", "/a.jpg"));
    ASSERT_TRUE(profile.WriteProfileString("Recent File List", "File2", "/b.jpg"));
    ASSERT_TRUE(profile.WriteProfileInt("Window", "PosX", 1));
    EXPECT_TRUE(profile.WriteProfileString("Recent File List", "File1", nullptr));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", "gone"), "gone");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2"), "/b.jpg");
    EXPECT_TRUE(profile.WriteProfileString("Recent File List", nullptr, nullptr));
    // Searching the raw file shows that the section's key itself is gone, not just its values, and
    // that the deletion has reached the disk.
    EXPECT_EQ(ReadFileBytes(UserFile()).find("Recent File List"), std::string::npos);
    EXPECT_EQ(profile.GetProfileInt("Window", "PosX", 0), 1u);
    // Deleting what is not there succeeds and writes nothing.
    EXPECT_TRUE(profile.WriteProfileString("Nothing", nullptr, nullptr));
    EXPECT_TRUE(profile.WriteProfileString("Window", "Nothing", nullptr));
}

TEST(RecentFileList, AddMovesToTheTopAndDropsTheOldest) {
    RecentFileList list("Recent File List", "File%d", 3);
    using Files = std::vector<std::string>;
    // The list always has its full three slots, with empty names for the unused ones.
    EXPECT_EQ(list.Files(), (Files{"", "", ""}));
    list.Add("/a.abm");
    list.Add("/b.abm");
    list.Add("/c.abm");
    EXPECT_EQ(list.Files(), (Files{"/c.abm", "/b.abm", "/a.abm"}));
    // The name moves up from the last slot, so nothing is dropped; a new name, as in the next
    // step, pushes out the last one.
    list.Add("/a.abm");
    EXPECT_EQ(list.Files(), (Files{"/a.abm", "/c.abm", "/b.abm"}));
    list.Add("/d.abm");
    EXPECT_EQ(list.Files(), (Files{"/d.abm", "/a.abm", "/c.abm"}));
    // File names compare exactly.
    list.Add("/D.abm");
    EXPECT_EQ(list.Files(), (Files{"/D.abm", "/d.abm", "/a.abm"}));
    // An empty name marks a free slot, so adding one changes nothing.
    list.Add("");
    EXPECT_EQ(list.Files(), (Files{"/D.abm", "/d.abm", "/a.abm"}));
    // Positions count from 0: this takes out "/d.abm" and the names after it move up.
    list.Remove(1);
    EXPECT_EQ(list.Files(), (Files{"/D.abm", "/a.abm", ""}));
    // A position past the end is ignored, and the size stays the number of slots, not of names.
    list.Remove(7);
    EXPECT_EQ(list.Size(), 3);
}

TEST(RecentFileList, WrittenAndReadBackAsOneSection) {
    const AppProfile profile("Kovanta", "Pictavo");
    RecentFileList list("Recent File List", "File%d", 6);
    // Added in reverse, so "/1" ends on top and is stored as File1: entry numbers start at 1. The
    // byte 0xFF is not valid UTF-8 and must survive unchanged.
    for (const char* file : {"/6", "/5", "/4", "/3", "/2", "/1 \xff"}) list.Add(file);
    ASSERT_TRUE(list.WriteList(profile));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/1 \xff");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File6"), "/6");

    // A shorter list replaces the section: entries beyond it and stray values go.
    ASSERT_TRUE(profile.WriteProfileString("Recent File List", "Stray", "x"));
    RecentFileList shorter("Recent File List", "File%d", 4);
    shorter.ReadList(profile);
    EXPECT_EQ(shorter.Files(), (std::vector<std::string>{"/1 \xff", "/2", "/3", "/4"}));
    // Leaves three names, so the write must also clear the old File4 to File6.
    shorter.Remove(1);
    ASSERT_TRUE(shorter.WriteList(profile));
    RecentFileList reread("Recent File List", "File%d", 6);
    reread.ReadList(profile);
    EXPECT_EQ(reread.Files(), (std::vector<std::string>{"/1 \xff", "/3", "/4", "", "", ""}));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "Stray", "gone"), "gone");

    // Writing the same list again leaves the file alone.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(UserFile().c_str(), &before), 0);
    ASSERT_TRUE(shorter.WriteList(profile));
    ASSERT_EQ(::stat(UserFile().c_str(), &after), 0);
    // A save that put a new file in the old one's place would change the inode number.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

}  // namespace
