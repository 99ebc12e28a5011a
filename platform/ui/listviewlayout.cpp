// The list view's geometry (cells of the icon view, rows and columns of the report view),
// scrolling and painting. Item rectangles are computed from the item's index, so that layout,
// hit tests and painting cost the items in view, not all of them.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/listviewimpl.h"

namespace kovanta::ui::detail {
namespace {

// Shifts grid cells only; an item placed by hand keeps its own position. CellOrigin adds this
// offset, while HitTest and ItemsIn subtract it before dividing by the cell height, so the three
// must stay in step.
constexpr int kIconTop = 2;      // the icon view's first row starts this far down
// ItemRect widens the label by this on both sides, so IconItem passes Label a pad of 0 and lets
// centring leave the margin.
constexpr int kLabelPad = 3;     // text inside a label's rectangle, left and right
constexpr int kColumnPad = 6;    // text inside a report column, left and right

// The rectangle starts zeroed, so a failed call yields an empty one. Left and top of a client area
// are 0, which lets callers read right and bottom as width and height.
RECT ClientRect(HWND hwnd) {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(hwnd, &r);
    return r;
}

// The line WS_BORDER draws round the client area, which the header stands inside.
int BorderInset(HWND hwnd) {
    return (ListStyle(hwnd) & WS_BORDER) ? 1 : 0;
}

// Metrics reserves the header's height and LayoutHeader shows the window by this same test; if the
// two differed, rows would start under the header or below a gap.
bool HasHeader(HWND hwnd) {
    return ListView(hwnd) == LVS_REPORT && !(ListStyle(hwnd) & LVS_NOCOLUMNHEADER);
}

// The width of a report column; the other views show one column across the client area.
int ColumnWidth(HWND hwnd, const ListState* s, int column) {
    if (ListView(hwnd) != LVS_REPORT) return column == 0 ? int(ClientRect(hwnd).right) : 0;
    // A column past the last is 0 wide instead of reading beyond the vector. The column must not
    // be negative.
    return column < int(s->columns.size()) ? s->columns[std::size_t(column)].width : 0;
}

int ColumnCount(HWND hwnd, const ListState* s) {
    // The report view can have no columns, so callers that need at least one cell wrap this in
    // std::max(1, ...).
    return ListView(hwnd) == LVS_REPORT ? int(s->columns.size()) : 1;
}

// The column at a left-to-right position (the report view's columns stand in their order).
int ColumnAt(HWND hwnd, const ListState* s, int position) {
    return ListView(hwnd) == LVS_REPORT ? s->order.IndexAt(position) : position;
}

// Adds up the widths of the columns standing before this one. With widths 100, 50 and 80 for
// columns 0 to 2, the order 2, 0, 1 and scrollX 10, column 1 starts at -10 + 80 + 100 = 170.
int ColumnLeft(HWND hwnd, const ListState* s, int column) {
    int x = -s->scrollX;
    if (ListView(hwnd) != LVS_REPORT) return x;
    const int position = s->order.PositionOf(column);
    for (int p = 0; p < position; ++p) x += ColumnWidth(hwnd, s, s->order.IndexAt(p));
    return x;
}

int TotalWidth(HWND hwnd, const ListState* s) {
    int width = 0;
    for (int c = 0; c < ColumnCount(hwnd, s); ++c) width += ColumnWidth(hwnd, s, c);
    return width;
}

bool Valid(const ListState* s, int index) {
    return index >= 0 && index < int(s->items.size());
}

// The top left of an item's cell in the icon view, in client coordinates.
POINT CellOrigin(const ListState* s, const ListMetrics& m, int index) {
    const LvItem& item = s->items[std::size_t(index)];
    // Hand-set positions are in content coordinates, so only the scroll offset is taken off.
    if (item.placed) return POINT{item.position.x - s->scrollX, item.position.y - s->scrollY};
    // With 4 columns and cells of 75 by 65, item 6 falls in column 2 of row 1: x = 150, y = 65 + 2
    // = 67, before scrolling.
    return POINT{(index % m.columns) * m.spacingX - s->scrollX,
                 (index / m.columns) * m.spacingY + kIconTop - s->scrollY};
}

// Here scrollY counts rows, not pixels. With a header of 20, rows of 16 and scrollY 5, item 7
// starts at 20 + 2 * 16 = 52. Rows scrolled off give a top above the header, and an index equal to
// the item count gives the bottom of the last row, which ViewRect relies on.
int RowTop(const ListState* s, const ListMetrics& m, int index) {
    return m.headerHeight + (index - s->scrollY) * m.rowHeight;
}

// Unlike UnionRect, this also counts the corners of an empty rectangle, such as the zero-width
// icon of a list without small images.
RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Right and bottom edges are outside, so a point on the border of two adjoining cells belongs to
// just one of them.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An unset flag answers at once; a set flag is confirmed by looking for an item that is still
// placed. A true result sends hit tests and painting through the items one by one instead of
// through grid arithmetic.
bool AnyPlaced(const ListState* s) {
    return s->anyPlaced &&
           std::any_of(s->items.begin(), s->items.end(), [](const LvItem& i) { return i.placed; });
}

// The content's size: all cells (icon view) or all rows and columns (report view).
SIZE ContentSize(HWND hwnd, ListState* s, const ListMetrics& m) {
    const int count = int(s->items.size());
    if (IsIconView(hwnd)) {
        // Rounds up, so 9 items in 4 columns take (9 + 3) / 4 = 3 rows. An empty list has 0 rows
        // and then a height of 0, without kIconTop.
        const int rows = (count + m.columns - 1) / m.columns;
        SIZE size{std::min(count, m.columns) * m.spacingX, rows ? rows * m.spacingY + kIconTop : 0};
        if (!s->anyPlaced) return size;
        for (const LvItem& item : s->items) {
            if (!item.placed) continue;
            // Placed items can only enlarge the grid's extent, each by one full cell from its
            // position. One placed left of or above the origin adds nothing on that side.
            size.cx = std::max<LONG>(size.cx, item.position.x + m.spacingX);
            size.cy = std::max<LONG>(size.cy, item.position.y + m.spacingY);
        }
        return size;
    }
    // The units are mixed: cx is in pixels, cy in rows, matching how scrollX and scrollY count in
    // this view.
    return SIZE{TotalWidth(hwnd, s), count};
}

// Keeps the scroll positions inside the content.
void ClampScroll(HWND hwnd, ListState* s, const ListMetrics& m) {
    const RECT client = ClientRect(hwnd);
    const SIZE content = ContentSize(hwnd, s, m);
    const int maxX = std::max(0, int(content.cx) - int(client.right));
    // In the report view the furthest position leaves a full page in sight: 50 rows with 12 per
    // page stop at 38. A page of 0 rows counts as 1, so that the last row can still be scrolled to
    // the top.
    const int maxY = IsIconView(hwnd) ? std::max(0, int(content.cy) - int(client.bottom))
                                      : std::max(0, int(content.cy) - std::max(1, m.perPage));
    // std::clamp needs its lower bound not above its upper one; the std::max(0, ...) above ensures
    // that when the content is smaller than the client area.
    s->scrollX = std::clamp(s->scrollX, 0, maxX);
    s->scrollY = std::clamp(s->scrollY, 0, maxY);
}

}  // namespace

// Works out the sizes afresh from the client area, text and image lists, so a resize or a new
// image list needs no cache to be dropped. It also resets the scroll position after a change of
// view, so call it before reading scrollX or scrollY. The column count is at least 1 and spacingX
// at least 75, which the divisions elsewhere depend on.
ListMetrics Metrics(HWND hwnd, ListState* s) {
    const DWORD view = ListView(hwnd);
    if (view != s->scrolledView) {
        // Positions count in pixels or rows by the view; a new view starts at the top.
        s->scrolledView = view;
        s->scrollX = s->scrollY = 0;
    }
    const RECT client = ClientRect(hwnd);
    ListMetrics m{};
    // Called for its effect on the state, as the result is dropped; keep it ahead of the reads of
    // lineHeight and headerHeight.
    Measure(s);
    m.lineHeight = s->lineHeight;
    m.iconCx = m.iconCy = 32;
    if (s->normalImages) ImageList_GetIconSize(s->normalImages, &m.iconCx, &m.iconCy);
    // A cell is 20 pixels wider than its icon but never under 75: a 48-pixel icon still gets 75, a
    // 64-pixel one gets 84.
    m.spacingX = std::max(m.iconCx + 20, 75);
    // The 4 is the frame ItemRect puts round the icon. Of the 16 below the text line, the label's
    // rectangle uses 2 and the rest separates the rows. An icon of 32 with a line of 13 gives 65.
    m.spacingY = m.iconCy + 4 + m.lineHeight + 16;
    // A client area narrower than one cell still gets a column, which keeps later divisions and
    // remainders by this value defined.
    m.columns = std::max(1, int(client.right) / m.spacingX);
    // Without small images both sizes stay 0: the icon rectangle has no width, indents have no
    // effect and the row height follows the text alone.
    if (s->smallImages) ImageList_GetIconSize(s->smallImages, &m.smallCx, &m.smallCy);
    // Includes the border line, because LayoutHeader puts the header just inside it.
    m.headerHeight = HasHeader(hwnd) ? BorderInset(hwnd) + s->headerHeight : 0;
    m.rowHeight = std::max(m.lineHeight + 3, m.smallCy + 2);
    // Counts whole rows only: a height of 200 with a header of 20 and rows of 17 holds 10. The
    // report view may get 0 when the header fills the client area, so users of perPage raise it to
    // 1 where they need a page.
    m.perPage = IsIconView(hwnd) ? std::max(1, int(client.bottom) / m.spacingY)
                                 : std::max(0, (int(client.bottom) - m.headerHeight) / m.rowHeight);
    return m;
}

// Hit tests, painting and invalidation all take their rectangles from here, so a change moves them
// together. The result is in client coordinates with scrolling applied; an invalid index or a null
// rect returns false and writes nothing.
bool ItemRect(HWND hwnd, ListState* s, int index, int code, RECT* rect) {
    if (!Valid(s, index) || !rect) return false;
    const ListMetrics m = Metrics(hwnd, s);
    if (IsIconView(hwnd)) {
        const POINT o = CellOrigin(s, m, index);
        // The icon's frame is 4 pixels wider than the image and is centred in the cell: a 32-pixel
        // icon in a cell of 75 starts (75 - 36) / 2 = 19 from the left.
        const int iconLeft = o.x + (m.spacingX - m.iconCx - 4) / 2;
        const RECT icon{iconLeft, o.y, iconLeft + m.iconCx + 4, o.y + m.iconCy + 4};
        const int textWidth = Measure(s).Width(ItemText(hwnd, s, index, 0)) + 2 * kLabelPad;
        // Longer text is cut to the cell less 2 pixels, so labels of neighbouring grid cells don't
        // touch; Label then ends it with an ellipsis.
        const int width = std::min(textWidth, m.spacingX - 2);
        const int centre = o.x + m.spacingX / 2;
        // The right edge is the left edge plus the width, so an odd width loses no pixel to
        // halving: width 31 round centre 37 gives 22 to 53.
        const RECT label{centre - width / 2, icon.bottom, centre - width / 2 + width,
                         icon.bottom + m.lineHeight + 2};
        switch (code) {
            case LVIR_ICON:
                *rect = icon;
                break;
            case LVIR_LABEL:
                *rect = label;
                break;
            default:
                *rect = Union(icon, label);
                break;
        }
        return true;
    }
    const int top = RowTop(s, m, index);
    // The row spans every column; the icon and label stand in the first column, wherever the
    // columns' order puts it.
    const int rowLeft = -s->scrollX;
    const int left = ColumnLeft(hwnd, s, 0);
    const LvItem& item = s->items[std::size_t(index)];
    // Each indent step is one small icon wide.
    const int iconLeft = left + 2 + item.indent * m.smallCx;
    const RECT icon{iconLeft, top, iconLeft + m.smallCx, top + m.rowHeight};
    // The 2-pixel gap is added only when there is an icon to stand clear of.
    const RECT label{m.smallCx ? icon.right + 2 : icon.right, top,
                     std::max(icon.right, LONG(left + ColumnWidth(hwnd, s, 0))), top + m.rowHeight};
    switch (code) {
        case LVIR_ICON:
            *rect = icon;
            break;
        case LVIR_LABEL:
            *rect = label;
            break;
        // With full-row select the mark spans all columns; otherwise it hugs the icon and label.
        // ReportItem draws the focus rectangle from this.
        case LVIR_SELECTBOUNDS:
            *rect = (s->exStyle & LVS_EX_FULLROWSELECT)
                        ? RECT{rowLeft, top, rowLeft + TotalWidth(hwnd, s), top + m.rowHeight}
                        : Union(icon, label);
            break;
        default:
            *rect = RECT{rowLeft, top, rowLeft + TotalWidth(hwnd, s), top + m.rowHeight};
            break;
    }
    return true;
}

// Subitem 0 is accepted even when the report view has no columns, and is then 0 wide. The rect
// must not be null, as it is written without a check.
bool SubItemRect(HWND hwnd, ListState* s, int index, int subItem, RECT* rect) {
    if (!Valid(s, index) || subItem < 0 || subItem >= std::max(1, ColumnCount(hwnd, s)))
        return false;
    const ListMetrics m = Metrics(hwnd, s);
    const int left = ColumnLeft(hwnd, s, subItem);
    const int top = RowTop(s, m, index);
    *rect = RECT{left, top, left + ColumnWidth(hwnd, s, subItem), top + m.rowHeight};
    return true;
}

// Classifies points outside the client area first, then narrows the search to one candidate item
// where arithmetic allows, and confirms it against ItemRect, so a hit agrees with what is painted.
// Returns -1 when nothing is hit; flags and subItem may be null.
int HitTest(HWND hwnd, ListState* s, POINT p, UINT* flags, int* subItem) {
    UINT f = LVHT_NOWHERE;
    int found = -1, column = 0;
    const ListMetrics m = Metrics(hwnd, s);
    const RECT client = ClientRect(hwnd);
    // Vertical tests come first, so a point beyond a corner reports above or below, not left or
    // right.
    if (p.y < 0) f = LVHT_ABOVE;
    else if (p.y >= client.bottom) f = LVHT_BELOW;
    else if (p.x < 0) f = LVHT_TOLEFT;
    else if (p.x >= client.right) f = LVHT_TORIGHT;
    // Sets both the flag and the found index on a hit, and leaves them alone on a miss, so a point
    // in the gap round an item stays LVHT_NOWHERE.
    auto probe = [&](int i) {
        RECT icon, label;
        ItemRect(hwnd, s, i, LVIR_ICON, &icon);
        ItemRect(hwnd, s, i, LVIR_LABEL, &label);
        if (Inside(icon, p)) f = LVHT_ONITEMICON;
        else if (Inside(label, p)) f = LVHT_ONITEMLABEL;
        else return false;
        found = i;
        return true;
    };
    if (f == LVHT_NOWHERE && IsIconView(hwnd)) {
        // Items put by hand lie over the grid; the last one drawn is on top.
        if (AnyPlaced(s)) {
            for (int i = int(s->items.size()) - 1; i >= 0 && found < 0; --i) probe(i);
        } else {
            const int col = (p.x + s->scrollX) / m.spacingX;
            const int row = (p.y + s->scrollY - kIconTop) / m.spacingY;
            // Division rounds towards zero, so a point in the strip above the first row would
            // otherwise count as row 0. The column test keeps a point right of the grid from
            // wrapping into the next row.
            if (col < m.columns && p.y + s->scrollY >= kIconTop) {
                const int i = row * m.columns + col;
                if (Valid(s, i)) probe(i);
            }
        }
    } else if (f == LVHT_NOWHERE && p.y >= m.headerHeight) {
        // With a header of 20, rows of 17 and scrollY 5, y = 60 gives 5 + 40 / 17 = row 7.
        const int i = s->scrollY + (p.y - m.headerHeight) / m.rowHeight;
        if (Valid(s, i)) {
            int x = -s->scrollX;
            int position = 0;
            // Stops at the last position without testing its width, so a point right of all
            // columns is given the last column.
            for (; position < ColumnCount(hwnd, s) - 1; ++position) {
                const int width = ColumnWidth(hwnd, s, ColumnAt(hwnd, s, position));
                if (p.x < x + width) break;
                x += width;
            }
            // Falls back to column 0 if the order yields a negative index.
            column = std::max(0, ColumnAt(hwnd, s, position));
            // Under full-row select a point past the label still counts as a label hit, up to the
            // end of the last column but not in the empty space beyond.
            if (!probe(i) && (s->exStyle & LVS_EX_FULLROWSELECT) &&
                p.x < -s->scrollX + TotalWidth(hwnd, s)) {
                f = LVHT_ONITEMLABEL;
                found = i;
            }
        }
    }
    if (flags) *flags = f;
    if (subItem) *subItem = found >= 0 ? column : -1;
    return found;
}

// Can be called as often as needed: it moves or shows the header only when its place or visibility
// differs from what is wanted. Paint and UpdateScrollBars both rely on that.
void LayoutHeader(HWND hwnd, ListState* s) {
    if (!s->header || !::IsWindow(s->header)) return;
    const bool show = HasHeader(hwnd);
    const bool shown = ::GetWindowLongPtr(s->header, GWL_STYLE) & WS_VISIBLE;
    if (!show) {
        if (shown) ::ShowWindow(s->header, SW_HIDE);
        return;
    }
    // The header scrolls sideways with the columns and reaches the client area's right edge,
    // inside the line that WS_BORDER draws round the client area.
    const RECT client = ClientRect(hwnd);
    const int inset = BorderInset(hwnd);
    // The left edge moves with the scrolling while the right edge stays, so the header grows
    // wider: a client width of 300, inset 1 and scrollX 40 give -39 to 299.
    const RECT wanted{inset - s->scrollX, inset, client.right - inset, inset + s->headerHeight};
    // GetWindowRect answers in screen coordinates, so both corners are mapped to the client area
    // before the comparison with the wanted place.
    RECT now;
    ::GetWindowRect(s->header, &now);
    ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&now), 2);
    if (shown && ::EqualRect(&now, &wanted)) return;
    ::SetWindowPos(s->header, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                   wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The index is not checked here, and the icon view reads the item itself, so callers must pass a
// valid one.
POINT ItemPosition(HWND hwnd, ListState* s, int index) {
    const ListMetrics m = Metrics(hwnd, s);
    if (IsIconView(hwnd)) return CellOrigin(s, m, index);
    return POINT{-s->scrollX, RowTop(s, m, index)};
}

RECT ViewRect(HWND hwnd, ListState* s) {
    const ListMetrics m = Metrics(hwnd, s);
    const SIZE content = ContentSize(hwnd, s, m);
    if (IsIconView(hwnd))
        return RECT{-s->scrollX, -s->scrollY, content.cx - s->scrollX, content.cy - s->scrollY};
    // Top and bottom come from RowTop because content.cy holds rows, not pixels, in this view.
    return RECT{-s->scrollX, RowTop(s, m, 0), content.cx - s->scrollX,
                RowTop(s, m, int(s->items.size()))};
}

void UpdateScrollBars(HWND hwnd, ListState* s) {
    // SetScrollInfo can show or hide a bar and so resize the client area, which may lead back here
    // before the loop is done; the flag turns such a nested call into a no-op.
    if (s->updatingBars) return;
    s->updatingBars = true;
    // Showing one bar narrows the client area, which may need the other: settle in a few steps.
    for (int pass = 0; pass < 3 && ::IsWindow(hwnd); ++pass) {
        const RECT before = ClientRect(hwnd);
        const ListMetrics m = Metrics(hwnd, s);
        // Comes before the bars are set, so they receive a position that fits the client size of
        // this pass.
        ClampScroll(hwnd, s, m);
        if (ListStyle(hwnd) & LVS_NOSCROLL) {
            if (ListStyle(hwnd) & (WS_VSCROLL | WS_HSCROLL)) ::ShowScrollBar(hwnd, SB_BOTH, FALSE);
            break;
        }
        const SIZE content = ContentSize(hwnd, s, m);
        const bool icon = IsIconView(hwnd);
        // The range ends at content - 1 because Windows lets the thumb go to max - page + 1: 50
        // rows with a page of 12 reach 49 - 12 + 1 = 38, the same limit as ClampScroll. A page
        // that covers the whole range hides the bar.
        SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                     std::max(0, int(content.cy) - 1),
                     UINT(icon ? before.bottom : std::max(1, m.perPage)), s->scrollY, 0};
        ::SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
        SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                     std::max(0, int(content.cx) - 1), UINT(before.right), s->scrollX, 0};
        ::SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
        const RECT after = ClientRect(hwnd);
        // An unchanged client area means the sizes just used still hold, so no further pass is
        // needed.
        if (after.right == before.right && after.bottom == before.bottom) break;
    }
    s->updatingBars = false;
    LayoutHeader(hwnd, s);
}

// Both distances are in pixels in either view. The move is clamped to the content, and the result
// tells whether anything moved; if not, nothing is repainted.
bool ScrollBy(HWND hwnd, ListState* s, int dx, int dy) {
    const ListMetrics m = Metrics(hwnd, s);
    const int x = s->scrollX, y = s->scrollY;
    s->scrollX += dx;
    if (IsIconView(hwnd)) {
        s->scrollY += dy;
    } else if (dy) {
        // Whole rows, rounded away from zero.
        const int rows = (std::abs(dy) + m.rowHeight - 1) / m.rowHeight;
        s->scrollY += dy > 0 ? rows : -rows;
    }
    ClampScroll(hwnd, s, m);
    if (x == s->scrollX && y == s->scrollY) return false;
    UpdateScrollBars(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Scrolls vertically by the least distance that brings the item into view; the horizontal position
// is left as it is. The report view does not look at partialOk and works in whole rows.
void EnsureVisible(HWND hwnd, ListState* s, int index, bool partialOk) {
    if (!Valid(s, index)) return;
    const ListMetrics m = Metrics(hwnd, s);
    const RECT client = ClientRect(hwnd);
    if (!IsIconView(hwnd)) {
        const int visible = std::max(1, m.perPage);
        int top = s->scrollY;
        // An item above the view becomes the first row, one below it the last full row: with top
        // 10 and 12 rows visible, index 25 gives 25 - 12 + 1 = 14.
        if (index < top) top = index;
        else if (index >= top + visible) top = index - visible + 1;
        // ScrollBy takes pixels and turns them back into rows; a whole multiple of the row height
        // survives its rounding exactly.
        ScrollBy(hwnd, s, 0, (top - s->scrollY) * m.rowHeight);
        return;
    }
    RECT r;
    ItemRect(hwnd, s, index, LVIR_BOUNDS, &r);
    const bool partly = r.bottom > client.top && r.top < client.bottom;
    if (partialOk && partly) return;
    int dy = 0;
    // For an item below the view the smaller of two distances is taken, so one taller than the
    // client area shows its top instead of its bottom.
    if (r.top < client.top) dy = r.top - client.top;
    else if (r.bottom > client.bottom) dy = std::min(r.bottom - client.bottom, r.top - client.top);
    ScrollBy(hwnd, s, 0, dy);
}

void InvalidateItem(HWND hwnd, ListState* s, int index) {
    RECT r;
    if (!ItemRect(hwnd, s, index, LVIR_BOUNDS, &r)) return;
    // A report row's bounds end with its columns, so they are stretched over the whole client
    // width to repaint the space beside them as well.
    if (!IsIconView(hwnd)) {
        r.left = 0;
        r.right = std::max(r.right, ClientRect(hwnd).right);
    }
    ::InflateRect(&r, 2, 2);
    ::InvalidateRect(hwnd, &r, TRUE);
}

// Measures the text of every item in the column, so the cost grows with the whole list and not
// with the rows in view.
int ColumnAutoWidth(HWND hwnd, ListState* s, int column, bool useHeader) {
    const TextMeasure& measure = Measure(s);
    int width = 0;
    for (int i = 0; i < int(s->items.size()); ++i)
        width = std::max(width, measure.Width(ItemText(hwnd, s, i, column)));
    width += 2 * kColumnPad;
    // The 4 matches ItemRect's spacing in the first column: 2 pixels before the icon and 2 after
    // it.
    if (column == 0 && s->smallImages) width += Metrics(hwnd, s).smallCx + 4;
    if (useHeader && column < int(s->columns.size())) {
        width = std::max(width, measure.Width(s->columns[std::size_t(column)].text) + 2 * kColumnPad);
        // The rightmost column fills the rest of the client area.
        if (column == s->order.IndexAt(s->order.size() - 1)) {
            // Adding scrollX back cancels the shift inside ColumnLeft, so the result does not
            // depend on scrolling. With 180 pixels of columns before it and a client width of 300,
            // 120 are left.
            const int rest = int(ClientRect(hwnd).right) - (ColumnLeft(hwnd, s, column) + s->scrollX);
            width = std::max(width, rest);
        }
    }
    return width;
}

// ---- painting ---------------------------------------------------------------------------

void EraseBackground(HWND hwnd, ListState* s, HDC dc) {
    // CLR_NONE means no background of its own, so whatever lies beneath is left showing.
    if (!dc || s->background == CLR_NONE) return;
    const RECT client = ClientRect(hwnd);
    const HBRUSH brush = ::CreateSolidBrush(s->background);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
}

namespace {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// WS_BORDER: a line in the shadow colour round the client area, over what lies there.
void FrameClient(HDC dc, const RECT& r) {
    const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, edge);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, edge);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, edge);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, edge);
}

// A dotted rectangle in the text colour: the focused item's mark.
void DottedRect(HDC dc, const RECT& r, COLORREF colour) {
    // Only every second pixel is set. Right and bottom are exclusive, hence the - 1 on the far
    // edges.
    for (int x = r.left; x < r.right; x += 2) {
        ::SetPixel(dc, x, r.top, colour);
        ::SetPixel(dc, x, r.bottom - 1, colour);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        ::SetPixel(dc, r.left, y, colour);
        ::SetPixel(dc, r.right - 1, y, colour);
    }
}

// Lives for one Paint call and borrows the window, state and device context without owning them.
// Paint picks items with ItemsIn, then passes each to IconItem or ReportItem, which draw through
// Picture and Label.
struct Painter {
    HWND hwnd;
    ListState* s;
    HDC dc;
    ListMetrics m;
    RECT client;
    LRESULT wants;  // what the parent asked for at the pre-paint stage

    // The struct is passed by reference, so colours the parent changes while handling the
    // notification come back in cd and reach Label. The return value carries the parent's CDRF_
    // flags.
    LRESULT Tell(NMLVCUSTOMDRAW& cd, DWORD stage, const RECT& rc) {
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = rc;
        return NotifyList(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    }

    // How an item shows as selected: not, in the inactive look (the list without the focus
    // shows its selection with LVS_SHOWSELALWAYS), or in the highlight (also a drop target).
    enum Look { kPlain, kInactive, kHighlight };
    Look Selected(const LvItem& item) const {
        // A drop target is highlighted even when it is unselected or the list lacks the focus, so
        // this test comes first.
        if ((item.state & LVIS_DROPHILITED) || ((item.state & LVIS_SELECTED) && s->hasFocus))
            return kHighlight;
        if ((item.state & LVIS_SELECTED) && (ListStyle(hwnd) & LVS_SHOWSELALWAYS)) return kInactive;
        return kPlain;
    }

    // Selected pictures are tinted with the highlight, cut ones faded into the background.
    void Picture(HIMAGELIST list, int image, const LvItem& item, int x, int y) const {
        // The overlay index sits in the same bits of the item state as in the image list's draw
        // style, so it is passed on without shifting.
        const UINT style = ILD_TRANSPARENT | (item.state & LVIS_OVERLAYMASK);
        if (Selected(item) == kHighlight)
            ImageList_DrawEx(list, image, dc, x, y, 0, 0, CLR_NONE, CLR_DEFAULT, style | ILD_SELECTED);
        else if (item.state & LVIS_CUT)
            ImageList_DrawEx(list, image, dc, x, y, 0, 0, CLR_NONE,
                             s->background == CLR_NONE ? ::GetSysColor(COLOR_WINDOW) : s->background,
                             style | ILD_BLEND50);
        else
            ImageList_Draw(list, image, dc, x, y, style);
    }

    // The label's text on its background: the highlight for a selected item, otherwise the
    // text background the custom draw left (none for CLR_NONE).
    void Label(const std::string& text, RECT r, const NMLVCUSTOMDRAW& cd, Look look, UINT align,
               int pad) {
        // CLR_DEFAULT from the parent selects the list's own colours.
        COLORREF textColour = cd.clrText == CLR_DEFAULT ? s->textColour : cd.clrText;
        COLORREF back = cd.clrTextBk == CLR_DEFAULT ? s->textBackground : cd.clrTextBk;
        // A selected look replaces both colours, including those set by custom draw.
        if (look != kPlain) {
            textColour = ::GetSysColor(look == kHighlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
            back = ::GetSysColor(look == kHighlight ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        }
        // The item's paint has laid the list's own background already.
        if (back != CLR_NONE && back != s->background) Fill(dc, r, back);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, textColour);
        // Padding is taken off after the fill, so the background covers the full rectangle and
        // only the text is inset.
        r.left += pad;
        r.right -= pad;
        ::DrawText(dc, text.c_str(), int(text.size()), &r,
                   DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
    }

    void IconItem(int index, NMLVCUSTOMDRAW& cd) {
        const LvItem& item = s->items[std::size_t(index)];
        RECT icon, label;
        ItemRect(hwnd, s, index, LVIR_ICON, &icon);
        ItemRect(hwnd, s, index, LVIR_LABEL, &label);
        const int image = ItemImage(hwnd, s, index);
        // Steps 2 pixels into the 4-pixel frame that ItemRect adds round the image.
        if (s->normalImages && image >= 0) Picture(s->normalImages, image, item, icon.left + 2, icon.top + 2);
        // While the label is being edited, its text and focus mark are left out; the picture is
        // still drawn.
        if (index == s->editItem) return;
        Label(ItemText(hwnd, s, index, 0), label, cd, Selected(item), DT_CENTER, 0);
        if (index == s->focus && s->hasFocus) DottedRect(dc, label, s->textColour);
    }

    void ReportItem(int index, NMLVCUSTOMDRAW& cd, bool eachColumn) {
        const LvItem& item = s->items[std::size_t(index)];
        const Look look = Selected(item);
        const bool fullRow = s->exStyle & LVS_EX_FULLROWSELECT;
        for (int c = 0; c < std::max(1, ColumnCount(hwnd, s)); ++c) {
            RECT cell;
            SubItemRect(hwnd, s, index, c, &cell);
            // Columns scrolled out of sight are skipped before the parent is asked, so it gets no
            // subitem notification for them.
            if (cell.right <= client.left || cell.left >= client.right) continue;
            // Each cell starts from a copy of the item's colours, so a change the parent makes for
            // one cell does not spill into the next.
            NMLVCUSTOMDRAW sub = cd;
            sub.iSubItem = c;
            if (eachColumn && (Tell(sub, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cell) & CDRF_SKIPDEFAULT))
                continue;
            const std::string text = ItemText(hwnd, s, index, c);
            const UINT format = c < int(s->columns.size()) ? s->columns[std::size_t(c)].format : 0;
            const UINT align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            if (c == 0) {
                RECT icon, label;
                ItemRect(hwnd, s, index, LVIR_ICON, &icon);
                ItemRect(hwnd, s, index, LVIR_LABEL, &label);
                const int image = ItemImage(hwnd, s, index);
                if (s->smallImages && image >= 0)
                    Picture(s->smallImages, image, item, icon.left,
                            icon.top + (m.rowHeight - m.smallCy) / 2);
                // With small images, ItemRect has already left 2 pixels on each side of the icon,
                // so the 2 added here bring the spacing up to kColumnPad.
                if (index != s->editItem) Label(text, label, sub, look, align, kColumnPad - 4);
            } else {
                // Other columns show the selection only under full-row select; otherwise they keep
                // their normal colours.
                Label(text, cell, sub, fullRow ? look : kPlain, align, kColumnPad);
            }
        }
        // Drawn after the cells, on the row's last pixel line, because their background fills
        // would cover it.
        if (s->exStyle & LVS_EX_GRIDLINES) {
            RECT row;
            ItemRect(hwnd, s, index, LVIR_BOUNDS, &row);
            Fill(dc, RECT{row.left, row.bottom - 1, row.right, row.bottom}, ::GetSysColor(COLOR_BTNFACE));
        }
        if (index == s->focus && s->hasFocus) {
            RECT r;
            ItemRect(hwnd, s, index, LVIR_SELECTBOUNDS, &r);
            DottedRect(dc, r, s->textColour);
        }
    }

    // The items whose cells may meet `area`, in drawing order.
    std::vector<int> ItemsIn(const RECT& area) {
        std::vector<int> out;
        const int count = int(s->items.size());
        if (IsIconView(hwnd)) {
            // Placed items can lie anywhere, so each one is tested. Ascending order draws later
            // items on top, which is why HitTest searches from the end.
            if (AnyPlaced(s)) {
                for (int i = 0; i < count; ++i) {
                    RECT r;
                    ItemRect(hwnd, s, i, LVIR_BOUNDS, &r);
                    if (Intersects(r, area)) out.push_back(i);
                }
                return out;
            }
            // Whole rows of cells are taken, whatever the area's left and right. With cells 65
            // high, no scrolling and an area from 0 to 200, rows 0 to 198 / 65 = 3 are drawn.
            const int firstRow = std::max(0, int(area.top + s->scrollY - kIconTop) / m.spacingY);
            const int lastRow = std::max(0, int(area.bottom + s->scrollY - kIconTop) / m.spacingY);
            for (int i = firstRow * m.columns; i < std::min(count, (lastRow + 1) * m.columns); ++i)
                out.push_back(i);
            return out;
        }
        // The part of the area under the header counts as the first visible row, since a negative
        // distance is raised to 0.
        const int first = s->scrollY + std::max(0, int(area.top) - m.headerHeight) / m.rowHeight;
        const int last = s->scrollY + std::max(0, int(area.bottom) - m.headerHeight) / m.rowHeight;
        for (int i = first; i <= std::min(last, count - 1); ++i) out.push_back(i);
        return out;
    }
};

}  // namespace

void Paint(HWND hwnd, ListState* s) {
    // A change of view by a new style shows or hides the header here at the latest.
    LayoutHeader(hwnd, s);
    // Read before the paint object is made, because BeginPaint validates the update region and the
    // rectangle would then be empty.
    RECT area{0, 0, 0, 0};
    ::GetUpdateRect(hwnd, &area, FALSE);
    ControlPaint paint(hwnd, s);
    if (!paint.dc()) return;
    Painter p{hwnd, s, paint.dc(), Metrics(hwnd, s), paint.client(), 0};
    // With no update rectangle to go by, the whole client area is drawn.
    if (::IsRectEmpty(&area)) area = p.client;
    NMLVCUSTOMDRAW cd{};
    cd.clrText = s->textColour;
    cd.clrTextBk = s->textBackground;
    p.wants = p.Tell(cd, CDDS_PREPAINT, p.client);
    // A parent that draws everything itself suppresses the items, but the border and a requested
    // post-paint notice still follow.
    if (!(p.wants & CDRF_SKIPDEFAULT)) {
        for (int index : p.ItemsIn(area)) {
            // The index list was built before any item was drawn, and the parent can remove items
            // from its notification handler, so each index is checked again.
            if (!Valid(s, index)) break;
            const LvItem& item = s->items[std::size_t(index)];
            // A fresh struct for each item keeps one item's custom colours from carrying over to
            // the next.
            NMLVCUSTOMDRAW one{};
            one.nmcd.dwItemSpec = DWORD_PTR(index);
            one.nmcd.lItemlParam = item.param;
            one.nmcd.uItemState = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                  ((index == s->focus && s->hasFocus) ? CDIS_FOCUS : 0);
            one.clrText = s->textColour;
            one.clrTextBk = s->textBackground;
            RECT bounds;
            ItemRect(hwnd, s, index, LVIR_BOUNDS, &bounds);
            // Each item painted is drawn on the list's background, whether or not the window
            // was erased first: a row drawn again over itself would look bold.
            if (RECT fill{}; s->background != CLR_NONE && ::IntersectRect(&fill, &bounds, &area))
                Fill(p.dc, fill, s->background);
            LRESULT itemWants = CDRF_DODEFAULT;
            if (p.wants & CDRF_NOTIFYITEMDRAW) {
                itemWants = p.Tell(one, CDDS_ITEMPREPAINT, bounds);
                // The parent's handler may have destroyed the window or removed this item;
                // painting ends here, before the state or the item is read again.
                if (!::IsWindow(hwnd) || !Valid(s, index)) return;
            }
            if (!(itemWants & CDRF_SKIPDEFAULT)) {
                if (IsIconView(hwnd))
                    p.IconItem(index, one);
                else
                    p.ReportItem(index, one, (itemWants & CDRF_NOTIFYSUBITEMDRAW) != 0);
            }
            if (itemWants & CDRF_NOTIFYPOSTPAINT) p.Tell(one, CDDS_ITEMPOSTPAINT, bounds);
        }
    }
    // Comes after the items, since rows and their backgrounds reach the client area's edges and
    // would paint over the line.
    if (ListStyle(hwnd) & WS_BORDER) FrameClient(p.dc, p.client);
    if (p.wants & CDRF_NOTIFYPOSTPAINT) p.Tell(cd, CDDS_POSTPAINT, p.client);
}

}  // namespace kovanta::ui::detail
