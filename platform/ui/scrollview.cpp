/*
 * Shows a window onto a picture larger than the client area. SetScrollSizes stores the sizes and
 * UpdateBars turns them into bar ranges and pages; the position lives in the window's bars alone,
 * with no copy in the class. Bar messages, the wheel and ScrollToPosition are all turned into a
 * distance for OnScrollBy, which limits it, moves the picture and then the thumbs. OnPrepareDC
 * reads the same position to shift drawing, so picture and bars agree.
 */
#include "platform/ui/scrollview.h"

#include <algorithm>

#include "platform/gdi/syscolor.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {
// Lines a wheel notch scrolls, as the desktop's default.
constexpr int kWheelLines = 3;
}  // namespace

CScrollView::CScrollView() = default;

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
    m_nMapMode = mapMode;
    m_totalLog = total;
    // The total is used as pixels without conversion, since OnPrepareDC draws in MM_TEXT; a
    // negative extent counts as 0.
    m_totalDev = SIZE{std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy)};
    m_pageDev = page;
    m_lineDev = line;
    // Zero asks for a default: a tenth of the total for a page, a tenth of the page for a line. A
    // total of 1000 gives 100 and 10.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    // Without a window the sizes are only stored; OnSize sets up the bars later.
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
    mapMode = m_nMapMode;
    total = m_totalDev;
    page = m_pageDev;
    line = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pos) {
    const CPoint now = GetDeviceScrollPosition();
    // OnScrollBy limits the target to the range and ignores a direction that has no bar.
    OnScrollBy(SIZE{pos.x - now.x, pos.y - now.y}, TRUE);
}

void CScrollView::UpdateBars() {
    // SetScrollInfo may show or hide a bar, which sends WM_SIZE at once and comes back here
    // through OnSize. The flag ends that nested call before it changes the bars half way through.
    if (m_insideUpdate || !m_hWnd) return;
    m_insideUpdate = true;
    // The room with no bars decides which bars are needed; a bar takes room from the other
    // direction.
    RECT client;
    GetClientRect(&client);
    int width = client.right, height = client.bottom;
    const DWORD style = GetStyle();
    // Bars now showing have already been taken off the client area, so their room is added back.
    if (style & WS_VSCROLL) width += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) height += GetSystemMetrics(SM_CYHSCROLL);
    bool needH = m_totalDev.cx > width;
    bool needV = m_totalDev.cy > height;
    // With 200 x 100 of room, a total of 250 x 95 and bars 17 thick, the horizontal bar leaves 83
    // of height, so the vertical one is needed too. One check each way is enough, as a second bar
    // means both are on.
    if (needH && !needV) needV = m_totalDev.cy > height - GetSystemMetrics(SM_CYHSCROLL);
    if (needV && !needH) needH = m_totalDev.cx > width - GetSystemMetrics(SM_CXVSCROLL);
    if (needV) width -= GetSystemMetrics(SM_CXVSCROLL);
    if (needH) height -= GetSystemMetrics(SM_CYHSCROLL);
    const CPoint before = GetDeviceScrollPosition();
    struct Axis {
        int bar;
        bool need;
        LONG total;
        int room;
    } axes[] = {{SB_HORZ, needH, m_totalDev.cx, width}, {SB_VERT, needV, m_totalDev.cy, height}};
    for (const Axis& a : axes) {
        // An unneeded direction keeps range 0 to 0, which hides its bar and returns its position
        // to 0.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        if (a.need) {
            // nMax is the last pixel, not the count. A total of 500 in a room of 200 gives 499 and
            // page 200, so the highest position is 300.
            info.nMax = a.total - 1;
            info.nPage = UINT(std::max(0, a.room));
        }
        ::SetScrollInfo(m_hWnd, a.bar, &info, TRUE);
    }
    // Limiting the range may have moved the position: the picture follows.
    const CPoint after = GetDeviceScrollPosition();
    if (after.x != before.x || after.y != before.y) Invalidate(TRUE);
    m_insideUpdate = false;
}

BOOL CScrollView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
    // The low byte holds the horizontal code, the high byte the vertical one. The handlers below
    // put 0xFF in the other byte, which matches no case and leaves that distance 0.
    const UINT codes[2] = {scrollCode & 0xFF, (scrollCode >> 8) & 0xFF};
    const LONG lines[2] = {m_lineDev.cx, m_lineDev.cy};
    const LONG pages[2] = {m_pageDev.cx, m_pageDev.cy};
    const int bars[2] = {SB_HORZ, SB_VERT};
    LONG delta[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const int now = GetScrollPos(bars[axis]);
        int min = 0, max = 0;
        GetScrollRange(bars[axis], &min, &max);
        switch (codes[axis]) {
            case SB_TOP:
                delta[axis] = min - now;
                break;
            case SB_BOTTOM:
                // This overshoots by almost a page; OnScrollBy cuts it back to the highest
                // position.
                delta[axis] = max - now;
                break;
            case SB_LINEUP:
                delta[axis] = -lines[axis];
                break;
            case SB_LINEDOWN:
                delta[axis] = lines[axis];
                break;
            case SB_PAGEUP:
                delta[axis] = -pages[axis];
                break;
            case SB_PAGEDOWN:
                delta[axis] = pages[axis];
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                delta[axis] = int(pos) - now;
                break;
            default:
                break;
        }
    }
    return OnScrollBy(SIZE{delta[0], delta[1]}, doScroll);
}

// Answers whether anything moves; with doScroll FALSE it only tests and changes nothing.
BOOL CScrollView::OnScrollBy(SIZE scroll, BOOL doScroll) {
    const DWORD style = GetStyle();
    LONG moved[2] = {0, 0};
    const int bars[2] = {SB_HORZ, SB_VERT};
    const LONG wanted[2] = {scroll.cx, scroll.cy};
    const DWORD barStyles[2] = {WS_HSCROLL, WS_VSCROLL};
    for (int axis = 0; axis < 2; ++axis) {
        if (!(style & barStyles[axis]) || wanted[axis] == 0) continue;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(m_hWnd, bars[axis], &info);
        const int limit = std::max(info.nMin, info.nMax - std::max(int(info.nPage) - 1, 0));
        // Only the distance really left is scrolled: at 290 with limit 300, a wish for 50 moves
        // 10.
        const int target = std::clamp(int(info.nPos + wanted[axis]), info.nMin, limit);
        moved[axis] = target - info.nPos;
    }
    if (moved[0] == 0 && moved[1] == 0) return FALSE;
    if (doScroll) {
        const CPoint now = GetDeviceScrollPosition();
        // The picture moves against the position, by exactly the limited distance. A different
        // amount would leave the kept pixels out of line with what is painted next.
        ScrollWindow(-moved[0], -moved[1]);
        if (moved[0]) SetScrollPos(SB_HORZ, now.x + moved[0]);
        if (moved[1]) SetScrollPos(SB_VERT, now.y + moved[1]);
    }
    return TRUE;
}

void CScrollView::OnPrepareDC(CDC* dc, void* printInfo) {
    if (dc) {
        dc->SetMapMode(MM_TEXT);
        const CPoint pos = GetDeviceScrollPosition();
        // At position 120 a line drawn at y 150 appears at 30.
        dc->SetViewportOrg(-pos.x, -pos.y);
    }
    CView::OnPrepareDC(dc, printInfo);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
    // The base class handles the new size before the bars are fitted to it.
    CView::OnSize(type, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // A non-null `bar` is a scroll bar control, not the frame's own bar, and is left to the base
    // class.
    if (bar) return CView::OnHScroll(code, pos, bar);
    OnScroll(MAKEWORD(BYTE(code), 0xFF), pos);
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (bar) return CView::OnVScroll(code, pos, bar);
    OnScroll(MAKEWORD(0xFF, BYTE(code)), pos);
}

BOOL CScrollView::OnMouseWheel(UINT, short delta, POINT) {
    // Three lines a notch, never more than a page; vertical when there is a vertical bar.
    const bool vertical = GetStyle() & WS_VSCROLL;
    if (!vertical && !(GetStyle() & WS_HSCROLL)) return FALSE;
    const LONG line = vertical ? m_lineDev.cy : m_lineDev.cx;
    const LONG page = vertical ? m_pageDev.cy : m_pageDev.cx;
    // A positive delta means rolling up, hence the minus. Multiplying first keeps parts of a
    // notch: with 10-pixel lines, 120 gives -30 and 40 gives -10.
    LONG step = LONG(-delta) * kWheelLines * line / WHEEL_DELTA;
    step = std::clamp(step, -page, page);
    const BOOL scrolled = OnScrollBy(vertical ? SIZE{0, step} : SIZE{step, 0}, TRUE);
    // Paints the uncovered strip at once, so that quick wheel turns don't leave it blank until the
    // next paint message.
    if (scrolled) UpdateWindow();
    return scrolled;
}
