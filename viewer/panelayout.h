// The main frame's hand-made layout: every pane rectangle, the three splitter bars and the
// minimum track size, computed from the client size and the bar positions. No windows here; the
// frame moves its children to these rectangles.
#pragma once

#include <optional>

#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// The album tool bar's size before the tool bar exists.
constexpr SIZE kDefaultToolBarSize{182, 78};

struct PaneLayout {
    RECT folderBox{}, refreshButton{}, viewSwitch{};
    RECT tree{}, thumbnails{}, albumName{}, toolBar{}, info{}, albumContainer{};
    RECT albumView{};  // in the container's coordinates
    RECT bar1{}, bar2{}, bar3{};
    SIZE minTrack{600, 450};

    // The default layout of a client area of cx x cy with a tool bar of `toolBar` size.
    void ComputeDefault(int cx, int cy, SIZE toolBar);
    // A new client size (h: without the status bar); the bar positions keep their values.
    void LayoutTopButtons(int w, int h, SIZE toolBar);
    // The bar rectangles from the pane rectangles.
    void PlaceBars();
    // The thumbnail pane less its inner margins.
    RECT ThumbnailInner() const;
    // Least window size: the columns right of the bars keep 138 pixels, the lower panes 173.
    void UpdateMinTrack();
    // The bars from pane percentages of the client area `client` (status bar included), the
    // panes sharing `paneHeight` of it. Each bar lands within the bounds a drag allows. The
    // percentages are taken of the same client size they were measured on, and rounded to the
    // nearest pixel, so placing what was captured gives back the same pixels.
    void PlaceFromPercents(const float percents[3], SIZE client, int paneHeight, SIZE toolBar);

    // Where a dragged bar's left (bars 1, 2) or top (bar 3) edge may go: [low, high].
    struct Bounds {
        int low, high;
    };
    Bounds DragBounds(int bar) const;
    // Applies a dragged bar whose rectangle's left (bars 1, 2) or top (bar 3) edge ended at
    // `edge` (clamped into DragBounds) and whose width or height is `size`.
    void ApplyDrag(int bar, int edge, int size, int w, int h, SIZE toolBar);
};

// The pixel `percent` percent of `extent` pixels names, rounded to the nearest pixel.
int PercentToPixels(float percent, int extent);

// The width of a rectangle / its height.
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace kovanta::viewer
