/*
 * Checks the binary form of exchange data by laying out record bytes by hand and comparing them
 * with what CExchangeData writes and reads. Record and Words build single records, and kBegin and
 * kEnd frame them into a block. The blocks go through LoadFromGlobal or ReadRecords, after which
 * the tests look at item counts, property counts and typed values. Round trips through
 * SaveToGlobal show that writer and reader agree on where a value ends.
 */
#include "album/exchangedata.h"
#include "platform/core/bytes.h"
#include "tests/album/albumrecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kovanta::test;

// A record is the marker FF FF, a 16-bit id, the value bytes and a 16-bit zero, with the low byte
// first. An element has an empty value, so Record(2, "") gives FF FF 02 00 00 00.
std::string Record(WORD id, const std::string& value) {
    kovanta::ByteWriter out;
    out.WriteU16(0xFFFF);
    out.WriteU16(id);
    out.WriteBytes(value.data(), value.size());
    out.WriteU16(0);
    return out.Take();
}

// Fixed-size values are given as 32-bit words: Words({4}) is 04 00 00 00, which makes Record(65,
// Words({4})) ten bytes long.
std::string Words(std::initializer_list<DWORD> words) {
    kovanta::ByteWriter out;
    for (DWORD w : words) out.WriteU32(w);
    return out.Take();
}

const std::string kBegin("\x05{SAF}", 6);
// Two end records of id 82 (0x52), each with a four-byte zero value, come before the closing mark.
// The lengths are passed because the literals hold zero bytes, where a string built from a bare
// char pointer would stop.
const std::string kEnd = std::string("\xFF\xFF\x52\x00\x00\x00\x00\x00\x00\x00", 10) +
                         std::string("\xFF\xFF\x52\x00\x00\x00\x00\x00\x00\x00", 10) +
                         "\x05{EOF}";

TEST(BinaryForm, GoldenPageRecord) {
    CExchangeData page;
    AddPageItem(page, 1);
    AddImageItem(page, 8, 0, "/home/ann/Pictures/beach.jpg", "");
    const std::string golden = SeedBytes("binary/page_record.bin");
    EXPECT_EQ(page.SaveToGlobal(), golden);

    // Page element, four properties, Image element, fourteen properties, two end records.
    ASSERT_EQ(golden.substr(0, 6), kBegin);
    EXPECT_EQ(golden.substr(6, 6), std::string("\xFF\xFF\x02\x00\x00\x00", 6));
    EXPECT_EQ(golden.substr(golden.size() - kEnd.size()), kEnd);

    CExchangeData back;
    back.LoadFromGlobal(golden);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetReadCount(), 2);
    EXPECT_EQ(back.GetAt(0).GetProps().GetCount(), 4u);
    EXPECT_EQ(back.GetAt(1).GetProps().GetCount(), 14u);
    EXPECT_EQ(back.GetAt(0).GetUniqueId(), 7u);
    EXPECT_EQ(back.GetAt(1).GetPath(), "/home/ann/Pictures/beach.jpg");
    EXPECT_EQ(back.GetAt(1).GetName(), "beach.jpg");
    EXPECT_EQ(back.GetAt(1).GetProp(XPID_FONT1).GetFont().lfHeight, -16);
    EXPECT_STREQ(back.GetAt(1).GetProp(XPID_FONT1).GetFont().lfFaceName, "Arial");
    EXPECT_EQ(back.GetAt(1).GetProp(XPID_DESCRIPTION).GetStr(), "");
    // Saving the loaded items must give the same bytes again, so the fix-up done while loading may
    // not change what is written.
    EXPECT_EQ(back.SaveToGlobal(), golden);
}

// Each value of the first item contains the bytes FF FF, which also open a record. A reader that
// searched for the next marker inside a known value would split it, so the six properties and the
// intact second item show that values are stepped over by their type.
TEST(BinaryForm, ValuesHoldingFFFFKeepTheReaderInStep) {
    CExchangeData data;
    CExchangeItem& cell = data.AddItem(XPID_IMAGE);
    cell.GetProp(XPID_AUID).SetTriple(-1, -1, -1);
    cell.GetProp(XPID_TEXTCOLOR).SetDWord(0xFFFFFFFF);
    cell.GetProp(XPID_IMAGERECT).SetRect(-1, 0xFFFF, -65536, -1);
    cell.GetProp(XPID_STATE).SetUInt(0xFFFF);
    cell.GetProp(XPID_LINESCOUNT).SetInt(-1);
    cell.GetProp(XPID_DESCRIPTION).SetStr("\xFF\xFF\xFF text \xFF");
    data.AddItem(XPID_IMAGE).GetProp(XPID_TEXTHALIGN).SetInt(2);

    CExchangeData back;
    back.LoadFromGlobal(data.SaveToGlobal());
    ASSERT_EQ(back.GetCount(), 2);
    CExchangeItem& first = back.GetAt(0);
    EXPECT_EQ(first.GetProps().GetCount(), 6u);
    EXPECT_EQ(first.GetProp(XPID_TEXTCOLOR).GetDWord(), 0xFFFFFFFFu);
    RECT r = first.GetProp(XPID_IMAGERECT).GetRect();
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, 0xFFFF);
    EXPECT_EQ(r.right, -65536);
    EXPECT_EQ(r.bottom, -1);
    EXPECT_EQ(first.GetProp(XPID_STATE).GetUInt(), 0xFFFFu);
    EXPECT_EQ(first.GetProp(XPID_LINESCOUNT).GetInt(), -1);
    EXPECT_EQ(first.GetProp(XPID_DESCRIPTION).GetStr(), "\xFF\xFF\xFF text \xFF");
    // The -1 comes from the AUID; without it the first item would have its list position, 0.
    EXPECT_EQ(first.GetImageIndex(), -1);
    EXPECT_EQ(back.GetAt(1).GetProp(XPID_TEXTHALIGN).GetInt(), 2);
}

// Whatever was read before the reader stops is kept. In the cut-value case substr(0, 6) leaves the
// marker, the id and two of the four value bytes, so the page stays with no properties. An unknown
// id adds no property, while FSIZE counts as one despite having no value.
TEST(BinaryForm, ReaderRules) {
    const std::string page = Record(2, "");
    const std::string image = Record(3, "");
    struct Case {
        const char* what;
        std::string bytes;
        int items;
        int lastProps;  // properties of the last item
    } cases[] = {
        {"empty", "", 0, 0},
        {"begin only", kBegin, 0, 0},
        {"records before the first element are ignored",
         kBegin + Record(65, Words({3})) + page + Record(65, Words({4})) + kEnd, 1, 1},
        {"stops at the first end record",
         kBegin + page + Record(82, Words({0})) + image + kEnd, 1, 0},
        {"a cut fixed-size value ends the read",
         kBegin + page + Record(65, Words({4})).substr(0, 6), 1, 0},
        {"a text without its zero byte ends the read",
         kBegin + page + std::string("\xFF\xFF\x07\x00Portr", 9), 1, 0},
        {"an unknown id's value is passed over", kBegin + page + Record(500, "abc") +
                                                    Record(65, Words({4})) + kEnd,
         1, 1},
        {"FSIZE carries no value", kBegin + page + Record(70, "") + Record(65, Words({1})) + kEnd,
         1, 2},
        {"replacing a property of the same id",
         kBegin + image + Record(10, Words({1})) + Record(10, Words({2})) + kEnd, 1, 1},
        {"a marker cut short", kBegin + page + "\xFF", 1, 0},
        {"no end records", kBegin + page + image, 2, 0},
    };
    for (const Case& c : cases) {
        CExchangeData data;
        data.ReadRecords(c.bytes);
        EXPECT_EQ(data.GetCount(), c.items) << c.what;
        // Two of the cases give no items, and then there is no last item to ask.
        if (data.GetCount() > 0) {
            EXPECT_EQ(int(data.GetAt(data.GetCount() - 1).GetProps().GetCount()), c.lastProps)
                << c.what;
        }
    }
    // The table compares counts alone; this shows that the later of two records with the same id
    // wins.
    CExchangeData replaced;
    replaced.ReadRecords(kBegin + image + Record(10, Words({1})) + Record(10, Words({2})) + kEnd);
    EXPECT_EQ(replaced.GetAt(0).GetProp(XPID_IMAGEROTATION).GetInt(), 2);
}

TEST(BinaryForm, TextsEndAtTheirFirstZeroByte) {
    CExchangeData data;
    CExchangeItem& cell = data.AddItem(XPID_IMAGE);
    // After the zero byte come FF FF 03 00, the start of an Image element record. Written out
    // whole, the text could bring a second item into being on reading; it has to end at "kept".
    cell.GetProp(XPID_DESCRIPTION).SetStr(std::string("kept\0\xFF\xFF\x03\x00lost", 13));
    cell.GetProp(XPID_LINESCOUNT).SetInt(5);
    CExchangeData back;
    back.LoadFromGlobal(data.SaveToGlobal());
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0).GetProp(XPID_DESCRIPTION).GetStr(), "kept");
    EXPECT_EQ(back.GetAt(0).GetProp(XPID_LINESCOUNT).GetInt(), 5);
}

TEST(BinaryForm, ReadWithTheVocabularyActiveAtTheTime) {
    // Paper vocabulary: an Album element is unknown, FSIZE "Size" is known but carries nothing.
    CExchangeData data;
    data.AddItem(XPID_PAPERSIZE).GetProp(XPID_NAME).SetStr("A4");
    const std::string block = data.SaveToGlobal();
    // Declared after the save, so the block is written with the earlier vocabulary and read with
    // the paper one.
    kovanta::PropVocabularyScope paper(false);
    CExchangeData back;
    // substr(6) takes off the block's own opening mark so that an Album element can be put in
    // front of its first record.
    back.LoadFromGlobal(kBegin + Record(1, "") + block.substr(6));
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0).GetKind(), UINT(XPID_PAPERSIZE));
    EXPECT_EQ(back.GetAt(0).GetProp(XPID_NAME).GetStr(), "A4");
}

}  // namespace
