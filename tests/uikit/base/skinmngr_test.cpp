// The skin index and the skin manager: reading "skin.dat" and its atlas, finding elements
// without regard to case, drawing faces of strips with y from the top, clipping to the atlas;
// and the skin the build draws, which must hold every element the controls use.
#include <gtest/gtest.h>
#include <QImage>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"
#include "uikit/base/programkind.h"
#include "uikit/base/skinmngr.h"

namespace {

using kovanta::SkinIndex;
using kovanta::test::BmpSpec;
using kovanta::test::ImageFixture;
using kovanta::test::MakeBmp;

SKIN_DATA Element(const char* name, LONG x, LONG y, LONG cx, LONG cy) {
    SKIN_DATA e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.x = x;
    e.y = y;
    e.cx = cx;
    e.cy = cy;
    return e;
}

std::string Index(std::vector<SKIN_DATA> elements, const char* atlas = "atlas.bmp") {
    SkinIndex index;
    index.atlasName = atlas;
    index.elements = std::move(elements);
    return kovanta::WriteSkinIndex(index);
}

TEST(SkinIndexTest, ByteForm) {
    const std::string bytes = Index({Element("IDB_A", 1, 2, 3, 4)});
    ASSERT_EQ(bytes.size(), 104u + 116u);
    EXPECT_STREQ(bytes.data(), "atlas.bmp");
    EXPECT_EQ(kovanta::LoadLE32(bytes.data() + 100), 1u);
    EXPECT_STREQ(bytes.data() + 104, "IDB_A");
    EXPECT_EQ(kovanta::LoadLE32(bytes.data() + 204), 1u);
    EXPECT_EQ(kovanta::LoadLE32(bytes.data() + 208), 2u);
    EXPECT_EQ(kovanta::LoadLE32(bytes.data() + 212), 3u);
    EXPECT_EQ(kovanta::LoadLE32(bytes.data() + 216), 4u);
}

// Index bytes changed by a case, whether they read, and how many records were kept.
struct IndexCase {
    const char* name;
    void (*change)(std::string& bytes);
    bool ok;
    std::size_t kept;
};

class SkinIndexCaseTest : public ::testing::TestWithParam<IndexCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, SkinIndexCaseTest,
    ::testing::Values(
        IndexCase{"asWritten", [](std::string&) {}, true, 2},
        IndexCase{"countZero",
                  [](std::string& b) {
                      b.resize(104);
                      kovanta::StoreLE32(b.data() + 100, 0);
                  },
                  true, 0},
        IndexCase{"bytesAfterTheRecordsIgnored", [](std::string& b) { b += "tail"; }, true, 2},
        IndexCase{"countLargerThanTheRecords",
                  [](std::string& b) { kovanta::StoreLE32(b.data() + 100, 3); }, false, 2},
        IndexCase{"recordCutShort", [](std::string& b) { b.pop_back(); }, false, 1},
        IndexCase{"countCutShort", [](std::string& b) { b.resize(102); }, false, 0},
        IndexCase{"atlasNameCutShort", [](std::string& b) { b.resize(50); }, false, 0},
        IndexCase{"atlasNameWithoutZero", [](std::string& b) { std::memset(b.data(), 'a', 100); },
                  false, 0},
        IndexCase{"elementNameWithoutZero",
                  [](std::string& b) { std::memset(b.data() + 220, 'b', 100); }, false, 1},
        IndexCase{"negativeSize",
                  [](std::string& b) { kovanta::StoreLE32(b.data() + 216, 0xFFFFFFFFu); }, false,
                  0},
        IndexCase{"negativePosition",
                  [](std::string& b) { kovanta::StoreLE32(b.data() + 208, 0xFFFFFFFFu); }, false,
                  0},
        IndexCase{"rightEdgeOverflows",
                  [](std::string& b) {
                      kovanta::StoreLE32(b.data() + 204, 0x7FFFFFF0u);
                      kovanta::StoreLE32(b.data() + 212, 0x20);
                  },
                  false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SkinIndexCaseTest, ReadsOrFailsKeepingWhatCameBefore) {
    std::string bytes = Index({Element("IDB_ONE", 0, 0, 4, 2), Element("IDB_TWO", 4, 0, 2, 2)});
    GetParam().change(bytes);
    SkinIndex index;
    EXPECT_EQ(kovanta::ParseSkinIndex(bytes, index), GetParam().ok);
    EXPECT_EQ(index.elements.size(), GetParam().kept);
}

// A folder with an 8 x 6 atlas of distinct colours and an index naming parts of it.
class SkinManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = kovanta::test::ScratchPath("skin");
        atlas_ = MakeBmp(BmpSpec{8, 6, 24});
        kovanta::test::WriteFileBytes(folder_ + "/atlas.bmp", atlas_.bytes);
        image_ = QImage(12, 8, QImage::Format_RGB32);
        image_.fill(QColor(1, 2, 3));
        ASSERT_TRUE(dc_.Attach(kovanta::CreateImageDC(&image_)));
    }
    void WriteIndex(const std::string& bytes) {
        kovanta::test::WriteFileBytes(folder_ + "/skin.dat", bytes);
    }
    // The standard index: a strip of three 2 x 2 faces at the top, a second element of the same
    // name, and a 3 x 2 element at the bottom rows.
    BOOL LoadStandard(CSkinMngr& skin) {
        WriteIndex(
            Index({Element("IDB_Combo_Button", 2, 0, 6, 2), Element("IDB_COMBO_BUTTON", 0, 0, 1, 1),
                   Element("IDB_BOTTOM", 5, 4, 3, 2)}));
        return skin.LoadFrom(folder_.c_str());
    }
    std::uint32_t At(int x, int y) const {
        const QRgb v = image_.pixel(x, y);
        return std::uint32_t(qRed(v)) | std::uint32_t(qGreen(v)) << 8 |
               std::uint32_t(qBlue(v)) << 16;
    }
    static constexpr std::uint32_t kUntouched = 0x030201;

    std::string folder_;
    ImageFixture atlas_;
    QImage image_;
    CDC dc_;
};

TEST_F(SkinManagerTest, FindsElementsWithoutRegardToCaseFirstOneWins) {
    CSkinMngr skin;
    ASSERT_TRUE(LoadStandard(skin));
    EXPECT_EQ(skin.FindElement("IDB_COMBO_BUTTON"), 0);
    EXPECT_EQ(skin.FindElement("idb_combo_button"), 0);
    EXPECT_EQ(skin.FindElement("IDB_BOTTOM"), 2);
    EXPECT_EQ(skin.FindElement("IDB_COMBO"), -1);
    EXPECT_EQ(skin.FindElement("IDB_COMBO_BUTTON_X"), -1);
    RECT r{9, 9, 9, 9};
    EXPECT_TRUE(skin.GetElementRect("idb_combo_button", &r));
    EXPECT_EQ(CRect(r), CRect(2, 0, 8, 2));
    EXPECT_EQ(skin.GetElementWidth("IDB_BOTTOM"), 3);
    EXPECT_EQ(skin.GetElementHeight("IDB_BOTTOM"), 2);
    // Absent names and positions: FALSE, the rectangle untouched, sizes 0.
    r = RECT{9, 9, 9, 9};
    EXPECT_FALSE(skin.GetElementRect("IDB_NONE", &r));
    EXPECT_FALSE(skin.GetElementRect(3, &r));
    EXPECT_FALSE(skin.GetElementRect(-1, &r));
    EXPECT_EQ(CRect(r), CRect(9, 9, 9, 9));
    EXPECT_EQ(skin.GetElementWidth("IDB_NONE"), 0);
    EXPECT_EQ(skin.GetElementHeight("IDB_NONE"), 0);
    // Release empties the list: nothing is found any more.
    skin.Release();
    EXPECT_EQ(skin.FindElement("IDB_BOTTOM"), -1);
    skin.DrawElement(&dc_, "IDB_BOTTOM", 0, 0);
    EXPECT_EQ(At(0, 0), kUntouched);
}

TEST_F(SkinManagerTest, DrawsWholeElementsAndFacesWithYFromTheTop) {
    CSkinMngr skin;
    ASSERT_TRUE(LoadStandard(skin));
    // The whole element: cx and cy 0; the bottom rows of the picture although rows are stored
    // bottom-up.
    skin.DrawElement(&dc_, "IDB_BOTTOM", 1, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(1 + x, 1 + y), atlas_.At(5 + x, 4 + y));
    EXPECT_EQ(At(4, 1), kUntouched);
    EXPECT_EQ(At(1, 3), kUntouched);
    // The third 2-pixel face of the strip: cx 2, srcX 4.
    skin.DrawElement(&dc_, "IDB_COMBO_BUTTON", 6, 5, 2, 0, 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(6 + x, 5 + y), atlas_.At(6 + x, y));
    EXPECT_EQ(At(8, 5), kUntouched);
    // A name the skin lacks draws nothing.
    skin.DrawElement(&dc_, "IDB_NONE", 0, 0);
    EXPECT_EQ(At(0, 0), kUntouched);
}

TEST_F(SkinManagerTest, SourceOutsideTheAtlasIsLeftOut) {
    CSkinMngr skin;
    ASSERT_TRUE(LoadStandard(skin));
    // 4 x 4 from (5, 4): only 3 x 2 pixels lie in the atlas.
    skin.DrawElement(&dc_, "IDB_BOTTOM", 2, 2, 4, 4);
    EXPECT_EQ(At(2, 2), atlas_.At(5, 4));
    EXPECT_EQ(At(4, 3), atlas_.At(7, 5));
    EXPECT_EQ(At(5, 2), kUntouched);
    EXPECT_EQ(At(2, 4), kUntouched);
    // An offset before the atlas moves the destination with the clipped edge.
    skin.DrawElement(&dc_, "IDB_COMBO_BUTTON", 8, 4, 3, 2, -3, 0);
    EXPECT_EQ(At(8, 4), kUntouched);
    EXPECT_EQ(At(9, 4), atlas_.At(0, 0));
    EXPECT_EQ(At(10, 5), atlas_.At(1, 1));
    // Entirely outside: nothing.
    skin.DrawElement(&dc_, "IDB_BOTTOM", 0, 0, 0, 0, 100, 100);
    skin.DrawElement(&dc_, "IDB_BOTTOM", 0, 0, 0, 0, -2147483647, 0);
    EXPECT_EQ(At(0, 0), kUntouched);
}

struct LoadCase {
    const char* name;
    std::string index;
    std::string atlas;  // empty: no atlas file
    bool loads;
};

TEST_F(SkinManagerTest, LoadNeedsTheIndexAndAReadableAtlas) {
    const std::string good = atlas_.bytes;
    const std::vector<LoadCase> cases = {
        {"countZero", Index({}), good, true},
        {"countThreeTwoRecords",
         [] {
             std::string b = Index({Element("A", 0, 0, 1, 1), Element("B", 0, 0, 1, 1)});
             kovanta::StoreLE32(b.data() + 100, 3);
             return b;
         }(),
         good, false},
        {"shortIndex", Index({}).substr(0, 103), good, false},
        {"noAtlas", Index({}), "", false},
        {"atlasWithoutFileHeader", Index({}), good.substr(14), false},
        {"atlasCutShort", Index({}), good.substr(0, good.size() - 1), false},
    };
    for (const LoadCase& c : cases) {
        const std::string folder = kovanta::test::ScratchPath(c.name);
        kovanta::test::WriteFileBytes(folder + "/skin.dat", c.index);
        if (!c.atlas.empty()) kovanta::test::WriteFileBytes(folder + "/atlas.bmp", c.atlas);
        CSkinMngr skin;
        EXPECT_EQ(skin.LoadFrom(folder.c_str()), c.loads ? TRUE : FALSE) << c.name;
    }
    CSkinMngr skin;
    EXPECT_FALSE(skin.LoadFrom(kovanta::test::ScratchPath("empty").c_str()));
}

// The skin the build draws: every element the controls of both programs name, at the size each
// control expects (per face for strips; faces side by side unless stacked).
struct Expected {
    std::string name;
    int width, height;
};

TEST(BuiltSkinTest, HoldsEveryElementAtItsSize) {
    CSkinMngr skin;
    ASSERT_TRUE(skin.LoadFrom(KOVANTA_SKIN_DIR)) << KOVANTA_SKIN_DIR;
    std::vector<Expected> expected = {
        {"IDB_DIALOG_BACKGROUND", 8, 8},
        {"IDB_DIALOG_BACKGROUND_TOP", 8, 8},
        {"IDB_DIALOG_CAPTION", 8, 20},
        {"IDB_DIALOG_CAPTION_LINE", 8, 1},
        {"IDB_DIALOG_BUTTON_CLOSE", 5 * 18, 18},  // five 18 x 18 faces
        {"IDB_COMBO_BUTTON", 2 * 15, 15},         // normal and pressed, 15 x 15
        {"IDB_SPIN_UP_BUTTON", 5 * 15, 7},
        {"IDB_SPIN_DOWN_BUTTON", 5 * 15, 7},
        {"IDB_MESSAGE_BOX_BUTTON", 5 * 67, 20},
        {"IDB_MESSAGE_BOX_BUTTON_WIDE", 5 * 87, 20},
        {"IDB_ADD_PAGE_DLG_BUTTON", 5 * 78, 21},
        {"IDB_BIG_BUTTON", 5 * 24, 24},
        {"IDB_BIG_BUTTON2", 5 * 24, 24},
        {"IDB_SMALL_BUTTON", 5 * 13, 24},
        {"IDB_SMALL_BUTTON2", 5 * 13, 24},
        {"IDB_TAB_HEADER_1", 200, 21},
        {"IDB_TAB_HEADER_2", 200, 21},
        {"IDB_TAB_2_HEADER_1", 338, 21},
        {"IDB_TAB_2_HEADER_2", 338, 21},
        {"IDB_MAKEUP_FINGER1", 5, 5},
        {"IDB_MAKEUP_FINGER2", 7, 7},
        {"IDB_MAKEUP_FINGER3", 11, 11},
        {"IDB_MAKEUP_FINGER4", 15, 15},
        {"IDB_MAKEUP_COLOR", 24, 22},
        {"IDB_MAKEUP_FINGER1_CLICK", 5, 5},
        {"IDB_MAKEUP_FINGER2_CLICK", 7, 7},
        {"IDB_MAKEUP_FINGER3_CLICK", 11, 11},
        {"IDB_MAKEUP_FINGER4_CLICK", 15, 15},
        {"IDB_MAKEUP_COLOR_CLICK", 24, 22},
    };
    for (const char* arrow : {"UP", "DOWN", "LEFT", "RIGHT"})
        for (const char* set : {"", "_2"})  // two 16 x 16 faces, normal above pressed
            expected.push_back({std::string("IDB_SCROLL_BUTTON_") + arrow + set, 16, 32});
    for (const char* button : {"MIN", "MAX", "RESTORE", "CLOSE"})
        for (const char* state : {"", "_OVER", "_CLICK"})
            expected.push_back({std::string("IDB_SKIN_") + button + "_BUTTON" + state, 18, 16});
    for (const char* tool : {"NEW", "OPEN", "SAVE", "PRINT", "UNDO", "REDO", "ADDPAGE"})
        expected.push_back({std::string("IDB_TOOLBAR_") + tool + "_ALBUM_BUTTON", 5 * 24, 24});
    for (const char* tool :
         {"OPEN", "SAVE", "UNDO", "REDO", "PREV", "NEXT", "ZOOMIN", "ZOOMOUT", "ROTATE", "CUT",
          "REDEYE", "MOSAIC", "MAKEUP", "TEXT", "APPLY", "HELP"})
        expected.push_back({std::string("IDB_") + tool + "_BTN", 5 * 24, 24});
    expected.push_back({"IDB_MAIN_FRAME_TOP_BUTTON", 5 * 24, 24});
    expected.push_back({"IDB_EDIT_IMAGE", 5 * 24, 24});
    for (const Expected& e : expected) {
        EXPECT_EQ(skin.GetElementWidth(e.name.c_str()), e.width) << e.name;
        EXPECT_EQ(skin.GetElementHeight(e.name.c_str()), e.height) << e.name;
    }
    // Elements whose sizes the controls leave open must be there and fit the atlas.
    std::vector<std::string> present = {"IDB_MAIN_FRAME_TOP",
                                        "IDB_MAIN_FRAME_TOP_LEFT",
                                        "IDB_MAIN_FRAME_TOP_RIGHT",
                                        "IDB_MAIN_FRAME_LEFT",
                                        "IDB_MAIN_FRAME_RIGHT",
                                        "IDB_MAIN_FRAME_BOTTOM",
                                        "IDB_MAIN_FRAME_BOTTOM_LEFT",
                                        "IDB_MAIN_FRAME_BOTTOM_RIGHT",
                                        "IDB_TAB_BACKGROUND",
                                        "IDB_TAB_LEFT",
                                        "IDB_TAB_RIGHT",
                                        "IDB_TAB_TOP_RIGHT",
                                        "IDB_TAB_BOTTOM_LEFT",
                                        "IDB_TAB_BOTTOM_RIGHT",
                                        "IDB_TOOLBAR_COLOR_SEPARATOR",
                                        "IDB_TAB_EDITOR_1",
                                        "IDB_TAB_EDITOR_2",
                                        "IDB_TAB_EDITOR_3",
                                        "IDB_SCROLL_VERT_BACKGROUND",
                                        "IDB_SCROLL_HORZ_BACKGROUND"};
    for (const char* side :
         {"TOP", "TOP_LEFT", "TOP_RIGHT", "LEFT", "RIGHT", "BOTTOM", "BOTTOM_LEFT", "BOTTOM_RIGHT"})
        present.push_back(std::string("IDB_DIALOG_FRAME_") + side);
    for (const char* part : {"VERT_SCROLLER_UP", "VERT_SCROLLER_CENTER", "VERT_SCROLLER_DOWN",
                             "VERT_SCROLLER_THUMB", "HORZ_SCROLLER_LEFT", "HORZ_SCROLLER_CENTER",
                             "HORZ_SCROLLER_RIGHT", "HORZ_SCROLLER_THUMB"})
        for (const char* set : {"", "_2"})
            present.push_back(std::string("IDB_SCROLL_") + part + set);
    for (const std::string& name : present) {
        RECT r;
        ASSERT_TRUE(skin.GetElementRect(name.c_str(), &r)) << name;
        EXPECT_GT(r.right, r.left) << name;
        EXPECT_LE(r.right, skin.GetAtlas().GetWidth()) << name;
        EXPECT_LE(r.bottom, skin.GetAtlas().GetHeight()) << name;
    }
    // Scroll thumbs: the caps and middle are as broad as the 16-pixel bar.
    EXPECT_EQ(skin.GetElementWidth("IDB_SCROLL_VERT_SCROLLER_CENTER"), 16);
    EXPECT_EQ(skin.GetElementHeight("IDB_SCROLL_HORZ_SCROLLER_CENTER"), 16);
    // The painting reads the caption's top-left pixel as the text background: the frame blue.
    RECT caption;
    ASSERT_TRUE(skin.GetElementRect("IDB_DIALOG_CAPTION", &caption));
    EXPECT_EQ(skin.GetAtlas().GetPixel(caption.left, caption.top) & 0xFFFFFF, 0x0054E3u);
}

// Each program reads its own index over the one atlas: the two list the same elements in the
// same order, and the album tool bar's print button, which Pictavo's tool bar shows too, stands
// on each program's tool bar colour (Kovanta's grey, Pictavo's frame blue), normal and disabled.
TEST(BuiltSkinTest, EachProgramReadsItsOwnIndexOverTheOneAtlas) {
    struct Program {
        ProgramKind kind;
        std::uint32_t barColour;  // 0xRRGGBB
        CSkinMngr skin;
    } programs[] = {{ProgramKind::Kovanta, 0xF0F0F0, {}}, {ProgramKind::Pictavo, 0x96B1DC, {}}};
    for (Program& p : programs) {
        SetProgramKind(p.kind);
        ASSERT_TRUE(p.skin.LoadFrom(KOVANTA_SKIN_DIR)) << int(p.kind);
    }
    SetProgramKind(ProgramKind::Kovanta);
    const CSkinMngr& kovanta = programs[0].skin;
    const CSkinMngr& pictavo = programs[1].skin;
    EXPECT_EQ(kovanta.GetAtlasName(), pictavo.GetAtlasName());
    ASSERT_EQ(kovanta.GetElementCount(), pictavo.GetElementCount());
    const CString print = "IDB_TOOLBAR_PRINT_ALBUM_BUTTON";
    const int printAt = kovanta.FindElement(print);
    ASSERT_GE(printAt, 0);
    EXPECT_EQ(pictavo.FindElement(print), printAt);
    int differing = 0;
    for (int i = 0; i < kovanta.GetElementCount(); ++i) {
        RECT a, b;
        ASSERT_TRUE(kovanta.GetElementRect(i, &a));
        ASSERT_TRUE(pictavo.GetElementRect(i, &b));
        if (std::memcmp(&a, &b, sizeof a) != 0) ++differing;
    }
    EXPECT_EQ(differing, 1) << "only the print button is Pictavo's own";
    for (const Program& p : programs) {
        SCOPED_TRACE(int(p.kind));
        RECT r;
        ASSERT_TRUE(p.skin.GetElementRect(print, &r));
        ASSERT_EQ(r.right - r.left, 5 * 24);
        for (int face : {0, 3})
            EXPECT_EQ(p.skin.GetAtlas().GetPixel(r.left + face * 24, r.top) & 0xFFFFFF, p.barColour)
                << face;
    }
}

}  // namespace
