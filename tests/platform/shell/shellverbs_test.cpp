// The verbs of namespace places: what the folder tree's menu may offer for the top-level places,
// volume roots, folders and files, and for places whose parent or self cannot be written.
#include "platform/shell/shellverbs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/itemidlist.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

using Verbs = std::vector<std::string>;

void MakeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

ShellItems Place(const std::string& path) {
    ShellItems items;
    EXPECT_TRUE(ItemsForPath(path, items)) << path;
    return items;
}

TEST(ShellVerbs, EachPlaceOffersWhatItsFileOperationsCanDo) {
    const std::string home = test::Folders().home;
    const std::string base = home + "/verbs";
    MakeFolders(home + "/Pictures");
    MakeFolders(base + "/folder/inner");
    MakeFolders(base + "/locked/kept");
    test::WriteFileBytes(base + "/photo.jpg", "x");
    const Verbs everything{kVerbCut, kVerbCopy, kVerbPaste, kVerbDelete, kVerbRename, kVerbProperties};
    const Verbs topLevel{kVerbCopy, kVerbPaste, kVerbProperties};

    struct Case {
        const char* name;
        ShellItems items;
        Verbs verbs;
    };
    std::vector<Case> cases = {
        {"the desktop", {}, {}},
        {"home", {{ShellItemKind::kHome, ""}}, topLevel},
        {"pictures", {{ShellItemKind::kPictures, ""}}, topLevel},
        {"the computer", {{ShellItemKind::kComputer, ""}}, {}},
        // Never moved, deleted, renamed or copied; pasted into where this user may write.
        {"the file-system root", {{ShellItemKind::kComputer, ""}, {ShellItemKind::kVolume, "/"}},
         ::access("/", W_OK) == 0 ? Verbs{kVerbPaste, kVerbProperties} : Verbs{kVerbProperties}},
        {"a folder", Place(base + "/folder"), everything},
        {"a folder inside it", Place(base + "/folder/inner"), everything},
        {"a file", Place(base + "/photo.jpg"), {kVerbCut, kVerbCopy, kVerbDelete, kVerbRename, kVerbProperties}},
        {"a home folder reached by its path is still home", Place(home), topLevel},
    };
    {
        // Read-only also for the superuser, who writes any folder otherwise.
        ASSERT_TRUE(test::DropFileAccessOverride());
        cases.push_back({"a folder that cannot be written into", Place(base + "/locked"),
                         {kVerbCut, kVerbCopy, kVerbDelete, kVerbRename, kVerbProperties}});
        cases.push_back({"a folder whose parent cannot be written", Place(base + "/locked/kept"),
                         {kVerbCopy, kVerbPaste, kVerbProperties}});
        ::chmod((base + "/locked").c_str(), 0555);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemVerbs(c.items), c.verbs);
        // The same through an item identifier list.
        LPITEMIDLIST list = MakeItemIdList(c.items);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ItemVerbs(list), c.verbs);
        SHFree(list);
    }
    ::chmod((base + "/locked").c_str(), 0755);

    // A place that went away offers nothing; neither does a list that is not ours.
    const ShellItems gone = Place(base + "/folder/inner");
    ::rmdir((base + "/folder/inner").c_str());
    EXPECT_EQ(ItemVerbs(gone), Verbs{});
    EXPECT_EQ(ItemVerbs(LPCITEMIDLIST(nullptr)), Verbs{});
}

}  // namespace
}  // namespace kovanta
