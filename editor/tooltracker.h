// The selection frames of the editing tools, without windows: the crop and mosaic rectangle,
// the red-eye ellipse and the frame of a selected text item. A tracker keeps its selection in
// image pixels (which survive scrolling and zooming) and, while the user drags a handle or the
// body, the rectangle being dragged in content coordinates (client plus scroll position), so
// the band stays over the same image pixels when the view scrolls under it. One handle table
// serves drawing and hit testing. The view feeds the drag with its mouse messages and draws
// what the tracker answers; the auto-scroll that moves the view while the mouse rests near a
// window edge during a drag is a small counter beside it.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/ui/winmsg.h"

namespace kovanta::editor {

// Window to image and back at a zoom in percent, with the view's scroll position. An image
// coordinate is RoundHalfAway((scroll + v) / (zoom / 100)); a client coordinate is
// truncate(v x zoom / 100) - scroll.
POINT ClientToBitmap(POINT client, POINT scroll, double zoom);
RECT ClientToBitmap(const RECT& client, POINT scroll, double zoom);
RECT BitmapToClient(const RECT& bitmap, POINT scroll, double zoom);

// A normalised copy: left <= right, top <= bottom.
RECT NormalizedRect(const RECT& r);

enum class TrackerShape { kRectangle, kEllipse, kText };

// Handles: the rectangle has eight, clockwise from the top-left corner; the ellipse four, at
// the middles of its sides from the top; a text frame none. kHandleBody moves the whole frame.
constexpr int kHandleNone = -1;
constexpr int kHandleBody = 8;
// The side of a drawn handle square, which is also the area a press hits.
constexpr int kHandleSize = 7;

int HandleCount(TrackerShape shape);
// The centre of a handle of the frame `r` (integer middles); (0, 0) for a handle the shape
// does not have.
POINT HandlePoint(TrackerShape shape, int handle, const RECT& r);
// The square a handle is drawn as and hit in.
RECT HandleSquare(POINT centre);
// What a press at `point` takes: a handle, the body, or kHandleNone.
int HitTest(TrackerShape shape, const RECT& r, POINT point);
// The cursor a handle shows (IDC_SIZENWSE and friends; IDC_SIZEALL for the body).
LPCSTR HandleCursor(TrackerShape shape, int handle);

// Keeps a rectangle being dragged inside `limit` (all in the same coordinates). Moving the
// body keeps the size and stops at the limit; a handle stops only the edges it moves. A text
// frame is not limited. The rectangle given to a handle is as it stands (not normalised).
RECT ClampToImage(TrackerShape shape, int handle, const RECT& rect, const RECT& limit);

class ToolTracker {
public:
    explicit ToolTracker(TrackerShape shape) : shape_(shape) {}

    TrackerShape Shape() const { return shape_; }
    // The selection in image pixels; empty when there is none.
    RECT bitmapRect{0, 0, 0, 0};

    // A drag: the handle (or kHandleBody) taken at `press` (client coordinates) on the frame
    // `frame` (client coordinates), with the scroll position and the image's rectangle in
    // content coordinates as the limit.
    void BeginDrag(int handle, const RECT& frame, POINT press, POINT scroll, const RECT& limit);
    // A new selection drawn from the press point: an empty frame there, its bottom-right
    // corner following the mouse.
    void BeginNew(POINT press, POINT scroll, const RECT& limit);
    bool Dragging() const { return dragging_; }
    // The mouse moved to `point` (client) with the view scrolled to `scroll`: the moved edges
    // follow, kept inside the limit. True when the frame changed.
    bool DragTo(POINT point, POINT scroll);
    // The button went up: the drag ends; true when the frame differs from where it started.
    bool EndDrag(POINT point, POINT scroll);
    // Esc, the right button or lost capture: the frame goes back to where the drag started.
    void CancelDrag();
    // The frame during or after the last drag, in client coordinates of the given scroll.
    RECT DragFrame(POINT scroll) const;

private:
    static constexpr int kNewSelectionHandle = 9;

    TrackerShape shape_;
    bool dragging_ = false;
    int handle_ = kHandleNone;
    RECT start_{0, 0, 0, 0};    // content coordinates
    RECT current_{0, 0, 0, 0};  // content coordinates
    RECT limit_{0, 0, 0, 0};
    POINT offset_{0, 0};  // the press point less the moved edges' corner
};

// The auto-scroll during a drag, counted on the drag's timer: the mouse must rest in the
// 20-pixel band along a client edge for four ticks; from then on every tick scrolls by a tenth
// of the distance past the band's inner edge (at least 1 pixel), until the mouse moves.
class AutoScroller {
public:
    static constexpr int kBand = 20;
    static constexpr int kRestTicks = 4;

    // A tick with the cursor at `cursor` (client). Answers the scroll step in pixels (negative
    // towards the top or left; 0 on an axis without a band), or {0, 0} for no scroll.
    SIZE Tick(POINT cursor, const RECT& client);
    void Reset() { ticks_ = 0; }

private:
    POINT last_{0, 0};
    int ticks_ = 0;
};

}  // namespace kovanta::editor
