// CHeaderCtrlCustom: the column header of the thumbnail list's detail view. It paints itself
// flat in light blue with column separators and titles cut with an ellipsis, and marks the sort
// column with a small filled triangle, pointing up for ascending order and down for descending.
// A left-button release over it (after a click or a column resize) raises a flag that the list
// reads and clears to refresh itself. Its columns stand in the header's order, since each is
// drawn in its item rectangle.
#pragma once

#include "platform/ui/header.h"

namespace kovanta {

// The sort mark's triangle in a title rectangle t (q is a quarter of t's height).
struct SortTriangle {
    POINT points[3];
};
SortTriangle SortMarkTriangle(const RECT& t, bool ascending);
// The title's rectangle inside a column's rectangle.
RECT HeaderTextRect(const RECT& column);
// Whether a title of `textWidth` leaves room for the sort mark in `t`.
bool HeaderHasRoomForMark(const RECT& t, int textWidth);
// Where the sort column's title ends in `t` when the mark is drawn: short of the mark.
int MarkedTitleRight(const RECT& t);

}  // namespace kovanta

class CHeaderCtrlCustom : public CHeaderCtrl {
public:
    static constexpr COLORREF kBackground = 0xFDF4EA;
    static constexpr COLORREF kBottomLine = 0xDECCC2;
    static constexpr COLORREF kSeparator = 0xC8B0A6;
    static constexpr COLORREF kTriangle = 0xDECCC2;

    CHeaderCtrlCustom() = default;
    ~CHeaderCtrlCustom() override;

    // Stores the sort column (-1: none) and direction; repaints at once when the window exists.
    void SetSortMark(int column, BOOL ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsAscending() const { return m_bAscending; }
    // The least width at which column `index` shows its whole title and the sort mark; 0
    // without a window or a column.
    int MarkedColumnWidth(int index);

    // Set on every left-button release over the header; the owning list reads and clears it.
    BOOL m_bButtonReleased = FALSE;

    // Reads the item's text and format only; the header paints in WM_PAINT.
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    void OnPaint();
    void OnLButtonUp(UINT flags, POINT point);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DrawColumn(CDC* dc, int index);

    int m_nSortColumn = -1;
    BOOL m_bAscending = TRUE;
};
