/*
 * Checks the text form of an album in both directions: records built in memory are written and
 * compared with seed files or with strings spelled out here, and texts, many of them broken, are
 * read and the resulting items inspected. Writing picks the encoding from the content,
 * windows-1252 where everything fits and UTF-8 otherwise, while reading goes by the declaration,
 * so several tests send a value both ways. The later tests go below the container to the tag
 * reader, the property set and the vocabulary that gives tag names their ids.
 */
#include "album/exchangedata.h"
#include "album/proptext.h"
#include "album/textform.h"
#include "tests/album/albumrecords.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kovanta::test;

// The first tag follows this declaration on the same line, so expected texts are joined to it
// without a line break.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>";

// Whole files are compared byte for byte, so a change in property order, indentation, number
// format or line ends fails here even if the reader would still accept the result.
TEST(TextForm, GoldenAlbums) {
    CExchangeData empty;
    AddAlbumItem(empty);
    EXPECT_EQ(empty.WriteText(), SeedBytes("text/empty_album.abm"));

    CExchangeData one;
    AddAlbumItem(one);
    AddPageItem(one, 1);
    AddImageItem(one, 8, 0, "/home/ann/Pictures/beach.jpg", "");
    EXPECT_EQ(one.WriteText(), SeedBytes("text/one_cell.abm"));

    // The accented letter still fits windows-1252 and the description holds a bare ampersand, so
    // this album covers the encoding and the handling of special characters as well as a second
    // cell.
    CExchangeData two;
    AddAlbumItem(two);
    AddPageItem(two, 2);
    AddImageItem(two, 8, 0, "/home/ann/Pictures/beach.jpg", "");
    AddImageItem(two, 9, 1, "/home/ann/Pictures/caf\xC3\xA9.jpg", "Sun & sea");
    EXPECT_EQ(two.WriteText(), SeedBytes("text/two_cells.abm"));
}

TEST(TextForm, GoldenAlbumLinesAndDepths) {
    // The shape of the file, line by line, as the album document's readers rely on it.
    const std::string file = SeedBytes("text/one_cell.abm");
    // A search backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    ASSERT_EQ(file.rfind(kDecl, 0), 0u);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Each round cuts one line off at its CR LF. A last line without a terminator fails the
    // assertion instead of being dropped quietly.
    while (pos < file.size()) {
        std::size_t end = file.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(file.substr(pos, end - pos));
        pos = end + 2;
    }
    // The 26 lines are the album tag and its 2 properties (0 to 2), the page tag and 4 properties
    // (3 to 7), the image tag and 14 properties (8 to 22), and three closing tags (23 to 25).
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], std::string(kDecl) + "<Album>");
    EXPECT_EQ(lines[3], "     <Page>");
    EXPECT_EQ(lines[8], "          <Image>");
    // Indentation is five blanks for each open group: 5 before Page, 10 before Image and 15 before
    // a property of the image.
    EXPECT_EQ(lines[9], "               <Font1>\"Arial\" -16 700 {0 0 0}</Font1>");
    // An empty string is still written, as a self-closed tag, so that reading gives back a
    // property that is present but empty.
    EXPECT_EQ(lines[13], "               <Description/>");
    EXPECT_EQ(lines[23], "          </Image>");
    EXPECT_EQ(lines[24], "     </Page>");
    EXPECT_EQ(lines[25], "</Album>");
}

// Nesting comes from the order of the items alone. An id that is not open yet goes one level
// deeper, and an id that is already open first closes that group and whatever lies inside it. At
// most five groups stay open.
TEST(TextForm, GroupNesting) {
    struct Case {
        // Raw element ids. The expected lines show their tags: 1 Album, 2 Page, 3 Image, 67
        // Layout, 84 PaperSizeStandardList and 85 PaperSize.
        std::vector<UINT> elements;
        // The expected text after the declaration, with "|" standing for CR LF.
        const char* lines;
    } cases[] = {
        // A Page after the cells of a page closes the Image and the Page and opens the next.
        {{1, 2, 3, 3, 2, 3},
         "<Album>|     <Page>|          <Image>|          </Image>|          <Image>|"
         "          </Image>|     </Page>|     <Page>|          <Image>|          </Image>|"
         "     </Page>|</Album>|"},
        // Six different groups: the sixth finds no match on a full stack, closes all and is
        // written without indentation and not kept open.
        {{1, 2, 3, 67, 84, 85},
         "<Album>|     <Page>|          <Image>|               <Layout>|"
         "                    <PaperSizeStandardList>|                    "
         "</PaperSizeStandardList>|               </Layout>|          </Image>|     </Page>|"
         "</Album>|<PaperSize>|"},
        // A group seen lower down closes everything above it.
        {{67, 3, 67}, "<Layout>|     <Image>|     </Image>|</Layout>|<Layout>|</Layout>|"},
    };
    for (const Case& c : cases) {
        CExchangeData data;
        for (UINT id : c.elements) data.AddItem(id);
        std::string expected = kDecl;
        for (const char* p = c.lines; *p; ++p) expected += *p == '|' ? std::string("\r\n") : std::string(1, *p);
        EXPECT_EQ(data.WriteText(), expected);
    }
    // With no group open a property gets one unit of indentation.
    CExchangeData overflow;
    // Five different groups fill the stack, so the PaperSize added next is the sixth and closes
    // them before it is written.
    for (UINT id : {1, 2, 3, 67, 84}) overflow.AddItem(id);
    overflow.AddItem(XPID_PAPERSIZE).GetProp(XPID_NAME).SetStr("n");
    const std::string text = overflow.WriteText();
    // The tail is 36 characters long: 2 for the line end before it, 11 + 2 for the tag line, and 5
    // + 6 + 1 + 7 + 2 for the property line. No closing tag follows, because the sixth group was
    // not kept open.
    EXPECT_EQ(text.substr(text.size() - 36), "\r\n<PaperSize>\r\n     <Name>n</Name>\r\n");
}

// In reverse order the last item is written first. Image therefore opens the text and Page nests
// inside it, since nesting follows the order of writing and not a fixed ranking of the groups. The
// page keeps its own property.
TEST(TextForm, ReverseOrder) {
    CExchangeData data;
    data.AddItem(XPID_PAGE).GetProp(XPID_PLACECOUNT).SetInt(1);
    data.AddItem(XPID_IMAGE);
    data.SetReverseOrder(TRUE);
    EXPECT_EQ(data.WriteText(), std::string(kDecl) +
                                    "<Image>\r\n"
                                    "     <Page>\r\n"
                                    "          <PlaceCount>1</PlaceCount>\r\n"
                                    "     </Page>\r\n"
                                    "</Image>\r\n");
}

TEST(TextForm, ReadsTheGoldenAlbumBack) {
    CExchangeData data;
    // The format has to be set before the read, because the items take the container's current
    // format as they are created; the check on the first cell below relies on it.
    data.SetFormat(0xC101);
    data.ReadText(SeedBytes("text/two_cells.abm"));
    ASSERT_EQ(data.GetCount(), 4);
    EXPECT_EQ(data.GetReadCount(), 4);
    CExchangeItem& album = data.GetAt(0);
    EXPECT_EQ(album.GetKind(), UINT(XPID_ALBUM));
    EXPECT_EQ(album.GetProp(XPID_PAGESIZE).GetSize().cx, 215900);
    EXPECT_EQ(album.GetProp(XPID_PAPERTYPE).GetStr(), "Letter");
    CExchangeItem& page = data.GetAt(1);
    EXPECT_EQ(page.GetProps().GetCount(), 4u);
    EXPECT_EQ(page.GetUniqueId(), 7u);
    EXPECT_EQ(page.GetPageIndex(), 0);
    // A page is not a cell, so it has no image index and answers -1.
    EXPECT_EQ(page.GetImageIndex(), -1);
    CExchangeItem& first = data.GetAt(2);
    // The count comes before the lookups by id: GetProp can also be called for a property that an
    // item does not have yet, so a lookup alone would not prove that the file supplied it.
    EXPECT_EQ(first.GetProps().GetCount(), 14u);
    EXPECT_EQ(first.GetProp(XPID_DESCRIPTION).GetStr(), "");
    EXPECT_EQ(first.GetProp(XPID_FONT1).GetFont().lfWeight, 700);
    EXPECT_EQ(first.GetPlaceFlags(), 0xC00u);
    EXPECT_EQ(first.GetFormat(), 0xC101);
    CExchangeItem& second = data.GetAt(3);
    EXPECT_EQ(second.GetProp(XPID_DESCRIPTION).GetStr(), "Sun & sea");
    // Strings are UTF-8 in memory, whatever encoding the file was stored in.
    EXPECT_EQ(second.GetPath(), "/home/ann/Pictures/caf\xC3\xA9.jpg");
    EXPECT_EQ(second.GetName(), "caf\xC3\xA9.jpg");
    // Name and folder are the two halves of the path, and the folder keeps its closing slash, so
    // joining them gives the path again.
    EXPECT_EQ(second.GetFolder(), "/home/ann/Pictures/");
    EXPECT_EQ(second.GetImageIndex(), 1);
    // And it writes the same bytes again.
    EXPECT_EQ(data.WriteText(), SeedBytes("text/two_cells.abm"));
}

// The reader never rejects a text. It takes what it can and skips the rest: a value cut off by the
// end of the text still counts, a tag without its closing bracket does not, and a property ahead
// of the first group is dropped because no item exists to hold it.
TEST(TextForm, ReaderRules) {
    struct Case {
        const char* text;
        const char* description;  // the Description read, or nullptr when none is
        // Groups open an item whether or not they are closed, and closing tags add none:
        // "<Album/><Page></Page><Image/>" gives 3.
        int items;
    } cases[] = {
        {"<Image><Description>kept</Description>", "kept", 1},
        {"<Image><Description/>", "", 1},
        {"<Image><Description>  spaces around  </Description>", "spaces around", 1},
        {"<Image><Description>a > b</Description>", "a   b", 1},  // ">" reads as a blank
        {"<Image><Description>a < b</Description>", "a", 1},      // "<" ends the value
        {"<Image><Description>line\r\nbreak</Description>", "line\r\nbreak", 1},
        {"<Image><Description>Tom & Jerry &copy;</Description>", "Tom & Jerry &copy;", 1},
        {"<Image><DESCRIPTION>any case</DESCRIPTION>", "any case", 1},
        {"<Image><Description>cut at the end", "cut at the end", 1},
        {"<Image><Description>tag cut<Descr", "tag cut", 1},
        {"<Description>before any group</Description><Image>", nullptr, 1},
        {"<Image><Unknown>x</Unknown><Description>y</Description>", "y", 1},
        {"<Image><Description>first</Description><Description>second</Description>", "second", 1},
        {"no tags at all", nullptr, 0},
        {"", nullptr, 0},
        {"<Image>", nullptr, 1},
        {"<Image", nullptr, 0},
        {"<<Image>>", nullptr, 1},  // brackets inside a tag read as blanks
        {"<?xml version=\"1.0\"?><Album/><Page></Page><Image/>", nullptr, 3},
    };
    for (const Case& c : cases) {
        CExchangeData data;
        data.ReadText(c.text);
        EXPECT_EQ(data.GetCount(), c.items) << c.text;
        // With no items there is no last one to look at, and the index below would be -1.
        if (data.GetCount() == 0) continue;
        // Find answers null for a missing property, which keeps "not read" apart from "read as
        // empty".
        const CXProp* desc = data.GetAt(data.GetCount() - 1).GetProps().Find(XPID_DESCRIPTION);
        if (!c.description) {
            EXPECT_EQ(desc, nullptr) << c.text;
        } else {
            ASSERT_NE(desc, nullptr) << c.text;
            EXPECT_EQ(desc->GetStr(), c.description) << c.text;
        }
    }
}

// Left alone, the reader trims a value, turns ">" into a blank and ends the value at "<". The
// writer therefore has to escape such characters, and text that already looks like an escape, such
// as "&lt;", must come back as those same characters and not as "<".
TEST(TextForm, EscapedValuesRoundTrip) {
    const std::string texts[] = {
        "a < b > c & d",
        "  leading and trailing  ",
        "\ttab\r\n",
        "&lt; stays literal",
        "&amp;",
        "   ",
        "plain",
        "<",
    };
    for (const std::string& text : texts) {
        CExchangeData data;
        data.AddItem(XPID_IMAGE).GetProp(XPID_DESCRIPTION).SetStr(text);
        const std::string file = data.WriteText();
        CExchangeData back;
        back.ReadText(file);
        ASSERT_EQ(back.GetCount(), 1) << text;
        EXPECT_EQ(back.GetAt(0).GetProp(XPID_DESCRIPTION).GetStr(), text) << file;
    }
}

// One string that does not fit windows-1252 moves the whole file to UTF-8, including the euro sign
// that would have fitted by itself.
TEST(TextForm, FilesOutsideWindows1252AreUtf8) {
    const std::string name = "/home/ann/\xE5\x86\x99\xE7\x9C\x9F/\xD0\xBB\xD0\xB5\xD1\x82\xD0\xBE.jpg";
    CExchangeData data;
    AddAlbumItem(data);
    AddPageItem(data, 1);
    AddImageItem(data, 8, 0, name, "\xE2\x82\xAC 5");  // the euro sign fits windows-1252
    const std::string path = ScratchPath("utf8.abm");
    ASSERT_TRUE(data.SaveFile(path, TRUE));
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.rfind(kovanta::Utf8TextDeclaration(), 0), 0u);
    // The path stands in the file as its plain UTF-8 bytes, not as character references.
    EXPECT_NE(bytes.find(name), std::string::npos);
    EXPECT_TRUE(CExchangeData::IsAlbumFile(path));

    CExchangeData back;
    back.LoadFile(path, TRUE);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetAt(2).GetPath(), name);
    EXPECT_EQ(back.GetAt(2).GetProp(XPID_DESCRIPTION).GetStr(), "\xE2\x82\xAC 5");

    // The same album with the euro sign only is stored in windows-1252, byte 0x80.
    CExchangeData narrow;
    AddAlbumItem(narrow);
    AddImageItem(narrow, 8, 0, "/x.jpg", "\xE2\x82\xAC 5");
    const std::string narrowBytes = narrow.WriteText();
    EXPECT_EQ(narrowBytes.rfind(kDecl, 0), 0u);
    EXPECT_NE(narrowBytes.find("<Description>\x80 5</Description>"), std::string::npos);
    CExchangeData narrowBack;
    // Nothing tells ReadText the encoding; it turns byte 0x80 back into the three UTF-8 bytes of
    // the euro sign because of the declaration at the start.
    narrowBack.ReadText(narrowBytes);
    EXPECT_EQ(narrowBack.GetAt(1).GetProp(XPID_DESCRIPTION).GetStr(), "\xE2\x82\xAC 5");
}

TEST(TextForm, Windows1252BytesMapBothWays) {
    std::string every;
    // Every byte but zero takes part, including the five that windows-1252 leaves undefined (0x81,
    // 0x8D, 0x8F, 0x90 and 0x9D). They too need a mapping that can be undone, or the way back
    // would differ.
    for (int b = 1; b < 256; ++b) every += char(b);
    const std::string utf8 = kovanta::Windows1252ToUtf8(every);
    EXPECT_TRUE(kovanta::FitsWindows1252(utf8));
    EXPECT_EQ(kovanta::Utf8ToWindows1252(utf8), every);
    // Byte 0x80 becomes three bytes, 0x9F and 0xE9 two each.
    EXPECT_EQ(kovanta::Windows1252ToUtf8("\x80\x9F\xE9"), "\xE2\x82\xAC\xC5\xB8\xC3\xA9");
    EXPECT_FALSE(kovanta::FitsWindows1252("\xE2\x82\xAD"));  // kip sign
    EXPECT_FALSE(kovanta::FitsWindows1252("bad\xFF"));       // not UTF-8
    // A declaration naming UTF-8 (or none) keeps the bytes as they stand.
    EXPECT_EQ(kovanta::DecodeTextFile("<?xml encoding=\"UTF-8\"?>\xE9"),
              "<?xml encoding=\"UTF-8\"?>\xE9");
    // The encoding name is matched in lower case and in single quotes too. Only the content is
    // converted; the declaration keeps naming windows-1252.
    EXPECT_EQ(kovanta::DecodeTextFile("<?xml encoding='windows-1252'?>\xE9"),
              "<?xml encoding='windows-1252'?>\xC3\xA9");
    EXPECT_EQ(kovanta::DecodeTextFile("<Album>\xE9"), "<Album>\xE9");
}

// The byte 0xE9 before a dot is not valid UTF-8, so the path does not fit windows-1252 either and
// the file takes the UTF-8 declaration. The byte must come back unchanged, since a file name on
// disk may hold such bytes and a replacement character would name another file.
TEST(TextForm, BytesThatAreNotUtf8SurviveInTheUtf8Form) {
    CExchangeData data;
    data.AddItem(XPID_IMAGE).GetProp(XPID_FILEPATH).SetStr("/pics/name\xE9.jpg");
    const std::string file = data.WriteText();
    EXPECT_EQ(file.rfind(kovanta::Utf8TextDeclaration(), 0), 0u);
    CExchangeData back;
    back.ReadText(file);
    EXPECT_EQ(back.GetAt(0).GetPath(), "/pics/name\xE9.jpg");
}

// A file counts as an album when its extension is .abm in either case, it starts with a
// declaration and the album tag follows closely. After this declaration, a line break, 11 blanks
// and the 7 characters of the tag end at 20 bytes and still pass; with 12 blanks they end at 21
// and do not.
TEST(IsAlbumFile, Recognition) {
    const std::string utf8Decl(kovanta::Utf8TextDeclaration());
    struct Case {
        const char* name;
        std::string content;
        bool album;
    } cases[] = {
        {"plain.abm", std::string(kDecl) + "<Album>\r\n</Album>\r\n", true},
        {"utf8.abm", utf8Decl + "<Album>\r\n", true},
        {"upper.ABM", std::string(kDecl) + "<Album>", true},
        {"linebreak.abm", std::string(kDecl) + "\r\n" + std::string(11, ' ') + "<Album>", true},
        {"late.abm", std::string(kDecl) + "\r\n" + std::string(12, ' ') + "<Album>", false},
        {"nodecl.abm", "<Album>\r\n</Album>\r\n", false},
        {"noalbum.abm", std::string(kDecl) + "<Page>", false},
        {"album.txt", std::string(kDecl) + "<Album>", false},
        {"empty.abm", "", false},
    };
    for (const Case& c : cases) {
        const std::string path = ScratchPath(std::string("isalbum/") + c.name);
        WriteFileBytes(path, c.content);
        EXPECT_EQ(CExchangeData::IsAlbumFile(path) != 0, c.album) << c.name;
    }
    // A file that cannot be opened is simply not an album.
    EXPECT_FALSE(CExchangeData::IsAlbumFile(ScratchPath("missing.abm")));
    EXPECT_FALSE(CExchangeData::IsAlbumFile(ScratchPath("folder.abm/")));
}

// A pair is a tag and the text after it up to the next "<". Text ahead of the first tag is lost, a
// slash at the end of a tag is dropped and one at its start is kept, so a closing tag comes out as
// a pair of its own. Values lose blanks and line breaks at both ends.
TEST(PropTextReader, PairsAndCleaning) {
    kovanta::PropTextReader reader("lost<A x/> one <B>\r\n two\r\n</B><C");
    std::string tag, value;
    ASSERT_TRUE(reader.NextPair(tag, value));
    EXPECT_EQ(tag, "A x");
    EXPECT_EQ(value, "one");
    ASSERT_TRUE(reader.NextPair(tag, value));
    EXPECT_EQ(tag, "B");
    EXPECT_EQ(value, "two");
    ASSERT_TRUE(reader.NextPair(tag, value));
    EXPECT_EQ(tag, "/B");
    EXPECT_EQ(value, "");
    EXPECT_FALSE(reader.NextPair(tag, value));
    // Once the unfinished tag has ended the reading, further calls keep answering false.
    EXPECT_FALSE(reader.NextPair(tag, value));
}

// A set holds the properties of one element, so reading stops at the first group tag. The Name
// inside Page must not overwrite the one already read.
TEST(CXPropSet, TextReadStopsAtTheNextGroup) {
    CXPropSet set;
    const std::string path = ScratchPath("set.xml");
    WriteFileBytes(path, "<FilePath>/p</FilePath><Name>n</Name><Page><Name>later</Name>");
    ASSERT_TRUE(set.LoadFile(path));
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_EQ(set.GetProp(XPID_NAME).GetStr(), "n");
    // The group that ended the reading is kept, so that a caller can go on with it as the next
    // element.
    EXPECT_EQ(set.GetNextElement().GetId(), UINT(XPID_PAGE));
    // The failed load leaves the set as it was: the two texts written below still hold both
    // properties.
    EXPECT_FALSE(set.LoadFile(ScratchPath("missing.xml")));

    kovanta::PropTextWriter writer;
    // The two writers differ in order only: this one puts Name first, WriteText puts FilePath
    // first. With no group open, both indent by one unit.
    set.WriteTextOrdered(writer);
    EXPECT_EQ(writer.Body(), "     <Name>n</Name>\r\n     <FilePath>/p</FilePath>\r\n");
    kovanta::PropTextWriter mapOrder;
    set.WriteText(mapOrder);
    EXPECT_EQ(mapOrder.Body(), "     <FilePath>/p</FilePath>\r\n     <Name>n</Name>\r\n");
}

TEST(PaperFile, ReadWithThePaperVocabulary) {
    CExchangeData papers(XCHG_FMT_RAW);
    {
        // The vocabulary holds for as long as this object lives, so the inner block ends it before
        // the second read below. The container is declared outside the block to outlive it.
        kovanta::PropVocabularyScope paper(false);
        papers.ReadText(SeedBytes("text/paper.xml"));
    }
    ASSERT_EQ(papers.GetCount(), 3);
    CExchangeItem& letter = papers.GetAt(1);
    EXPECT_EQ(letter.GetKind(), UINT(XPID_PAPERSIZE));
    float w = 0, h = 0;
    letter.GetProp(XPID_PAPERSIZE_WH).GetFSize(w, h);
    EXPECT_FLOAT_EQ(w, 8.5f);
    EXPECT_FLOAT_EQ(h, 11.0f);
    EXPECT_EQ(letter.GetProp(XPID_DEFAULT).GetStr(), "1");
    EXPECT_EQ(papers.GetAt(2).GetProps().Find(XPID_DEFAULT), nullptr);

    // Read with the album vocabulary the same file has no Default and "Size" is the SIZE id.
    CExchangeData asAlbum(XCHG_FMT_RAW);
    asAlbum.ReadText(SeedBytes("text/paper.xml"));
    ASSERT_EQ(asAlbum.GetCount(), 3);
    // The same "Size" text is now read as a pair of whole numbers, so a width of 8.5 comes back as
    // 8.
    EXPECT_EQ(asAlbum.GetAt(1).GetProp(XPID_SIZE).GetSize().cx, 8);
}

}  // namespace
