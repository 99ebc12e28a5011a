/*
 * Checks the path helpers in two ways: as text functions run over tables of cases, and against the
 * running system, where the current folder, /proc, the test's own executable and the folders from
 * test::Folders() supply the answers. The table loops name the failing case through a trace or a
 * streamed key. The last test builds its state on disk step by step, so its checks depend on the
 * order of the folders and files made before them.
 */
#include "platform/core/paths.h"
#include "platform/core/files.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using namespace kovanta;

// The last slash divides folder from name, and the last dot divides stem from extension, so
// "b.tar.gz" gives "b.tar" and "gz". A leading dot belongs to the stem: ".profile" has no
// extension, but ".hidden.png" has "png". A trailing dot is dropped from the stem, so "name." and
// "name" share stem and extension.
TEST(Paths, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"/home/u/Pictures/Beach.JPG", "/home/u/Pictures", "Beach.JPG", "Beach", "JPG"},
        {"/a/b.tar.gz", "/a", "b.tar.gz", "b.tar", "gz"},
        {"/file", "/", "file", "file", ""},
        {"name.", "", "name.", "name", ""},
        {"/a.d/noext", "/a.d", "noext", "noext", ""},
        {"/home/u/.profile", "/home/u", ".profile", ".profile", ""},
        {"/home/u/.hidden.png", "/home/u", ".hidden.png", ".hidden", "png"},
        {"/a/folder/", "/a/folder", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathFolder(c.path), c.folder);
        EXPECT_EQ(PathName(c.path), c.name);
        EXPECT_EQ(PathStem(c.path), c.stem);
        EXPECT_EQ(PathExtension(c.path), c.extension);
    }
    // One slash ends up between the parts however many they bring: "/a//" and "/b" give "/a/b". An
    // empty folder adds no slash, so "x" stays relative instead of becoming "/x".
    struct Join {
        const char* folder;
        const char* name;
        const char* want;
    } joins[] = {
        {"/a", "b.jpg", "/a/b.jpg"}, {"/a/", "b", "/a/b"}, {"/a//", "/b", "/a/b"},
        {"/", "etc", "/etc"},        {"", "x", "x"},       {"rel", "x", "rel/x"},
    };
    for (const Join& j : joins) EXPECT_EQ(JoinPath(j.folder, j.name), j.want);
}

TEST(Paths, ExtensionsIgnoreAsciiCaseButNamesDoNot) {
    EXPECT_TRUE(HasExtension("/p/IMG_1.JPG", "jpg"));
    EXPECT_TRUE(HasExtension("/p/img.Jpeg", "JPEG"));
    EXPECT_FALSE(HasExtension("/p/img.jpg.bak", "jpg"));
    EXPECT_FALSE(HasExtension("/p/.jpg", "jpg"));  // a hidden file without extension
    EXPECT_FALSE(HasExtension("/p/jpg", "jpg"));
    EXPECT_TRUE(ExtensionsEqual("a.ABM", "/x/b.abm"));
    EXPECT_FALSE(ExtensionsEqual("a.abm", "b.abmx"));
    EXPECT_NE(std::string(PathName("/p/A.jpg")), std::string(PathName("/p/a.jpg")));
}

// A ".." at the root stays at the root, so "/../.." gives "/" and surplus steps up are not an
// error.
TEST(Paths, Normalize) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/", "/"},        {"/a/b/", "/a/b"}, {"//a///b", "/a/b"},    {"/a/./b", "/a/b"},
        {"/a/../b", "/b"}, {"/../..", "/"},   {"/a/b/../../..", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // A relative path is resolved against the current folder; "x" and ".." cancel out, leaving "y"
    // below it.
    EXPECT_EQ(NormalizePath("x/../y"), JoinPath(cwd, "y"));
}

TEST(Paths, MountPointsFromMountinfo) {
    // The fifth field is the mount point, with special characters as three-digit octal escapes:
    // \040 is a space and \134 a backslash. A line that is malformed, has a two-digit escape,
    // would decode to a NUL or ends too early is dropped alone; the good lines keep their order.
    const char* text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "35 22 0:30 / /media/u/My\\040Disk rw - vfat /dev/sdb1 rw\n"
        "36 22 0:31 / /mnt/a\\134b rw - tmpfs tmpfs rw\n"
        "garbage line\n"
        "37 22 0:32 / /bad\\04 rw - tmpfs tmpfs rw\n"
        "38 22 0:33 / /bad2\\000x rw - tmpfs tmpfs rw\n"
        "\n"
        "39 22";
    const std::vector<std::string> want = {"/", "/media/u/My Disk", "/mnt/a\\b"};
    EXPECT_EQ(ParseMountPoints(text), want);

    // This machine: /proc is a mount point of its own.
    EXPECT_EQ(MountPointOf("/proc/self/status"), "/proc");
    EXPECT_EQ(MountPointOf("/proc"), "/proc");
    EXPECT_EQ(MountPointOf("/proc/../proc/x/y/not-there"), "/proc");
    EXPECT_EQ(MountPointOf("/"), "/");
    // Whole components must match: "/procfoo" starts with the text "/proc" but does not lie below
    // it.
    EXPECT_NE(MountPointOf("/procfoo"), "/proc");
}

TEST(Paths, ProgramPathIsThisExecutable) {
    const std::string path = ProgramPath();
    // Tied to the name of the test binary, so renaming that target means changing this string too.
    EXPECT_EQ(PathName(path), "platform_core_test");
    EXPECT_EQ(ProgramFolder(), PathFolder(path));
    EXPECT_TRUE(FileExists(path));
}

TEST(Paths, UserDirsEntries) {
    const char* text =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
        "XDG_DOCUMENTS_DIR=\"/data/docs \\\"q\\\"\"\n"
        "XDG_MUSIC_DIR=\"relative\"\n"
        "XDG_VIDEOS_DIR=\"$HOMEx/v\"\n"
        "XDG_TEMPLATES_DIR=\"$HOME/unclosed\n";
    struct Case {
        const char* key;
        const char* want;
    } cases[] = {
        {"XDG_PICTURES_DIR", "/home/u/Bilder"},
        {"XDG_DOCUMENTS_DIR", "/data/docs \"q\""},
        {"XDG_MUSIC_DIR", ""},
        {"XDG_VIDEOS_DIR", ""},
        {"XDG_TEMPLATES_DIR", ""},
        {"XDG_PUBLICSHARE_DIR", ""},
        {"XDG_PICTURES", ""},
    };
    // $HOME is replaced by the third argument and \" becomes a plain quote. Relative paths, other
    // variables such as $HOMEx, unclosed quotes and absent keys give an empty string. The key must
    // match in full, so "XDG_PICTURES" does not find "XDG_PICTURES_DIR".
    for (const Case& c : cases)
        EXPECT_EQ(ParseUserDirsEntry(text, c.key, "/home/u"), c.want) << c.key;
}

TEST(Paths, UserFoldersWithFallbacks) {
    const test::TestFolders& f = test::Folders();
    // No user-dirs.dirs and no folders yet: nothing.
    EXPECT_EQ(UserFolderPath(UserFolder::kPictures), "");
    ASSERT_EQ(::mkdir((f.home + "/Pictures").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((f.home + "/Documents").c_str(), 0755), 0);
    EXPECT_EQ(UserFolderPath(UserFolder::kPictures), f.home + "/Pictures");
    EXPECT_EQ(UserFolderPath(UserFolder::kDocuments), f.home + "/Documents");

    // Pictures still exists here, so the next result shows that an entry in user-dirs.dirs wins
    // over the default folder.
    ASSERT_EQ(::mkdir((f.home + "/Fotos").c_str(), 0755), 0);
    test::WriteFileBytes(f.configHome + "/user-dirs.dirs",
                         "XDG_PICTURES_DIR=\"$HOME/Fotos\"\nXDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(UserFolderPath(UserFolder::kPictures), f.home + "/Fotos");
    EXPECT_EQ(UserFolderPath(UserFolder::kDocuments), "");  // set to the home folder: off
    test::WriteFileBytes(f.configHome + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n");
    // There is no fallback to the existing Pictures folder once an entry names another one. The
    // rewritten file also takes effect on the next call.
    EXPECT_EQ(UserFolderPath(UserFolder::kPictures), "");  // named but missing
}

}  // namespace
