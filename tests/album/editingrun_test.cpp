// One scripted editing session from an empty album to a saved and reopened one, undone and
// redone as a whole on the way.
#include "album/albumstrings.h"
#include "album/imageitem.h"
#include "album/layoutlist.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;

namespace {

// Pages and cells take new unique ids when undo brings them back; everything else must match.
std::string WithoutUids(const std::string& album) {
    static const std::regex auid("<AUID>-?[0-9]+ ");
    return std::regex_replace(album, auid, "<AUID>* ");
}

// The album as a document reads it back: an image place keeps no description of its own in the
// file, so a cell that was given a path as its text reads back with the file's name.
std::string AsReadBack(const std::string& album) {
    static int n = 0;
    const std::string path = ScratchPath("readback" + std::to_string(n++) + ".abm");
    kovanta::test::WriteFileBytes(path, album);
    CAlbumDoc doc;
    doc.m_bAutoDelete = FALSE;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    return WithoutUids(doc.StoreAlbum());
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class EditingRunTest : public AlbumDocFixture {
protected:
    // The first layout of the shipped list with `places` places in portrait.
    const CLayout* ShippedLayout(int places) {
        CLayoutList* list = doc->GetLayoutList();
        for (int i = 0; i < list->GetCount(); ++i) {
            const CLayout* l = list->GetLayout(i);
            if (l->GetPlaceCount() == places && l->GetSize().cx < l->GetSize().cy) return l;
        }
        return nullptr;
    }
    // Runs one user action the way the views do: the operations, then the commit with a label.
    template <typename F>
    void Action(UINT label, F&& f) {
        f();
        doc->CommitUndo(label);
        ++steps;
    }
    int steps = 0;
};

TEST_F(EditingRunTest, CreateEditUndoRedoSaveAndReopen) {
    const CLayout* two = ShippedLayout(2);
    const CLayout* four = ShippedLayout(4);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(four, nullptr);
    dialogs.chooser.width = 8.5;
    dialogs.chooser.height = 11;
    dialogs.chooser.key = "letter";

    // Create: a two-place page, a four-place page in front of it, and the test layout at the end.
    dialogs.chooser.layout = two;
    Action(IDS_UNDO_ADD_PAGE, [&] { AddPage(0); });
    dialogs.chooser.layout = four;
    Action(IDS_UNDO_ADD_PAGE, [&] { AddPage(0); });
    dialogs.chooser.layout = layout.get();
    Action(IDS_UNDO_ADD_PAGE, [&] { AddPage(99); });
    ASSERT_EQ(doc->GetPageCount(), 3);
    ASSERT_EQ(doc->GetPage(0)->GetCellCount(), 4);
    ASSERT_EQ(doc->GetPage(2)->GetCellCount(), 3);

    // Fill cells, one action per page.
    Action(IDS_UNDO_DRAG_PAGES, [&] {
        for (int c = 0; c < 4; ++c)
            doc->ChangeCell(nullptr, 0, c, "/photos/four" + std::to_string(c) + ".jpg", TRUE);
    });
    Action(IDS_UNDO_DRAG_PAGES, [&] {
        doc->ChangeCell(&viewA, 1, 0, "/photos/left.jpg", TRUE);
        doc->ChangeCell(&viewA, 1, 1, "/photos/right.jpg", TRUE);
        doc->ChangeCell(&viewA, 2, 0, "/photos/last.jpg", TRUE);
    });
    // Rotate twice and fit to the paper; each of these is a step of its own.
    doc->RotateCellImage(&viewA, 0, 1);
    doc->RotateCellImage(&viewA, 0, 1);
    doc->SetCellSizing(&viewA, 1, 1, CImageItem::SIZING_PAPER_FULL);
    doc->CommitUndo(IDS_UNDO_PAPER_FULL);
    steps += 3;
    // Change the text of the text place.
    CellTextEdit text;
    text.text = "Summer <2026> & more";
    text.align = 2;
    text.color = 0x336699;
    std::strcpy(text.font.lfFaceName, "Liberation Serif");
    text.font.lfHeight = -20;
    dialogs.textAnswer = &text;
    doc->EditCellText(&viewA, 2, 2);
    ++steps;
    // Delete the middle page.
    const std::string middle = AsReadBack(doc->StoreAlbum());
    Action(IDS_UNDO_CUT_PAGES, [&] { doc->DeletePage(&viewA, 1); });
    ASSERT_EQ(doc->GetPageCount(), 2);

    const std::string edited = doc->StoreAlbum();
    EXPECT_EQ(CountOf(edited, "<Page>"), 2);
    EXPECT_EQ(CountOf(edited, "<Image>"), 7);
    EXPECT_EQ(CountOf(edited, "<ImageRotation>180</ImageRotation>"), 1);
    EXPECT_EQ(CountOf(edited, "/photos/left.jpg"), 0);
    EXPECT_NE(edited.find("&lt;2026&gt; &amp; more"), std::string::npos);
    EXPECT_NE(edited.find("<PaperType>letter</PaperType>"), std::string::npos);

    // Undo everything: the album is empty again; the paper stays what the first page fixed.
    CUndoManager& undo = doc->GetUndoManager();
    EXPECT_EQ(undo.GetUndoBuffer().GetStepCount(), steps);
    std::string afterOneUndo;
    for (int i = 0; i < steps; ++i) {
        ASSERT_FALSE(undo.IsUndoEmpty()) << i;
        doc->Undo();
        if (i == 0) afterOneUndo = AsReadBack(doc->StoreAlbum());
    }
    EXPECT_EQ(afterOneUndo, middle) << "undoing the deletion brings the page back where it was";
    EXPECT_TRUE(undo.IsUndoEmpty());
    EXPECT_EQ(doc->StoreAlbum(),
              "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?><Album>\r\n"
              "     <PaperType>letter</PaperType>\r\n"
              "     <PageSize>215900 279400</PageSize>\r\n"
              "</Album>\r\n")
        << doc->StoreAlbum();
    EXPECT_FALSE(doc->IsModified());

    // Redo everything: the edited album again.
    for (int i = 0; i < steps; ++i) doc->Redo();
    EXPECT_TRUE(undo.IsRedoEmpty());
    EXPECT_EQ(AsReadBack(doc->StoreAlbum()), AsReadBack(edited));

    // Save, reopen in a fresh document, compare with the bytes.
    const std::string path = ScratchPath("run.abm");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string saved = ReadFileBytes(path);
    EXPECT_EQ(AsReadBack(saved), AsReadBack(edited));
    doc->RemoveView(&viewA);
    doc->RemoveView(&viewB);
    doc = std::make_unique<CAlbumDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->AddView(&viewA);
    doc->AddView(&viewB);
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(WithoutUids(doc->StoreAlbum()), WithoutUids(saved)) << "reopening gives new ids only";
    ASSERT_EQ(doc->GetPageCount(), 2);
    EXPECT_EQ(doc->GetPage(1)->GetCell(2)->GetText(), "Summer <2026> & more");
    EXPECT_EQ(doc->GetPage(0)->GetCell(1)->GetImageRotation(), 180);
    EXPECT_TRUE(messages.texts.empty());
}

}  // namespace
