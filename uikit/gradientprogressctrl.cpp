/*
 * Paints a progress bar as a row of colour bands, with plain background beyond the position. The
 * control keeps its own range, position and step, so they can be set before the window exists, and
 * passes them on to the native control once it does. OnPaint turns the position into a length and
 * DrawGradient lays the bands up to it, using the free functions for band count, colour and edges.
 */
#include "uikit/gradientprogressctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/res/resdefs.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"

namespace kovanta {

namespace {

// A COLORREF holds red in the low byte, then green, then blue, hence shifts of 0, 8 and 16.
int Component(COLORREF color, int shift) {
    return int((color >> shift) & 0xFF);
}

// The three per-component differences the bands share out, and their count.
struct Spread {
    int diff[3];
    int count;
};

// The largest difference sets the count, so that component moves by one per band. From
// RGB(200,100,0) to RGB(0,150,0) the differences are -200, 50 and 0, which makes 200 bands.
Spread SpreadOf(COLORREF start, COLORREF end) {
    Spread s{};
    for (int c = 0; c < 3; ++c) {
        s.diff[c] = Component(end, 8 * c) - Component(start, 8 * c);
        s.count = std::max(s.count, std::abs(s.diff[c]));
    }
    if (s.count == 0) {
        // Equal colours shade from the start colour towards twice its value.
        for (int c = 0; c < 3; ++c) {
            s.diff[c] = Component(start, 8 * c);
            s.count = std::max(s.count, s.diff[c]);
        }
        // Both colours are black; any count above zero will do, as the callers divide by it.
        if (s.count == 0) s.count = 255;
    }
    return s;
}

}  // namespace

int GradientBandCount(COLORREF start, COLORREF end) {
    return SpreadOf(start, end).count;
}

// In that example band 100 is RGB(100,125,0). The last band, 199, stops just short of the end
// colour.
COLORREF GradientBandColor(COLORREF start, COLORREF end, int band) {
    const Spread s = SpreadOf(start, end);
    COLORREF color = 0;
    for (int c = 0; c < 3; ++c) {
        const float increment = float(s.diff[c]) / float(s.count);
        const int value = int(float(Component(start, 8 * c)) + float(band) * increment);
        color |= COLORREF(value & 0xFF) << (8 * c);
    }
    return color;
}

// Each edge is worked out from the start instead of adding up widths, so neighbouring bands share
// it and leave no gap: 300 pixels in 200 bands give 0, 1, 3, 4. With more bands than pixels some
// are empty.
int GradientBandEdge(int length, int count, int edge) {
    const float bandLength = float(length) / float(count);
    return int(float(edge) * bandLength);
}

// Position 25 in a range of 0 to 100 over 200 pixels gives 50. -1 means there is nothing to draw.
int GradientFillLength(int position, int lower, int upper, int length) {
    if (position <= lower || position > upper || upper <= 0) return -1;
    return int(float(position) / float(upper) * float(length));
}

}  // namespace kovanta

BEGIN_MESSAGE_MAP(CGradientProgressCtrl, CProgressCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGradientProgressCtrl::~CGradientProgressCtrl() {
    DestroyWindow();
}

void CGradientProgressCtrl::SetRange(short nLower, short nUpper) {
    SetRange32(nLower, nUpper);
}

// A new range also puts the position back to its lower end.
void CGradientProgressCtrl::SetRange32(int nLower, int nUpper) {
    m_nLower = nLower;
    m_nUpper = nUpper;
    m_nPos = nLower;
    if (m_hWnd) CProgressCtrl::SetRange32(nLower, nUpper);
}

int CGradientProgressCtrl::SetPos(int nPos) {
    const int before = m_nPos;
    m_nPos = nPos;
    if (m_hWnd) CProgressCtrl::SetPos(nPos);
    return before;
}

int CGradientProgressCtrl::SetStep(int nStep) {
    const int before = m_nStep;
    m_nStep = nStep;
    if (m_hWnd) CProgressCtrl::SetStep(nStep);
    return before;
}

// The native control steps its own position, but painting reads m_nPos, so both have to advance.
int CGradientProgressCtrl::StepIt() {
    const int before = m_nPos;
    m_nPos += m_nStep;
    if (m_hWnd) CProgressCtrl::StepIt();
    return before;
}

void CGradientProgressCtrl::DrawGradient(CDC* dc, const RECT& rc, int fill, bool vertical) {
    CMemDC mem(dc, CRect(rc));
    const int length = vertical ? rc.bottom : rc.right;
    const int breadth = (vertical ? rc.right : rc.bottom) + 1;
    auto fillAlong = [&](int from, int to, COLORREF color) {
        if (vertical)
            mem.FillSolidRect(0, from, breadth, to - from, color);
        else
            mem.FillSolidRect(from, 0, to - from, breadth, color);
    };
    const int count = kovanta::GradientBandCount(m_clrStart, m_clrEnd);
    for (int i = 0; i < count; ++i) {
        const int from = kovanta::GradientBandEdge(length, count, i);
        const int to = kovanta::GradientBandEdge(length, count, i + 1);
        fillAlong(from, to, kovanta::GradientBandColor(m_clrStart, m_clrEnd, i));
        // The band that passes the fill is drawn whole: with 300 pixels, 200 bands and a fill of
        // 100, colour ends at 102 and the background takes the rest. A full bar never gets here.
        if (to > fill) {
            fillAlong(to, length, m_clrBkGround);
            break;
        }
    }
}

void CGradientProgressCtrl::OnPaint() {
    // Constructed before the early return, because it validates the area; otherwise WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const int fill =
        kovanta::GradientFillLength(m_nPos, m_nLower, m_nUpper, vertical ? rc.bottom : rc.right);
    if (fill < 0) return;  // the bar keeps what it showed
    DrawGradient(&dc, rc, fill, vertical);
}
