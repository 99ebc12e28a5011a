// Reading bundles: a well-formed bundle is found entry by entry, and every malformed one is
// refused with a reason, never read past its end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/core/bytes.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"
#include "tests/support/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

// Checks the resource bundle reader against bundles made by WriteBundle. SampleResources supplies
// a good bundle, which is looked up entry by entry, cut at each length and patched at computed
// offsets; other cases wrap one bad payload in a valid table. A refusal must come with an error,
// and the malformed cases also look for the expected reason in it. The remaining tests cover
// reading from disk, including who owns the file and who may write it, and the UTF-8 check.
const std::string kData = KOVANTA_RES_TEST_DATA;

// Drops the 14-byte BMP file header, which a bitmap resource does not have. The info header then
// starts at offset 0, and the offsets patched in the bitmap cases count from there.
std::string Bitmap() { return test::ReadFileBytes(kData + "/tiny.bmp").substr(14); }

// Depth 2 gives a popup holding an empty popup, and depth 0 an empty menu. The level pointer stays
// valid because each vector receives one item only, and the pointer moves into that item after the
// push.
MenuTemplate NestedMenu(int depth) {
    MenuTemplate menu;
    std::vector<MenuItem>* level = &menu.items;
    for (int i = 0; i < depth; ++i) {
        MenuItem popup;
        popup.popup = true;
        popup.text = "p";
        level->push_back(popup);
        level = &level->back().items;
    }
    return menu;
}

DialogTemplate SmallDialog() {
    DialogTemplate d;
    // DS_SETFONT and the font belong together: the reader refuses a dialog that has a font without
    // this style, as a case below shows by clearing it.
    d.style = WS_POPUP | DS_SETFONT;
    d.font = DialogFont{8, 0, 0, 0, "MS Sans Serif"};
    DialogControl c;
    c.className = "BUTTON";
    c.text = NameOrId::Text("OK");
    c.id = 1;
    d.controls.push_back(c);
    return d;
}

// A bundle with one resource of each structured kind and a bitmap.
std::vector<BundleResource> SampleResources() {
    VersionInfo version;
    version.nodes.push_back({VersionNode::Kind::Text, "FileVersion", {}, "1.0", {}});
    // The list is not in order of kind and id, for instance string 7 comes before string 3. The
    // reader refuses entries out of order, so WriteBundle has to sort them, and a position in this
    // list is not a position in the bundle. Tests below depend on these ids and on the count of
    // ten.
    return {
        {std::uint16_t(ResourceType::String), 7, "seven"},
        {std::uint16_t(ResourceType::String), 3, "three"},
        {std::uint16_t(ResourceType::Menu), 128, WriteMenu(NestedMenu(2))},
        {std::uint16_t(ResourceType::Dialog), 534, WriteDialog(SmallDialog())},
        {std::uint16_t(ResourceType::Accelerators), 128,
         WriteAccelerators({{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}})},
        {std::uint16_t(ResourceType::Version), 1, WriteVersionInfo(version)},
        {std::uint16_t(ResourceType::Toolbar), 128, WriteToolbar({16, 15, {1, 0, 2}})},
        {std::uint16_t(ResourceType::Bitmap), 526, Bitmap()},
        {std::uint16_t(ResourceType::Icon), 533, test::ReadFileBytes(kData + "/tiny.ico")},
        {std::uint16_t(ResourceType::Html), 430, "<p>"},
    };
}

std::unique_ptr<ResourceBundle> Parse(std::string bytes, std::string* error = nullptr) {
    return ResourceBundle::FromBytes(std::move(bytes), error);
}

TEST(ResourceBundle, FindsEachResourceByKindAndId) {
    auto bundle = Parse(WriteBundle(SampleResources()));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Entries().size(), 10u);
    EXPECT_EQ(bundle->FindString(3), "three");
    EXPECT_EQ(bundle->FindString(7), "seven");
    EXPECT_EQ(bundle->FindString(5), std::nullopt);
    EXPECT_EQ(bundle->Find(ResourceType::Html, 430), "<p>");
    EXPECT_EQ(bundle->Find(ResourceType::Html, 128), std::nullopt);
    EXPECT_EQ(bundle->Find(ResourceType::Bitmap, 526), Bitmap());
    EXPECT_EQ(ReadMenu(*bundle->Find(ResourceType::Menu, 128)), NestedMenu(2));
    EXPECT_EQ(ReadDialog(*bundle->Find(ResourceType::Dialog, 534)), SmallDialog());
    // The low 16 bits equal the id of an existing dialog, so a lookup that cut the id to 16 bits
    // would wrongly find it.
    EXPECT_EQ(bundle->Find(ResourceType::Dialog, 0x10000 + 534), std::nullopt);
}

TEST(ResourceBundle, EveryShortenedBundleIsRefused) {
    std::string bytes = WriteBundle(SampleResources());
    // Stops one byte short of the full size, so every proper prefix has to be refused, even one
    // that lacks only the last byte of the last resource.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so that an over-read lands outside the allocation.
        std::string error;
        EXPECT_FALSE(Parse(bytes.substr(0, n), &error)) << n;
        EXPECT_FALSE(error.empty());
    }
}

// Byte offsets in a bundle written by WriteBundle.
constexpr std::size_t kCount = 8;
// An entry takes 12 bytes, little-endian: the kind in 16 bits at 0, the id in 16 bits at 2, the
// data's offset in 32 bits at 4 and its size in 32 bits at 8. Entry 1 therefore starts 12 bytes
// after the header.
std::size_t EntryAt(std::size_t i) { return ResourceBundle::kHeaderSize + i * 12; }

TEST(ResourceBundle, RefusesMalformedBundles) {
    const std::string good = WriteBundle(SampleResources());
    // Works on a fresh copy, so no change leaks into another case. The callback gets a pointer to
    // the byte at the given offset and must write within the bundle.
    auto patched = [&](std::size_t at, const std::function<void(std::uint8_t*)>& change) {
        std::string b = good;
        change(reinterpret_cast<std::uint8_t*>(b.data()) + at);
        return b;
    };
    // Looks the index up in the parsed bundle, because the table is in sorted order. If the
    // resource is missing, the test is marked as failed and 0 is returned only to go on.
    auto entryOf = [&](ResourceType type, unsigned id) {
        auto bundle = Parse(good);
        for (std::size_t i = 0; i < bundle->Entries().size(); ++i)
            if (bundle->Entries()[i].type == std::uint16_t(type) && bundle->Entries()[i].id == id)
                return i;
        ADD_FAILURE();
        return std::size_t(0);
    };
    // Reads the entry's offset field, which counts from the start of the bundle, so the result can
    // be passed to patched as it is.
    auto dataOf = [&](ResourceType type, unsigned id) {
        return std::size_t(LoadLE32(good.data() + EntryAt(entryOf(type, id)) + 4));
    };
    // The table around the payload is valid, so a refusal has to come from the check of that kind
    // of resource.
    auto single = [](ResourceType type, std::string bytes) {
        return WriteBundle({{std::uint16_t(type), 1, std::move(bytes)}});
    };
    std::string badUtf8 = "\xC3(";
    // One level deeper than the limit, the smallest depth that must be refused.
    std::string deep = WriteMenu(NestedMenu(kMaxResourceNesting + 1));
    std::string overlongText = WriteMenu(NestedMenu(1));
    // The item's flags start at 1 + 2 + 1 + 2 = 6 and its text length 12 bytes later, at 18. The
    // new value claims at least 255 bytes where the text is just "p".
    overlongText[1 + 2 + 1 + 2 + 12] = char(0xFF);  // the popup's text length
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // For "repeated", 526 << 16 | 2 stores kind 2 and id 526 in one write, which turns entry 1
    // into a copy of entry 0, the bitmap. "Out of order" gives entry 1 kind 1, below the 2 before
    // it. The offset 0xFFFFFFF0 is large enough that adding the size in 32 bits would wrap to a
    // small number and seem to fit.
    const Case cases[] = {
        {"empty", "", "not a resource bundle"},
        {"other magic", patched(0, [](std::uint8_t* p) { p[0] = 'X'; }), "not a resource bundle"},
        {"newer version", patched(4, [](std::uint8_t* p) { StoreLE16(p, 2); }), "version 2"},
        {"reserved set", patched(6, [](std::uint8_t* p) { p[0] = 1; }), "not supported"},
        {"huge count", patched(kCount, [](std::uint8_t* p) { StoreLE32(p, 0xFFFFFFFF); }),
         "entry table runs past the end"},
        {"count one too many", patched(kCount, [](std::uint8_t* p) { StoreLE32(p, LoadLE32(p) + 1); }),
         "lies outside the bundle"},
        {"unknown kind", patched(EntryAt(0), [](std::uint8_t* p) { StoreLE16(p, 10); }),
         "unknown resource kind 10"},
        {"repeated", patched(EntryAt(1), [](std::uint8_t* p) { StoreLE32(p, 526u << 16 | 2); }),
         "out of order or repeated"},
        {"id zero", patched(EntryAt(0) + 2, [](std::uint8_t* p) { StoreLE16(p, 0); }), "id 0"},
        {"out of order", patched(EntryAt(1), [](std::uint8_t* p) { StoreLE16(p, 1); }),
         "out of order or repeated"},
        {"offset inside the table", patched(EntryAt(0) + 4, [](std::uint8_t* p) { StoreLE32(p, 0); }),
         "lies outside the bundle"},
        {"offset past the end",
         patched(EntryAt(0) + 4, [](std::uint8_t* p) { StoreLE32(p, 0xFFFFFFF0); }),
         "lies outside the bundle"},
        {"size past the end", patched(EntryAt(0) + 8, [](std::uint8_t* p) { StoreLE32(p, 0xFFFFFFFF); }),
         "lies outside the bundle"},
        {"string not UTF-8", single(ResourceType::String, badUtf8), "not UTF-8"},
        {"menu nested too deeply", single(ResourceType::Menu, deep), "nested too deeply"},
        {"menu text past the end", single(ResourceType::Menu, overlongText), "text runs past the end"},
        {"menu item count past the end", single(ResourceType::Menu, std::string("\0\xFF\xFF", 3)),
         "count exceeds the data"},
        {"menu bytes left over", single(ResourceType::Menu, WriteMenu({}) + "x"), "bytes after the end"},
        {"menu option out of range",
         patched(dataOf(ResourceType::Menu, 128) + 1 + 2 + 1 + 2,
                 [](std::uint8_t* p) { StoreLE32(p, 0x80000000); }),
         "bad menu item flags"},
        {"dialog truncated", single(ResourceType::Dialog, WriteDialog(SmallDialog()).substr(0, 30)),
         "truncated"},
        {"dialog font without its style",
         patched(dataOf(ResourceType::Dialog, 534) + 1, [](std::uint8_t* p) { StoreLE32(p, 0); }),
         "font without its style"},
        {"accelerator without a key", single(ResourceType::Accelerators, WriteAccelerators({{0, 0, 1}})),
         "bad accelerator"},
        {"Shift on a character", single(ResourceType::Accelerators, WriteAccelerators({{FSHIFT, 'a', 1}})),
         "Shift or Control"},
        {"toolbar count past the end", single(ResourceType::Toolbar, std::string("\1\0\1\0\5\0", 6)),
         "count exceeds the data"},
        {"version kind unknown",
         single(ResourceType::Version, std::string(36, '\0') + std::string("\1\0\7\0\0\0\0", 7)),
         "bad version node kind"},
        {"bitmap header size",
         patched(dataOf(ResourceType::Bitmap, 526), [](std::uint8_t* p) { StoreLE32(p, 39); }),
         "unknown size"},
        {"bitmap taller than its pixels",
         patched(dataOf(ResourceType::Bitmap, 526) + 8, [](std::uint8_t* p) { StoreLE32(p, 3); }),
         "pixels run past the end"},
        {"bitmap colour table too long",
         single(ResourceType::Bitmap, [] {
             std::string b = Bitmap();
             // Eight bits per pixel allow 256 colours, so 257 is the first count that is too many.
             StoreLE16(b.data() + 14, 8);     // 8 bits per pixel
             StoreLE32(b.data() + 32, 257);  // colours used
             return b;
         }()),
         "colour table is too long"},
        {"icon image outside",
         patched(dataOf(ResourceType::Icon, 533) + 6 + 8, [](std::uint8_t* p) { StoreLE32(p, 1000); }),
         "outside the file"},
        {"icon marked as cursor",
         patched(dataOf(ResourceType::Icon, 533) + 2, [](std::uint8_t* p) { StoreLE16(p, 2); }),
         "not an icon file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Parse(c.bytes, &error));
        // Looking for the reason, and not just a refusal, shows that the intended check fired and
        // not an earlier one that happens to reject the same bytes.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ResourceBundle, FileReaderNamesTheFileInItsError) {
    std::string path = test::Folders().scratch + "/bad.enu";
    // Four matching bytes and nothing more: the start is recognised, so the error is about the
    // truncated header and not about the file being no bundle.
    test::WriteFileBytes(path, "KVRB");
    std::string error;
    EXPECT_FALSE(ResourceBundle::FromFile(path, &error));
    EXPECT_NE(error.find("bad.enu: resource bundle header is truncated"), std::string::npos) << error;
    EXPECT_FALSE(ResourceBundle::FromFile(path + ".missing", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A bundle is judged by the file that is read, not by the name it was reached by: a file put in
// place of the checked one before it is opened is not used. The name below passes every check by
// name; the file that opening it reaches fails one, or, in the last case, is the user's own and
// is the one read.
TEST(ResourceBundle, IsJudgedByTheFileThatIsRead) {
    // Both bundles are valid and hold string 7 with different text, so the text found tells which
    // of the two files was read.
    const std::string ours = WriteBundle({{std::uint16_t(ResourceType::String), 7, "ours"}});
    const std::string opened = WriteBundle({{std::uint16_t(ResourceType::String), 7, "opened"}});
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const std::string&)> spoil;
        const char* reason;  // empty: the opened file is read
    };
    const Case cases[] = {
        {"others may write it", false,
         [](const std::string& path) { ::chmod(path.c_str(), 0666); }, "other users may write it"},
        {"another user's", true,
         [](const std::string& path) {
             // A failing ASSERT_EQ returns from this lambda only, not from the test, and it needs
             // the lambda to return void.
             ASSERT_EQ(::chown(path.c_str(), test::kOtherUid, test::kOtherUid), 0);
         },
         "it belongs to another user"},
        {"our own", false, [](const std::string& path) { ::chmod(path.c_str(), 0600); }, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only root can give a file to another user, so without root this case is passed over and
        // the others still run.
        if (c.needsRoot && ::geteuid() != 0) continue;
        const std::string planted = test::Folders().scratch + "/planted" + std::to_string(n++);
        // The order matters: the file is written first, then spoiled, and only then placed behind
        // the name, so that it already has its final owner and mode when FromFile opens it.
        test::WriteFileBytes(planted, opened);
        c.spoil(planted);
        test::FileBehindItsName behind(planted, ours);
        std::string error;
        auto bundle = ResourceBundle::FromFile(behind.Path(), &error);
        if (*c.reason) {
            EXPECT_FALSE(bundle);
            // The words before the reason are part of the match, so the error must say that the
            // file is not used as well as why.
            EXPECT_NE(error.find("is not used: " + std::string(c.reason)), std::string::npos)
                << error;
        } else {
            ASSERT_TRUE(bundle) << error;
            EXPECT_EQ(bundle->FindString(7), "opened");
        }
    }
}

TEST(ResourceTemplates, Utf8Check) {
    // The refused sequences sit at the limits of the encoding: C0 AF spells "/" in two bytes where
    // one is enough, ED A0 80 is U+D800, the first surrogate, and F4 90 80 80 is U+110000, one
    // past the last code point.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"Grüße €", true},
        {"\xF0\x9F\x93\xB7", true},      // U+1F4F7
        {"\xC3", false},                 // cut short
        {"\xC0\xAF", false},             // overlong
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // above U+10FFFF
        {"\x80", false},                 // lone continuation
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

}  // namespace
}  // namespace kovanta
