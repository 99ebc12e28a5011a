// The status tracker against fake panes: which pane is active and the help topic it gives, the
// four status texts of the thumbnails and of the album, when the texts are refilled, the folder
// box, the hint page, the clicked file and F1.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "data/ids/kovanta.h"
#include "viewer/statustracker.h"

namespace kovanta::viewer {
namespace {

// The units are doubles, so a product such as 5 * 1024 * kGb is worked out in floating point,
// where 32-bit integers would overflow. Each unit is 1024 of the one before: kMb is 1,048,576
// bytes.
constexpr double kKb = 1024, kMb = 1024 * kKb, kGb = 1024 * kMb;

// One file of the fake thumbnail list.
struct ThumbEntry {
    double size = 0;
    bool selected = false;
    std::string name;
    std::string path;
    std::string dimension;
};

// Stands in for the viewer's window. A test sets the fields from `frame` to `freeBytes`, and the
// tracker's calls leave their traces in the fields from `texts` on, with `freeAskedFor` in
// between. The tests change the fields after the tracker is built and expect the next call to see
// them, so the object must outlive its tracker.
class FakePanes : public IStatusPanes {
public:
    bool HasLiveFrame() override { return frame; }
    ActivePane GetActivePane() override { return pane; }
    int GetInfoTab() override { return infoTab; }
    bool FaqHasFocus() override { return faq; }
    // Gives counts and the selection mark without raising `thumbWalks`. The tracker can ask for
    // these facts on each pass to look for changes, and the tests can still tell such a look from
    // a full reading of the list.
    ThumbListFacts GetThumbFacts() override {
        ThumbListFacts facts;
        facts.itemCount = int(thumbs.size());
        for (const ThumbEntry& t : thumbs) facts.selectedCount += t.selected ? 1 : 0;
        facts.selectionMark = selectionMark;
        return facts;
    }
    // The full reading of the list. Each call raises `thumbWalks`, which the refresh test takes as
    // the number of times the texts were refilled.
    ThumbSelection GetThumbSelection() override {
        ++thumbWalks;
        ThumbSelection summary;
        summary.itemCount = int(thumbs.size());
        for (const ThumbEntry& t : thumbs) {
            // The total is taken before unselected files are skipped, so it covers the whole list,
            // while `selectedBytes` covers the selection. With 2 Kb selected and 3 Kb not, the
            // total is 5 Kb and the selected sum 2 Kb.
            summary.totalBytes += t.size;
            if (!t.selected) continue;
            ++summary.selectedCount;
            summary.selectedBytes += t.size;
            summary.name = t.name;
            summary.path = t.path;
            summary.dimension = t.dimension;
        }
        // The loop overwrites name, path and dimension at each selected file, so with a.jpg and
        // b.jpg selected they would hold those of b.jpg. They describe the selection just when it
        // is a single file, and are emptied for none or several.
        if (summary.selectedCount != 1) summary.name = summary.path = summary.dimension = "";
        return summary;
    }
    AlbumFacts GetAlbumFacts() override { return album; }
    std::vector<AlbumPageStats> GetAlbumPages() override { return pages; }
    AlbumCursorPage GetCursorPage() override { return cursorPage; }
    AlbumCursorCell GetCursorCell() override { return cursorCell; }
    std::string GetCurrentFolder() override { return folder; }
    // The folder is noted before the answer is decided, so a test can see what was asked for even
    // when the free space is unknown. In that case `bytes` is left as the caller set it.
    bool GetFreeBytes(const std::string& from, std::uint64_t& bytes) override {
        freeAskedFor = from;
        if (!freeBytes) return false;
        bytes = *freeBytes;
        return true;
    }
    // The map keeps the last text of each indicator, so a second update replaces the first. The
    // folder box, hints and clicks are appended to lists instead, because their tests also check
    // how often they were sent.
    void SetPaneText(UINT indicator, const std::string& text) override { texts[indicator] = text; }
    void ResetPaneTexts() override { ++resets; }
    void SetFolderText(const std::string& text) override { folderBox.push_back(text); }
    void ShowHelpTopic(UINT topic) override { hints.push_back(topic); }
    void PostItemClicked(const std::string& path) override { clicked.push_back(path); }
    void OpenHelpTopic(const std::string& topic) override { opened.push_back(topic); }

    // Reading through operator[] adds an empty entry for an indicator that was not set. A test
    // that expects `texts` to be empty must therefore check that before it calls this or one of
    // the three readers below.
    std::string Prompt() { return texts[ID_INDICATOR_PROMPT]; }
    std::string Size() { return texts[ID_INDICATOR_SIZE]; }
    std::string Dimension() { return texts[ID_INDICATOR_DIMENSION]; }
    std::string Space() { return texts[ID_INDICATOR_SPACE]; }

    bool frame = true;
    ActivePane pane = ActivePane::kThumbs;
    int infoTab = 0;
    bool faq = false;
    std::vector<ThumbEntry> thumbs;
    // -1 stands for no marked file. The refresh test moves it together with the selection, as a
    // click in the list would.
    int selectionMark = -1;
    AlbumFacts album;
    std::vector<AlbumPageStats> pages;
    AlbumCursorPage cursorPage;
    AlbumCursorCell cursorCell;
    std::string folder = "/photos";
    // 5 * 1024^3 is 5,368,709,120 bytes, more than 32 bits hold, and is shown as "5.00 Gb free".
    // Resetting the optional makes GetFreeBytes fail.
    std::optional<std::uint64_t> freeBytes = std::uint64_t(5 * kGb);
    std::string freeAskedFor;

    // From here on the fields are written by the calls of the tracker and read by the tests.
    std::map<UINT, std::string> texts;
    int resets = 0;
    int thumbWalks = 0;
    std::vector<std::string> folderBox;
    std::vector<UINT> hints;
    std::vector<std::string> clicked;
    std::vector<std::string> opened;
};

// The path is put under /photos, the default of `folder`, so the expected clicked paths are that
// folder plus the name, with no escaping.
ThumbEntry Thumb(const char* name, double size, bool selected, const char* dimension = "") {
    return ThumbEntry{size, selected, name, std::string("/photos/") + name, dimension};
}

// The values arrive as finished text, so a conversion such as %3.2f marks a place and formats
// nothing: "8.50" goes in as it is. Values are used up from left to right, and %% takes none,
// which is why "100%% of %d" with the one value "7" gives "100% of 7".
TEST(StatusTrackerText, FillsConversionsInOrderAndKeepsTheRest) {
    const struct {
        const char* text;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"%d Files", {"3"}, "3 Files"},
        {"%3.2f x %3.2f in", {"8.50", "11.00"}, "8.50 x 11.00 in"},
        {"%s free", {"1.00 Gb"}, "1.00 Gb free"},
        {"100%% of %d", {"7"}, "100% of 7"},
        {"%d and %d", {"1"}, "1 and "},  // a missing value leaves nothing
        {"a %", {}, "a %"},                // a lone percent sign stays
        {"no conversion", {"x"}, "no conversion"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillConversions(c.text, c.values), c.expected) << c.text;
}

// The unit changes at 1000 but the division is by 1024, so the number drops below one at each
// change: 1000 Kb is 1000 / 1024 = 0.977 Mb, shown as 0.98. Gb is the last unit, so 5 * 1024 Gb
// stays 5120.00 Gb.
TEST(StatusTrackerText, ByteSizesChangeUnitAtAThousand) {
    const struct {
        double bytes;
        const char* expected;
    } cases[] = {
        {0, "0.00 Kb"},
        {512, "0.50 Kb"},
        {999 * kKb, "999.00 Kb"},
        {1000 * kKb, "0.98 Mb"},  // 1000 Kb is not below 1000 Kb
        {999.99 * kMb, "999.99 Mb"},
        {1000 * kMb, "0.98 Gb"},
        {5 * 1024 * kGb, "5120.00 Gb"},  // beyond 4 Gb in full
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.expected) << c.bytes;
}

TEST(StatusTrackerClassify, EachPaneGivesItsKindAndTopic) {
    const struct {
        const char* name;
        bool frame;
        ActivePane pane;
        int infoTab;
        bool thumbSelected;
        // The values in braces are, in order, the mode (true for pages, false for images), the
        // number selected, the focus index and the number of pages. {true, 2, 1, 5} is page mode
        // with two selected pages, focus index 1 and five pages.
        AlbumFacts album;
        // The focused FAQ window changes the topic but not the kind: its case keeps VK_FOLDERS
        // from the active pane.
        bool faq;
        int kind;
        UINT topic;
    } cases[] = {
        {"no frame", false, ActivePane::kThumbs, 0, false, {}, false, VK_NONE,
         IDS_HELP_TOPIC_GETTING_STARTED},
        {"thumbnails, none selected", true, ActivePane::kThumbs, 0, false, {}, false, VK_THUMBS1,
         IDS_HELP_TOPIC_THUMBNAILS},
        {"thumbnails, one selected", true, ActivePane::kThumbs, 0, true, {}, false, VK_THUMBS1,
         IDS_HELP_TOPIC_THUMBNAILS_SELECTED},
        {"missing view: the thumbnails", true, ActivePane::kMissing, 0, false, {}, false,
         VK_THUMBS1, IDS_HELP_TOPIC_THUMBNAILS},
        {"another pane: the thumbnails", true, ActivePane::kOther, 0, true, {}, false, VK_THUMBS1,
         IDS_HELP_TOPIC_THUMBNAILS_SELECTED},
        {"information pane, help tab", true, ActivePane::kInfo, 0, false, {}, false, VK_INFO,
         IDS_HELP_TOPIC_INFO_HELP_TAB},
        {"information pane, info tab", true, ActivePane::kInfo, 1, false, {}, false, VK_INFO,
         IDS_HELP_TOPIC_INFO_OTHER_TAB},
        {"folder tree", true, ActivePane::kFolders, 0, false, {}, false, VK_FOLDERS,
         IDS_HELP_TOPIC_FOLDERS},
        {"album, nothing selected", true, ActivePane::kAlbumView, 0, false, {true, 0, 2, 5},
         false, VK_ALBUM, IDS_HELP_TOPIC_ALBUM},
        {"album, pages selected", true, ActivePane::kAlbumView, 0, false, {true, 2, 1, 5}, false,
         VK_ALBUM, IDS_HELP_TOPIC_ALBUM_PAGES_SELECTED},
        {"album, images selected", true, ActivePane::kAlbumView, 0, false, {false, 1, 3, 5},
         false, VK_ALBUM, IDS_HELP_TOPIC_ALBUM_IMAGES_SELECTED},
        {"album container", true, ActivePane::kAlbumContainer, 0, false, {false, 1, 3, 5}, false,
         VK_ALBUM_CNT, IDS_HELP_TOPIC_ALBUM_IMAGES_SELECTED},
        {"FAQ window focused", true, ActivePane::kFolders, 0, false, {}, true, VK_FOLDERS,
         IDS_HELP_TOPIC_FAQ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePanes panes;
        panes.frame = c.frame;
        panes.pane = c.pane;
        panes.infoTab = c.infoTab;
        panes.faq = c.faq;
        panes.album = c.album;
        // The list holds two files in each case, whichever pane is active, so the thumbnail cases
        // can all expect an itemCount of 2. The flag of the case selects the first file, and that
        // decides between the two thumbnail topics.
        panes.thumbs = {Thumb("a.jpg", 10, c.thumbSelected), Thumb("b.jpg", 20, false)};
        CStatusTracker tracker(panes);
        CViewStateInfo state;
        // The topic comes back twice, as the return value and in `state.helpTopic`, and both must
        // agree.
        EXPECT_EQ(tracker.ClassifyActivePane(state), c.topic);
        EXPECT_EQ(state.viewKind, c.kind);
        EXPECT_EQ(state.helpTopic, c.topic);
        if (c.kind == VK_ALBUM || c.kind == VK_ALBUM_CNT) {
            EXPECT_EQ(state.pane, ActivePane::kAlbumView) << "the container stands for its view";
            EXPECT_EQ(state.selectionCount, c.album.selectedCount);
            EXPECT_EQ(state.focusIndex, c.album.focusIndex);
            EXPECT_EQ(state.itemCount, c.album.pageCount);
        }
        // This also covers the missing view and the unknown pane: both are reported as kThumbs, so
        // later code needs no case of its own for them.
        if (c.kind == VK_THUMBS1) {
            EXPECT_EQ(state.pane, ActivePane::kThumbs);
            EXPECT_EQ(state.itemCount, 2);
        }
    }
}

TEST(StatusTrackerThumbs, TextsFollowTheSelection) {
    const struct {
        const char* name;
        std::vector<ThumbEntry> thumbs;
        const char* prompt;
        const char* size;
        const char* dimension;
        // The full paths the information pane is told of. A path is sent when exactly one file is
        // selected, so the cases with none or two expect an empty list.
        std::vector<std::string> clicked;
    } cases[] = {
        {"empty list", {}, "0 Files", "0.00 Kb", "", {}},
        {"none selected: the total",
         {Thumb("a.jpg", 2 * kKb, false), Thumb("b.jpg", 3 * kKb, false)},
         "2 Files", "5.00 Kb", "", {}},
        {"one selected: its name, size and pixels",
         {Thumb("a.jpg", 2 * kKb, true, "640 x 480 pixel[s]"), Thumb("b.jpg", 3 * kKb, false)},
         "a.jpg", "2.00 Kb", "640 x 480 pixel[s]", {"/photos/a.jpg"}},
        {"one selected whose name holds a newline: shown escaped, told as it is",
         {Thumb("two\nlines.jpg", 2 * kKb, true, "640 x 480 pixel[s]")}, "two\\nlines.jpg",
         "2.00 Kb", "640 x 480 pixel[s]", {"/photos/two\nlines.jpg"}},
        {"two selected: their count and sum, no pixels",
         {Thumb("a.jpg", 2 * kKb, true, "640 x 480 pixel[s]"),
          Thumb("b.jpg", 3 * kKb, true, "800 x 600 pixel[s]"), Thumb("c.jpg", 9 * kKb, false)},
         "2 Files selected", "5.00 Kb", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePanes panes;
        panes.thumbs = c.thumbs;
        CStatusTracker tracker(panes);
        // The forced update also fills the texts when nothing has changed. The tracker is new in
        // each case, so `resets` and `clicked` count the calls of this one update.
        tracker.UpdateStatusBar(TRUE);
        EXPECT_EQ(panes.Prompt(), c.prompt);
        EXPECT_EQ(panes.Size(), c.size);
        EXPECT_EQ(panes.Dimension(), c.dimension);
        EXPECT_EQ(panes.Space(), "5.00 Gb free");
        EXPECT_EQ(panes.freeAskedFor, "/photos");
        EXPECT_EQ(panes.clicked, c.clicked);
        EXPECT_EQ(panes.resets, 1) << "a forced update writes the bar at once";
    }
}

// A failed free space query empties that one text. The others must still be filled, which the
// prompt of the empty list shows.
TEST(StatusTrackerThumbs, UnknownFreeSpaceShowsNoSpaceText) {
    FakePanes panes;
    panes.freeBytes.reset();
    CStatusTracker tracker(panes);
    tracker.UpdateStatusBar(TRUE);
    EXPECT_EQ(panes.Space(), "");
    EXPECT_EQ(panes.Prompt(), "0 Files");
}

TEST(StatusTrackerThumbs, TheInformationPaneKeepsDescribingTheThumbnails) {
    FakePanes panes;
    panes.thumbs = {Thumb("a.jpg", kKb, true, "1 x 1 pixel[s]")};
    CStatusTracker tracker(panes);
    tracker.UpdateStatusBar(FALSE);
    ASSERT_EQ(panes.hints, std::vector<UINT>{IDS_HELP_TOPIC_THUMBNAILS_SELECTED});
    panes.pane = ActivePane::kInfo;
    // Clearing the selection together with the pane change gives the unforced update something to
    // refill. The prompt goes from "a.jpg" to the count "1 Files", which shows that the list was
    // read again while the information pane was active.
    panes.thumbs[0].selected = false;
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(tracker.Current().viewKind, VK_INFO);
    EXPECT_EQ(panes.Prompt(), "1 Files") << "the texts describe the thumbnail list";
    EXPECT_EQ(panes.hints.size(), 1u) << "the information pane's own topics show no hint";
}

TEST(StatusTrackerAlbum, TextsFollowTheModeAndSelection) {
    // The values in braces are the selected images on the page, their bytes, the bytes of the
    // whole page and whether the page itself is selected. Page mode adds up the whole pages: three
    // plain ones give 300 Kb, three focused ones 600 Kb. Image mode adds up the selected images:
    // two pages with 30 Kb each give 60 Kb.
    const AlbumPageStats plain{0, 0, 100 * kKb, false};
    const AlbumPageStats focused{0, 0, 200 * kKb, true};
    const AlbumPageStats withImages{2, 30 * kKb, 300 * kKb, false};
    const struct {
        const char* name;
        AlbumFacts album;
        std::vector<AlbumPageStats> pages;
        // The page under the cursor: whether there is one, its name, width and height in inches,
        // and its bytes. It supplies the texts when one page is selected. The test gives it 40 Kb
        // where the page list says 200 Kb, so the expected "40.00 Kb" shows which source was used.
        AlbumCursorPage page;
        // The cell under the cursor: whether there is one, name, bytes, pixel text and path. A
        // default cell or page says there is none, and then prompt, size and dimension stay empty
        // although one item counts as selected.
        AlbumCursorCell cell;
        const char* prompt;
        const char* size;
        const char* dimension;
        std::vector<std::string> clicked;  // the information pane is told of this photo
    } cases[] = {
        {"page mode, nothing selected", {true, 0, -1, 3}, {plain, plain, plain}, {}, {},
         "3 Page[s]", "300.00 Kb", "", {}},
        {"page mode, one focused page", {true, 1, 1, 3}, {plain, focused, plain},
         {true, "Page 2", 8.5, 11, 40 * kKb}, {}, "Page 2", "40.00 Kb", "8.50 x 11.00 in", {}},
        {"page mode, three selected pages", {true, 3, 0, 4}, {focused, focused, focused, plain},
         {true, "Page 1", 8.5, 11, 0}, {}, "3 Page[s] selected", "600.00 Kb", "", {}},
        {"page mode, the cursor has no page", {true, 1, 5, 3}, {plain, focused, plain}, {}, {},
         "", "", "", {}},
        {"image mode, one image", {false, 1, 0, 2}, {{1, 30 * kKb, 300 * kKb, false}, plain}, {},
         {true, "sea.jpg", 30 * kKb, "1024 x 768 pixel[s]", "/photos/sea.jpg"}, "sea.jpg",
         "30.00 Kb", "1024 x 768 pixel[s]", {"/photos/sea.jpg"}},
        {"image mode, one image whose name holds a tab", {false, 1, 0, 2},
         {{1, 30 * kKb, 300 * kKb, false}, plain}, {},
         {true, "sea\t.jpg", 30 * kKb, "1024 x 768 pixel[s]", "/photos/sea\t.jpg"},
         "sea\\t.jpg", "30.00 Kb", "1024 x 768 pixel[s]", {"/photos/sea\t.jpg"}},
        {"page mode, a page name with a newline", {true, 1, 1, 3}, {plain, focused, plain},
         {true, "Page\n2", 8.5, 11, 40 * kKb}, {}, "Page\\n2", "40.00 Kb", "8.50 x 11.00 in",
         {}},
        {"image mode, one caption", {false, 1, 0, 2}, {{1, 0, 300 * kKb, false}, plain}, {},
         {true, "", 0, "", ""}, "", "0.00 Kb", "", {}},
        {"image mode, images on two pages", {false, 4, 0, 2}, {withImages, withImages}, {}, {},
         "4 Files selected", "60.00 Kb", "", {}},
        {"image mode, the cursor has no cell", {false, 1, 0, 2},
         {{1, 30 * kKb, 300 * kKb, false}, plain}, {}, {}, "", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePanes panes;
        panes.pane = ActivePane::kAlbumView;
        panes.album = c.album;
        panes.pages = c.pages;
        panes.cursorPage = c.page;
        panes.cursorCell = c.cell;
        CStatusTracker tracker(panes);
        tracker.UpdateStatusBar(TRUE);
        EXPECT_EQ(panes.Prompt(), c.prompt);
        EXPECT_EQ(panes.Size(), c.size);
        EXPECT_EQ(panes.Dimension(), c.dimension);
        EXPECT_EQ(panes.Space(), "5.00 Gb free") << "the space text is always set";
        // A caption is a selected cell without a path, so it fills the size text but reports no
        // photo. Page mode reports none either.
        EXPECT_EQ(panes.clicked, c.clicked);
    }
}

// Follows one tracker through a row of updates and uses `thumbWalks` as the count of refills. The
// steps build on each other: each expected number is the one before, plus one if that step had a
// reason to refill.
TEST(StatusTrackerRefresh, TextsAreRebuiltOnlyWhenSomethingChanged) {
    FakePanes panes;
    panes.thumbs = {Thumb("a.jpg", kKb, false), Thumb("b.jpg", kKb, false)};
    CStatusTracker tracker(panes);
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(panes.thumbWalks, 1) << "the first pass always fills";
    EXPECT_EQ(panes.folderBox, std::vector<std::string>{"/photos"});
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(panes.thumbWalks, 1) << "nothing changed";
    tracker.UpdateStatusBar(TRUE);
    EXPECT_EQ(panes.thumbWalks, 2) << "forced";

    // A new current folder rewrites the folder box and refills, though no count changed.
    panes.folder = "/other";
    // The update is not forced and the files are the same, so the changed folder alone must cause
    // the third refill.
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(panes.thumbWalks, 3);
    EXPECT_EQ(panes.folderBox, (std::vector<std::string>{"/photos", "/other"}));

    panes.thumbs[1].selected = true;
    panes.selectionMark = 1;
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(panes.thumbWalks, 4) << "the selection changed";
    EXPECT_EQ(panes.Prompt(), "b.jpg");
    EXPECT_EQ(panes.resets, 1) << "only forced updates write the bar at once";
}

// Both switches come before the forced flag: with tracking off or without a frame, even a forced
// update writes nothing. The checks for empty `texts` stand before Prompt(), which would add an
// entry.
TEST(StatusTrackerRefresh, PausedTrackingAndAMissingFrameDoNothing) {
    FakePanes panes;
    CStatusTracker tracker(panes);
    tracker.EnableStatusTracking(FALSE);
    tracker.UpdateStatusBar(TRUE);
    EXPECT_TRUE(panes.texts.empty());
    EXPECT_TRUE(panes.hints.empty());
    tracker.EnableStatusTracking(TRUE);
    panes.frame = false;
    tracker.UpdateStatusBar(TRUE);
    EXPECT_TRUE(panes.texts.empty());
    panes.frame = true;
    // The skipped updates do not count as the first pass, so this unforced one still fills the
    // texts.
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(panes.Prompt(), "0 Files");
}

TEST(StatusTrackerHelp, HintsFollowTheTopicAndF1OpensIt) {
    FakePanes panes;
    panes.pane = ActivePane::kFolders;
    CStatusTracker tracker(panes);
    tracker.UpdateStatusBar(FALSE);
    tracker.UpdateStatusBar(FALSE);
    EXPECT_EQ(panes.hints, std::vector<UINT>{IDS_HELP_TOPIC_FOLDERS}) << "once per new topic";

    // F1 works while tracking is off.
    tracker.EnableStatusTracking(FALSE);
    // No update runs between these cases, so ShowContextHelp has to work out the topic from the
    // pane active at the moment of the call. The hint shown last, for the folders, must not decide
    // it.
    const struct {
        ActivePane pane;
        const char* topic;
    } cases[] = {
        {ActivePane::kFolders, "$(app)::/viewer_foldersnavigating.htm"},
        {ActivePane::kThumbs, "$(app)::/viewer_thumbnails.htm"},
        {ActivePane::kAlbumView, "$(app)::/viewer_albumview.htm"},
    };
    for (const auto& c : cases) {
        panes.pane = c.pane;
        tracker.ShowContextHelp();
        // An ASSERT, because back() on an empty vector is undefined and the test must stop first.
        ASSERT_FALSE(panes.opened.empty());
        EXPECT_EQ(panes.opened.back(), c.topic);
    }
    // Without a frame the topic is the one for getting started, so F1 still opens a page.
    panes.frame = false;
    tracker.ShowContextHelp();
    EXPECT_EQ(panes.opened.back(), "$(app)::/overview.htm");
}

}  // namespace
}  // namespace kovanta::viewer
