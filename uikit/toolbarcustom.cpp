/*
 * Lays out buttons and separators on a grid as they are added and resizes the window to the space
 * used so far. AddButton derives each position from the entries already in m_entries, so the
 * button size and gap must be set first and the order of the calls shapes the bar. A change of
 * size reaches OnSize, which renews the rounded outline unless the editor look is on. OnPaint
 * fills the background and, in that look, marks the separators.
 */
#include "uikit/toolbarcustom.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "uikit/base/skinmngr.h"

IMPLEMENT_DYNCREATE(CToolBarCustom, CWnd)

BEGIN_MESSAGE_MAP(CToolBarCustom, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Gaps: left of every entry of a row, above every entry of a column, and the margins the bar
// keeps right of and under its entries.
constexpr int kColumnGap = 25;
constexpr int kRowGap = 10;
constexpr int kCorner = 15;
// Child, visible, owner-drawn.
constexpr DWORD kButtonStyle = 0x5000000B;
// Pictavo's bar: its gaps, background and the mark of its separators.
constexpr int kEditorGap = 8;
// COLORREF keeps blue in its high byte: this is red 150, green 177, blue 220.
constexpr COLORREF kEditorBackground = 0xDCB196;
constexpr char kEditorSeparator[] = "IDB_TOOLBAR_COLOR_SEPARATOR";

CToolBarCustom::ViewSwitchFactory g_viewSwitchFactory = nullptr;

}  // namespace

CToolBarCustom::CToolBarCustom() = default;

CToolBarCustom::~CToolBarCustom() = default;

// Entries added later use the new size, while buttons already created keep their rectangles.
void CToolBarCustom::SetButtonSize(int cx, int cy) {
    m_buttonWidth = cx;
    m_buttonHeight = cy;
}

void CToolBarCustom::SetEditorLook() {
    m_bEditorLook = TRUE;
    m_gap = kEditorGap;
    m_background = kEditorBackground;
}

void CToolBarCustom::SetViewSwitchFactory(ViewSwitchFactory factory) {
    g_viewSwitchFactory = factory;
}

int CToolBarCustom::AddButton(BOOL separator, LPCSTR caption, int column, int row,
                              const CString& element, CButtonCustomExToolBar::ClickFunction click,
                              LPCSTR tooltip) {
    auto entry = std::make_unique<ButtonParam>();
    entry->column = column;
    entry->row = row;
    entry->separator = separator;
    // The array starts zeroed and the copy stops one byte short, so the terminator survives.
    if (caption) std::strncpy(entry->caption, caption, sizeof entry->caption - 1);
    // Rows advance x, columns advance y.
    entry->x = m_gap;
    entry->y = kRowGap;
    // With width 40 and gap 25, a row's first entry stands at x 25 and the second at 90; if that
    // second one is a separator, the third stands at 115. A separator still takes a full button
    // height in its column.
    for (const auto& e : m_entries) {
        if (e->row == row) entry->x += e->separator ? m_gap : m_buttonWidth + m_gap;
        if (e->column == column) entry->y += m_buttonHeight + kRowGap;
    }
    if (!separator) {
        entry->button = std::make_unique<CButtonCustomExToolBar>(click);
        RECT rect{entry->x, entry->y, entry->x + m_buttonWidth, entry->y + m_buttonHeight};
        UINT id = UINT(m_entries.size() + 1);
        // Failure leaves before the entry is stored, so the grid and the numbering stay as they
        // were. Ids start at 1 and count separators too.
        if (!entry->button->Create(entry->caption, kButtonStyle, rect, this, id)) return -1;
        entry->button->SetBitmap(element);
        entry->button->SetTextColor(m_textColor);
        if (tooltip && *tooltip) entry->button->SetTooltip(tooltip);
        entry->button->ShowWindow(SW_SHOW);
    }
    // The extent only grows, and a separator claims a full button width in it.
    m_right = std::max(m_right, entry->x + m_buttonWidth);
    m_bottom = std::max(m_bottom, entry->y + m_buttonHeight);
    m_entries.push_back(std::move(entry));
    SetWindowPos(nullptr, 0, 0, m_right + m_gap, m_bottom + kRowGap,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    return int(m_entries.size()) - 1;
}

// Null also stands for a separator, whose entry owns no button.
CButtonCustomExToolBar* CToolBarCustom::GetButton(int index) const {
    if (index < 0 || index >= int(m_entries.size())) return nullptr;
    return m_entries[size_t(index)]->button.get();
}

void CToolBarCustom::GetSize(int* cx, int* cy) const {
    RECT r;
    GetWindowRect(&r);
    if (cx) *cx = r.right - r.left;
    if (cy) *cy = r.bottom - r.top;
}

void CToolBarCustom::UpdateRegion() {
    int w, h;
    GetSize(&w, &h);
    // The region is measured from the window's corner, hence the whole window's size. The system
    // owns it once it is set, so it must not be deleted here.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, w, h, kCorner, kCorner), TRUE);
}

BOOL CToolBarCustom::CreateViewSwitch() {
    // A bar that already has its switch also answers FALSE.
    if (m_entries.empty() || !g_viewSwitchFactory || m_viewSwitch) return FALSE;
    const ButtonParam& last = *m_entries.back();
    int x = last.x + m_buttonWidth + kColumnGap;
    RECT rect{x, last.y, x + m_buttonWidth + 17, last.y + m_buttonHeight};
    m_viewSwitch.reset(g_viewSwitchFactory(this, rect, kViewSwitchId));
    return m_viewSwitch != nullptr;
}

void CToolBarCustom::InvalidateButtons(BOOL erase) {
    for (const auto& e : m_entries)
        if (e->button && e->button->m_hWnd) e->button->Invalidate(erase);
}

void CToolBarCustom::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    if (!m_bEditorLook || g_skinMngr.FindElement(kEditorSeparator) < 0) return;
    // Each separator's mark is centred on its left edge and on the button row.
    const int w = g_skinMngr.GetElementWidth(kEditorSeparator);
    const int h = g_skinMngr.GetElementHeight(kEditorSeparator);
    for (const auto& e : m_entries)
        if (e->separator)
            g_skinMngr.DrawElement(&dc, kEditorSeparator, e->x - w / 2,
                                   e->y + std::abs(m_buttonHeight - h) / 2);
}

void CToolBarCustom::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Pictavo's bar stays rectangular.
    if (!m_bEditorLook) UpdateRegion();
}
