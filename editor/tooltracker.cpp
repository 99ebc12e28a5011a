/*
 * Converts between client coordinates and image pixels, and turns mouse movement into a changing
 * selection frame. A drag runs from BeginDrag or BeginNew through DragTo to EndDrag or CancelDrag.
 * Its rectangles are held with the scroll position added, so the callers pass the current scroll
 * each time and DragFrame takes it off again. Edges may cross during a drag, which leaves the
 * frame inverted until someone normalises it. AutoScroller works apart from the tracker: it
 * answers a step, and the caller does the scrolling.
 */
#include "editor/tooltracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/zoomsteps.h"

namespace kovanta::editor {

namespace {

// Which edges a handle moves.
struct HandleEdges {
    bool left, top, right, bottom;
};

// The handle number indexes these tables, so their order has to match HandlePoint: rectangle
// handle 2 is the top-right corner there and moves the top and right edges here. A handle the
// shape does not have moves nothing.
HandleEdges EdgesOf(TrackerShape shape, int handle) {
    if (handle == kHandleBody) return {true, true, true, true};
    if (shape == TrackerShape::kRectangle) {
        static constexpr HandleEdges kRect[8] = {
            {true, true, false, false},  {false, true, false, false}, {false, true, true, false},
            {false, false, true, false}, {false, false, true, true},  {false, false, false, true},
            {true, false, false, true},  {true, false, false, false}};
        if (handle >= 0 && handle < 8) return kRect[handle];
    } else if (shape == TrackerShape::kEllipse) {
        static constexpr HandleEdges kEllipse[4] = {{false, true, false, false},
                                                    {false, false, true, false},
                                                    {false, false, false, true},
                                                    {true, false, false, false}};
        if (handle >= 0 && handle < 4) return kEllipse[handle];
    }
    return {false, false, false, false};
}

// The zoom divides, so it must be above zero. At 200 percent, a scroll of 10 and a v of 20 give 30
// / 2 = 15.
int ToBitmap(int v, int scroll, double zoom) {
    return RoundHalfAway((scroll + v) / (zoom * 0.01));
}

RECT Offset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

POINT ClientToBitmap(POINT client, POINT scroll, double zoom) {
    return POINT{ToBitmap(client.x, scroll.x, zoom), ToBitmap(client.y, scroll.y, zoom)};
}

RECT ClientToBitmap(const RECT& client, POINT scroll, double zoom) {
    return RECT{ToBitmap(client.left, scroll.x, zoom), ToBitmap(client.top, scroll.y, zoom),
                ToBitmap(client.right, scroll.x, zoom), ToBitmap(client.bottom, scroll.y, zoom)};
}

RECT BitmapToClient(const RECT& bitmap, POINT scroll, double zoom) {
    // Truncation, as the picture itself is laid out: the frame lands on the pixels it selects.
    const auto f = [zoom](LONG v) { return LONG(std::trunc(v * zoom * 0.01)); };
    // The scroll is taken off after truncating, so scrolling shifts the edges by whole pixels and
    // leaves the frame's size alone. At 50 percent, an edge at 15 with a scroll of 2 lands on 7 -
    // 2 = 5.
    return RECT{f(bitmap.left) - scroll.x, f(bitmap.top) - scroll.y, f(bitmap.right) - scroll.x,
                f(bitmap.bottom) - scroll.y};
}

RECT NormalizedRect(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

int HandleCount(TrackerShape shape) {
    switch (shape) {
        case TrackerShape::kRectangle: return 8;
        case TrackerShape::kEllipse: return 4;
        case TrackerShape::kText: return 0;
    }
    return 0;
}

POINT HandlePoint(TrackerShape shape, int handle, const RECT& r) {
    const LONG mx = r.left + (r.right - r.left) / 2;
    const LONG my = r.top + (r.bottom - r.top) / 2;
    if (shape == TrackerShape::kRectangle) {
        switch (handle) {
            case 0: return {r.left, r.top};
            case 1: return {mx, r.top};
            case 2: return {r.right, r.top};
            case 3: return {r.right, my};
            case 4: return {r.right, r.bottom};
            case 5: return {mx, r.bottom};
            case 6: return {r.left, r.bottom};
            case 7: return {r.left, my};
            default: break;
        }
    } else if (shape == TrackerShape::kEllipse) {
        switch (handle) {
            case 0: return {mx, r.top};
            case 1: return {r.right, my};
            case 2: return {mx, r.bottom};
            case 3: return {r.left, my};
            default: break;
        }
    }
    return {0, 0};
}

RECT HandleSquare(POINT c) {
    const int half = kHandleSize / 2;
    // The far side is the near side plus the full size, which keeps all 7 pixels although half is
    // 3: a centre at 10 gives 7 to 14, with 14 itself outside.
    return RECT{c.x - half, c.y - half, c.x - half + kHandleSize, c.y - half + kHandleSize};
}

int HitTest(TrackerShape shape, const RECT& frame, POINT p) {
    const RECT r = NormalizedRect(frame);
    const auto inside = [&p](const RECT& s) {
        return p.x >= s.left && p.x < s.right && p.y >= s.top && p.y < s.bottom;
    };
    // Handles come before the body because their squares reach into the frame. Where squares
    // overlap on a small frame, the lowest handle number wins.
    for (int h = 0; h < HandleCount(shape); ++h)
        if (inside(HandleSquare(HandlePoint(shape, h, r)))) return h;
    return inside(r) ? kHandleBody : kHandleNone;
}

LPCSTR HandleCursor(TrackerShape shape, int handle) {
    // The body has to be tested first: EdgesOf reports all four edges for it, which would pass the
    // first diagonal test below.
    if (handle == kHandleBody) return IDC_SIZEALL;
    const HandleEdges e = EdgesOf(shape, handle);
    if ((e.left && e.top) || (e.right && e.bottom)) return IDC_SIZENWSE;
    if ((e.right && e.top) || (e.left && e.bottom)) return IDC_SIZENESW;
    if (e.left || e.right) return IDC_SIZEWE;
    if (e.top || e.bottom) return IDC_SIZENS;
    return IDC_ARROW;
}

RECT ClampToImage(TrackerShape shape, int handle, const RECT& rect, const RECT& limit) {
    if (shape == TrackerShape::kText) return rect;
    RECT r = rect;
    if (handle == kHandleBody) {
        // The shift is measured on a normalised copy but applied to the rectangle as given. A
        // frame from -5 to 15 against a limit starting at 0 moves right by 5 and keeps its width.
        // If it sticks out on both sides, the right and bottom shifts win, being assigned last.
        const RECT n = NormalizedRect(rect);
        LONG dx = 0, dy = 0;
        if (n.left < limit.left) dx = limit.left - n.left;
        if (n.right > limit.right) dx = limit.right - n.right;
        if (n.top < limit.top) dy = limit.top - n.top;
        if (n.bottom > limit.bottom) dy = limit.bottom - n.bottom;
        return Offset(r, dx, dy);
    }
    // std::clamp needs its low bound no higher than its high bound. The std::max guards an
    // inverted limit, which then pins both edges to its left or top.
    r.left = std::clamp(r.left, limit.left, std::max(limit.left, limit.right));
    r.right = std::clamp(r.right, limit.left, std::max(limit.left, limit.right));
    r.top = std::clamp(r.top, limit.top, std::max(limit.top, limit.bottom));
    r.bottom = std::clamp(r.bottom, limit.top, std::max(limit.top, limit.bottom));
    return r;
}

// The frame is given in client coordinates and gets the scroll added here, while the limit is
// stored as it comes and must already include it.
void ToolTracker::BeginDrag(int handle, const RECT& frame, POINT press, POINT scroll,
                            const RECT& limit) {
    handle_ = handle;
    start_ = current_ = Offset(NormalizedRect(frame), scroll.x, scroll.y);
    limit_ = limit;
    // A right-edge handle pressed at 103 on a frame ending at 100 stores an offset of 3, so moving
    // to 113 puts the edge at 110. The body is measured from the top-left corner, since it moves
    // all edges.
    const HandleEdges e = EdgesOf(shape_, handle);
    // The press keeps its distance from the edges it moves.
    offset_.x = press.x + scroll.x - (e.right && !e.left ? current_.right : current_.left);
    offset_.y = press.y + scroll.y - (e.bottom && !e.top ? current_.bottom : current_.top);
    dragging_ = true;
}

// EdgesOf knows no edges for the new-selection handle, so the offset is measured from the top-left
// of the empty frame. That corner is the press itself, and the offset comes out as zero.
void ToolTracker::BeginNew(POINT press, POINT scroll, const RECT& limit) {
    // Both shapes: the right and bottom edges follow the mouse.
    BeginDrag(kNewSelectionHandle, RECT{press.x, press.y, press.x, press.y}, press, scroll, limit);
}

bool ToolTracker::DragTo(POINT point, POINT scroll) {
    if (!dragging_) return false;
    const LONG x = point.x + scroll.x - offset_.x;
    const LONG y = point.y + scroll.y - offset_.y;
    RECT next = current_;
    if (handle_ == kHandleBody) {
        next = RECT{x, y, x + (start_.right - start_.left), y + (start_.bottom - start_.top)};
    } else if (handle_ == kNewSelectionHandle) {
        next.right = x;
        next.bottom = y;
    } else {
        // A moved edge may pass its opposite; next then stays inverted, so the same edge keeps
        // following the mouse and can come back.
        const HandleEdges e = EdgesOf(shape_, handle_);
        if (e.left) next.left = x;
        if (e.right) next.right = x;
        if (e.top) next.top = y;
        if (e.bottom) next.bottom = y;
    }
    next = ClampToImage(shape_, handle_, next, limit_);
    const bool changed = next.left != current_.left || next.top != current_.top ||
                         next.right != current_.right || next.bottom != current_.bottom;
    current_ = next;
    return changed;
}

bool ToolTracker::EndDrag(POINT point, POINT scroll) {
    if (!dragging_) return false;
    // The release point counts as a last move. It must be applied before dragging_ is cleared,
    // because DragTo ignores calls outside a drag.
    DragTo(point, scroll);
    dragging_ = false;
    const RECT a = NormalizedRect(start_), b = NormalizedRect(current_);
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

void ToolTracker::CancelDrag() {
    current_ = start_;
    dragging_ = false;
}

// May return an inverted frame, left beyond right, after an edge was dragged across;
// NormalizedRect puts it in order.
RECT ToolTracker::DragFrame(POINT scroll) const {
    return Offset(current_, -scroll.x, -scroll.y);
}

// A tick that sees the cursor moved only notes the new position. After arriving in the band, the
// mouse therefore rests through four counting ticks, and the sixth tick is the first to scroll.
SIZE AutoScroller::Tick(POINT cursor, const RECT& client) {
    if (cursor.x != last_.x || cursor.y != last_.y) {
        ticks_ = 0;
        last_ = cursor;
        return {0, 0};
    }
    const bool left = cursor.x <= client.left + kBand, right = cursor.x >= client.right - kBand;
    const bool top = cursor.y <= client.top + kBand, bottom = cursor.y >= client.bottom - kBand;
    if (!left && !right && !top && !bottom) {
        ticks_ = 0;
        return {0, 0};
    }
    if (ticks_ < kRestTicks) {
        ++ticks_;
        return {0, 0};
    }
    // The speed grows with the distance past the band's inner edge.
    const auto step = [](LONG distance) { return std::max(1, RoundHalfAway(std::abs(distance) * 0.1)); };
    // With a client right of 200 the band starts at 180, so a cursor at 210 is 30 past it and
    // scrolls by 3; beyond the window the step keeps growing. In a client so narrow that the bands
    // overlap, right and bottom take precedence.
    SIZE s{0, 0};
    if (right)
        s.cx = step(client.right - kBand - cursor.x);
    else if (left)
        s.cx = -step(client.left + kBand - cursor.x);
    if (bottom)
        s.cy = step(client.bottom - kBand - cursor.y);
    else if (top)
        s.cy = -step(client.top + kBand - cursor.y);
    return s;
}

}  // namespace kovanta::editor
