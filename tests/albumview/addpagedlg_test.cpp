// The Add Page dialog and its parts: the paper row chosen, the layouts a paper and an
// orientation show, the dialog for a first and a later page run modally, and the view switches'
// mode steps.
#include <gtest/gtest.h>

#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "album/layout.h"
#include "album/layoutlist.h"
#include "album/pageunits.h"
#include "album/papersize.h"
#include "album/ui/paperlist.h"
#include "albumview/addpagedlg.h"
#include "albumview/viewswitch.h"
#include "data/ids/kovanta.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "platform/gdi/syscolor.h"
#include "uikit/scrollbarcustom.h"
#include "tests/album/messagerecorder.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "uikit/base/skinmngr.h"

namespace kovanta::test {
namespace {

// Checks the choice of paper and layout at three depths: plain functions called with small tables,
// a layout list filling a bare list control, and whole dialogs run modally. A dialog test hands
// Run a callback that acts on the open window through messages and must end it with OK or Cancel;
// Run then copies the answers into the fixture, where the test reads them. The paper file and the
// last orientation belong to the dialog class and the skin is global, so they outlive one dialog.
// The fixture and a small guard object therefore reset the paper file and the skin.
const std::string kLayouts = std::string(KOVANTA_DATA_DIR) + "/Layouts.xml";

TEST(PaperRow, TheAlbumsPaperElseFourBySixElseTheFirst) {
    const std::vector<CPaperSize> papers = {{"Letter", 8.5, 11, "letter"},
                                            {"4\" x 6\"", 4, 6, "A6"},
                                            {"A4", 8.268, 11.693, "A4"}};
    struct Case {
        const char* key;
        int row;
    };
    // The key is compared with the last field of a paper, not its display name, and case does not
    // count: "a4" finds row 2. Both an empty and an unknown key fall back to the 4 x 6 paper in
    // row 1, although Letter stands before it.
    for (const Case& c : {Case{"", 1}, Case{"A4", 2}, Case{"a4", 2}, Case{"letter", 0},
                          Case{"unknown", 1}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ChoosePaperRow(papers, c.key), c.row);
    }
    EXPECT_EQ(ChoosePaperRow({papers[0], papers[2]}, ""), 0) << "no 4 x 6 paper: the first";
    // With no papers at all there is no row to fall back to, so the answer is -1 and a caller must
    // check it before indexing.
    EXPECT_EQ(ChoosePaperRow({}, "A4"), -1);
}

// Gives the layout list a real icon-view control to fill, without the dialog around it. The
// control is a child of the popup window, so destroying the popup in TearDown ends both.
class LayoutListFill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP, RECT{0, 0, 400, 400}, nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SINGLESEL,
                                RECT{0, 0, 400, 400}, &top, 1018));
        layouts.LoadLayoutFile(kLayouts);
    }
    void TearDown() override { top.DestroyWindow(); }
    // Each row carries a pointer to its layout as item data. The layout belongs to the layout
    // list, so a row may be read only while that list keeps its layouts loaded.
    const CLayout* Row(int i) const {
        return reinterpret_cast<const CLayout*>(list.GetItemData(i));
    }
    CWnd top;
    CListCtrl list;
    CLayoutList layouts;
};

TEST_F(LayoutListFill, ThePapersKeyAndTheOrientationPickTheLayouts) {
    struct Case {
        const char* key;
        double width, height;
        int orientation;
    };
    const Case cases[] = {{"A6", 4, 6, 0}, {"A6", 4, 6, 1}, {"letter", 8.5, 11, 1},
                          {"HagakiWideMargin", 3.94, 5.83, 0}};
    layouts.AttachList(&list);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " orientation " << c.orientation);
        // Key and size are both set before FillList, which applies them together with the
        // orientation and replaces the rows of the case before. In the orientation argument 0 is
        // portrait and 1 is landscape, as the check on IsLandscape below spells out.
        layouts.SetPaperName(c.key);
        layouts.SetPaperFilter(c.width, c.height);
        layouts.FillList(c.orientation);
        ASSERT_GT(list.GetItemCount(), 0);
        for (int i = 0; i < list.GetItemCount(); ++i) {
            ASSERT_NE(Row(i), nullptr);
            EXPECT_EQ(Row(i)->GetLabel(), c.key);
            EXPECT_EQ(Row(i)->IsLandscape() ? 1 : 0, c.orientation);
            EXPECT_EQ(std::string(list.GetItemText(i, 0).GetString()), Row(i)->GetName());
        }
        // No layout name was preselected, so the fill itself selects the first row.
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    }
    // Without a paper filter every layout of the orientation shows.
    layouts.SetPaperFilter(0, 0);
    layouts.FillList(0);
    EXPECT_EQ(list.GetItemCount(), int(layouts.GetShownLayouts().size()));
}

TEST_F(LayoutListFill, ThePreselectedLayoutIsSelectedWhenShown) {
    layouts.SetPaperName("A4");
    layouts.SetPaperFilter(8.268, 11.693);
    // Here the paper is set first and the list attached last. Rows are expected at once, so
    // attaching fills the control without a call to FillList.
    layouts.AttachList(&list);
    ASSERT_GT(list.GetItemCount(), 2);
    // The name is kept as a string of its own, since the next fill rebuilds the rows it was read
    // from.
    const std::string third = Row(2)->GetName();
    layouts.SetPreselectedName(third);
    layouts.FillList(-1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    // A name that matches no row selects row 0, which also shows that the earlier selection of row
    // 2 does not survive a refill.
    layouts.SetPreselectedName("no such layout");
    layouts.FillList(-1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
}

// ---- the dialog ------------------------------------------------------------------------------

// The paper box's text part as shown: its background (a corner) and its lightest pixel, the
// colour of its letters on that dark ground.
struct FaceColours {
    QRgb background = 0, lightest = 0;
};
// Reads the colours from a fresh rendering of the combo's edit child, and returns zeros if there
// is no such child. The search for the lightest pixel finds the letters only while they are
// lighter than the ground: grey 200 text wins over RGB 50, 80, 120, whose qGray is 75. On a light
// ground it would return the ground instead.
FaceColours PaperFace(CComboBox2Custom& combo) {
    CWnd* edit = combo.GetDlgItem(CComboBox2Custom::kEditId);
    if (!edit) return {};
    const QImage image = RepaintedImage(*edit);
    FaceColours colours{PixelAt(image, 1, 1), 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(PixelAt(image, x, y)) > qGray(colours.lightest))
                colours.lightest = PixelAt(image, x, y);
    return colours;
}

// Holds the layout list that every dialog of a test shares, and the answers of the last run. The
// layouts live in the fixture rather than the dialog, so the chosen pointer can still be read
// after Run has returned.
class AddPageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        layouts.LoadLayoutFile(kLayouts);
        CAddPageDlg::SetPaperFile(std::string(KOVANTA_DATA_DIR) + "/StdPaperSize.xml");
    }
    // The paper file is a setting of the class, not of one dialog, so it is reset here to keep it
    // from reaching later tests.
    void TearDown() override { CAddPageDlg::SetPaperFile(std::string()); }
    // Runs the dialog; `look` sees it up, then `finish` ends it.
    int Run(BOOL firstPage, const std::string& key, std::function<void(CAddPageDlg&)> look) {
        CAddPageDlg dialog;
        dialog.SetLayoutList(&layouts);
        // The callback has to be registered before the modal call below, because that call returns
        // only after the dialog has been ended from inside the callback.
        WhenUp<CAddPageDlg>(look);
        const int result = dialog.Run(firstPage, key, nullptr);
        // The answers are copied out here because the dialog is a local object and is destroyed
        // when this function returns.
        chosen = dialog.GetChosenLayout();
        dialog.GetLastPaperSize(width, height);
        chosenKey = dialog.GetChosenPaperKey();
        return result;
    }
    CLayoutList layouts;
    const CLayout* chosen = nullptr;
    double width = 0, height = 0;
    std::string chosenKey;
};

TEST_F(AddPageDialog, AFirstPageOffersThePapersAndALaterOneKeepsThePaper) {
    // First page: the papers of the data file, the 4 x 6 one for an album of that paper.
    bool checked = false;
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. The checked flag is
    // set at its end, so the test outside can tell that all the steps ran.
    int result = Run(TRUE, "A6", [&](CAddPageDlg& dlg) {
        EXPECT_TRUE(dlg.PaperCombo().IsWindowEnabled());
        EXPECT_GE(dlg.PaperCombo().GetCount(), 5);
        CString text;
        dlg.PaperCombo().GetText(text);
        EXPECT_EQ(text.StdString(), "4\" x 6\"");
        const FaceColours face = PaperFace(dlg.PaperCombo());
        EXPECT_EQ(face.background, RgbOf(RGB(102, 153, 204)));
        EXPECT_EQ(face.lightest, RgbOf(RGB(255, 255, 255)));
        // The click refills the layout list for landscape, so the list is read only after it.
        dlg.LandscapeButton().SendMessage(BM_CLICK);
        CLayoutListCtrl& list = dlg.LayoutList();
        ASSERT_GT(list.GetItemCount(), 0);
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const auto* layout = reinterpret_cast<const CLayout*>(list.GetItemData(i));
            EXPECT_EQ(layout->GetLabel(), "A6");
            EXPECT_TRUE(layout->IsLandscape());
        }
        checked = true;
        dlg.SendMessage(WM_COMMAND, IDOK);
    });
    ASSERT_TRUE(checked);
    EXPECT_EQ(result, IDOK);
    ASSERT_NE(chosen, nullptr) << "read before the dialog is gone";
    EXPECT_EQ(chosenKey, "A6");
    // The paper a new album takes is the chosen layout's size, upright.
    EXPECT_LE(width, height);
    // The orientation outlives the dialog object. The later page below runs a new dialog and finds
    // Landscape already checked because of this run.
    EXPECT_FALSE(CAddPageDlg::IsPortraitChosen());

    // A later page: the paper is grey and fixed, the last orientation is preselected, and a
    // double click on a layout acts as OK.
    checked = false;
    result = Run(FALSE, "A6", [&](CAddPageDlg& dlg) {
        EXPECT_FALSE(dlg.PaperCombo().IsWindowEnabled());
        // Its name stays readable: light grey on dark blue, not the disabled grey.
        const FaceColours face = PaperFace(dlg.PaperCombo());
        EXPECT_EQ(face.background, RgbOf(RGB(50, 80, 120)));
        EXPECT_EQ(face.lightest, RgbOf(RGB(200, 200, 200)));
        EXPECT_EQ(dlg.LandscapeButton().GetCheck(), BST_CHECKED);
        CLayoutListCtrl& list = dlg.LayoutList();
        ASSERT_GT(list.GetItemCount(), 1);
        // Row 1 is selected instead of the preselected row, so that the double click works on a
        // row the test picked.
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        RECT r;
        list.GetItemRect(1, &r, LVIR_BOUNDS);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // This is the message order of a real double click: down, up, double click, up. No IDOK is
        // sent in this run, so the IDOK result can come only from the double click.
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
        list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
        checked = true;
    });
    ASSERT_TRUE(checked);
    EXPECT_EQ(result, IDOK);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetLabel(), "A6");
    EXPECT_EQ(chosenKey, "A6");
}

TEST_F(AddPageDialog, EveryLayoutOfEveryPaperGivesThatPaperInBothOrientations) {
    // The layouts measure their paper in the album's unit: every one of them is its paper's
    // size, and the dialog turns the chosen one into that paper, upright.
    for (int i = 0; i < layouts.GetCount(); ++i) {
        const CLayout* layout = layouts.GetLayout(i);
        const CPaperSize* paper = FindStdPaperByKey(layout->GetLabel());
        ASSERT_NE(paper, nullptr) << layout->GetLabel();
        // The layout size is in micrometres while the paper is matched in inches: 215900 divided
        // by 25400 gives 8.5.
        const SIZE size = layout->GetSize();
        EXPECT_TRUE(paper->Matches(MicrometresToInches(size.cx), MicrometresToInches(size.cy)))
            << layout->GetLabel() << " " << layout->GetName() << ": " << size.cx << " x "
            << size.cy;
    }
    // The table of standard papers has no count; an entry whose printer paper code is 0 ends it.
    for (const CPaperSize* paper = CPaperSize::StdPaperSizes(); paper->GetPrinterPaperCode();
         ++paper) {
        for (const bool landscape : {false, true}) {
            SCOPED_TRACE(paper->GetKey() + (landscape ? " landscape" : " portrait"));
            const int result = Run(TRUE, paper->GetKey(), [&](CAddPageDlg& dlg) {
                (landscape ? dlg.LandscapeButton() : dlg.PortraitButton()).SendMessage(BM_CLICK);
                CLayoutListCtrl& list = dlg.LayoutList();
                ASSERT_GT(list.GetItemCount(), 0);
                // The last row is taken so that, where a paper has several layouts, the answer
                // follows the selection and not the default first row.
                const int last = list.GetItemCount() - 1;
                list.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                dlg.SendMessage(WM_COMMAND, IDOK);
            });
            ASSERT_EQ(result, IDOK);
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosenKey, paper->GetKey());
            EXPECT_EQ(bool(chosen->IsLandscape()), landscape);
            // A landscape layout still has to report upright paper, so the smaller side is
            // expected as the width: letter gives 8.5 by 11 both ways. The comparisons in
            // micrometres below use the table's width and height unswapped, so the table itself
            // must store its papers upright.
            EXPECT_LT(std::abs(width - std::min(paper->GetWidth(), paper->GetHeight())), 0.001);
            EXPECT_LT(std::abs(height - std::max(paper->GetWidth(), paper->GetHeight())), 0.001);
            // As the album file keeps it.
            EXPECT_EQ(InchesToMicrometres(width), InchesToMicrometres(paper->GetWidth()));
            EXPECT_EQ(InchesToMicrometres(height), InchesToMicrometres(paper->GetHeight()));
        }
    }
}

TEST_F(AddPageDialog, EveryRunShowsThePreviewsAndTheWheelAndTheBarMoveTheList) {
    // Both runs share one layout list, so the previews must survive the end of the first dialog.
    // The first run is cancelled with Landscape chosen, yet the second, again for a first page,
    // has to start on Portrait.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        bool checked = false;
        Run(TRUE, "letter", [&](CAddPageDlg& dlg) {
            CLayoutListCtrl& list = dlg.LayoutList();
            // The previews the layout list keeps are the list's pictures, on every run.
            const HIMAGELIST images = list.GetImageList(LVSIL_NORMAL);
            ASSERT_NE(images, nullptr);
            EXPECT_EQ(ImageList_GetImageCount(images), layouts.GetPreviewCount());
            // Only the chosen orientation looks pressed.
            EXPECT_EQ(dlg.PortraitButton().GetCheck(), BST_CHECKED);
            EXPECT_EQ(dlg.LandscapeButton().GetCheck(), BST_UNCHECKED);
            // One pixel at the left edge, half way down, tells the states apart: a pressed button
            // shows the dark shadow colour there.
            const auto pressedIn = [](CWnd& button) {
                const QImage shown = RepaintedImage(button);
                return PixelAt(shown, 0, shown.height() / 2) ==
                       RgbOf(::GetSysColor(COLOR_3DDKSHADOW));
            };
            EXPECT_TRUE(pressedIn(dlg.PortraitButton()));
            EXPECT_FALSE(pressedIn(dlg.LandscapeButton()));
            dlg.LandscapeButton().SendMessage(BM_CLICK);
            EXPECT_EQ(dlg.PortraitButton().GetCheck(), BST_UNCHECKED);
            EXPECT_EQ(dlg.LandscapeButton().GetCheck(), BST_CHECKED);
            EXPECT_FALSE(pressedIn(dlg.PortraitButton()));
            EXPECT_TRUE(pressedIn(dlg.LandscapeButton()));
            // Pending events are handled first, so that the bar is looked at after the refill has
            // settled.
            PumpPending();
            // More layouts than the list shows: the skinned bar is there and enabled.
            CWnd* barWnd = nullptr;
            // The bar is found among the dialog's direct children by its window text, as the test
            // has no accessor for it.
            for (HWND child = ::GetWindow(dlg.m_hWnd, GW_CHILD); child;
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                CWnd* wnd = CWnd::FromHandle(child);
                if (wnd->GetWindowText() == "VertScrollBar") barWnd = wnd;
            }
            ASSERT_NE(barWnd, nullptr);
            EXPECT_TRUE(barWnd->IsWindowVisible());
            EXPECT_TRUE(barWnd->IsWindowEnabled());
            // A wheel turn over the list scrolls it, with the focus on the orientation button,
            // and the bar follows.
            dlg.LandscapeButton().SetFocus();
            RECT r;
            list.GetWindowRect(&r);
            // The event goes to the focused button's widget, while its global position lies in the
            // middle of the list. The list can therefore scroll only if the dialog passes the
            // wheel on by pointer position.
            QWidget* widget = ui::WindowWidget(dlg.LandscapeButton().m_hWnd);
            ASSERT_NE(widget, nullptr);
            const QPointF global((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
            const QPointF local = widget->mapFromGlobal(global);
            // The angle is -2 times 120, or -240: two notches towards the user, which scroll down
            // and raise the position above 0.
            QWheelEvent wheel(local, global, QPoint(), QPoint(0, -2 * WHEEL_DELTA), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(widget, &wheel);
            PumpPending();
            EXPECT_GT(list.GetVerticalInfo().nPos, 0);
            auto* skinned = dynamic_cast<CScrollBarCustom*>(barWnd);
            ASSERT_NE(skinned, nullptr);
            EXPECT_EQ(skinned->GetScrollPos(), list.GetVerticalInfo().nPos);
            checked = true;
            dlg.SendMessage(WM_COMMAND, IDCANCEL);
        });
        ASSERT_TRUE(checked);
    }
}

// The labels "Paper Size:" and "Orientation:" stand on the dialog's body: beside their letters
// they show what the dialog paints there, not a box of their own.
TEST_F(AddPageDialog, TheLabelsStandOnTheDialogsBody) {
    // The skin gives the dialog its body.
    ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
    // The destructor releases the global skin on every way out of the test, including the early
    // return of a failed ASSERT.
    struct SkinRelease {
        ~SkinRelease() { g_skinMngr.Release(); }
    } release;
    bool checked = false;
    Run(TRUE, "letter", [&](CAddPageDlg& dlg) {
        const QImage body = RepaintedImage(dlg);
        for (const int id : {IDC_ADD_PAGE_PAPER_LABEL, IDC_ADD_PAGE_ORIENTATION_LABEL}) {
            SCOPED_TRACE(id);
            CWnd* label = dlg.GetDlgItem(id);
            ASSERT_NE(label, nullptr);
            RECT r;
            label->GetWindowRect(&r);
            // The label's rectangle is in screen coordinates and has to be in the dialog's own
            // before it can index the body image.
            dlg.ScreenToClient(&r);
            const QImage shown = RepaintedImage(*label);
            ASSERT_FALSE(shown.isNull());
            const int w = r.right - r.left;
            // The right edge of a rectangle is exclusive. For a label from x 10 to 90, pixel 79 of
            // the label lies over pixel 89 of the body, and the probe at 91 is already outside the
            // label. A box painted by the label would differ from that outer pixel.
            EXPECT_EQ(PixelAt(shown, w - 1, 0), PixelAt(body, r.right - 1, r.top));
            EXPECT_EQ(PixelAt(shown, w - 1, 0), PixelAt(body, r.right + 1, r.top));
        }
        checked = true;
        dlg.SendMessage(WM_COMMAND, IDCANCEL);
    });
    ASSERT_TRUE(checked);
}

TEST_F(AddPageDialog, WithoutPaperSizesAFirstPageSaysWhy) {
    // Replaces the path set in SetUp with one where no paper file exists; TearDown resets it as
    // usual.
    CAddPageDlg::SetPaperFile(ScratchPath("none/StdPaperSize.xml"));
    MessageRecorder messages;
    const int result = Run(TRUE, "letter", [&](CAddPageDlg& dlg) {
        EXPECT_EQ(dlg.PaperCombo().GetCount(), 0);
        dlg.SendMessage(WM_COMMAND, IDOK);  // stays open and says why
        EXPECT_TRUE(dlg.IsWindowVisible());
        dlg.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Exactly one message is expected, so refusing OK reports once and Cancel adds nothing. The
    // ASSERT also guards the access to the first text below.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("none/StdPaperSize.xml"), std::string::npos)
        << messages.texts[0];
}

TEST_F(AddPageDialog, CancelChoosesNothing) {
    const int result =
        Run(TRUE, "letter", [](CAddPageDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL); });
    EXPECT_EQ(result, IDCANCEL);
    // Run overwrites this pointer with the dialog's answer, so the null comes from the cancelled
    // dialog.
    EXPECT_EQ(chosen, nullptr);
}

// ---- the view switches -----------------------------------------------------------------------

TEST(ViewSwitch, TheThumbnailModesStepRound) {
    int mode = 2;
    // With modes 1 to 4 stepping up by one, the start at 2 goes through 3, 4 and 1 and is back at
    // 2 after four steps.
    for (int i = 0; i < 4; ++i) mode = NextThumbnailViewMode(mode);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(NextThumbnailViewMode(4), 1);
    // A mode of 0, below the range, enters the round at 1.
    EXPECT_EQ(NextThumbnailViewMode(0), 1);
}

}  // namespace
}  // namespace kovanta::test
