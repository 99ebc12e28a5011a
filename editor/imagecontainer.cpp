#include "editor/imagecontainer.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/paintdc.h"

IMPLEMENT_DYNCREATE(CImageContainer, CView)

BEGIN_MESSAGE_MAP(CImageContainer, CView)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kMarginColour = 0xF0F0F0;
constexpr UINT kVertBarId = 2;
constexpr UINT kHorzBarId = 3;

}  // namespace

CImageContainer::CImageContainer() = default;

CImageContainer::~CImageContainer() = default;

void CImageContainer::ComputeRects() {
    RECT client;
    GetClientRect(&client);
    m_rcInner = RECT{kMargin, kMargin, std::max<LONG>(kMargin, client.right - kMargin),
                     std::max<LONG>(kMargin, client.bottom - kMargin)};
    const RECT& r = m_rcInner;
    m_rcHorz = RECT{r.left, r.bottom - kBar, r.right - kBar, r.bottom};
    m_rcVert = RECT{r.right - kBar, r.top, r.right, r.bottom - kBar};
}

BOOL CImageContainer::CreateScrollBars() {
    m_pVert = std::make_unique<CScrollBarCustom>(TRUE);
    m_pHorz = std::make_unique<CScrollBarCustom>(FALSE);
    ComputeRects();
    if (m_pView) m_pView->EnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH);
    const struct {
        CScrollBarCustom* bar;
        const char* name;
        UINT id;
        const RECT& rect;
    } bars[] = {{m_pVert.get(), "VertScrollBar", kVertBarId, m_rcVert},
                {m_pHorz.get(), "HorzScrollBar", kHorzBarId, m_rcHorz}};
    for (const auto& b : bars) {
        if (!b.bar->Create(nullptr, b.name, WS_CHILD | WS_VISIBLE, b.rect, this, b.id)) return FALSE;
        b.bar->SetNotifyWnd(m_pView ? m_pView->m_hWnd : nullptr);
        b.bar->SetScrollPos(0, TRUE);
    }
    SyncScrollBars();
    return TRUE;
}

void CImageContainer::RecalcLayout() {
    if (!m_pView || !m_pView->m_hWnd || m_inLayout) return;
    m_inLayout = true;
    ComputeRects();
    m_pView->MoveWindow(&m_rcInner, FALSE);
    SyncScrollBars();
    m_inLayout = false;
}

void CImageContainer::SyncScrollBars() {
    if (!m_pView || !m_pView->m_hWnd || !m_pVert || !m_pVert->m_hWnd || !m_pHorz ||
        !m_pHorz->m_hWnd)
        return;
    int mapMode;
    SIZE total, page, line;
    m_pView->GetDeviceScrollSizes(mapMode, total, page, line);
    const CPoint pos = m_pView->GetDeviceScrollPosition();
    const struct {
        CScrollBarCustom* bar;
        LONG total, page, line;
        int pos;
    } axes[] = {{m_pVert.get(), total.cy, page.cy, line.cy, pos.y},
                {m_pHorz.get(), total.cx, page.cx, line.cx, pos.x}};
    for (const auto& a : axes) {
        a.bar->SetScrollRange(0, int(a.total), TRUE);
        a.bar->SetPageSize(int(a.page));
        a.bar->SetScrollPos(a.pos, FALSE);
        a.bar->SetLineSize(int(a.line));
    }
    // A direction needs its bar when the picture is larger than the page: a fitted picture is
    // exactly as large as the page in one direction and needs no bar.
    const bool needV = total.cy != 0 && page.cy < total.cy;
    const bool needH = total.cx != 0 && page.cx < total.cx;
    UpdateRegion(needV, needH);
    Invalidate(TRUE);
}

void CImageContainer::UpdateRegion(bool vertical, bool horizontal) {
    const int w = std::max(kBar, GetSystemMetrics(SM_CXVSCROLL));
    const int h = std::max(kBar, GetSystemMetrics(SM_CYHSCROLL));
    const int innerW = m_rcInner.right - m_rcInner.left;
    const int innerH = m_rcInner.bottom - m_rcInner.top;
    // The view shows only the part the skinned bars leave free.
    RECT keep{0, 0, innerW + kBar, innerH + kBar};
    m_rcHorz.right = m_rcInner.right - (vertical ? kBar : 0);
    m_rcVert.bottom = m_rcInner.bottom - (horizontal ? kBar : 0);
    if (vertical && horizontal) {
        keep = RECT{0, 0, innerW - w, innerH - h};
    } else if (horizontal) {
        keep = RECT{0, 0, innerW + kBar, innerH - h};
    } else if (vertical) {
        keep = RECT{0, 0, innerW - w, innerH + kBar};
    } else {
        keep = RECT{0, 0, innerW + kBar - w, innerH + kBar - h};
    }
    m_pView->SetWindowRgn(::CreateRectRgn(keep.left, keep.top, std::max(keep.left, keep.right),
                                          std::max(keep.top, keep.bottom)),
                          FALSE);
    m_pVert->Enable(vertical);
    m_pHorz->Enable(horizontal);
    m_pVert->MoveWindow(&m_rcVert, FALSE);
    m_pHorz->MoveWindow(&m_rcHorz, FALSE);
    // A bar draws its arrows and thumb to its length: one that changed size is drawn anew
    // whole, not only where it grew.
    m_pVert->Invalidate(FALSE);
    m_pHorz->Invalidate(FALSE);
    // A bar that is not needed steps aside: the view's region takes its strip, and a fitted
    // picture reaches into it, so a disabled bar there would hide the picture's edge.
    m_pVert->ShowWindow(vertical ? SW_SHOWNA : SW_HIDE);
    m_pHorz->ShowWindow(horizontal ? SW_SHOWNA : SW_HIDE);
}

void CImageContainer::UpdateScrollPositions() {
    if (!m_pView || !m_pVert || !m_pHorz || !m_pVert->m_hWnd || !m_pHorz->m_hWnd) return;
    const CPoint pos = m_pView->GetDeviceScrollPosition();
    m_pVert->SetScrollPos(pos.y, FALSE);
    m_pHorz->SetScrollPos(pos.x, FALSE);
    m_pVert->Invalidate(FALSE);
    m_pHorz->Invalidate(FALSE);
}

void CImageContainer::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // The margin around the view; the view and the bars paint the rest.
    const RECT strips[] = {
        {0, 0, client.right, m_rcInner.top},
        {0, m_rcInner.bottom, client.right, client.bottom},
        {0, m_rcInner.top, m_rcInner.left, m_rcInner.bottom},
        {m_rcInner.right, m_rcInner.top, client.right, m_rcInner.bottom},
    };
    for (const RECT& r : strips) dc.FillSolidRect(&r, kMarginColour);
}

void CImageContainer::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    RecalcLayout();
}

void CImageContainer::OnSetFocus(CWnd* old) {
    CView::OnSetFocus(old);
    if (m_pVert && m_pHorz) {
        m_pVert->SetActive(TRUE);
        m_pHorz->SetActive(TRUE);
    }
}

void CImageContainer::OnKillFocus(CWnd* next) {
    CView::OnKillFocus(next);
    if (m_pVert && m_pHorz) {
        m_pVert->SetActive(FALSE);
        m_pHorz->SetActive(FALSE);
    }
}

BOOL CImageContainer::OnMouseWheel(UINT flags, short delta, POINT point) {
    BOOL handled = m_pView ? m_pView->OnMouseWheel(flags, delta, point) : FALSE;
    UpdateScrollPositions();
    return handled;
}

void CImageContainer::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Keys (Delete among them) belong to the image view.
    if (m_pView && m_pView->m_hWnd)
        m_pView->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
}

int CImageContainer::OnMouseActivate(CWnd*, UINT, UINT) {
    // The container only hosts the image view: a click on its margin or its bars keeps the image
    // view the frame's active view, or the view's commands (the tools, the zoom) would go grey.
    if (m_pView && m_pView->m_hWnd) {
        if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != m_pView)
            frame->SetActiveView(m_pView);
    }
    return MA_ACTIVATE;
}
