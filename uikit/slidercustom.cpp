/*
 * Turns presses and drags into an integer position, paints it and tells the parent. The free
 * functions hold the arithmetic and touch no window; the class feeds them m_dScale, which
 * RecalcScale derives from the range, the client width and the thumb width, so it must run again
 * after one of these changes. A press or a move goes through SetPos, which clamps, and only then
 * through Notify, so the parent gets the clamped position.
 */
#include "uikit/slidercustom.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "data/ids/toolkit.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winmsg.h"
#include "uikit/base/memdc.h"

namespace kovanta {

namespace {

// A double truncated toward zero as a C cast does, held inside int's range (a far-off value
// from a tiny scale stays a far-off int instead of undefined behaviour).
int Truncate(double value) {
    // std::clamp lets a NaN through, and converting a NaN to int is undefined, so it is caught
    // first.
    if (std::isnan(value)) return 0;
    return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

// A range of 0 to 100 in a 210 pixel window with a 10 pixel thumb gives 100 / 200 = 0.5 units per
// pixel. The subtraction is done in doubles because the width of a very large range would overflow
// int.
double SliderScale(int minimum, int maximum, int windowWidth, int thumbWidth) {
    const int travel = std::max(1, windowWidth - thumbWidth);
    return (double(maximum) - double(minimum)) / travel;
}

int SliderThumbX(int position, int minimum, double scale, int windowWidth, int thumbWidth) {
    // An empty or reversed range leaves the thumb at the start.
    const int x = scale > 0 ? Truncate(position / scale) - Truncate(minimum / scale) : 0;
    // In a window narrower than the thumb the upper bound becomes 0, not negative, so the thumb
    // stays at the left edge.
    return std::min(std::max(x, 0), std::max(0, windowWidth - thumbWidth));
}

COLORREF SliderDisabledColour(COLORREF colour, COLORREF background) {
    // Without this test a coloured background would itself be mixed with its grey. Over white,
    // pure red has grey 76 and becomes (76 + 255) / 2 = 165 in each channel.
    if (colour == background) return colour;
    const int grey =
        (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    // Halfway from the grey toward the background: faint, as a disabled control's marks are.
    const auto mix = [grey](int channel) { return BYTE((grey + channel) / 2); };
    return RGB(mix(GetRValue(background)), mix(GetGValue(background)), mix(GetBValue(background)));
}

int SliderDragValue(int x, int minimum, double scale) {
    return Truncate(x * scale) + minimum;
}

// With minimum 0 and scale 0.1, x = 17 lies over value 1; the thumb edges of 1 and 2 are at 10 and
// 20, 7 and 3 pixels away, so 2 is chosen. The result may be one past the maximum, which SetPos
// clamps.
int SliderPressValue(int x, int minimum, double scale) {
    const int v = Truncate(x * scale) + minimum;
    if (!(scale > 0)) return v;
    const int a = Truncate((double(v) - minimum) / scale);
    const int b = Truncate((double(v) - minimum + 1) / scale);
    return std::abs(double(a) - x) >= std::abs(double(b) - x) ? v + 1 : v;
}

}  // namespace kovanta

BEGIN_MESSAGE_MAP(CSliderCustom, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SIZE()
ON_WM_ENABLE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSliderCustom::CSliderCustom() = default;

CSliderCustom::~CSliderCustom() {
    // Done here, while the bitmaps and this class's handlers still exist.
    DestroyWindow();
}

BOOL CSliderCustom::Create() {
    m_pThumb = std::make_unique<CZipTransBitmap>();
    m_pThumb->Load(IDB_SLIDER_THUMB, 0xFFFFFF);
    m_pTrack = std::make_unique<CZipTransBitmap>();
    m_pTrack->Load(IDB_SLIDER_TRACK, 0xFFFFFF);
    m_pTick = std::make_unique<CZipTransBitmap>();
    m_pTick->Load(IDB_SLIDER_TICK, 0xFFFFFF);
    m_nThumbWidth = m_pThumb->GetSafeHandle() ? m_pThumb->GetWidth() : 0;
    m_nTickHeight = m_pTick->GetSafeHandle() ? m_pTick->GetHeight() : 0;
    // The thumb's width enters the scale, so this has to follow the loading.
    RecalcScale();
    return TRUE;
}

// Zero without a window, so SetRange may be called early; the scale is then provisional until
// Create or OnSize recomputes it.
int CSliderCustom::ClientWidth() const {
    if (!m_hWnd) return 0;
    CRect rc;
    GetClientRect(&rc);
    return rc.Width();
}

void CSliderCustom::RecalcScale() {
    m_dScale = kovanta::SliderScale(m_nMin, m_nMax, ClientWidth(), m_nThumbWidth);
}

void CSliderCustom::SetRange(int nMin, int nMax) {
    m_nMin = nMin;
    m_nMax = nMax;
    RecalcScale();
}

void CSliderCustom::SetPos(int nPos) {
    m_nPos = std::min(std::max(nPos, m_nMin), m_nMax);
    if (m_hWnd) Invalidate(TRUE);
}

void CSliderCustom::OnSize(UINT, int, int) {
    Default();
    RecalcScale();
}

void CSliderCustom::OnEnable(BOOL) {
    Default();
    if (m_bGreyWhenDisabled) Invalidate(TRUE);
}

// Example: width 200, thumb 10, tick 2, track piece 50. The track starts at 7 and is 186 long:
// three whole pieces at 7, 57 and 107, then 36 pixels of a fourth at 157, ending at 193 where the
// right tick begins.
void CSliderCustom::Draw(CDC* dc) {
    const int w = ClientWidth();
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, m_crBackground);
    const HDC hdc = dc->GetSafeHdc();
    const int tw = m_nThumbWidth;
    const int kw = m_pTick && m_pTick->GetSafeHandle() ? m_pTick->GetWidth() : 0;
    const int rw = m_pTrack && m_pTrack->GetSafeHandle() ? m_pTrack->GetWidth() : 0;
    if (m_pTick) m_pTick->Draw(hdc, tw / 2, 0);
    const int length = w - 2 * kw - tw;
    const int start = tw / 2 + kw;
    if (m_pTrack && rw > 0 && length > 0) {
        const int whole = length / rw;
        for (int i = 0; i < whole; ++i) m_pTrack->Draw(hdc, start + i * rw, 0);
        if (length > whole * rw) m_pTrack->Draw(hdc, start + whole * rw, 0, length - whole * rw);
    }
    if (m_pTick) {
        m_pTick->Draw(hdc, start + length, 0);
        m_pTick->Draw(hdc, w / 2 - kw / 2, 0);
    }
    if (m_pThumb)
        m_pThumb->Draw(hdc, kovanta::SliderThumbX(m_nPos, m_nMin, m_dScale, w, tw), m_nTickHeight);
    // Comes last because it reads back the pixels drawn above.
    if (m_bGreyWhenDisabled && !IsWindowEnabled()) {
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                dc->SetPixel(x, y,
                             kovanta::SliderDisabledColour(dc->GetPixel(x, y), m_crBackground));
    }
}

void CSliderCustom::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    Draw(&mem);
}

// The position travels in 16 bits, so -5 arrives as 65531 unless the parent reads the word as
// signed; GetPos returns the whole int.
void CSliderCustom::Notify(UINT code, bool post) {
    CWnd* parent = GetParent();
    if (!parent) return;
    // The same identity in all three, so that a parent that previews while dragging and commits
    // on the release knows both come from this slider.
    const WPARAM wParam = MAKEWPARAM(WORD(code), WORD(m_nPos));
    const LPARAM lParam = reinterpret_cast<LPARAM>(m_hWnd);
    if (post)
        parent->PostMessage(WM_HSCROLL, wParam, lParam);
    else
        parent->SendMessage(WM_HSCROLL, wParam, lParam);
}

void CSliderCustom::OnLButtonDown(UINT, POINT point) {
    m_bDragging = TRUE;
    // Keeps the moves and the release coming here when the pointer leaves the window; x may then
    // be negative or beyond the width, and SetPos clamps the value.
    SetCapture();
    SetPos(kovanta::SliderPressValue(point.x, m_nMin, m_dScale));
    Notify(SB_THUMBPOSITION, false);
    Invalidate(TRUE);
    Default();
}

void CSliderCustom::OnMouseMove(UINT, POINT point) {
    if (m_bDragging) {
        SetPos(kovanta::SliderDragValue(point.x, m_nMin, m_dScale));
        Notify(SB_THUMBTRACK, true);
        Invalidate(TRUE);
    }
    Default();
}

void CSliderCustom::OnLButtonUp(UINT, POINT) {
    // The flag is already cleared, so a parent that asks IsDragging during SB_ENDSCROLL gets
    // FALSE.
    m_bDragging = FALSE;
    ::ReleaseCapture();
    Notify(SB_ENDSCROLL, false);
    Default();
}
