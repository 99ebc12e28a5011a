/*
 * Checks how the window's place and pane percentages go to numbered rows of the settings store and
 * come back, and how a stored rectangle is fitted to the screens present. The later tests cover
 * the viewer's settings: start folder, recent file count, view modes and the start of an editor.
 * Several tests write rows directly and read them through the classes, or the other way round, so
 * the row numbers here must match those the classes use. The tests need an empty store at their
 * start: one writes row 23 and the next expects it to be missing.
 */
#include "viewer/windowlayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "uikit/base/regsettings.h"
#include "viewer/viewersettings.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A missing row is
// reported and the test goes on; 0xDEAD is no value that a test here expects.
DWORD Row(int id) {
    DWORD value = 0xDEAD;
    CRegSettings reg;
    EXPECT_TRUE(reg.GetDWORD(id, &value)) << "row " << id;
    return value;
}

// A failed ASSERT leaves this helper, not the test that called it.
void SetRow(int id, int value) {
    DWORD v = DWORD(value);
    CRegSettings reg;
    ASSERT_TRUE(reg.SetDWORD(id, &v));
}

TEST(WindowLayout, SaveWritesTheRowsAndLoadReadsThemBack) {
    CWindowLayout layout;
    layout.m_rect = RECT{-20, 30, 780, 630};
    layout.m_showState = 3;
    layout.m_percents[0] = 33.9f;
    layout.m_percents[1] = 39.9999f;  // measured a hair under a stored 40: stays 40
    layout.m_percents[2] = -12.7f;
    ASSERT_TRUE(layout.Save());
    // Percentages are rounded to the nearest whole number, so -12.7 becomes -13. The rectangle is
    // stored as left, top, width and height: row 27 is 780 - (-20) = 800 and row 23 is 630 - 30 =
    // 600. Load adds them back to get right and bottom.
    struct Case {
        int row;
        int value;
    } rows[] = {{20, 34}, {21, 40}, {22, -13}, {23, 600}, {24, -20}, {25, 30}, {26, 3}, {27, 800}};
    // The rows are unsigned, so the cast to int is needed to get back negative values such as -20.
    for (const Case& c : rows) EXPECT_EQ(int(Row(c.row)), c.value) << "row " << c.row;

    CWindowLayout loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.m_rect.left, -20);
    EXPECT_EQ(loaded.m_rect.top, 30);
    EXPECT_EQ(loaded.m_rect.right, 780);
    EXPECT_EQ(loaded.m_rect.bottom, 630);
    EXPECT_EQ(loaded.m_showState, 3u);
    EXPECT_FLOAT_EQ(loaded.m_percents[0], 34.0f);
    EXPECT_FLOAT_EQ(loaded.m_percents[2], -13.0f);
}

TEST(WindowLayout, AnEmptyRectangleWritesNothing) {
    CWindowLayout layout;
    // The width is 10 - 10 = 0 while the height is 390: one empty side is enough for Save to
    // refuse.
    layout.m_rect = RECT{10, 10, 10, 400};
    EXPECT_FALSE(layout.Save());
    DWORD value;
    CRegSettings reg;
    EXPECT_FALSE(reg.GetDWORD(23, &value));
    // Nor does the settings object write anything else then.
    CViewerProgramSettings settings;
    // The path gives row 8 something to hold, so a write to it would show. Save must fail before
    // it gets there.
    settings.m_workPath = "/somewhere";
    EXPECT_FALSE(settings.Save());
    CString path;
    EXPECT_FALSE(reg.GetString(8, path));
}

TEST(WindowLayout, AFreshInstallationOpensAtTheDefaultPlaceWithInvalidPercentages) {
    CWindowLayout layout;
    ASSERT_TRUE(layout.Load());
    RECT r = layout.PlacementRect({RECT{0, 0, 1920, 1080}});
    // The default place is 600 wide and 450 high with its corner at 60, 45.
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 45);
    EXPECT_EQ(r.right, 660);
    EXPECT_EQ(r.bottom, 495);
    EXPECT_FALSE(layout.PercentsValid());
    EXPECT_FALSE(layout.GetPercents().has_value());
}

// The limit is on the magnitude and excludes 5 itself: -6 is valid, while 5 and -5 are not.
// GetPercents gives a value exactly when PercentsValid says yes.
TEST(WindowLayout, PercentagesAreValidAboveFive) {
    struct Case {
        float p;
        bool valid;
    } cases[] = {{5.0f, false}, {5.01f, true}, {6.0f, true}, {-6.0f, true}, {0.0f, false},
                 {-5.0f, false}};
    for (const Case& c : cases) {
        CWindowLayout layout;
        layout.m_percents[1] = c.p;
        EXPECT_EQ(bool(layout.PercentsValid()), c.valid) << c.p;
        EXPECT_EQ(layout.GetPercents().has_value(), c.valid) << c.p;
    }
}

// Panes 1 and 2 are measured by their left edge against the client width, 200 / 800 = 25% and 400
// / 800 = 50%, and pane 3 by its top edge against the height, 125 / 500 = 25%. The size of the
// pane itself plays no part. Pane n goes to m_percents[n - 1].
TEST(WindowLayout, SetPanePercentMeasuresFromTheClientEdge) {
    CWindowLayout layout;
    RECT client{0, 0, 800, 500};
    layout.SetPanePercent(client, RECT{200, 0, 207, 10}, 1);
    layout.SetPanePercent(client, RECT{400, 0, 405, 10}, 2);
    layout.SetPanePercent(client, RECT{0, 125, 10, 135}, 3);
    EXPECT_FLOAT_EQ(layout.m_percents[0], 25.0f);
    EXPECT_FLOAT_EQ(layout.m_percents[1], 50.0f);
    EXPECT_FLOAT_EQ(layout.m_percents[2], 25.0f);
    // An empty client area (a minimised frame) and unknown panes change nothing.
    layout.SetPanePercent(RECT{0, 0, 0, 0}, RECT{5, 5, 6, 6}, 1);
    // Pane 3 divides by the height, so it needs its own check for an empty client area besides
    // that of pane 1, which divides by the width.
    layout.SetPanePercent(RECT{0, 0, 0, 0}, RECT{5, 5, 6, 6}, 3);
    layout.SetPanePercent(client, RECT{5, 5, 6, 6}, 4);
    EXPECT_FLOAT_EQ(layout.m_percents[0], 25.0f);
    EXPECT_FLOAT_EQ(layout.m_percents[2], 25.0f);
}

TEST(WindowLayout, ARectangleOffEveryScreenMovesOntoTheNearest) {
    const std::vector<RECT> screens = {RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}};
    struct Case {
        // A rectangle that overlaps a screen is kept, even if part of it hangs out. Otherwise it
        // moves by the least distance and keeps its size if it fits: the third is 600 wide, so its
        // left edge becomes 3200 - 600 = 2600. The last one ends at x = 0, which touches the first
        // screen without overlapping it; its 5000 x 2000 is cut to 1920 x 1080.
        RECT stored, expected;
    } cases[] = {
        {{100, 100, 900, 700}, {100, 100, 900, 700}},      // on the first screen: kept
        {{3000, 500, 3600, 900}, {3000, 500, 3600, 900}},  // partly on the second: kept
        {{5000, 100, 5600, 500}, {2600, 100, 3200, 500}},  // right of both: onto the second
        {{-900, -700, -100, -100}, {0, 0, 800, 600}},      // above and left: onto the first
        {{-5000, 0, 0, 2000}, {0, 0, 1920, 1080}},         // larger than the screen: shrunk
    };
    for (const Case& c : cases) {
        CWindowLayout layout;
        layout.m_rect = c.stored;
        RECT r = layout.PlacementRect(screens);
        EXPECT_EQ(r.left, c.expected.left) << c.stored.left;
        EXPECT_EQ(r.top, c.expected.top) << c.stored.left;
        EXPECT_EQ(r.right, c.expected.right) << c.stored.left;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.stored.left;
    }
}

// A maximised window is restored to its normal rectangle. One saved with the maximised
// rectangle instead (it covers a whole screen) has none, and is restored to the default one; a
// window saved normal at the size of a screen keeps it.
TEST(WindowLayout, AMaximisedWindowWithoutANormalRectangleTakesTheDefault) {
    const std::vector<RECT> screens = {RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}};
    struct Case {
        const char* what;
        RECT stored;
        // 3 is the maximised state. The last case has the same rectangle as the second but state
        // 5, so the state decides whether a screen-sized rectangle is kept.
        DWORD state;
        RECT expected;
    } cases[] = {
        {"maximised, normal rectangle", {100, 100, 900, 700}, 3, {100, 100, 900, 700}},
        {"maximised, first screen's rectangle", {0, 0, 1920, 1080}, 3, {60, 45, 660, 495}},
        {"maximised, second screen's rectangle", {1920, 0, 3200, 1024}, 3, {60, 45, 660, 495}},
        {"normal at a screen's size", {0, 0, 1920, 1080}, 5, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        CWindowLayout layout;
        layout.m_rect = c.stored;
        layout.m_showState = c.state;
        const RECT r = layout.PlacementRect(screens);
        // Comparing the sides as vectors prints all four at once when a case fails.
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right,
                                     c.expected.bottom}))
            << c.what;
    }
}

// Row 7 holds the choice: 0 takes the last folder from row 8, 1 the chosen folder from row 9. Both
// rows are filled in each case, so the result shows which one was read.
TEST(ViewerSettings, LoadTakesTheFolderOfTheOpenInChoice) {
    CRegSettings reg;
    ASSERT_TRUE(reg.SetString(8, "/last"));
    struct Case {
        int choice;
        const char* openIn;
        const char* expected;
    } cases[] = {{0, "/chosen", "/last"}, {1, "/chosen", "/chosen"}};
    for (const Case& c : cases) {
        SetRow(7, c.choice);
        ASSERT_TRUE(reg.SetString(9, c.openIn));
        CViewerProgramSettings settings;
        settings.Load(TRUE);
        EXPECT_STREQ(settings.GetCurrentFolderText().GetString(), c.expected) << c.choice;
    }
}

// Counts from 1 to 15 are kept and others become 4. The view modes have two places, 0 and 1; a
// write to place 2 is dropped, and reading place 5 gives the mode of place 1.
TEST(ViewerSettings, RecentFileCountAndViewModes) {
    struct Case {
        DWORD stored;
        UINT count;
    } cases[] = {{0, 4}, {1, 1}, {15, 15}, {16, 4}, {0xFFFFFFFF, 4}};
    for (const Case& c : cases) {
        CViewerProgramSettings settings;
        settings.m_mruMax = c.stored;
        EXPECT_EQ(settings.GetMRUCount(), c.count) << c.stored;
    }
    CViewerProgramSettings settings;
    settings.SetViewMode(7, 0);
    settings.SetViewMode(9, 1);
    settings.SetViewMode(11, 2);  // no such mode: ignored
    EXPECT_EQ(settings.GetViewMode(0), 7u);
    EXPECT_EQ(settings.GetViewMode(1), 9u);
    EXPECT_EQ(settings.GetViewMode(5), 9u);
}

// The program's path decides the form. Our editor gets the switch, if one is given, then "--" to
// end the options, then the file. Another program gets the file alone, since it may not know the
// switch.
TEST(ViewerSettings, EditArgumentsGiveOurEditorTheAlbumSwitch) {
    using V = std::vector<std::string>;
    EXPECT_EQ(CViewerProgramSettings::EditArguments("/opt/k/pictavo", "/p/a b.jpg", "-a"),
              (V{"-a", "--", "/p/a b.jpg"}));
    EXPECT_EQ(CViewerProgramSettings::EditArguments("/opt/k/pictavo", "/p/-a.jpg", nullptr),
              (V{"--", "/p/-a.jpg"}));
    EXPECT_EQ(CViewerProgramSettings::EditArguments("/usr/bin/gimp", "/p/a.jpg", "-a"),
              (V{"/p/a.jpg"}));
    // A path that is not absolute could be read as an option: nothing is started.
    for (const char* path : {"-rf.jpg", "--help", "a.jpg", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CViewerProgramSettings::EditArguments("/opt/k/pictavo", path, "-a"), V{});
        EXPECT_EQ(CViewerProgramSettings::EditArguments("/usr/bin/gimp", path, nullptr), V{});
    }
}

// A bare name is looked up in PATH, while a name with a slash must be absolute, so "./sh" finds
// nothing. The test needs /bin/sh and an sh in PATH on the machine.
TEST(ViewerSettings, ProgramsAreFoundByAbsolutePathOrInPathNeverInTheCurrentFolder) {
    CViewerProgramSettings settings;
    EXPECT_STREQ(settings.LocateProgram("/bin/sh").GetString(), "/bin/sh");
    EXPECT_FALSE(settings.LocateProgram("sh").IsEmpty());
    EXPECT_TRUE(settings.LocateProgram("./sh").IsEmpty());
    EXPECT_TRUE(settings.LocateProgram("/no/such/program").IsEmpty());
    EXPECT_TRUE(settings.LocateProgram("no-such-program-anywhere").IsEmpty());
}

}  // namespace
