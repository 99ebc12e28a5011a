/*
 * Turns mouse, keyboard and menu input over the shown picture into crops, red-eye corrections,
 * mosaics, makeup dabs and text boxes, which the document carries out. The document holds the
 * active tool, while the view holds the selection, and m_pTracker points at the rectangle, ellipse
 * or text tracker in use. A press begins a drag in that tracker, mouse moves and a timer extend
 * it, and it ends in FinishDrag, which stores the result, or in CancelDrag, which brings back the
 * old selection. FinishTool then asks and applies, and EndTool clears the state. Makeup instead
 * paints into the pixels at once and becomes one history step when it ends. Boxes, frames and the
 * drag band are drawn over the picture after the base class has painted it.
 */
#include "editor/pictavoview.h"

#include <algorithm>

#include "data/ids/pictavo.h"
#include "editor/editorframe.h"
#include "uikit/base/programsettings.h"
#include "editor/imagecontainer.h"
#include "editor/pictavodoc.h"
#include "editor/textboxes.h"
#include "editor/textpreviewctrl.h"
#include "editor/zoomsteps.h"
#include "imaging/bitmapregion.h"
#include "imaging/error.h"
#include "imaging/process.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "uikit/colorpalette.h"
#include "uikit/textboxdlg.h"

IMPLEMENT_DYNCREATE(CPictavoView, CBaseImageView)

BEGIN_MESSAGE_MAP(CPictavoView, CBaseImageView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
ON_COMMAND(ID_TOOL_CROP, OnEditCrop)
ON_UPDATE_COMMAND_UI(ID_TOOL_CROP, OnUpdateEditCrop)
ON_COMMAND(ID_TOOL_MOSAIC, OnAdjustMosaic)
ON_UPDATE_COMMAND_UI(ID_TOOL_MOSAIC, OnUpdateAdjustMosaic)
ON_COMMAND(ID_TOOL_REDEYE, OnAdjustRedeye)
ON_UPDATE_COMMAND_UI(ID_TOOL_REDEYE, OnUpdateAdjustRedeye)
ON_COMMAND(ID_TOOL_MAKEUP, OnAdjustMakeup)
ON_UPDATE_COMMAND_UI(ID_TOOL_MAKEUP, OnUpdateAdjustMakeup)
ON_COMMAND(ID_TOOL_TEXT, OnEditText)
ON_UPDATE_COMMAND_UI(ID_TOOL_TEXT, OnUpdateEditText)
ON_COMMAND(ID_MAKEUP_COMMAND_1, OnMakeupFinger1)
ON_COMMAND(ID_MAKEUP_COMMAND_2, OnMakeupFinger2)
ON_COMMAND(ID_MAKEUP_COMMAND_3, OnMakeupFinger3)
ON_COMMAND(ID_MAKEUP_COMMAND_4, OnMakeupFinger4)
ON_COMMAND(ID_MAKEUP_COMMAND_5, OnMakeupColor)
ON_UPDATE_COMMAND_UI(ID_MAKEUP_COMMAND_1, OnUpdateMakeupFinger)
ON_UPDATE_COMMAND_UI(ID_MAKEUP_COMMAND_2, OnUpdateMakeupFinger)
ON_UPDATE_COMMAND_UI(ID_MAKEUP_COMMAND_3, OnUpdateMakeupFinger)
ON_UPDATE_COMMAND_UI(ID_MAKEUP_COMMAND_4, OnUpdateMakeupFinger)
ON_UPDATE_COMMAND_UI(ID_MAKEUP_COMMAND_5, OnUpdateMakeupColor)
END_MESSAGE_MAP()

namespace ed = kovanta::editor;
namespace img = kovanta::imaging;

namespace {

// The values are those of the document's m_nToolMode, where 0 is no tool. Crop to mosaic must stay
// consecutive: the mouse and cursor code tests that range to recognise the tools that work on a
// selection.
constexpr int kToolCrop = 1, kToolRedEye = 2, kToolMosaic = 3, kToolMakeup = 4, kToolText = 5;
// A press this close to a text box takes it.
constexpr int kTextSlack = 3;
// The crop shade: the image's intensity outside the selection goes down by a fifth.
constexpr int kShadeIntensity = -200;
// The persistent frame's brush: diagonal stripes four pixels wide.
constexpr WORD kFramePattern[8] = {0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78, 0xF0};

// Entry i is the command of finger i + 1, so the order here decides which button shows as checked.
constexpr UINT kFingerCommands[4] = {ID_MAKEUP_COMMAND_1, ID_MAKEUP_COMMAND_2, ID_MAKEUP_COMMAND_3,
                                     ID_MAKEUP_COMMAND_4};

}  // namespace

CPictavoView::CPictavoView() = default;

CPictavoView::~CPictavoView() = default;

// Null when the parent is missing or is another kind of frame, so callers test the result before
// using it.
CEditorFrame* CPictavoView::Frame() const {
    return dynamic_cast<CEditorFrame*>(GetParentFrame());
}

// The mode is read from the document on each call and no copy is kept here, so a change made there
// counts at once.
int CPictavoView::ToolMode() const {
    const CPictavoDoc* doc = GetDocument();
    return doc ? doc->m_nToolMode : 0;
}

void CPictavoView::SetToolMode(int tool) {
    if (CPictavoDoc* doc = GetDocument()) doc->m_nToolMode = tool;
}

POINT CPictavoView::Scroll() const {
    const CPoint s = GetDeviceScrollPosition();
    return POINT{s.x, s.y};
}

RECT CPictavoView::ImageLimit() const {
    return ImageRect();
}

// The client point is moved by the scroll position before the test. With a scroll of 100, client x
// 50 is tested as 150, which is outside an image whose right edge is 150, because right and bottom
// are exclusive.
bool CPictavoView::InImage(POINT p) const {
    const POINT s = Scroll();
    const RECT r = ImageRect();
    return p.x + s.x >= r.left && p.x + s.x < r.right && p.y + s.y >= r.top && p.y + s.y < r.bottom;
}

// The frame in client coordinates, computed afresh so that it follows scrolling and zooming. A
// text selection takes it from the box itself; the others convert the tracker's image pixels. An
// empty rectangle means that nothing is selected, also while a drag has the selection hidden.
RECT CPictavoView::SelectionFrame() const {
    if (m_pTracker == &m_textTracker)
        return m_bSelectionShown ? TextFrame(m_nText) : RECT{0, 0, 0, 0};
    if (!m_bSelectionShown || IsRectEmpty(&m_pTracker->bitmapRect)) return RECT{0, 0, 0, 0};
    return ed::BitmapToClient(m_pTracker->bitmapRect, Scroll(), Zoom());
}

// Zoom is in percent, so 50 gives a scale of 0.5. An index that no longer names a box yields an
// empty rectangle instead of reading past the list.
RECT CPictavoView::TextFrame(int index) const {
    const CPictavoDoc* doc = GetDocument();
    if (!doc || index < 0 || index >= int(doc->Image().Texts().size())) return RECT{0, 0, 0, 0};
    const POINT s = Scroll();
    return ed::TextBoxRect(doc->Image().Texts()[size_t(index)], Zoom() * 0.01, POINT{-s.x, -s.y});
}

// Answers the index of the first box in list order whose frame, widened by `slack`, holds the
// client point, or -1 for none.
int CPictavoView::TextAt(POINT point, int slack) const {
    const CPictavoDoc* doc = GetDocument();
    if (!doc) return -1;
    for (int i = 0; i < int(doc->Image().Texts().size()); ++i) {
        RECT frame = TextFrame(i);
        // Empty frames are skipped before widening: with a slack of 3 an empty one at the origin
        // would grow to -3..3 and take clicks.
        if (IsRectEmpty(&frame)) continue;
        InflateRect(&frame, slack, slack);
        if (PtInRect(&frame, point)) return i;
    }
    return -1;
}

void CPictavoView::OnInitialUpdate() {
    // The selection state is cleared before the base class runs, so that any update it causes
    // finds nothing selected.
    m_bSelectionShown = FALSE;
    m_nText = -1;
    m_bWaiting = FALSE;
    m_pTracker = &m_rectTracker;
    m_rectTracker.bitmapRect = m_ellipseTracker.bitmapRect = RECT{0, 0, 0, 0};
    CBaseImageView::OnInitialUpdate();
}

void CPictavoView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    if (hint == CPictavoDoc::kHintNew) {
        // Another image (opened, saved or reverted): the tool's state goes with the old one.
        Preview().Reset();
        // One of these is set from the start of makeup until its end, so they tell whether the
        // palette has to go.
        if (m_bColorPick || m_bBrushReady || m_nFinger) {
            if (CEditorFrame* frame = Frame()) frame->ShowMakeupPalette(FALSE);
        }
        // EndTool gets false because this already runs inside a view update; true would call
        // UpdateAllViews again from here.
        if (m_bSelectionShown || m_bWaiting || IsDragging()) EndTool(false);
    }
    // Undo, redo, a crop or a save may take the selected box away.
    if (m_pTracker == &m_textTracker && !IsDragging() &&
        (!GetDocument() || m_nText >= int(GetDocument()->Image().Texts().size())))
        DropTextSelection();
    CBaseImageView::OnUpdate(sender, hint, hintObject);
}

// ---- tools ------------------------------------------------------------------------------------

void CPictavoView::UpdateToolButton(CCmdUI* ui, int tool) {
    // IsLoaded is false while an open is under way, even with its reduced picture showing, so the
    // tool buttons are disabled until the whole picture is there.
    const CPictavoDoc* doc = GetDocument();
    const bool loaded = doc && doc->IsLoaded();
    const bool own = loaded && ToolMode() == tool;
    // Another tool's button stays usable while a tool is on: it finishes that tool first.
    bool enabled = loaded;
    // Red-eye needs two pixels each way.
    if (tool == kToolRedEye && loaded) {
        const img::Bitmap& working = doc->Image().Working();
        enabled = enabled && working.Width() >= 2 && working.Height() >= 2;
    }
    ui->Enable(enabled);
    ui->SetCheck(own ? 1 : 0);
}

void CPictavoView::OnEditCrop() {
    SelectionToolCommand(kToolCrop);
}

void CPictavoView::OnAdjustMosaic() {
    SelectionToolCommand(kToolMosaic);
}

void CPictavoView::OnAdjustRedeye() {
    const CPictavoDoc* doc = GetDocument();
    // Tested ahead of SelectionToolCommand, so that a tool already active stays as it is when
    // red-eye is refused.
    if (doc && doc->Image().Tone() == ed::kToneGrey) {
        AfxMessageBox(LoadStr(IDS_GREY_REDEYE).GetString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SelectionToolCommand(kToolRedEye);
}

// The common gate of the crop, mosaic, red-eye and text commands. True means that no tool is
// active any more and the caller may set its own.
bool CPictavoView::MayStartTool(int tool) {
    const CPictavoDoc* doc = GetDocument();
    if (!doc || !doc->IsLoaded()) return false;
    if (IsZoomInMode()) OnViewZoomIn();
    if (IsZoomOutMode()) OnViewZoomOut();
    // The mode is kept in `active` because FinishTool sets it to 0. FinishTool stands first in the
    // test below, so it also runs when the same button was pressed again.
    if (const int active = ToolMode(); active != 0) {
        // The second press of a tool's button finishes it; Cancel keeps it on.
        if (!FinishTool() || active == tool) return false;
    }
    return true;
}

void CPictavoView::SelectionToolCommand(int tool) {
    if (!MayStartTool(tool)) return;
    SetToolMode(tool);
    m_bWaiting = TRUE;
    m_bSelectionShown = FALSE;
    m_nText = -1;
    // The tracker decides the shape that is hit-tested, dragged and drawn. Its old rectangle is
    // emptied so that a cancelled first drag cannot bring back an earlier selection.
    m_pTracker = tool == kToolRedEye ? &m_ellipseTracker : &m_rectTracker;
    m_pTracker->bitmapRect = RECT{0, 0, 0, 0};
}

// Asks about the selection and applies it if wanted. FALSE means only that the user cancelled and
// the tool stays on; declining, or a failure to apply, still ends the tool and answers TRUE.
BOOL CPictavoView::FinishTool() {
    CPictavoDoc* doc = GetDocument();
    if (!doc) return TRUE;
    const int tool = ToolMode();
    // Makeup asks nothing, as its dabs are in the picture already.
    if (tool == kToolMakeup) {
        EndMakeup(true);
        return TRUE;
    }
    // A selection rejected as too small is no selection: nothing is asked.
    const RECT selection = m_bSelectionShown ? m_pTracker->bitmapRect : RECT{0, 0, 0, 0};
    if (!IsRectEmpty(&selection)) {
        const int answer = doc->ConfirmTool(tool);
        if (answer == IDCANCEL) return FALSE;
        // The selection was copied above and is applied before EndTool, which empties the
        // trackers' rectangles.
        if (answer == IDOK && doc->ApplyTool(tool, selection)) {
            Preview().Reset();
            doc->SetModifiedFlag(TRUE);
            doc->UpdateAllViews(nullptr, CPictavoDoc::kHintImage);
        }
    }
    EndTool(true);
    return TRUE;
}

void CPictavoView::EndTool(bool update) {
    // The drag is cancelled first, while m_pTracker still points at the tracker that runs it.
    // CancelDrag may also show the old selection again, which the lines below then clear.
    if (IsDragging()) CancelDrag();
    m_bSelectionShown = FALSE;
    m_bWaiting = FALSE;
    m_rectTracker.bitmapRect = m_ellipseTracker.bitmapRect = RECT{0, 0, 0, 0};
    m_pTracker = &m_rectTracker;
    m_nText = -1;
    SetToolMode(0);
    // With `update` false only the state is reset: the caller is already updating the views or
    // closing the palette.
    if (!update || !m_hWnd) return;
    if (CPictavoDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, CPictavoDoc::kHintImage);
    Invalidate(FALSE);
    UpdateWindow();
}

// Cancelling drops a pending selection, but makeup dabs are kept, as they are on every other way
// out of that tool.
void CPictavoView::CancelTool() {
    if (ToolMode() == kToolMakeup)
        EndMakeup(true);
    else
        EndTool(true);
}

void CPictavoView::DropTool() {
    // The palette is closing already: makeup keeps its dabs, the rest ends without a word.
    if (ToolMode() == kToolMakeup)
        EndMakeup(false);
    else
        EndTool(false);
}

// ---- makeup -----------------------------------------------------------------------------------

void CPictavoView::OnAdjustMakeup() {
    const CPictavoDoc* doc = GetDocument();
    if (!doc || !doc->IsLoaded()) return;
    if (IsZoomInMode()) OnViewZoomIn();
    if (IsZoomOutMode()) OnViewZoomOut();
    // Unlike the other tools, makeup is ended directly on a second press. Any other active tool is
    // finished first, and a cancel there keeps makeup from starting.
    const int active = ToolMode();
    if (active == kToolMakeup) {
        EndMakeup(true);
        return;
    }
    if (active != 0 && !FinishTool()) return;
    StartMakeup();
}

// Makeup begins by picking a colour: the first click on the picture takes the brush colour,
// releasing the button makes the brush ready, and only then do presses and drags paint.
void CPictavoView::StartMakeup() {
    DropTextSelection();
    SetToolMode(kToolMakeup);
    m_bColorPick = TRUE;
    m_bBrushReady = FALSE;
    m_nFinger = 0;
    if (CEditorFrame* frame = Frame()) frame->ShowMakeupPalette(TRUE);
}

void CPictavoView::EndMakeup(bool hidePalette) {
    CPictavoDoc* doc = GetDocument();
    // Mode and flags are cleared before the commit and the hiding of the palette, so that code
    // called from those two finds makeup already off. CommitMakeup answers FALSE without dabs, and
    // then no view is told.
    SetToolMode(0);
    m_bColorPick = m_bBrushReady = FALSE;
    m_nFinger = 0;
    // Every way out keeps the dabs as one step, so that undo takes them back together.
    if (doc && doc->CommitMakeup()) doc->UpdateAllViews(nullptr, CPictavoDoc::kHintImage);
    if (hidePalette)
        if (CEditorFrame* frame = Frame()) frame->ShowMakeupPalette(FALSE);
}

// Leaves m_bBrushReady alone: choosing a finger ends colour picking, but a brush that is not ready
// becomes so only at a button release.
void CPictavoView::ChooseFinger(int finger) {
    m_nFinger = finger;
    m_bColorPick = FALSE;
}

// Back to the first stage: the next click picks a colour, and the finger buttons are disabled
// until a new brush is ready.
void CPictavoView::OnMakeupColor() {
    m_bColorPick = TRUE;
    m_bBrushReady = FALSE;
    m_nFinger = 0;
}

void CPictavoView::OnUpdateMakeupFinger(CCmdUI* ui) {
    const CPictavoDoc* doc = GetDocument();
    const bool makeup = doc && doc->IsLoaded() && ToolMode() == kToolMakeup;
    ui->Enable(makeup && m_bBrushReady);
    // While a colour is being picked m_nFinger is 0 and matches none of the buttons' numbers 1 to
    // 4, so none is checked.
    int finger = 0;
    for (int i = 0; i < 4; ++i)
        if (kFingerCommands[i] == ui->m_nID) finger = i + 1;
    ui->SetCheck(makeup && m_nFinger == finger ? 1 : 0);
}

void CPictavoView::OnUpdateMakeupColor(CCmdUI* ui) {
    const CPictavoDoc* doc = GetDocument();
    const bool makeup = doc && doc->IsLoaded() && ToolMode() == kToolMakeup;
    ui->Enable(makeup);
    ui->SetCheck(makeup && m_bColorPick ? 1 : 0);
}

void CPictavoView::MakeupClick(POINT point) {
    // Needs no null test: makeup mode is stored in the document, and ToolMode answers 0 without
    // one.
    CPictavoDoc* doc = GetDocument();
    if (!m_bColorPick) {
        PaintMakeupDab(point);
        return;
    }
    const img::Bitmap& working = doc->Image().Working();
    const POINT p = ed::ClientToBitmap(point, Scroll(), Zoom());
    // The clamp keeps GetPixel inside the picture when scaling puts a point near the edge beyond
    // the last pixel; a width of 640 allows x from 0 to 639.
    m_picked = POINT{std::clamp<LONG>(p.x, 0, working.Width() - 1),
                     std::clamp<LONG>(p.y, 0, working.Height() - 1)};
    m_crBrush = working.GetPixel(int(m_picked.x), int(m_picked.y));
    m_bColorPick = FALSE;
    // Finger 1 holds if no frame answers with another choice. m_bBrushReady stays FALSE until the
    // button comes up, so moving the mouse during the picking click paints nothing.
    m_nFinger = 1;
    // The palette shows the finger of the user's default size, which sends its command back.
    if (CEditorFrame* frame = Frame()) frame->SelectMakeupFinger();
}

void CPictavoView::PaintMakeupDab(POINT point) {
    // Also keeps the table index below in range: finger 1 reads entry 0 and finger 4 reads entry
    // 3.
    if (!m_bBrushReady || m_nFinger < 1 || m_nFinger > 4) return;
    CPictavoDoc* doc = GetDocument();
    const POINT p = ed::ClientToBitmap(point, Scroll(), Zoom());
    const ed::MakeupStroke stroke{int(p.x), int(p.y), m_crBrush, 2 * kFingerInflation[m_nFinger - 1]};
    // The dab goes straight into the pixels without a history step of its own; CommitMakeup
    // gathers it with the others. The returned rectangle is the changed area in image pixels.
    const RECT dab = doc->Image().PaintDab(stroke);
    Preview().AddChanged(dab);
    doc->SetModifiedFlag(TRUE);
    // Only the dab is painted again.
    RECT client = ed::BitmapToClient(dab, Scroll(), Zoom());
    // The margin covers edges that rounding at the current zoom puts a pixel further out.
    InflateRect(&client, 2, 2);
    InvalidateRect(&client, FALSE);
    UpdateWindow();
}

// ---- text boxes -------------------------------------------------------------------------------

void CPictavoView::OnEditText() {
    // Nothing is dragged for this tool: the next press on the picture opens the text dialog there.
    if (!MayStartTool(kToolText)) return;
    DropTextSelection();
    SetToolMode(kToolText);
}

// The caller passes an index that TextAt has just found. From here on SelectionFrame follows that
// box instead of a tracker rectangle.
void CPictavoView::SelectText(int index) {
    m_pTracker = &m_textTracker;
    m_nText = index;
    m_bSelectionShown = TRUE;
    Invalidate(FALSE);
    UpdateWindow();
}

// Does nothing when another tracker is in use, so it can be called at any point without harming a
// crop or red-eye selection.
void CPictavoView::DropTextSelection() {
    if (m_pTracker != &m_textTracker) return;
    const bool shown = m_bSelectionShown;
    m_pTracker = &m_rectTracker;
    m_nText = -1;
    m_bSelectionShown = FALSE;
    if (shown && m_hWnd) Invalidate(FALSE);
}

// Edits a copy of box `index`, or a new box at `point` when the index names none, as -1 does. The
// document changes only on IDOK.
void CPictavoView::EditTextItem(POINT point, int index) {
    CPictavoDoc* doc = GetDocument();
    if (!doc || !doc->IsLoaded()) return;
    ed::EditorImage& image = doc->Image();
    // The colour pickers offer the swatches of the image's tone.
    ed::FillToneSwatches(g_greySwatches, g_sepiaSwatches);
    // The global tone is set just for the time of the modal dialog and goes back to 0 right after
    // it.
    g_textTone = image.Tone();
    CTextBoxDlg<CTextPreviewCtrl> dialog(TRUE, GetParentFrame());
    const bool existing = index >= 0 && index < int(image.Texts().size());
    if (existing) {
        dialog.m_item = image.Texts()[size_t(index)];
    } else {
        const img::Bitmap& working = image.Working();
        const POINT p = ed::ClientToBitmap(point, Scroll(), Zoom());
        dialog.m_item.position = POINT{std::clamp<LONG>(p.x, 0, working.Width() - 1),
                                       std::clamp<LONG>(p.y, 0, working.Height() - 1)};
    }
    dialog.GetPreview().SetImage(&image.Working(), image.Values(), image.Tone());
    const INT_PTR answer = dialog.DoModal();
    g_textTone = 0;
    // One box per use of the tool, whatever the answer.
    SetToolMode(0);
    if (answer == IDOK) {
        TextItem item = dialog.m_item;
        // A width of 0 lets GDI choose the character width that suits the font's height.
        item.font.lfWidth = 0;
        item.rect = RECT{0, 0, 0, 0};
        // The change is made in a copy of the whole list, since ChangeTexts takes the complete new
        // list and records it as one history step.
        std::vector<TextItem> texts = image.Texts();
        if (existing)
            texts[size_t(index)] = item;
        else
            texts.push_back(item);
        doc->ChangeTexts(std::move(texts));
    }
    Invalidate(FALSE);
    UpdateWindow();
}

// `corner` is the box's top left in client coordinates; the position is stored in image pixels, so
// the box keeps its place at any zoom.
void CPictavoView::MoveSelectedText(POINT corner) {
    CPictavoDoc* doc = GetDocument();
    if (!doc || m_nText < 0 || m_nText >= int(doc->Image().Texts().size())) return;
    std::vector<TextItem> texts = doc->Image().Texts();
    const img::Bitmap& working = doc->Image().Working();
    const POINT p = ed::ClientToBitmap(corner, Scroll(), Zoom());
    // The box's corner stays on the image, so that the box can always be taken again.
    texts[size_t(m_nText)].position = POINT{std::clamp<LONG>(p.x, 0, working.Width() - 1),
                                            std::clamp<LONG>(p.y, 0, working.Height() - 1)};
    doc->ChangeTexts(std::move(texts));
}

void CPictavoView::DeleteSelectedText() {
    CPictavoDoc* doc = GetDocument();
    const int index = SelectedText();
    if (!doc || index < 0 || m_pTracker != &m_textTracker || IsDragging()) return;
    std::vector<TextItem> texts = doc->Image().Texts();
    if (index >= int(texts.size())) return;
    texts.erase(texts.begin() + index);
    // Dropped before the views are told. Deleting box 1 of three leaves two, so index 1 would
    // still be valid in OnUpdate and would select the box that moved up.
    DropTextSelection();
    doc->ChangeTexts(std::move(texts));
    Invalidate(FALSE);
    UpdateWindow();
}

void CPictavoView::DrawTextBoxes(CDC* dc) {
    CPictavoDoc* doc = GetDocument();
    if (!doc || !doc->IsLoaded()) return;
    const POINT s = Scroll();
    // Shifted by the scroll position, the picture's rectangle is in the same client coordinates as
    // the boxes.
    RECT image = ImageRect();
    OffsetRect(&image, -s.x, -s.y);
    for (const TextItem& item : doc->Image().Texts())
        ed::DrawTextBox(*dc, item, doc->Image().Tone(), Zoom() * 0.01, POINT{-s.x, -s.y}, image);
}

// ---- mouse ------------------------------------------------------------------------------------

void CPictavoView::OnLButtonDown(UINT flags, POINT point) {
    // With the focus here, Esc during a drag and Delete on a selected box reach OnKeyDown.
    SetFocus();
    const int tool = ToolMode();
    if (InImage(point) && !IsDragging()) {
        if (tool == kToolMakeup) {
            MakeupClick(point);
            return;
        }
        if (tool == kToolText) {
            EditTextItem(point, -1);
            return;
        }
        if (tool >= kToolCrop && tool <= kToolMosaic) {
            int handle = ed::kHandleNone;
            if (m_bSelectionShown) handle = ed::HitTest(m_pTracker->Shape(), SelectionFrame(), point);
            if (handle != ed::kHandleNone) {
                m_newSelection = false;
                // The drag must begin before m_bSelectionShown is cleared, because SelectionFrame
                // answers an empty rectangle once it is.
                m_pTracker->BeginDrag(handle, SelectionFrame(), point, Scroll(), ImageLimit());
                m_bSelectionShown = FALSE;
            } else {
                // A press outside the selection draws a new one; Esc gives the old one back.
                m_newSelection = true;
                // Only the flag has to be remembered: the old rectangle stays in the tracker until
                // FinishDrag replaces it, so CancelDrag can show it again.
                m_bHadSelection = m_bSelectionShown;
                m_bSelectionShown = FALSE;
                m_pTracker->BeginNew(point, Scroll(), ImageLimit());
            }
            StartDrag();
            return;
        }
    }
    if (tool == 0 && !IsDragging() && !IsZoomInMode() && !IsZoomOutMode()) {
        // A press on the selected box starts moving it; a press on another box selects that.
        const RECT frame = SelectionFrame();
        if (m_pTracker == &m_textTracker && m_bSelectionShown &&
            ed::HitTest(ed::TrackerShape::kText, frame, point) == ed::kHandleBody) {
            m_newSelection = false;
            m_textTracker.BeginDrag(ed::kHandleBody, frame, point, Scroll(), ImageLimit());
            m_bSelectionShown = FALSE;
            StartDrag();
            return;
        }
        // Only presses on the picture can take a box, even where the slack reaches past its edge.
        const int hit = InImage(point) ? TextAt(point, kTextSlack) : -1;
        if (hit >= 0) {
            SelectText(hit);
            return;
        }
        DropTextSelection();
    }
    // The base class gets presses only without a tool. With one active, a press beside the picture
    // does nothing.
    if (tool == 0) CBaseImageView::OnLButtonDown(flags, point);
}

// Called once the tracker has begun its drag. The capture brings mouse moves from outside the
// window, and the timer scrolls while the mouse rests, when no move messages come.
void CPictavoView::StartDrag() {
    SetCapture();
    m_autoScroll.Reset();
    SetTimer(kDragTimer, kDragTimerPeriod);
    Invalidate(FALSE);
    UpdateWindow();
}

void CPictavoView::OnMouseMove(UINT flags, POINT point) {
    if (IsDragging()) {
        // Taken before DragTo changes the frame, so that both the old and the new band are painted
        // again.
        const RECT before = m_pTracker->DragFrame(Scroll());
        if (m_pTracker->DragTo(point, Scroll())) InvalidateBand(before, m_pTracker->DragFrame(Scroll()));
        return;
    }
    if (ToolMode() == kToolMakeup) {
        // Only the left button, without Shift or Ctrl, paints.
        if (flags == MK_LBUTTON) PaintMakeupDab(point);
        return;
    }
    CBaseImageView::OnMouseMove(flags, point);
}

void CPictavoView::OnLButtonUp(UINT flags, POINT point) {
    if (IsDragging()) {
        // EndDrag comes before FinishDrag, which releases the capture: OnCaptureChanged then no
        // longer sees a drag to finish.
        const bool changed = m_pTracker->EndDrag(point, Scroll());
        FinishDrag(changed, point);
        return;
    }
    // The release after the colour click arms the brush, so painting starts with the next press.
    if (ToolMode() == kToolMakeup && !m_bColorPick && m_nFinger) m_bBrushReady = TRUE;
    CBaseImageView::OnLButtonUp(flags, point);
}

void CPictavoView::FinishDrag(bool changed, POINT) {
    KillTimer(kDragTimer);
    // The tracker still gives its last frame after the drag has ended. A drag up or to the left
    // has its edges swapped, so they are put in order before sizes are taken.
    const RECT frame = ed::NormalizedRect(m_pTracker->DragFrame(Scroll()));
    // One side above the limit is enough: 6 by 1 selects, 5 by 5 does not. These are client
    // pixels, so at 50 percent zoom 6 of them cover about 12 image pixels.
    if (m_newSelection) {
        // A drag of at most five pixels each way is no selection: the tool keeps waiting.
        if (changed && (frame.right - frame.left > kMinSelection ||
                        frame.bottom - frame.top > kMinSelection)) {
            m_pTracker->bitmapRect = ed::ClientToBitmap(frame, Scroll(), Zoom());
            m_bSelectionShown = TRUE;
            m_bWaiting = FALSE;
        } else {
            // A click, or a drag too small to select, leaves no selection.
            m_pTracker->bitmapRect = RECT{0, 0, 0, 0};
            m_bSelectionShown = FALSE;
            m_bWaiting = TRUE;
        }
    } else if (m_pTracker == &m_textTracker) {
        m_bSelectionShown = TRUE;
        if (changed) MoveSelectedText(POINT{frame.left, frame.top});
    } else {
        // An unmoved frame keeps its stored rectangle. At 50 percent an edge at 101 falls on 50.5,
        // so converting it to client pixels and back could shift it.
        if (changed) m_pTracker->bitmapRect = ed::ClientToBitmap(frame, Scroll(), Zoom());
        m_bSelectionShown = TRUE;
    }
    // The test avoids taking the capture from another window that has it by now.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Invalidate(FALSE);
    UpdateWindow();
}

void CPictavoView::CancelDrag() {
    KillTimer(kDragTimer);
    // The tracker's drag ends before the capture is released; otherwise OnCaptureChanged would
    // take the release as the end of the drag and store the new frame.
    m_pTracker->CancelDrag();
    // The selection is as it was before the drag.
    if (m_pTracker == &m_textTracker)
        m_bSelectionShown = TRUE;
    else
        m_bSelectionShown =
            (!m_newSelection || m_bHadSelection) && !IsRectEmpty(&m_pTracker->bitmapRect);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Invalidate(FALSE);
    UpdateWindow();
}

void CPictavoView::OnRButtonDown(UINT flags, POINT point) {
    if (IsDragging()) {
        CancelDrag();
        return;
    }
    CBaseImageView::OnRButtonDown(flags, point);
}

void CPictavoView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (IsDragging()) {
        // Other keys are dropped while a frame is dragged.
        if (key == VK_ESCAPE) CancelDrag();
        return;
    }
    if (key == VK_DELETE && SelectedText() >= 0) {
        DeleteSelectedText();
        return;
    }
    CBaseImageView::OnKeyDown(key, repeat, flags);
}

// ReleaseCapture sends this message before it returns. FinishDrag and CancelDrag run with the drag
// already ended at that point, so their own release passes on to the base class.
void CPictavoView::OnCaptureChanged(CWnd* wnd) {
    // Losing the mouse to another window ends a drag as a release where the mouse is.
    if (IsDragging() && (!wnd || wnd->m_hWnd != m_hWnd)) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        FinishDrag(m_pTracker->EndDrag(cursor, Scroll()), cursor);
        return;
    }
    CBaseImageView::OnCaptureChanged(wnd);
}

void CPictavoView::OnTimer(UINT_PTR id) {
    // A timer message already queued when KillTimer ran can still arrive, so the drag is tested as
    // well as the id.
    if (id != kDragTimer || !IsDragging()) {
        CBaseImageView::OnTimer(id);
        return;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    RECT client;
    GetClientRect(&client);
    const SIZE step = m_autoScroll.Tick(cursor, client);
    if (step.cx == 0 && step.cy == 0) return;
    const POINT before = Scroll();
    OnScrollBy(step, TRUE);
    if (CImageContainer* container = Container()) container->UpdateScrollPositions();
    const POINT after = Scroll();
    // At the end of the scroll range nothing moved, so the frame needs no change and no repaint.
    if (before.x == after.x && before.y == after.y) return;
    // The frame follows the image under the resting mouse.
    m_pTracker->DragTo(cursor, after);
    Invalidate(FALSE);
    UpdateWindow();
}

void CPictavoView::OnLButtonDblClk(UINT flags, POINT point) {
    // Empty without a selection, so a double click then applies nothing. For red-eye the rectangle
    // around the ellipse counts, corners included.
    const RECT frame = SelectionFrame();
    if (ToolMode() != 0 && !IsRectEmpty(&frame) && PtInRect(&frame, point)) {
        FinishTool();
        return;
    }
    // A double click on a box edits it (the first click selected it).
    if (ToolMode() == 0 && SelectedText() >= 0) {
        const int hit = TextAt(point, kTextSlack);
        if (hit >= 0) {
            EditTextItem(point, hit);
            return;
        }
    }
    CBaseImageView::OnLButtonDblClk(flags, point);
}

BOOL CPictavoView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // The order matters: the busy cursor comes before all others, and while the mouse is captured
    // the cursor set before the drag is left alone. TRUE stops further cursor handling.
    if (wnd != this) return CBaseImageView::OnSetCursor(wnd, hitTest, message);
    if (SetBusyCursor()) return TRUE;
    if (::GetCapture() == m_hWnd) return TRUE;
    const int tool = ToolMode();
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (tool == 0) {
        // Boxes take clicks: the arrow over them.
        if (!IsZoomInMode() && !IsZoomOutMode() && InImage(point) && TextAt(point, 0) >= 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        return CBaseImageView::OnSetCursor(wnd, hitTest, message);
    }
    LPCSTR cursor = IDC_CROSS;
    if (tool >= kToolCrop && tool <= kToolMosaic && m_bSelectionShown) {
        const int handle = ed::HitTest(m_pTracker->Shape(), SelectionFrame(), point);
        if (handle != ed::kHandleNone) cursor = ed::HandleCursor(m_pTracker->Shape(), handle);
    } else if (tool == kToolMakeup && !m_bColorPick) {
        cursor = IDC_HAND;
    } else if (tool == kToolText) {
        cursor = IDC_IBEAM;
    }
    // Comes last, so that beside the picture the arrow replaces whatever the tool chose.
    if (!InImage(point)) cursor = IDC_ARROW;
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

// ---- painting ---------------------------------------------------------------------------------

void CPictavoView::InvalidateBand(const RECT& before, const RECT& after) {
    // The area grows by the handle size because the band's right and bottom lines lie just outside
    // the rectangle and handles reach past it. UpdateWindow paints at once, since paint messages
    // wait behind mouse moves.
    RECT a = ed::NormalizedRect(before), b = ed::NormalizedRect(after), both;
    UnionRect(&both, &a, &b);
    InflateRect(&both, ed::kHandleSize, ed::kHandleSize);
    InvalidateRect(&both, FALSE);
    UpdateWindow();
}

// False during a drag, which hides the selection, so the shade appears only once the frame is
// settled.
bool CPictavoView::WantsCropShade() const {
    return ToolMode() == kToolCrop && m_bSelectionShown && !IsRectEmpty(&m_pTracker->bitmapRect);
}

void CPictavoView::DrawCropShade(img::Bitmap& shown, const RECT& source) {
    // The selection in the picture's own pixels (it may be a reduced copy of a part).
    const double sx = double(shown.Width()) / double(source.right - source.left);
    // `source` is the part of the image that `shown` depicts and must not be empty. If 400 image
    // pixels from x 400 are shown 200 wide, the scale is 0.5 and a selection edge at 500 lands at
    // 50.
    const double sy = double(shown.Height()) / double(source.bottom - source.top);
    const RECT& sel = m_pTracker->bitmapRect;
    const RECT inShown{LONG((sel.left - source.left) * sx), LONG((sel.top - source.top) * sy),
                       LONG((sel.right - source.left) * sx), LONG((sel.bottom - source.top) * sy)};
    try {
        img::RegionBounds(shown);
        img::FreeRegion(shown);
        // The inverse region is everything but the selection, so only the outside gets darker.
        // This changes the pixels of `shown` itself, so it must be a copy made for display. The
        // region is freed afterwards so that later work covers the whole bitmap.
        img::SetRectRegion(shown, inShown, img::kRegionSetInverse);
        img::Intensity(shown, kShadeIntensity);
        img::FreeRegion(shown);
    } catch (const img::ImagingError&) {
        // No shade: the picture shows as it is.
        img::FreeRegion(shown);
    }
}

void CPictavoView::DrawFrame(CDC* dc, const RECT& frame) const {
    CBitmap pattern;
    // CreateBitmap expects rows aligned to 16 bits, so each row of eight one-bit pixels takes a
    // whole WORD.
    pattern.CreateBitmap(8, 8, 1, 1, kFramePattern);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    const ed::TrackerShape shape = m_pTracker->Shape();
    if (shape == ed::TrackerShape::kEllipse) {
        CRgn region;
        region.CreateEllipticRgnIndirect(&frame);
        dc->FrameRgn(&region, &brush, 1, 1);
    } else {
        dc->FrameRect(&frame, &brush);
    }
    for (int h = 0; h < ed::HandleCount(shape); ++h) {
        const RECT outer = ed::HandleSquare(ed::HandlePoint(shape, h, frame));
        // A black square with a white one inset by a pixel leaves a black outline, so handles show
        // on light and dark pictures alike.
        dc->PatBlt(outer.left, outer.top, ed::kHandleSize, ed::kHandleSize, BLACKNESS);
        dc->PatBlt(outer.left + 1, outer.top + 1, ed::kHandleSize - 2, ed::kHandleSize - 2, WHITENESS);
    }
}

void CPictavoView::DrawBand(CDC* dc, const RECT& frame) const {
    // The band inverts what lies under it, so it shows on any picture.
    const int oldRop = dc->SetROP2(R2_NOT);
    // R2_NOT ignores the pen's colour, and width 0 gives a line one pixel wide at any scale. The
    // null brush keeps Ellipse from inverting the inside.
    CPen pen(PS_SOLID, 0, RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    if (m_pTracker->Shape() == ed::TrackerShape::kEllipse) {
        dc->Ellipse(&frame);
    } else {
        const RECT r = ed::NormalizedRect(frame);
        // LineTo leaves out its end point, so this closed path inverts each corner once; a corner
        // inverted twice would vanish.
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.left, r.top);
    }
    // The old objects go back in before `pen` is destroyed, as GDI does not properly delete an
    // object still selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
}

void CPictavoView::OnDraw(CDC* dc) {
    CBaseImageView::OnDraw(dc);
    // The boxes and frames are drawn in client coordinates over the scrolled picture.
    const POINT origin = dc->SetViewportOrg(0, 0);
    DrawTextBoxes(dc);
    if (IsDragging()) {
        DrawBand(dc, m_pTracker->DragFrame(Scroll()));
    } else if (m_bSelectionShown) {
        const RECT frame = SelectionFrame();
        if (!IsRectEmpty(&frame)) DrawFrame(dc, frame);
    }
    // The origin set by the caller is put back, so that later drawing on this device context is
    // not shifted.
    dc->SetViewportOrg(origin.x, origin.y);
}
