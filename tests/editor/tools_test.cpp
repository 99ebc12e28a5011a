// The editing tools in Pictavo's real frame: the tool states a person goes through with the
// buttons and the mouse, the questions asked and what is applied, makeup's dabs and every way
// out of it, the adjustment pages against the document after each kind of change, and the
// tools' question dialogs. The text-box tool is in texttool_test.cpp.
#include "tests/editor/editortools.h"

#include <QtCore/QTimer>
#include <QtGui/QPageSize>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <filesystem>

#include "editor/exportdialog.h"
#include "editor/imageprintdlg.h"
#include "platform/ui/button.h"
#include "platform/ui/messagequeue.h"
#include "platform/ui/winthread.h"
#include "tests/support/fakeprinterservice.h"
#include "uikit/base/dib.h"
#include "uikit/buttoncustomextoolbar.h"

namespace {

namespace ed = kovanta::editor;
using kovanta::test::editortools::At;
using kovanta::test::editortools::EditorTools;

// ---- crop, mosaic, red-eye --------------------------------------------------------------------

TEST_F(EditorTools, SelectionToolStates) {
    struct Case {
        const char* what;
        UINT tool;
        POINT from, to;  // the drag; from == to: none
        UINT finish;     // the command that finishes
        int answer;
        std::vector<UINT> asked;
        int toolAfter;
        bool selectionAfter;
        SIZE imageAfter;
        int stepsAfter;
    };
    const UINT kCrop = ID_TOOL_CROP, kMosaic = ID_TOOL_MOSAIC, kRedEye = ID_TOOL_REDEYE;
    const Case cases[] = {
        {"Crop again with no selection asks nothing", kCrop, {0, 0}, {0, 0}, kCrop, IDOK, {}, 0, false, {80, 60}, 0},
        {"a drag of 5 x 5 is no selection: nothing asked or applied", kCrop, {10, 10}, {15, 15}, kCrop, IDOK, {}, 0,
         false, {80, 60}, 0},
        {"6 pixels wide is a selection; Apply crops", kCrop, {10, 10}, {16, 12}, kCrop, IDOK, {IDD_ADJUST_CROP}, 0,
         false, {6, 2}, 1},
        {"Cancel keeps crop and its selection", kCrop, {10, 10}, {50, 40}, kCrop, IDCANCEL, {IDD_ADJUST_CROP}, 1,
         true, {80, 60}, 0},
        {"Don't crop ends crop without a change", kCrop, {10, 10}, {50, 40}, kCrop, IDC_ADJUST_DONT_APPLY,
         {IDD_ADJUST_CROP}, 0, false, {80, 60}, 0},
        {"Mosaic while crop has a selection asks about the crop first", kCrop, {10, 10}, {50, 40}, kMosaic,
         IDC_ADJUST_DONT_APPLY, {IDD_ADJUST_CROP}, 3, false, {80, 60}, 0},
        {"mosaic applied", kMosaic, {5, 5}, {45, 35}, kMosaic, IDOK, {IDD_ADJUST_MOSAIC}, 0, false, {80, 60}, 1},
        {"red-eye applied in its ellipse", kRedEye, {5, 5}, {45, 35}, kRedEye, IDOK, {IDD_ADJUST_REDEYE}, 0, false,
         {80, 60}, 1},
    };
    Open(80, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the picture as opened.
        view->CancelTool();
        doc->Revert();
        questions.clear();
        Command(c.tool);
        EXPECT_TRUE(view->IsWaitingForSelection());
        if (c.from.x != c.to.x || c.from.y != c.to.y) Drag(c.from, c.to);
        answer = c.answer;
        Command(c.finish);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(doc->m_nToolMode, c.toolAfter);
        EXPECT_EQ(bool(view->IsSelectionShown()), c.selectionAfter);
        EXPECT_EQ(doc->Image().Working().Width(), c.imageAfter.cx);
        EXPECT_EQ(doc->Image().Working().Height(), c.imageAfter.cy);
        EXPECT_EQ(Steps(), c.stepsAfter);
    }
    // An applied crop undoes and redoes.
    Command(ID_EDIT_UNDO);
    view->CancelTool();
    Command(ID_TOOL_CROP);
    Drag(POINT{20, 10}, POINT{60, 50});
    answer = IDOK;
    Command(ID_TOOL_CROP);
    EXPECT_EQ(doc->Image().Working().Width(), 40);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc->Image().Working().Width(), 80);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(doc->Image().Working().Width(), 40);
}

TEST_F(EditorTools, DragsAreCancelledByEscAndTheRightButtonAndMoveByHandles) {
    Open(120, 90);
    Command(ID_TOOL_CROP);
    Drag(POINT{10, 10}, POINT{60, 50});
    ASSERT_TRUE(view->IsSelectionShown());
    const RECT selected = view->Tracker().bitmapRect;
    EXPECT_EQ(selected.left, 10);
    EXPECT_EQ(selected.bottom, 50);
    // The bottom-right handle moves the corner.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{60, 50}));
    EXPECT_TRUE(view->IsDragging());
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(POINT{80, 70}));
    view->SendMessage(WM_LBUTTONUP, 0, At(POINT{80, 70}));
    EXPECT_EQ(view->Tracker().bitmapRect.right, 80);
    EXPECT_EQ(view->Tracker().bitmapRect.bottom, 70);
    // Esc and the right button give the frame back as it was.
    struct Cancel {
        const char* what;
        UINT message;
        WPARAM wParam;
    } const cancels[] = {{"Esc", WM_KEYDOWN, VK_ESCAPE}, {"right button", WM_RBUTTONDOWN, MK_RBUTTON}};
    for (const Cancel& c : cancels) {
        SCOPED_TRACE(c.what);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{40, 40}));  // the body
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(POINT{45, 30}));
        EXPECT_TRUE(view->IsDragging());
        view->SendMessage(c.message, c.wParam, c.message == WM_KEYDOWN ? 0 : At(POINT{45, 30}));
        EXPECT_FALSE(view->IsDragging());
        EXPECT_TRUE(view->IsSelectionShown());
        EXPECT_EQ(view->Tracker().bitmapRect.left, 10);
        EXPECT_EQ(view->Tracker().bitmapRect.right, 80);
    }
    // A new selection begun outside and cancelled gives the old one back; a click outside
    // drops it and the tool waits for a new one.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{100, 80}));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(POINT{110, 85}));
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(view->IsSelectionShown());
    EXPECT_EQ(view->Tracker().bitmapRect.right, 80);
    Drag(POINT{100, 80}, POINT{102, 81});
    EXPECT_FALSE(view->IsSelectionShown());
    EXPECT_TRUE(view->IsWaitingForSelection());
    EXPECT_EQ(doc->m_nToolMode, 1);
}

TEST_F(EditorTools, RedEyeIsRefusedOnAGreyImage) {
    Open(40, 30, true);
    ASSERT_EQ(doc->Image().Tone(), ed::kToneGrey);
    Command(ID_TOOL_REDEYE);
    EXPECT_EQ(doc->m_nToolMode, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Can't apply this effect to a grayscale image.");
}

TEST_F(EditorTools, SaveEndsTheActiveTool) {
    Open(80, 60);
    Command(ID_TOOL_MOSAIC);
    Drag(POINT{10, 10}, POINT{50, 40});
    ASSERT_TRUE(view->IsSelectionShown());
    answer = IDCANCEL;  // the save question
    Command(ID_FILE_SAVE);
    EXPECT_EQ(doc->m_nToolMode, 0);
    EXPECT_FALSE(view->IsSelectionShown());
    EXPECT_EQ(questions, std::vector<UINT>{IDD_QUERY_SAVE});
}

// ---- makeup -----------------------------------------------------------------------------------

TEST_F(EditorTools, MakeupPicksPaintsAndEveryWayOutKeepsTheDabs) {
    DWORD size = 10;
    CRegSettings().SetDWORD(REG_DEFAULT_MAKEUP_FINGER, &size);
    struct Case {
        const char* what;
        std::function<void(EditorTools&)> leave;
        int toolAfter;
    };
    const Case cases[] = {
        {"the Makeup button again", [](EditorTools& t) { t.Command(ID_TOOL_MAKEUP); }, 0},
        {"another tool's button", [](EditorTools& t) { t.Command(ID_TOOL_CROP); }, 1},
        {"a save", [](EditorTools& t) { t.view->CancelTool(); }, 0},
        {"the palette closed", [](EditorTools& t) { t.frame->ShowMakeupPalette(FALSE); }, 0},
    };
    Open(100, 80);
    LONG y = -6;  // each case paints a row of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        y += 18;
        view->CancelTool();
        const int stepsBefore = Steps();
        const COLORREF unpainted = doc->Image().Working().GetPixel(70, y) & 0xFFFFFF;
        Command(ID_TOOL_MAKEUP);
        ASSERT_EQ(doc->m_nToolMode, 4);
        CMakeupPalette* palette = frame->GetMakeupPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_TRUE(palette->IsWindowVisible());
        EXPECT_FALSE(palette->IsArmed());
        EXPECT_TRUE(view->IsColorPickMode());
        // The pick: the colour under the click, the finger of the default size (10: the third).
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{5, 5}));
        view->SendMessage(WM_LBUTTONUP, 0, At(POINT{5, 5}));
        EXPECT_EQ(view->BrushColor(), doc->Image().Working().GetPixel(5, 5) & 0xFFFFFF);
        EXPECT_EQ(view->Finger(), 3);
        EXPECT_TRUE(palette->IsArmed());
        EXPECT_TRUE(view->IsBrushReady());
        // A drag paints a dab at every move with only the left button; Ctrl stops it.
        const COLORREF brush = view->BrushColor();
        ASSERT_NE(brush, unpainted);  // so that a dab shows
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{50, y}));
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(POINT{70, y}));
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(POINT{90, y}));
        view->SendMessage(WM_LBUTTONUP, 0, At(POINT{90, y}));
        EXPECT_EQ(doc->Image().PendingStrokes().size(), 2u);
        EXPECT_EQ(doc->Image().Working().GetPixel(70, y) & 0xFFFFFF, brush);
        EXPECT_EQ(doc->Image().Working().GetPixel(90, y) & 0xFFFFFF,
                  doc->Image().Original().GetPixel(90, y) & 0xFFFFFF);
        EXPECT_EQ(Steps(), stepsBefore);
        c.leave(*this);
        EXPECT_EQ(doc->m_nToolMode, c.toolAfter);
        EXPECT_FALSE(palette->IsWindowVisible());
        ASSERT_EQ(Steps(), stepsBefore + 1);
        EXPECT_EQ(doc->Image().Steps().back()->Type(), ed::kStepMakeup);
        // An undo takes the strokes back; the earlier steps stay.
        view->CancelTool();
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(doc->Image().Working().GetPixel(70, y) & 0xFFFFFF, unpainted);
        Command(ID_EDIT_REDO);
    }
    // Leaving without painting records nothing.
    const int steps = Steps();
    Command(ID_TOOL_MAKEUP);
    Command(ID_TOOL_MAKEUP);
    EXPECT_EQ(Steps(), steps);
}

// Without sizes saved by the user, a mosaic takes cells of 10 pixels and the makeup palette's
// first pick shows the smallest finger; a saved makeup size shows its own finger.
TEST_F(EditorTools, WithoutSavedSizesMosaicAndMakeupTakeTheirDefaults) {
    kovanta::imaging::Bitmap ramp(100, 60, kovanta::imaging::PixelLayout::Bgr24);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint8_t* p = ramp.Row(y) + 3 * x;
            p[0] = 128;
            p[1] = std::uint8_t(3 * y);
            p[2] = std::uint8_t(2 * x);
        }
    const std::string path = kovanta::test::ScratchPath("tools/ramp.bmp");
    kovanta::imaging::SaveOptions options;
    options.format = kovanta::imaging::kFormatBmp;
    kovanta::imaging::SaveImageFile(ramp, path, options);
    OpenPath(path);
    DWORD stored = 0;
    ASSERT_FALSE(CRegSettings().GetDWORD(REG_DEFAULT_MOSAIC, &stored));
    ASSERT_FALSE(CRegSettings().GetDWORD(REG_DEFAULT_MAKEUP_FINGER, &stored));

    Command(ID_TOOL_MOSAIC);
    Drag(POINT{10, 10}, POINT{50, 40});
    answer = IDOK;
    Command(ID_TOOL_MOSAIC);
    const auto& working = doc->Image().Working();
    // One cell from (10, 10) to (19, 19); the next one begins at 20.
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            ASSERT_EQ(working.GetPixel(x, y), working.GetPixel(10, 10)) << x << ", " << y;
    EXPECT_NE(working.GetPixel(20, 10), working.GetPixel(19, 10));
    EXPECT_NE(working.GetPixel(10, 20), working.GetPixel(10, 19));

    const struct {
        const char* what;
        int saved;  // -1: nothing saved
        int finger;
    } cases[] = {{"nothing saved", -1, 1}, {"7 pixels", 7, 2}, {"15 pixels", 15, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saved >= 0) {
            DWORD size = DWORD(c.saved);
            CRegSettings().SetDWORD(REG_DEFAULT_MAKEUP_FINGER, &size);
        }
        view->CancelTool();
        Command(ID_TOOL_MAKEUP);
        ASSERT_EQ(doc->m_nToolMode, 4);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{70, 50}));
        view->SendMessage(WM_LBUTTONUP, 0, At(POINT{70, 50}));
        EXPECT_EQ(view->Finger(), c.finger);
        EXPECT_EQ(frame->GetMakeupPalette()->PressedButton(), c.finger - 1);
        Command(ID_TOOL_MAKEUP);
    }
}

TEST(MakeupPalette, ButtonsAndSizes) {
    struct Case {
        POINT at;
        int button;
    } const cases[] = {{{0, 0}, 0}, {{12, 21}, 0}, {{13, 5}, -1}, {{14, 5}, 1}, {{44, 5}, -1},
                       {{45, 5}, 3}, {{67, 5}, 3},  {{68, 5}, 4},  {{91, 21}, 4}, {{92, 5}, -1}};
    for (const Case& c : cases) EXPECT_EQ(CMakeupPalette::ButtonAt(c.at), c.button) << c.at.x;
    EXPECT_EQ(CMakeupPalette::ButtonForSize(15), 3);
    EXPECT_EQ(CMakeupPalette::ButtonForSize(10), 2);
    EXPECT_EQ(CMakeupPalette::ButtonForSize(7), 1);
    EXPECT_EQ(CMakeupPalette::ButtonForSize(5), 0);
    EXPECT_EQ(CMakeupPalette::ButtonForSize(12), 0);
}

// ---- adjustment panel -------------------------------------------------------------------------

TEST_F(EditorTools, PagesPreviewCommitAndFollowTheDocumentAfterEveryHint) {
    Open(60, 40);
    CAdjustPanel* panel = frame->GetAdjustPanel();
    ASSERT_NE(panel, nullptr);
    CAdjustPage* level = panel->Page(0);
    // The brightness slider: moves preview, the release commits one step.
    CSliderCustom* slider = level->Slider(0);
    slider->SetPos(50);
    level->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), LPARAM(slider->m_hWnd));
    EXPECT_EQ(doc->Image().Values(), (std::vector<ed::AdjustValue>{{ed::kValueBrightness, 500}}));
    EXPECT_EQ(Steps(), 0);
    level->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 50), LPARAM(slider->m_hWnd));
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(doc->IsModified());

    // After any kind of change the pages show the document's values, so a spin step goes on
    // from them.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a turn (hint 0)", [&] { Command(ID_IMAGE_ROTATE_CW); }},
        {"a new size (hint 4)", [&] { doc->UpdateAllViews(nullptr, CPictavoDoc::kHintSize); }},
        {"a tone repaint (hint 2)", [&] { doc->UpdateAllViews(nullptr, CPictavoDoc::kHintTone); }},
        {"an image change (hint 7)", [&] { doc->UpdateAllViews(nullptr, CPictavoDoc::kHintImage); }},
    };
    int expected = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(level->Values().brightness, expected);
        CString text;
        level->Spin(0)->GetText(text);
        EXPECT_EQ(text.StdString(), std::to_string(expected));
        level->SendMessage(WM_SPIN_UP, 1004, 0);
        ++expected;
        EXPECT_EQ(doc->Image().Values().back(), (ed::AdjustValue{ed::kValueBrightness, expected * 10}));
    }
    // Undo of the value steps brings the page back with them.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(level->Values().brightness, expected - 1);

    // Typing: out of range is clamped and shown, and committed once.
    CAdjustPage* color = panel->Page(1);
    const int before = Steps();
    color->Spin(0)->SetText("250");
    color->SendMessage(WM_SPIN_CHANGED, 1004, 0);
    CString hue;
    color->Spin(0)->GetText(hue);
    EXPECT_EQ(hue.StdString(), "180");
    EXPECT_EQ(color->Slider(0)->GetPos(), 180);
    EXPECT_EQ(Steps(), before + 1);
    color->SendMessage(WM_SPIN_CHANGED, 1004, 0);  // nothing changed
    EXPECT_EQ(Steps(), before + 1);

    // The tone combo: grey greys the picture and locks the colour rows.
    color->ToneCombo()->SetCurSel(1, TRUE);
    EXPECT_EQ(doc->Image().Tone(), ed::kToneGrey);
    EXPECT_FALSE(color->Slider(0)->IsWindowEnabled());
    const COLORREF p = doc->Image().Display().GetPixel(3, 3);
    EXPECT_EQ(GetRValue(p), GetGValue(p));
    EXPECT_EQ(GetGValue(p), GetBValue(p));
    color->ToneCombo()->SetCurSel(0, TRUE);
    EXPECT_EQ(doc->Image().Tone(), ed::kToneNormal);
    EXPECT_TRUE(color->Slider(0)->IsWindowEnabled());

    // Revert: the picture as opened, neutral pages, no history.
    frame->GetOriginalPanel()->Revert();
    EXPECT_TRUE(doc->Image().Values().empty());
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(doc->Image().Working().Width(), 60);
    EXPECT_EQ(level->Values(), ed::PageValues{});
    EXPECT_EQ(color->Values(), ed::PageValues{});
    EXPECT_FALSE(doc->IsModified());
}

// Every slider dragged with the mouse as a person drags it: pressed in its middle (which
// already previews a value), moved twice, released. That is one history step whose undo gives
// the picture and the page as they were before the press, and whose redo gives the dragged
// picture again, to the pixel.
TEST_F(EditorTools, EachSliderDragIsOneStepThatUndoesAndRedoesToThePixel) {
    Open(60, 40);
    CAdjustPanel* panel = frame->GetAdjustPanel();
    ASSERT_NE(panel, nullptr);
    auto composed = [this] {
        int bits = 0;
        return doc->Image().ComposeOutput(&bits);
    };
    auto same = [](const kovanta::imaging::Bitmap& a, const kovanta::imaging::Bitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width()) * 3) != 0) return false;
        return true;
    };
    const kovanta::imaging::Bitmap unedited = composed();
    const struct Case {
        const char* what;
        int page;
        int row;
    } cases[] = {{"brightness", 0, 0}, {"contrast", 0, 1}, {"gamma", 0, 2},
                 {"hue", 1, 0},        {"saturation", 1, 1}, {"lightness", 1, 2},
                 {"blur", 2, 0},       {"sharpen", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->SelectTab(c.page);
        CAdjustPage* page = panel->Page(c.page);
        const ed::PageValues neutral = page->Values();
        CSliderCustom* slider = page->Slider(c.row);
        const int neutralPosition = slider->GetPos();
        RECT r;
        slider->GetClientRect(&r);
        const LONG y = r.bottom / 2;
        const HWND hwnd = slider->m_hWnd;
        kovanta::test::QtMouse(hwnd, QEvent::MouseButtonPress, POINT{r.right / 2, y});
        EXPECT_EQ(Steps(), 0) << "the press previews";
        kovanta::test::QtMouse(hwnd, QEvent::MouseMove, POINT{r.right * 3 / 4, y});
        kovanta::test::QtMouse(hwnd, QEvent::MouseMove, POINT{r.right * 7 / 8, y});
        kovanta::test::QtMouse(hwnd, QEvent::MouseButtonRelease, POINT{r.right * 7 / 8, y});
        kovanta::test::PumpPending();
        ASSERT_EQ(Steps(), 1) << "the release commits one step";
        ASSERT_NE(slider->GetPos(), neutralPosition);
        const ed::PageValues draggedValues = page->Values();
        const kovanta::imaging::Bitmap edited = composed();
        EXPECT_FALSE(same(edited, unedited));

        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(doc->Image().Values().empty());
        EXPECT_TRUE(same(composed(), unedited)) << "undo gives the picture before the drag";
        EXPECT_EQ(page->Values(), neutral);
        EXPECT_EQ(slider->GetPos(), neutralPosition);
        EXPECT_FALSE(doc->IsModified());

        Command(ID_EDIT_REDO);
        EXPECT_TRUE(same(composed(), edited)) << "redo gives the dragged picture";
        EXPECT_EQ(page->Values(), draggedValues);

        // Released where it was pressed after moving away: no step, the picture as before.
        Command(ID_EDIT_UNDO);
        kovanta::test::QtMouse(hwnd, QEvent::MouseButtonPress, POINT{r.right / 4, y});
        kovanta::test::QtMouse(hwnd, QEvent::MouseMove, POINT{r.right * 3 / 4, y});
        kovanta::test::QtMouse(hwnd, QEvent::MouseMove, POINT{r.right / 4, y});
        const int pressed = slider->GetPos();
        kovanta::test::QtMouse(hwnd, QEvent::MouseButtonRelease, POINT{r.right / 4, y});
        kovanta::test::PumpPending();
        ASSERT_EQ(Steps(), pressed == neutralPosition ? 0 : 1);
        if (Steps() == 1) Command(ID_EDIT_UNDO);
        // The redo tail now holds the step just undone; the next drag cuts it.
        EXPECT_TRUE(same(composed(), unedited));
    }
}

// Two values in a row, then each undo takes exactly its own back: the order in which the
// values are applied (which changes the picture) is the one they had before.
TEST_F(EditorTools, UndoOfAValueKeepsTheOrderOfTheOthers) {
    Open(30, 20);
    doc->CommitValue(ed::kValueBrightness, 400);
    doc->CommitValue(ed::kValueContrast, 600);
    const std::vector<ed::AdjustValue> both = doc->Image().Values();
    doc->CommitValue(ed::kValueBrightness, -300);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc->Image().Values(), both);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc->Image().Values(), (std::vector<ed::AdjustValue>{{ed::kValueBrightness, 400}}));
}

// ---- the replace question -----------------------------------------------------------------------

QPushButton* FileDialogButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons ? buttons->button(which) : nullptr;
}

// How a replace question is answered, and what a save or print onto an existing file must do.
enum class Reply { kYes, kNo, kEscape, kClosedMeanwhile };
const struct ReplaceCase {
    const char* what;
    Reply reply;
    bool replaced;
} kReplaceCases[] = {
    {"Yes replaces", Reply::kYes, true},
    {"No keeps the dialog and the file", Reply::kNo, false},
    {"Escape answers as No", Reply::kEscape, false},
    {"a dialog closed under the question writes nothing", Reply::kClosedMeanwhile, false}};

// What a file dialog and its replace question showed while they were answered.
struct ReplaceSeen {
    bool boxInsideDialog = false, dialogHeldMeanwhile = false, dialogAfter = false;
    bool boxAnswered = false, escapeIgnored = false;
    std::string question;
};

// Answers the save dialog `files`, which proposes a file that exists, with real clicks and keys:
// Save is clicked, the file dialog's Cancel is clicked while the question is up (it must be held
// back), the question gets `reply`, and a file dialog still up afterwards is cancelled. `seen`
// must outlive the answer (a box that ignores Escape is ended seconds later).
void AnswerReplaceQuestion(QDialog* files, Reply reply, ReplaceSeen& seen) {
    ASSERT_NE(qobject_cast<QFileDialog*>(files), nullptr);
    kovanta::test::WhenUp<CMsgBoxCustom>([files, reply, &seen](CMsgBoxCustom& box) {
        QWidget* boxWidget = kovanta::ui::WindowWidget(box.m_hWnd);
        seen.boxInsideDialog = boxWidget && boxWidget->parentWidget() == files;
        CString text;
        if (CWnd* t = box.GetDlgItem(1010)) t->GetWindowText(text);
        seen.question = text.StdString();
        kovanta::test::ClickThroughWindow(FileDialogButton(files, QDialogButtonBox::Cancel));
        seen.dialogHeldMeanwhile = files->isVisible() && ::IsWindow(box.m_hWnd);
        const auto click = [&box](int id) {
            kovanta::test::ClickThroughWindow(
                kovanta::ui::WindowWidget(box.GetDlgItem(id)->m_hWnd));
        };
        switch (reply) {
            case Reply::kYes:
                click(IDYES);
                break;
            case Reply::kNo:
                click(IDNO);
                break;
            case Reply::kEscape: {  // the key goes to the box's focus, its loop takes it
                kovanta::test::PressKey(::GetFocus(), Qt::Key_Escape);
                // A box the key does not end is ended later, so that the test fails
                // instead of waiting for ever.
                const HWND hwnd = box.m_hWnd;
                QTimer::singleShot(3000, [hwnd, &seen] {
                    auto* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
                    if (!d || !d->ContinueModal()) return;
                    seen.escapeIgnored = true;
                    d->EndDialog(IDNO);
                });
                seen.boxAnswered = true;
                return;
            }
            case Reply::kClosedMeanwhile:
                files->reject();  // as the window manager's close would
                click(IDYES);
                break;
        }
        // The answer ends the box's loop; a box that did not take it is ended here, so that the
        // test goes on to fail instead of waiting for ever.
        kovanta::test::PumpUntil([&box] { return !box.ContinueModal(); },
                                 std::chrono::milliseconds(2000));
        seen.boxAnswered = !box.ContinueModal();
        if (!seen.boxAnswered) box.EndDialog(IDNO);
    });
    QPushButton* save = FileDialogButton(files, QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    kovanta::test::ClickThroughWindow(save);
    seen.dialogAfter = files->isVisible();
    if (seen.dialogAfter)
        kovanta::test::ClickThroughWindow(FileDialogButton(files, QDialogButtonBox::Cancel));
}

// The question belonged to the file dialog and took its answer, which closed the dialog unless
// it was No.
void ExpectAskedInsideTheDialog(const ReplaceSeen& seen, Reply reply) {
    EXPECT_TRUE(seen.boxInsideDialog);
    EXPECT_TRUE(seen.dialogHeldMeanwhile);
    EXPECT_TRUE(seen.boxAnswered) << "the box's buttons and keys take the answer";
    EXPECT_FALSE(seen.escapeIgnored);
    EXPECT_NE(seen.question.find("already exists"), std::string::npos) << seen.question;
    EXPECT_EQ(seen.dialogAfter, reply == Reply::kNo || reply == Reply::kEscape)
        << "No keeps the dialog";
}

// Save As onto a file that exists, answered with real clicks and keys: the skinned question
// belongs to the file dialog (its buttons take the input, the file dialog's do not meanwhile),
// only Yes replaces the file, and a file dialog closed under the question writes nothing.
TEST_F(EditorTools, SaveAsOntoAnExistingFileAsksInsideTheDialog) {
    Open(60, 40);
    kovanta::InstallMessageBoxCustom();  // the fixture puts its recorder back afterwards
    // The picture is a BMP, so the dialog proposes the Bitmap type and keeps the name.
    const std::string target = kovanta::test::ScratchPath("tools/existing.bmp");
    const std::string before = kovanta::test::MakeBmp({.width = 8, .height = 8}).bytes;
    ReplaceSeen seen;
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.what);
        kovanta::test::WriteFileBytes(target, before);
        seen = ReplaceSeen{};
        kovanta::test::WhenModal(
            [&](QDialog* files) { AnswerReplaceQuestion(files, c.reply, seen); });
        // The dialog proposes the document's own name, which exists.
        doc->SetPathName(target.c_str(), FALSE);
        const BOOL saved = doc->DoSaveAs();
        kovanta::test::PumpPending();
        ExpectAskedInsideTheDialog(seen, c.reply);
        EXPECT_EQ(saved != FALSE, c.replaced);
        const std::string after = kovanta::test::ReadFileBytes(target);
        if (c.replaced) {
            EXPECT_NE(after, before);
            EXPECT_EQ(kovanta::imaging::ReadFileInfo(target).width, 60);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// The Save As dialog's own controls among the file dialog's widgets.
CExportDialog* ExportDialogIn(QDialog* files) {
    for (QWidget* w : files->findChildren<QWidget*>())
        if (auto* d = dynamic_cast<CExportDialog*>(
                CWnd::FromHandlePermanent(kovanta::ui::WindowFromWidget(w))))
            return d;
    return nullptr;
}

// Save As as a person goes through it: the Subformat list opened and an item chosen with real
// clicks, a name typed with another type's extension; then, in a second run, Escape closes the
// open list and nothing else, and a second Escape cancels the dialog.
TEST_F(EditorTools, SaveAsTakesTheMouseInItsListsAndKeepsATypedExtension) {
    Open(60, 40);
    const std::string folder = kovanta::test::ScratchPath("saveas/x");
    const std::string typed = folder.substr(0, folder.rfind('/')) + "/deep.tif";
    doc->SetPathName(kovanta::test::ScratchPath("saveas/photo.bmp").c_str(), FALSE);
    struct Seen {
        std::string title;
        bool found = false, opened = false, closedByClick = false, afterEscape = false;
        bool controlsAfterEscape = false, cancelled = false;
        std::string face, typed;
        bool savedClosed = false;
    } seen;
    const auto item = [](CComboBox2Custom& combo, int index) {
        CDropDownList* list = combo.GetListBoxCustom()->GetList();
        RECT r{};
        list->GetItemRect(index, &r);
        return std::make_pair(kovanta::ui::WindowWidget(list->m_hWnd),
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // The first run: 24 bits per pixel with the mouse, the name typed, Save.
    kovanta::test::WhenModal([&](QDialog* files) {
        seen.title = files->windowTitle().toStdString();
        CExportDialog* dialog = ExportDialogIn(files);
        if (!(seen.found = dialog != nullptr)) return files->reject();
        CComboBox2Custom& combo = dialog->Subformats();
        kovanta::test::ClickThroughWindow(kovanta::ui::WindowWidget(combo.m_hWnd));
        seen.opened = combo.IsDroppedDown() != FALSE;
        const auto [list, at] = item(combo, 1);
        kovanta::test::ClickThroughWindow(list, at);
        seen.closedByClick = !combo.IsDroppedDown();
        CString text;
        combo.GetText(text);
        seen.face = text.GetString();
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name) {
            name->selectAll();
            for (const QChar c : QStringLiteral("deep.tif")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(name, &press);
            }
        }
        seen.typed = name ? name->text().toStdString() : std::string();
        kovanta::test::ClickThroughWindow(FileDialogButton(files, QDialogButtonBox::Save));
        seen.savedClosed = !files->isVisible();
        if (files->isVisible()) files->reject();
    });
    EXPECT_TRUE(doc->DoSaveAs());
    kovanta::test::PumpPending();
    EXPECT_EQ(seen.title, "Save As");
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.opened) << "a click on the list opens it";
    EXPECT_TRUE(seen.closedByClick) << "a click on an item chooses it";
    EXPECT_EQ(seen.face, "24 bits per pixel");
    EXPECT_EQ(seen.typed, "deep.tif");
    EXPECT_TRUE(seen.savedClosed) << "Save closes the dialog";
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The typed name as it was, written at the depth chosen.
    ASSERT_TRUE(std::filesystem::exists(typed));
    EXPECT_FALSE(std::filesystem::exists(folder.substr(0, folder.rfind('/')) + "/deep.bmp"));
    const kovanta::imaging::FileInfo info = kovanta::imaging::ReadFileInfo(typed);
    EXPECT_EQ(info.format, kovanta::imaging::kFormatBmp);
    EXPECT_EQ(info.bitsPerPixel, 24);

    // The second run: Escape with the list open, then Escape again. Keys go through the
    // program's translation, as its message loop gives them (a dialog's Escape is its Cancel).
    const auto previousFilter = kovanta::ui::SetThreadMessageFilter(
        [](MSG* msg) { return AfxGetThread()->PreTranslateMessage(msg) != FALSE; });
    const std::string other = kovanta::test::ScratchPath("saveas/other.bmp");
    doc->SetPathName(other.c_str(), FALSE);
    kovanta::test::WhenModal([&](QDialog* files) {
        CExportDialog* dialog = ExportDialogIn(files);
        if (!dialog) return files->reject();
        CComboBox2Custom& combo = dialog->Subformats();
        kovanta::test::ClickThroughWindow(kovanta::ui::WindowWidget(combo.m_hWnd));
        if (!combo.IsDroppedDown()) return files->reject();
        const auto [list, at] = item(combo, 2);
        kovanta::test::KeyThroughWindow(list, Qt::Key_Escape);
        seen.afterEscape = !combo.IsDroppedDown() && files->isVisible();
        seen.controlsAfterEscape = ::IsWindow(combo.m_hWnd) && combo.IsWindowVisible() &&
                                   dialog->Quality().IsWindowVisible() &&
                                   kovanta::ui::WindowWidget(combo.m_hWnd)->isVisible();
        kovanta::test::KeyThroughWindow(files, Qt::Key_Escape);
        seen.cancelled = !files->isVisible();
        if (files->isVisible()) files->reject();
    });
    EXPECT_FALSE(doc->DoSaveAs());
    kovanta::test::PumpPending();
    kovanta::ui::SetThreadMessageFilter(previousFilter);
    EXPECT_TRUE(seen.afterEscape) << "Escape closes the list only";
    EXPECT_TRUE(seen.controlsAfterEscape) << "the dialog keeps its own controls";
    EXPECT_TRUE(seen.cancelled) << "a second Escape cancels the dialog";
    EXPECT_FALSE(std::filesystem::exists(other));
}

// Save As's own controls as the chosen type leaves them: the type label names its mnemonic for
// the type list, and the quality slider is greyed out for Bitmap and shows its colours again
// once JPEG is chosen with the keys.
TEST_F(EditorTools, SaveAsGreysTheQualitySliderForTypesWithoutQuality) {
    Open(60, 40);
    doc->SetPathName(kovanta::test::ScratchPath("saveas/photo.bmp").c_str(), FALSE);
    // Pixels of the slider in a colour of their own: the thumb and the track's lines.
    const auto coloured = [](CSliderCustom& slider) {
        const QImage image = kovanta::test::RepaintedImage(slider);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++n;
            }
        return n;
    };
    struct {
        std::string label;
        bool labelLeadsToTypes = false;
        bool enabledForBitmap = true, enabledForJpeg = false;
        int colouredForBitmap = -1, colouredForJpeg = -1;
    } seen;
    kovanta::test::WhenModal([&](QDialog* files) {
        CExportDialog* dialog = ExportDialogIn(files);
        auto* label = files->findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
        auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!dialog || !label || !types) return files->reject();
        seen.label = label->text().toStdString();
        seen.labelLeadsToTypes = label->buddy() == types;
        seen.enabledForBitmap = dialog->Quality().IsWindowEnabled();
        seen.colouredForBitmap = coloured(dialog->Quality());
        // Up from Bitmap to JPEG in the type list.
        types->setFocus(Qt::OtherFocusReason);
        kovanta::test::KeyThroughWindow(types, Qt::Key_Up);
        seen.enabledForJpeg = dialog->Quality().IsWindowEnabled();
        seen.colouredForJpeg = coloured(dialog->Quality());
        files->reject();
    });
    EXPECT_FALSE(doc->DoSaveAs());
    kovanta::test::PumpPending();
    EXPECT_EQ(seen.label, "&Format:");
    EXPECT_TRUE(seen.labelLeadsToTypes);
    EXPECT_FALSE(seen.enabledForBitmap);
    EXPECT_EQ(seen.colouredForBitmap, 0);
    EXPECT_TRUE(seen.enabledForJpeg);
    EXPECT_GT(seen.colouredForJpeg, 0);
}

// Pictavo's print button is the album tool bar's element, as Pictavo's skin draws it: on the
// frame's blue that its tool bar stands on.
TEST_F(EditorTools, ThePrintButtonStandsOnTheToolBarsBlue) {
    Open(20, 20);
    CButtonCustomExToolBar* print = frame->ToolBar().GetButton(2);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetElement(), CString("IDB_TOOLBAR_PRINT_ALBUM_BUTTON"));
    EXPECT_EQ(print->GetDlgCtrlID(), 3);
    const QImage face = kovanta::test::RepaintedImage(*print);
    ASSERT_FALSE(face.isNull());
    // Pictavo's tool bar colour, 0xDCB196, in the button's corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(face.width() - 1, face.height() - 1)})
        EXPECT_EQ(kovanta::test::PixelAt(face, corner.x(), corner.y()), 0x96B1DCu);
}

// Print to file onto a file that exists, from the print dialog with real clicks: the file
// dialog comes up over the print dialog, its replace question is answered as Save As's is, and
// only Yes prints into the file; a file not chosen leaves the print dialog up, to be cancelled.
TEST_F(EditorTools, PrintToAnExistingFileAsksInsideTheFileDialog) {
    kovanta::test::FakePrinterService service(kovanta::test::ScratchPath("jobs"));
    service.printers.push_back(
        kovanta::test::FakePrinterService::Printer("Office", {QPageSize(QPageSize::A4)}, true));
    Open(60, 40);
    kovanta::InstallMessageBoxCustom();
    // The file dialog proposes the picture's name with the PDF extension.
    const std::string target = kovanta::test::ScratchPath("tools/photo.pdf");
    const std::string before = "a file that is not a printed page";
    ReplaceSeen seen;
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.what);
        kovanta::test::WriteFileBytes(target, before);
        seen = ReplaceSeen{};
        bool overPrintDialog = false, printDialogLeft = false, asked = false;
        kovanta::test::WhenUp<CImagePrintDlg>([&](CImagePrintDlg& dialog) {
            const HWND hwnd = dialog.m_hWnd;
            const auto click = [&dialog](int id) {
                kovanta::test::ClickThroughWindow(
                    kovanta::ui::WindowWidget(dialog.GetDlgItem(id)->m_hWnd));
            };
            auto* toFile = static_cast<CButton*>(dialog.GetDlgItem(CImagePrintDlg::kPrintToFile));
            ASSERT_NE(toFile, nullptr);
            if (toFile->IsWindowEnabled() && toFile->GetCheck() != BST_CHECKED)
                click(CImagePrintDlg::kPrintToFile);
            ASSERT_EQ(toFile->GetCheck(), BST_CHECKED);
            kovanta::test::AnswerWhenReady([&, hwnd]() -> std::function<void()> {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!files || !files->isVisible()) return {};
                return [&, hwnd, files] {
                    asked = true;
                    overPrintDialog = files->parentWidget() && files->parentWidget()->window() ==
                                                                   kovanta::ui::WindowWidget(hwnd);
                    AnswerReplaceQuestion(files, c.reply, seen);
                };
            });
            click(IDOK);
            printDialogLeft = ::IsWindow(hwnd) && dialog.ContinueModal();
            if (printDialogLeft) click(IDCANCEL);
            // The clicks ran the dialog's messages in the test's own pump, the wake-up of its
            // ended loop among them; that loop waits for its next message.
            if (::IsWindow(hwnd)) ::PostMessage(hwnd, WM_NULL, 0, 0);
        });
        Command(ID_EDITOR_PRINT);
        kovanta::test::PumpPending();
        ASSERT_TRUE(asked);
        EXPECT_TRUE(overPrintDialog) << "the file dialog belongs to the print dialog";
        ExpectAskedInsideTheDialog(seen, c.reply);
        EXPECT_EQ(printDialogLeft, !c.replaced);
        const std::string after = kovanta::test::ReadFileBytes(target);
        if (c.replaced) {
            EXPECT_EQ(after.substr(0, 5), "%PDF-");
        } else {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_TRUE(service.jobFiles.empty()) << "nothing went to the printer";
}

TEST(AdjustTabs, TheTabInFrontIsHitFirst) {
    struct Case {
        POINT at;
        int selected;
        int tab;
    } const cases[] = {
        {{10, 20}, 0, 0},  {{70, 20}, 0, 0},   // the front tab covers the next one's left edge
        {{70, 20}, 1, 1},  {{100, 20}, 0, 1},  {{150, 20}, 1, 2},
        {{130, 20}, 2, 2}, {{10, 2}, 0, -1},   {{200, 20}, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAdjustTabs::TabAt(c.at, c.selected), c.tab) << c.at.x << " with " << c.selected;
}

// ---- the tools' questions ---------------------------------------------------------------------

TEST_F(EditorTools, ToolQuestionsAreWidenedAndEnterPressesTheFocusedButton) {
    Open(20, 20);
    // The question's and the buttons' left and right edges in the template (dialog units).
    struct Case {
        UINT question;
        LONG textLeft, textRight;
        UINT focus;
    } const cases[] = {{IDD_ADJUST_CROP, 13, 178, IDC_ADJUST_DONT_APPLY},
                       {IDD_ADJUST_MOSAIC, 18, 173, IDOK},
                       {IDD_ADJUST_REDEYE, 13, 175, IDCANCEL}};
    const UINT ids[3] = {IDOK, IDC_ADJUST_DONT_APPLY, IDCANCEL};
    const LONG buttonLeft[3] = {14, 70, 126};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        CQueryDialog dialog(c.question, frame);
        std::vector<std::pair<RECT, RECT>> placed;  // {where it is, where the template put it}
        kovanta::test::AnswerWhenReady([&]() -> std::function<void()> {
            if (!dialog.m_hWnd || !dialog.IsWindowVisible()) return nullptr;
            return [&] {
                const auto measure = [&](UINT id, LONG left, LONG width) {
                    RECT r;
                    dialog.GetDlgItem(int(id))->GetWindowRect(&r);
                    dialog.ScreenToClient(&r);
                    // Where the template put the control, in pixels.
                    RECT units{left, 0, left + width, 0};
                    dialog.MapDialogRect(&units);
                    placed.push_back({r, units});
                };
                for (int i = 0; i < 3; ++i) measure(ids[i], buttonLeft[i], 50);
                measure(0xFFFF, c.textLeft, c.textRight - c.textLeft);
                RECT client;
                dialog.GetClientRect(&client);
                EXPECT_LE(placed[2].first.right, client.right);  // the row still fits
                dialog.GetDlgItem(int(c.focus))->SetFocus();
                kovanta::test::PressKey(dialog.GetDlgItem(int(c.focus))->m_hWnd, Qt::Key_Return);
            };
        });
        EXPECT_EQ(UINT(dialog.DoModal()), c.focus);
        ASSERT_EQ(placed.size(), 4u);
        // Each button is 40 pixels wider and moved right by the growth of those before it; the
        // question is 120 pixels wider from the same left edge.
        // Positions are compared with the first button's, which stays where it was.
        const LONG shift[4] = {0, 40, 80, 0}, grow[4] = {40, 40, 40, 120};
        const LONG nowOrigin = placed[0].first.left, wasOrigin = placed[0].second.left;
        for (size_t i = 0; i < placed.size(); ++i) {
            const auto& [now, was] = placed[i];
            EXPECT_EQ(now.left - nowOrigin, was.left - wasOrigin + shift[i]) << i;
            EXPECT_EQ(now.right - now.left, was.right - was.left + grow[i]) << i;
        }
    }
}

// Every question's buttons wear the faces of the editor's button strip: the top left corner of
// each face is copied as the strip holds it.
TEST_F(EditorTools, QuestionButtonsWearTheEditorsButtonFaces) {
    Open(20, 20);
    CDib strip;
    ASSERT_TRUE(strip.ReadFromCurrentResource(IDB_QUERY_BUTTON_FACES));
    // Inside the 15-pixel margins, which are not scaled, and above the caption.
    constexpr int kX = 7, kY = 2;
    const QRgb face = strip.GetPixel(kX, kY) & 0xFFFFFF;
    // A saving question, a closing one with four buttons and a tool's widened one.
    const UINT questions[] = {IDD_QUERY_SAVE, IDD_QUERY_EXIT_ALBUM, IDD_ADJUST_CROP};
    const UINT answers[] = {IDOK, IDC_QUERY_SAVE_AS, IDC_QUERY_DONT_SAVE, IDC_ADJUST_DONT_APPLY,
                            IDCANCEL};
    for (const UINT question : questions) {
        SCOPED_TRACE(question);
        CQueryDialog dialog(question, frame);
        std::vector<QRgb> shown;
        kovanta::test::AnswerWhenReady([&]() -> std::function<void()> {
            if (!dialog.m_hWnd || !dialog.IsWindowVisible()) return nullptr;
            return [&] {
                // The focused button has a face of its own; the others show the normal one.
                ::SetFocus(nullptr);
                for (const UINT id : answers)
                    if (CWnd* button = dialog.GetDlgItem(int(id)))
                        shown.push_back(kovanta::test::PixelAt(
                            kovanta::test::RepaintedImage(*button), kX, kY));
                dialog.EndDialog(IDCANCEL);
            };
        });
        dialog.DoModal();
        EXPECT_GE(shown.size(), 3u);
        for (const QRgb pixel : shown) EXPECT_EQ(pixel, face);
    }
}

// The saving and closing questions answer the underlined letter of each button.
TEST_F(EditorTools, SavingQuestionsTakeTheLettersOfTheirButtons) {
    Open(20, 20);
    struct Case {
        UINT question;
        int key;
        const char* text;
        UINT answer;
    } const cases[] = {
        {IDD_QUERY_EXIT_IMAGE, Qt::Key_D, "d", IDC_QUERY_DONT_SAVE},
        {IDD_QUERY_EXIT_IMAGE, Qt::Key_S, "s", IDOK},
        {IDD_QUERY_EXIT_IMAGE, Qt::Key_A, "a", IDC_QUERY_SAVE_AS},
        {IDD_QUERY_EXIT_IMAGE, Qt::Key_C, "c", IDCANCEL},
        {IDD_QUERY_SAVE, Qt::Key_A, "a", IDC_QUERY_SAVE_AS},
        {IDD_QUERY_APPLY, Qt::Key_T, "t", IDC_QUERY_SAVE_AS},
        {IDD_QUERY_EXIT_ALBUM, Qt::Key_D, "d", IDC_QUERY_DONT_SAVE},
        {IDD_QUERY_EXIT_ALBUM, Qt::Key_A, "a", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.question) + " " + c.text);
        CQueryDialog dialog(c.question, frame);
        kovanta::test::AnswerWhenReady([&]() -> std::function<void()> {
            if (!dialog.m_hWnd || !dialog.IsWindowVisible()) return nullptr;
            return [&] {
                kovanta::test::PressKey(::GetFocus(), c.key, Qt::NoModifier, c.text);
                // A letter that answers nothing leaves the question up: it ends with 0 later.
                QTimer::singleShot(1000, [h = dialog.m_hWnd] {
                    if (auto* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h)))
                        d->EndDialog(0);
                });
            };
        });
        EXPECT_EQ(UINT(dialog.DoModal()), c.answer);
    }
}

}  // namespace
