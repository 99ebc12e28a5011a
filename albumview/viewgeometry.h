// The arithmetic of the album view, free of windows: the page cell size of each zoom mode, the
// grid of page cells (columns, extent, the cell under a point, where a drop would insert), the
// drop marker, scrolling a rectangle into view and the auto-scroll step. The views call these
// with their window's numbers, so the rules are tested as tables without a display.
#pragma once

#include "platform/core/wintypes.h"

namespace kovanta {

// Zoom modes of the album view; the stored album mode is one of them.
enum AlbumZoom : int {
    kZoomFitWidth = 0,
    kZoomFitPage = 1,
    kZoomTwoPages = 2,
    kZoom10 = 3,
    kZoom25 = 4,
    kZoom50 = 5,
    kZoom100 = 6,
    kZoomFitHeight = 12,
};
constexpr int kZoomModeCount = 7;  // the modes the commands and the cycle reach: 0 to 6

// A mode the view knows; any other stored value is shown as Fit Page.
int NormalizeZoomMode(int mode);

// The least side of a page cell.
constexpr int kMinPageCell = 32;

// `w` x `h` fitted into `available` less `margin` on both axes, `n` side by side.
SIZE FitSize(SIZE available, double w, double h, int n, int margin);

// What the page cell size depends on: the client size, the margin (5, or the bar thickness plus
// 5 with room for the bars), the box one page needs in inches (PagePreviewExtent) and the
// screen's inches per pixel across and down.
struct PageCellInput {
    SIZE client = {0, 0};
    int margin = 5;
    double pageWidth = 1;   // inches
    double pageHeight = 1;  // inches
    double inchX = 1.0 / 96;
    double inchY = 1.0 / 96;
};
// The page cell of a zoom mode (normalised first), each side at least kMinPageCell.
SIZE ComputePageSize(int zoomMode, const PageCellInput& in);

// Columns of the page grid: the usable width (the client less a vertical bar when there is one)
// over the cell width, at least 1, and at least 2 in two-page mode.
int ColumnCount(int usableWidth, int cellWidth, int zoomMode);

// The size of the page grid: `count` pages (at least one cell) in rows of `columns`.
SIZE ItemsExtent(int count, int columns, SIZE cell);

// The grid index under a document point: a column past the last is the last; the answer is at
// most `count` (a point below the last row).
int GridIndex(POINT doc, SIZE cell, int columns, int count);

// Where a drop at document point `doc` inserts: next to `index`, after it when `after`.
struct InsertPosition {
    int index = -1;
    bool after = false;
};
// `itemRect` is the rectangle of the item at the grid index, when there is one.
InsertPosition ComputeInsertPosition(POINT doc, int gridIndex, int count, int columns,
                                     const RECT& itemRect);

// The drop marker beside an item: a bar 4 pixels wide at its left or right edge with more than
// one column, else 4 pixels high at its top or bottom.
RECT DropMarkerRect(const RECT& item, bool after, int columns);

// The scroll shift that brings `wanted` into `visible` (both in document coordinates): per axis
// nothing when it is inside, its start when it is longer than the visible range, else the
// nearer edge.
SIZE EnsureVisibleShift(const RECT& visible, const RECT& wanted);

// The wheel step of a zoom mode; modes without one keep `previous`.
int WheelStep(int zoomMode, int previous);

// Auto-scroll: the fraction of an item to move per tick for a pointer at `point` (client
// coordinates) in `client`: 0.05 towards each edge zone 16 pixels deep. Answers whether the
// pointer is in a zone.
bool AutoScrollStep(POINT point, const RECT& client, double* dx, double* dy);
// The scroll position a tick moves to, kept within 0 and the total less the client.
POINT AutoScrollTarget(POINT position, SIZE item, double dx, double dy, SIZE total, SIZE client);

}  // namespace kovanta
