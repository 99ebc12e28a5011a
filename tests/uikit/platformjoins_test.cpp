// The joins of the platform's two halves: the namespace's icon indexes drawn from the window
// side's system lists (small and large, the same picture for the same index), and a stick
// mounted and unmounted in a fake mount table reaching the top-level windows, not their
// children, as WM_DEVICECHANGE.
#include "uikit/platformjoins.h"

#include <gtest/gtest.h>
#include <QtGui/QImage>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/shell/volumes.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/wnd.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

// Asks for the icon list three times: before the joins exist, while they live and after they are
// gone. The inner braces end the life of the joins, so the last check sees what their destructor
// leaves behind.
TEST(PlatformJoins, TheNamespacesIconsComeFromTheSystemLists) {
    const std::string folder = test::Folders().home;
    SHFILEINFO info{};
    EXPECT_EQ(SHGetFileInfo(folder.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u)
        << "no lists before the joins";
    {
        PlatformJoins joins;
        struct Case {
            const char* name;
            UINT flags;
            int size;
        } cases[] = {
            {"small", SHGFI_SYSICONINDEX | SHGFI_SMALLICON, 16},
            {"large", SHGFI_SYSICONINDEX | SHGFI_LARGEICON, 32},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SHFILEINFO folderInfo{}, fileInfo{};
            // With the index flag the call's return value is the list handle itself and 0 means
            // there is none; the icon's place in that list comes back in iIcon.
            const auto list = reinterpret_cast<HIMAGELIST>(
                SHGetFileInfo(folder.c_str(), 0, &folderInfo, sizeof folderInfo, c.flags));
            ASSERT_NE(list, nullptr);
            // The photo need not exist on disk: with SHGFI_USEFILEATTRIBUTES the lookup goes by
            // the name given. A different file must still yield the same list handle, as an index
            // has meaning only within its own list.
            EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SHGetFileInfo(
                          "photo.jpg", 0, &fileInfo, sizeof fileInfo, c.flags | SHGFI_USEFILEATTRIBUTES)),
                      list);
            int cx = 0, cy = 0;
            ImageList_GetIconSize(list, &cx, &cy);
            EXPECT_EQ(cx, c.size);
            EXPECT_EQ(cy, c.size);
            // Every index the namespace handed out has its picture, and a folder looks unlike
            // a photo.
            EXPECT_GE(ImageList_GetImageCount(list), SystemIconCount());
            EXPECT_NE(folderInfo.iIcon, fileInfo.iIcon);
            EXPECT_FALSE(ui::ImageListPicture(list, folderInfo.iIcon).isNull());
            EXPECT_NE(ui::ImageListPicture(list, folderInfo.iIcon), ui::ImageListPicture(list, fileInfo.iIcon))
                << "a folder looks unlike a photo";
            EXPECT_FALSE(ImageList_Destroy(list)) << "the system's lists are never destroyed";
        }
    }
    EXPECT_EQ(SHGetFileInfo(folder.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u)
        << "the joins' end takes them away again";
}

// A top-level window (or a child of one) that notes the volume events it gets.
class EventWindow : public CWnd {
public:
    std::vector<std::pair<WPARAM, std::string>> events;
    // The path is copied into a string of its own, so the noted event outlives the record that
    // lParam points to. Messages of other kinds go on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DEVICECHANGE) {
            const auto* record = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam);
            EXPECT_EQ(record->hdr.dbch_devicetype, DBT_DEVTYP_VOLUME);
            events.emplace_back(wParam, record->dbcv_path);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs the mount table through three states, base, base with stick, base again, with a check after
// each write, and compares everything the windows noted.
TEST(PlatformJoins, VolumesArrivingAndLeavingReachTheTopLevelWindows) {
    const std::string root = test::Folders().scratch + "/volumes";
    ::mkdir(root.c_str(), 0755);
    VolumeSources sources;
    sources.mountinfo = root + "/mountinfo";
    sources.labels = root + "/by-label";
    sources.sysBlock = root + "/block";
    ::mkdir(sources.labels.c_str(), 0755);
    ::mkdir(sources.sysBlock.c_str(), 0755);
    // In a mountinfo line the fifth field is the mount point. The stick's line has the id 40 and
    // the parent 22, the root mount above it, and is mounted at /media/u/STICK, the path the
    // events must carry.
    const std::string base = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    const std::string stick = "40 22 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw\n";
    test::WriteFileBytes(sources.mountinfo, base);
    // The fake table is written and put in place before the joins are made, so the base mount is
    // there from the start. The old sources are kept to be restored at the end, since the setting
    // outlasts this test.
    const VolumeSources previous = SetVolumeSources(sources);

    EventWindow first, second, child;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "first", 0, RECT{0, 0, 50, 50}, nullptr, 0));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "second", 0, RECT{0, 0, 50, 50}, nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, &first, 1));
    {
        PlatformJoins joins;
        joins.CheckVolumes();  // nothing changed
        test::WriteFileBytes(sources.mountinfo, base + stick);
        joins.CheckVolumes();
        test::WriteFileBytes(sources.mountinfo, base);
        joins.CheckVolumes();
    }
    // Whole lists are compared, so an event from the first, unchanged check or a repeated one
    // would fail the test as surely as a missing one.
    const std::vector<std::pair<WPARAM, std::string>> want = {
        {DBT_DEVICEARRIVAL, "/media/u/STICK"}, {DBT_DEVICEREMOVECOMPLETE, "/media/u/STICK"}};
    EXPECT_EQ(first.events, want);
    EXPECT_EQ(second.events, want);
    EXPECT_TRUE(child.events.empty());
    SetVolumeSources(previous);
    child.DestroyWindow();
    first.DestroyWindow();
    second.DestroyWindow();
}

}  // namespace
}  // namespace kovanta
