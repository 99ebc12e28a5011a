#include "album/albumdoc.h"
#include "album/albumcursor.h"
#include "album/albumstrings.h"
#include "album/imageitem.h"
#include "platform/core/winreg.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;
using Seen = RecordingView::Seen;

namespace {

// Adds nothing to the fixture and only gives the tests their suite name.
class AlbumDocTest : public AlbumDocFixture {};

// ---- page list --------------------------------------------------------------------------------

TEST_F(AlbumDocTest, InsertClampsTheIndexAndRenumbersThePages) {
    struct Case {
        int asked;
        int used;
    };
    // Each case inserts into an album of two pages.
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
        // Emptying the document first lets every case start from the same two pages.
        doc->OnNewDocument();
        AddPage(0);
        AddPage(1);
        CAlbumPage* before0 = doc->GetPage(0);
        // InsertPage takes the index by reference and writes back the one it used, so it needs a
        // variable: 5 comes back as 2, -5 as 0.
        int index = c.asked;
        auto page = std::make_unique<CAlbumPage>(doc.get());
        CAlbumPage* inserted = page.get();
        // The document takes ownership with release(); the raw pointer kept above serves only to
        // recognise the page afterwards.
        doc->InsertPage(nullptr, index, page.release());
        EXPECT_EQ(index, c.used) << c.asked;
        ASSERT_EQ(doc->GetPageCount(), 3);
        EXPECT_EQ(doc->GetPage(c.used), inserted);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->GetPage(i)->GetPageIndex(), i);
        // The old first page moves to 1 only when the new one went in at 0.
        EXPECT_EQ(doc->GetPage(c.used == 0 ? 1 : 0), before0);
    }
    EXPECT_EQ(doc->GetPage(-1), nullptr);
    EXPECT_EQ(doc->GetPage(3), nullptr);
}

TEST_F(AlbumDocTest, RefreshPagesAppliesEachFlagFromTheGivenIndex) {
    AddPage(0);
    AddPage(1);
    for (int i = 0; i < 2; ++i) {
        // The test layout has three places, so 7 is a wrong count that a recount has to put right.
        doc->GetPage(i)->SetPlaceCount(7);
        // The first argument is the mask of bits to replace and the second their new value, so
        // HT_PAGE alone remains set.
        doc->GetPage(i)->SetFlags(0xFFFFFFFF, CItem::HT_PAGE);
    }
    // The refresh starts at page 1, so page 0 keeps its 7 places and its hit flag as proof that it
    // was not touched. On page 1 the hit flag goes and ST_REFRESH is set.
    doc->RefreshPages(
        CAlbumDoc::REFRESH_PLACE_COUNT | CAlbumDoc::REFRESH_HIT_FLAGS | CAlbumDoc::REFRESH_REDRAW, 1);
    EXPECT_EQ(doc->GetPage(0)->GetPlaceCount(), 7);
    EXPECT_EQ(doc->GetPage(0)->GetFlags(), DWORD(CItem::HT_PAGE));
    EXPECT_EQ(doc->GetPage(1)->GetPlaceCount(), 3);
    EXPECT_EQ(doc->GetPage(1)->GetFlags(), DWORD(CItem::ST_REFRESH));
    doc->GetPage(1)->SetState(CItem::ST_SEL, 1);
    EXPECT_EQ(doc->GetFirstSelectedPage(), 1);
    EXPECT_EQ(doc->FormatPageList(CItem::ST_SEL), "[N2] Page_1,");
}

// ---- hints ------------------------------------------------------------------------------------

TEST_F(AlbumDocTest, EditingHintsSpareTheSenderOrAreLeftOutAsTheOperationSays) {
    AddPage(0);
    AddPage(1);
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<Seen> a, b;
    };
    // The cases run in order on one album, whose page count goes 2, 3, 4 and back to 3. In the
    // expected hints the first number is the kind: 1 for an insertion, 2 for a deletion, 4 for a
    // cell. The page follows, and for kind 4 then the cell. Whether a sender matters differs by
    // operation: an insertion with a sender and a cell change without one tell neither view, while
    // a rotation without a sender tells both.
    const std::vector<Case> cases = {
        {"insert with sender",
         [&] {
             int i = 0;
             doc->InsertPage(&viewA, i, new CAlbumPage(doc.get()));
         },
         {},
         {}},
        {"insert without sender",
         [&] {
             int i = 1;
             doc->InsertPage(nullptr, i, new CAlbumPage(doc.get()));
         },
         {{1, 1, 0}},
         {{1, 1, 0}}},
        {"delete", [&] { doc->DeletePage(&viewA, 0); }, {}, {{2, 0, 0}}},
        {"delete out of range", [&] { doc->DeletePage(&viewA, 9); }, {}, {}},
        {"change without sender",
         [&] { doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE); },
         {},
         {}},
        {"change with sender",
         [&] { doc->ChangeCell(&viewB, 1, 1, "/p/b.jpg", TRUE); },
         {{4, 1, 1}},
         {}},
        {"sizing", [&] { doc->SetCellSizing(&viewA, 1, 0, 8); }, {}, {{4, 1, 0}}},
        {"rotate", [&] { doc->RotateCellImage(nullptr, 1, 1); }, {{4, 1, 1}}, {{4, 1, 1}}},
        {"rotate missing cell", [&] { doc->RotateCellImage(nullptr, 1, 9); }, {}, {}},
    };
    for (const Case& c : cases) {
        ClearSeen();
        c.run();
        EXPECT_EQ(viewA.seen, c.a) << c.what;
        EXPECT_EQ(viewB.seen, c.b) << c.what;
    }
}

TEST_F(AlbumDocTest, UndoOfAPageCountChangeSendsKindTenAndOfACellChangeKindNine) {
    AddPage(0);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE);
    doc->CommitUndo(IDS_UNDO_DRAG_PAGES);
    ClearSeen();
    // The last step goes first: the cell change sends kind 9, then the added page sends kind 10.
    // The list is not cleared in between, so sizes 1 and 2 show one hint for each undo.
    doc->Undo();
    ASSERT_EQ(viewA.seen.size(), 1u);
    EXPECT_EQ(viewA.seen[0].kind, 9);
    doc->Undo();
    ASSERT_EQ(viewA.seen.size(), 2u);
    EXPECT_EQ(viewA.seen[1].kind, 10);
    EXPECT_EQ(doc->GetPageCount(), 0);
    EXPECT_FALSE(doc->IsModified()) << "an undo that leaves no page clears the modified flag";
}

// ---- editing ----------------------------------------------------------------------------------

TEST_F(AlbumDocTest, FourRotationsComeBackToZero) {
    AddPage(0);
    CImageItem* cell = doc->GetPage(0)->GetCell(0);
    std::vector<int> seen;
    // Each turn adds 90 degrees, but three quarters are reported as -90 and not as 270.
    for (int i = 0; i < 4; ++i) {
        doc->RotateCellImage(nullptr, 0, 0);
        seen.push_back(cell->GetImageRotation());
    }
    EXPECT_EQ(seen, (std::vector<int>{90, 180, -90, 0}));
    // Nothing was committed, so the menu shows the label of the rotation itself. Labels count from
    // 1: cell 0 on page 0 is Image #1 on Page #1.
    EXPECT_EQ(doc->GetUndoManager().GetUndoMenuText(),
              "&Undo Image #1 on Page #1 Rotate CW \tCtrl+Z");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(AlbumDocTest, OnlyTheFirstPageFixesTheAlbumsPaper) {
    // The album starts with one paper name and its first page brings another, so the values below
    // can only come from the chooser.
    doc->SetPaperName("letter");
    AddPage(0);
    double w = 0, h = 0;
    doc->GetPaperSize(w, h);
    EXPECT_DOUBLE_EQ(w, 8.27);
    EXPECT_DOUBLE_EQ(h, 11.69);
    EXPECT_EQ(doc->GetPaperName(), "A4");

    // The second page offers a different paper, which the document has to ignore because its first
    // page has already settled the size.
    dialogs.chooser.width = 4;
    dialogs.chooser.height = 6;
    dialogs.chooser.key = "4x6";
    AddPage(1);
    doc->GetPaperSize(w, h);
    EXPECT_DOUBLE_EQ(w, 8.27);
    EXPECT_EQ(doc->GetPaperName(), "A4");
    EXPECT_EQ(dialogs.chooser.firstPageSeen, (std::vector<BOOL>{TRUE, FALSE}));
    // The chooser is handed the document's current paper name each time, which is already A4 for
    // the second page.
    EXPECT_EQ(dialogs.chooser.paperSeen, (std::vector<std::string>{"letter", "A4"}));
}

TEST_F(AlbumDocTest, CreatingAPageFailsQuietlyWhenTheDialogGivesNoPage) {
    int index = 0;
    // There are two ways to get no page: the dialog is cancelled, or it ends with OK but has no
    // layout. Both return FALSE, add nothing and show no message.
    dialogs.chooser.result = IDCANCEL;
    EXPECT_FALSE(doc->DoCreatePage(nullptr, index));
    dialogs.chooser.result = IDOK;
    dialogs.chooser.layout = nullptr;
    EXPECT_FALSE(doc->DoCreatePage(nullptr, index));
    EXPECT_EQ(doc->GetPageCount(), 0);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(AlbumDocTest, AMissingLayoutFileIsToldAndNothingIsThrown) {
    doc->SetLayoutList(nullptr);  // read from beside the program, where the test has none
    int index = 0;
    // Starts as true, so that a false below must come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = doc->DoCreatePage(nullptr, index));
    EXPECT_FALSE(result);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("Layouts.xml"), std::string::npos) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("could not be read"), std::string::npos);
}

TEST_F(AlbumDocTest, EditCellTextChangesOnlyTextPlacesAndIsOneStep) {
    AddPage(0);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    CellTextEdit answer;
    answer.align = 3;
    answer.text = "Summer";
    // A COLORREF holds its bytes as 0x00BBGGRR, so this is red.
    answer.color = 0x0000FF;
    std::strcpy(answer.font.lfFaceName, "Liberation Sans");
    // The dialogs keep a pointer to this local answer. A null pointer there stands for a cancelled
    // dialog, as used at the end of this test.
    dialogs.textAnswer = &answer;
    doc->EditCellText(nullptr, 0, 0);  // an image place
    EXPECT_NE(doc->GetPage(0)->GetCell(0)->GetText(), "Summer");
    ClearSeen();
    doc->EditCellText(&viewA, 0, 2);
    CImageItem* cell = doc->GetPage(0)->GetCell(2);
    EXPECT_EQ(cell->GetText(), "Summer");
    EXPECT_EQ(cell->GetTextHAlign(), 3);
    EXPECT_EQ(cell->GetTextColor(), COLORREF(0x0000FF));
    EXPECT_EQ(viewB.seen, (std::vector<Seen>{{4, 0, 2}}));
    EXPECT_TRUE(viewA.seen.empty());
    EXPECT_EQ(doc->GetUndoManager().GetUndoMenuText(),
              "&Undo Image #3 on Page #1 Properties changed \tCtrl+Z");
    // No commit followed the edit, so it has to be a step of its own that one undo takes back. The
    // cell is looked up again afterwards, so the check does not depend on the old pointer.
    doc->Undo();
    EXPECT_EQ(doc->GetPage(0)->GetCell(2)->GetText(), "");

    dialogs.textAnswer = nullptr;  // cancelled
    doc->EditCellText(nullptr, 0, 2);
    EXPECT_EQ(doc->GetPage(0)->GetCell(2)->GetText(), "");
}

// ---- undo and redo ----------------------------------------------------------------------------

TEST_F(AlbumDocTest, UndoOfTwoDeletedPagesPutsThemBackInOrderAndRedoDeletesThemAgain) {
    for (int i = 0; i < 4; ++i) AddPage(i);
    // Each page gets its own path in its first cell, so that the joined paths show the order of
    // the pages.
    for (int i = 0; i < 4; ++i)
        doc->ChangeCell(nullptr, i, 0, "/p/" + std::to_string(i) + ".jpg", TRUE);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    auto paths = [&] {
        std::string out;
        for (int i = 0; i < doc->GetPageCount(); ++i)
            out += doc->GetPage(i)->GetCell(0)->GetFilePath() + ";";
        return out;
    };
    const std::string all = paths();
    doc->DeletePage(nullptr, 1);
    // The same index removes the next page: once page 1 is gone, the old page 2 has moved to 1.
    // Pages 0 and 3 remain.
    doc->DeletePage(nullptr, 1);
    doc->CommitUndo(IDS_UNDO_CUT_PAGES);
    EXPECT_EQ(paths(), "/p/0.jpg;/p/3.jpg;");
    // Both deletions happened at index 1, so the last must be undone first. From 0;3, putting back
    // 2 and then 1 gives 0;1;2;3, while the other order would give 0;2;1;3.
    doc->Undo();
    EXPECT_EQ(paths(), all);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doc->GetPage(i)->GetPageIndex(), i);
    EXPECT_EQ(doc->GetUndoManager().GetRedoMenuText(), "&Redo Cut pages \tCtrl+Y");
    doc->Redo();
    EXPECT_EQ(paths(), "/p/0.jpg;/p/3.jpg;");
    // A second undo shows that the redo left a step behind that can be undone just as well.
    doc->Undo();
    EXPECT_EQ(paths(), all);
}

// An editor steps through the published list: an undo or redo that puts images back or takes
// them away publishes the album as it now is.
TEST_F(AlbumDocTest, UndoAndRedoRepublishTheImageList) {
    for (int i = 0; i < 3; ++i) AddPage(i);
    for (int i = 0; i < 3; ++i)
        doc->ChangeCell(nullptr, i, 0, "/p/" + std::to_string(i) + ".jpg", TRUE);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    doc->DeletePage(nullptr, 1);
    doc->CommitUndo(IDS_UNDO_CUT_PAGES);
    // Publishes the shortened list now, so that the first undo starts from a known state.
    doc->UpdateAlbumList();
    const std::vector<std::string> cut{"/p/0.jpg", "/p/2.jpg"};
    const std::vector<std::string> all{"/p/0.jpg", "/p/1.jpg", "/p/2.jpg"};
    ASSERT_EQ(sync.names, cut);
    const struct {
        const char* step;
        BOOL undo;
        std::vector<std::string> names;
    } steps[] = {{"undo", TRUE, all}, {"redo", FALSE, cut}, {"undo again", TRUE, all}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Without this, a publication from an earlier step would satisfy the check that this step
        // published at all.
        sync.published.clear();
        doc->UndoRedo(s.undo);
        EXPECT_EQ(sync.names, s.names);
        ASSERT_FALSE(sync.published.empty());
        EXPECT_EQ(sync.published.back(), s.names.size());  // the last publication is whole
    }
}

TEST_F(AlbumDocTest, UndoOfAnInsertionRedoesWithItsCells) {
    AddPage(0);
    // The page and its cell change land in one step. A redo therefore has to bring back the page
    // before it can fill the cell.
    doc->ChangeCell(nullptr, 0, 1, "/p/x.jpg", TRUE);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    doc->Undo();
    EXPECT_EQ(doc->GetPageCount(), 0);
    doc->Redo();
    ASSERT_EQ(doc->GetPageCount(), 1);
    ASSERT_NE(doc->GetPage(0)->GetCell(1), nullptr);
    EXPECT_EQ(doc->GetPage(0)->GetCell(1)->GetFilePath(), "/p/x.jpg");
}

TEST_F(AlbumDocTest, UndoMenuLabelsFollowTheSteps) {
    CUndoManager& undo = doc->GetUndoManager();
    EXPECT_EQ(undo.GetUndoMenuText(), "Undo buffer empty.");
    EXPECT_EQ(undo.GetRedoMenuText(), "Redo buffer empty.");
    EXPECT_TRUE(undo.IsUndoEmpty());

    AddPage(0);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);  // A
    doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE);
    doc->CommitUndo(IDS_UNDO_DRAG_PAGES);  // B
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo Drag pages \tCtrl+Z");
    doc->Undo();
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo Add Page \tCtrl+Z");
    EXPECT_EQ(undo.GetRedoMenuText(), "&Redo Drag pages \tCtrl+Y");

    // A step's own label stays until the view's commit names the action.
    doc->SetCellSizing(nullptr, 0, 0, CImageItem::SIZING_PAPER_FULL);
    // This label appears without a commit and replaces the one of step A, because the sizing has
    // been recorded on top of it.
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo Image #1 on Page #1 Full Paper View \tCtrl+Z");
    EXPECT_TRUE(undo.IsRedoEmpty()) << "recording empties the redo buffer";
    doc->CommitUndo(IDS_UNDO_PAPER_FULL);
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo Paper Full \tCtrl+Z");
    // The two steps are A and the sizing. B was undone and then lost when the sizing emptied the
    // redo buffer.
    EXPECT_EQ(undo.GetUndoBuffer().GetStepCount(), 2);
}

TEST_F(AlbumDocTest, CommitsAddAStepOnlyForPendingRecords) {
    CUndoBuffer& buffer = doc->GetUndoManager().GetUndoBuffer();
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    EXPECT_EQ(buffer.GetStepCount(), 0);
    AddPage(0);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    // The first commit took the pending records, so this one finds none and adds no step.
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    EXPECT_EQ(buffer.GetStepCount(), 1);
    // With the redo buffer empty, a new record leaves it alone; with a step in it, empties it.
    doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE);
    EXPECT_TRUE(doc->GetUndoManager().IsRedoEmpty());
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    doc->Undo();
    EXPECT_FALSE(doc->GetUndoManager().IsRedoEmpty());
    // The redo buffer is emptied as soon as the change is recorded, before any commit.
    doc->ChangeCell(nullptr, 0, 1, "/p/b.jpg", TRUE);
    EXPECT_TRUE(doc->GetUndoManager().IsRedoEmpty());
}

TEST_F(AlbumDocTest, TheUndoCursorTravelsWithTheStepAndIntoTheHint) {
    AddPage(0);
    AddPage(1);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    doc->SetUndoCursor(CAlbumCursor(nullptr, 1, 2));
    doc->ChangeCell(nullptr, 1, 2, "/p/t.jpg", FALSE);
    doc->CommitUndo(IDS_UNDO_DRAG_PAGES);
    // Set after the step was committed, so this cursor must not appear in the hint.
    doc->SetUndoCursor(CAlbumCursor(nullptr, 0, 0));
    ClearSeen();
    doc->Undo();
    // The hint carries the cursor that was set before the change, page 1 and cell 2. Here the cell
    // comes before the page, the reverse of the kind 4 hints.
    EXPECT_EQ(viewA.seen, (std::vector<Seen>{{9, 2, 1}}));
}

// ---- files ------------------------------------------------------------------------------------

TEST_F(AlbumDocTest, PaperIsWrittenInMicrometresAndReadBackExactly) {
    const std::string path = ScratchPath("paper.abm");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string bytes = ReadFileBytes(path);
    // One inch is 25400 micrometres: 8.5 x 25400 = 215900 and 11 x 25400 = 279400.
    EXPECT_NE(bytes.find("<PageSize>215900 279400</PageSize>"), std::string::npos) << bytes;
    // Replaces the size in memory, so that the values below must come from the file. They are
    // compared without tolerance, since a double holds 8.5 and 11 exactly.
    doc->SetPaperSize(1, 1);
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    double w = 0, h = 0;
    doc->GetPaperSize(w, h);
    EXPECT_EQ(w, 8.5);
    EXPECT_EQ(h, 11.0);
}

TEST_F(AlbumDocTest, AnAlbumWithoutPaperKeepsTheCurrentPaperAndSkipsImagesBeforeThePages) {
    const std::string path = ScratchPath("nopaper.abm");
    AddPage(0);
    doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    std::string bytes = ReadFileBytes(path);
    // Move the first page's first Image element before the Page element and drop the paper.
    const auto cut = [&](const std::string& open, const std::string& close) {
        // Removes the text from the opening tag through the closing one and returns it. Both tags
        // must be present.
        const std::size_t a = bytes.find(open);
        const std::size_t b = bytes.find(close, a) + close.size();
        std::string part = bytes.substr(a, b - a);
        bytes.erase(a, b - a);
        return part;
    };
    cut("<PageSize>", "</PageSize>");
    cut("<PaperType>", "</PaperType>");
    // Takes a copy of the first Image element, so the page keeps its own with /p/a.jpg. The 8 is
    // the length of the closing tag, and the 8 in the replacement that of the old path. The
    // renamed copy goes in 7 characters after the start of the Album tag, right behind it and
    // ahead of the first Page.
    std::string early = bytes.substr(bytes.find("<Image>"));
    early = early.substr(0, early.find("</Image>") + 8);
    early.replace(early.find("/p/a.jpg"), 8, "/p/early.jpg");
    bytes.insert(bytes.find("<Album>") + 7, early);
    WriteFileBytes(path, bytes);
    // This paper differs from the saved one, so finding it after the open shows that the document
    // kept what it had.
    doc->SetPaperSize(4, 6);
    doc->SetPaperName("4x6");
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    double w = 0, h = 0;
    doc->GetPaperSize(w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(doc->GetPaperName(), "4x6");
    ASSERT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetPage(0)->GetCell(0)->GetFilePath(), "/p/a.jpg");
    // Storing the album again shows that the early image was dropped and not just hidden from the
    // page.
    EXPECT_EQ(doc->StoreAlbum().find("early"), std::string::npos);
}

TEST_F(AlbumDocTest, AFailedOpenLeavesTheOpenAlbumAsItWas) {
    const std::string good = ScratchPath("good.abm");
    AddPage(0);
    ASSERT_TRUE(doc->OnSaveDocument(good.c_str()));
    doc->SetPathName(good.c_str(), FALSE);
    // The good album is really opened, not only saved, so there is a path, a paper size and a held
    // file for the failures to disturb.
    ASSERT_TRUE(doc->OnOpenDocument(good.c_str()));
    double goodWidth = 0, goodHeight = 0;
    doc->GetPaperSize(goodWidth, goodHeight);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first file has no XML declaration, the second has one only after 300 blanks, and the
    // third has a page with a LayoutSize of 0 0. The cases run one after another on the same
    // document, so its state has to outlast five failures in a row.
    const std::vector<Case> cases = {
        {"noxml.abm", "<Album></Album>\n"},
        {"late.abm", std::string(300, ' ') + "<?xml version=\"1.0\"?>\n<Album></Album>\n"},
        {"badtype.abm",
         "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\n<Album>\n"
         "<Page><LayoutSize>0 0</LayoutSize></Page>\n</Album>\n"},
        // A paper without area: nothing could be laid out on it.
        {"zeropaper.abm",
         "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\n<Album>\n"
         "<PageSize>0 279400</PageSize>\n</Album>\n"},
        {"negativepaper.abm",
         "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\n<Album>\n"
         "<PageSize>215900 -279400</PageSize>\n</Album>\n"},
    };
    for (const Case& c : cases) {
        const std::string path = ScratchPath(c.name);
        WriteFileBytes(path, c.bytes);
        messages.texts.clear();
        EXPECT_FALSE(doc->OnOpenDocument(path.c_str())) << c.name;
        // The message list was cleared for this case, so exactly one message may appear, with the
        // same text for every kind of damage.
        EXPECT_EQ(messages.texts, (std::vector<std::string>{"Invalid Album File!"})) << c.name;
        EXPECT_EQ(doc->GetPageCount(), 1) << c.name;
        EXPECT_EQ(doc->GetAlbumPath(), good) << c.name;
        EXPECT_TRUE(doc->IsHoldingFile()) << c.name;
        double w = 0, h = 0;
        doc->GetPaperSize(w, h);
        EXPECT_EQ(w, goodWidth) << c.name;
        EXPECT_EQ(h, goodHeight) << c.name;
    }
}

TEST_F(AlbumDocTest, OpenAndSaveErrorsTellTheRealCause) {
    messages.texts.clear();
    EXPECT_FALSE(doc->OnOpenDocument(ScratchPath("missing.abm").c_str()));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("could not be opened"), std::string::npos);
    EXPECT_NE(messages.texts[0].find("No such file or directory"), std::string::npos);

    messages.texts.clear();
    // The folder is removed below, so the save has nowhere to create its file. The message must
    // speak of saving and not claim that the album was not found.
    const std::string path = ScratchPath("nofolder/gone/x.abm");
    ::rmdir(ScratchPath("nofolder/gone").c_str());
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("could not be saved"), std::string::npos);
    EXPECT_EQ(messages.texts[0].find("was not found"), std::string::npos);
}

TEST_F(AlbumDocTest, TheOpenAlbumIsHeldUnderASharedLockAndSavedOverAtomically) {
    const std::string path = ScratchPath("held.abm");
    AddPage(0);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    // A flock lock belongs to the open file description, so a second open conflicts with the
    // document's lock even inside one process. LOCK_NB makes the attempt fail at once instead of
    // waiting for the document to let go.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "a writer of ours sees the album in use";
    struct stat before = {};
    ::stat(path.c_str(), &before);

    AddPage(1);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    // The descriptor opened above still refers to the old file and keeps its inode in use. The new
    // file therefore cannot get the same number by chance, and differing numbers prove the
    // replacement.
    struct stat after = {};
    ::stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino) << "the new version replaced the file by rename";
    EXPECT_TRUE(doc->IsHoldingFile());
    const int again = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0) << "the new file is held again";
    ::close(again);
    ::close(other);
    EXPECT_TRUE(messages.texts.empty());
    // Each stop is followed by watching the browsed folder again: two pairs over the save, the
    // open and the second save.
    EXPECT_EQ(services.thumbCalls,
              (std::vector<std::string>{"stop", "watch /browsed", "stop", "watch /browsed"}));
}

TEST_F(AlbumDocTest, SavingOverAFileReplacedSinceItWasReadAsksFirst) {
    const std::string path = ScratchPath("replaced.abm");
    AddPage(0);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string theirs = "<?xml version=\"1.0\"?>\n<Album></Album>\n";
    const std::string temp = path + ".theirs";
    WriteFileBytes(temp, theirs);
    // The rename puts a different file under the same name, so the path no longer leads to the one
    // the document saved.
    ASSERT_EQ(::rename(temp.c_str(), path.c_str()), 0);

    int answer = IDNO;
    std::vector<std::string> asked;
    // The handler captures by reference, so changing the answer further down changes what the next
    // question gets.
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        asked.push_back(text);
        return answer;
    });
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    // With No the save returns FALSE and leaves the other program's bytes in place.
    EXPECT_EQ(ReadFileBytes(path), theirs);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("changed by another program"), std::string::npos);
    answer = IDYES;
    EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_NE(ReadFileBytes(path), theirs);
    EXPECT_EQ(asked.size(), 2u);
    // The save before this one made the file on disk the document's own again, so the number of
    // questions stays at 2.
    EXPECT_TRUE(doc->OnSaveDocument(path.c_str())) << "our own file is not asked about";
    EXPECT_EQ(asked.size(), 2u);
}

// Another user shares an album in a shared folder, holds its lock so that ours fails, and swaps
// the file for a link to a file of ours after we opened it: the save asks, and even when told
// to go on it writes nothing through that link.
TEST_F(AlbumDocTest, ALinkAnotherUserPlantsBetweenOpenAndSaveIsNeverWrittenThrough) {
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const kovanta::test::SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    const std::string album = shared.PathOf("shared.abm");
    const std::string keys = ScratchPath("victim/.ssh/authorized_keys");
    WriteFileBytes(keys, "ssh-ed25519 AAAA victim\n");
    // Their album: ours saved elsewhere, copied in and given to them.
    AddPage(0);
    const std::string ours = ScratchPath("ours.abm");
    ASSERT_TRUE(doc->OnSaveDocument(ours.c_str()));
    // The bytes are a real album, so the open below succeeds; the change of owner then makes it
    // the other user's file.
    WriteFileBytes(album, ReadFileBytes(ours));
    ASSERT_EQ(::chown(album.c_str(), kovanta::test::kOtherUid, kovanta::test::kOtherUid), 0);

    kovanta::test::HelperProcess attacker;
    // The helper takes the exclusive lock and keeps it while the shell script runs. The script
    // reports "locked", waits for a line, makes the link under a temporary name and renames it
    // over the album, so the name never goes missing. It then reports "swapped" and waits again,
    // which keeps the lock held during the saves. The shell's $1 is the file the link leads to,
    // and $2 is the album.
    const std::vector<std::string> argv = kovanta::test::AsOtherUser(
        {"/usr/bin/flock", "-x", album, "/bin/sh", "-c",
         "echo locked; read go; ln -s \"$1\" \"$2.new\" && mv -T \"$2.new\" \"$2\" && echo swapped; "
         "read done; exit 0",
         "sh", keys, album});
    ASSERT_TRUE(attacker.Start(argv.front(), {argv.begin() + 1, argv.end()}));
    ASSERT_EQ(attacker.ReadLine(std::chrono::seconds(10)), "locked");
    // The order matters: opening only after "locked" makes our own lock fail, and opening before
    // "go" means that the document has read the real file and not the link.
    ASSERT_TRUE(doc->OnOpenDocument(album.c_str()));
    EXPECT_FALSE(doc->IsHoldingFile()) << "their lock keeps ours off";
    ASSERT_TRUE(attacker.WriteLine("go"));
    ASSERT_EQ(attacker.ReadLine(std::chrono::seconds(10)), "swapped");

    int answer = IDNO;
    std::vector<std::string> asked;
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        asked.push_back(text);
        return answer;
    });
    AddPage(1);
    EXPECT_FALSE(doc->OnSaveDocument(album.c_str()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("changed by another program"), std::string::npos);
    // Yes gets past the question, but the save still has to refuse. The handler also receives that
    // error text, so the count goes from 1 to 3: one more question and one refusal.
    answer = IDYES;
    EXPECT_FALSE(doc->OnSaveDocument(album.c_str()));
    ASSERT_EQ(asked.size(), 3u) << "asked again, then told why nothing was saved";
    EXPECT_NE(asked[2].find("belongs to another user"), std::string::npos) << asked[2];
    EXPECT_EQ(ReadFileBytes(keys), "ssh-ed25519 AAAA victim\n");
    // The link itself must still stand, neither replaced by a new album nor removed.
    EXPECT_EQ(std::filesystem::read_symlink(album), keys);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shared.Path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"shared.abm"}) << "no temporary file was left";
    // Closing the input ends the script's last read, so it can exit with 0.
    attacker.CloseInput();
    EXPECT_EQ(attacker.Wait(std::chrono::seconds(10)), 0);
}

TEST_F(AlbumDocTest, ANewDocumentWithoutPagesHasNothingToSave) {
    EXPECT_FALSE(doc->IsModified());
    AddPage(0);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetPageCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->GetUndoManager().IsUndoEmpty());
    double w = 0, h = 0;
    doc->GetPaperSize(w, h);
    // The added page had brought A4 paper, so 8.5 by 11 shows that a new document also goes back
    // to the starting size.
    EXPECT_EQ(w, 8.5);
    EXPECT_EQ(h, 11.0);
}

TEST_F(AlbumDocTest, OpeningPublishesTheImageListAndEmptiesUndo) {
    const std::string path = ScratchPath("publish.abm");
    AddPage(0);
    doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE);
    doc->ChangeCell(nullptr, 0, 1, "/p/b.jpg", TRUE);
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc->GetUndoManager().IsUndoEmpty()) << "a save keeps the steps";
    // The hints and other records from building the album go, so that the checks below see what
    // the open did.
    ClearSeen();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(doc->GetUndoManager().IsUndoEmpty());
    // The list follows the cells of the page in order, here cell 0 and then cell 1.
    EXPECT_EQ(sync.names, (std::vector<std::string>{"/p/a.jpg", "/p/b.jpg"}));
    EXPECT_FALSE(sync.published.empty());
    EXPECT_EQ(viewA.seen.back(), (Seen{9, 0, 0}));
    EXPECT_EQ(services.recent.back(), path);
    EXPECT_EQ(services.tracking.back(), true);
}

// Status tracking is off for the whole of every load and store and on again after it, also when
// the load fails.
TEST_F(AlbumDocTest, StatusTrackingIsOffAroundEveryLoadAndStore) {
    const std::string good = ScratchPath("tracked.abm");
    const std::string bad = ScratchPath("damaged.abm");
    // Without an XML declaration this file is refused, which gives the failing open below.
    WriteFileBytes(bad, "<Album></Album>\n");
    AddPage(0);
    // The save has to run first, because it writes the file that the next case opens.
    const struct {
        const char* name;
        std::function<BOOL()> run;
        BOOL result;
    } cases[] = {
        {"save", [&] { return doc->OnSaveDocument(good.c_str()); }, TRUE},
        {"open", [&] { return doc->OnOpenDocument(good.c_str()); }, TRUE},
        {"failed open", [&] { return doc->OnOpenDocument(bad.c_str()); }, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.tracking.clear();
        EXPECT_EQ(c.run(), c.result);
        // Exactly one switch off and one on for each call: a missing switch back after the failure
        // would leave a single entry.
        EXPECT_EQ(services.tracking, (std::vector<bool>{false, true}));
    }
}

// Without the application's objects the document runs on do-nothing ones: it saves and opens,
// and asks nothing.
TEST_F(AlbumDocTest, WithoutInstalledServicesTheDocumentRunsOnDoNothingObjects) {
    const std::string path = ScratchPath("alone.abm");
    const std::string photo = ScratchPath("photo.jpg");
    WriteFileBytes(photo, "x");
    AddPage(0);
    doc->ChangeCell(nullptr, 0, 0, photo, TRUE);
    // Passing null installs the do-nothing object, and the call returns the one that was in place,
    // here the fixture's.
    EXPECT_EQ(kovanta::SetAlbumAppServices(nullptr), &services);
    EXPECT_EQ(kovanta::SetAlbumDialogs(nullptr), &dialogs);
    IAlbumAppServices& none = kovanta::AlbumAppServices();
    EXPECT_EQ(none.GetMainWindow(), nullptr);
    EXPECT_EQ(none.GetSyncMgr(), nullptr);
    EXPECT_EQ(none.GetCurrentFolderText(), "");
    EXPECT_EQ(kovanta::AlbumDialogs().MakePageChooser(), nullptr);

    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc->GetPageCount(), 1);
    int index = 1;
    // There is no chooser to ask, so this ends like a cancelled dialog.
    EXPECT_FALSE(doc->DoCreatePage(nullptr, index));
    doc->EditCellText(nullptr, 0, 2);
    doc->EditImageInEditor(doc->GetPage(0)->GetCell(0));
    // The fixture's services are no longer installed, so anything recorded in them would mean that
    // the document had kept the old pointer.
    EXPECT_TRUE(services.tracking.empty());
    EXPECT_TRUE(services.recent.empty());
    EXPECT_TRUE(services.edited.empty());
    EXPECT_TRUE(services.thumbCalls.empty());
    // Set hands back the do-nothing object it replaces.
    EXPECT_EQ(kovanta::SetAlbumAppServices(&services), &none);
}

TEST_F(AlbumDocTest, OnlyExistingImagesOfKnownTypesGoToTheEditor) {
    AddPage(0);
    const std::string image = ScratchPath("photo.jpg");
    const std::string other = ScratchPath("notes.sh");
    WriteFileBytes(image, "x");
    WriteFileBytes(other, "x");
    CImageItem* cell = doc->GetPage(0)->GetCell(0);
    // Only the first path passes. The second exists but has another type, and the third has a
    // known type but no file.
    for (const std::string& path : {image, other, ScratchPath("gone.jpg")}) {
        cell->SetFilePath(path);
        doc->EditImageInEditor(cell);
    }
    EXPECT_EQ(services.edited, (std::vector<std::string>{"-a " + image}));
}

// A cell's relative path is taken from the album's folder, never from the current folder, and the
// editor always gets it absolute, so a name like "-rf.jpg" cannot become an option.
TEST_F(AlbumDocTest, TheEditorGetsRelativeCellPathsMadeAbsoluteFromTheAlbumsFolder) {
    AddPage(0);
    const std::string album = ScratchPath("albums/trip.abm");
    WriteFileBytes(ScratchPath("albums/-rf.jpg"), "x");
    WriteFileBytes(ScratchPath("-rf.jpg"), "x");  // in the current folder: never used
    // From here the bare name would find the file in the current folder, so a path resolved from
    // there would show up in the last check.
    ASSERT_EQ(::chdir(kovanta::test::Folders().scratch.c_str()), 0);
    CImageItem* cell = doc->GetPage(0)->GetCell(0);
    cell->SetFilePath("-rf.jpg");
    doc->EditImageInEditor(cell);
    EXPECT_TRUE(services.edited.empty()) << "an album never saved has no folder to start from";
    ASSERT_TRUE(doc->OnSaveDocument(album.c_str()));
    ASSERT_TRUE(doc->OnOpenDocument(album.c_str()));
    // The open has read the pages anew, so the cell is fetched again instead of using the old
    // pointer. Its path is set once more, to be relative whatever the save and load made of it.
    cell = doc->GetPage(0)->GetCell(0);
    cell->SetFilePath("-rf.jpg");
    doc->EditImageInEditor(cell);
    EXPECT_EQ(services.edited, (std::vector<std::string>{"-a " + ScratchPath("albums/-rf.jpg")}));
}

TEST(AlbumDocPaper, TheRememberedPaperIsReadAtStartAndWrittenAt260BytesAtTheEnd) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Lorimet", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char a4[] = "A4";
    // For a REG_SZ value the size counts the terminating null, and sizeof gives 3 for "A4".
    RegSetValueEx(key, "PaperSize", 0, REG_SZ, reinterpret_cast<const BYTE*>(a4), sizeof(a4));
    {
        // This test has no fixture, so it brings its own recorder, declared before the document
        // and therefore destroyed after it. The inner block ends the document's life before the
        // value is read back, because the destructor is what writes it.
        MessageRecorder messages;
        CAlbumDoc doc;
        EXPECT_EQ(doc.GetPaperName(), "A4");
        doc.SetPaperName("Legal");
    }
    BYTE data[400] = {};
    // On input the size is the room in the buffer, and on return the number of bytes stored. It
    // has to be set before the call.
    DWORD size = sizeof(data), type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "PaperSize", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), "Legal");
    RegCloseKey(key);
}

}  // namespace
