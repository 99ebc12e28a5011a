/*
 * Draws a scroll bar from skin elements and turns mouse, wheel and timer input into positions.
 * Input ends in SetScrollPos, which limits the position and tells the notify window; the callers
 * then invalidate, and painting derives the thumb from position, range and page. Two values link
 * the halves: m_dScale, the range units per track pixel, which must be recalculated when range or
 * length changes, and m_nThumbLength, which DrawTrack sets and the pointer arithmetic reads. Focus
 * picks the active or inactive pictures, and a held arrow repeats its step by timer until release,
 * loss of capture or destruction.
 */
#include "uikit/scrollbarcustom.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winmsg.h"
#include "uikit/base/memdc.h"
#include "uikit/base/skinmngr.h"

namespace {

constexpr int kGripGap = 5;
// Length a thumb needs beyond one grip before a grip is drawn on it.
constexpr int kGripRoom = 10;

// The elements of one set (active or inactive) of the bar.
struct BarElements {
    const char* up;
    const char* down;
    const char* left;
    const char* right;
    const char* vertStart;
    const char* vertEnd;
    const char* vertMiddle;
    const char* vertGrip;
    const char* horzStart;
    const char* horzEnd;
    const char* horzMiddle;
    const char* horzGrip;
    const char* vertBack;
    const char* horzBack;
};

constexpr BarElements kActive = {
    "IDB_SCROLL_BUTTON_UP",
    "IDB_SCROLL_BUTTON_DOWN",
    "IDB_SCROLL_BUTTON_LEFT",
    "IDB_SCROLL_BUTTON_RIGHT",
    "IDB_SCROLL_VERT_SCROLLER_UP",
    "IDB_SCROLL_VERT_SCROLLER_DOWN",
    "IDB_SCROLL_VERT_SCROLLER_CENTER",
    "IDB_SCROLL_VERT_SCROLLER_THUMB",
    "IDB_SCROLL_HORZ_SCROLLER_LEFT",
    "IDB_SCROLL_HORZ_SCROLLER_RIGHT",
    "IDB_SCROLL_HORZ_SCROLLER_CENTER",
    "IDB_SCROLL_HORZ_SCROLLER_THUMB",
    "IDB_SCROLL_VERT_BACKGROUND",
    "IDB_SCROLL_HORZ_BACKGROUND",
};
// The backgrounds are those of the active set, so a focus change alters the arrows and thumb but
// not the track behind them.
constexpr BarElements kInactive = {
    "IDB_SCROLL_BUTTON_UP_2",
    "IDB_SCROLL_BUTTON_DOWN_2",
    "IDB_SCROLL_BUTTON_LEFT_2",
    "IDB_SCROLL_BUTTON_RIGHT_2",
    "IDB_SCROLL_VERT_SCROLLER_UP_2",
    "IDB_SCROLL_VERT_SCROLLER_DOWN_2",
    "IDB_SCROLL_VERT_SCROLLER_CENTER_2",
    "IDB_SCROLL_VERT_SCROLLER_THUMB_2",
    "IDB_SCROLL_HORZ_SCROLLER_LEFT_2",
    "IDB_SCROLL_HORZ_SCROLLER_RIGHT_2",
    "IDB_SCROLL_HORZ_SCROLLER_CENTER_2",
    "IDB_SCROLL_HORZ_SCROLLER_THUMB_2",
    "IDB_SCROLL_VERT_BACKGROUND",
    "IDB_SCROLL_HORZ_BACKGROUND",
};

struct ElementSize {
    int along = 0;   // length along the bar
    int across = 0;  // breadth across it
};

// An unknown element measures 0 by 0, which the tiling in DrawTrack takes as nothing to draw.
ElementSize SizeOf(const char* name, bool vertical) {
    RECT r{};
    if (!g_skinMngr.GetElementRect(CString(name), &r)) return {};
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    return vertical ? ElementSize{h, w} : ElementSize{w, h};
}

bool Exists(const char* name) {
    return g_skinMngr.FindElement(CString(name)) >= 0;
}

// Converting a double outside int's range is undefined, so such values stop at the limits. The
// negated comparisons also catch NaN, which becomes INT_MIN.
int TruncToInt(double v) {
    if (!(v > double(INT_MIN))) return INT_MIN;
    if (!(v < double(INT_MAX))) return INT_MAX;
    return int(v);
}

}  // namespace

IMPLEMENT_DYNCREATE(CScrollBarCustom, CWnd)

BEGIN_MESSAGE_MAP(CScrollBarCustom, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_WM_MOUSEWHEEL()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CScrollBarCustom::CScrollBarCustom(BOOL bVertical) : m_bVertical(bVertical) {}

CScrollBarCustom::~CScrollBarCustom() {
    // Destroyed here, while the object is still a CScrollBarCustom, so that OnDestroy is reached;
    // in the base destructor this class's message map would no longer apply.
    DestroyWindow();
}

int CScrollBarCustom::BarLength() const {
    if (!m_hWnd) return 0;
    CRect rc;
    GetClientRect(&rc);
    return m_bVertical ? rc.Height() : rc.Width();
}

int CScrollBarCustom::GetTrackLength() const {
    // Zero or negative when the arrows fill the bar or there is no window; DrawTrack checks for
    // that.
    return BarLength() - 2 * kArrowCell;
}

void CScrollBarCustom::RecalcScale() {
    // The subtraction is done in double because the span of two ints can exceed int. A range of 0
    // to 1000 on a 200-pixel track gives 5 units per pixel; a track of 0 takes the span itself and
    // avoids the division.
    const double span = double(m_nMax) - double(m_nMin);
    const int track = GetTrackLength();
    m_dScale = track == 0 ? span : span / track;
}

void CScrollBarCustom::Relayout() {
    m_nArrowWidth = kArrowCell;
    m_nArrowHeight = kArrowCell;
    RecalcScale();
    SetActive(m_bActive);
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    const int cx = m_bVertical ? kArrowCell : rc.Width();
    const int cy = m_bVertical ? rc.Height() : kArrowCell;
    // Sets the breadth to one arrow cell, keeps the length, and shows the bar, so SetNotifyWnd
    // shows it too.
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CScrollBarCustom::SetNotifyWnd(HWND hwnd) {
    Relayout();
    m_hNotifyWnd = hwnd;
}

void CScrollBarCustom::SetScrollRange(int nMin, int nMax, BOOL) {
    m_nMin = nMin;
    m_nMax = nMax;
    RecalcScale();
}

void CScrollBarCustom::GetScrollRange(int* pMin, int* pMax) const {
    if (pMin) *pMin = m_nMin;
    if (pMax) *pMax = m_nMax;
}

// Limits the page to the range in force now, so the range has to be set first: with 0 to 100, a
// page of 250 becomes 100.
void CScrollBarCustom::SetPageSize(int nPage) {
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    // The span is taken only when it is below nPage, so it cannot exceed INT_MAX and needs only
    // the lower bound.
    m_nPage = nPage > span ? int(std::max<long long>(span, INT_MIN)) : nPage;
}

// The upper limit is applied last, so an inverted range puts every position at m_nMax. Nothing is
// redrawn here; callers invalidate.
void CScrollBarCustom::SetScrollPos(int nPos, BOOL bNotify) {
    if (nPos < m_nMin) nPos = m_nMin;
    if (nPos > m_nMax) nPos = m_nMax;
    m_nPos = nPos;
    // The scroll message carries only 16 bits of the position: 70000 arrives as 4464. The message
    // posted after it carries the whole value, and is handled later than the sent one.
    if (!bNotify || !m_hNotifyWnd) return;
    ::SendMessage(m_hNotifyWnd, m_bVertical ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(SB_THUMBPOSITION, WORD(m_nPos)), 0);
    ::PostMessage(m_hNotifyWnd, m_bVertical ? WM_SCROLLBAR_VPOS : WM_SCROLLBAR_HPOS, WPARAM(m_nPos),
                  0);
}

void CScrollBarCustom::Enable(BOOL bEnable) {
    m_bEnabled = bEnable;
    if (m_hWnd) EnableWindow(bEnable);
}

void CScrollBarCustom::SetActive(BOOL bActive) {
    m_bActive = bActive;
    if (m_hWnd) Invalidate(TRUE);
}

void CScrollBarCustom::StepLine(BOOL bDecrement, CScrollBarCustom* pBar) {
    if (!pBar) return;
    // Added in 64 bits, so a step near the ends of int cannot wrap round; SetScrollPos then limits
    // the result to the range.
    const long long next = static_cast<long long>(pBar->m_nPos) +
                           (bDecrement ? -static_cast<long long>(pBar->m_nLine) : pBar->m_nLine);
    pBar->SetScrollPos(int(std::clamp<long long>(next, INT_MIN, INT_MAX)), TRUE);
    if (pBar->m_hWnd) pBar->Invalidate(TRUE);
}

int CScrollBarCustom::ThumbLengthFor(int trackLength, int span, int page, int gripLength,
                                     int minLength, bool* drawGrip) {
    // A span or page of 0 (or an inverted range) leaves no share to show: the minimal thumb.
    int tl = 0;
    // The thumb's share of the track is the page's share of the range: track 200, span 1000 and
    // page 100 give 20.
    if (span > 0 && page > 0) tl = TruncToInt(double(trackLength) / (double(span) / page));
    bool grip = true;
    // The minimum applies only to a thumb too short for a grip. A length of 20 with a grip of 12
    // is below 22, so it loses the grip and grows to a minimum of, say, 25.
    if (tl < gripLength + kGripRoom) {
        grip = false;
        if (tl < minLength) tl = minLength;
    }
    if (drawGrip) *drawGrip = grip;
    return tl;
}

int CScrollBarCustom::GetThumbOffset() const {
    // A scale of 0 (an empty range) keeps the thumb at the track's start.
    int offset = m_dScale == 0.0 ? 0 : TruncToInt(m_nPos / m_dScale);
    // Keeps the whole thumb on the track: position 900 at scale 5 gives 180, but a thumb of 40 on
    // a track of 200 stops at 160. The limit at 0 comes last, for a thumb longer than the track.
    offset = std::min(offset, GetTrackLength() - m_nThumbLength);
    return std::max(offset, 0);
}

int CScrollBarCustom::PositionAt(int offset) const {
    // Takes a client coordinate and centres the thumb on it. A point 120 pixels past the first
    // arrow cell, with a thumb of 40 and scale 5, gives (120 - 20) * 5 = 500. Results outside the
    // range are left to SetScrollPos.
    return TruncToInt((offset - kArrowCell - m_nThumbLength / 2) * m_dScale);
}

void CScrollBarCustom::DrawButtons(CDC* pDC) {
    const BarElements& set = m_bActive ? kActive : kInactive;
    const int srcY = m_bArrowHeld ? kArrowCell : 0;
    CRect rc;
    GetClientRect(&rc);
    const char* first = m_bVertical ? set.up : set.left;
    const char* second = m_bVertical ? set.down : set.right;
    g_skinMngr.DrawElement(pDC, CString(first), rc.left, rc.top, kArrowCell, kArrowCell, 0, srcY);
    if (m_bVertical)
        g_skinMngr.DrawElement(pDC, CString(second), rc.left, rc.bottom - kArrowCell, kArrowCell,
                               kArrowCell, 0, srcY);
    else
        g_skinMngr.DrawElement(pDC, CString(second), rc.right - kArrowCell, rc.top, kArrowCell,
                               kArrowCell, 0, srcY);
}

void CScrollBarCustom::DrawTrack(CDC* pDC) {
    const BarElements& set = m_bActive ? kActive : kInactive;
    const char* all[] = {set.vertStart, set.vertEnd,    set.vertMiddle, set.vertGrip, set.horzStart,
                         set.horzEnd,   set.horzMiddle, set.horzGrip,   set.vertBack, set.horzBack};
    // One missing element, even of the other orientation, leaves the track undrawn and
    // m_nThumbLength as it was.
    for (const char* name : all)
        if (!Exists(name)) return;

    const bool v = m_bVertical != FALSE;
    const char* startName = v ? set.vertStart : set.horzStart;
    const char* endName = v ? set.vertEnd : set.horzEnd;
    const char* middleName = v ? set.vertMiddle : set.horzMiddle;
    const char* gripName = v ? set.vertGrip : set.horzGrip;
    const char* backName = v ? set.vertBack : set.horzBack;
    const ElementSize start = SizeOf(startName, v);
    const ElementSize end = SizeOf(endName, v);
    const ElementSize middle = SizeOf(middleName, v);
    const ElementSize grip = SizeOf(gripName, v);
    const ElementSize back = SizeOf(backName, v);

    const int track = GetTrackLength();
    if (track <= 0) return;
    bool drawGrip = false;
    // Both caps and one middle piece make the shortest thumb, as the caps of the shared set
    // have the same length.
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    // Stored before GetThumbOffset is called, which needs it, and kept for PositionAt, so pointer
    // input works with the thumb last drawn.
    m_nThumbLength =
        ThumbLengthFor(track, int(std::clamp<long long>(span, INT_MIN, INT_MAX)), m_nPage,
                       grip.along, start.along + start.along + middle.along, &drawGrip);
    const int tl = m_nThumbLength;
    const int offset = GetThumbOffset();

    // The track is composed in its own bitmap so that a thumb longer than the track is cut at
    // its end, then copied in after the first arrow cell.
    const int breadth = kArrowCell;
    const int w = v ? breadth : track;
    const int h = v ? track : breadth;
    CDC trackDC;
    if (!trackDC.CreateCompatibleDC(pDC)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, w, h)) return;
    CBitmap* old = trackDC.SelectObject(&bitmap);

    // Maps positions along and across the bar to x and y, so the drawing below is written once for
    // both orientations.
    auto put = [&](const char* name, int along, int across, int length, int breadthPx) {
        if (v)
            g_skinMngr.DrawElement(&trackDC, CString(name), across, along, breadthPx, length);
        else
            g_skinMngr.DrawElement(&trackDC, CString(name), along, across, length, breadthPx);
    };
    // Runs of a piece tiled at its natural size, the last one cut to what remains.
    auto tile = [&](const char* name, const ElementSize& piece, int from, int length) {
        if (piece.along <= 0 || length <= 0) return;
        // A length of 50 with a piece of 16 gives three whole pieces and a rest of 2.
        const int n = length / piece.along;
        for (int i = 0; i < n; ++i) put(name, from + i * piece.along, 0, piece.along, piece.across);
        const int rest = length - n * piece.along;
        if (rest > 0) put(name, from + n * piece.along, 0, rest, piece.across);
    };

    tile(backName, back, 0, track);

    put(startName, offset, 0, start.along, start.across);
    // Negative when the thumb is shorter than its two caps; the end cap then follows the start cap
    // directly. A run as long as the track would put the end cap past its end, so it is left out.
    const int middleRun = tl - start.along - end.along;
    // Whatever lies past the track's end is cut anyway.
    tile(middleName, middle, offset + start.along, std::min(middleRun, track));
    if (middleRun < track)
        put(endName, offset + start.along + std::max(middleRun, 0), 0, end.along, end.across);

    if (drawGrip && grip.along > 0) {
        // One to three grips, centred as a group: a thumb of 60 with grips of 8 gives 60 / 18 = 3,
        // a group of 3 * 8 + 2 * 5 = 34, and a first grip 13 pixels into the thumb.
        const int k = std::clamp(tl / (grip.along + kGripRoom), 1, 3);
        const int g = k * grip.along + (k - 1) * kGripGap;
        const int across = breadth / 2 - grip.across / 2;
        for (int j = 0; j < k; ++j)
            put(gripName, offset + (tl - g) / 2 + j * (grip.along + kGripGap), across, grip.along,
                grip.across);
    }

    pDC->BitBlt(v ? 0 : kArrowCell, v ? kArrowCell : 0, w, h, &trackDC, 0, 0, SRCCOPY);
    // The bitmap is destroyed before trackDC, being declared after it, and must not be selected
    // into a DC by then.
    trackDC.SelectObject(old);
}

void CScrollBarCustom::DrawBar(CDC* pDC) {
    if (!m_hWnd || !pDC) return;
    CRect rc;
    GetClientRect(&rc);
    if (!m_bEnabled) {
        // A disabled bar shows no parts. Every window keeps its own picture here, so it clears
        // it to the face colour (the album container's margin) instead of leaving the arrows
        // and the thumb it showed while enabled.
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    CMemDC mem(pDC, rc);
    DrawButtons(&mem);
    DrawTrack(&mem);
}

void CScrollBarCustom::OnPaint() {
    CPaintDC dc(this);
    DrawBar(&dc);
}

// bStepDown means towards smaller positions: StepLine takes it as bDecrement, and the first arrow,
// at the top or left, passes TRUE.
void CScrollBarCustom::StartArrow(BOOL bStepDown) {
    m_bArrowHeld = TRUE;
    m_bStepDown = bStepDown;
    // One step at once, then one per timer period until the release.
    StepLine(m_bStepDown, this);
    SetTimer(kStepTimer, kStepMs);
}

// A release comes here twice, from OnLButtonUp and from the capture change it causes. The flag is
// already clear the second time, so there is no second redraw.
void CScrollBarCustom::StopArrow() {
    KillTimer(kStepTimer);
    if (m_bArrowHeld) Invalidate(TRUE);
    m_bArrowHeld = FALSE;
}

void CScrollBarCustom::PositionFromPointer(POINT point) {
    SetScrollPos(PositionAt(m_bVertical ? point.y : point.x), TRUE);
}

void CScrollBarCustom::OnLButtonDown(UINT, POINT point) {
    // With the capture, moves and the release arrive even when the pointer leaves the bar.
    SetCapture();
    const int at = m_bVertical ? point.y : point.x;
    if (at < kArrowCell) {
        StartArrow(TRUE);
        return;
    }
    if (at >= BarLength() - kArrowCell) {
        StartArrow(FALSE);
        return;
    }
    PositionFromPointer(point);
    // A press on the track gives the focus to the notify window, not to the bar.
    if (m_hNotifyWnd) ::SetFocus(m_hNotifyWnd);
    Invalidate(TRUE);
    Default();
}

void CScrollBarCustom::OnMouseMove(UINT nFlags, POINT point) {
    // Dragging off a held arrow must not move the thumb.
    if (m_bArrowHeld) return;
    if (nFlags & MK_LBUTTON) {
        PositionFromPointer(point);
        Invalidate(FALSE);
    }
    Default();
}

void CScrollBarCustom::OnLButtonUp(UINT, POINT) {
    StopArrow();
    if (GetCapture() == this) ::ReleaseCapture();
    Default();
}

void CScrollBarCustom::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStepTimer) return;
    // A tick already queued when the arrow was let go may still arrive; it must not step.
    if (!m_bArrowHeld) {
        KillTimer(kStepTimer);
        return;
    }
    StepLine(m_bStepDown, this);
}

void CScrollBarCustom::OnCaptureChanged(CWnd* pWnd) {
    // The press ends when another window takes the mouse, release or not.
    if (pWnd != this) StopArrow();
    Default();
}

BOOL CScrollBarCustom::OnMouseWheel(UINT, short zDelta, POINT) {
    if (m_bArrowHeld || !m_bVertical) return TRUE;
    // One line per message, whatever the size of zDelta; turning the wheel away from the user
    // lowers the position. A horizontal bar takes the message without moving.
    StepLine(zDelta >= 0, this);
    return TRUE;
}

void CScrollBarCustom::OnSize(UINT, int, int) {
    Default();
    CRect rc;
    GetClientRect(&rc);
    const int minW = m_bVertical ? kArrowCell : 2 * kArrowCell;
    const int minH = m_bVertical ? 2 * kArrowCell : kArrowCell;
    // Growing the window brings a nested WM_SIZE, which finds the minimum met and stops there. The
    // scale is recalculated afterwards from the final length.
    if (rc.Width() < minW || rc.Height() < minH)
        SetWindowPos(&wndTop, 0, 0, std::max(int(rc.Width()), minW),
                     std::max(int(rc.Height()), minH), SWP_NOMOVE);
    RecalcScale();
}

void CScrollBarCustom::OnSetFocus(CWnd*) {
    Default();
    SetActive(TRUE);
}

void CScrollBarCustom::OnKillFocus(CWnd*) {
    Default();
    SetActive(FALSE);
}

void CScrollBarCustom::OnDestroy() {
    // The timer belongs to the window, so it is stopped while the window still exists.
    KillTimer(kStepTimer);
    m_bArrowHeld = FALSE;
    Default();
}
