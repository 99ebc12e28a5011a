/*
 * Runs the combo box as a small state machine around one pop-up window, whose visibility is the
 * open or closed state. CreateControls builds the face and the pop-up, from PreSubclassWindow or
 * OnCreate. Clicks and keys end in ToggleDropDown or StepSelection, while the face, list and
 * pop-up report back through kit notifications that OnCommand sorts out. The derived class
 * supplies the face and keeps it in step with the list. Handlers that touch the face first check
 * m_bDestroying, since focus messages can still arrive during destruction.
 */
#include "uikit/dropdowncombo.h"

#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNAMIC(CDropDownCombo, CWnd)

BEGIN_MESSAGE_MAP(CDropDownCombo, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_LBUTTONUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SYSKEYDOWN()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CDropDownCombo::CDropDownCombo(UINT nFaceId, int nDropDownHeight)
    : m_nDropDownHeight(nDropDownHeight), m_nFaceId(nFaceId) {}

CDropDownCombo::~CDropDownCombo() {
    // Destroying the pop-up may move the focus and so call on a combo box whose derived part
    // is gone already: the handlers leave the face alone from here on.
    m_bDestroying = true;
    // The pop-up's destructor destroys its window if OnDestroy has not done so; the owner window,
    // a member, outlives it.
    delete m_pPopup;
}

void CDropDownCombo::FaceClicked(CWnd& face) {
    CWnd* combo = face.GetParent();
    if (!combo) return;
    // The focus moves first: if that takes the activation from an open list, the list has reported
    // its hiding before the click is judged.
    combo->SetFocus();
    SendKitNotify(combo, KIT_NOTIFY_FACE_CLICKED, face.m_hWnd);
}

void CDropDownCombo::SetDropDownHeight(int nHeight) {
    m_nDropDownHeight = kovanta::ClampDropDownHeight(nHeight);
}

BOOL CDropDownCombo::IsDroppedDown() const {
    return m_pPopup && m_pPopup->m_hWnd && m_pPopup->IsWindowVisible();
}

void CDropDownCombo::PositionDropDown() {
    if (m_pPopup && m_pPopup->m_hWnd) kovanta::PositionDropDown(*this, *m_pPopup, OpenHeight());
}

void CDropDownCombo::ToggleDropDown() {
    if (!m_pPopup || !m_pPopup->m_hWnd) return;
    // This only marks the button for repainting; OnPaint picks the normal or pressed face from the
    // pop-up's visibility at that later moment.
    if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
    if (IsDroppedDown()) {
        kovanta::HideDropDown(*m_pPopup, *this);
        return;
    }
    // Worked out at each opening, so a combo box moved or given another height since then is
    // followed.
    PositionDropDown();
    // The item the face shows opens at the top, highlighted; the list's choice stays.
    CDropDownList* list = m_pPopup->GetList();
    const int item = FaceItem();
    if (item >= 0 && item < list->GetCount()) {
        list->SetTopIndex(item);
        // Sent straight to the list box, because the list's SetCurSel would also call Choose and
        // change the choice.
        list->SendMessage(LB_SETCURSEL, WPARAM(item));
    }
    m_pPopup->ShowWindow(SW_SHOW);
    m_pPopup->UpdateScrollBar();
    m_pPopup->SetFocus();
}

BOOL CDropDownCombo::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != KIT_NOTIFY_ID || !m_pPopup || m_bDestroying)
        return CWnd::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
        case KIT_NOTIFY_FACE_CLICKED:
            if (!m_bSimple && !m_deactivationClick.ClosedByThisClick()) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_CLOSE:
            if (!m_bSimple) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_CHOSEN:
            // The face is updated before the parent is told, so a parent that looks at it sees the
            // new choice.
            ShowListChoice();
            SendCustomSelChange(this);
            if (!m_bSimple) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_SELECTED: OnListSelected(); return TRUE;
        case KIT_NOTIFY_DEACTIVATED:
            m_deactivationClick.ListHid();
            if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
            return TRUE;
        case KIT_NOTIFY_TAB:
            if (!m_bSimple) ToggleDropDown();
            // Closing the list has put the focus back on the combo box, and WM_NEXTDLGCTL with
            // zeros moves on from the control that has the focus; the order matters.
            if (CWnd* parent = GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, 0);
            return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
    }
}

// Does nothing at either end of the list or when the face shows no item. With five items and item
// 3 on the face, +1 goes to 4 and another +1 stops, as 5 equals the count. The parent is told only
// of a real step.
void CDropDownCombo::StepSelection(int step) {
    CDropDownList* list = List();
    if (!list) return;
    const int current = FaceItem();
    const int next = current + step;
    if (current < 0 || next < 0 || next >= list->GetCount()) return;
    ShowItemOnFace(next);
    list->SetCurSel(next, TRUE);
    SendCustomSelChange(this);
}

// Arrow keys are consumed here, before the face's edit control could use them to move its caret.
BOOL CDropDownCombo::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP)) {
        if (!m_bSimple) ToggleDropDown();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
            case VK_RIGHT:
            case VK_DOWN: StepSelection(+1); return TRUE;
            case VK_LEFT:
            case VK_UP: StepSelection(-1); return TRUE;
            default: break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CDropDownCombo::CreateControls() {
    if (m_pPopup) return TRUE;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width();
    // For a width of 120 the face spans 2 to 101 and the button 103 to 118, exactly one 15-pixel
    // arrow face. In simple mode the face reaches 118 and the button would start at 120, past the
    // window's right edge, so none shows.
    const int right = m_bSimple ? w - 2 : w - 19;
    m_rcButton = CRect(right + 2, 2, w - 2, 17);
    const CRect face(2, 2, right, 17);
    if (!Face().Create(WS_CHILD | WS_VISIBLE | ES_READONLY, face, this, m_nFaceId)) return FALSE;
    m_pPopup = NewPopup();
    if (!kovanta::CreateDropDownWindows(m_wndListOwner, *m_pPopup, w - 4, m_nDropDownHeight - 2) ||
        !m_pPopup->Create())
        return FALSE;
    m_pPopup->SetNotifyWnd(this);
    m_pPopup->GetScrollBarCtrl(SB_VERT)->SetActive(TRUE);
    InitParts();
    // The height has to be final before a simple list is placed, because the list hangs from the
    // combo box's bottom edge.
    SetWindowPos(&wndTop, 0, 0, w, kovanta::kComboHeight, SWP_NOMOVE | SWP_SHOWWINDOW);
    if (m_bSimple) {
        PositionDropDown();
        m_pPopup->ShowWindow(SW_SHOWNOACTIVATE);
    } else {
        m_pPopup->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CDropDownCombo::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    CreateControls();
}

int CDropDownCombo::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    return CreateControls() ? 0 : -1;
}

void CDropDownCombo::OnDestroy() {
    // The pop-up and its owner are top-level windows: they go with the combo box's window.
    if (m_pPopup && m_pPopup->m_hWnd) m_pPopup->DestroyWindow();
    if (m_wndListOwner.m_hWnd) m_wndListOwner.DestroyWindow();
    Default();
}

void CDropDownCombo::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    kovanta::DrawComboFace(&mem, client, m_rcButton, !m_bSimple && IsDroppedDown());
}

void CDropDownCombo::OnLButtonDown(UINT, POINT) {
    SetFocus();
    if (!m_deactivationClick.ClosedByThisClick()) ToggleDropDown();
}

void CDropDownCombo::OnLButtonUp(UINT, POINT) {
    if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
}

void CDropDownCombo::OnSetFocus(CWnd*) {
    Default();
    if (m_bDestroying) return;
    SetFaceBkColor(kovanta::FocusBkColor());
    SetFaceTextColor(kovanta::FocusTextColor());
    Face().Invalidate(TRUE);
}

void CDropDownCombo::OnKillFocus(CWnd* pNewWnd) {
    Default();
    if (m_bDestroying) return;
    SetFaceBkColor(m_crSavedBk);
    SetFaceTextColor(UnfocusedTextColor());
    Face().Invalidate(TRUE);
    // The new window is null when the focus leaves for another thread's window; then there is
    // nothing to order the owner behind.
    if (pNewWnd && m_wndListOwner.m_hWnd)
        m_wndListOwner.SetWindowPos(pNewWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CDropDownCombo::OnSysKeyDown(UINT nChar, UINT, UINT) {
    if ((nChar == VK_UP || nChar == VK_DOWN) && !m_bSimple) ToggleDropDown();
    Default();
}

void CDropDownCombo::OnEnable(BOOL bEnable) {
    Default();
    if (m_bDestroying) return;
    SetFaceTextColor(UnfocusedTextColor());
    Face().Invalidate(TRUE);
    // The combo box already counts as disabled here, so HideDropDown closes the list without
    // giving it the focus.
    if (!bEnable && IsDroppedDown() && !m_bSimple) ToggleDropDown();
}

COLORREF CDropDownCombo::UnfocusedTextColor() const {
    return IsWindowEnabled() || m_bDisabledTextGiven ? m_crSavedText : ::GetSysColor(COLOR_GRAYTEXT);
}
