#include "album/pagegeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kovanta;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

constexpr double kA4Width = 210 / 25.4, kA4Height = 297 / 25.4;

TEST(PageGeometry, EveryPaperAsksForOneBoxInBothOrientations) {
    struct Case {
        const char* name;
        double width, height;
        double boxWidth, boxHeight;
    };
    const Case cases[] = {
        {"Letter", 8.5, 11, 12.7, 13.55},
        {"A4", kA4Width, kA4Height, kA4Height + kA4Width / 5, kA4Height + 0.3 * kA4Width},
        {"4 x 6", 4, 6, 6.8, 7.2},
    };
    for (const Case& c : cases) {
        double w = 0, h = 0, wTurned = 0, hTurned = 0;
        PagePreviewExtent(c.width, c.height, w, h);
        PagePreviewExtent(c.height, c.width, wTurned, hTurned);
        EXPECT_NEAR(w, c.boxWidth, 1e-9) << c.name;
        EXPECT_NEAR(h, c.boxHeight, 1e-9) << c.name;
        EXPECT_EQ(w, wTurned) << c.name;
        EXPECT_EQ(h, hTurned) << c.name;
    }
}

TEST(PageGeometry, CardPaperAndTabFollowThePaperInItsOrientation) {
    // A box away from the origin, its scale not a whole number, so truncation shows.
    const RECT box{10, 20, 1010, 1087};
    struct Case {
        const char* name;
        double width, height;
        RECT card, paper, tab;
        int slopeStart;
    };
    const Case cases[] = {
        {"Letter portrait", 8.5, 11, {141, 53, 878, 986}, {175, 86, 844, 953}, {610, 986, 878, 1053}, 543},
        {"Letter landscape", 11, 8.5, {43, 53, 976, 789}, {76, 86, 943, 756}, {708, 789, 976, 856}, 641},
        {"A4 portrait", kA4Width, kA4Height, {169, 51, 850, 993}, {200, 82, 819, 962}, {602, 993, 850, 1055}, 540},
        {"A4 landscape", kA4Height, kA4Width, {40, 51, 979, 735}, {71, 82, 948, 704}, {731, 735, 979, 798}, 669},
        {"4 x 6 portrait", 4, 6, {186, 49, 833, 998}, {215, 79, 804, 968}, {598, 998, 833, 1057}, 539},
        {"4 x 6 landscape", 6, 4, {39, 49, 980, 701}, {68, 79, 951, 672}, {745, 701, 980, 760}, 686},
    };
    for (const Case& c : cases) {
        const PageGeometry page = ComputePageGeometry(box, c.width, c.height);
        ASSERT_TRUE(page.valid) << c.name;
        EXPECT_TRUE(SameRect(page.card, c.card)) << c.name << " card " << Text(page.card);
        EXPECT_TRUE(SameRect(page.paper, c.paper)) << c.name << " paper " << Text(page.paper);
        EXPECT_TRUE(SameRect(page.tab, c.tab)) << c.name << " tab " << Text(page.tab);
        // The outline runs down the card's left side, along the bottom to the slope, down the
        // slope to the tab's bottom, and back up the right side.
        const POINT expected[7] = {{c.card.left, c.card.top},    {c.card.left, c.card.bottom},
                                   {c.slopeStart, c.card.bottom}, {c.tab.left, c.tab.bottom},
                                   {c.card.right, c.tab.bottom}, {c.card.right, c.card.top},
                                   {c.card.left, c.card.top}};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(page.outline[i].x, expected[i].x) << c.name << " point " << i;
            EXPECT_EQ(page.outline[i].y, expected[i].y) << c.name << " point " << i;
        }
        // The paper is centred across the box within a pixel of truncation.
        EXPECT_LE(std::abs((c.paper.left - box.left) - (box.right - c.paper.right)), 1) << c.name;
    }
}

TEST(PageGeometry, AnEmptyBoxOrAPaperWithoutAreaLaysNothingOut) {
    const RECT boxes[] = {{0, 0, 0, 100}, {0, 0, 100, 0}, {50, 50, 40, 100}};
    for (const RECT& box : boxes) EXPECT_FALSE(ComputePageGeometry(box, 8.5, 11).valid) << Text(box);
    const double papers[][2] = {{0, 11}, {8.5, 0}, {-8.5, 11}, {0, 0}};
    for (const auto& paper : papers)
        EXPECT_FALSE(ComputePageGeometry(RECT{0, 0, 500, 500}, paper[0], paper[1]).valid)
            << paper[0] << " x " << paper[1];
}

TEST(PageGeometry, TheCardRegionInsetsAreTwentiethsOfTheCardWidth) {
    const PageGeometry page = ComputePageGeometry(RECT{10, 20, 1010, 1087}, 8.5, 11);
    // Card 141..878: r = 737 / 20 = 36.
    const CardRegionShape plain = ComputeCardRegion(page, 0, 0, 0);
    EXPECT_TRUE(SameRect(plain.body, RECT{141, 53, 879, 987})) << Text(plain.body);
    // The tab's body starts 0.28 units left of the tab: 610 - 10.08.
    EXPECT_TRUE(SameRect(plain.tabBody, RECT{599, 53, 879, 1054})) << Text(plain.tabBody);
    EXPECT_EQ(plain.corner, 36);
    const CardRegionShape shadow = ComputeCardRegion(page, 0, 0, -0.5);
    EXPECT_EQ(shadow.body.bottom, 987 + 18);
    EXPECT_EQ(shadow.tabBody.bottom, 1054 + 18);
    const CardRegionShape inner = ComputeCardRegion(page, 0.3, 0.3, 0.3);
    // 36 x 0.3 = 10.8 truncates to 10.
    EXPECT_TRUE(SameRect(inner.body, RECT{151, 63, 869, 977})) << Text(inner.body);
    EXPECT_EQ(inner.corner, 26);
    EXPECT_EQ(inner.slope[0].x, 543 + 10);
    EXPECT_EQ(inner.slope[2].y, 1053 + 1 - 10);
}

TEST(PageGeometry, TheFrameSurroundsThePaperCentredOnIt) {
    struct Case {
        RECT paper, centred, frame;
    };
    const Case cases[] = {
        // 669 x 867: half sizes 334 and 433 around (509, 519); grown by 668 / 20 = 33.
        {{175, 86, 844, 953}, {175, 86, 843, 952}, {142, 53, 876, 985}},
        // An even paper keeps its rectangle; grown by 100 / 20 = 5.
        {{0, 0, 100, 200}, {0, 0, 100, 200}, {-5, -5, 105, 205}},
    };
    for (const Case& c : cases) {
        const PaperFrame frame = ComputePaperFrame(c.paper);
        EXPECT_TRUE(SameRect(frame.centred, c.centred)) << Text(frame.centred);
        EXPECT_TRUE(SameRect(frame.frame, c.frame)) << Text(frame.frame);
    }
}

TEST(PageGeometry, ThePageDropBarKeepsAGapOfAtLeastEightPixels) {
    const RECT paper{200, 100, 400, 300};
    struct Case {
        RECT frame;
        int gap;
    };
    const Case cases[] = {
        {{0, 0, 80, 90}, 8},     // margin 4: 8
        {{0, 0, 99, 120}, 8},    // margin 4 (99 / 20): 8
        {{0, 0, 100, 100}, 10},  // margin 5: 10
        {{0, 0, 180, 200}, 18},  // margin 9: 18
    };
    for (const Case& c : cases) {
        const RECT left = PageDropBar(c.frame, paper, FALSE);
        const RECT right = PageDropBar(c.frame, paper, TRUE);
        EXPECT_TRUE(SameRect(left, RECT{200 - c.gap - 4, 100, 200 - c.gap, 300})) << Text(left);
        EXPECT_TRUE(SameRect(right, RECT{400 + c.gap, 100, 400 + c.gap + 4, 300})) << Text(right);
    }
}

TEST(PageGeometry, APointHitsTheFrameOrTheTabAreaBelowItsRightPart) {
    // 200 x 300: the tab area is 5 x 20 = 100 wide and 20 high below the frame's right part.
    const RECT frame{100, 100, 300, 400};
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {100, 100, true},  {299, 399, true},  {300, 200, false}, {99, 200, false},
        {200, 400, true},  {299, 419, true},  {199, 405, false}, {250, 420, false},
        {150, 410, false}, {300, 410, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagePointHit(frame, c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST(PageGeometry, LabelsCutTheTitleToSixCharactersNotBytes) {
    struct Case {
        const char* title;
        int pageIndex;
        const char* label;
    };
    const Case cases[] = {
        {"Summer", 0, "Summer_1"},
        {"Summers", 1, "Summer..._2"},
        {"", 4, "_5"},
        {"Äöüßéè", 2, "Äöüßéè_3"},                  // six characters, twelve bytes: whole
        {"Ångström trip", 9, "Ångstr..._10"},       // cut after the sixth character
        {"日本の写真アルバム", 0, "日本の写真ア..._1"},  // three bytes a character
    };
    for (const Case& c : cases) EXPECT_EQ(PageLabelText(c.title, c.pageIndex), c.label) << c.title;
    // The label stands in the tab moved left by a twentieth of the frame's smaller side.
    const RECT label = PageLabelRect(RECT{600, 900, 800, 950}, RECT{0, 0, 400, 500});
    EXPECT_TRUE(SameRect(label, RECT{580, 900, 780, 950})) << Text(label);
}

TEST(PageGeometry, TheEmptyPageHintJoinsItsPartsWithOneBlank) {
    EXPECT_EQ(EmptyPageHintText("Select one or more images", "and Drag&Drop here"),
              "Select one or more images and Drag&Drop here");
    // Each pair of blanks becomes one, from the left in one pass.
    EXPECT_EQ(EmptyPageHintText("a ", "b"), "a b");
    EXPECT_EQ(EmptyPageHintText("a  ", " b"), "a  b");
    EXPECT_EQ(EmptyPageHintText("", ""), " ");
}

TEST(PageGeometry, PrintedCellsMoveInsideThePrintableAreaOnlyWhenTheOffsetIsTooLarge) {
    // Letter at 600 dpi on a 1275 x 1650 layout: 4 pixels a unit both ways; the first cell
    // starts at unit (50, 60), pixel (200, 240).
    const std::vector<RECT> places = {{500, 500, 900, 900}, {50, 70, 400, 400}, {70, 60, 400, 400}};
    struct Case {
        POINT offset;
        POINT origin;
    };
    const Case cases[] = {
        {{100, 100}, {-100, -100}},  // inside: the device's own offset
        {{200, 240}, {-200, -240}},  // the first cell exactly at the printable edge
        {{201, 100}, {-199, -239}},  // too far across: the first cell one pixel inside
        {{100, 241}, {-199, -239}},  // too far down
    };
    for (const Case& c : cases) {
        const PrintPlacement placement =
            ComputePrintPlacement(8.5, 11, SIZE{1275, 1650}, 600, 600, c.offset, places);
        EXPECT_EQ(placement.sx, 4.0);
        EXPECT_EQ(placement.sy, 4.0);
        EXPECT_EQ(placement.origin.x, c.origin.x) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(placement.origin.y, c.origin.y) << c.offset.x << ", " << c.offset.y;
    }
}

}  // namespace
