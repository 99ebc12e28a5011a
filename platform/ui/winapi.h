// The window system: window handles, window classes and procedures, sending and posting
// messages through the per-thread queue, timers, painting into each window's backing image,
// geometry, visibility, capture, focus and cursors. Every window is a Qt widget underneath;
// the calls below keep the behaviour the system's code expects of them (send runs the
// procedure at once, post queues, paint and timer messages come last, a destroyed window gets
// WM_NCDESTROY last).
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/winmsg.h"

class QWidget;
class QImage;
class QRegion;

// ---- window classes -----------------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    HINSTANCE hInstance;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszClassName;
};

// Registers a class by name for this process; FALSE when the name is taken or missing.
BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);

constexpr int CW_USEDEFAULT = int(0x80000000);

// ---- windows ------------------------------------------------------------------------------
// `menuOrId` is the child id for a WS_CHILD window.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLong(HWND hwnd, int index) {
    return GetWindowLongPtr(hwnd, index);
}
inline LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    return SetWindowLongPtr(hwnd, index, value);
}
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize);
int GetWindowTextLength(HWND hwnd);

// ---- messages -----------------------------------------------------------------------------
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// On the window's own thread: calls its procedure at once. From another thread: the blocking
// call of kovanta::ui::SendMessageFromWorker without a cancel flag. HWND_BROADCAST reaches
// this process's top-level windows.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Appends to the queue of the window's thread (from any thread) and wakes it. A null window
// posts to the calling thread itself.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);
// Waits for the next message of this thread (running the Qt event loop meanwhile); FALSE for
// WM_QUIT. Rethrows an exception that a handler threw inside a Qt event.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
DWORD GetMessagePos();  // screen position of the last message taken from the queue
LONG GetMessageTime();
// Messages numbered by name for this process, from 0xC000; the same name (any case) gives the
// same number; 0 for an empty name or when the range is used up.
UINT RegisterWindowMessage(LPCSTR name);

// ---- timers -------------------------------------------------------------------------------
// Periods from 1 ms up. Setting an existing id of the window restarts it. A timer's WM_TIMER is
// made when the queue has nothing else, and at most one is pending per timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- caret --------------------------------------------------------------------------------
// One caret per thread. CreateCaret gives it to `hwnd` hidden (destroying the thread's old one):
// a solid block `width` x `height` (the bitmap is not used; 0 is one pixel), drawn inverted over
// what the window shows and blinking every GetCaretBlinkTime() ms. Hiding counts: it shows once
// ShowCaret has been called as often as HideCaret, plus once after CreateCaret. Show and hide
// fail for a window that does not own the caret (null names the owner). SetCaretPos is in the
// owner's client coordinates. DestroyCaret, or destroying the owner, removes it.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

// ---- painting -----------------------------------------------------------------------------
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Starts painting the update region: a device context on the window's backing image clipped to
// the region, WM_ERASEBKGND when the invalidation asked for it; the region is validated.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
// Ends the device context and shows what was painted.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A device context on the backing image for drawing outside WM_PAINT (rubber bands, drop marks);
// ReleaseDC shows the drawing. GetDC draws in the client area in client coordinates,
// GetWindowDC in the whole window (the non-client frame included) in window coordinates.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// The window's shape: clicks outside the region reach what lies below. The window owns the
// region from here on; null removes the shape.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);

// ---- scroll bars of a window (WS_HSCROLL, WS_VSCROLL) ---------------------------------------
// The bars sit at the right and bottom edges of the window and take their room from the client
// area. The position stays within [nMin, nMax - nPage + 1]. A range that needs no bar hides it
// unless SIF_DISABLENOSCROLL is given. Using a bar sends WM_HSCROLL or WM_VSCROLL; the bar
// moves only when the window sets its position.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// ESB_DISABLE_BOTH switches the bar (SB_HORZ, SB_VERT or SB_BOTH) off for the user: it shows
// disabled and sends nothing; ESB_ENABLE_BOTH switches it on. FALSE when nothing changed.
BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows);
// Moves the client area's picture (and, without a scroll rectangle, the child windows) by
// (dx, dy) and invalidates what is uncovered.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

// ---- geometry and state -------------------------------------------------------------------
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
// (0, 0, width, height) of the client area: the window less its non-client frame (what its
// WM_NCCALCSIZE answered; windows have none by default, the window manager frames top-level
// windows from outside) and less its scroll bars.
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT screenPoint);

// The thread that made the window, and through `processId` its process: ours for every window
// of ours. 0 (and a process id of 0) for a handle that names no window of this process; the
// windows of other processes are never reachable by handle.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
// Shift, Ctrl, Alt and the mouse buttons as they were when the thread took its last input
// message: the high bit set (a negative value) when down. For Caps Lock, Num Lock and Scroll
// Lock the low bit tells that the lock is on (kovanta::ui::KeyLockState).
SHORT GetKeyState(int virtualKey);

namespace kovanta::ui {

// The blocking call of a worker thread into the window's thread: the message is handled when
// that thread next takes messages. Returns false, without a result, when `cancel` becomes true
// first, when the window does not exist, or when the window's thread shuts its queue down
// (the end of its message loop); a message already being handled still runs to its end.
bool SendMessageFromWorker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           const std::atomic<bool>* cancel, LRESULT* result);

// The work area (the screen less the desktop's panels) of the screen that holds a point of the
// screen, or of the nearest screen to it.
RECT WorkAreaAt(POINT screenPoint);
// The Qt widget of a window (for stand-in controls and the render helpers), or null.
QWidget* WindowWidget(HWND hwnd);
// The window of a widget made by CreateWindowEx, or null.
HWND WindowFromWidget(const QWidget* widget);
// The backing image every paint of the window goes into; its device-pixel ratio is the
// screen's, rounded to a whole number. Null for no window.
QImage* BackingImage(HWND hwnd);
// The thread's message filter: runs for every message the thread's loops take before it is
// translated and dispatched (the application's PreTranslateMessage); true eats the message.
// Set returns the filter before; null puts back the default, which eats nothing.
using MessageFilter = std::function<bool(MSG*)>;
inline bool NoMessageFilter(MSG*) { return false; }
MessageFilter SetThreadMessageFilter(MessageFilter filter);
// Runs one message through the filter, then TranslateMessage and DispatchMessage.
void PumpOne(MSG* msg);

// Called for an exception thrown by a handler inside a Qt event while no message loop of ours
// runs on the thread (inside one, the loop rethrows it). The default writes it to stderr and
// aborts; Set returns the handler before, and null puts the default back.
using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;
UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);

// Message loops of ours running on this thread (GetMessage callers, modal loops). While one
// runs, an exception from a handler inside a Qt event travels to it.
class MessageLoopScope {
public:
    MessageLoopScope();
    ~MessageLoopScope();
    MessageLoopScope(const MessageLoopScope&) = delete;
    MessageLoopScope& operator=(const MessageLoopScope&) = delete;
};

// Ends serving cross-thread sends for now: waiting senders give up, later ones fail at once
// until the next message is taken. Called when a thread's message loop ends.
void ShutDownMessageQueue();

// The windows of this process that have no parent, newest first.
std::vector<HWND> TopLevelWindows();

}  // namespace kovanta::ui
