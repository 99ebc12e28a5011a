/*
 * Shows a palette as rows of swatch and label in a drop-down window with its own scroll bar. The
 * rows hold empty strings: a row's number is its palette index, and measuring and drawing look up
 * label and colour by it. The pop-up creates the list and the bar, forwards selection and colour
 * calls to the list, and sets the bar's range and page from the list's rows. Its own window must
 * exist before Create is called.
 */
#include "uikit/colorlistbox.h"

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/memdc.h"
#include "uikit/dropdown.h"
#include "uikit/scrollbarcustom.h"

namespace kovanta {

namespace {

constexpr LONG kFontHeight = 16;

// Draws a swatch: `frame` framed in `frameColor`, the inside one pixel smaller in `color`.
void DrawSwatch(CDC* dc, const CRect& frame, COLORREF frameColor, COLORREF color) {
    dc->FillSolidRect(&frame, frameColor);
    CRect inside = frame;
    inside.DeflateRect(1, 1);
    dc->FillSolidRect(&inside, color);
}

}  // namespace

SwatchRows::SwatchRows() : font_(std::make_unique<CFontCustom>()), palette_(g_textTone) {
    font_->SetHeight(kFontHeight);
}

SwatchRows::~SwatchRows() = default;

// For a row 100 wide and 20 high at the origin, with inset 2 and swatch width 30, the swatch
// covers x 2 to 32 and y 2 to 18, and the label runs from x 36 to 99, centred over the full row
// height.
void SwatchRows::Draw(CDC* dc, const CRect& row, int inset, int index, int swatchWidth,
                      bool highlighted, COLORREF textColor) const {
    const CRect swatch(row.left + inset, row.top + inset, row.left + inset + swatchWidth,
                       row.bottom - inset);
    DrawSwatch(dc, swatch, highlighted ? 0xFFFFFF : 0, palette_.At(index));
    CRect text(swatch.right + 4, row.top, row.right - 1, row.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    CFont* old = dc->SelectObject(font_.get());
    const std::string label = palette_.Label(index);
    // DT_NOPREFIX keeps an ampersand in a label from being taken as an underline mark.
    dc->DrawText(label.c_str(), int(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
}

}  // namespace kovanta

// ---- CColorListBox ----

IMPLEMENT_DYNAMIC(CColorListBox, CDropDownList)

BEGIN_MESSAGE_MAP(CColorListBox, CDropDownList)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CColorListBox::CColorListBox(CScrollBarCustom* pScrollBar) : CDropDownList(pScrollBar) {}

CColorListBox::~CColorListBox() = default;

COLORREF CColorListBox::SelectColor(COLORREF color) {
    // Read before the selection moves, so that the caller gets the colour that was current until
    // now.
    const COLORREF previous = m_crCurrent;
    SetCurSel(FindNearestColor(color), TRUE);
    return previous;
}

// Exact matches only; when a colour occurs twice the lower index wins, and -1 means it is not in
// the palette.
int CColorListBox::FindColor(COLORREF color) const {
    for (int i = 0; i < GetPalette().Count(); ++i)
        if (GetPalette().At(i) == color) return i;
    return -1;
}

COLORREF CColorListBox::GetColorAt(int index) const {
    // COLORREF(-1) is 0xFFFFFFFF, which no RGB value equals because their top byte is 0.
    return index >= 0 && index < GetPalette().Count() ? GetPalette().At(index) : COLORREF(-1);
}

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // The item keeps the height the list gives it; only the swatch width is measured.
    CDC* dc = GetDC();
    if (!dc) return;
    CFont* old = dc->SelectObject(m_swatches.Font());
    const std::string label = GetPalette().Label(int(mis->itemID));
    const CSize extent = dc->GetTextExtent(label);
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
    CRect client;
    GetClientRect(&client);
    // The width found so far goes back in with each item, so the measurement builds up over the
    // rows and a single value serves them all when drawing.
    m_nSwatchWidth =
        kovanta::MeasureSwatchWidth(int(mis->itemID), m_nSwatchWidth, extent.cx, client.Width());
}

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect item(dis->rcItem);
    const bool selected = dis->itemState & ODS_SELECTED;
    dc->FillSolidRect(&item, selected ? kovanta::FocusBkColor() : 0xFFFFFF);
    // The focus rectangle alone changes nothing of an item.
    if (!(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    m_swatches.Draw(dc, item, 2, int(dis->itemID), m_nSwatchWidth, selected,
                    selected ? kovanta::FocusTextColor() : 0);
}

int CColorListBox::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 from WM_CREATE makes the window creation fail.
    if (CDropDownList::OnCreate(cs) == -1) return -1;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_swatches.Font()->GetSafeHandle()), TRUE);
    // One blank row for each palette entry. A sorting style or an extra row would break the match
    // between row number and palette index.
    for (int i = 0; i < GetPalette().Count(); ++i) AddString("");
    return 0;
}

// ---- CColorListBoxCustom ----

IMPLEMENT_DYNAMIC(CColorListBoxCustom, CDropDownPopup)

BEGIN_MESSAGE_MAP(CColorListBoxCustom, CDropDownPopup)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CColorListBoxCustom::Create() {
    // Needs the pop-up's window, and refuses a second call once a list has been made.
    if (!m_hWnd || m_pList) return FALSE;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    m_pScrollBar = new CScrollBarCustom(TRUE);
    m_pList = new CColorListBox(m_pScrollBar);
    const DWORD style = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT;
    // A window 200 wide gives the list x 1 to 183 and the bar x 183 to 199, which leaves one pixel
    // of frame at each side.
    if (!CreateListAndBar(m_pList, style, CRect(1, 1, w - 17, h + 1), kListId,
                          CRect(w - 17, 1, w - 1, h + 1), kScrollBarId))
        return FALSE;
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
    const int top = m_pList->GetTopIndex();
    // Counts rows until their heights fill the window, so a partly visible last row belongs to the
    // page. With rows 20 high, a window 50 high and top row 3, the sums are 20, 40 and 60, and the
    // page is 3.
    int reached = top;
    for (int sum = 0; reached < n && sum < window.Height(); ++reached)
        sum += m_pList->GetItemHeight(reached);
    m_pScrollBar->SetScrollRange(0, n, TRUE);
    // The page is the items shown from the top one, wherever the list is scrolled to.
    m_pScrollBar->SetPageSize(reached - top);
}

int CColorListBoxCustom::GetCurSel() const {
    // LB_ERR stands for both no list and no selection.
    return m_pList ? int(m_pList->SendMessage(LB_GETCURSEL)) : LB_ERR;
}

COLORREF CColorListBoxCustom::GetColor() const {
    // Gives 0, the same value as black, while there is no list.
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
    // Fills the whole client area; the list and the bar lie on top, so this colour remains as the
    // frame around them.
    mem.FillSolidRect(&client, kDropDownFrameColor);
}

void CColorListBoxCustom::OnSize(UINT, int cx, int cy) {
    Default();
    // WM_SIZE can arrive while the window is being created, before there is a bar to move. The
    // list itself is not resized here.
    if (m_pScrollBar && m_pScrollBar->m_hWnd)
        m_pScrollBar->MoveWindow(cx - 17, 0, 16, cy - 1, TRUE);
}
