/*
 * Shows a picture fitted into a control, with its adjustments and tone applied and a text box
 * drawn on top. Painting drives the work: the first paint after SetImage runs the layout, which
 * fixes the rectangle and scale and may build an adjusted copy, and later paints reuse them. The
 * picture is held by pointer, so it has to stay alive while the control can paint.
 */
#include "editor/textpreviewctrl.h"

#include <algorithm>
#include <utility>

#include "editor/textboxes.h"
#include "editor/zoomsteps.h"
#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/paint.h"
#include "imaging/resample.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/paintdc.h"
#include "uikit/textitempreview.h"

IMPLEMENT_DYNAMIC(CTextPreviewCtrl, CStatic)

BEGIN_MESSAGE_MAP(CTextPreviewCtrl, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace img = kovanta::imaging;

void CTextPreviewCtrl::SetImage(const img::Bitmap* image,
                                std::vector<kovanta::editor::AdjustValue> values, int tone) {
    m_pImage = image;
    m_values = std::move(values);
    m_tone = tone;
    // Clearing the flag makes the next paint lay out again; the old copy goes too, so it cannot
    // stand in for the new picture.
    m_laidOut = false;
    m_shown.Free();
}

void CTextPreviewCtrl::LayoutImage() {
    if (m_laidOut) return;
    // Set ahead of the early returns, so a layout that finds no image or no room counts as done
    // until the next SetImage.
    m_laidOut = true;
    RECT client;
    GetClientRect(&client);
    m_rcImage = client;
    if (!m_pImage || !m_pImage->IsAllocated() || IsRectEmpty(&client)) {
        m_scale = 0.0;
        return;
    }
    // The image is fitted inside its one-pixel frame, so that the frame shows on every side.
    const int cw = client.right - 2, ch = client.bottom - 2;
    if (cw <= 0 || ch <= 0) {
        m_scale = 0.0;
        return;
    }
    const SIZE fitted = kovanta::editor::FittedSize(m_pImage->Width(), m_pImage->Height(), cw, ch);
    m_rcImage = RECT{1, 1, 1 + fitted.cx, 1 + fitted.cy};
    // Half the spare room goes on the near side: a picture 100 wide in a cw of 201 moves right by
    // 50, from 1 to 51.
    OffsetRect(&m_rcImage, fitted.cx < cw ? (cw - fitted.cx) / 2 : 0,
               fitted.cy < ch ? (ch - fitted.cy) / 2 : 0);
    m_scale = double(fitted.cx) / m_pImage->Width();
    // Typing repaints the preview at every key: the picture is reduced once, and the values
    // are applied to that copy.
    try {
        if (fitted.cx < m_pImage->Width())
            m_shown = img::Resize(*m_pImage, int(fitted.cx), int(fitted.cy), img::kResizeSmooth);
        else if (!m_values.empty() || m_tone != kovanta::editor::kToneNormal)
            m_shown = *m_pImage;
        if (!m_values.empty() || m_tone != kovanta::editor::kToneNormal) {
            if (m_shown.Layout() != img::PixelLayout::Bgr24) m_shown = img::ConvertToBgr24(m_shown);
            // The last argument is the copy's size relative to the image. A 400-pixel image
            // reduced to 100 passes 0.25; one shown enlarged passes 1.0, because its copy keeps
            // the original size.
            kovanta::editor::ApplyValuesAndTone(m_shown, m_values, m_tone, std::min(1.0, m_scale));
        }
    } catch (const img::ImagingError&) {
        m_shown.Free();  // painted from the image itself
    }
}

BOOL CTextPreviewCtrl::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area itself, so erasing first would only add flicker.
    return TRUE;
}

void CTextPreviewCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, CTextItemPreview::kGround);
    LayoutImage();
    if (!m_pImage || !m_pImage->IsAllocated() || m_scale <= 0.0) return;
    const int saved = dc.SaveDC();
    RECT frame = m_rcImage;
    InflateRect(&frame, 1, 1);
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    dc.FrameRect(&frame, &black);
    try {
        img::PaintBitmap(dc, m_shown.IsAllocated() ? m_shown : *m_pImage, m_rcImage, nullptr);
    } catch (const img::ImagingError&) {
        // The frame and the box show without the picture.
    }
    if (m_pItem)
        kovanta::editor::DrawTextBox(dc, *m_pItem, m_tone, m_scale,
                                     POINT{m_rcImage.left, m_rcImage.top}, m_rcImage);
    dc.RestoreDC(saved);
}
