#include "uikit/colorcombobox.h"

#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/memdc.h"
#include "uikit/dropdown.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

// ---- CAdvEditExColorCombo ----

IMPLEMENT_DYNAMIC(CAdvEditExColorCombo, CEdit)

BEGIN_MESSAGE_MAP(CAdvEditExColorCombo, CEdit)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
constexpr LONG kFontHeight = 16;
}

CAdvEditExColorCombo::CAdvEditExColorCombo()
    : m_font(std::make_unique<CFontCustom>()), m_palette(g_textTone) {
    m_font->SetHeight(kFontHeight);
}

CAdvEditExColorCombo::~CAdvEditExColorCombo() = default;

void CAdvEditExColorCombo::SetColor(int index, int swatchWidth) {
    m_nColorIndex = index;
    m_nSwatchWidth = swatchWidth;
    if (m_hWnd) Invalidate(TRUE);
}

void CAdvEditExColorCombo::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, m_crBk);
    const CRect swatch(client.left + 1, client.top + 1, client.left + 1 + m_nSwatchWidth,
                       client.bottom - 1);
    const bool focused = m_crBk == kovanta::FocusBkColor();
    kovanta::DrawSwatch(&mem, swatch, focused ? 0xFFFFFF : 0, m_palette.At(m_nColorIndex));
    CRect text(swatch.right + 4, client.top, client.right - 1, client.bottom);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(m_crText);
    CFont* old = mem.SelectObject(m_font.get());
    const std::string label = m_palette.Label(m_nColorIndex);
    mem.DrawText(label.c_str(), int(label.size()), &text,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    mem.SelectObject(old);
}

void CAdvEditExColorCombo::OnLButtonDown(UINT, POINT) {
    CWnd* picker = GetParent();
    if (!picker) return;
    picker->SetFocus();
    SendKitNotify(picker, KIT_NOTIFY_FACE_CLICKED, m_hWnd);
}

// ---- CColorComboBox ----

IMPLEMENT_DYNAMIC(CColorComboBox, CWnd)

BEGIN_MESSAGE_MAP(CColorComboBox, CWnd)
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

CColorComboBox::CColorComboBox() = default;

CColorComboBox::~CColorComboBox() {
    delete m_pListBox;
}

COLORREF CColorComboBox::GetColor() const {
    return m_pListBox ? m_pListBox->GetColor() : 0;
}

void CColorComboBox::SetColor(COLORREF color) {
    if (m_pListBox) m_pListBox->SelectColor(color);
}

COLORREF CColorComboBox::GetFaceColor() const {
    const CColorListBox* list = m_pListBox ? m_pListBox->GetListBox() : nullptr;
    return list ? list->GetPalette().At(m_face.GetColorIndex()) : 0;
}

void CColorComboBox::SetDropDownHeight(int nHeight) {
    m_nDropDownHeight = kovanta::ClampDropDownHeight(nHeight);
    CColorListBox* list = m_pListBox ? m_pListBox->GetListBox() : nullptr;
    if (!list || !list->m_hWnd) return;
    // The list keeps its place in the frame; the pop-up takes the new height when it opens.
    CRect r;
    list->GetWindowRect(&r);
    m_pListBox->ScreenToClient(&r);
    list->MoveWindow(r.left, r.top, r.Width(), m_nDropDownHeight - 2, FALSE);
}

BOOL CColorComboBox::IsDroppedDown() const {
    return m_pListBox && m_pListBox->m_hWnd && m_pListBox->IsWindowVisible();
}

void CColorComboBox::PositionDropDown() {
    if (m_pListBox && m_pListBox->m_hWnd)
        kovanta::PositionDropDown(*this, *m_pListBox, m_nDropDownHeight);
}

void CColorComboBox::ToggleDropDown() {
    if (!m_pListBox || !m_pListBox->m_hWnd) return;
    InvalidateRect(&m_rcButton, TRUE);
    if (IsDroppedDown()) {
        kovanta::HideDropDown(*m_pListBox, *this);
        return;
    }
    PositionDropDown();
    // The face's colour opens at the top, highlighted; the current colour stays.
    CColorListBox* list = m_pListBox->GetListBox();
    const int index = m_face.GetColorIndex();
    if (index >= 0 && index < list->GetCount()) {
        list->SetTopIndex(index);
        list->SendMessage(LB_SETCURSEL, WPARAM(index));
    }
    m_pListBox->ShowWindow(SW_SHOW);
    m_pListBox->UpdateScrollBar();
    m_pListBox->SetFocus();
}

void CColorComboBox::ShowListSelection() {
    m_face.SetColor(m_pListBox->GetCurSel(), m_pListBox->GetListBox()->GetSwatchWidth());
}

BOOL CColorComboBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != KIT_NOTIFY_ID || !m_pListBox) return CWnd::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
        case KIT_NOTIFY_FACE_CLICKED:
            if (!m_deactivationClick.ClosedByThisClick()) ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_CLOSE: ToggleDropDown(); return TRUE;
        case KIT_NOTIFY_CHOSEN:
            ShowListSelection();
            SendCustomSelChange(this);
            ToggleDropDown();
            return TRUE;
        case KIT_NOTIFY_SELECTED: ShowListSelection(); return TRUE;
        case KIT_NOTIFY_DEACTIVATED:
            m_deactivationClick.ListHid();
            InvalidateRect(&m_rcButton, TRUE);
            return TRUE;
        case KIT_NOTIFY_TAB:
            ToggleDropDown();
            if (CWnd* parent = GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, 0);
            return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CColorComboBox::StepColor(int step) {
    if (!m_pListBox) return;
    CColorListBox* list = m_pListBox->GetListBox();
    const int next = m_face.GetColorIndex() + step;
    if (next < 0 || next >= list->GetPalette().Count()) return;
    m_face.SetColor(next, list->GetSwatchWidth());
    list->SetCurSel(next, TRUE);
    SendCustomSelChange(this);
}

BOOL CColorComboBox::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
            case VK_RIGHT:
            case VK_DOWN: StepColor(+1); return TRUE;
            case VK_LEFT:
            case VK_UP: StepColor(-1); return TRUE;
            default: break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CColorComboBox::CreateControls() {
    if (m_bCreated) return TRUE;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width();
    m_rcButton = CRect(w - 17, 2, w - 2, 17);
    if (!m_face.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(2, 2, w - 19, 17), this, kFaceId))
        return FALSE;
    m_pListBox = new CColorListBoxCustom;
    if (!kovanta::CreateDropDownWindows(m_wndListOwner, *m_pListBox, w - 4, m_nDropDownHeight - 2) ||
        !m_pListBox->Create())
        return FALSE;
    m_pListBox->SetNotifyWnd(this);
    m_pListBox->GetScrollBarCtrl(SB_VERT)->SetActive(TRUE);
    m_face.SetColor(0, m_pListBox->GetListBox()->GetSwatchWidth());
    SetWindowPos(&wndTop, 0, 0, w, kovanta::kComboHeight, SWP_NOMOVE | SWP_SHOWWINDOW);
    m_bCreated = TRUE;
    return TRUE;
}

void CColorComboBox::PreSubclassWindow() {
    CreateControls();
    CWnd::PreSubclassWindow();
}

int CColorComboBox::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    return CreateControls() ? 0 : -1;
}

void CColorComboBox::OnDestroy() {
    if (m_pListBox && m_pListBox->m_hWnd) m_pListBox->DestroyWindow();
    if (m_wndListOwner.m_hWnd) m_wndListOwner.DestroyWindow();
    Default();
}

void CColorComboBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    kovanta::DrawComboFace(&mem, client, m_rcButton, IsDroppedDown());
}

void CColorComboBox::OnLButtonDown(UINT, POINT) {
    SetFocus();
    if (!m_deactivationClick.ClosedByThisClick()) ToggleDropDown();
}

void CColorComboBox::OnLButtonUp(UINT, POINT) {
    InvalidateRect(&m_rcButton, TRUE);
}

void CColorComboBox::OnSetFocus(CWnd*) {
    Default();
    m_crSavedBk = m_face.GetBkColor();
    m_crSavedText = m_face.GetTextColor();
    m_face.SetBkColor(kovanta::FocusBkColor());
    m_face.SetTextColor(kovanta::FocusTextColor());
    m_face.Invalidate(TRUE);
}

void CColorComboBox::OnKillFocus(CWnd* pNewWnd) {
    Default();
    m_face.SetBkColor(m_crSavedBk);
    m_face.SetTextColor(m_crSavedText);
    m_face.Invalidate(TRUE);
    if (pNewWnd && m_wndListOwner.m_hWnd)
        m_wndListOwner.SetWindowPos(pNewWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CColorComboBox::OnSysKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_UP || nChar == VK_DOWN) ToggleDropDown();
    Default();
}

void CColorComboBox::OnEnable(BOOL bEnable) {
    Default();
    m_face.SetTextColor(bEnable ? 0 : ::GetSysColor(COLOR_GRAYTEXT));
    m_face.Invalidate(TRUE);
    if (!bEnable && IsDroppedDown()) ToggleDropDown();
}
