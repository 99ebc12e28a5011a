/*
 * Checks how paper dimensions are matched to known papers, both against single CPaperSize objects
 * and against the built-in table, and how a paper list is read from XML. The file tests write a
 * scratch file, let ReadPaperSizeFile fill a CExchangeData, and then query that data for the
 * usable papers and the default key. Reading shares the tag vocabulary with the album code, so two
 * tests look up "Size" afterwards to see that it has its album meaning. A MessageRecorder is set
 * up before the reading, so that messages raised on the way can be counted.
 */
#include "album/papersize.h"
#include "album/exchangedata.h"
#include "platform/gdi/printsettings.h"
#include "tests/album/messagerecorder.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CPaperSize, Matches) {
    // The two differences are added before they are compared: 8.495 x 11.004 is off by 0.005 +
    // 0.004 = 0.009 and matches, while 8.49 x 11.01 is off by 0.01 twice, 0.02 in all, and does
    // not.
    const CPaperSize letter("Letter", 8.5, 11, "letter");
    struct Case {
        double w, h;
        bool matches;
    } cases[] = {
        {8.5, 11, true},       {11, 8.5, true},      // either orientation
        {8.5, 11.009, true},   {8.5, 11.02, false},  // summed difference 0.02
        {8.495, 11.004, true}, {8.49, 11.01, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(bool(letter.Matches(c.w, c.h)), c.matches);
    }
    EXPECT_EQ(letter.GetPrinterPaperCode(), 0);  // papers from the file have no code
}

TEST(CPaperSize, FindStdPaperSize) {
    struct Case {
        double w, h;
        const char* key;  // nullptr: none
        WORD code;
    } cases[] = {
        {8.5, 11, "letter", 1},
        {11, 8.5, "letter", 1},
        {8.5, 14, "legal", 5},
        {8.27, 11.69, "A4", 9},
        // 4 x 6 in has no paper code: the printer is asked for the exact size.
        {4, 6, "A6", DMPAPER_USER},  // never the borderless twin
        {6, 4, "A6", DMPAPER_USER},
        {3.94, 5.83, "Hagaki", 43},  // the Japanese postcard
        {5, 7, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const CPaperSize* paper = FindStdPaperSize(c.w, c.h);
        // A case without a key expects a null result, so it must end here, before the pointer is
        // used below.
        if (!c.key) {
            EXPECT_EQ(paper, nullptr);
            continue;
        }
        ASSERT_NE(paper, nullptr);
        EXPECT_EQ(paper->GetKey(), c.key);
        EXPECT_EQ(paper->GetPrinterPaperCode(), c.code);
    }
}

TEST(CPaperSize, BuiltInTableEndsWithCodeZero) {
    const CPaperSize* table = CPaperSize::StdPaperSizes();
    // The scan has no other bound than the entry with code 0, so a real paper in the table must
    // have a nonzero code; 4 x 6 meets this with DMPAPER_USER.
    int count = 0;
    while (table[count].GetPrinterPaperCode() != 0) ++count;
    EXPECT_EQ(count, 7);
    EXPECT_EQ(table[0].GetDisplayName(), "Letter");
    EXPECT_EQ(table[2].GetDisplayName(), "4\" x 6\"");
    EXPECT_EQ(table[count].GetKey(), "");
}

constexpr char kDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>";

// The declaration has to be the very first thing in an XML file, hence it goes in front of the
// body. Each call uses the same file name, so read one file before making the next.
std::string PaperFile(const std::string& body) {
    const std::string path = kovanta::test::ScratchPath("papers.xml");
    kovanta::test::WriteFileBytes(path, kDeclaration + body);
    return path;
}

TEST(CPaperSize, ReadsPapersAndTheDefaultFromTheFile) {
    MessageRecorder recorder;
    CExchangeData data(XCHG_FMT_RAW);
    // The first element has a type and a Default but no Size, which separates the two queries: it
    // yields no paper, yet it can still name the default key.
    kovanta::ReadPaperSizeFile(
        PaperFile("<PaperSizeStandardList>"
                  "<PaperSize><Name>No size</Name><PaperType>broken</PaperType>"
                  "<Default>1</Default></PaperSize>"
                  "<PaperSize><Name>A4</Name><PaperType>A4</PaperType><Size>8.268 11.693</Size>"
                  "<Default>0</Default></PaperSize>"
                  "<PaperSize><Name>Letter</Name><PaperType>letter</PaperType>"
                  "<Size>8.500 11.000</Size><Default>0x1</Default></PaperSize>"
                  "</PaperSizeStandardList>"),
        data);
    // The album vocabulary is active again: "Size" is the layout size.
    CXProp size;
    size.SetName("Size");
    size.Lookup(TRUE);
    EXPECT_EQ(size.GetId(), UINT(XPID_SIZE));

    const std::vector<CPaperSize> papers = kovanta::PaperSizesOf(data);
    // Three elements give two papers, in file order. The assertion also guards the indexing below.
    ASSERT_EQ(papers.size(), 2u);
    EXPECT_EQ(recorder.texts, std::vector<std::string>{kovanta::TagNotFoundText()});
    EXPECT_EQ(papers[0].GetKey(), "A4");
    EXPECT_TRUE(papers[0].Matches(8.268, 11.693));
    EXPECT_EQ(papers[1].GetDisplayName(), "Letter");

    // The first element whose Default is a nonzero number ("%i" reads "0x1"), broken ones too.
    EXPECT_EQ(kovanta::DefaultPaperKeyOf(data), "broken");
}

// An element without a Default, or with one that is not a number, is passed over silently. One
// that is marked as default but has no PaperType costs a message, and the search goes on to the
// next.
TEST(CPaperSize, DefaultKeyCases) {
    struct Case {
        const char* body;
        const char* key;
        int messages;
    } cases[] = {
        {"<PaperSize><PaperType>a</PaperType></PaperSize>"
         "<PaperSize><PaperType>b</PaperType><Default>2</Default></PaperSize>",
         "b", 0},
        {"<PaperSize><PaperType>a</PaperType><Default>x</Default></PaperSize>", "", 0},
        {"<PaperSize><Default>1</Default></PaperSize>"
         "<PaperSize><PaperType>c</PaperType><Default>1</Default></PaperSize>",
         "c", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Made anew for each case, so the count starts at zero.
        MessageRecorder recorder;
        CExchangeData data(XCHG_FMT_RAW);
        kovanta::ReadPaperSizeFile(PaperFile(std::string("<PaperSizeStandardList>") + c.body),
                                   data);
        EXPECT_EQ(kovanta::DefaultPaperKeyOf(data), c.key);
        EXPECT_EQ(int(recorder.texts.size()), c.messages);
    }
}

TEST(CPaperSize, MissingFileThrows) {
    CExchangeData data(XCHG_FMT_RAW);
    EXPECT_THROW(kovanta::ReadPaperSizeFile(kovanta::test::ScratchPath("none.xml"), data),
                 std::system_error);
    // The album vocabulary must be back in force even when the reading ends in an exception.
    CXProp size;
    size.SetName("Size");
    size.Lookup(TRUE);
    EXPECT_EQ(size.GetId(), UINT(XPID_SIZE));
}

}  // namespace
