// The album view's clipboard, drops and commands over the model: exchange records built in
// memory and a scripted Add Page dialog, as tables of cases; the undo labels; the enabling
// rules and the choice of pop-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "data/ids/kovanta.h"
#include "platform/core/paths.h"
#include "platform/ui/clipboard.h"
#include "tests/albumview/albumviewfixture.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::test {
namespace {

using ::testing::HasSubstr;

// The Add Page dialog answering OK a given number of times, then Cancel; each OK makes a page
// of the test layout.
class ScriptedDialogs : public IAlbumDialogs {
public:
    // The chooser keeps no state of its own. A new one is made for each request, so the remaining
    // answers and the log of questions live in the owner and carry on from one dialog to the next.
    // It holds a plain reference, so it must not outlive the ScriptedDialogs that made it.
    class Chooser : public IPageChooser {
    public:
        explicit Chooser(ScriptedDialogs& owner) : owner_(owner) {}
        void SetLayoutList(CLayoutList*) override {}
        // The question is logged before the answer is chosen, so a cancelled run counts too. With
        // one OK left and two requests, the log holds two entries: IDOK, then IDCANCEL. An OK is
        // used up here, not when the page is made.
        int Run(BOOL firstPage, const std::string&, CView*) override {
            owner_.firstPages.push_back(firstPage != FALSE);
            if (owner_.oksLeft == 0) return IDCANCEL;
            --owner_.oksLeft;
            return IDOK;
        }
        void GetLastPaperSize(double& w, double& h) override { w = 8.5, h = 11; }
        std::string GetChosenPaperKey() override { return "letter"; }
        BYTE GetChosenOrientation() override { return 0; }
        // Lends the owner's layout without handing it over. The test fixture owns it and must keep
        // it alive while a page is built from it.
        const CLayout* GetChosenLayout() override { return owner_.layout; }

    private:
        ScriptedDialogs& owner_;
    };
    std::unique_ptr<IPageChooser> MakePageChooser() override {
        return std::make_unique<Chooser>(*this);
    }
    // These tests edit no cell text, so there is no editor to hand out.
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override { return nullptr; }

    // Borrowed from the fixture's `layout`, which SetUp makes anew, so this pointer has to be set
    // again after the base SetUp.
    const CLayout* layout = nullptr;
    // Zero by default, so a test that scripts nothing gets Cancel at the first request.
    int oksLeft = 0;
    std::vector<bool> firstPages;
};

// Adds the scripted dialogs, a fake sync manager and a message recorder to the view fixture, with
// helpers that fill, select and read cells by page and cell index. Most tests here arrange pages
// with these, run one transfer or command, then compare names, page counts and the undo label.
class AlbumTransferTest : public AlbumViewTest {
protected:
    // The base comes first because it makes the document and the layout used below. The rest must
    // also work on a second run over the same object, as Fresh calls it again.
    void SetUp() override {
        AlbumViewTest::SetUp();
        services.sync = &sync;
        // Drops the answers and questions of an earlier case. The object keeps its address, so the
        // pointer given to SetAlbumDialogs stays good.
        dialogs = ScriptedDialogs{};
        dialogs.layout = layout.get();
        auto layouts = std::make_unique<CLayoutList>();
        layouts->LoadLayoutFile(std::string(KOVANTA_DATA_DIR) + "/Layouts.xml");
        doc->SetLayoutList(std::move(layouts));
        kovanta::SetAlbumDialogs(&dialogs);
        // Done before a test asks CExchangeData for its image or page format.
        CAlbumView::EnsureExchangeFormats();
    }
    // Undoes SetUp in reverse: the dialogs are withdrawn first, then the base destroys the window,
    // the document and the layout's users.
    void TearDown() override {
        kovanta::SetAlbumDialogs(nullptr);
        AlbumViewTest::TearDown();
    }
    // A case of a table starts on a fixture of its own.
    void Fresh() {
        // Leaves the fixture set up once, so the TearDown that the framework runs at the end still
        // has its match. The window of the case before is gone, and `view` and `container` point
        // at nothing usable until Open runs again. `sync` and `messages` are not reset, so a test
        // that reads them clears them itself.
        TearDown();
        SetUp();
    }
    // Tests that call the view's On... command handlers open the album this way, with the view as
    // the frame's active view.
    void OpenActive(int pages) {
        Open(pages);
        top.SetActiveView(view, FALSE);
    }
    // An existing image file named `name`.
    std::string File(const std::string& name) {
        const std::string path = ScratchPath(name);
        // A single byte is enough for a file that has to exist. It is no real image or album,
        // which the InsertAlbum test uses for its bad file.
        WriteFileBytes(path, "x");
        return path;
    }
    // Puts an existing file `name` into cell (page, cell).
    void Fill(int page, int cell, const std::string& name) {
        doc->ChangeCell(nullptr, page, cell, File(name), TRUE);
    }
    // Keeps two kinds of nothing apart: a missing page or cell reads as "?", an empty cell as "".
    // A test that expects "" therefore fails if the cell itself has gone.
    std::string NameAt(int page, int cell) const {
        const CImageItem* item = Page(page) ? Page(page)->GetCell(cell) : nullptr;
        return item ? std::string(PathName(item->GetFilePath())) : "?";
    }
    // Sets the mark directly, without a click, and clears no other, so repeated calls build up a
    // selection. The view is put in image mode first to match the kind of item marked. The page
    // and the cell must exist.
    void SelectCell(int page, int cell) {
        view->SetViewFlags(CItemsListView::VF_MODES, CItemsListView::VF_IMAGES);
        Page(page)->GetCell(cell)->SetState(CItem::ST_SEL, 1);
    }
    // The page counterpart of SelectCell: page mode, then the mark, with earlier marks left as
    // they are.
    void SelectPage(int page) {
        view->SetViewFlags(CItemsListView::VF_MODES, CItemsListView::VF_PAGES);
        Page(page)->SetState(CItem::ST_SEL, 1);
    }
    // The menu text can hold more than the label, so most tests look for the label as a substring.
    std::string UndoText() const { return doc->GetUndoManager().GetUndoMenuText(); }
    // The first image of every page, page by page.
    std::vector<std::string> FirstImages() const {
        std::vector<std::string> names;
        for (int i = 0; i < doc->GetPageCount(); ++i) names.push_back(NameAt(i, 0));
        return names;
    }

    // Reached by the view through `services.sync`. Its `published` list is what shows that a
    // change was passed on.
    FakeSyncMgr sync;
    ScriptedDialogs dialogs;
    MessageRecorder messages;
};

void ClearClipboard() {
    // A failed assertion here returns from this helper only, and the calling test goes on. The
    // clipboard has to be open before it can be emptied.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
}

// A file list of `count` images named f0.jpg, f1.jpg, ...
void AddFiles(CExchangeData& record, int count) {
    // Both the record and its items carry the file list format. Just paths are put in; no file is
    // written here.
    record.SetFormat(CF_HDROP);
    for (int i = 0; i < count; ++i) {
        CExchangeItem& item = record.AddItem(XPID_IMAGE);
        item.SetPath(ScratchPath("f" + std::to_string(i) + ".jpg"));
        item.SetFormat(CF_HDROP);
    }
}

// ---- images onto cells -----------------------------------------------------------------------

TEST_F(AlbumTransferTest, FilesFillPlacesFromTheTargetAndAskForAPagePerFilledPage) {
    // The test page has two image places (and a text place the files skip).
    struct Case {
        const char* what;
        int pages, targetPage, targetPlace, files, oks;
        // `placed` is the return value of the paste, and `asked` counts the dialogs shown,
        // including the one that was cancelled.
        int placed, pagesAfter, asked;
    };
    // Traced for the half-way case: the target is the second place of page 0, so f0 goes there.
    // The first OK adds page 1, which takes f1 and f2. The second request is cancelled and f3
    // finds no place, giving 3 placed, 2 pages and 2 questions. In the last row the target page
    // equals the page count, so the single file needs a new page at once.
    const Case cases[] = {
        {"fits on the page", 1, 0, 0, 2, 0, 2, 1, 0},
        {"one more page", 1, 0, 1, 2, 1, 2, 2, 1},
        {"two more pages", 1, 0, 1, 4, 2, 4, 3, 2},
        {"cancelled half-way: what was placed stays", 1, 0, 1, 4, 1, 3, 2, 2},
        {"cancelled at once", 1, 0, 1, 3, 0, 1, 1, 1},
        {"album without pages", 0, -1, -1, 1, 1, 1, 1, 1},
        {"below the last page", 1, 1, -1, 1, 1, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Open(c.pages);
        // Has to follow Fresh, which resets the script to no OKs.
        dialogs.oksLeft = c.oks;
        CExchangeData record(XCHG_FMT_HDROP | XCHG_FMT_IMAGE);
        AddFiles(record, c.files);
        const CAlbumCursor target(view, c.targetPage, c.targetPlace);
        EXPECT_EQ(view->PasteImageRecord(record, &target, FALSE), c.placed);
        EXPECT_EQ(doc->GetPageCount(), c.pagesAfter);
        // Index of the next file expected. It runs on across pages, so a skipped place or a
        // changed order shows up as a wrong name.
        EXPECT_EQ(int(dialogs.firstPages.size()), c.asked);
        // The files went in order into the image places from the target on.
        int next = 0;
        // Starts at the target place on the target page and at place 0 on later pages. A target of
        // -1 is read as the first page or place. GetNthImagePlace counts image places, so the text
        // place needs no special step here.
        for (int p = std::max(c.targetPage, 0); p < doc->GetPageCount() && next < c.placed; ++p)
            for (int n = p == c.targetPage ? std::max(c.targetPlace, 0) : 0;
                 n < 2 && next < c.placed; ++n, ++next)
                EXPECT_EQ(PathName(Page(p)->GetNthImagePlace(n)->GetFilePath()),
                          "f" + std::to_string(next) + ".jpg")
                    << "page " << p << " place " << n;
    }
}

TEST_F(AlbumTransferTest, DragsOfCellsSwapMoveOrCopy) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sources;  // selected cells (page, cell)
        int targetPage, targetCell;
        DROPEFFECT effect;
        // True when the drag began in this view. Only then may a drop change the cells the images
        // came from.
        bool ownDrag;
        // Cells 0 and 1 of pages 0 and 1 afterwards.
        std::vector<std::string> after;
    };
    // The album starts as a, b on page 0 and c, d on page 1. One own image moved onto d trades
    // places with it, giving d, b, c, a. Two images cannot trade: they overwrite c and d in order
    // and leave their own cells empty. A foreign record leaves its sources alone even with a move
    // effect.
    const Case cases[] = {
        {"one image onto an occupied cell swaps", {{0, 0}}, 1, 1, DROPEFFECT_MOVE, true,
         {"d.jpg", "b.jpg", "c.jpg", "a.jpg"}},
        {"two images move: the sources empty", {{0, 0}, {0, 1}}, 1, 0, DROPEFFECT_MOVE, true,
         {"", "", "a.jpg", "b.jpg"}},
        {"Ctrl copies: the sources stay", {{0, 0}, {0, 1}}, 1, 0, DROPEFFECT_COPY, true,
         {"a.jpg", "b.jpg", "a.jpg", "b.jpg"}},
        {"a link moves like a move", {{0, 0}}, 1, 1, DROPEFFECT_LINK, true,
         {"d.jpg", "b.jpg", "c.jpg", "a.jpg"}},
        {"a record from elsewhere only copies", {{0, 0}}, 1, 1, DROPEFFECT_MOVE, false,
         {"a.jpg", "b.jpg", "c.jpg", "a.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Open(2);
        Fill(0, 0, "a.jpg");
        Fill(0, 1, "b.jpg");
        Fill(1, 0, "c.jpg");
        Fill(1, 1, "d.jpg");
        // The marks add up, so a case with two sources ends with both cells selected.
        for (const auto& [p, cell] : c.sources) SelectCell(p, cell);
        CExchangeData record(XCHG_FMT_IMAGE);
        // The count must match, or the drop would be tested with fewer images than the case names.
        // The files exist because Fill wrote them.
        ASSERT_EQ(view->CopySelectedImages(record), int(c.sources.size()));
        // DropRecord is given no position, so the target has to be set before it.
        view->SetDropCursor(CAlbumCursor(view, c.targetPage, c.targetCell));
        view->DropRecord(record, c.effect, c.ownDrag ? TRUE : FALSE);
        std::vector<std::string> after;
        for (int p = 0; p < 2; ++p)
            for (int cell = 0; cell < 2; ++cell) after.push_back(NameAt(p, cell));
        EXPECT_EQ(after, c.after);
        // One label covers swap, move and copy alike.
        EXPECT_THAT(UndoText(), HasSubstr("Drag images"));
    }
}

TEST_F(AlbumTransferTest, ARecordNamingCellsOrPagesThatDoNotExistChangesNothingElse) {
    Open(1);
    Fill(0, 0, "a.jpg");
    Fill(0, 1, "b.jpg");
    // A page past the end, a cell past the end, and both negative, which a check of the upper
    // bound alone would let through.
    for (const auto& [page, cell] : std::vector<std::pair<int, int>>{{7, 0}, {0, 9}, {-3, -1}}) {
        SCOPED_TRACE(testing::Message() << "source page " << page << " cell " << cell);
        CExchangeData record(XCHG_FMT_IMAGE);
        record.SetFormat(CExchangeData::ImageFormat());
        // The record is built by hand because CopySelectedImages would name real cells. An album
        // item comes first, then the image with its source position.
        record.AddItem(XPID_ALBUM);
        CExchangeItem& item = record.AddItem(XPID_IMAGE);
        item.SetPath(File("x.jpg"));
        item.SetPageIndex(page);
        item.SetImageIndex(cell);
        // Even a move of this view's own drag finds no such source to swap with or empty.
        view->SetDropCursor(CAlbumCursor(view, 0, 1));
        view->DropRecord(record, DROPEFFECT_MOVE, TRUE);
        EXPECT_EQ(NameAt(0, 0), "a.jpg");
        // The path is good even though the source position is not, so the image is still placed.
        // Just the swap with the source drops out: b.jpg turns up nowhere else.
        EXPECT_EQ(NameAt(0, 1), "x.jpg");
        // Puts the cell back so that the next source starts from the same album.
        Fill(0, 1, "b.jpg");
    }
    EXPECT_EQ(doc->GetPageCount(), 1);
}

// ---- pages -----------------------------------------------------------------------------------

TEST_F(AlbumTransferTest, DraggedPagesLandBeforeTheTargetPage) {
    struct Case {
        // Both are page indexes as they stand before the drop. A target of 3 in an album of three
        // pages means after the last one.
        int source, target;
        DROPEFFECT effect;
        std::vector<std::string> order;
    };
    // Moving page 0 onto page 2 gives p1, p0, p2: the page goes before p2, although taking it out
    // shifts p2 down to index 1. Using the target index unadjusted after the removal would put it
    // last. A copy removes nothing, so the album grows to four pages.
    const Case cases[] = {
        {0, 2, DROPEFFECT_MOVE, {"p1.jpg", "p0.jpg", "p2.jpg"}},
        {2, 0, DROPEFFECT_MOVE, {"p2.jpg", "p0.jpg", "p1.jpg"}},
        {1, 1, DROPEFFECT_MOVE, {"p0.jpg", "p1.jpg", "p2.jpg"}},  // onto itself
        {0, 3, DROPEFFECT_MOVE, {"p1.jpg", "p2.jpg", "p0.jpg"}},  // after the last page
        {1, 0, DROPEFFECT_COPY, {"p1.jpg", "p0.jpg", "p1.jpg", "p2.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.source << " onto " << c.target);
        Fresh();
        Open(3);
        for (int i = 0; i < 3; ++i) Fill(i, 0, "p" + std::to_string(i) + ".jpg");
        SelectPage(c.source);
        CExchangeData record(XCHG_FMT_PAGE);
        record.SetFormat(CExchangeData::PageFormat());
        ASSERT_EQ(view->CopySelectedPages(record), 1);
        // Cell -1 makes the cursor name the page as a whole.
        view->SetDropCursor(CAlbumCursor(view, c.target, -1));
        view->DropRecord(record, c.effect, TRUE);
        EXPECT_EQ(FirstImages(), c.order);
        EXPECT_THAT(UndoText(), HasSubstr("Drag pages"));
    }
}

TEST_F(AlbumTransferTest, PagesOfAnotherProcessAreCopiedAndDeleteNothing) {
    Open(2);
    Fill(0, 0, "p0.jpg");
    Fill(1, 0, "p1.jpg");
    SelectPage(0);
    CExchangeData record(XCHG_FMT_PAGE);
    record.SetFormat(CExchangeData::PageFormat());
    ASSERT_EQ(view->CopySelectedPages(record), 1);
    view->SetDropCursor(CAlbumCursor(view, 2, -1));
    // The effect asks for a move, but the last argument says the drag is not this view's own. The
    // page is added at the end and its source stays, so p0.jpg appears twice.
    view->DropRecord(record, DROPEFFECT_MOVE, FALSE);
    EXPECT_EQ(FirstImages(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p0.jpg"}));
}

TEST_F(AlbumTransferTest, InsertAlbumTakesOnlyAnAlbumFile) {
    // An album of two pages written by a second document.
    CAlbumDoc other;
    // The document lives on the stack, so it must not delete itself.
    other.m_bAutoDelete = FALSE;
    for (int i = 0; i < 2; ++i) {
        auto* page = new CAlbumPage(&other);
        page->BuildFromLayout(layout.get(), 0, &other);
        other.InsertPageAt(i, page);
    }
    const std::string album = ScratchPath("other.abm");
    WriteFileBytes(album, other.StoreAlbum());
    const std::string notAlbum = File("notes.abm");

    OpenActive(1);
    // A clipboard with pages must never stand in for a file that is missing.
    SelectPage(0);
    view->OnCopyPage();
    struct Case {
        std::string path;
        int pagesAfter;
        bool told;
    };
    // The cases share one album, so the order counts: the two failures leave it at one page, and
    // the good file then adds its two. Had a failure fallen back on the clipboard, the count would
    // be 2.
    const Case cases[] = {
        {ScratchPath("missing.abm"), 1, true},
        {notAlbum, 1, true},
        {album, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Messages pile up in the recorder, so those of the case before have to go first.
        messages.texts.clear();
        view->InsertAlbumFile(c.path);
        EXPECT_EQ(doc->GetPageCount(), c.pagesAfter);
        EXPECT_EQ(!messages.texts.empty(), c.told);
        // The user must be told which file failed, so the message has to contain the path.
        if (c.told) EXPECT_THAT(messages.texts[0], HasSubstr(c.path));
    }
    // Inserting an album file is undone under the same label as pasting pages.
    EXPECT_THAT(UndoText(), HasSubstr("Paste pages"));
}

// ---- cut, copy, delete and their labels ------------------------------------------------------

TEST_F(AlbumTransferTest, CutEmptiesExactlyTheCellsItCopied) {
    OpenActive(1);
    Fill(0, 0, "a.jpg");
    // Cell 1 names a file that is gone: it cannot be copied, so Cut must keep it.
    doc->ChangeCell(nullptr, 0, 1, ScratchPath("gone.jpg"), TRUE);
    // Both cells are marked, but one of them can be copied. The cut has to follow what reached the
    // record, not the selection, or the entry for gone.jpg would be lost.
    SelectCell(0, 0);
    SelectCell(0, 1);
    view->OnCutItem();
    EXPECT_EQ(NameAt(0, 0), "");
    EXPECT_EQ(NameAt(0, 1), "gone.jpg");
    EXPECT_THAT(UndoText(), HasSubstr("Cut Images"));

    // Nothing copyable selected: nothing is emptied and no step is recorded.
    const std::string before = UndoText();
    // SelectCell adds to the marks, so the earlier ones are cleared to leave cell 1 as the sole
    // selection.
    view->ClearStates(CItem::ST_SEL);
    SelectCell(0, 1);
    view->OnCutItem();
    EXPECT_EQ(NameAt(0, 1), "gone.jpg");
    EXPECT_EQ(UndoText(), before);
}

TEST_F(AlbumTransferTest, EveryChangeClosesItsStepAndRepublishesTheImages) {
    struct Case {
        const char* label;
        // The actions capture `this` and read `view` when they run. The view is replaced for each
        // case, so capturing the pointer itself would leave it stale.
        std::function<void()> act;
        int pagesAfter;
    };
    const Case cases[] = {
        {"Delete images", [this] { SelectCell(0, 0); view->OnDeleteItem(); }, 2},
        {"Delete pages", [this] { SelectPage(1); view->OnDeletePage(); }, 1},
        {"Delete pages", [this] { view->DeleteAllPages(); }, 0},
        {"Cut pages", [this] { SelectPage(0); view->OnCutPage(); }, 1},
        {"Cut Images", [this] { SelectCell(1, 0); view->OnCutItem(); }, 2},
        {"Paste images",
         [this] {
             // The cursor is placed before the source is marked. SelectCell then adds its mark to
             // cell (0, 0) and does not move the cursor.
             view->SelectAtCursor(MK_LBUTTON, CAlbumCursor(view, 1, 1), FALSE);
             SelectCell(0, 0);
             view->OnCopyItem();
             view->OnPasteItem();
         },
         2},
        {"Paste pages",
         [this] {
             SelectPage(0);
             view->OnCopyPage();
             view->OnPastePage();
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fresh();
        OpenActive(2);
        Fill(0, 0, "a.jpg");
        Fill(1, 0, "b.jpg");
        // Comes after the filling, so that what is published afterwards stems from the action
        // under test.
        sync.published.clear();
        c.act();
        EXPECT_EQ(doc->GetPageCount(), c.pagesAfter);
        EXPECT_THAT(UndoText(), HasSubstr(c.label));
        EXPECT_FALSE(sync.published.empty()) << "the image list was not republished";
    }
}

TEST_F(AlbumTransferTest, AddPageAsksOnceAndLabelsTheStep) {
    OpenActive(1);
    dialogs.oksLeft = 1;
    view->OnAddPage();
    EXPECT_EQ(doc->GetPageCount(), 2);
    // The album already has a page, so the dialog is told that this is not the first one. The
    // single entry also shows that it was asked once.
    EXPECT_EQ(dialogs.firstPages, std::vector<bool>{false});
    EXPECT_THAT(UndoText(), HasSubstr("Add Page"));
    // Cancelled: no page and no step.
    const std::string before = UndoText();
    // The one OK is used up, so this request is answered with Cancel.
    view->OnAddPage();
    EXPECT_EQ(doc->GetPageCount(), 2);
    EXPECT_EQ(UndoText(), before);
}

// ---- enabling rules and the pop-up -----------------------------------------------------------

TEST_F(AlbumTransferTest, ThePopUpFollowsWhatLiesUnderThePointer) {
    OpenActive(2);
    const CAlbumCursor page = view->HitTestCursor(0, Margin(0).x, Margin(0).y);
    EXPECT_EQ(CAlbumView::ChoosePopup(page), 1);
    const CAlbumCursor image = view->HitTestCursor(0, CellMiddle(0, 0).x, CellMiddle(0, 0).y);
    EXPECT_EQ(CAlbumView::ChoosePopup(image), 3);
    // Cell 2 is the text place of the test layout; cells 0 and 1 are its image places.
    const CAlbumCursor text = view->HitTestCursor(0, CellMiddle(0, 2).x, CellMiddle(0, 2).y);
    EXPECT_EQ(CAlbumView::ChoosePopup(text), 4);
    EXPECT_EQ(CAlbumView::ChoosePopup(CAlbumCursor(view, -1, -1)), 0);
    // A place with both areas.
    Page(1)->GetCell(0)->SetState(CItem::ST_HASTXT, 1);
    EXPECT_EQ(CAlbumView::ChoosePopup(CAlbumCursor(view, 1, 0)), 2);
}

TEST_F(AlbumTransferTest, MenuEntriesFollowTheirRules) {
    OpenActive(1);
    Fill(0, 0, "a.jpg");
    CMenu* popup = view->GetContextMenu().GetSubMenu(2);  // "Image Pop-Up" holds them all
    ASSERT_NE(popup, nullptr);
    // Reads the grey flag, which is current only after UpdateMenuItems has run on the same pop-up.
    auto enabled = [&](UINT id) { return !(popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED); };
    struct Case {
        const char* state;
        std::function<void()> arrange;
        bool copy, paste, editImage, pastePage, print, properties;
    };
    // Selections are made by clicks, as the user makes them; the empty grid cell right of the
    // page is the album's background.
    view->RecheckImageFiles();
    // The host starts in two-page mode, so the single page leaves the second column of the grid
    // empty.
    const POINT background = GridMiddle(1, 0);
    // The cases share one fixture and run in order. The second relies on the clipboard the first
    // emptied, and the third and fourth each replace its contents. Pages on the clipboard enable
    // pasting into cells as well as pasting pages.
    const Case cases[] = {
        {"nothing selected, empty clipboard",
         [this, background] {
             ClearClipboard();
             Click(background);
         },
         false, false, false, false, true, false},
        {"one image selected", [this] { Click(CellMiddle(0, 0)); }, true, false, true, false, true,
         false},
        {"images on the clipboard",
         [this] {
             Click(CellMiddle(0, 0));
             view->OnCopyItem();
         },
         true, true, true, false, true, false},
        {"pages on the clipboard",
         [this, background] {
             Click(Margin(0));
             view->OnCopyPage();
             Click(background);
         },
         false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        view->UpdateMenuItems(popup);
        EXPECT_EQ(enabled(ID_CELL_COPY), c.copy);
        // Delete follows the same rule as copy, and rotate below the same rule as edit, so each
        // pair shares one expected value.
        EXPECT_EQ(enabled(ID_CELL_DELETE), c.copy);
        EXPECT_EQ(enabled(ID_CELL_PASTE), c.paste);
        EXPECT_EQ(enabled(ID_EDIT_IMAGE), c.editImage);
        EXPECT_EQ(enabled(ID_CELL_ROTATE), c.editImage);
        EXPECT_EQ(enabled(ID_FILE_PRINT), c.print);
        EXPECT_EQ(enabled(ID_CELL_PROPERTIES), c.properties) << "no information dialog yet";
        // The page paste entry is checked in another pop-up, which needs an update of its own
        // before its state is read.
        CMenu* album = view->GetContextMenu().GetSubMenu(0);
        view->UpdateMenuItems(album);
        EXPECT_EQ(!(album->GetMenuState(ID_ALBUM_PASTE_PAGE_HERE, MF_BYCOMMAND) & MF_GRAYED),
                  c.pastePage);
    }
}

TEST_F(AlbumTransferTest, TheRulesCountTheSelectionAsItStandsAfterACommand) {
    OpenActive(1);
    Fill(0, 0, "a.jpg");
    Fill(0, 1, "b.jpg");
    view->RecheckImageFiles();
    Click(CellMiddle(0, 0));
    // Ctrl keeps the first cell marked, so two images are selected when the delete runs.
    Click(CellMiddle(0, 1), MK_CONTROL);
    ASSERT_TRUE(view->HasSelection());
    // Deleting the images clears their marks: nothing is left to copy, cut or delete.
    view->OnDeleteItem();
    // The cells still exist after the delete; it is their marks that must go. Marks left on
    // emptied cells would keep the commands enabled with nothing to act on.
    EXPECT_EQ(view->CountSelectedCells(0), 0);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_FALSE(view->CanEditImage());
}

}  // namespace
}  // namespace kovanta::test
