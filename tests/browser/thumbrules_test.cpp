// The thumbnail list's rules as tables: which files it shows, how it orders them, how column
// widths travel through the settings, and what a refresh of the shown folder reloads.
#include "browser/thumbcolumns.h"
#include "browser/thumbfolder.h"
#include "browser/thumbname.h"
#include "browser/thumbsort.h"
#include "browser/thumbtransfer.h"
#include "platform/shell/shellfileop.h"
#include "platform/ui/winmsg.h"
#include "uikit/base/dpofinfo.h"

#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

TEST(ThumbnailFiles, ExtensionFilter) {
    const struct {
        const char* name;
        bool shown;
    } cases[] = {
        {"a.jpg", true},        {"b.JPEG", true},     {"c.tiff", true},   {"c2.TIF", true},
        {"d.bmp", true},        {"e.gif", false},     {"f.png", false},   {"jpg", false},
        {"g.jpg.txt", false},   {"h.txt.jpg", true},  {".jpg", true},     {"i.jpgx", false},
        {"j.tiff2", false},     {"k.", false},        {"l.Jp", false},    {"m.bMp", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsThumbnailFileName(c.name), c.shown) << c.name;
}

TEST(ThumbnailFiles, ScanFindsEachShownFileOnce) {
    const std::string folder = kovanta::test::ScratchPath("scan") + "/";
    std::filesystem::create_directories(folder + "sub.jpg");  // a folder is not an image
    for (const char* name : {"a.jpg", "b.JPEG", "c.tiff", "d.gif"})
        kovanta::test::WriteFileBytes(folder + name, "x");
    std::vector<std::string> names;
    for (const ThumbFileStamp& f : ScanThumbnailFolder(folder)) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPEG", "c.tiff"}));
    EXPECT_TRUE(ScanThumbnailFolder(folder + "missing/").empty());
    // A cancelled job's scan stops: nothing more is read.
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(ScanThumbnailFolder(folder, &cancelled).empty());
}

ThumbSortKey Key(const char* name, std::uint64_t size, std::int64_t modified, const char* dims,
                 const char* dpof = "No", const char* type = "JPEG image") {
    return ThumbSortKey{name, size, type, modified, dims, dpof};
}

// The DPOF column: a picture is marked when an order file of its card names it, whatever path
// leads to it.
TEST(ThumbnailFiles, PrintOrdersMarkTheirPictures) {
    using kovanta::test::WriteFileBytes;
    const std::string card = kovanta::test::ScratchPath("card");
    const std::string photos = card + "/DCIM/100CAMRA/";
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"}) WriteFileBytes(photos + name, "x");
    WriteFileBytes(card + "/MISC/AUTPRINT.MRK",
                   "[HDR]\r\nGEN REV = 01.10\r\n[JOB]\r\nPRT PID = 001\r\n"
                   "<IMG SRC = \"../DCIM/100CAMRA/IMG_0001.JPG\">\r\n");
    const std::string linked = kovanta::test::ScratchPath("linked");
    std::filesystem::create_directory_symlink(photos, linked);
    CDpofInfo orders;
    orders.LoadCard(card);
    const struct {
        std::string path;
        bool marked;
    } cases[] = {
        {photos + "IMG_0001.JPG", true},
        {photos + "IMG_0002.JPG", false},
        {linked + "/IMG_0001.JPG", true},   // the same file through a link
        {photos + "IMG_0003.JPG", false},   // no such file
    };
    for (const auto& c : cases) EXPECT_EQ(HasPrintOrder(orders, c.path), c.marked) << c.path;
    CDpofInfo none;
    EXPECT_FALSE(HasPrintOrder(none, photos + "IMG_0001.JPG"));
}

TEST(ThumbnailSort, ColumnsAndDirections) {
    const ThumbSortKey small = Key("b.jpg", 100, 5, "640x480x24b", "No", "TIFF image");
    const ThumbSortKey large = Key("A.jpg", 5000000000ull, 3, "1024x768x24b", "Yes", "JPEG image");
    const struct {
        int column;
        bool ascending;
        int expected;  // sign of CompareThumbKeys(small, large)
    } cases[] = {
        {kColumnName, true, 1},         // "A.jpg" before "b.jpg": letters first, case aside
        {kColumnName, false, -1},
        {kColumnSize, true, -1},        // 64-bit sizes compare as numbers
        {kColumnSize, false, 1},
        {kColumnType, true, 1},
        {kColumnModified, true, 1},
        {kColumnModified, false, -1},
        {kColumnDimensions, true, 1},   // text order: "1024x..." before "640x..."
        {kColumnDpof, true, -1},        // "No" before "Yes"
        {kColumnCount, true, 0},        // no such column: equal
        {-1, false, 0},
    };
    for (const auto& c : cases) {
        const int got = CompareThumbKeys(small, large, c.column, c.ascending);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << "column " << c.column << " asc " << c.ascending;
    }
    EXPECT_EQ(CompareThumbKeys(small, Key("c.jpg", 100, 9, "1x1x1b"), kColumnSize, true), 0);
}

TEST(ThumbnailSort, DisplayTextOrder) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"apple", "Banana", -1}, {"Apple", "apple", -1}, {"apple", "apple", 0},
        {"img2", "img10", 1},    {"a", "ab", -1},        {"Zeta", "alpha", 1},
    };
    for (const auto& c : cases) {
        const int got = CompareDisplayText(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(ThumbnailSort, SizeTextAbove32Bits) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0 KB"}, {1023, "0 KB"}, {1024, "1 KB"}, {3ull << 31, "6291456 KB"},
                 {5000000000ull, "4882812 KB"}};
    for (const auto& c : cases) EXPECT_EQ(SizeColumnText(c.bytes), c.text);
}

TEST(ThumbnailColumns, PercentsRoundTrip) {
    const ColumnWidths widths = {200, 80, 120, 150, 100, 50};
    EXPECT_FALSE(PercentsFromWidths(widths, 0));
    const auto percents = PercentsFromWidths(widths, 1000);
    ASSERT_TRUE(percents);
    EXPECT_FLOAT_EQ((*percents)[0], 20.0f);
    EXPECT_FLOAT_EQ((*percents)[5], 5.0f);
    // Stored as whole numbers; read back at another width they keep their proportions.
    std::array<std::optional<unsigned>, kColumnCount> rows;
    for (int i = 0; i < kColumnCount; ++i) rows[i] = unsigned((*percents)[i]);
    const ColumnLayout layout = WidthsFromRows(rows, 500);
    EXPECT_TRUE(layout.usable);
    EXPECT_EQ(layout.widths, (ColumnWidths{100, 40, 60, 75, 50, 25}));
}

// A width that goes to the settings and back, again and again (the user switching views, the
// program starting anew), keeps its value: stored to the nearest whole percentage, not cut.
TEST(ThumbnailColumns, WidthsSurviveManyRoundsThroughTheSettings) {
    for (const int listWidth : {217, 600, 853, 1000, 1599}) {
        for (const int width : {1, 37, 64, 99, 101, 150, 199, 333}) {
            ColumnWidths widths{};
            widths.fill(width);
            int shown = width;
            for (int round = 0; round < 5; ++round) {
                const auto percents = PercentsFromWidths(widths, listWidth);
                ASSERT_TRUE(percents);
                std::array<std::optional<unsigned>, kColumnCount> rows;
                for (int i = 0; i < kColumnCount; ++i) rows[i] = StoredPercent((*percents)[i]);
                widths = WidthsFromRows(rows, listWidth).widths;
                // The first round may move a width to its whole percentage; later ones never.
                if (round > 0) EXPECT_EQ(widths[0], shown) << width << " of " << listWidth;
                shown = widths[0];
            }
            EXPECT_LE(std::abs(shown - width), listWidth / 200 + 1) << width << " of " << listWidth;
        }
    }
    // Kept in memory as they are, the percentages give the widths back exactly.
    const ColumnWidths widths = {203, 81, 119, 151, 99, 47};
    EXPECT_EQ(WidthsFromPercents(*PercentsFromWidths(widths, 853), 853), widths);
    EXPECT_EQ(StoredPercent(12.5f), 13u);
    EXPECT_EQ(StoredPercent(12.49f), 12u);
    EXPECT_EQ(StoredPercent(-1.0f), 0u);
}

TEST(ThumbnailColumns, MissingAndSmallRows) {
    using Rows = std::array<std::optional<unsigned>, kColumnCount>;
    const struct {
        Rows rows;
        ColumnWidths widths;
        bool usable;
    } cases[] = {
        // A missing row repeats the column before it; a missing first row is 0.
        {{std::nullopt, 10, std::nullopt, 30, std::nullopt, std::nullopt},
         {0, 100, 100, 300, 300, 300}, true},
        // Percentages that add up to 10 or less give the default widths.
        {{2, 2, 2, 2, 2, std::nullopt}, {20, 20, 20, 20, 20, 20}, true},
        {{2, 2, 2, 2, 1, 1}, {20, 20, 20, 20, 10, 10}, false},
        {{}, {0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        const ColumnLayout layout = WidthsFromRows(c.rows, 1000);
        EXPECT_EQ(layout.widths, c.widths);
        EXPECT_EQ(layout.usable, c.usable);
    }
}

TEST(ThumbnailRefresh, Changes) {
    const std::vector<ThumbFileStamp> shown = {{"a.jpg", 1, 10}, {"b.jpg", 2, 20}, {"c.jpg", 3, 30}};
    using Indices = std::vector<std::size_t>;
    const struct {
        const char* what;
        std::vector<ThumbFileStamp> onDisk;
        Indices added, removed, changed;
    } cases[] = {
        {"same files, other order", {{"c.jpg", 3, 30}, {"a.jpg", 1, 10}, {"b.jpg", 2, 20}}, {}, {}, {}},
        {"one rewritten", {{"a.jpg", 1, 10}, {"b.jpg", 7, 20}, {"c.jpg", 3, 30}}, {}, {}, {1}},
        {"one resized in place", {{"a.jpg", 1, 11}, {"b.jpg", 2, 20}, {"c.jpg", 3, 30}}, {}, {}, {0}},
        {"one added", {{"a.jpg", 1, 10}, {"b.jpg", 2, 20}, {"c.jpg", 3, 30}, {"d.jpg", 4, 4}}, {3}, {}, {}},
        {"one removed", {{"a.jpg", 1, 10}, {"c.jpg", 3, 30}}, {}, {1}, {}},
        {"one renamed", {{"a.jpg", 1, 10}, {"b.jpg", 2, 20}, {"x.jpg", 3, 30}}, {2}, {2}, {}},
        {"names differ in case only", {{"A.jpg", 1, 10}, {"b.jpg", 2, 20}, {"c.jpg", 3, 30}}, {0}, {0}, {}},
        {"added, removed and rewritten at once", {{"d.jpg", 4, 4}, {"c.jpg", 9, 30}, {"a.jpg", 1, 10}},
         {0}, {1}, {2}},
        {"folder emptied", {}, {}, {0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        const FolderChanges d = DiffFolder(shown, c.onDisk);
        EXPECT_EQ(d.added, c.added) << c.what;
        EXPECT_EQ(d.removed, c.removed) << c.what;
        EXPECT_EQ(d.changed, c.changed) << c.what;
        EXPECT_EQ(d.Empty(), c.added.empty() && c.removed.empty() && c.changed.empty()) << c.what;
    }
    EXPECT_TRUE(DiffFolder({}, {}).Empty());
    EXPECT_EQ(DiffFolder({}, shown).added, (Indices{0, 1, 2}));
}

TEST(ThumbnailRename, NewNameRules) {
    const struct {
        const char* oldName;
        std::string newName;
        bool usable;
        bool asks;  // the extension question comes
    } cases[] = {
        {"a.jpg", "b.jpg", true, false},       {"a.jpg", "a.JPG", true, false},
        {"a.jpg", "a.png", true, true},        {"a.jpg", "a", true, true},
        {"a", "b", true, false},               {"a.tar.jpg", "a.tar.jpeg", true, true},
        {"a.jpg", "", false, true},            {"a.jpg", ".", false, true},
        {"a.jpg", "..", false, true},          {"a.jpg", "../a.jpg", false, false},
        {"a.jpg", "sub/a.jpg", false, false},  {"a.jpg", std::string("x\0.jpg", 6), false, false},
        {"a.jpg", "...jpg", true, false},      {"a.jpg", " a.jpg", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUsableFileName(c.newName), c.usable) << c.newName;
        EXPECT_EQ(ExtensionChanges(c.oldName, c.newName), c.asks) << c.oldName << " -> " << c.newName;
    }
}

TEST(ThumbnailTransfer, PasteAndDropPlans) {
    constexpr WORD kPages = 0xC100;  // any format that is not a file list
    const struct {
        WORD format;
        DROPEFFECT effect;
        bool transfer;
        UINT operation;
    } cases[] = {
        {CF_HDROP, DROPEFFECT_COPY, true, FO_COPY},   // Copy, or a drop with Ctrl
        {CF_HDROP, DROPEFFECT_MOVE, true, FO_MOVE},   // Cut, or a plain drop
        {CF_HDROP, DROPEFFECT_COPY | DROPEFFECT_MOVE, true, FO_COPY},
        {CF_HDROP, DROPEFFECT_NONE, true, FO_MOVE},
        {kPages, DROPEFFECT_COPY, true, FO_COPY},     // album pages copy their files
        {kPages, DROPEFFECT_MOVE, false, 0},          // and are never moved out of the album
    };
    for (const auto& c : cases) {
        const TransferPlan plan = PlanTransfer(c.format, c.effect);
        EXPECT_EQ(plan.transfer, c.transfer) << c.format << " " << c.effect;
        EXPECT_EQ(plan.operation, c.operation) << c.format << " " << c.effect;
    }
}

TEST(ThumbnailTransfer, DragOverEffects) {
    const struct {
        bool fromHere;
        bool hasItems;
        DWORD keys;
        DROPEFFECT effect;
    } cases[] = {
        {false, true, 0, DROPEFFECT_MOVE},
        {false, true, MK_CONTROL, DROPEFFECT_COPY},
        {false, true, MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY},
        {true, true, MK_CONTROL, DROPEFFECT_NONE},  // onto itself: refused
        {false, false, MK_CONTROL, DROPEFFECT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DragOverEffect(c.fromHere, c.hasItems, c.keys), c.effect);
}

}  // namespace
