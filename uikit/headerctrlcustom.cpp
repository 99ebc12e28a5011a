/*
 * Draws a column header by hand and works out where the sort mark goes. OnPaint lays down the
 * background and bottom line, then DrawColumn adds each column's separator, its title and, for the
 * sort column, the triangle if there is room. Painting and MarkedColumnWidth share the rectangle
 * and triangle helpers, so a change to those shifts both the drawing and the computed width. Item
 * indices start at 0, so a sort column of -1 matches none.
 */
#include "uikit/headerctrlcustom.h"

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/captionstyle.h"

namespace kovanta {

namespace {

constexpr int kMarkRoom = 10;  // pixels the title must leave free for the sort mark

}  // namespace

// With t = (3, 1, 97, 21), q is 5: ascending gives the tip (86, 4) and the base corners (92, 16)
// and (80, 16); descending gives the base (92, 5), (80, 5) and the tip (86, 16).
SortTriangle SortMarkTriangle(const RECT& t, bool ascending) {
    const int r = t.right, b = t.bottom, q = (t.bottom - t.top) / 4;
    if (ascending) return SortTriangle{{{r - 2 * q - 1, q - 1}, {r - q, b - q}, {r - 3 * q - 2, b - q}}};
    return SortTriangle{{{r - q, q}, {r - 3 * q - 2, q}, {r - 2 * q - 1, b - q}}};
}

RECT HeaderTextRect(const RECT& column) {
    return RECT{column.left + 3, column.top + 1, column.right - 3, column.bottom - 3};
}

bool HeaderHasRoomForMark(const RECT& t, int textWidth) {
    return (t.right - t.left) - textWidth > kMarkRoom;
}

// Point 2 is the left base corner when ascending; the descending mark reaches equally far left, so
// the result serves both directions.
int MarkedTitleRight(const RECT& t) { return SortMarkTriangle(t, true).points[2].x - 2; }

}  // namespace kovanta

BEGIN_MESSAGE_MAP(CHeaderCtrlCustom, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CHeaderCtrlCustom::~CHeaderCtrlCustom() {
    DestroyWindow();
}

void CHeaderCtrlCustom::SetSortMark(int column, BOOL ascending) {
    m_nSortColumn = column;
    m_bAscending = ascending;
    if (!m_hWnd) return;
    Invalidate();
    UpdateWindow();
}

int CHeaderCtrlCustom::MarkedColumnWidth(int index) {
    if (!m_hWnd || index < 0 || index >= GetItemCount()) return 0;
    // Zeroed and passed on as one byte shorter than it is, so the text stays terminated; titles
    // are measured up to 255 characters.
    char text[256] = {};
    HDITEM info{};
    info.mask = HDI_TEXT;
    info.pszText = text;
    info.cchTextMax = int(sizeof text - 1);
    GetItem(index, &info);
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(CMenuFont::Get());
    RECT measured{0, 0, 0x7FFF, 0x7FFF};
    dc.DrawText(text, -1, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    dc.SelectObject(oldFont);
    // The narrowest column that draws the mark with the whole title beside it.
    CRect column;
    GetItemRect(index, &column);
    const int textWidth = measured.right - measured.left;
    // Both tests get easier as the width grows, so the loop ends. For a title 50 wide in a header
    // 24 high, q is 5: the room test passes from 67 and the second from 75, which is returned.
    for (int width = textWidth;; ++width) {
        const RECT t = kovanta::HeaderTextRect(RECT{0, column.top, width, column.bottom});
        if (kovanta::HeaderHasRoomForMark(t, textWidth) &&
            kovanta::MarkedTitleRight(t) - t.left >= textWidth)
            return width;
    }
}

void CHeaderCtrlCustom::DrawItem(LPDRAWITEMSTRUCT item) {
    char text[256] = {};
    HDITEM info{};
    info.mask = HDI_TEXT | HDI_FORMAT;
    info.pszText = text;
    info.cchTextMax = int(sizeof text - 1);
    GetItem(int(item->itemID), &info);
}

void CHeaderCtrlCustom::DrawColumn(CDC* dc, int index) {
    CRect column;
    GetItemRect(index, &column);
    // In a header 24 high the separator runs from y = 2 to 20, clear of the bottom line that
    // starts at 22.
    dc->FillSolidRect(column.right - 1, column.top + 2, 1, column.Height() - 6, kSeparator);

    DRAWITEMSTRUCT item{ODT_HEADER, UINT(GetDlgCtrlID()), UINT(index), ODA_DRAWENTIRE, 0, m_hWnd,
                        dc->GetSafeHdc(), column, 0};
    DrawItem(&item);

    RECT t = kovanta::HeaderTextRect(column);
    dc->SetBkMode(TRANSPARENT);
    char text[256] = {};
    HDITEM info{};
    info.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
    info.pszText = text;
    info.cchTextMax = int(sizeof text - 1);
    GetItem(index, &info);
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (info.fmt & HDF_RIGHT) format |= DT_RIGHT;
    if (info.fmt & HDF_CENTER) format |= DT_CENTER;

    CFont* oldFont = dc->SelectObject(CMenuFont::Get());
    if (index != m_nSortColumn) {
        dc->DrawText(text, -1, &t, format);
    } else {
        // The sort column's title is drawn from the left whatever the column's alignment, so
        // that the mark has the right end to itself.
        RECT measured = t;
        // Measured in a copy, because DT_CALCRECT changes the rectangle and t is still needed for
        // the title and the mark.
        dc->DrawText(text, -1, &measured, format | DT_CALCRECT);
        const bool mark = kovanta::HeaderHasRoomForMark(t, measured.right - measured.left);
        dc->DrawText(text, -1, &t, DT_END_ELLIPSIS);
        if (mark) {
            const kovanta::SortTriangle triangle = kovanta::SortMarkTriangle(t, m_bAscending != FALSE);
            CRgn region;
            region.CreatePolygonRgn(triangle.points, 3, WINDING);
            CBrush brush;
            brush.CreateSolidBrush(kTriangle);
            dc->FillRgn(&region, &brush);
        }
    }
    dc->SelectObject(oldFont);
}

void CHeaderCtrlCustom::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kBackground);
    dc.FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 2, kBottomLine);
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) DrawColumn(&dc, i);
    // A column being dragged shows its ghost and where it would land over the columns.
    DrawDragFeedback(dc.GetSafeHdc());
}

void CHeaderCtrlCustom::OnLButtonUp(UINT, POINT) {
    // Set before the default handling, so the flag is already up if that notifies the owner.
    m_bButtonReleased = TRUE;
    Default();
}
