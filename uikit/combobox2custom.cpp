#include "uikit/combobox2custom.h"

#include <cstring>

#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"
#include "uikit/dropdown.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

// ---- CAdvEditExCombo2 ----

IMPLEMENT_DYNAMIC(CAdvEditExCombo2, CAdvEdit)

BEGIN_MESSAGE_MAP(CAdvEditExCombo2, CAdvEdit)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CAdvEditExCombo2::OnLButtonDown(UINT, POINT) {
    CWnd* combo = GetParent();
    if (!combo) return;
    combo->SetFocus();
    SendKitNotify(combo, KIT_NOTIFY_FACE_CLICKED, m_hWnd);
}

// ---- CComboBox2Custom ----

IMPLEMENT_DYNAMIC(CComboBox2Custom, CWnd)

BEGIN_MESSAGE_MAP(CComboBox2Custom, CWnd)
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

CComboBox2Custom::CComboBox2Custom(int nDropDownHeight) : m_nDropDownHeight(nDropDownHeight) {}

CComboBox2Custom::~CComboBox2Custom() {
    delete m_pListBox;
}

void CComboBox2Custom::SetDropDownHeight(int nHeight) {
    m_nDropDownHeight = kovanta::ClampDropDownHeight(nHeight);
}

int CComboBox2Custom::SetCurSel(int index, BOOL bNotify) {
    if (!m_pListBox) return LB_ERR;
    const int result = m_pListBox->GetListBox()->SetCurSel(index, bNotify);
    UpdateTextFromList();
    Invalidate(TRUE);
    return result;
}

int CComboBox2Custom::GetCurSel() const {
    return m_pListBox ? m_pListBox->GetListBox()->GetCurSel() : LB_ERR;
}

void CComboBox2Custom::GetLBText(int index, CString& text) const {
    text = CString();
    if (m_pListBox) m_pListBox->GetListBox()->GetText(index, text);
}

void CComboBox2Custom::GetText(CString& text) const {
    m_edit.GetWindowText(text);
}

int CComboBox2Custom::GetCount() const {
    return m_pListBox ? m_pListBox->GetListBox()->GetCount() : 0;
}

int CComboBox2Custom::SetItemData(int index, DWORD_PTR data) {
    return m_pListBox ? m_pListBox->GetListBox()->SetItemData(index, data) : LB_ERR;
}

DWORD_PTR CComboBox2Custom::GetItemData(int index) const {
    return m_pListBox ? m_pListBox->GetListBox()->GetItemData(index) : DWORD_PTR(LB_ERR);
}

int CComboBox2Custom::FindStringExact(int nStart, LPCSTR text) const {
    const int count = GetCount();
    if (!text || count <= 0) return -1;
    const int first = (nStart < 0 || nStart >= count) ? 0 : nStart + 1;
    CString item;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        GetLBText(i, item);
        if (std::strcmp(item.GetString(), text) == 0) return i;
    }
    return -1;
}

void CComboBox2Custom::SetBkColor(COLORREF color) {
    m_crSavedBk = color;
    if (m_pListBox) m_pListBox->GetListBox()->SetBkColor(color);
    // While the combo box has the focus the text part keeps the focus colours.
    if (GetFocus() != this) m_edit.SetBkColor(color);
}

void CComboBox2Custom::SetTextColor(COLORREF color) {
    m_crSavedText = color;
    if (m_pListBox) m_pListBox->GetListBox()->SetTextColor(color);
    if (GetFocus() != this && IsWindowEnabled()) m_edit.SetTextColor(color);
}

void CComboBox2Custom::SetFont(CFont* pFont, BOOL bRedraw) {
    const WPARAM font = reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr);
    if (m_edit.m_hWnd) m_edit.SendMessage(WM_SETFONT, font, bRedraw);
    if (m_pListBox) m_pListBox->GetListBox()->SendMessage(WM_SETFONT, font, bRedraw);
}

void CComboBox2Custom::ShowListScrollBar(int nBar, BOOL bShow) {
    if (m_pListBox) m_pListBox->ShowScrollBar(nBar, bShow);
}

void CComboBox2Custom::UpdateTextFromList() {
    if (!m_pListBox || !m_edit.m_hWnd) return;
    CString text;
    GetLBText(GetCurSel(), text);
    m_edit.SetWindowText(text.GetString());
}

BOOL CComboBox2Custom::IsDroppedDown() const {
    return m_pListBox && m_pListBox->m_hWnd && m_pListBox->IsWindowVisible();
}

void CComboBox2Custom::PositionDropDown() {
    if (m_pListBox && m_pListBox->m_hWnd)
        kovanta::PositionDropDown(*this, *m_pListBox, m_nDropDownHeight);
}

void CComboBox2Custom::ToggleDropDown() {
    if (!m_pListBox || !m_pListBox->m_hWnd) return;
    if (IsDroppedDown()) {
        kovanta::HideDropDown(*m_pListBox, *this);
        if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
        return;
    }
    if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
    PositionDropDown();
    // The item the text shows opens at the top, highlighted; the chosen index stays.
    CAdvListBox* list = m_pListBox->GetListBox();
    const int match = list->FindStringExact(0, m_edit.GetWindowText().c_str());
    if (match != LB_ERR) {
        list->SetTopIndex(match);
        list->SendMessage(LB_SETCURSEL, WPARAM(match));
    }
    m_pListBox->ShowWindow(SW_SHOW);
    m_pListBox->UpdateScrollBar();
    m_pListBox->SetFocus();
}

BOOL CComboBox2Custom::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != KIT_NOTIFY_ID) return CWnd::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
        case KIT_NOTIFY_FACE_CLICKED:
            if (!m_bSimple && !m_deactivationClick.ClosedByThisClick()) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_CLOSE:
            if (!m_bSimple) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_CHOSEN:
            UpdateTextFromList();
            SendCustomSelChange(this);
            if (!m_bSimple) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_SELECTED:
            UpdateTextFromList();
            SendCustomSelChange(this);
            return TRUE;
        case KIT_NOTIFY_DEACTIVATED:
            m_deactivationClick.ListHid();
            if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
            return TRUE;
        case KIT_NOTIFY_TAB:
            if (!m_bSimple) ToggleDropDown();
            if (CWnd* parent = GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, 0);
            return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CComboBox2Custom::StepSelection(int step) {
    if (!m_pListBox) return;
    CAdvListBox* list = m_pListBox->GetListBox();
    const int match = list->FindStringExact(0, m_edit.GetWindowText().c_str());
    const int next = match + step;
    if (match == LB_ERR || next < 0 || next >= list->GetCount()) return;
    CString text;
    list->GetText(next, text);
    if (!text.IsEmpty()) m_edit.SetWindowText(text.GetString());
    list->SetCurSel(next, TRUE);
    SendCustomSelChange(this);
}

BOOL CComboBox2Custom::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP)) {
        ToggleDropDown();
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

BOOL CComboBox2Custom::CreateControls() {
    if (m_pListBox) return TRUE;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width();
    const int right = m_bSimple ? w - 2 : w - 19;
    const CRect text(2, 2, right, 17);
    m_rcButton = CRect(right + 2, 2, w - 2, 17);
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, text, this, kEditId)) return FALSE;
    m_pListBox = new CListBoxCustom;
    if (!kovanta::CreateDropDownWindows(m_wndListOwner, *m_pListBox, w - 4, m_nDropDownHeight - 2) ||
        !m_pListBox->Create())
        return FALSE;
    m_edit.SetBkColor(0xFFFFFF);
    m_edit.SetTextColor(0);
    CAdvListBox* list = m_pListBox->GetListBox();
    list->SetBkColor(0xFFFFFF);
    list->SetTextColor(0);
    m_pListBox->SetNotifyWnd(this);
    m_pListBox->GetScrollBarCtrl(SB_VERT)->SetActive(TRUE);
    SetWindowPos(&wndTop, 0, 0, w, kovanta::kComboHeight, SWP_NOMOVE | SWP_SHOWWINDOW);
    if (m_bSimple) {
        PositionDropDown();
        m_pListBox->ShowWindow(SW_SHOWNOACTIVATE);
    } else {
        m_pListBox->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CComboBox2Custom::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    CreateControls();
}

int CComboBox2Custom::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    return CreateControls() ? 0 : -1;
}

void CComboBox2Custom::OnDestroy() {
    // The pop-up and its owner are top-level windows: they go with the combo box's window.
    if (m_pListBox && m_pListBox->m_hWnd) m_pListBox->DestroyWindow();
    if (m_wndListOwner.m_hWnd) m_wndListOwner.DestroyWindow();
    Default();
}

void CComboBox2Custom::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    kovanta::DrawComboFace(&mem, client, m_rcButton, !m_bSimple && IsDroppedDown());
}

void CComboBox2Custom::OnLButtonDown(UINT, POINT) {
    SetFocus();
    if (!m_deactivationClick.ClosedByThisClick()) ToggleDropDown();
}

void CComboBox2Custom::OnLButtonUp(UINT, POINT) {
    if (!m_bSimple) InvalidateRect(&m_rcButton, TRUE);
}

void CComboBox2Custom::OnSetFocus(CWnd*) {
    Default();
    m_edit.SetBkColor(kovanta::FocusBkColor());
    m_edit.SetTextColor(kovanta::FocusTextColor());
    m_edit.Invalidate(TRUE);
}

void CComboBox2Custom::OnKillFocus(CWnd* pNewWnd) {
    Default();
    m_edit.SetBkColor(m_crSavedBk);
    m_edit.SetTextColor(m_crSavedText);
    m_edit.Invalidate(TRUE);
    if (pNewWnd && m_wndListOwner.m_hWnd)
        m_wndListOwner.SetWindowPos(pNewWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CComboBox2Custom::OnSysKeyDown(UINT nChar, UINT, UINT) {
    if ((nChar == VK_UP || nChar == VK_DOWN) && !m_bSimple) ToggleDropDown();
    Default();
}

void CComboBox2Custom::OnEnable(BOOL bEnable) {
    Default();
    m_edit.SetTextColor(bEnable ? m_crSavedText : ::GetSysColor(COLOR_GRAYTEXT));
    m_edit.Invalidate(TRUE);
    if (!bEnable && IsDroppedDown() && !m_bSimple) ToggleDropDown();
}
