/*
 * Shows a reduced copy of the document's original picture with a caption above it and a Revert
 * button below. MakeThumbnail prepares the copy and its place once for each new image, and OnDraw
 * only paints them, so repaints do not resample. A press on the button captures the mouse, and the
 * release decides whether Revert runs.
 */
#include "editor/originalpanel.h"

#include "data/ids/pictavo.h"
#include "editor/adjustpanel.h"
#include "editor/editorframe.h"
#include "editor/pictavodoc.h"
#include "editor/pictavoview.h"
#include "imaging/paint.h"
#include "imaging/resample.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNCREATE(COriginalPanel, CView)

BEGIN_MESSAGE_MAP(COriginalPanel, CView)
ON_WM_ERASEBKGND()
ON_WM_MOUSEACTIVATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace img = kovanta::imaging;

namespace {

constexpr COLORREF kLineColour = 0xB2CA9C;
constexpr COLORREF kButtonColour = 0xDCB196;
constexpr int kFontHeight = 16;

}  // namespace

COriginalPanel::COriginalPanel() = default;

COriginalPanel::~COriginalPanel() = default;

CPictavoDoc* COriginalPanel::GetDocument() const {
    return dynamic_cast<CPictavoDoc*>(m_pDocument);
}

bool COriginalPanel::RevertEnabled() const {
    const CPictavoDoc* doc = GetDocument();
    return doc && doc->IsLoaded();
}

void COriginalPanel::MakeThumbnail() {
    const CPictavoDoc* doc = GetDocument();
    // Dropped first, so that without a loaded picture the panel shows none instead of the previous
    // one.
    m_thumbnail.Free();
    m_rcPicture = RECT{0, 0, 0, 0};
    if (!doc || !doc->IsLoaded() || !doc->Image().Original().IsAllocated()) return;
    const img::Bitmap& original = doc->Image().Original();
    const int boxW = kImageBox.right - kImageBox.left, boxH = kImageBox.bottom - kImageBox.top;
    int w = 1, h = 1;
    img::FitInBox(original.Width(), original.Height(), boxW, boxH, w, h);
    m_thumbnail = img::Resize(original, w, h, img::kResizeSmooth);
    // Centres the copy in the box: one 80 high in a box 90 high starts 5 below the box's top.
    const LONG left = kImageBox.left + (boxW - w) / 2, top = kImageBox.top + (boxH - h) / 2;
    m_rcPicture = RECT{left, top, left + w, top + h};
}

void COriginalPanel::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // OnUpdate builds the copy only for kHintNew, so the first one is made here.
    MakeThumbnail();
}

void COriginalPanel::OnUpdate(CView*, LPARAM hint, CObject*) {
    // Only a new image (an open, a save, a revert) changes what the panel shows.
    if (hint != CPictavoDoc::kHintNew) return;
    MakeThumbnail();
    Invalidate(FALSE);
}

void COriginalPanel::Revert() {
    CPictavoDoc* doc = GetDocument();
    if (!doc || !doc->IsLoaded()) return;
    auto* frame = dynamic_cast<CEditorFrame*>(GetParentFrame());
    // The tool is cancelled before the picture changes, so that it does not go on working across
    // the revert. Without a frame or view the document is still reverted.
    if (frame && frame->GetPictavoView()) frame->GetPictavoView()->CancelTool();
    doc->Revert();
    if (frame && frame->GetAdjustPanel()) frame->GetAdjustPanel()->EnablePanels(TRUE);
}

void COriginalPanel::OnLButtonDown(UINT, POINT point) {
    if (!RevertEnabled() || !PtInRect(&kRevertButton, point)) return;
    m_pressed = true;
    // The capture brings the release here even when the mouse has left the panel.
    SetCapture();
    InvalidateRect(&kRevertButton, FALSE);
}

void COriginalPanel::OnLButtonUp(UINT, POINT point) {
    if (!m_pressed) return;
    // Cleared before the repaint and the revert, so the button is drawn released.
    m_pressed = false;
    ::ReleaseCapture();
    InvalidateRect(&kRevertButton, FALSE);
    // Releasing outside the button cancels the click.
    if (PtInRect(&kRevertButton, point)) Revert();
}

void COriginalPanel::OnDraw(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, 0xFFFFFF);
    CFontCustom font(LoadStr(IDS_DEFAULT_FACE).GetString());
    font.SetHeight(kFontHeight);
    // The previous font is kept and selected again at the end, because a GDI object must not be
    // deleted while it is selected; the pens and the brush follow the same rule.
    CFont* oldFont = dc->SelectObject(&font);
    RECT title = client;
    title.top += 2;
    const CString caption = LoadStr(IDS_ORIGINAL_IMAGE);
    dc->DrawText(caption.GetString(), -1, &title, DT_CENTER);
    CPen pen(PS_SOLID, 0, kLineColour);
    CPen* oldPen = dc->SelectObject(&pen);
    for (LONG y : {client.top + 21, client.bottom - 38}) {
        dc->MoveTo(client.left + 5, y);
        dc->LineTo(client.right - 5, y);
    }
    dc->SelectObject(oldPen);
    if (m_thumbnail.IsAllocated()) {
        RECT frame = m_rcPicture;
        // FrameRect draws inside its rectangle, so growing it by one pixel puts the black line
        // around the picture and not over its edge.
        InflateRect(&frame, 1, 1);
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&frame, &black);
        img::PaintBitmap(*dc, m_thumbnail, m_rcPicture, nullptr);
    }
    // The Revert button: a rounded face, outlined while pressed.
    CBrush face(kButtonColour);
    CBrush* oldBrush = dc->SelectObject(&face);
    // A null pen draws no line, so the released button is just its filled face.
    CPen outline(m_pressed ? PS_SOLID : PS_NULL, 1, RGB(0, 0, 0));
    oldPen = dc->SelectObject(&outline);
    dc->RoundRect(kRevertButton.left + 2, kRevertButton.top + 2, kRevertButton.right - 2,
                  kRevertButton.bottom - 2, 15, 15);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetBkMode(TRANSPARENT);
    // Without a loaded picture only the label's colour changes; the button is still drawn.
    dc->SetTextColor(RevertEnabled() ? 0xFFFFFF : 0xEEEEEE);
    RECT button = kRevertButton;
    const CString revert = LoadStr(IDS_REVERT);
    dc->DrawText(revert.GetString(), -1, &button, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc->SelectObject(oldFont);
}
