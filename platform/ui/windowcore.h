// What the files of the window core share among themselves: the helpers that one concern
// (positions, painting, focus, the table) offers the others. Internal to the window system; the
// few functions that touch Qt are listed apart, in qtbridge.h.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QRegion>

#include <vector>

#include "platform/ui/windowdata.h"

namespace kovanta::ui::detail {

// --- The window table (windowtable.cpp) ---

// The child windows of `hwnd`, topmost first.
std::vector<HWND> ChildrenOf(HWND hwnd);
// Moves a top-level window to the front of the table's z-order.
void MoveToFrontOfTopLevel(HWND hwnd);

// --- Positions, sizes and visibility (winpos.cpp) ---

QRect ToQRect(const RECT& r);
RECT ToRect(const QRect& r);
// The thickness of a scroll bar of the window's frame (SB_HORZ or SB_VERT).
int BarThickness(int bar);
// The client area in window coordinates: the window less its non-client frame and less its
// scroll bars, which sit at the right and bottom inside the frame.
QRect ClientInWindow(const WindowData* d);
// Where client coordinates start in window coordinates.
QPoint ClientOrigin(const WindowData* d);
// The client area in client coordinates.
QRect ClientQRect(const WindowData* d);
// Where a child's client-relative position lies inside its parent's widget.
QPoint ParentOrigin(const WindowData* d);
// A child's position in its parent's client coordinates, a top-level window's on the screen.
QPoint PositionOf(const WindowData* d);
// Applies what of the window shows (its region, a child's parent's client area).
void ApplyMask(WindowData* d);
void ApplyChildMasks(WindowData* d);
// Asks the window for its client area (WM_NCCALCSIZE) and takes the answer as its frame.
bool RecalcFrame(HWND hwnd, bool valid, WINDOWPOS* pos);
// Reports a changed position or size of the window's widget, and a changed show state.
void NotifyGeometry(HWND hwnd);
// The tracking limits and the maximized place of a top-level window: the defaults (the work
// area, no least or greatest size) as its WM_GETMINMAXINFO changes them.
MINMAXINFO MinMaxInfo(HWND hwnd);
// Tells the window manager the least size a top-level window can be sized to.
void OfferMinimumSize(HWND hwnd, const MINMAXINFO& limits);
// The window manager minimized, maximized or restored a top-level window itself (its task
// list, its menu, its keys): the window's state follows as if ShowWindow had done it, a window
// minimized from the maximized state coming back maximized.
void FollowWindowManagerState(HWND hwnd, bool minimized, bool maximized);

// --- Painting (painting.cpp) ---

// The non-client area needs painting (once the window shows).
void MarkFrameDirty(WindowData* d);
// Adds `region` (client coordinates) to the window's update region.
void Invalidate(WindowData* d, const QRegion& region, bool erase);
// Clips `dc`, drawn in the window's coordinates, to what the WM_PAINT under way paints.
void ClipToPainting(HWND hwnd, HDC dc);

// --- The caret (caret.cpp) ---

// The caret's rectangle in `hwnd`'s client coordinates when it is to be drawn over the window
// now (the window owns it, it is shown and in the visible phase of its blink).
bool CaretToDraw(HWND hwnd, QRect* clientRect);
// The caret's owner is being destroyed: the caret goes with it.
void CaretWindowGone(HWND hwnd);

// --- Capture, focus and activation (focus.cpp) ---

HWND Activate(HWND hwnd, bool tellQt, UINT how = WA_ACTIVE);
// The top-level window that holds `hwnd` (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);
// For a disabled top-level window, the window that holds its input instead (a modal dialog it
// owns); null when the window is enabled or owns none.
HWND EnabledPopupOf(HWND hwnd);
// The application lost the active window (which has heard so).
void DeactivateApp();
// The active window `going` goes: another takes the activation.
void ActivateAnother(HWND going);

// --- Moving and sizing with the mouse (defwindowproc.cpp) ---

// The edges that a sizing hit-test code (HTLEFT ... HTBOTTOMRIGHT) moves.
Qt::Edges EdgesOf(int hit);
// While a caption or border press waits: a pointer dragged further than kDragDistance from
// the press starts the move or size (the window manager's, else our own tracking); a click that
// stays within it is the window's, a double click included.
constexpr int kDragDistance = 4;
void DragSizeMove(ThreadQueue& q, const QPoint& global);
void TrackSizeMove(ThreadQueue& q, const QPoint& global);
void FinishSizeMove(ThreadQueue& q);
// A key during a keyboard move or size: the arrows move the window or the picked border by
// kKeySizeMoveStep pixels (one with `fine`), Enter ends it there, Escape puts the window back.
constexpr int kKeySizeMoveStep = 8;
void KeySizeMove(ThreadQueue& q, UINT vk, bool fine);

// --- Scroll bars (scrollbar.cpp) ---

// The highest position of a bar: the last one at which the page still fits the range.
int MaxPosition(const SCROLLINFO& i);

}  // namespace kovanta::ui::detail
