// The record of one window and the process-wide table of windows. Internal to the window system.
#pragma once

#include <QtCore/QMargins>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <memory>
#include <string>
#include <thread>

#include "platform/ui/messagequeue.h"

class QScrollBar;

namespace kovanta::ui::detail {

class WindowWidget;

struct ScrollBarState {
    SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    QScrollBar* widget = nullptr;  // made when the bar is first shown
    bool disabled = false;         // EnableScrollBar switched the bar off
};

struct WindowData {
    HWND handle = nullptr;
    std::shared_ptr<ThreadQueue> queue;  // the queue of the thread that made the window
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    std::string className;
    void* object = nullptr;  // the framework object bound to the window
    HWND parent = nullptr;   // WS_CHILD windows
    HWND owner = nullptr;    // top-level windows
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    std::string text;
    WindowWidget* widget = nullptr;
    QImage backing;          // the whole window
    QImage clientView;       // the client area's part of the backing image (shares its pixels)
    QImage nowhere;          // what a DC of an empty client area draws into
    QRegion shape;           // SetWindowRgn's region, window coordinates
    bool shaped = false;     // SetWindowRgn gave one
    QMargins frame;          // the non-client area around the client area and its scroll bars
    bool frameDirty = false; // the non-client area waits for WM_NCPAINT
    QRegion update;          // client coordinates
    bool erase = false;      // the next BeginPaint sends WM_ERASEBKGND
    QRegion painting;        // between BeginPaint and EndPaint
    HDC paintDC = nullptr;   // the device context between BeginPaint and EndPaint
    ScrollBarState bars[2];  // SB_HORZ, SB_VERT
    HBRUSH classBackground = nullptr;
    bool destroying = false;
    bool geometryKnown = false;  // WM_SIZE and WM_MOVE have been reported once
    QPoint reportedPos;
    QSize reportedSize;
    QPoint notifiedPos;
    QSize notifiedSize;
    // A top-level window's placement as the window system keeps it: the rectangle it goes back
    // to when shown normally (on the screen; kept from a maximize until the window is normal
    // again, null while it is normal) and whether it was minimized from the maximized state, so
    // that its restore maximizes it again.
    QRect restoreRect;
    bool restoreMaximized = false;
    // Maximized by the window manager itself (its menu, its keys), which keeps the normal
    // rectangle and restores it then.
    bool managerZoomed = false;
    // The show state changed and no WM_WINDOWPOSCHANGED has told the window yet.
    bool stateUnreported = false;
    UINT reportedSizeKind = 0;  // SIZE_RESTORED or SIZE_MAXIMIZED, as WM_SIZE last told it
};

// The record of a window of the calling thread, or null (unknown, destroyed or another
// thread's: those are only looked up through QueueOf).
WindowData* Find(HWND hwnd);
// The queue of any thread's window, or null.
std::shared_ptr<ThreadQueue> QueueOf(HWND hwnd);
// The default procedure's painting of a WM_PAINT that nobody validated.
void ValidateAfterPaint(HWND hwnd);
// True when the window and all its parents carry WS_VISIBLE.
bool Visible(const WindowData* d);
// Sends WM_NCPAINT when the window's non-client area waits for it (and the window shows).
void PaintFrame(HWND hwnd);
// True when the window waits for WM_PAINT or WM_NCPAINT.
bool NeedsPaint(const WindowData* d);

}  // namespace kovanta::ui::detail
