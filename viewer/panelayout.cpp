#include "viewer/panelayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kovanta::viewer {
namespace {

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// Room the folder tree keeps left of bar 1, measured from the tree's left edge.
constexpr int kTreeFloor = 250;
// Room the columns right of the vertical bars keep, and the album pane under bar 3.
constexpr int kRightRoom = 120;
constexpr int kAlbumRoom = 240;
// Room the upper panes keep above bar 3, from the tree's top.
constexpr int kUpperFloor = 110;
// The width of bar 1 when it has none yet (the default layout's gap).
constexpr int kDefaultBar1Width = 7;

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

void PaneLayout::ComputeDefault(int cx, int cy, SIZE tb) {
    folderBox = Rect(5, 10, int(cx * 0.6), 30);
    refreshButton = Rect(cx - 75, 7, cx - 51, 31);
    viewSwitch = Rect(cx - 46, 7, cx - 5, 31);
    tree = Rect(18, folderBox.bottom + 23, 263, int((cy - 92) * 0.4));
    thumbnails = Rect(int(tree.right + 7.5), 53, cx - 18, tree.bottom);
    albumName = Rect(5, tree.bottom + 23, 240, tree.bottom + 43);
    toolBar = Rect(18, albumName.bottom + 23, 18 + tb.cx, albumName.bottom + 23 + tb.cy);
    info = Rect(18, toolBar.bottom + 36, 238, cy - 23);
    albumContainer = Rect(info.right + 31, tree.bottom + 36, cx - 18, cy - 23);
    albumView = Rect(0, 8, Width(albumContainer) - 5, Height(albumContainer) - 8);
}

void PaneLayout::LayoutTopButtons(int w, int h, SIZE tb) {
    folderBox = Rect(5, 10, int(w * 0.6), 30);
    refreshButton = Rect(w - 75, 7, w - 51, 31);
    viewSwitch = Rect(w - 46, 7, w - 5, 31);
    tree.left = 18;
    tree.top = 53;
    thumbnails.top = 53;
    thumbnails.right = w - 18;
    albumName.left = 5;
    albumName.top = tree.bottom + 23;
    albumName.bottom = tree.bottom + 43;
    toolBar = Rect(18, albumName.bottom + 23, 18 + tb.cx, albumName.bottom + 23 + tb.cy);
    info.left = 18;
    info.top = toolBar.bottom + 36;
    info.bottom = h - 23;
    albumContainer = Rect(info.right + 31, tree.bottom + 36, w - 18, h - 23);
    albumView = Rect(0, 8, Width(albumContainer) - 5, Height(albumContainer) - 8);
}

void PaneLayout::PlaceBars() {
    bar1 = Rect(tree.right, tree.top, thumbnails.left, tree.bottom);
    bar2 = Rect(info.right + 13, info.top, albumContainer.left - 13, info.bottom);
    bar3 = Rect(albumContainer.left - 13, tree.bottom + 13, thumbnails.right,
                albumContainer.top - 13);
}

RECT PaneLayout::ThumbnailInner() const {
    return Rect(thumbnails.left + 5, thumbnails.top + 8, thumbnails.right - 5,
                thumbnails.bottom - 8);
}

void PaneLayout::UpdateMinTrack() {
    minTrack.cx = std::max(thumbnails.left + 138, albumContainer.left + 138);
    minTrack.cy = info.top + 173;
}

PaneLayout::Bounds PaneLayout::DragBounds(int bar) const {
    switch (bar) {
        case 1:
            return {std::max(tree.left + kTreeFloor, toolBar.right + 26),
                    thumbnails.right - kRightRoom};
        case 2:
            return {toolBar.right + 13, albumContainer.right - kRightRoom};
        default:
            return {tree.top + kUpperFloor, albumContainer.bottom - kAlbumRoom};
    }
}

void PaneLayout::ApplyDrag(int bar, int edge, int size, int w, int h, SIZE tb) {
    Bounds b = DragBounds(bar);
    edge = Clamp(edge, b.low, b.high);
    if (bar == 1) {
        tree.right = edge;
        thumbnails.left = edge + size;
    } else if (bar == 2) {
        albumName.right = info.right = edge - 13;
    } else {
        tree.bottom = thumbnails.bottom = edge - 13;
    }
    LayoutTopButtons(w, h, tb);
    PlaceBars();
    UpdateMinTrack();
}

int PercentToPixels(float percent, int extent) {
    const double pixels = std::round(double(extent) * double(percent) / 100.0);
    // A stored percentage may be anything: the result stays an int.
    if (!std::isfinite(pixels)) return 0;
    return int(std::clamp(pixels, double(INT_MIN / 2), double(INT_MAX / 2)));
}

void PaneLayout::PlaceFromPercents(const float percents[3], SIZE client, int h, SIZE tb) {
    const int w = client.cx;
    // The bounds depend on the client size: the panes right of and under the bars first take
    // their edges from it.
    LayoutTopButtons(w, h, tb);
    int bar1Width = Width(bar1) > 0 ? Width(bar1) : kDefaultBar1Width;
    Bounds b1 = DragBounds(1);
    int x1 = Clamp(PercentToPixels(percents[0], w), b1.low, b1.high);
    tree.right = x1;
    thumbnails.left = x1 + bar1Width;
    Bounds b2 = DragBounds(2);
    int x2 = Clamp(PercentToPixels(percents[1], w), b2.low, b2.high);
    albumName.right = info.right = x2 - 13;
    LayoutTopButtons(w, h, tb);
    Bounds b3 = DragBounds(3);
    int y3 = Clamp(PercentToPixels(percents[2], client.cy), b3.low, b3.high);
    tree.bottom = thumbnails.bottom = y3 - 13;
    LayoutTopButtons(w, h, tb);
    PlaceBars();
    UpdateMinTrack();
}

}  // namespace kovanta::viewer
