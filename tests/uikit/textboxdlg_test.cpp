// The text box dialog under the offscreen platform: what an item opens with and leaves with
// when nothing is changed, the pickers, the alignment buttons and the transparency switch, the
// background option, and the album's cell-text editor on a real album document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "album/albumservices.h"
#include "data/ids/kovanta.h"
#include "data/ids/toolkit.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/whenmodal.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/programkind.h"
#include "uikit/celltexteditor.h"
#include "uikit/textboxdlg.h"
#include "uikit/textboxmodel.h"

namespace {

using Dialog = CTextBoxDlg<CTextItemPreview>;
using kovanta::test::RgbOf;

// A negative height is a character height, a positive one a cell height, as in GDI. The character
// set stays 0, ANSI_CHARSET, so a DEFAULT_CHARSET found later was put there by the dialog. The
// face must fit lfFaceName, 32 characters with its ending null.
LOGFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    std::strcpy(font.lfFaceName, face);
    return font;
}

std::string Text(const CComboBox2Custom& combo) {
    CString text;
    combo.GetText(text);
    return text.GetString();
}

// Sends the notice a click on the control would send, and returns once the dialog has handled it.
// It does not change the control itself: a check box has to be given its new state first.
void Command(CTextBoxDlgBase& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
}

// Runs `dialog` modally and `answer` on it once it shows; the answer ends it.
INT_PTR RunAnswered(CTextBoxDlgBase& dialog, std::function<void(CTextBoxDlgBase&)> answer) {
    // The answer is registered before DoModal, which does not return until the dialog has ended.
    kovanta::test::WhenUp<CTextBoxDlgBase>([answer](CTextBoxDlgBase& shown) { answer(shown); });
    return dialog.DoModal();
}

// How many pixels of the preview show `colour`.
int PreviewPixels(Dialog& dialog, COLORREF colour) {
    // Counts exact matches only, so pixels where smoothed text blends into the background are left
    // out.
    const QImage image = kovanta::test::RepaintedImage(dialog.GetPreview());
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += kovanta::test::PixelAt(image, x, y) == RgbOf(colour);
    return n;
}

class TextBoxDlgTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test's body from running, so no dialog opens without its
    // skin.
    void SetUp() override { ASSERT_TRUE(kovanta::test::LoadBuiltSkin()); }
};

// OK without a change: what each item opens with in the pickers and leaves with.
TEST_F(TextBoxDlgTest, AnItemLeavesAsItCameUnlessItHadNoTextOrNoFont) {
    struct Case {
        const char* name;
        LOGFONT font;
        const char* text;
        int alignment;
        // The pickers.
        const char* face;
        // Entry 0 is 8 points and entry 4 is 12. A height of 16 at 96 dpi is 16 * 72 / 96 = 12
        // points, whatever its sign; 20 is 15 points, which the list lacks, so nothing is selected
        // (-1).
        int style, sizeEntry;
        // The item after OK.
        LONG height;
        // Only a character height brings the size along: -16 leaves with 12, while the positive 16
        // and 20 leave with the 8 a new item starts with.
        int size;
        const char* textAfter;
    } cases[] = {
        {"a new item: Arial at its 8 points", LOGFONT{}, "", 0, "Arial", 0, 0, -11, 8,
         "Your text goes here."},
        {"12 points bold italic, right", Font("Arial", -16, 700, 1), "Summer", 2, "Arial", 3, 4, -16,
         12, "Summer"},
        {"an older cell height keeps its sign", Font("Arial", 16), "Old", 1, "Arial", 0, 4, 16, 8,
         "Old"},
        {"another screen's height is kept", Font("Arial", 20), "Wide", 3, "Arial", 0, -1, 20, 8,
         "Wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(TRUE, nullptr);
        dialog.m_item.font = c.font;
        dialog.m_item.text = c.text;
        dialog.m_item.alignment = c.alignment;
        // A COLORREF keeps red in its lowest byte, so this is red.
        dialog.m_item.textColor = 0x0000FF;
        const INT_PTR result = RunAnswered(dialog, [&](CTextBoxDlgBase& d) {
            EXPECT_EQ(Text(d.GetFacePicker()), c.face);
            EXPECT_EQ(d.GetStylePicker().GetCurSel(), c.style);
            EXPECT_EQ(d.GetSizePicker().GetCurSel(), c.sizeEntry);
            // Exactly one of the four buttons is down, the one whose index is the item's
            // alignment.
            for (int a = 0; a < 4; ++a) EXPECT_EQ(d.GetAlignButton(a).GetPressed(), a == c.alignment) << a;
            CString shown;
            d.GetTextEdit().GetWindowText(shown);
            // The sample text of an empty item is already in the edit when the dialog opens; OK
            // then stores it like typed text.
            EXPECT_EQ(shown.StdString(), c.textAfter);
            Command(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        const TextItem& item = dialog.m_item;
        EXPECT_EQ(item.font.lfHeight, c.height);
        EXPECT_EQ(item.size, c.size);
        EXPECT_STREQ(item.font.lfFaceName, c.face);
        // A weight of 0, as in an empty LOGFONT, leaves as FW_NORMAL; 700 stays 700.
        EXPECT_EQ(item.font.lfWeight, c.font.lfWeight ? c.font.lfWeight : FW_NORMAL);
        EXPECT_EQ(item.font.lfItalic, c.font.lfItalic);
        EXPECT_EQ(item.font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(item.alignment, c.alignment);
        EXPECT_EQ(item.textColor, 0x0000FFu);
        EXPECT_EQ(item.text.StdString(), c.textAfter);
    }
}

TEST_F(TextBoxDlgTest, AnUnknownFaceOpensWithTheFirstFaceAndTakesItsFont) {
    Dialog dialog(TRUE, nullptr);
    dialog.m_item.font = Font("No Such Face", -16);
    std::string first;
    // The first face depends on the fonts installed, so it is read from the picker while the
    // dialog is up and compared afterwards.
    RunAnswered(dialog, [&](CTextBoxDlgBase& d) {
        CString text;
        d.GetFacePicker().GetLBText(0, text);
        first = text.StdString();
        EXPECT_EQ(d.GetFacePicker().GetCurSel(), 0);
        Command(d, IDOK);
    });
    // Also catches an answer that never ran, which would leave `first` empty.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::string(dialog.m_item.font.lfFaceName), first);
    EXPECT_EQ(dialog.m_item.font.lfHeight, -16);
}

// The user's choices: a size gives the height by the rule, Regular after Bold clears the weight,
// the text and the alignment go to the item and the preview at once. The pickers' notices come
// by the program's own message in both programs.
TEST_F(TextBoxDlgTest, PickersButtonsAndTextChangeTheItem) {
    for (ProgramKind kind : {ProgramKind::Kovanta, ProgramKind::Pictavo}) {
        SCOPED_TRACE(kind == ProgramKind::Kovanta ? "Kovanta" : "Pictavo");
        // The program kind outlives the dialog, so it is set before each one is built and put back
        // after the loop for the tests that follow.
        SetProgramKind(kind);
        Dialog dialog(FALSE, nullptr);
        dialog.m_item.font = Font("Arial", 20);  // kept until a size is picked
        dialog.m_item.text = "A";
        RunAnswered(dialog, [&](CTextBoxDlgBase& d) {
            // A reference to the dialog's live item: each choice below must show in it at once,
            // before OK.
            TextItem& item = d.m_item;
            d.GetStylePicker().SetCurSel(kovanta::kStyleBold, TRUE);
            EXPECT_EQ(item.font.lfWeight, FW_BOLD);
            // A style alone leaves the height as it was, even one that matches no size entry.
            EXPECT_EQ(item.font.lfHeight, 20);
            d.GetStylePicker().SetCurSel(kovanta::kStyleRegular, TRUE);
            EXPECT_EQ(item.font.lfWeight, FW_NORMAL);
            d.GetSizePicker().SetCurSel(8, TRUE);  // 20 points
            // 20 * 96 / 72 = 26.67, rounded to 27; the minus sign makes it a character height.
            EXPECT_EQ(item.font.lfHeight, -27);
            EXPECT_EQ(item.size, 20);
            d.GetTextEdit().SetWindowText("Written");
            EXPECT_EQ(item.text.StdString(), "Written");
            Command(d, IDC_TEXTBOX_JUSTIFY);
            EXPECT_EQ(item.alignment, 3);
            EXPECT_TRUE(d.GetAlignButton(3).GetPressed());
            // The buttons work as a group: pressing Justify releases Left, which was down when the
            // dialog opened.
            EXPECT_FALSE(d.GetAlignButton(0).GetPressed());
            Command(d, IDOK);
        });
        EXPECT_EQ(dialog.m_item.text.StdString(), "Written");
        EXPECT_EQ(dialog.m_item.font.lfHeight, -27);
    }
    SetProgramKind(ProgramKind::Kovanta);
}

TEST_F(TextBoxDlgTest, TransparencySwitchesTheBackgroundPickerAndThePreviewsBackground) {
    constexpr COLORREF kBack = 0x00FFFF;  // yellow, one of the palette's colours
    Dialog dialog(TRUE, nullptr);
    dialog.m_item.font = Font("Arial", -64);
    dialog.m_item.text = "MMM";
    dialog.m_item.backColor = kBack;
    dialog.m_item.transparent = TRUE;
    // The captured `dialog` is used instead of the argument, because PreviewPixels needs the full
    // Dialog type and not its base.
    RunAnswered(dialog, [&](CTextBoxDlgBase&) {
        EXPECT_FALSE(dialog.GetBackColorPicker().IsWindowEnabled());
        EXPECT_EQ(PreviewPixels(dialog, kBack), 0);
        auto* check = static_cast<CButton*>(dialog.GetDlgItem(IDC_TEXTBOX_TRANSPARENT));
        struct Step {
            int check;
            BOOL transparent;
        } steps[] = {{BST_UNCHECKED, FALSE}, {BST_CHECKED, TRUE}};
        // The dialog opens transparent, so the steps go to a filled background and back again,
        // covering both directions.
        for (const Step& s : steps) {
            // Command sends only the notice, so the box must already hold its new state when the
            // handler runs.
            check->SetCheck(s.check);
            Command(dialog, IDC_TEXTBOX_TRANSPARENT);
            EXPECT_EQ(dialog.m_item.transparent, s.transparent);
            EXPECT_EQ(dialog.GetBackColorPicker().IsWindowEnabled(), !s.transparent);
            if (s.transparent)
                EXPECT_EQ(PreviewPixels(dialog, kBack), 0);
            else
                EXPECT_GT(PreviewPixels(dialog, kBack), 50);
        }
        Command(dialog, IDOK);
    });
}

TEST_F(TextBoxDlgTest, WithoutTheBackgroundOptionTheBackgroundIsHiddenAndNeverChanged) {
    Dialog dialog(FALSE, nullptr);
    dialog.m_item.transparent = FALSE;
    dialog.m_item.backColor = 0x123456;
    RunAnswered(dialog, [&](CTextBoxDlgBase& d) {
        // The controls must still exist, since GetDlgItem's result is used directly: they are
        // hidden, not left out of the dialog.
        for (int id : {IDC_TEXTBOX_BACK_COLOR, IDC_TEXTBOX_TRANSPARENT,
                       IDC_TEXTBOX_BACK_COLOR_LABEL})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_TRUE(d.GetTextColorPicker().IsWindowVisible());
        // The text colour picker sits in the middle of the group, its label beside it.
        CRect group, picker, label;
        d.GetDlgItem(IDC_TEXTBOX_COLOR_GROUP)->GetWindowRect(&group);
        d.GetTextColorPicker().GetWindowRect(&picker);
        d.GetDlgItem(IDC_TEXTBOX_TEXT_COLOR_LABEL)->GetWindowRect(&label);
        // Top plus bottom is twice the centre, so a difference of 1 is half a pixel, which odd and
        // even heights can leave.
        EXPECT_LE(std::abs((group.top + group.bottom) - (picker.top + picker.bottom)), 1);
        // These are in dialog units, which MapDialogRect turns into pixels for the dialog's font.
        // They must match the places in the dialog's template, where the label stands one unit
        // below the picker; that offset has to survive the move to the middle.
        CRect templateLabel(28, 102, 77, 113), templatePicker(94, 101, 175, 115);
        d.MapDialogRect(&templateLabel);
        d.MapDialogRect(&templatePicker);
        EXPECT_EQ(label.top - picker.top, templateLabel.top - templatePicker.top);
        Command(d, IDOK);
    });
    EXPECT_FALSE(dialog.m_item.transparent);
    // With its controls hidden, OK must hand back the colour and the transparency the item came
    // with.
    EXPECT_EQ(dialog.m_item.backColor, 0x123456u);
}

// ---- the album's cell-text editor ----

class CellTextDialogs : public IAlbumDialogs {
public:
    // The tests here only edit cell text, so no page chooser is needed.
    std::unique_ptr<IPageChooser> MakePageChooser() override { return nullptr; }
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override {
        return std::make_unique<CCellTextEditor>();
    }
};

class CellTextEditorTest : public AlbumDocFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
        AlbumDocFixture::SetUp();
        AddPage(0);
        // Closes the new page as an undo step of its own, so that the Undo in the test takes back
        // the text and not the page.
        doc->CommitUndo(IDS_UNDO_ADD_PAGE);
        kovanta::SetAlbumDialogs(&cellDialogs);
    }
    CellTextDialogs cellDialogs;
};

TEST_F(CellTextEditorTest, OkIsOneUndoStepAndCancelChangesNothing) {
    // Page 0, cell 2 is the cell EditCellText is asked for below.
    CImageItem* cell = doc->GetPage(0)->GetCell(2);
    LOGFONT font = Font("Arial", 20);  // from a screen of another resolution
    cell->SetLogFont(font);
    cell->SetTextHAlign(2);
    struct Step {
        const char* typed;
        int button;
        const char* text;
    } steps[] = {{"Summer", IDOK, "Summer"}, {"Winter", IDCANCEL, "Summer"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        // Each step counts only the notices it causes itself.
        ClearSeen();
        // Registered before EditCellText, which runs the dialog modally and returns after the
        // answer has closed it.
        kovanta::test::WhenUp<CTextBoxDlgBase>([&](CTextBoxDlgBase& d) {
            EXPECT_FALSE(d.ShowsBackground());
            EXPECT_TRUE(d.m_item.transparent);
            d.GetTextEdit().SetWindowText(s.typed);
            Command(d, s.button);
        });
        doc->EditCellText(&viewA, 0, 2);
        EXPECT_EQ(cell->GetText(), s.text);
        LOGFONT after;
        cell->GetLogFont(after);
        EXPECT_EQ(after.lfHeight, 20);  // only the text changed: the size stays
        EXPECT_EQ(cell->GetTextHAlign(), 2);
        const bool changed = s.button == IDOK;
        // OK tells the other view once, and Cancel tells nobody. viewA started the edit and is not
        // notified in either case.
        EXPECT_EQ(viewB.seen.size(), changed ? 1u : 0u);
        EXPECT_TRUE(viewA.seen.empty());
    }
    // One Undo must reach the empty text: had OK made two steps, or Cancel one of its own, some of
    // the change would still be there.
    doc->Undo();
    EXPECT_EQ(cell->GetText(), "");
}

}  // namespace
