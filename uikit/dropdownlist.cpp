#include "uikit/dropdownlist.h"

#include "platform/gdi/dc.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

namespace {

// The kit notification a key in a drop-down list sends (WM_KEYDOWN: Tab, Enter, Esc;
// WM_SYSKEYDOWN: Up, Down), 0 for none.
WORD DropDownKeyCode(UINT message, UINT key) {
    if (message == WM_SYSKEYDOWN) return key == VK_UP || key == VK_DOWN ? KIT_NOTIFY_CLOSE : 0;
    switch (key) {
        case VK_TAB: return KIT_NOTIFY_TAB;
        case VK_RETURN: return KIT_NOTIFY_CHOSEN;
        case VK_ESCAPE: return KIT_NOTIFY_CLOSE;
        default: return 0;
    }
}

// The item under a point of the list's client area, -1 when the point is on none.
int ItemAtPoint(const CListBox& list, POINT point) {
    BOOL outside = TRUE;
    const UINT item = list.ItemFromPoint(CPoint(point.x, point.y), outside);
    return outside ? -1 : int(item);
}

// Sends the mouse-wheel message being handled on to the bar.
void ForwardWheel(CScrollBarCustom* bar) {
    const MSG* msg = CWnd::GetCurrentMessage();
    if (bar && bar->m_hWnd) bar->SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
}

}  // namespace

// ---- CDropDownList ----

IMPLEMENT_DYNAMIC(CDropDownList, CListBox)

BEGIN_MESSAGE_MAP(CDropDownList, CListBox)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

CDropDownList::CDropDownList(CScrollBarCustom* pScrollBar)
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

CDropDownList::~CDropDownList() {
    m_reflector.Detach();
}

int CDropDownList::SetCurSel(int index, BOOL bNotify) {
    const int result = int(SendMessage(LB_SETCURSEL, WPARAM(index)));
    Choose(index);
    if (bNotify) Notify(KIT_NOTIFY_SELECTED);
    return result;
}

void CDropDownList::Notify(WORD code) const {
    SendKitNotify(m_pNotifyWnd, code);
}

int CDropDownList::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    m_reflector.Attach(this);
    return 0;
}

void CDropDownList::OnDestroy() {
    m_reflector.Detach();
    m_brush.DeleteObject();
    Default();
}

BOOL CDropDownList::OnMouseWheel(UINT, short, POINT) {
    ForwardWheel(m_pScrollBar);
    return BOOL(Default());
}

BOOL CDropDownList::OnEraseBkgnd(CDC*) {
    // The bar follows wherever the list scrolled to.
    if (m_pScrollBar && m_pScrollBar->m_hWnd) {
        m_pScrollBar->SetScrollPos(GetTopIndex(), TRUE);
        m_pScrollBar->Invalidate(TRUE);
    }
    return BOOL(Default());
}

void CDropDownList::OnLButtonDown(UINT, POINT point) {
    // A click chooses the item under it and highlights it; the list box's own handling, which
    // would take the focus, is left out.
    const int item = ItemAtPoint(*this, point);
    if (item < 0) return;
    SendMessage(LB_SETCURSEL, WPARAM(item));
    Choose(item);
    Notify(KIT_NOTIFY_CHOSEN);
}

void CDropDownList::OnMouseMove(UINT, POINT point) {
    // The pointer only highlights: the chosen item stays until a click or Enter, so that a list
    // closed by Esc or a click elsewhere leaves the combo box's choice as its face shows it.
    const int item = ItemAtPoint(*this, point);
    if (item >= 0) SendMessage(LB_SETCURSEL, WPARAM(item));
    Default();
}

void CDropDownList::OnKeyDown(UINT nChar, UINT, UINT) {
    const WORD code = DropDownKeyCode(WM_KEYDOWN, nChar);
    if (code && m_pNotifyWnd) {
        if (code == KIT_NOTIFY_CHOSEN) Choose(int(SendMessage(LB_GETCURSEL)));
        Notify(code);
    }
    if (m_hWnd) Default();
}

void CDropDownList::OnSysKeyDown(UINT nChar, UINT, UINT) {
    if (const WORD code = DropDownKeyCode(WM_SYSKEYDOWN, nChar); code && m_pNotifyWnd) Notify(code);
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

BOOL CDropDownPopup::CreateListAndBar(CDropDownList* list, DWORD listStyle, const CRect& listRect,
                                      UINT listId, const CRect& barRect, UINT barId) {
    m_pListWnd = list;
    if (!list->Create(listStyle, listRect, this, listId)) return FALSE;
    if (!m_pScrollBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, barRect, this, barId))
        return FALSE;
    list->ShowWindow(SW_SHOW);
    m_pScrollBar->ShowWindow(SW_SHOW);
    // The bar's position changes scroll the list (WM_VSCROLL, SB_THUMBPOSITION).
    m_pScrollBar->SetNotifyWnd(list->m_hWnd);
    m_pScrollBar->SetScrollPos(0, TRUE);
    return TRUE;
}

CScrollBarCustom* CDropDownPopup::GetScrollBarCtrl(int nBar) const {
    return nBar == SB_VERT ? m_pScrollBar : nullptr;
}

void CDropDownPopup::SetNotifyWnd(CWnd* pWnd) {
    m_pNotifyWnd = pWnd;
    if (m_pListWnd) m_pListWnd->SetNotifyWnd(pWnd);
}

BOOL CDropDownPopup::OnMouseWheel(UINT, short, POINT) {
    ForwardWheel(m_pScrollBar);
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
