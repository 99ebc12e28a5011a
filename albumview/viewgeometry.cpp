/*
 * Works out page cell sizes, grid positions and scroll offsets from plain numbers, keeping no
 * state between calls. A zoom mode and a client size give the cell in ComputePageSize, and that
 * cell is what the column, extent and index functions take. GridIndex yields the index
 * ComputeInsertPosition expects, whose answer in turn suits DropMarkerRect. These three need the
 * same column count, because it also decides whether a drop falls beside an item or above and
 * below it.
 */
#include "albumview/viewgeometry.h"

#include <algorithm>

namespace kovanta {

int NormalizeZoomMode(int mode) {
    if ((mode >= kZoomFitWidth && mode <= kZoom100) || mode == kZoomFitHeight) return mode;
    return kZoomFitPage;
}

SIZE FitSize(SIZE available, double w, double h, int n, int margin) {
    const double width = available.cx - margin;
    const double height = available.cy - margin;
    // True when `n` boxes at full height would be too wide, so the width sets the scale; otherwise
    // the height does. For 800 x 600 after the margin and a 2 x 3 box, one box gives 1200 against
    // 2400, so the height rules and the result is 400 x 600.
    if (n * height * w > width * h) {
        const double d = width / n;
        return SIZE{LONG(d), LONG(h * d / w)};
    }
    return SIZE{LONG(w * height / h), LONG(height)};
}

SIZE ComputePageSize(int zoomMode, const PageCellInput& in) {
    const double W = in.pageWidth, H = in.pageHeight;
    const double ix = in.inchX, iy = in.inchY;
    SIZE size{0, 0};
    switch (NormalizeZoomMode(zoomMode)) {
        case kZoomFitWidth:
            size.cx = in.client.cx - in.margin;
            size.cy = LONG(size.cx * ix / iy / W * H);
            break;
        case kZoomFitHeight:
            size.cy = in.client.cy - in.margin;
            size.cx = LONG(size.cy * iy / ix / H * W);
            break;
        case kZoomTwoPages:
            size = FitSize(in.client, W * ix, H * iy, 2, in.margin);
            break;
        case kZoom10:
        case kZoom25:
        case kZoom50:
        case kZoom100: {
            static constexpr double kDivisor[] = {10, 4, 2, 1};
            // The table follows the order of the modes from kZoom10 to kZoom100, so the two must
            // change together. kZoom25 has index 1 and divisor 4: 8 inches at 96 pixels per inch
            // are 768 pixels, shown as about 192.
            const double d = kDivisor[NormalizeZoomMode(zoomMode) - kZoom10];
            size = SIZE{LONG(W / ix / d), LONG(H / iy / d)};
            break;
        }
        default:  // Fit Page
            size = FitSize(in.client, W, H, 1, in.margin);
            break;
    }
    // A client smaller than the margin gives negative sides above; this lifts them to a usable
    // cell.
    size.cx = std::max<LONG>(size.cx, kMinPageCell);
    size.cy = std::max<LONG>(size.cy, kMinPageCell);
    return size;
}

int ColumnCount(int usableWidth, int cellWidth, int zoomMode) {
    int columns = cellWidth > 0 ? usableWidth / cellWidth : 1;
    columns = std::max(columns, 1);
    if (zoomMode == kZoomTwoPages) columns = std::max(columns, 2);
    return columns;
}

SIZE ItemsExtent(int count, int columns, SIZE cell) {
    const int n = std::max(count, 1);
    columns = std::max(columns, 1);
    // Rounds up: 7 pages in 3 columns give 6 / 3 + 1 = 3 rows.
    const int rows = std::max((n - 1) / columns + 1, 1);
    return SIZE{cell.cx * columns, cell.cy * rows};
}

int GridIndex(POINT doc, SIZE cell, int columns, int count) {
    if (cell.cx <= 0 || cell.cy <= 0 || columns <= 0) return 0;
    const int column = std::min(std::max<LONG>(doc.x, 0) / cell.cx, LONG(columns - 1));
    const int row = std::max<LONG>(doc.y, 0) / cell.cy;
    // Widened before multiplying, so that a far-off row cannot overflow. With 200 x 300 cells in 3
    // columns, point (650, 450) has column 3 cut to 2 and row 1, giving index 5; with 4 pages the
    // answer is 4.
    const long long index = (long long)row * columns + column;
    return int(std::min<long long>(index, std::max(count, 0)));
}

InsertPosition ComputeInsertPosition(POINT doc, int gridIndex, int count, int columns,
                                     const RECT& itemRect) {
    // Past the last item the drop goes after it and `itemRect` is not read. An empty album gives
    // index -1 with `after` set.
    if (gridIndex >= count) return InsertPosition{count - 1, true};
    InsertPosition p;
    p.index = gridIndex;
    if (columns > 1)
        p.after = doc.x > (itemRect.left + itemRect.right) / 2;
    else
        p.after = doc.y > (itemRect.top + itemRect.bottom) / 2;
    return p;
}

RECT DropMarkerRect(const RECT& item, bool after, int columns) {
    constexpr int kThickness = 4;
    RECT r = item;
    if (columns > 1) {
        if (after)
            r.left = r.right - kThickness;
        else
            r.right = r.left + kThickness;
    } else {
        if (after)
            r.top = r.bottom - kThickness;
        else
            r.bottom = r.top + kThickness;
    }
    return r;
}

namespace {
// Shift along one axis for visible range a to b and wanted range c to d. With 100 to 300 visible,
// 250 to 350 shifts by 50 and 40 to 80 by -60.
LONG AxisShift(LONG a, LONG b, LONG c, LONG d) {
    if (c >= a && d <= b) return 0;
    if (d - c > b - a) return c - a;
    return c < a ? c - a : d - b;
}
}  // namespace

SIZE EnsureVisibleShift(const RECT& visible, const RECT& wanted) {
    return SIZE{AxisShift(visible.left, visible.right, wanted.left, wanted.right),
                AxisShift(visible.top, visible.bottom, wanted.top, wanted.bottom)};
}

int WheelStep(int zoomMode, int previous) {
    switch (zoomMode) {
        case kZoomFitWidth:
        case kZoom100:
            return 100;
        case kZoomFitPage:
        case kZoomTwoPages:
        case kZoom50:
            return 75;
        case kZoom10:
            return 25;
        case kZoom25:
            return 50;
        default:
            // kZoomFitHeight ends here too, since the mode is not normalised first.
            return previous;
    }
}

bool AutoScrollStep(POINT point, const RECT& client, double* dx, double* dy) {
    constexpr int kZone = 16;
    constexpr double kStep = 0.05;
    *dx = 0;
    *dy = 0;
    if (point.x < client.left + kZone) *dx = -kStep;
    // Tested after the left edge, so the right one wins where a narrow client makes the zones
    // overlap.
    if (point.x > client.right - kZone) *dx = kStep;
    if (point.y < client.top + kZone) *dy = -kStep;
    if (point.y > client.bottom - kZone) *dy = kStep;
    return *dx != 0 || *dy != 0;
}

POINT AutoScrollTarget(POINT position, SIZE item, double dx, double dy, SIZE total, SIZE client) {
    const LONG x = position.x + LONG(item.cx * dx);
    const LONG y = position.y + LONG(item.cy * dy);
    // The outer max must come last: content smaller than the client makes the upper limit
    // negative, and the position then has to be 0.
    return POINT{std::max<LONG>(0, std::min<LONG>(x, total.cx - client.cx)),
                 std::max<LONG>(0, std::min<LONG>(y, total.cy - client.cy))};
}

}  // namespace kovanta
