#include "uikit/listboxcustom.h"

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

// ---- CAdvListBox ----

IMPLEMENT_DYNAMIC(CAdvListBox, CListBox)

BEGIN_MESSAGE_MAP(CAdvListBox, CListBox)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

CAdvListBox::CAdvListBox(CScrollBarCustom* pScrollBar)
    : m_pScrollBar(pScrollBar),
      m_reflector([this](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
          if (message == WM_COMMAND) return FALSE;
          // The parent's colour message for the list: its own colours, a brush of its background.
          CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
          dc->SetBkColor(m_bkColor);
          dc->SetTextColor(m_textColor);
          m_brush.DeleteObject();
          m_brush.CreateSolidBrush(m_bkColor);
          *result = reinterpret_cast<LRESULT>(m_brush.GetSafeHandle());
          return TRUE;
      }) {}

CAdvListBox::~CAdvListBox() {
    m_reflector.Detach();
}

int CAdvListBox::SetCurSel(int index, BOOL bNotify) {
    m_nChosen = index;
    if (bNotify) Notify(KIT_NOTIFY_SELECTED);
    return int(SendMessage(LB_SETCURSEL, WPARAM(index)));
}

void CAdvListBox::Notify(WORD code) const {
    SendKitNotify(m_pNotifyWnd, code);
}

int CAdvListBox::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    m_reflector.Attach(this);
    return 0;
}

void CAdvListBox::OnDestroy() {
    m_reflector.Detach();
    m_brush.DeleteObject();
    Default();
}

BOOL CAdvListBox::OnMouseWheel(UINT, short, POINT) {
    kovanta::ForwardWheel(m_pScrollBar);
    return BOOL(Default());
}

BOOL CAdvListBox::OnEraseBkgnd(CDC*) {
    // The bar follows wherever the list scrolled to.
    kovanta::FollowTopIndex(m_pScrollBar, GetTopIndex());
    return BOOL(Default());
}

void CAdvListBox::OnLButtonDown(UINT, POINT point) {
    // A click chooses; it does not change the list box's selection or focus by itself.
    const int item = kovanta::ItemAtPoint(*this, point);
    if (item < 0) return;
    m_nChosen = item;
    Notify(KIT_NOTIFY_CHOSEN);
}

void CAdvListBox::OnMouseMove(UINT, POINT point) {
    const int item = kovanta::ItemAtPoint(*this, point);
    if (item >= 0) SetCurSel(item, FALSE);
    Default();
}

void CAdvListBox::OnKeyDown(UINT nChar, UINT, UINT) {
    const WORD code = kovanta::DropDownKeyCode(WM_KEYDOWN, nChar);
    if (code && m_pNotifyWnd) {
        if (code == KIT_NOTIFY_CHOSEN) m_nChosen = int(SendMessage(LB_GETCURSEL));
        Notify(code);
    }
    if (m_hWnd) Default();
}

void CAdvListBox::OnSysKeyDown(UINT nChar, UINT, UINT) {
    if (const WORD code = kovanta::DropDownKeyCode(WM_SYSKEYDOWN, nChar); code && m_pNotifyWnd)
        Notify(code);
    if (m_hWnd) Default();
}

// ---- CDropDownPopup ----

IMPLEMENT_DYNAMIC(CDropDownPopup, CWnd)

BEGIN_MESSAGE_MAP(CDropDownPopup, CWnd)
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CDropDownPopup::~CDropDownPopup() {
    // The bar goes first: the list refers to it.
    if (m_pScrollBar && m_pScrollBar->m_hWnd) m_pScrollBar->DestroyWindow();
    delete m_pScrollBar;
    if (m_pListWnd && m_pListWnd->m_hWnd) m_pListWnd->DestroyWindow();
    delete m_pListWnd;
    if (m_hWnd) DestroyWindow();
}

CScrollBarCustom* CDropDownPopup::GetScrollBarCtrl(int nBar) const {
    return nBar == SB_VERT ? m_pScrollBar : nullptr;
}

void CDropDownPopup::SetNotifyWnd(CWnd* pWnd) {
    m_pNotifyWnd = pWnd;
    if (m_pListWnd) GiveListNotifyWnd(pWnd);
}

BOOL CDropDownPopup::OnMouseWheel(UINT, short, POINT) {
    kovanta::ForwardWheel(m_pScrollBar);
    return BOOL(Default());
}

void CDropDownPopup::OnActivate(UINT nState, CWnd*, BOOL) {
    Default();
    if (nState == WA_INACTIVE) {
        // Hiding may report the lost activation once more: the pop-up tells it once.
        if (!IsWindowVisible()) return;
        ShowWindow(SW_HIDE);
        SendKitNotify(m_pNotifyWnd, KIT_NOTIFY_DEACTIVATED);
    } else if (nState == WA_ACTIVE && m_pScrollBar) {
        m_pScrollBar->SetActive(TRUE);
    }
}

void CDropDownPopup::OnSetFocus(CWnd*) {
    Default();
    if (m_pListWnd && m_pListWnd->m_hWnd) m_pListWnd->SetFocus();
}

// ---- CListBoxCustom ----

IMPLEMENT_DYNAMIC(CListBoxCustom, CDropDownPopup)

BEGIN_MESSAGE_MAP(CListBoxCustom, CDropDownPopup)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CListBoxCustom::Create() {
    if (!m_hWnd || m_pList) return FALSE;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    m_pScrollBar = new CScrollBarCustom(TRUE);
    m_rcListWithBar = CRect(1, 0, w - 17, h + 1);
    m_rcListWithoutBar = CRect(1, 0, w - 1, h + 1);
    m_pListWnd = m_pList = new CAdvListBox(m_pScrollBar);
    // Integral height: the list shows whole items only, its frame shows below the last.
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE, m_rcListWithBar, this, kListId)) return FALSE;
    m_rcScrollBar = CRect(w - kBarWidth, 1, w, h - 1);
    if (!m_pScrollBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_rcScrollBar, this,
                              kScrollBarId))
        return FALSE;
    m_pScrollBar->ShowWindow(SW_SHOW);
    // The bar's position changes scroll the list (WM_VSCROLL, SB_THUMBPOSITION).
    m_pScrollBar->SetNotifyWnd(m_pList->m_hWnd);
    m_pScrollBar->SetScrollPos(0, TRUE);
    return TRUE;
}

int CListBoxCustom::AddString(LPCSTR text) {
    const int index = m_pList->AddString(text);
    UpdateScrollBar();
    return index;
}

int CListBoxCustom::InsertString(int index, LPCSTR text) {
    const int at = m_pList->InsertString(index, text);
    UpdateScrollBar();
    return at;
}

int CListBoxCustom::DeleteString(UINT index) {
    const int left = m_pList->DeleteString(index);
    UpdateScrollBar();
    return left;
}

void CListBoxCustom::ResetContent() {
    m_pList->ResetContent();
    UpdateScrollBar();
}

void CListBoxCustom::UpdateScrollBar() {
    if (!m_pList || !m_pScrollBar || !m_pScrollBar->m_hWnd) return;
    const int n = m_pList->GetCount();
    CRect listClient;
    m_pList->GetClientRect(&listClient);
    const int h = listClient.Height();
    int visible = 0;
    for (int sum = 0; visible < n; ++visible) {
        sum += m_pList->GetItemHeight(visible);
        if (sum > h) break;
    }
    m_pScrollBar->SetScrollRange(0, n, TRUE);
    m_pScrollBar->SetPageSize(visible);
    if (visible < n && n != 0) {
        ShowScrollBar(SB_VERT, TRUE);
        CRect window;
        GetWindowRect(&window);
        m_pScrollBar->MoveWindow(window.Width() - kBarWidth, 0, kBarWidth, h - 1, TRUE);
    } else {
        ShowScrollBar(SB_VERT, FALSE);
    }
}

void CListBoxCustom::ShowScrollBar(int nBar, BOOL bShow) {
    if (nBar != SB_VERT || !m_pList || !m_pScrollBar) return;
    if (bShow) {
        m_pList->MoveWindow(&m_rcListWithBar, TRUE);
        m_pScrollBar->MoveWindow(&m_rcScrollBar, TRUE);
        m_pScrollBar->Enable(TRUE);
    } else {
        m_pList->MoveWindow(&m_rcListWithoutBar, TRUE);
        m_pScrollBar->Enable(FALSE);
    }
}

void CListBoxCustom::OnPaint() {
    CPaintDC dc(this);
    if (!m_pList || !m_pList->m_hWnd) return;
    // A one-pixel frame around the list.
    CRect frame;
    m_pList->GetWindowRect(&frame);
    ScreenToClient(&frame);
    frame.InflateRect(1, 1);
    CMemDC mem(&dc, frame);
    mem.FillSolidRect(&frame, kDropDownFrameColor);
}

void CListBoxCustom::GiveListNotifyWnd(CWnd* pWnd) {
    m_pList->SetNotifyWnd(pWnd);
}

void CListBoxCustom::OnSize(UINT, int cx, int cy) {
    Default();
    m_rcScrollBar = CRect(cx - kBarWidth, 0, cx, cy - 1);
    if (m_pScrollBar && m_pScrollBar->m_hWnd) m_pScrollBar->MoveWindow(&m_rcScrollBar, TRUE);
}

namespace kovanta {

WORD DropDownKeyCode(UINT message, UINT key) {
    if (message == WM_SYSKEYDOWN) return key == VK_UP || key == VK_DOWN ? KIT_NOTIFY_CLOSE : 0;
    switch (key) {
        case VK_TAB: return KIT_NOTIFY_TAB;
        case VK_RETURN: return KIT_NOTIFY_CHOSEN;
        case VK_ESCAPE: return KIT_NOTIFY_CLOSE;
        default: return 0;
    }
}

int ItemAtPoint(const CListBox& list, POINT point) {
    BOOL outside = TRUE;
    const UINT item = list.ItemFromPoint(CPoint(point.x, point.y), outside);
    return outside ? -1 : int(item);
}

void ForwardWheel(CScrollBarCustom* bar) {
    const MSG* msg = CWnd::GetCurrentMessage();
    if (bar && bar->m_hWnd) bar->SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
}

void FollowTopIndex(CScrollBarCustom* bar, int topIndex) {
    if (!bar || !bar->m_hWnd) return;
    bar->SetScrollPos(topIndex, TRUE);
    bar->Invalidate(TRUE);
}

}  // namespace kovanta
