// The shell namespace: item lists, the mount table's volumes, folders, names, attributes, file
// information, volume events and free space.
#include "platform/shell/fileinfo.h"
#include "platform/shell/freespace.h"
#include "platform/shell/itemidlist.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/volumemonitor.h"
#include "platform/shell/volumes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

using Items = std::vector<ShellItem>;

// The temporary stream closes at the end of the statement, so the text can be read back as soon as
// this returns. An existing file is replaced, which lets a test swap one mount table for another.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Makes one level, so parents come first. The result is ignored: a folder that already exists,
// such as Pictures in the shared home, is left as it is.
void MakeFolder(const std::string& path) { ::mkdir(path.c_str(), 0755); }

// Frees a list through the shell allocator at the end of a scope.
struct ListHolder {
    LPITEMIDLIST list = nullptr;
    ~ListHolder() { SHFree(list); }
};

// Owns one reference to a shell object and releases it at the end of the scope. The pointer is
// open so that its address can be handed to calls that return an object. Don't copy a filled Ref:
// both copies would release the same reference.
template <typename T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// Gets a name in two steps, as the shell interface requires: the folder fills a STRRET, which may
// hold its text in several forms, and StrRetToString turns it into a string. A refusal comes back
// as "<failed>", so a comparison shows it instead of an empty name.
std::string NameOf(IShellFolder* folder, LPCITEMIDLIST item, DWORD flags) {
    STRRET answer{};
    if (FAILED(folder->GetDisplayNameOf(item, flags, &answer))) return "<failed>";
    std::string text;
    StrRetToString(&answer, item, text);
    return text;
}

// Lists a folder's children in the order the enumerator gives them; a test that doesn't care about
// order sorts the result itself.
std::vector<std::string> ChildNames(IShellFolder* folder, DWORD flags) {
    std::vector<std::string> names;
    Ref<IEnumIDList> items;
    if (FAILED(folder->EnumObjects(nullptr, flags, &items.p))) return {"<failed>"};
    LPITEMIDLIST item;
    ULONG fetched;
    // One item is asked for at a time, so any answer but S_OK means there is nothing more to name
    // or free.
    while (items->Next(1, &item, &fetched) == S_OK) {
        names.push_back(NameOf(folder, item, SHGDN_INFOLDER));
        // The enumerator hands each item over to the caller, so it is freed once its name has been
        // read.
        SHFree(item);
    }
    return names;
}

TEST(ItemIdList, ListsReadBackAndForeignBytesAreRefused) {
    // The first list has no items at all and must still be made and read back, unlike a null
    // pointer.
    const std::vector<Items> lists = {
        {},
        {{ShellItemKind::kHome, ""}},
        {{ShellItemKind::kComputer, ""}, {ShellItemKind::kVolume, "/media/u/My Stick"},
         {ShellItemKind::kFolder, "Fotos 2003"}, {ShellItemKind::kFile, "a b.jpg"}},
    };
    for (const Items& items : lists) {
        ListHolder made{MakeItemIdList(items)};
        ASSERT_NE(made.list, nullptr);
        Items back;
        ASSERT_TRUE(ReadItemIdList(made.list, back));
        EXPECT_EQ(back, items);
        std::size_t bytes = 0;
        // An item takes two bytes of count, one byte of kind and its name. The last list gives 3 +
        // 20 + 13 + 10 = 46 bytes.
        for (const ShellItem& item : items) bytes += 3 + item.name.size();
        EXPECT_EQ(ItemIdListSize(made.list), bytes);
        IMalloc* malloc = nullptr;
        ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
        // The allocation is two bytes longer than ItemIdListSize reports, for the zero count that
        // ends the list: 48 for the 46-byte list.
        EXPECT_EQ(malloc->GetSize(made.list), bytes + 2);
        // Must balance SHGetMalloc, because the allocator test below expects exact reference
        // counts.
        malloc->Release();
    }
    // Names a kind does not allow are never made.
    for (const Items& bad : std::vector<Items>{{{ShellItemKind::kFolder, "a/b"}},
                                               {{ShellItemKind::kFolder, ".."}},
                                               {{ShellItemKind::kVolume, "relative"}},
                                               {{ShellItemKind::kHome, "x"}}})
        EXPECT_EQ(MakeItemIdList(bad), nullptr) << bad.front().name;

    // Lists written by hand. The count comes low byte first and includes its own two bytes: 4, 0,
    // 'V', '/' is the count, the kind and a name of one byte, and the 0, 0 after it ends the list.
    const struct {
        std::vector<unsigned char> bytes;
        bool ours;
    } foreign[] = {
        {{1, 0, 0, 0}, false},                  // a count below 3
        {{4, 0, 'Z', 'x', 0, 0}, false},        // an unknown kind
        {{4, 0, 'V', '/', 0, 0}, true},         // the volume "/"
        {{5, 0, 'D', 'a', '/', 0, 0}, false},   // a folder name with '/'
        {{3, 0, 'H', 3, 0, 'C', 0, 0}, true},   // two items
    };
    for (const auto& c : foreign) {
        Items items;
        EXPECT_EQ(ReadItemIdList(reinterpret_cast<LPCITEMIDLIST>(c.bytes.data()), items), c.ours)
            << c.bytes.size();
    }
    Items none;
    // Null is refused, although a list without items reads back successfully.
    EXPECT_FALSE(ReadItemIdList(nullptr, none));
}

// Both calls give the same object, so the second reference makes the count 2 and the releases
// answer 1 and 0. Reaching 0 doesn't end the allocator: the next SHGetMalloc starts at 1 again,
// which is why AddRef then answers 2.
TEST(ItemIdList, AllocatorReferencesCountDownAndStartAgain) {
    IMalloc* first = nullptr;
    ASSERT_EQ(SHGetMalloc(&first), S_OK);
    IMalloc* second = nullptr;
    ASSERT_EQ(SHGetMalloc(&second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    IMalloc* again = nullptr;
    ASSERT_EQ(SHGetMalloc(&again), S_OK);
    EXPECT_EQ(again->AddRef(), 2u);
    again->Release();
    EXPECT_EQ(again->Release(), 0u);
}

TEST(MountTable, FieldsAndOptionalPartsAreRead) {
    // The rows differ in their optional fields before the lone "-": the first has one, the second
    // has two, and the third has neither optional fields nor the separator. The file system type
    // therefore can't be found by counting columns from the left.
    const std::vector<MountEntry> table = ParseMountTable(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "35 22 8:17 /sub /media/u/My\\040Stick rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
        "36 22 0:31 / /mnt/x rw\n");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].device, "8:17");
    EXPECT_EQ(table[1].root, "/sub");
    // The table writes a space as the octal escape \040, since a plain space separates fields.
    EXPECT_EQ(table[1].point, "/media/u/My Stick");
    EXPECT_EQ(table[1].fsType, "vfat");
    EXPECT_EQ(table[1].source, "/dev/sdb1");
    // A row without the separator is kept, with its type and source left empty.
    EXPECT_EQ(table[2].fsType, "");
    EXPECT_EQ(table[2].source, "");
}

// A fake system: a mount table, a by-label folder and a sysfs block folder of a test's own.
class FakeVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter gives each test a folder of its own, so links and tables from an earlier
        // test can't show up in a later one.
        root_ = test::ScratchPath("volumes-" + std::to_string(counter_++));
        MakeFolder(root_);
        sources_.mountinfo = root_ + "/mountinfo";
        sources_.labels = root_ + "/by-label";
        sources_.sysBlock = root_ + "/block";
        MakeFolder(sources_.labels);
        MakeFolder(sources_.sysBlock);
        // sdb is a removable disk; its partition 8:17 says so through its parent folder.
        MakeFolder(root_ + "/sys-sdb");
        // The flag sits in the disk's folder while the link 8:17 leads to sdb1 below it, which has
        // no such file. For sda1 the file lies directly in the linked folder, so both ways of
        // finding it are used.
        WriteText(root_ + "/sys-sdb/removable", "1\n");
        MakeFolder(root_ + "/sys-sdb/sdb1");
        ::symlink((root_ + "/sys-sdb/sdb1").c_str(), (sources_.sysBlock + "/8:17").c_str());
        MakeFolder(root_ + "/sys-sda1");
        WriteText(root_ + "/sys-sda1/removable", "0\n");
        ::symlink((root_ + "/sys-sda1").c_str(), (sources_.sysBlock + "/8:1").c_str());
        // The label names the device by a link, as udev makes it.
        WriteText(root_ + "/sdb1", "");
        ::symlink((root_ + "/sdb1").c_str(), (sources_.labels + "/My\\x20Stick").c_str());
        // The sources are shared by the whole process, so the old ones are kept for TearDown to
        // put back.
        previous_ = SetVolumeSources(sources_);
    }
    void TearDown() override { SetVolumeSources(previous_); }

    // Replaces the whole table; a volume is unmounted by writing a table without its row.
    void Mount(const std::string& table) { WriteText(sources_.mountinfo, table); }
    // A device path under the test's own root, so that the source column of a mount row names the
    // same file the by-label link leads to.
    std::string Device(const std::string& name) const { return root_ + "/" + name; }

    std::string root_;
    VolumeSources sources_;
    VolumeSources previous_;
    // Static because each test gets a new fixture object; a plain member would start at 0 every
    // time.
    static inline int counter_ = 0;
};

// Seven rows that yield four user volumes: proc and the gvfs mount are left out, and the two rows
// on /mnt/ram count as one.
const char* kBaseTable =
    "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
    "23 22 0:5 / /proc rw - proc proc rw\n"
    "24 22 0:20 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "25 22 0:40 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
    "26 22 0:41 / /home/u/share rw - nfs4 server:/export rw\n"
    "27 22 0:42 / /mnt/ram rw - tmpfs tmpfs rw\n"
    "28 22 0:43 / /mnt/ram rw - ext4 /dev/sdc1 rw\n";

TEST_F(FakeVolumes, UserVolumesHaveLabelsAndKinds) {
    Mount(std::string(kBaseTable) + "40 22 8:17 / /media/u/STICK rw - vfat " + Device("sdb1") +
          " rw\n");
    // Without a by-label link, a volume is named after the last part of its mount point, and "/"
    // gets an empty label. The stick is called "My Stick" rather than "STICK" because a link leads
    // to its device.
    const std::vector<Volume> want = {
        {"/", "", DRIVE_FIXED},
        {"/mnt/cd", "cd", DRIVE_CDROM},
        {"/home/u/share", "share", DRIVE_REMOTE},
        {"/mnt/ram", "ram", DRIVE_FIXED},  // mounted twice: the last mount counts
        {"/media/u/STICK", "My Stick", DRIVE_REMOVABLE},
    };
    EXPECT_EQ(CurrentUserVolumes(), want);

    // The path must be a mount point, though a final slash is allowed; a folder inside a volume
    // answers DRIVE_NO_ROOT_DIR. /proc has a type here even though it isn't listed among the
    // user's volumes.
    const struct {
        const char* path;
        UINT type;
    } drives[] = {{"/media/u/STICK", DRIVE_REMOVABLE}, {"/media/u/STICK/", DRIVE_REMOVABLE},
                  {"/media/u/STICK/sub", DRIVE_NO_ROOT_DIR}, {"/home/u/share", DRIVE_REMOTE},
                  {"/proc", DRIVE_FIXED}, {"/", DRIVE_FIXED}, {"/media", DRIVE_NO_ROOT_DIR}};
    for (const auto& drive : drives) EXPECT_EQ(GetDriveType(drive.path), drive.type) << drive.path;
}

TEST_F(FakeVolumes, LabelsDecodeTheirEscapes) {
    // A complete escape becomes its character, even a '/'. One cut short stays as written, and so
    // does \x00, which would otherwise put a zero byte into the label.
    const struct {
        const char* escaped;
        const char* label;
    } cases[] = {{"My\\x20Stick", "My Stick"}, {"a\\x2fb", "a/b"}, {"plain", "plain"},
                 {"broken\\x2", "broken\\x2"}, {"zero\\x00", "zero\\x00"}};
    for (const auto& c : cases) EXPECT_EQ(DecodeLabel(c.escaped), c.label) << c.escaped;
}

TEST_F(FakeVolumes, MonitorReportsAStickArrivingAndLeaving) {
    // The table must be in place before the monitor is made: volumes mounted by then are its
    // starting point and not arrivals, so the first check reports nothing.
    Mount(kBaseTable);
    std::vector<std::pair<WPARAM, std::string>> events;
    VolumeMonitor monitor([&](WPARAM event, const Volume& volume) {
        events.emplace_back(event, volume.label);
    });
    monitor.Check();
    EXPECT_TRUE(events.empty());

    Mount(std::string(kBaseTable) + "40 22 8:17 / /media/u/STICK rw - vfat " + Device("sdb1") +
          " rw\n");
    // Events are delivered during Check itself, so the list can be compared straight after the
    // last call without waiting.
    monitor.Check();
    Mount(kBaseTable);
    monitor.Check();
    // The removal still carries the label, although the stick's row is gone from the table by
    // then.
    const std::vector<std::pair<WPARAM, std::string>> want = {
        {DBT_DEVICEARRIVAL, "My Stick"}, {DBT_DEVICEREMOVECOMPLETE, "My Stick"}};
    EXPECT_EQ(events, want);

    // The record names the volume by its mount path.
    const DEV_BROADCAST_VOLUME record = VolumeRecord({"/media/u/STICK", "My Stick", DRIVE_REMOVABLE});
    EXPECT_EQ(record.hdr.dbch_devicetype, DBT_DEVTYP_VOLUME);
    EXPECT_STREQ(record.dbcv_path, "/media/u/STICK");
}

// The namespace over the test's home folder.
class Namespace : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = test::Folders().home;
        // The first test in a process gets ns0, the next ns1. Tests may therefore remove folders
        // below base_ without disturbing each other, while Pictures is shared.
        base_ = home_ + "/ns" + std::to_string(counter_++);
        MakeFolder(home_ + "/Pictures");
        MakeFolder(base_);
        // The capital in Beta tells byte order from order without regard to case, and only alpha
        // has a folder inside, for the subfolder attribute.
        MakeFolder(base_ + "/Beta");
        MakeFolder(base_ + "/alpha");
        MakeFolder(base_ + "/alpha/inner");
        MakeFolder(base_ + "/.hidden");
        WriteText(base_ + "/zeta.jpg", "x");
        WriteText(base_ + "/Apple.txt", "x");
        ::symlink((base_ + "/alpha").c_str(), (base_ + "/link-to-alpha").c_str());
        ASSERT_EQ(SHGetDesktopFolder(&desktop_.p), S_OK);
    }

    // Returns a list the caller must free, usually by way of ListHolder, or null when the path is
    // refused.
    LPITEMIDLIST Parse(const std::string& path) {
        LPITEMIDLIST list = nullptr;
        ULONG eaten = 0;
        if (FAILED(desktop_->ParseDisplayName(nullptr, nullptr, path.c_str(), &eaten, &list,
                                              nullptr)))
            return nullptr;
        return list;
    }
    std::string PathOf(LPCITEMIDLIST list) {
        char path[4096];
        return SHGetPathFromIDList(list, path, sizeof path) ? path : "<none>";
    }

    std::string home_, base_;
    Ref<IShellFolder> desktop_;
    static inline int counter_ = 0;
};

TEST_F(Namespace, DesktopHoldsHomePicturesAndComputer) {
    // Compared without sorting, so the order of the three entries is checked too.
    const std::vector<std::string> top = {kHomeName, "Pictures", kComputerName};
    EXPECT_EQ(ChildNames(desktop_.p, SHCONTF_FOLDERS), top);

    ListHolder computer;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer.list), S_OK);
    EXPECT_EQ(PathOf(computer.list), "<none>");
    EXPECT_EQ(NameOf(desktop_.p, computer.list, SHGDN_INCLUDE_NONFILESYS), kComputerName);
    Ref<IShellFolder> drives;
    ASSERT_EQ(desktop_->BindToObject(computer.list, nullptr, IID::IShellFolder,
                                     reinterpret_cast<void**>(&drives.p)),
              S_OK);
    const std::vector<std::string> volumes = ChildNames(drives.p, SHCONTF_FOLDERS);
    // These are the volumes of the machine running the test, so no more than the first can be
    // known in advance.
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front(), kFileSystemName);

    ListHolder home;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &home.list), S_OK);
    EXPECT_EQ(PathOf(home.list), home_);
    ListHolder pictures;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_MYPICTURES, &pictures.list), S_OK);
    EXPECT_EQ(PathOf(pictures.list), home_ + "/Pictures");
    // The mask works both ways: it goes in with the attributes asked about and comes out with
    // those that hold. Delete and rename are asked for here so that their absence from the answer
    // means something.
    SFGAOF attributes = SFGAO_CANDELETE | SFGAO_CANRENAME | SFGAO_FOLDER | SFGAO_FILESYSTEM;
    LPCITEMIDLIST homeItem = home.list;
    ASSERT_EQ(desktop_->GetAttributesOf(1, &homeItem, &attributes), S_OK);
    EXPECT_EQ(attributes, SFGAO_FOLDER | SFGAO_FILESYSTEM) << "the home folder is never deleted";
}

TEST_F(Namespace, PathsParseToOneIdentityAndBack) {
    ListHolder real{Parse(base_ + "/alpha/inner")};
    ASSERT_NE(real.list, nullptr);
    EXPECT_EQ(PathOf(real.list), base_ + "/alpha/inner");
    // A link and a path with ".." name the same folder: the same list.
    ListHolder viaLink{Parse(base_ + "/link-to-alpha/inner")};
    ListHolder viaDots{Parse(base_ + "/Beta/../alpha/inner/")};
    ASSERT_NE(viaLink.list, nullptr);
    ASSERT_NE(viaDots.list, nullptr);
    // CompareIDs puts the order into the low 16 bits of its result, read as a signed number; 0
    // means equal, which is also S_OK.
    EXPECT_EQ(desktop_->CompareIDs(0, real.list, viaLink.list), S_OK);
    EXPECT_EQ(HRESULT_CODE_SHORT(desktop_->CompareIDs(0, real.list, viaDots.list)), 0);
    EXPECT_EQ(Parse(base_ + "/not-there"), nullptr);
    // The desktop takes absolute paths, as it has no folder of its own to start from.
    EXPECT_EQ(Parse("relative/path"), nullptr);

    // A file-system folder parses names relative to itself.
    ListHolder baseList{Parse(base_)};
    Ref<IShellFolder> folder;
    ASSERT_EQ(desktop_->BindToObject(baseList.list, nullptr, IID::IShellFolder,
                                     reinterpret_cast<void**>(&folder.p)),
              S_OK);
    ListHolder relative;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, "alpha/inner", nullptr, &relative.list,
                                       nullptr),
              S_OK);
    // The list is relative to the folder, yet the parsing name is the full path.
    EXPECT_EQ(NameOf(folder.p, relative.list, SHGDN_FORPARSING), base_ + "/alpha/inner");
    // Inside a folder ".." is refused even where it would lead back to something that exists, as
    // in "alpha/../alpha". The desktop, in contrast, resolves it within an absolute path.
    for (const char* bad : {"../ns0", "alpha/../alpha", "missing"}) {
        LPITEMIDLIST list = nullptr;
        EXPECT_TRUE(FAILED(folder->ParseDisplayName(nullptr, nullptr, bad, nullptr, &list, nullptr)))
            << bad;
    }
}

TEST_F(Namespace, FoldersEnumerateSortAndAnswerAttributes) {
    ListHolder baseList{Parse(base_)};
    Ref<IShellFolder> folder;
    ASSERT_EQ(desktop_->BindToObject(baseList.list, nullptr, IID::IShellFolder,
                                     reinterpret_cast<void**>(&folder.p)),
              S_OK);
    // A link to a folder is listed with the folders, and a name with a leading dot appears when
    // hidden items are asked for.
    const struct {
        DWORD flags;
        std::vector<std::string> names;
    } listings[] = {
        {SHCONTF_FOLDERS, {"Beta", "alpha", "link-to-alpha"}},
        {SHCONTF_NONFOLDERS, {"Apple.txt", "zeta.jpg"}},
        {SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, {".hidden", "Beta", "alpha", "link-to-alpha"}},
    };
    for (const auto& listing : listings) {
        std::vector<std::string> names = ChildNames(folder.p, listing.flags);
        // Sorts by bytes, where '.' comes before capitals and capitals before small letters; the
        // expected names are written in that order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, listing.names) << listing.flags;
    }

    // Folders before files, names without regard to case.
    const char* order[] = {"alpha", "Beta", "link-to-alpha", "Apple.txt", "zeta.jpg"};
    // Compares each neighbour pair both ways, four pairs for five names. "alpha" before "Beta"
    // shows that case is ignored, and "link-to-alpha" before "Apple.txt" that folders come first.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        ListHolder a, b;
        ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, order[i], nullptr, &a.list, nullptr), S_OK);
        ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, order[i + 1], nullptr, &b.list, nullptr),
                  S_OK);
        EXPECT_EQ(HRESULT_CODE_SHORT(folder->CompareIDs(0, a.list, b.list)), -1) << order[i];
        EXPECT_EQ(HRESULT_CODE_SHORT(folder->CompareIDs(0, b.list, a.list)), 1) << order[i];
    }

    // The link answers like its target, including the subfolder inside alpha, and adds SFGAO_LINK.
    // Beta is empty and so lacks SFGAO_HASSUBFOLDER.
    const struct {
        const char* name;
        SFGAOF want;
    } attributes[] = {
        {"alpha", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER | SFGAO_CANDELETE},
        {"Beta", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANDELETE},
        {"link-to-alpha", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER | SFGAO_LINK |
                              SFGAO_CANDELETE},
        {"zeta.jpg", SFGAO_FILESYSTEM | SFGAO_CANDELETE},
    };
    // SFGAO_REMOVABLE and SFGAO_SHARE are asked for but expected nowhere, so the call has to clear
    // them.
    const SFGAOF asked = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER | SFGAO_LINK |
                         SFGAO_CANDELETE | SFGAO_REMOVABLE | SFGAO_SHARE;
    for (const auto& c : attributes) {
        ListHolder item;
        ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, c.name, nullptr, &item.list, nullptr),
                  S_OK);
        // Set anew for each item, because the call overwrites the mask with its answer.
        SFGAOF got = asked;
        LPCITEMIDLIST items = item.list;
        ASSERT_EQ(folder->GetAttributesOf(1, &items, &got), S_OK);
        EXPECT_EQ(got, c.want) << c.name;
    }
    // A folder removed after its item was made answers nothing.
    ListHolder gone;
    // The item has to be made first, since parsing refuses a name that doesn't exist.
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, "Beta", nullptr, &gone.list, nullptr), S_OK);
    ::rmdir((base_ + "/Beta").c_str());
    SFGAOF got = asked;
    LPCITEMIDLIST items = gone.list;
    // The call still succeeds; that the folder is gone shows in the emptied mask.
    ASSERT_EQ(folder->GetAttributesOf(1, &items, &got), S_OK);
    EXPECT_EQ(got, 0u);
}

TEST_F(Namespace, LongNamesComeAsAllocatedText) {
    std::string deep = base_;
    // Each round adds 24 bytes, and a folder per level, until the path has at least 300. That is
    // past MAX_PATH, 260 in Windows, so the name has to come as allocated text.
    while (deep.size() < 300) {
        deep += "/folder-with-a-long-name";
        MakeFolder(deep);
    }
    ListHolder list{Parse(deep)};
    ASSERT_NE(list.list, nullptr);
    STRRET answer{};
    ASSERT_EQ(desktop_->GetDisplayNameOf(list.list, SHGDN_FORPARSING, &answer), S_OK);
    EXPECT_EQ(answer.uType, STRRET_WSTR);
    std::string text;
    ASSERT_EQ(StrRetToString(&answer, list.list, text), S_OK);
    EXPECT_EQ(text, deep);
    char tooSmall[16];
    EXPECT_FALSE(SHGetPathFromIDList(list.list, tooSmall, sizeof tooSmall));
    // On failure the buffer holds an empty string and not the start of the path, which could name
    // another folder.
    EXPECT_STREQ(tooSmall, "");
}

TEST_F(Namespace, FileInformationByPathNameAndList) {
    SHFILEINFO info{};
    ASSERT_NE(SHGetFileInfo((base_ + "/zeta.jpg").c_str(), 0, &info, sizeof info,
                            SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ATTRIBUTES),
              0u);
    // The flags choose which fields are filled; a result of 0 means failure.
    EXPECT_STREQ(info.szDisplayName, "zeta.jpg");
    EXPECT_STREQ(info.szTypeName, "JPEG image");
    EXPECT_EQ(info.dwAttributes & SFGAO_FOLDER, 0u);
    EXPECT_EQ(SHGetFileInfo((base_ + "/missing").c_str(), 0, &info, sizeof info, SHGFI_TYPENAME), 0u);

    // By name alone: nothing is touched.
    ASSERT_NE(SHGetFileInfo("/nowhere/x.PNG", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                            SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME),
              0u);
    // The type comes from the extension, whatever its case.
    EXPECT_STREQ(info.szTypeName, "PNG image");

    // Icons: one index per icon name, the same for the life of the process.
    SHGetFileInfo((base_ + "/alpha").c_str(), 0, &info, sizeof info,
                  SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    const int folderIcon = info.iIcon;
    EXPECT_EQ(SystemIconName(folderIcon), "folder");
    SHGetFileInfo((base_ + "/Beta").c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX);
    // Another folder gets the same index, even though SHGFI_SMALLICON was left out this time: the
    // index stands for the icon's name, not its size.
    EXPECT_EQ(info.iIcon, folderIcon);
    SHGetFileInfo((base_ + "/alpha").c_str(), 0, &info, sizeof info,
                  SHGFI_SYSICONINDEX | SHGFI_OPENICON);
    EXPECT_EQ(SystemIconName(info.iIcon), "folder-open");

    ListHolder list{Parse(base_ + "/alpha")};
    EXPECT_EQ(SHGetFileInfo(list.list, 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u)
        << "a list needs SHGFI_PIDL";
    ASSERT_NE(SHGetFileInfo(list.list, 0, &info, sizeof info,
                            SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES),
              0u);
    EXPECT_STREQ(info.szDisplayName, "alpha");
    EXPECT_NE(info.dwAttributes & SFGAO_HASSUBFOLDER, 0u);
}

TEST(FreeSpace, MeasuredInTheBackgroundAndReported) {
    // Forgets earlier measurements, so that the first question below has no answer yet.
    ResetDiskFreeBytes();
    int reports = 0;
    SetDiskFreeListener([&] { ++reports; });
    std::uint64_t bytes = 1;
    const std::string folder = test::Folders().scratch;
    // Asking starts the measurement without waiting for it, and the false answer leaves the caller
    // to ask again after the report.
    EXPECT_FALSE(GetDiskFreeBytes(folder, bytes)) << "nothing is known before the first measurement";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reports == 0 && std::chrono::steady_clock::now() < deadline) {
        // Qt delivers queued events while the thread's event loop runs, so the loop is turned by
        // hand here; sleeping alone wouldn't let them through.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(reports, 1);
    ASSERT_TRUE(GetDiskFreeBytes(folder, bytes));
    struct statvfs info;
    ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
    EXPECT_GT(bytes, 0u);
    // Both sides are cut to steps of 4096 blocks, 16 MiB with 4 KiB blocks, to allow for other
    // writers: 1,000,000 and 1,000,400 free blocks both give 244.
    EXPECT_EQ(bytes / info.f_frsize / 4096, std::uint64_t(info.f_bavail) / 4096)
        << "what the user may write on the same volume, give or take what others wrote meanwhile";
    std::uint64_t none = 7;
    EXPECT_FALSE(GetDiskFreeBytes("/no/such/folder", none));
    // The listener refers to the local counter, so it is taken away before the counter goes out of
    // scope.
    SetDiskFreeListener(nullptr);
}

}  // namespace
}  // namespace kovanta
