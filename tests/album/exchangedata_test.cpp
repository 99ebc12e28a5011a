/*
 * Checks CExchangeData, a list of items with a cursor, and CExchangeItem, one entry with a path,
 * indices, flags and typed properties. The tests build lists by hand or read them from text,
 * records and files, then look at what the fix-up moved from the properties into the item's own
 * fields. Others cover the cursor's range, searching, removal, saving, the read limit and the
 * trace output. The supported extensions and the registered formats are set through the class
 * rather than an object, so they are shared by all lists.
 */
#include "album/exchangedata.h"
#include "tests/album/albumrecords.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace {

using namespace kovanta::test;

// Flags of 0 are replaced by the default 0x5, while other values are kept as given. A new list is
// already at its end, and moving in it gives the placeholder item instead of failing.
TEST(CExchangeData, FlagsAndInitialState) {
    EXPECT_EQ(CExchangeData(0).GetFlags(), 0x5u);
    EXPECT_EQ(CExchangeData(0x10).GetFlags(), 0x10u);
    EXPECT_EQ(CExchangeData(0x21).GetFlags(), 0x21u);
    CExchangeData data;
    EXPECT_EQ(data.GetCount(), 0);
    EXPECT_EQ(data.GetCursor(), 0);
    EXPECT_EQ(data.GetFormat(), CF_HDROP);
    EXPECT_EQ(data.GetDropEffect(), 1u);
    EXPECT_TRUE(data.IsAtEnd());
    EXPECT_EQ(data.MoveFirst().GetName(), "<<Invalid Item>>");
}

// A new item becomes the current one and takes its list position as image index, with -1 for no
// page. Until a path is set, path and name both fall back to the element's name.
TEST(CExchangeData, AddItem) {
    CExchangeData data;
    CExchangeItem& album = data.AddItem(XPID_ALBUM);
    CExchangeItem& page = data.AddItem(XPID_PAGE);
    EXPECT_EQ(data.GetCursor(), 1);
    EXPECT_EQ(page.GetKind(), UINT(XPID_PAGE));
    EXPECT_EQ(page.GetProps().GetKind(), UINT(XPID_PAGE));
    EXPECT_EQ(page.GetElement().GetName(), "Page");
    EXPECT_EQ(page.GetPath(), "Page");
    EXPECT_EQ(page.GetName(), "Page");
    EXPECT_EQ(page.GetImageIndex(), 1);
    EXPECT_EQ(page.GetPageIndex(), -1);
    EXPECT_EQ(album.GetImageIndex(), 0);
    EXPECT_EQ(&data.GetAt(0), &album);  // items keep their place as the list grows
}

// The cursor ranges from -1, before the first item, to the item count, after the last. Larger
// moves stop at these two ends: from 1, a move by -5 gives -1, and the next move by 1 lands on
// item 0. At either end the invalid item is returned.
TEST(CExchangeData, CursorStaysWithinTheList) {
    CExchangeData data;
    for (int i = 0; i < 3; ++i) data.AddItem(XPID_IMAGE);
    data.MoveFirst();
    EXPECT_EQ(&data.MoveBy(1), &data.GetAt(1));
    EXPECT_TRUE(data.IsInvalid(data.MoveBy(-5)));
    EXPECT_EQ(data.GetCursor(), -1);
    EXPECT_EQ(&data.MoveBy(1), &data.GetAt(0));
    EXPECT_TRUE(data.IsInvalid(data.MoveBy(100)));
    EXPECT_EQ(data.GetCursor(), 3);
    EXPECT_TRUE(data.IsAtEnd());
    // The cursor is at 3 here, so adding this largest int directly would overflow; the move has to
    // be limited before or without that sum.
    EXPECT_TRUE(data.IsInvalid(data.MoveBy(2147483647)));
    EXPECT_EQ(data.GetCursor(), 3);
    EXPECT_EQ(&data.MoveBy(-1), &data.GetAt(2));
    // Removing keeps the others in order and the cursor on its item.
    data.GetAt(0).SetPath("/a.jpg");
    data.GetAt(2).SetPath("/c.jpg");
    data.RemoveAt(1);
    // Only two items are left after the first removal, so index 2 is out of range and ignored,
    // just as -1 is. The cursor was on item 2 and has followed "/c.jpg" to position 1.
    data.RemoveAt(2);
    data.RemoveAt(-1);
    EXPECT_EQ(data.GetCount(), 2);
    EXPECT_EQ(data.GetAt(1).GetPath(), "/c.jpg");
    EXPECT_EQ(data.GetCursor(), 1);
    data.RemoveAt(0);
    EXPECT_EQ(data.GetCursor(), 0);
    EXPECT_EQ(data.MoveBy(0).GetPath(), "/c.jpg");
    data.RemoveAt(0);
    EXPECT_EQ(data.GetCursor(), 0);
    EXPECT_TRUE(data.IsAtEnd());
    data.Clear();
    EXPECT_EQ(data.GetCount(), 0);
    EXPECT_EQ(data.GetCursor(), 0);
}

// FindKind leaves the cursor on the item it finds, or at the end of the list when it returns null.
TEST(CExchangeData, FindKindAndFindByPath) {
    CExchangeData data;
    data.AddItem(XPID_ALBUM);
    data.AddItem(XPID_PAGE);
    data.AddItem(XPID_IMAGE).SetPath("/a/x.jpg");
    data.AddItem(XPID_IMAGE).SetPath("/a/y.jpg");
    data.AddItem(XPID_IMAGE).SetPath("/a/x.jpg");
    EXPECT_EQ(data.FindKind(XPID_IMAGE), &data.GetAt(2));
    EXPECT_EQ(data.GetCursor(), 2);
    EXPECT_EQ(data.FindKind(XPID_LAYOUT), nullptr);
    EXPECT_TRUE(data.IsAtEnd());

    // 77 is the position of neither item, so the reset done by FindByPath shows. Both items with
    // the path get their list position back as image index, and the last of them is returned.
    data.GetAt(2).SetImageIndex(77);
    data.GetAt(4).SetImageIndex(77);
    EXPECT_EQ(data.FindByPath("/a/x.jpg"), &data.GetAt(4));
    EXPECT_EQ(data.GetAt(2).GetImageIndex(), 2);
    EXPECT_EQ(data.GetAt(4).GetImageIndex(), 4);
    EXPECT_EQ(data.FindByPath("/A/X.JPG"), nullptr);  // with case
}

// A copy takes over the path and the place flags only. It gets its own position, 1, as image index
// instead of the source's 9, no page instead of page 4, and none of the properties.
TEST(CExchangeData, AppendCopy) {
    CExchangeData data;
    data.AddItem(XPID_ALBUM);
    CExchangeItem source("/pics/a.jpg");
    source.SetImageIndex(9);
    source.SetPlaceFlags(0x800);
    source.SetPageIndex(4);
    source.GetProp(XPID_NAME).SetStr("not copied");
    EXPECT_EQ(data.AppendCopy(source), 1);
    CExchangeItem& copy = data.GetAt(1);
    EXPECT_EQ(copy.GetPath(), "/pics/a.jpg");
    EXPECT_EQ(copy.GetName(), "a.jpg");
    EXPECT_EQ(copy.GetPlaceFlags(), 0x800u);
    EXPECT_EQ(copy.GetImageIndex(), 1);
    EXPECT_EQ(copy.GetPageIndex(), -1);
    EXPECT_EQ(copy.GetProps().GetCount(), 0u);
}

TEST(CExchangeData, FixUpFromProperties) {
    const std::string text =
        "<Album><PageSize>1 2</PageSize>"
        "<Page><AUID>7 2 -1 0</AUID><OPID>1</OPID>"
        "<Image><AUID>8 2 1 0</AUID><State>2048</State><FilePath>/p/c.jpg</FilePath>"
        "<OPID>4</OPID>"
        "<Image><AUID>not numbers</AUID><FilePath>/p/d.jpg</FilePath>"
        "<Image><State>x</State><FilePath>/p/e.jpg</FilePath>"
        "<Layout><FilePath>/p/f.jpg</FilePath>";
    // With the default flags, reading also moves properties into the item's fields. The AUID text
    // holds unique id, page index and image index in that order, so "8 2 1 0" is id 8, page 2,
    // image 1. State 2048 is 0x800, the flag of a text place, and OPID gives the change kind.
    CExchangeData fixed;
    fixed.ReadText(text);
    ASSERT_EQ(fixed.GetCount(), 6);
    EXPECT_EQ(fixed.GetAt(1).GetUniqueId(), 7u);
    EXPECT_EQ(fixed.GetAt(1).GetPageIndex(), 2);
    EXPECT_EQ(fixed.GetAt(1).GetImageIndex(), -1);
    EXPECT_EQ(fixed.GetAt(1).GetChangeKind(), UINT(XCHG_PAGE_INS));
    CExchangeItem& cell = fixed.GetAt(2);
    EXPECT_EQ(cell.GetUniqueId(), 8u);
    EXPECT_EQ(cell.GetPageIndex(), 2);
    EXPECT_EQ(cell.GetImageIndex(), 1);
    EXPECT_EQ(cell.GetPlaceFlags(), 0x800u);
    EXPECT_TRUE(cell.IsTextPlace());
    EXPECT_EQ(cell.GetPath(), "/p/c.jpg");
    EXPECT_EQ(cell.GetChangeKind(), UINT(XCHG_IMAGE_CHG));
    // Text that is not four numbers is still a RECT: the path is taken all the same.
    EXPECT_EQ(fixed.GetAt(3).GetPath(), "/p/d.jpg");
    // The unreadable AUID counts as zeros and is still applied: otherwise the index would be 3,
    // the item's list position.
    EXPECT_EQ(fixed.GetAt(3).GetImageIndex(), 0);
    // A State that is not a number is still a UINT (0); the path follows.
    EXPECT_EQ(fixed.GetAt(4).GetPath(), "/p/e.jpg");
    // Only Image items follow their FilePath.
    EXPECT_EQ(fixed.GetAt(5).GetPath(), "Layout");

    // In raw mode the properties are read but not applied, so each item keeps the values it was
    // given when added.
    CExchangeData raw(XCHG_FMT_RAW);
    raw.ReadText(text);
    ASSERT_EQ(raw.GetCount(), 6);
    for (int i = 0; i < raw.GetCount(); ++i) {
        EXPECT_EQ(raw.GetAt(i).GetPageIndex(), -1);
        EXPECT_EQ(raw.GetAt(i).GetImageIndex(), i);
        EXPECT_EQ(raw.GetAt(i).GetPath(), raw.GetAt(i).GetElement().GetName());
    }
}

// The fix-up takes AUID, then State, then FilePath, and ends at the first property of the wrong
// type. What was applied before stays, so id and index are set while the flags remain 0 and the
// path remains the element's name. The second number given to SetTriple comes back as the image
// index, though the text form has the page index second.
TEST(CExchangeItem, AMistypedPropertyEndsOnlyThatItemsFixUp) {
    CExchangeItem item(XPID_IMAGE);
    item.GetProp(XPID_AUID).SetTriple(5, 6, 7);
    item.GetProp(XPID_STATE).SetStr("0x400");  // wrong type: the fix-up stops here
    item.GetProp(XPID_FILEPATH).SetStr("/p/x.jpg");
    item.LoadFromProps();
    EXPECT_EQ(item.GetUniqueId(), 5u);
    EXPECT_EQ(item.GetImageIndex(), 6);
    EXPECT_EQ(item.GetPlaceFlags(), 0u);
    EXPECT_EQ(item.GetPath(), "Image");
}

// A path is split after its last slash: the folder keeps the slash, and a path ending in one has
// an empty name. Items made from a path have kind 0.
TEST(CExchangeItem, PathsAndNames) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/ann/a.jpg", "/home/ann/", "a.jpg"},
        {"/a.jpg", "/", "a.jpg"},
        {"plain.jpg", "", "plain.jpg"},
        {"/home/ann/", "/home/ann/", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CExchangeItem item{std::string_view(c.path)};
        EXPECT_EQ(item.GetFolder(), c.folder) << c.path;
        EXPECT_EQ(item.GetName(), c.name) << c.path;
        EXPECT_EQ(item.GetKind(), 0u);
    }
    CExchangeItem item(std::string_view("/home/ann/a.jpg"));
    // An empty name is ignored, as it would leave just the folder; any other name replaces the
    // part after the last slash.
    item.SetName("");
    EXPECT_EQ(item.GetPath(), "/home/ann/a.jpg");
    item.SetName("b.jpg");
    EXPECT_EQ(item.GetPath(), "/home/ann/b.jpg");
    EXPECT_EQ(item.GetName(), "b.jpg");
}

// The extension is what follows the last dot of the file name, compared without case. A dot in a
// folder name does not count, so "/p.jpg/README" has none, and "/p/x.jpg." ends in an empty one. A
// name that starts with its only dot, as ".cmp" does, still has an extension.
TEST(CExchangeItem, SupportedExtensions) {
    CExchangeData installs;
    struct Case {
        const char* path;
        bool supported;
    } cases[] = {
        {"/p/picture.JPG", true}, {"/p/scan.tiff", true}, {"/p/a.b.png", true},
        {"/p/archive.zip", false}, {"/p/README", false}, {"/p.jpg/README", false},
        {"/p/jpg", false},        {"/p/.cmp", true},     {"/p/x.jpg.", false},
    };
    for (const Case& c : cases) {
        // The comparison with 0 turns the result into a bool, so any nonzero answer equals true.
        EXPECT_EQ(CExchangeItem(std::string_view(c.path)).HasSupportedExtension() != 0,
                  c.supported)
            << c.path;
    }
    EXPECT_EQ(CExchangeData::SupportedExtensions().size(), 13u);
    CExchangeData::SetSupportedExtensions({"zip"});
    EXPECT_TRUE(CExchangeItem(std::string_view("/p/archive.zip")).HasSupportedExtension());
    EXPECT_FALSE(CExchangeItem(std::string_view("/p/a.jpg")).HasSupportedExtension());
    // Creating another list must not bring the 13 built-in extensions back over the replacement.
    CExchangeData keepsReplacement;
    EXPECT_EQ(CExchangeData::SupportedExtensions().size(), 1u);
}

TEST(CExchangeItem, FileTests) {
    const std::string file = ScratchPath("tests/a.jpg");
    WriteFileBytes(file, "x");
    CExchangeItem item{std::string_view(file)};
    EXPECT_TRUE(item.Exists());
    EXPECT_TRUE(item.CanOpenExclusive());
    {
        // A flock lock belongs to the open file description, not to the process, so this shared
        // lock conflicts with an exclusive one even within the same test. Closing the only
        // descriptor releases it.
        int fd = ::open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);  // as the album document holds its open file
        EXPECT_FALSE(item.CanOpenExclusive());
        ::close(fd);
    }
    EXPECT_TRUE(item.CanOpenExclusive());
    CExchangeItem folder{std::string_view(Folders().scratch)};
    EXPECT_TRUE(folder.Exists());
    CExchangeItem missing{std::string_view(ScratchPath("tests/none.jpg"))};
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.CanOpenExclusive());
}

// SetTargetFolder returns the folder in force afterwards. A regular file or a path that does not
// exist is refused, and the folder set earlier stays.
TEST(CExchangeData, TargetFolder) {
    CExchangeData data;
    const std::string folder = Folders().scratch;
    EXPECT_EQ(data.SetTargetFolder(folder), folder);
    const std::string file = ScratchPath("target/file.txt");
    WriteFileBytes(file, "x");
    EXPECT_EQ(data.SetTargetFolder(file), folder);
    EXPECT_EQ(data.SetTargetFolder(ScratchPath("target/none")), folder);
}

// Saves one list in both forms and reads each back. The format code 0xC002 travels as a name, in
// the Format property of the Album item.
TEST(CExchangeData, SaveAndLoadFiles) {
    CExchangeData::SetRegisteredFormats(0xC001, 0xC002, 0xC003);
    CExchangeData data;
    AddAlbumItem(data);
    AddPageItem(data, 1);
    AddImageItem(data, 8, 0, "/home/ann/Pictures/beach.jpg", "");
    data.SetFormat(0xC002);
    const std::string text = ScratchPath("dump/record.xml");
    const std::string binary = ScratchPath("dump/record.bin");
    ASSERT_TRUE(data.SaveFile(text, TRUE));
    ASSERT_TRUE(data.SaveFile(binary, FALSE));
    // Read from the saved list itself, not from a file: SaveFile adds the property to the object
    // in memory.
    EXPECT_EQ(data.GetAt(0).GetProp(XPID_FORMAT).GetStr(), "CF_NORVALE_PAGE");

    for (const auto& [path, textForm] : {std::pair{text, TRUE}, std::pair{binary, FALSE}}) {
        CExchangeData back;
        back.LoadFile(path, textForm);
        ASSERT_EQ(back.GetCount(), 3) << path;
        EXPECT_EQ(back.GetAt(0).GetProp(XPID_FORMAT).GetStr(), "CF_NORVALE_PAGE");
        EXPECT_EQ(back.GetAt(2).GetPath(), "/home/ann/Pictures/beach.jpg");
    }
    struct Name {
        WORD cf;
        const char* name;
    } names[] = {{CF_HDROP, "CF_HDROP"},         {0xC001, "CF_CEXCHNAGEDATA"},
                 {0xC002, "CF_NORVALE_PAGE"},    {0xC003, "CF_NORVALE_IMAGE"},
                 {1, ""}};
    for (const Name& n : names) EXPECT_EQ(CExchangeData::FormatTraceName(n.cf), n.name);

    // No Album item: no Format property is added anywhere.
    CExchangeData cells;
    cells.AddItem(XPID_IMAGE);
    ASSERT_TRUE(cells.SaveFile(ScratchPath("dump/cells.bin"), FALSE));
    EXPECT_EQ(cells.GetAt(0).GetProps().GetCount(), 0u);

    // A file that cannot be created is not written.
    EXPECT_FALSE(data.SaveFile(ScratchPath("blocked") + "/nofolder/x.xml", TRUE));

    // Unlike SaveFile, which returns false, LoadFile throws when the file is missing or the path
    // is a folder.
    EXPECT_THROW(CExchangeData().LoadFile(ScratchPath("dump/none.xml"), TRUE), std::system_error);
    EXPECT_THROW(CExchangeData().LoadFile(Folders().scratch, TRUE), std::system_error);
}

// The old content is 5000 bytes, so that any part of it left behind would show up in the
// comparison. Mode 0640 differs from the 0644 that new files get under the common umask 022, which
// shows that the old file's permissions are kept. The mask 0777 drops the file type bits.
TEST(CExchangeData, SaveReplacesTheWholeFile) {
    const std::string path = ScratchPath("replace/album.abm");
    WriteFileBytes(path, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CExchangeData data;
    AddAlbumItem(data);
    ASSERT_TRUE(data.SaveFile(path, TRUE));
    EXPECT_EQ(ReadFileBytes(path), data.WriteText());
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Reaching the limit does not end a read; the next element beyond it does. With exactly 50 images
// the late description still belongs to the last one. With a 51st image the read stops there, and
// the description after it must not end up on item 50, which therefore has no properties.
TEST(CExchangeData, ReadsStopAtTheItemLimitAndSaySo) {
    constexpr int kLimit = 50;
    std::string text;
    std::string records("\x05{SAF}", 6);
    for (int i = 0; i < kLimit; ++i) {
        text += "<Image>";
        records += std::string("\xFF\xFF\x03\x00\x00\x00", 6);
    }
    struct Case {
        const char* name;
        std::string text, records;
        bool cut;
    };
    const Case cases[] = {
        {"at the limit", text + "<Description>late</Description>", records, false},
        {"one beyond", text + "<Image><Description>late</Description>",
         records + std::string("\xFF\xFF\x03\x00\x00\x00", 6), true},
    };
    for (const Case& c : cases) {
        CExchangeData fromText;
        fromText.SetReadLimit(kLimit);
        fromText.ReadText(c.text);
        EXPECT_EQ(fromText.GetCount(), kLimit) << c.name;
        EXPECT_EQ(fromText.GetReadCount(), kLimit) << c.name;
        EXPECT_EQ(fromText.WasCutShort(), c.cut) << c.name;
        EXPECT_EQ(fromText.GetAt(kLimit - 1).GetProps().GetCount(), c.cut ? 0u : 1u) << c.name;
        CExchangeData fromRecords;
        fromRecords.SetReadLimit(kLimit);
        fromRecords.LoadFromGlobal(c.records);
        EXPECT_EQ(fromRecords.GetCount(), kLimit) << c.name;
        EXPECT_EQ(fromRecords.WasCutShort(), c.cut) << c.name;
        // A new read starts uncut.
        fromRecords.LoadFromGlobal(records);
        EXPECT_FALSE(fromRecords.WasCutShort()) << c.name;
    }
    EXPECT_EQ(CExchangeData().WasCutShort(), FALSE);
    EXPECT_EQ(CExchangeData::kMaxReadItems, kovanta::kAlbumFileLimits.maxItems)
        << "records carry whatever an album may hold";
}

TEST(CExchangeData, Trace) {
    CExchangeData data;
    data.AddItem(XPID_PAGE);
    CExchangeItem& cell = data.AddItem(XPID_IMAGE);
    cell.SetPath("/p/a.jpg");
    cell.SetPageIndex(2);
    cell.SetChangeKind(XCHG_IMAGE_DEL);
    // 5 is not a change kind that trace has a name for, so it is printed as NONE. The other image
    // shows its page, its index and the file name without the folder, while a Page item gets no
    // such details.
    data.AddItem(XPID_IMAGE).SetChangeKind(5);
    EXPECT_EQ(data.trace("undo"),
              "======== CExchangeData::trace[undo] ===========\n"
              "[0] Page \n"
              "[1] Image {pg2,im1, a.jpg} : IMAGE_DEL \n"
              "[2] Image {pg-1,im2, Image} : NONE \n"
              "=======================================\n");
}

}  // namespace
