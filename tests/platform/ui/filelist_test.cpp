/*
 * Checks the code that turns lists of file paths into clipboard or drag data and back, in three
 * forms: a binary block, uri-list text and cut or copy marks. Block and Utf16 build raw input byte
 * by byte, so a case can break one header field or one terminator at a time. Written data is read
 * back and compared, and tables of malformed input pin what the readers refuse or skip.
 */
#include "platform/ui/filelist.h"

#include <gtest/gtest.h>

#include "platform/core/bytes.h"

namespace kovanta::ui {
namespace {

using Paths = std::vector<std::string>;

// A block with the given header fields and raw name bytes.
std::string Block(std::uint32_t offset, std::uint32_t wide, std::string_view names) {
    // The offset of the names goes into bytes 0 to 3 and the wide flag into bytes 16 to 19, both
    // little-endian; the rest of the header stays zero.
    std::string block(20, '\0');
    StoreLE32(block.data(), offset);
    StoreLE32(block.data() + 16, wide);
    // An offset below 20 still leaves a whole header, so Block(8, ...) puts its names at 20 while
    // the header points into itself. An offset of 28 adds eight zero bytes before the names.
    block.resize(std::max<std::size_t>(offset, 20), '\0');
    block += names;
    return block;
}

// Writes each unit low byte first, so 0x20AC becomes AC 20. Zeros and unpaired surrogates pass
// through unchecked, because the cases need both.
std::string Utf16(std::initializer_list<std::uint16_t> units) {
    std::string bytes;
    for (std::uint16_t u : units) {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

TEST(FileListBlockTest, WrittenListsReadBackExactly) {
    const Paths lists[] = {
        {},
        {"/home/u/a.jpg"},
        {"/home/u/holiday photo.jpg", "/media/card/\xE9t\xE9.JPG", "/x/100%.png"},
    };
    for (const Paths& paths : lists) {
        const std::string block = MakeFileListBlock(paths);
        EXPECT_EQ(LoadLE32(block.data()), 20u);
        EXPECT_EQ(block.substr(block.size() - 2), std::string(2, '\0'));
        // The stale entry shows that reading replaces what the vector held instead of appending to
        // it.
        Paths read{"stale"};
        ASSERT_TRUE(ReadFileListBlock(block, read));
        EXPECT_EQ(read, paths);
    }
    // With no names there are still two closing zeros after the header: 20 + 2 = 22.
    EXPECT_EQ(MakeFileListBlock({}).size(), 22u);
}

TEST(FileListBlockTest, ReadsWideNamesAndRefusesBrokenBlocks) {
    struct Case {
        const char* name;
        std::string block;
        bool ok;
        Paths paths;
    };
    // The pair D83D DE00 is one character, U+1F600, and so four UTF-8 bytes, while each unpaired
    // half becomes U+FFFD (EF BF BD). One zero ends a name and a second ends the list, so "/a"
    // with a single zero is refused.
    const Case cases[] = {
        {"wide names", Block(20, 1, Utf16({'/', 'a', 0xE9, 0, '/', 0x20AC, 0, 0})), true,
         {"/a\xC3\xA9", "/\xE2\x82\xAC"}},
        {"surrogate pair", Block(20, 1, Utf16({'/', 0xD83D, 0xDE00, 0, 0})), true,
         {"/\xF0\x9F\x98\x80"}},
        {"lone surrogates", Block(20, 1, Utf16({0xDC00, 0xD800, 'x', 0, 0})), true,
         {"\xEF\xBF\xBD\xEF\xBF\xBDx"}},
        {"names after a larger offset", Block(28, 0, std::string("/b\0\0", 4)), true, {"/b"}},
        {"header cut short", std::string(19, '\0'), false, {}},
        {"offset inside the header", Block(8, 0, std::string("/b\0\0", 4)), false, {}},
        {"offset past the end", [] {
             // The offset is patched in afterwards, since Block(4000, ...) would pad the data
             // until the offset was valid.
             std::string b = Block(20, 0, std::string("\0\0", 2));
             StoreLE32(b.data(), 4000);
             return b;
         }(), false, {}},
        {"no closing zero", Block(20, 0, std::string("/a\0/b", 5)), false, {}},
        {"list not ended", Block(20, 0, std::string("/a\0", 3)), false, {}},
        {"odd wide byte", Block(20, 1, std::string("/\0a", 3)), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paths read{"stale"};
        EXPECT_EQ(ReadFileListBlock(c.block, read), c.ok);
        // A refused block must also leave the list empty, so the stale entry has to be gone in the
        // failing cases too.
        EXPECT_EQ(read, c.paths);
    }
}

TEST(UriListTest, OnlyLocalFilesAreRead) {
    const Paths paths = {"/home/u/a b.jpg", "/p/\xE9t\xE9#1?.jpg"};
    const std::string written = MakeUriList(paths);
    EXPECT_EQ(written, "file:///home/u/a%20b.jpg\r\nfile:///p/%E9t%E9%231%3F.jpg\r\n");
    EXPECT_EQ(ReadUriList(written), paths);

    // Lines may end in LF or CRLF, and the last needs no ending. An empty host, localhost and the
    // single-slash form count as local, and the scheme matches in any case. Another host, a
    // malformed escape, an encoded zero byte or a relative path drops just that line.
    const std::string mixed =
        "# a comment\n"
        "file:///lf/only.jpg\n"
        "https://example.org/x.jpg\r\n"
        "file://localhost/local/host.jpg\r\n"
        "file://otherhost/remote.jpg\r\n"
        "file:///bad%2escape%zz\r\n"
        "file:///zero%00byte\r\n"
        "file:relative.jpg\r\n"
        "FILE:/short/form.jpg";
    EXPECT_EQ(ReadUriList(mixed), (Paths{"/lf/only.jpg", "/local/host.jpg", "/short/form.jpg"}));
    EXPECT_TRUE(ReadUriList("").empty());
}

TEST(CutMarksTest, DesktopMarksReadAsCutOrCopy) {
    EXPECT_EQ(MakeGnomeCopiedFiles(true, {"/a b"}), "cut\nfile:///a%20b");
    struct Case {
        std::string text;
        bool ok;
        bool cut;
        Paths paths;
    };
    // The first line must be cut or copy; the paths may be missing, so "cut" alone succeeds with
    // an empty list.
    const Case cases[] = {
        {MakeGnomeCopiedFiles(true, {"/a", "/b"}), true, true, {"/a", "/b"}},
        {MakeGnomeCopiedFiles(false, {"/a"}), true, false, {"/a"}},
        {"copy\r\nfile:///c\r\n", true, false, {"/c"}},
        {"move\nfile:///a", false, false, {}},
        {"", false, false, {}},
        {"cut", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool cut = false;
        Paths paths;
        EXPECT_EQ(ReadGnomeCopiedFiles(c.text, cut, paths), c.ok);
        // After a refusal the outputs are not compared, so callers should look at them only on
        // success.
        if (c.ok) {
            EXPECT_EQ(cut, c.cut);
            EXPECT_EQ(paths, c.paths);
        }
    }
    EXPECT_TRUE(ReadKdeCutSelection("1"));
    EXPECT_FALSE(ReadKdeCutSelection("0"));
    EXPECT_FALSE(ReadKdeCutSelection(""));
}

}  // namespace
}  // namespace kovanta::ui
