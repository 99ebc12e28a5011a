#include "uikit/colorlistbox.h"

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/memdc.h"
#include "uikit/dropdown.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

namespace kovanta {

void DrawSwatch(CDC* dc, const CRect& frame, COLORREF frameColor, COLORREF color) {
    dc->FillSolidRect(&frame, frameColor);
    CRect inside = frame;
    inside.DeflateRect(1, 1);
    dc->FillSolidRect(&inside, color);
}

}  // namespace kovanta

// ---- CColorListBox ----

IMPLEMENT_DYNAMIC(CColorListBox, CListBox)

BEGIN_MESSAGE_MAP(CColorListBox, CListBox)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
constexpr LONG kFontHeight = 16;
}

CColorListBox::CColorListBox(CScrollBarCustom* pScrollBar)
    : m_pScrollBar(pScrollBar),
      m_palette(g_textTone),
      m_reflector([this](UINT message, WPARAM, LPARAM, LRESULT* result) {
          if (message == WM_COMMAND) return FALSE;
          *result = reinterpret_cast<LRESULT>(m_whiteBrush.GetSafeHandle());
          return TRUE;
      }) {
    m_whiteBrush.CreateSolidBrush(0xFFFFFF);
}

CColorListBox::~CColorListBox() {
    m_reflector.Detach();
}

int CColorListBox::SetCurSel(int index, BOOL bNotify) {
    const int result = int(SendMessage(LB_SETCURSEL, WPARAM(index)));
    m_crCurrent = m_palette.At(index);
    if (bNotify) Notify(KIT_NOTIFY_SELECTED);
    return result;
}

COLORREF CColorListBox::SelectColor(COLORREF color) {
    const COLORREF previous = m_crCurrent;
    SetCurSel(FindNearestColor(color), TRUE);
    return previous;
}

int CColorListBox::FindColor(COLORREF color) const {
    for (int i = 0; i < m_palette.Count(); ++i)
        if (m_palette.At(i) == color) return i;
    return -1;
}

COLORREF CColorListBox::GetColorAt(int index) const {
    return index >= 0 && index < m_palette.Count() ? m_palette.At(index) : COLORREF(-1);
}

void CColorListBox::Notify(WORD code) const {
    SendKitNotify(m_pNotifyWnd, code);
}

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // The item keeps the height the list gives it; only the swatch width is measured.
    CDC* dc = GetDC();
    if (!dc) return;
    CFont* old = m_font ? dc->SelectObject(m_font.get()) : nullptr;
    const std::string label = m_palette.Label(int(mis->itemID));
    const CSize extent = dc->GetTextExtent(label);
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
    CRect client;
    GetClientRect(&client);
    m_nSwatchWidth =
        kovanta::MeasureSwatchWidth(int(mis->itemID), m_nSwatchWidth, extent.cx, client.Width());
}

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect item(dis->rcItem);
    const bool selected = dis->itemState & ODS_SELECTED;
    dc->FillSolidRect(&item, selected ? kovanta::FocusBkColor() : 0xFFFFFF);
    dc->SetTextColor(selected ? kovanta::FocusTextColor() : 0);
    CRect text;
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const CRect swatch(item.left + 2, item.top + 2, item.left + 2 + m_nSwatchWidth,
                           item.bottom - 2);
        kovanta::DrawSwatch(dc, swatch, selected ? 0xFFFFFF : 0,
                            m_palette.At(int(dis->itemID)));
        text = CRect(swatch.right + 4, item.top, item.right - 1, item.bottom);
    }
    dc->SetBkMode(TRANSPARENT);
    CFont* old = m_font ? dc->SelectObject(m_font.get()) : nullptr;
    const std::string label = m_palette.Label(int(dis->itemID));
    dc->DrawText(label.c_str(), int(label.size()), &text,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
}

int CColorListBox::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    m_reflector.Attach(this);
    m_font = std::make_unique<CFontCustom>();
    m_font->SetHeight(kFontHeight);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetSafeHandle()), TRUE);
    for (int i = 0; i < m_palette.Count(); ++i) AddString("");
    return 0;
}

void CColorListBox::OnDestroy() {
    m_reflector.Detach();
    Default();
    m_font.reset();
}

BOOL CColorListBox::OnMouseWheel(UINT, short, POINT) {
    kovanta::ForwardWheel(m_pScrollBar);
    return BOOL(Default());
}

BOOL CColorListBox::OnEraseBkgnd(CDC*) {
    kovanta::FollowTopIndex(m_pScrollBar, GetTopIndex());
    return BOOL(Default());
}

void CColorListBox::OnLButtonDown(UINT, POINT point) {
    const int item = kovanta::ItemAtPoint(*this, point);
    if (item < 0) return;
    // The clicked swatch is the selection the picker reads, also without a move before it.
    SendMessage(LB_SETCURSEL, WPARAM(item));
    m_crCurrent = m_palette.At(item);
    Notify(KIT_NOTIFY_CHOSEN);
}

void CColorListBox::OnMouseMove(UINT, POINT point) {
    const int item = kovanta::ItemAtPoint(*this, point);
    if (item >= 0) SetCurSel(item, FALSE);
    Default();
}

void CColorListBox::OnKeyDown(UINT nChar, UINT, UINT) {
    const WORD code = kovanta::DropDownKeyCode(WM_KEYDOWN, nChar);
    if (code && m_pNotifyWnd) {
        if (code == KIT_NOTIFY_CHOSEN) m_crCurrent = m_palette.At(int(SendMessage(LB_GETCURSEL)));
        Notify(code);
    }
    if (m_hWnd) Default();
}

void CColorListBox::OnSysKeyDown(UINT nChar, UINT, UINT) {
    if (const WORD code = kovanta::DropDownKeyCode(WM_SYSKEYDOWN, nChar); code && m_pNotifyWnd)
        Notify(code);
    if (m_hWnd) Default();
}

// ---- CColorListBoxCustom ----

IMPLEMENT_DYNAMIC(CColorListBoxCustom, CDropDownPopup)

BEGIN_MESSAGE_MAP(CColorListBoxCustom, CDropDownPopup)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CColorListBoxCustom::Create() {
    if (!m_hWnd || m_pList) return FALSE;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    m_pScrollBar = new CScrollBarCustom(TRUE);
    if (!m_pScrollBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(w - 17, 1, w - 1, h + 1),
                              this, kScrollBarId))
        return FALSE;
    m_pScrollBar->ShowWindow(SW_SHOW);
    m_pListWnd = m_pList = new CColorListBox(m_pScrollBar);
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT,
                         CRect(1, 1, w - 17, h + 1), this, kListId))
        return FALSE;
    m_pList->ShowWindow(SW_SHOW);
    m_pScrollBar->SetNotifyWnd(m_pList->m_hWnd);
    m_pScrollBar->SetScrollPos(0, TRUE);
    UpdateScrollBar();
    return TRUE;
}

void CColorListBoxCustom::ResetContent() {
    if (m_pList) m_pList->ResetContent();
    UpdateScrollBar();
}

void CColorListBoxCustom::UpdateScrollBar() {
    if (!m_pList || !m_pScrollBar || !m_pScrollBar->m_hWnd) return;
    CRect window;
    GetWindowRect(&window);
    const int n = m_pList->GetCount();
    int reached = m_pList->GetTopIndex();
    for (int sum = 0; reached < n && sum < window.Height(); ++reached)
        sum += m_pList->GetItemHeight(reached);
    m_pScrollBar->SetScrollRange(0, n, TRUE);
    m_pScrollBar->SetPageSize(reached);
}

int CColorListBoxCustom::GetCurSel() const {
    return m_pList ? int(m_pList->SendMessage(LB_GETCURSEL)) : LB_ERR;
}

COLORREF CColorListBoxCustom::GetColor() const {
    return m_pList ? m_pList->GetColor() : 0;
}

COLORREF CColorListBoxCustom::SelectColor(COLORREF color) {
    return m_pList ? m_pList->SelectColor(color) : 0;
}

void CColorListBoxCustom::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, kDropDownFrameColor);
}

void CColorListBoxCustom::GiveListNotifyWnd(CWnd* pWnd) {
    m_pList->SetNotifyWnd(pWnd);
}

void CColorListBoxCustom::OnSize(UINT, int cx, int cy) {
    Default();
    if (m_pScrollBar && m_pScrollBar->m_hWnd)
        m_pScrollBar->MoveWindow(cx - 17, 0, 16, cy - 1, TRUE);
}
