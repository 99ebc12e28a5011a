/*
 * Checks how CXProp turns ids, names and texts into typed values and back. A property takes its
 * name and type from the active vocabulary, album or paper, which PropVocabularyScope selects for
 * its own lifetime. ConvertValue(TRUE) parses the text into the value and ConvertValue(FALSE)
 * formats the value as text again; getters such as GetInt throw CXPropErr when the property is
 * unset or of another type. CXPropSet holds one property per id. The vocabulary, the numeric
 * locale and the string loader are shared state, so tests that change them set them back.
 */
#include "album/albumstrings.h"
#include "album/xprop.h"
#include "platform/core/cstring.h"
#include "album/xpropset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kovanta::PropVocabularyScope;

// Walks the rows up to the one with id 0, which ends a table and is not included; a table without
// it would be read past its end.
std::vector<std::string> Names(const XPropVocabularyRow* rows) {
    std::vector<std::string> names;
    for (; rows->id != 0; ++rows) names.push_back(rows->name);
    return names;
}

TEST(PropVocabulary, RowsInTableOrder) {
    const std::vector<std::string> album = Names(kovanta::AlbumPropVocabulary());
    // An ASSERT, because the indexing below would run out of bounds on a shorter table.
    ASSERT_EQ(album.size(), 42u);
    EXPECT_EQ(album.front(), "Album");
    EXPECT_EQ(album[1], "Image");
    EXPECT_EQ(album[2], "Page");
    EXPECT_EQ(album[14], "PageSize");
    EXPECT_EQ(album[21], "Size");  // the FSIZE twin of row 16
    EXPECT_EQ(album.back(), "StrikeOUT");
    EXPECT_EQ(Names(kovanta::PaperPropVocabulary()),
              (std::vector<std::string>{"PaperSizeStandardList", "PaperSize", "PaperType", "Name",
                                        "Default", "Size"}));
}

TEST(PropVocabulary, LookupByNameAndId) {
    struct Case {
        bool album;
        const char* name;
        UINT id;
        UINT type;
    } cases[] = {
        {true, "size", XPID_SIZE, XP_SIZE},  // the first "Size" row wins
        {true, "SIZE", XPID_SIZE, XP_SIZE},
        {false, "size", XPID_PAPERSIZE_WH, XP_FSIZE},
        {true, "defaultflag", XPID_DEFAULT, XP_STR},
        {false, "Default", XPID_DEFAULT, XP_STR},
        {false, "DefaultFlag", 0, XP_NONE},
        {false, "Album", 0, XP_NONE},
        {true, "font1", XPID_FONT1, XP_FONT},
        {true, "/Page", 0, XP_NONE},
        {true, "", 0, XP_NONE},
    };
    for (const Case& c : cases) {
        PropVocabularyScope scope(c.album);
        CXProp prop;
        // Id 99 is a marker: a failed lookup must clear the id to 0, not merely leave it alone.
        // "DefaultFlag" in the paper vocabulary, for example, has to end with id 0 and XP_NONE.
        prop.SetId(99);
        prop.SetName(c.name);
        prop.Lookup(TRUE);
        EXPECT_EQ(prop.GetId(), c.id) << c.name;
        EXPECT_EQ(prop.GetType(), c.type) << c.name;
    }
    // No scope is active here, so the album vocabulary names the id. The same id is called
    // "Default" in the paper vocabulary below.
    CXProp byId(XPID_DEFAULT);
    EXPECT_EQ(byId.GetName(), "DefaultFlag");
    {
        PropVocabularyScope paper(false);
        CXProp inPaper(XPID_DEFAULT);
        EXPECT_EQ(inPaper.GetName(), "Default");
        CXProp unknown(XPID_PAGE);
        EXPECT_TRUE(unknown.IsNotSet());
        EXPECT_EQ(unknown.GetName(), "");
        EXPECT_TRUE(unknown.IsGroup());  // by id alone, whatever the vocabulary
    }
}

TEST(PropVocabulary, ScopeRestoresTheAlbumVocabularyWhenAReadThrows) {
    try {
        PropVocabularyScope paper(false);
        EXPECT_EQ(kovanta::ActivePropVocabulary(), kovanta::PaperPropVocabulary());
        // Leaves the block by exception, so only the scope's destructor, run while the stack
        // unwinds, can bring the album vocabulary back.
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(kovanta::ActivePropVocabulary(), kovanta::AlbumPropVocabulary());
    CXProp size;
    size.SetName("Size");
    size.Lookup(TRUE);
    // The type shows that lookups use the album table again: the paper table would give XP_FSIZE
    // for the same name.
    EXPECT_EQ(size.GetType(), UINT(XP_SIZE));
}

TEST(CXProp, GroupIds) {
    for (UINT id = 0; id < 100; ++id) {
        bool group = id == 1 || id == 2 || id == 3 || id == 67 || id == 84 || id == 85;
        // IsGroup is compared with 0 first so that it becomes a bool like `group`; other nonzero
        // values would otherwise count as a mismatch.
        EXPECT_EQ(CXProp(id).IsGroup() != 0, group) << id;
    }
}

TEST(CXProp, ValueTextsWritten) {
    CXProp p;
    // The largest unsigned value must print as such; formatted as a signed number it would read
    // -1.
    p.SetUInt(4294967295u);
    EXPECT_EQ(p.GetValueText(), "4294967295");
    p.SetInt(-12);
    EXPECT_EQ(p.GetValueText(), "-12");
    p.SetRect(1, -2, 3, 4);
    EXPECT_EQ(p.GetValueText(), "1 -2 3 4");
    p.SetSize(21, 29);
    EXPECT_EQ(p.GetValueText(), "21 29");
    // Colours are written as one decimal number: 0xFF8000 is 255 * 65536 + 128 * 256 = 16744448.
    p.SetDWord(0x00FF8000);
    EXPECT_EQ(p.GetValueText(), "16744448");
    LOGFONT font = {};
    font.lfHeight = -16;
    font.lfWeight = 700;
    std::strcpy(font.lfFaceName, "Arial");
    p.SetFont(font);
    // The order is quoted face, height, weight, then italic, underline and strikeout in braces.
    EXPECT_EQ(p.GetValueText(), "\"Arial\" -16 700 {0 0 0}");
    p.SetStr("as it stands ");
    EXPECT_EQ(p.GetValueText(), "as it stands ");
}

// A freshly read property: type from the vocabulary, then its text is parsed.
struct ParseCase {
    UINT id;
    const char* text;
    const char* expected;  // the value formatted again
};

TEST(CXProp, ValueTextsRead) {
    // The user's locale must not change how numbers read (decimal comma).
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // setlocale returns null when the locale is not installed. The test then stops here, since
    // without a decimal comma it would prove nothing.
    ASSERT_NE(old, nullptr);
    const ParseCase cases[] = {
        {XPID_STATE, "42", "42"},
        {XPID_STATE, "  7 trailing", "7"},
        {XPID_STATE, "-1", "4294967295"},
        {XPID_STATE, "99999999999", "4294967295"},
        {XPID_STATE, "none", "0"},  // unchanged, 0 after a reset
        {XPID_PLACECOUNT, "-2147483648", "-2147483648"},
        {XPID_PLACECOUNT, "+5", "5"},
        {XPID_PLACECOUNT, "3000000000", "2147483647"},
        {XPID_AUID, "1 2 3 4", "1 2 3 4"},
        {XPID_AUID, "1 2", "1 2 0 0"},
        {XPID_AUID, "1 x 3 4", "1 0 0 0"},
        {XPID_PAGESIZE, "21", "21 0"},
        {XPID_PAGESIZE, "", "0 0"},
        {XPID_TEXTCOLOR, "255", "255"},
        {XPID_SIZE, "21 29", "21 29"},
    };
    // Each text is parsed and then formatted again, so `expected` shows what was understood.
    // Unsigned "-1" wraps to 4294967295 while "99999999999" stops at that maximum; signed
    // "3000000000" stops at 2147483647. In a list, reading ends at the first thing that is not a
    // number: "1 x 3 4" gives 1 and leaves the other three at 0.
    for (const ParseCase& c : cases) {
        CXProp p(c.id);
        p.SetValueText(c.text);
        p.ConvertValue(TRUE);
        p.ConvertValue(FALSE);
        EXPECT_EQ(p.GetValueText(), c.expected) << c.id << " '" << c.text << "'";
    }
    // The id is unused in these rows, as the loop finds the type by name. "8,5 11" stops at the
    // comma and gives 8 and 0. A value that is not finite or does not fit a float, such as 1e39,
    // ends the reading too, so "1e39 3" leaves both numbers at 0.
    const ParseCase fsizes[] = {
        {0, "8.5 11", "8.500 11.000"},
        {0, "4 6", "4.000 6.000"},
        {0, "8,5 11", "8.000 0.000"},
        {0, "inf 2", "0.000 0.000"},
        {0, "nan", "0.000 0.000"},
        {0, "1e39 3", "0.000 0.000"},
        {0, "-1.25", "-1.250 0.000"},
    };
    // Needed for "size" to mean XP_FSIZE; in the album vocabulary the XP_SIZE row would be found
    // first.
    kovanta::PropVocabularyScope paper(false);
    for (const ParseCase& c : fsizes) {
        CXProp p;
        p.SetName("size");
        p.Lookup(TRUE);
        ASSERT_EQ(p.GetType(), UINT(XP_FSIZE));
        p.SetValueText(c.text);
        p.ConvertValue(TRUE);
        p.ConvertValue(FALSE);
        EXPECT_EQ(p.GetValueText(), c.expected) << c.text;
    }
    std::setlocale(LC_NUMERIC, "C");
}

TEST(CXProp, AOneNumberTextWithoutANumberKeepsTheValue) {
    CXProp p;
    p.SetInt(31);
    // Replaces only the text; the value stays 31 until ConvertValue runs, and "abc" offers it no
    // number to store.
    p.SetValueText("abc");
    p.ConvertValue(TRUE);
    EXPECT_EQ(p.GetInt(), 31);
}

TEST(CXProp, TypedReadsThrowWithTheStringTableTexts) {
    CXPropSet set;
    CXProp& count = set.GetProp(XPID_PLACECOUNT);
    EXPECT_TRUE(count.IsNotSet());
    try {
        count.GetInt();
        // Reached only if GetInt did not throw; FAIL records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const CXProp::CXPropErr& e) {
        // A property newly added by GetProp has an empty name, so the name in the brackets has to
        // be found through its id.
        EXPECT_EQ(e.GetMessage(), "[PlaceCount]:Property is NOT SET");
        EXPECT_EQ(e.GetStringId(), 62008u);
        EXPECT_EQ(e.GetPropId(), UINT(XPID_PLACECOUNT));
    }
    CXProp size(XPID_PAGESIZE);
    // The property is set, but as a size, so GetInt must fail with the cast error and not with the
    // "NOT SET" one.
    size.SetSize(1, 2);
    try {
        size.GetInt();
        FAIL() << "no error";
    } catch (const CXProp::CXPropErr& e) {
        EXPECT_EQ(std::string(e.what()), "[PageSize]:Invalid type cast");
        EXPECT_EQ(e.GetStringId(), 62009u);
    }
    // Without a property the message has no bracketed name, and a text given directly has string
    // id 0.
    CXProp::CXPropErr plain("Tag Not Found!", nullptr);
    EXPECT_EQ(plain.GetMessage(), "Tag Not Found!");
    EXPECT_EQ(plain.GetStringId(), 0u);
    // Every getter checks its own type.
    CXProp str;
    str.SetStr("x");
    EXPECT_THROW(str.GetUInt(), CXProp::CXPropErr);
    EXPECT_THROW(str.GetRect(), CXProp::CXPropErr);
    EXPECT_THROW(str.GetSize(), CXProp::CXPropErr);
    EXPECT_THROW(str.GetFont(), CXProp::CXPropErr);
    EXPECT_THROW(str.GetDWord(), CXProp::CXPropErr);
    float w, h;
    EXPECT_THROW(str.GetFSize(w, h), CXProp::CXPropErr);
    EXPECT_NO_THROW(str.GetStr());
}

TEST(CXProp, ErrorTextsComeFromTheLanguageBundleWhenItHasThem) {
    // The loader returns false for every other id, which sends AlbumString to its built-in English
    // text.
    kovanta::SetStringLoader([](UINT id, std::string& out) {
        if (id != IDS_PROPERTY_NOT_SET) return false;
        out = "Eigenschaft nicht gesetzt";
        return true;
    });
    CXProp unset(XPID_NAME);
    // Building from a known id already gives the property a type, so Reset is what makes it unset
    // and lets GetStr fail as intended.
    unset.Reset();
    unset.SetName("Name");
    try {
        unset.GetStr();
        // ADD_FAILURE lets the test go on, where FAIL would return and leave the loader installed
        // for later tests.
        ADD_FAILURE() << "no error";
    } catch (const CXProp::CXPropErr& e) {
        EXPECT_EQ(e.GetMessage(), "[Name]:Eigenschaft nicht gesetzt");
    }
    // Ids the bundle lacks keep their English texts.
    EXPECT_EQ(kovanta::AlbumString(IDS_INVALID_TYPE_CAST), "Invalid type cast");
    EXPECT_EQ(kovanta::AlbumString(IDS_XML_DECLARATION).size(), 63u);
    // An id known neither to the loader nor to the built-in texts gives an empty string.
    EXPECT_EQ(kovanta::AlbumString(1), "");
    kovanta::SetStringLoader(nullptr);
}

TEST(CXProp, TripleIsStoredAsRect) {
    CXProp auid(XPID_AUID);
    // The second and third numbers swap places in storage: 7, 3, 1 becomes left 7, top 1, right 3,
    // and bottom is 0. GetTriple undoes the swap, but code that reads the rectangle or the text
    // sees 7 1 3 0.
    auid.SetTriple(7, 3, 1);
    EXPECT_EQ(auid.GetValueText(), "7 1 3 0");
    INT a, b, c;
    auid.GetTriple(a, b, c);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 1);
    RECT r = auid.GetRect();
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 0);
}

TEST(CXProp, FlagComparesTheFirstWord) {
    CXProp p;
    p.SetInt(1);
    EXPECT_TRUE(p.GetFlag(0));
    p.SetInt(0);
    EXPECT_FALSE(p.GetFlag(0));
    CXProp unset;
    // An unset property answers false here, where GetInt and the other typed getters would throw.
    EXPECT_FALSE(unset.GetFlag(0));  // no type check
}

// A font text and the fields it must produce; face is the name after any shortening.
struct FontCase {
    const char* text;
    const char* face;
    LONG height;
    LONG weight;
    BYTE italic, underline, strikeout;
};

TEST(CXProp, FontTextParser) {
    // lfFaceName holds 32 bytes with the closing null, so 31 of these 40 letters remain.
    const std::string forty(40, 'F');
    // 30 ASCII bytes and a two-byte character: the character does not fit in 31 bytes.
    const std::string utf8Face = std::string(30, 'a') + "\xC3\xA9" + "b";
    const std::string quotedUtf8 = "\"" + utf8Face + "\" -10 400 {0 0 0}";
    const std::string quotedForty = "\"" + forty + "\" 12 400 {1 0 0}";
    const FontCase cases[] = {
        {"\"Arial\" -16 700 {0 0 0}", "Arial", -16, 700, 0, 0, 0},
        {"\"Times New Roman\" -12 400 {1 1 1}", "Times New Roman", -12, 400, 1, 1, 1},
        {"\"Bob\"s Face\" -9 400 {0 1 0}", "Bobs Face", -9, 400, 0, 1, 0},
        {"\"Arial\"  -16  ", "Arial", -16, 0, 0, 0, 0},  // missing numbers keep their value
        {"-20 300 {1 0 1}", "", -20, 300, 1, 0, 1},        // no quote: no face
        {quotedForty.c_str(), "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 12, 400, 1, 0, 0},
        {quotedUtf8.c_str(), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", -10, 400, 0, 0, 0},
    };
    // The face runs from the first quote to the last and loses the quotes in between, so "Bob"s
    // Face" becomes Bobs Face. In the UTF-8 case 30 + 2 bytes would exceed 31, so the two-byte
    // character is dropped whole and the "b" after it goes as well.
    for (const FontCase& c : cases) {
        // A new property for each case, so numbers missing from the text show as 0 and not as
        // leftovers of the case before.
        CXProp font(XPID_FONT1);
        font.SetValueText(c.text);
        font.ConvertValue(TRUE);
        LOGFONT lf = font.GetFont();
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.text;
        EXPECT_EQ(lf.lfHeight, c.height) << c.text;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.text;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.text;
        EXPECT_EQ(lf.lfUnderline, c.underline) << c.text;
        EXPECT_EQ(lf.lfStrikeOut, c.strikeout) << c.text;
        EXPECT_EQ(lf.lfCharSet, 1) << c.text;
    }
    // Other fields keep their previous values.
    CXProp font(XPID_FONT1);
    LOGFONT lf = {};
    // Width and quality do not occur in the font text; nonzero values make it visible if parsing
    // clears them.
    lf.lfWidth = 5;
    lf.lfQuality = 3;
    font.SetFont(lf);
    font.SetValueText("\"Arial\" 1 2 {0 0 0}");
    font.ConvertValue(TRUE);
    EXPECT_EQ(font.GetFont().lfWidth, 5);
    EXPECT_EQ(font.GetFont().lfQuality, 3);
    // A 31-byte UTF-8 face that ends on a character boundary is kept whole.
    const std::string exact = std::string(29, 'x') + "\xC3\xA9";
    font.SetValueText("\"" + exact + "\" 1 2 {0 0 0}");
    font.ConvertValue(TRUE);
    EXPECT_EQ(std::string(font.GetFont().lfFaceName), exact);
}

TEST(CXProp, ResetKeepsNameAndText) {
    CXProp p(XPID_DESCRIPTION);
    p.SetStr("text");
    p.Reset();
    EXPECT_EQ(p.GetId(), 0u);
    EXPECT_TRUE(p.IsNotSet());
    EXPECT_EQ(p.GetName(), "Description");
    EXPECT_EQ(p.GetValueText(), "text");
    // After Reset the dump shows id 0 and type NONE beside the old name and text, so neither of
    // those tells whether a property is set.
    EXPECT_EQ(p.Dump(), "(0) [Description] {text} ID:0 /NONE/");
    CXProp empty(XPID_PAGESIZE);
    // An empty text is dumped as (NULL).
    EXPECT_EQ(empty.Dump(), "(5) [PageSize] {(NULL)} ID:5 /SIZE/");
}

TEST(CXPropSet, OnePropertyPerId) {
    CXPropSet set;
    // GetProp returns a reference into the set, so SetStr changes the stored property itself.
    set.GetProp(XPID_NAME).SetStr("first");
    CXProp other(XPID_NAME);
    other.SetStr("second");
    // SetAt replaces the property with the same id, which is why the count stays at 1.
    set.SetAt(other);
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_EQ(set.GetProp(XPID_NAME).GetStr(), "second");
    EXPECT_EQ(set.Find(XPID_SIZE), nullptr);
    EXPECT_EQ(set.GetCount(), 1u);  // Find adds nothing
    // Unlike Find, GetProp adds a missing property: it comes unset and without a name, and the
    // count rises to 2.
    CXProp& added = set.GetProp(XPID_SIZE);
    EXPECT_TRUE(added.IsNotSet());
    EXPECT_EQ(added.GetName(), "");
    EXPECT_EQ(set.GetCount(), 2u);
}

}  // namespace
