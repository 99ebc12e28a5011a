/*
 * Frames a scroll view with a margin and two custom scroll bars that mirror its range, page and
 * position. SetView should come before CreateScrollBars, which passes the view's window to the
 * bars as the one to notify. A resize runs RecalcLayout, which computes the rectangles, places the
 * view and calls SyncScrollBars; that copies the view's scroll data to the bars and lets
 * UpdateRegion decide which are needed. The geometry itself is worked out by two functions that
 * touch no window. Wheel and key messages are handed to the view if it implements
 * IAlbumContainerClient.
 */
#include "uikit/albumcontainer.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/winapi.h"
#include "uikit/base/memdc.h"
#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNCREATE(CAlbumContainer, CView)

BEGIN_MESSAGE_MAP(CAlbumContainer, CView)
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kMarginColour = 0xF0F0F0;
}  // namespace

namespace kovanta {

// r0 is the area inside the margin; r1, r2 and r3 are that area made longer, wider or both by one
// bar thickness. The two bars lie inside r0 and leave the corner free. With a 400 by 300 client, a
// margin of 4 and bars of 16, r0 is 4, 4, 396, 296, the horizontal bar 4, 280, 380, 296 and the
// vertical one 380, 4, 396, 280.
ContainerRects ComputeContainerRects(const RECT& client, int margin) {
    constexpr int bar = CAlbumContainer::kBarThickness;
    ContainerRects r;
    r.r0 = CRect(client);
    r.r0.DeflateRect(margin, margin);
    r.r1 = r.r0;
    r.r1.bottom += bar;
    r.r2 = r.r0;
    r.r2.right += bar;
    r.r3 = r.r0;
    r.r3.right += bar;
    r.r3.bottom += bar;
    r.rh = CRect(r.r0.left, r.r0.bottom - bar, r.r0.right - bar, r.r0.bottom);
    r.rv = CRect(r.r0.right - bar, r.r0.top, r.r0.right, r.r0.bottom - bar);
    return r;
}

// Picks the bars' lengths and the part of the view left visible, where w and h are the strips to
// keep clear for the bars. The region is relative to the view's own corner, so it starts at 0, 0.
// A single needed bar runs the full length of r0, through the corner.
ContainerCase ComputeContainerCase(const ContainerRects& r, bool needHorz, bool needVert, int w,
                                   int h) {
    constexpr int bar = CAlbumContainer::kBarThickness;
    ContainerCase c;
    c.rh = r.rh;
    c.rv = r.rv;
    if (needHorz && needVert) {
        c.rh.right = r.r0.right - bar;
        c.rv.bottom = r.r0.bottom - bar;
        // With r0 of 392 by 292 and strips of 16, the view shows 376 by 276.
        c.region = CRect(0, 0, r.r0.Width() - w, r.r0.Height() - h);
        c.vertEnabled = c.horzEnabled = true;
    } else if (needHorz) {
        c.rh.right = r.r0.right;
        // r2 is wider than the view, so the region reaches past its right edge, where the window
        // ends anyway; just the bottom strip is cut off.
        c.region = CRect(0, 0, r.r2.Width(), r.r2.Height() - h);
        c.horzEnabled = true;
    } else if (needVert) {
        c.rv.bottom = r.r0.bottom;
        c.region = CRect(0, 0, r.r1.Width() - w, r.r1.Height());
        c.vertEnabled = true;
    } else {
        // When w and h equal the bar thickness, the additions in r3 cancel out and the view shows
        // whole.
        c.region = CRect(0, 0, r.r3.Width() - w, r.r3.Height() - h);
    }
    return c;
}

}  // namespace kovanta

CAlbumContainer::CAlbumContainer() = default;

CAlbumContainer::~CAlbumContainer() = default;

void CAlbumContainer::SetView(CScrollView* view) {
    // The pointer is just borrowed: the container does not delete the view.
    m_pView = view;
}

void CAlbumContainer::ComputeRects() {
    CRect window;
    GetWindowRect(&window);
    // The window rectangle is turned into client coordinates, because the bars and the view are
    // placed as children.
    ScreenToClient(&window);
    m_rects = kovanta::ComputeContainerRects(window, kMargin);
}

BOOL CAlbumContainer::CreateScrollBars() {
    m_pVertBar = std::make_unique<CScrollBarCustom>(TRUE);
    m_pHorzBar = std::make_unique<CScrollBarCustom>(FALSE);
    ComputeRects();
    // The view's built-in bars are disabled, since the custom ones take their place.
    if (m_pView && m_pView->m_hWnd) m_pView->EnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH);
    const HWND notify = m_pView ? m_pView->m_hWnd : nullptr;
    if (!m_pVertBar->Create(nullptr, "VertScrollBar", WS_CHILD | WS_VISIBLE, m_rects.rv, this,
                            kVertBarId))
        return FALSE;
    m_pVertBar->SetNotifyWnd(notify);
    m_pVertBar->SetScrollPos(0, TRUE);
    if (!m_pHorzBar->Create(nullptr, "HorzScrollBar", WS_CHILD | WS_VISIBLE, m_rects.rh, this,
                            kHorzBarId))
        return FALSE;
    m_pHorzBar->SetNotifyWnd(notify);
    m_pHorzBar->SetScrollPos(0, TRUE);
    // This has to wait until both bars have windows, as SyncScrollBars returns without doing
    // anything before that.
    SyncScrollBars();
    return TRUE;
}

void CAlbumContainer::RecalcLayout() {
    // Sizes can arrive before a view is set or has its window; there is nothing to lay out then.
    if (!m_pView || !m_pView->m_hWnd) return;
    CRect client;
    m_pView->GetClientRect(&client);
    m_pView->SetScrollSizes(MM_TEXT, m_pView->GetTotalSize(), client.Size(), SIZE{20, 20});
    ComputeRects();
    m_pView->SetWindowPos(nullptr, m_rects.r0.left, m_rects.r0.top, m_rects.r0.Width(),
                          m_rects.r0.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    SyncScrollBars();
}

void CAlbumContainer::SyncScrollBars() {
    if (!m_pView || !m_pView->m_hWnd || !m_pVertBar || !m_pVertBar->m_hWnd || !m_pHorzBar ||
        !m_pHorzBar->m_hWnd)
        return;
    const CPoint pos = m_pView->GetScrollPosition();
    int mapMode;
    SIZE total, page, line;
    m_pView->GetDeviceScrollSizes(mapMode, total, page, line);
    // Pairs each bar with its direction's values, so one loop serves both: heights and y for the
    // vertical bar, widths and x for the horizontal one.
    struct Axis {
        CScrollBarCustom* bar;
        LONG total, page, pos, line;
    } axes[] = {{m_pVertBar.get(), total.cy, page.cy, pos.y, line.cy},
                {m_pHorzBar.get(), total.cx, page.cx, pos.x, line.cx}};
    for (const Axis& a : axes) {
        a.bar->SetScrollRange(0, a.total, TRUE);
        a.bar->SetPageSize(a.page);
        a.bar->SetScrollPos(a.pos, FALSE);
        a.bar->SetLineSize(a.line);
    }
    // A direction needs its bar when it has a range and the page does not exceed it.
    const bool needVert = total.cy != 0 && page.cy <= total.cy;
    // A page equal to the range still counts as needing the bar: a total of 300 with a page of 300
    // does, a total of 200 does not.
    const bool needHorz = total.cx != 0 && page.cx <= total.cx;
    UpdateRegion(needHorz, needVert);
    Invalidate(TRUE);
}

void CAlbumContainer::UpdateRegion(bool needHorz, bool needVert) {
    // The larger of the custom and the system thickness is taken, so the strip cut from the view
    // is never narrower than the bar.
    const int h = std::max(int(kBarThickness), GetSystemMetrics(SM_CYHSCROLL));
    const int w = std::max(int(kBarThickness), GetSystemMetrics(SM_CXVSCROLL));
    const kovanta::ContainerCase c = kovanta::ComputeContainerCase(m_rects, needHorz, needVert, w, h);
    m_rects.rh = c.rh;
    m_rects.rv = c.rv;
    CRgn region;
    region.CreateRectRgn(c.region.left, c.region.top, c.region.right, c.region.bottom);
    // The system owns a region once it is set on a window. Detach therefore takes it out of the
    // CRgn, whose destructor would otherwise delete it. No redraw is asked for here, because
    // SyncScrollBars invalidates the container afterwards.
    m_pView->SetWindowRgn(static_cast<HRGN>(region.Detach()), FALSE);
    m_pVertBar->Enable(c.vertEnabled);
    m_pHorzBar->Enable(c.horzEnabled);
    // A horizontal bar that is not needed steps aside, so that the view shows its bottom strip
    // (its region takes that strip in these cases); the vertical bar stays, disabled when idle.
    const bool wasShown = m_pHorzBar->IsWindowVisible();
    // The bar's place is read before it is hidden and moved below; afterwards this would give the
    // new place and not the area it uncovered.
    CRect uncovered;
    m_pHorzBar->GetWindowRect(&uncovered);
    ScreenToClient(&uncovered);
    m_pHorzBar->ShowWindow(c.horzEnabled ? SW_SHOWNA : SW_HIDE);
    if (wasShown && !c.horzEnabled) {
        // What lay under the bar, where it stood, is drawn again: the view and the margin.
        ::RedrawWindow(m_hWnd, &uncovered, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    m_pVertBar->SetWindowPos(nullptr, c.rv.left, c.rv.top, c.rv.Width(), c.rv.Height(), flags);
    m_pHorzBar->SetWindowPos(nullptr, c.rh.left, c.rh.top, c.rh.Width(), c.rh.Height(), flags);
    // A bar that changed its length or its enabled state is drawn anew as a whole.
    m_pVertBar->Invalidate(TRUE);
    m_pHorzBar->Invalidate(TRUE);
}

// Refreshes just the positions, for when the view has scrolled but its sizes are unchanged. The
// ranges, pages and region are left to SyncScrollBars.
void CAlbumContainer::UpdateScrollPositions() {
    if (!m_pView || !m_pView->m_hWnd || !m_pVertBar || !m_pHorzBar) return;
    const CPoint pos = m_pView->GetScrollPosition();
    m_pVertBar->SetScrollPos(pos.y, FALSE);
    m_pHorzBar->SetScrollPos(pos.x, FALSE);
    if (m_pVertBar->m_hWnd) m_pVertBar->Invalidate(TRUE);
    if (m_pHorzBar->m_hWnd) m_pHorzBar->Invalidate(TRUE);
}

void CAlbumContainer::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDC dc(&paint, client);
    // The margin around the view; the view and the bars cover the inside.
    CRgn outside, inside;
    outside.CreateRectRgn(client.left, client.top, client.right, client.bottom);
    // On the right and bottom the inside stops short by the system's bar thickness and not by
    // kMargin, so the strips there are painted in the margin colour too.
    inside.CreateRectRgn(kMargin, kMargin, client.Width() - GetSystemMetrics(SM_CXVSCROLL),
                         client.Height() - GetSystemMetrics(SM_CYHSCROLL));
    outside.CombineRgn(&outside, &inside, RGN_DIFF);
    CBrush brush(kMarginColour);
    dc.FillRgn(&outside, &brush);
}

void CAlbumContainer::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    RecalcLayout();
}

void CAlbumContainer::OnSetFocus(CWnd* old) {
    CView::OnSetFocus(old);
    // The focus can arrive before CreateScrollBars has made the bars.
    if (m_pVertBar && m_pHorzBar) {
        m_pVertBar->SetActive(TRUE);
        m_pHorzBar->SetActive(TRUE);
    }
}

void CAlbumContainer::OnKillFocus(CWnd* next) {
    CView::OnKillFocus(next);
    if (m_pVertBar && m_pHorzBar) {
        m_pVertBar->SetActive(FALSE);
        m_pHorzBar->SetActive(FALSE);
    }
}

BOOL CAlbumContainer::OnMouseWheel(UINT flags, short delta, POINT point) {
    // The view scrolls first, so that UpdateScrollPositions reads the new position. The cast gives
    // null for a missing view or one without the interface, and the wheel then goes just to the
    // base class.
    if (auto* client = dynamic_cast<IAlbumContainerClient*>(m_pView))
        client->DoMouseWheel(flags, delta, point);
    UpdateScrollPositions();
    return CView::OnMouseWheel(flags, delta, point);
}

void CAlbumContainer::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (auto* client = dynamic_cast<IAlbumContainerClient*>(m_pView)) client->HandleKey(key);
    CView::OnKeyDown(key, repeat, flags);
}
