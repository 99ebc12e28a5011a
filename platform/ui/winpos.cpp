// Window positions, sizes and visibility: the client area inside the non-client frame, moving,
// sizing and stacking windows (SetWindowPos and its notifications), showing and hiding them,
// their shapes (SetWindowRgn) and the mapping of points between windows and the screen.

#include <algorithm>
#include <utility>

#include <QtGui/QImage>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/msgtrace.h"
#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"

namespace kovanta::ui::detail {

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int BarThickness(int bar) {
    return std::max(1, GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL));
}

// The client area in window coordinates: the window less its non-client frame and less its
// scroll bars, which sit at the right and bottom inside the frame.
QRect ClientInWindow(const WindowData* d) {
    const QRect inside = QRect(QPoint(0, 0), WidgetSize(d)).marginsRemoved(d->frame);
    QSize size = inside.size();
    if (d->style & WS_VSCROLL) size.rwidth() -= BarThickness(SB_VERT);
    if (d->style & WS_HSCROLL) size.rheight() -= BarThickness(SB_HORZ);
    return QRect(QPoint(d->frame.left(), d->frame.top()), size.expandedTo(QSize(0, 0)));
}

// Where client coordinates start in window coordinates.
QPoint ClientOrigin(const WindowData* d) {
    return QPoint(d->frame.left(), d->frame.top());
}

// The client area in client coordinates.
QRect ClientQRect(const WindowData* d) {
    return QRect(QPoint(0, 0), ClientInWindow(d).size());
}

// Where a child's client-relative position lies inside its parent's widget.
QPoint ParentOrigin(const WindowData* d) {
    const WindowData* p = d->parent ? Find(d->parent) : nullptr;
    return p ? ClientOrigin(p) : QPoint(0, 0);
}

// A child's position in its parent's client coordinates, a top-level window's on the screen.
QPoint PositionOf(const WindowData* d) {
    return d->parent ? WidgetPos(d) - ParentOrigin(d) : WidgetGeometry(d).topLeft();
}

// What of the window shows: its region (SetWindowRgn), and for a child no more than the part
// inside its parent's client area, so that a child reaching out of it neither paints over the
// parent's frame and scroll bars nor takes the pointer there.
void ApplyMask(WindowData* d) {
    const QRect whole(QPoint(0, 0), WidgetSize(d));
    QRegion shown = d->shaped ? d->shape : QRegion(whole);
    if (const WindowData* p = d->parent ? Find(d->parent) : nullptr)
        shown &= QRegion(ClientInWindow(p).translated(-WidgetPos(d)));
    SetWidgetMask(d, !d->shaped && shown == QRegion(whole) ? nullptr : &shown);
}

void ApplyChildMasks(WindowData* d) {
    for (HWND child : ChildWidgetWindows(d)) {
        if (WindowData* c = Find(child)) ApplyMask(c);
    }
}

// Asks the window for its client area (WM_NCCALCSIZE; with `valid` the NCCALCSIZE_PARAMS form)
// and takes the answer as its non-client frame. A changed frame moves the children with the
// client area, repaints the client area and the frame. Answers whether the frame changed.
bool RecalcFrame(HWND hwnd, bool valid, WINDOWPOS* pos) {
    WindowData* d = Find(hwnd);
    if (!d) return false;
    const QPoint at = PositionOf(d);
    const QSize size = WidgetSize(d);
    const RECT window{at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = window;
    params.rgrc[1] = window;
    const QRect oldClient = ClientInWindow(d).translated(at);
    params.rgrc[2] = RECT{oldClient.left(), oldClient.top(), oldClient.left() + oldClient.width(),
                          oldClient.top() + oldClient.height()};
    params.lppos = pos;
    if (valid) {
        ::SendMessage(hwnd, WM_NCCALCSIZE, TRUE, LPARAM(&params));
    } else {
        ::SendMessage(hwnd, WM_NCCALCSIZE, FALSE, LPARAM(&params.rgrc[0]));
    }
    if (!(d = Find(hwnd))) return false;
    // The client area stays inside the window.
    const RECT& c = params.rgrc[0];
    const int left = std::clamp<int>(c.left - window.left, 0, size.width());
    const int top = std::clamp<int>(c.top - window.top, 0, size.height());
    const int right = std::clamp<int>(window.right - c.right, 0, size.width() - left);
    const int bottom = std::clamp<int>(window.bottom - c.bottom, 0, size.height() - top);
    const QMargins frame(left, top, right, bottom);
    if (frame == d->frame) return false;
    const QPoint shift = QPoint(left, top) - ClientOrigin(d);
    d->frame = frame;
    for (HWND child : ChildWidgetWindows(d)) {
        if (WindowData* c = Find(child)) MoveWidget(c, WidgetPos(c) + shift);
    }
    LayoutBars(d);
    ApplyChildMasks(d);
    Invalidate(d, QRegion(ClientQRect(d)), true);
    d->frameDirty = !frame.isNull();
    CopyToScreen(d);
    return true;
}

// Reports a changed position or size: resizes the backing image, invalidates what became
// visible and sends WM_WINDOWPOSCHANGED (whose default sends WM_MOVE and WM_SIZE).
void NotifyGeometry(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || d->destroying) return;
    const QPoint pos = PositionOf(d);
    const QSize size = WidgetSize(d);
    if (pos == d->notifiedPos && size == d->notifiedSize && !d->stateUnreported) return;
    const QSize oldSize = d->notifiedSize;
    d->notifiedPos = pos;
    d->notifiedSize = size;
    if (TraceOn(TraceChannel::Pos)) {
        TraceLine(TraceChannel::Pos, "moved %s to (%d,%d) %dx%d", WindowName(hwnd).c_str(),
                  pos.x(), pos.y(), size.width(), size.height());
    }
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (size != oldSize) {
        WINDOWPOS calc{hwnd, nullptr, pos.x(), pos.y(), size.width(), size.height(), flags};
        RecalcFrame(hwnd, true, &calc);
        if (!(d = Find(hwnd))) return;
        EnsureBacking(d);
        LayoutBars(d);
        const bool whole = ((d->classStyle & CS_HREDRAW) && size.width() != oldSize.width()) ||
                           ((d->classStyle & CS_VREDRAW) && size.height() != oldSize.height()) ||
                           !d->frame.isNull();
        QRegion exposed(QRect(QPoint(0, 0), size));
        if (!whole) exposed -= QRegion(QRect(QPoint(0, 0), oldSize));
        Invalidate(d, exposed, true);
        MarkFrameDirty(d);
        ApplyChildMasks(d);
    } else {
        flags |= SWP_NOSIZE;
    }
    ApplyMask(d);
    if (pos == d->reportedPos) flags |= SWP_NOMOVE;
    if (std::exchange(d->stateUnreported, false)) {
        // Maximized, minimized or restored: the frame shows the new state, also where the
        // window keeps its place (a window maximized already at the work area's size).
        flags |= SWP_FRAMECHANGED;
        MarkFrameDirty(d);
    }
    WINDOWPOS wp{hwnd, nullptr, pos.x(), pos.y(), size.width(), size.height(), flags};
    ::SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&wp));
}

bool Visible(const WindowData* d) {
    while (d) {
        if (!(d->style & WS_VISIBLE)) return false;
        d = d->parent ? Find(d->parent) : nullptr;
    }
    return true;
}

namespace {

// A visible child that moved or shrank from `before` (its parent's client coordinates) uncovers
// part of its parent: the parent repaints that part, since what it shows there was painted
// while the child still lay over it.
void ExposeUncovered(HWND hwnd, const QRect& before) {
    WindowData* d = Find(hwnd);
    if (!d || !d->parent || !Visible(d)) return;
    WindowData* parent = Find(d->parent);
    const QRect now(PositionOf(d), WidgetSize(d));
    if (!parent || now == before) return;
    Invalidate(parent, QRegion(before).subtracted(QRegion(now)), true);
}

// The rectangle of a maximized window: the work area of its screen, unless its WM_GETMINMAXINFO
// answers another size or position (in screen coordinates).
QRect MaximizedRect(HWND hwnd) {
    const MINMAXINFO mmi = MinMaxInfo(hwnd);
    return QRect(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, std::max<LONG>(1, mmi.ptMaxSize.x),
                 std::max<LONG>(1, mmi.ptMaxSize.y));
}

constexpr DWORD kShowState = WS_MINIMIZE | WS_MAXIMIZE;

// The show state a command gives a top-level window: WS_MAXIMIZE, WS_MINIMIZE or neither. A
// restore brings a window that was minimized from the maximized state back maximized.
DWORD StateAfter(const WindowData* d, int command) {
    switch (command) {
        case SW_SHOWMAXIMIZED:
            return WS_MAXIMIZE;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            return WS_MINIMIZE;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            return (d->style & WS_MINIMIZE) && d->restoreMaximized ? WS_MAXIMIZE : 0;
        default:
            return d->style & kShowState;
    }
}

// Puts a top-level window into show state `state`, keeping its placement: the rectangle it had
// before a maximize until it is normal again, and whether it was maximized when minimized.
// Answers whether it was placed maximized before (a window made with WS_MAXIMIZE is not yet).
bool EnterState(WindowData* d, DWORD state) {
    const bool wasZoomed =
        (d->style & WS_MAXIMIZE) && (!d->restoreRect.isNull() || d->managerZoomed);
    const bool wasIconic = (d->style & WS_MINIMIZE) != 0;
    if (state & WS_MINIMIZE) {
        d->restoreMaximized = wasZoomed || (wasIconic && d->restoreMaximized);
    } else {
        d->restoreMaximized = false;
    }
    if (!(state & kShowState)) d->managerZoomed = false;
    // A window minimized from the normal state keeps its normal rectangle as its own.
    if ((state & WS_MAXIMIZE) && d->restoreRect.isNull() && !d->managerZoomed)
        d->restoreRect = QRect(WidgetToScreen(d, QPoint(0, 0)), WidgetSize(d));
    if ((d->style & kShowState) != state) d->stateUnreported = true;
    d->style = (d->style & ~kShowState) | state;
    return wasZoomed;
}

// A top-level window that became maximized fills its maximized rectangle; one shown normally
// again goes back to its normal rectangle. The window system does this itself, so the window
// changes also where no window manager runs.
void PlaceForShowState(HWND hwnd, bool wasZoomed) {
    WindowData* d = Find(hwnd);
    // The window manager places what it maximized itself.
    if (!d || d->managerZoomed) return;
    QRect target;
    if ((d->style & WS_MAXIMIZE) && !wasZoomed) {
        target = MaximizedRect(hwnd);
    } else if (!(d->style & kShowState)) {
        target = std::exchange(d->restoreRect, QRect());
    }
    if (target.isEmpty() || !Find(hwnd)) return;
    ::SetWindowPos(hwnd, nullptr, target.x(), target.y(), target.width(), target.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

MINMAXINFO MinMaxInfo(HWND hwnd) {
    MINMAXINFO mmi{};
    WindowData* d = Find(hwnd);
    if (!d) return mmi;
    const QRect work = WorkArea(d);
    mmi.ptMaxSize = POINT{work.width(), work.height()};
    mmi.ptMaxPosition = POINT{work.x(), work.y()};
    mmi.ptMinTrackSize = POINT{1, 1};
    mmi.ptMaxTrackSize = POINT{32767, 32767};
    ::SendMessage(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
    return mmi;
}

void OfferMinimumSize(HWND hwnd, const MINMAXINFO& limits) {
    WindowData* d = Find(hwnd);
    if (!d || d->parent) return;
    // Never more than the window has now: the window manager would grow it at once.
    const QSize least = QSize(std::max<LONG>(1, limits.ptMinTrackSize.x),
                              std::max<LONG>(1, limits.ptMinTrackSize.y))
                            .boundedTo(WidgetSize(d));
    SetWidgetMinimumSize(d, least);
}

void FollowWindowManagerState(HWND hwnd, bool minimized, bool maximized) {
    WindowData* d = Find(hwnd);
    if (!d || d->parent) return;
    const DWORD now = d->style & kShowState;
    DWORD state = now;
    if (minimized) {
        state = WS_MINIMIZE;
    } else if (maximized) {
        // Its own maximize of a normal window, or back from minimized into a maximize.
        state = WS_MAXIMIZE;
        if (!now) d->managerZoomed = true;
    } else if (now & WS_MINIMIZE) {
        state = d->restoreMaximized && !d->managerZoomed ? WS_MAXIMIZE : 0;
    } else if ((now & WS_MAXIMIZE) && (d->managerZoomed || ManagerKnowsMaximized())) {
        state = 0;  // its own restore
    }
    if (state == now) return;
    const bool wasZoomed = EnterState(d, state);
    PlaceForShowState(hwnd, wasZoomed);
    // The widget's state follows where the window's differs from what the manager did.
    if ((d = Find(hwnd)) && (d->style & WS_VISIBLE)) ShowWidget(d);
    NotifyGeometry(hwnd);
}

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

// SetWindowRgn: gives the window a shape (null: none); the window takes the region over.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL) {
    WindowData* d = Find(hwnd);
    if (!d) {
        if (region) DeleteObject(region);
        return 0;
    }
    if (!region) {
        d->shaped = false;
        d->shape = QRegion();
        ApplyMask(d);
        return 1;
    }
    // The shape is drawn into a mask of the window's size at one pixel per unit.
    QImage mask(WidgetSize(d).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    mask.fill(Qt::black);
    HDC dc = kovanta::CreateImageDC(&mask);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRgn(dc, region, white);
    DeleteObject(white);
    DeleteDC(dc);
    DeleteObject(region);
    QRegion shape;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        int x = 0;
        while (x < mask.width()) {
            while (x < mask.width() && qRed(row[x]) == 0) ++x;
            const int start = x;
            while (x < mask.width() && qRed(row[x]) != 0) ++x;
            if (x > start) shape += QRect(start, y, x - start, 1);
        }
    }
    d->shape = shape;
    d->shaped = true;
    ApplyMask(d);
    return 1;
}

// ShowWindow: shows, hides, maximizes, minimizes or restores the window; SW_SHOW, SW_SHOWNORMAL,
// SW_SHOWMAXIMIZED and SW_RESTORE also activate a top-level window. Answers whether it was visible.
BOOL ShowWindow(HWND hwnd, int command) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    const bool wasVisible = (d->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (kovanta::TraceOn(kovanta::TraceChannel::Pos)) {
        kovanta::TraceLine(kovanta::TraceChannel::Pos, "ShowWindow %s command=%d was %s",
                           kovanta::ui::WindowName(hwnd).c_str(), command,
                           wasVisible ? "visible" : "hidden");
    }
    if (show != wasVisible) {
        ::SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        d = Find(hwnd);
        if (!d) return wasVisible;
    }
    if (!show) {
        d->style &= ~WS_VISIBLE;
        HideWidget(d);
        return wasVisible ? TRUE : FALSE;
    }
    d->style |= WS_VISIBLE;
    // The state changes before the widget does, so that what the widget reports meanwhile
    // finds the window in its new state already.
    const bool wasZoomed = !d->parent && EnterState(d, StateAfter(d, command));
    // Placed first, then shown: a window manager told of a maximize would take a later move
    // for the end of it.
    const bool topLevel = !d->parent;
    if (topLevel) PlaceForShowState(hwnd, wasZoomed);
    if (!(d = Find(hwnd))) return wasVisible;
    ShowWidget(d);
    if (!wasVisible) {
        Invalidate(d, QRegion(ClientQRect(d)), true);
        MarkFrameDirty(d);
    }
    NotifyGeometry(hwnd);
    // A window with a sizing frame tells the window manager how small it may be made.
    if ((d = Find(hwnd)) && topLevel && (d->style & WS_THICKFRAME))
        OfferMinimumSize(hwnd, MinMaxInfo(hwnd));
    if (topLevel && IsWindow(hwnd) &&
        (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
         command == SW_RESTORE)) {
        SetActiveWindow(hwnd);
    }
    return wasVisible ? TRUE : FALSE;
}

// IsWindowVisible: true when the window and all its parents carry WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && Visible(d) ? TRUE : FALSE;
}

// IsIconic: true for a minimized window.
BOOL IsIconic(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && (d->style & WS_MINIMIZE) ? TRUE : FALSE;
}

// IsZoomed: true for a maximized window.
BOOL IsZoomed(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && (d->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// GetWindowPlacement: the window's show state and the rectangle it has when shown normally (on
// the screen), and whether a minimized window goes back to the maximized state.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    WindowData* d = Find(hwnd);
    if (!d || !placement) return FALSE;
    RECT window;
    GetWindowRect(hwnd, &window);
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = d->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    placement->showCmd = (d->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (d->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = !d->restoreRect.isNull() ? ToRect(d->restoreRect)
                                  : d->managerZoomed       ? ToRect(WidgetNormalGeometry(d))
                                                           : window;
    return TRUE;
}

// EnableWindow: enables or disables input to the window (the focus leaves a disabled one);
// WM_ENABLE. Answers whether it was disabled.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    const bool wasDisabled = (d->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        d->style &= ~WS_DISABLED;
    } else {
        d->style |= WS_DISABLED;
        ThreadQueue& q = *d->queue;
        if (q.focus == hwnd || IsChild(hwnd, q.focus)) ::SetFocus(nullptr);
    }
    if ((d = Find(hwnd))) SetWidgetEnabled(d, enable != FALSE);
    ::SendMessage(hwnd, WM_ENABLE, enable, 0);
    return wasDisabled ? TRUE : FALSE;
}

// IsWindowEnabled: true unless the window carries WS_DISABLED.
BOOL IsWindowEnabled(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && !(d->style & WS_DISABLED) ? TRUE : FALSE;
}

// MoveWindow: moves and sizes the window without changing its z-order or the activation.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SetWindowPos: moves, sizes, stacks, shows or hides the window as the SWP_ flags say:
// WM_WINDOWPOSCHANGING first, WM_WINDOWPOSCHANGED (WM_SIZE, WM_MOVE) after.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (kovanta::TraceOn(kovanta::TraceChannel::Pos)) {
        kovanta::TraceLine(kovanta::TraceChannel::Pos, "SetWindowPos %s (%d,%d) %dx%d flags=%#x",
                           kovanta::ui::WindowName(hwnd).c_str(), x, y, cx, cy, flags);
    }
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING)) {
        ::SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
        if (!(d = Find(hwnd))) return FALSE;
    }
    const QPoint pos = (wp.flags & SWP_NOMOVE) ? PositionOf(d) : QPoint(wp.x, wp.y);
    const QSize size =
        (wp.flags & SWP_NOSIZE) ? WidgetSize(d) : QSize(std::max(0, wp.cx), std::max(0, wp.cy));
    const QRect before(PositionOf(d), WidgetSize(d));
    SetWidgetGeometry(d, QRect(pos + ParentOrigin(d), size));
    if (!(wp.flags & SWP_NOZORDER)) {
        const HWND after = wp.hwndInsertAfter;
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            RaiseWidget(d);
            if (!d->parent) MoveToFrontOfTopLevel(hwnd);
            if (after == HWND_TOPMOST) d->exStyle |= WS_EX_TOPMOST;
            if (after == HWND_NOTOPMOST) d->exStyle &= ~WS_EX_TOPMOST;
        } else if (after == HWND_BOTTOM) {
            LowerWidget(d);
        } else if (WindowData* a = Find(after)) {
            StackWidgetUnder(d, a);
        }
    }
    NotifyGeometry(hwnd);
    if (!(wp.flags & SWP_NOREDRAW)) ExposeUncovered(hwnd, before);
    if ((wp.flags & SWP_FRAMECHANGED) && (d = Find(hwnd))) {
        // The frame is measured and painted again; a changed client area is reported.
        RecalcFrame(hwnd, true, &wp);
        if ((d = Find(hwnd))) {
            MarkFrameDirty(d);
            const QPoint at = PositionOf(d);
            const QSize now = WidgetSize(d);
            WINDOWPOS changed{hwnd,    wp.hwndInsertAfter, at.x(), at.y(), now.width(),
                              now.height(), wp.flags | SWP_NOMOVE | SWP_NOSIZE};
            ::SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&changed));
        }
        if (!IsWindow(hwnd)) return TRUE;
    }
    if (wp.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (wp.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && IsWindow(hwnd) && !GetParent(hwnd) &&
        IsWindowVisible(hwnd)) {
        SetActiveWindow(hwnd);
    }
    return TRUE;
}

// BringWindowToTop: puts the window at the top of its siblings.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// GetWindowRect: the window on the screen, frame included.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowData* d = Find(hwnd);
    if (!d || !rect) return FALSE;
    const QPoint origin = WidgetToScreen(d, QPoint(0, 0));
    *rect = ToRect(QRect(origin, WidgetSize(d)));
    return TRUE;
}

// GetClientRect: the client area in client coordinates.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowData* d = Find(hwnd);
    if (!d || !rect) return FALSE;
    *rect = ToRect(ClientQRect(d));
    return TRUE;
}

// ClientToScreen: a point of the client area in screen coordinates.
BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowData* d = Find(hwnd);
    if (!d || !point) return FALSE;
    const QPoint p = WidgetToScreen(d, QPoint(point->x, point->y) + ClientOrigin(d));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

// ScreenToClient: a screen point in client coordinates.
BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowData* d = Find(hwnd);
    if (!d || !point) return FALSE;
    const QPoint p = ScreenToWidget(d, QPoint(point->x, point->y)) - ClientOrigin(d);
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

// MapWindowPoints: points from one window's client coordinates to another's (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT origin{0, 0};
    if (from && !ClientToScreen(from, &origin)) return 0;
    POINT target{0, 0};
    if (to && !ClientToScreen(to, &target)) return 0;
    const int dx = origin.x - target.x, dy = origin.y - target.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

// WindowFromPoint: the window under a screen point.
HWND WindowFromPoint(POINT screenPoint) {
    return WindowAtScreenPoint(screenPoint);
}
