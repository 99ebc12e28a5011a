// Capture, focus and activation: which window gets the mouse (SetCapture), the keys (SetFocus)
// and the activation among the application's top-level windows, with the messages each change
// sends; and the pointer's shape.

#include "platform/ui/icon.h"
#include "platform/ui/msgtrace.h"
#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"

using namespace kovanta::ui::detail;

HWND SetCapture(HWND hwnd) {
    ThreadQueue& q = CurrentQueue();
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    const HWND old = q.capture;
    if (old == hwnd) return old;
    if (kovanta::TraceOn(kovanta::TraceChannel::Focus))
        kovanta::ui::TraceHandOver(kovanta::TraceChannel::Focus, "SetCapture", hwnd, old);
    q.capture = hwnd;
    if (WindowData* o = Find(old)) {
        GrabPointer(o, false);
        ::SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    }
    if ((d = Find(hwnd))) GrabPointer(d, true);
    return old;
}

// ReleaseCapture: ends the capture; its window hears WM_CAPTURECHANGED.
BOOL ReleaseCapture() {
    ThreadQueue& q = CurrentQueue();
    const HWND old = q.capture;
    if (!old) return TRUE;
    if (kovanta::TraceOn(kovanta::TraceChannel::Focus))
        kovanta::ui::TraceHandOver(kovanta::TraceChannel::Focus, "ReleaseCapture", nullptr, old);
    q.capture = nullptr;
    if (WindowData* o = Find(old)) {
        GrabPointer(o, false);
        ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

// GetCapture: the window with the capture.
HWND GetCapture() {
    return CurrentQueue().capture;
}

// SetFocus: the keys go to `hwnd`: WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new one.
HWND SetFocus(HWND hwnd) {
    ThreadQueue& q = CurrentQueue();
    if (hwnd && !Find(hwnd)) return nullptr;
    const HWND old = q.focus;
    if (old == hwnd) return old;
    if (kovanta::TraceOn(kovanta::TraceChannel::Focus))
        kovanta::ui::TraceHandOver(kovanta::TraceChannel::Focus, "SetFocus", hwnd, old);
    if (old && IsWindow(old)) ::SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    q.focus = hwnd;
    if (WindowData* d = Find(hwnd)) {
        FocusWidget(d);
        ::SendMessage(hwnd, WM_SETFOCUS, WPARAM(old && IsWindow(old) ? old : nullptr), 0);
    }
    return old;
}

// GetFocus: the window with the focus.
HWND GetFocus() {
    return CurrentQueue().focus;
}

// GetActiveWindow: the active top-level window of the calling thread.
HWND GetActiveWindow() {
    return CurrentQueue().active;
}

// SetActiveWindow: activates the top-level window that holds `hwnd`.
HWND SetActiveWindow(HWND hwnd) {
    return kovanta::ui::detail::Activate(hwnd, true);
}

namespace kovanta::ui::detail {

namespace {

// The top-level windows of the calling thread, topmost first.
std::vector<HWND> ThreadTopLevel() {
    std::vector<HWND> windows;
    for (HWND h : kovanta::ui::TopLevelWindows()) {
        if (Find(h)) windows.push_back(h);
    }
    return windows;
}

// WM_ACTIVATEAPP to every top-level window of the thread, once per change.
void TellApp(ThreadQueue& q, bool active) {
    if (q.appActive == active) return;
    q.appActive = active;
    for (HWND h : ThreadTopLevel()) {
        if (IsWindow(h)) ::SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

}  // namespace

HWND TopLevelOf(HWND hwnd) {
    WindowData* d = Find(hwnd);
    while (d && d->parent) d = Find(d->parent);
    return d ? d->handle : nullptr;
}

// Activation within the application: the old window hears WM_NCACTIVATE(FALSE) and
// WM_ACTIVATE(WA_INACTIVE), the new one WM_NCACTIVATE(TRUE) and WM_ACTIVATE(`how`), whose
// default gives it the focus. When the application had no active window, every top-level
// window first hears WM_ACTIVATEAPP(TRUE).
HWND Activate(HWND hwnd, bool tellQt, UINT how) {
    ThreadQueue& q = CurrentQueue();
    WindowData* d = Find(hwnd);
    while (d && d->parent) d = Find(d->parent);
    if (!d) return nullptr;
    hwnd = d->handle;
    const HWND old = q.active;
    if (old == hwnd) return old;
    if (kovanta::TraceOn(kovanta::TraceChannel::Focus))
        kovanta::ui::TraceHandOver(kovanta::TraceChannel::Focus, "Activate", hwnd, old);
    if (old && IsWindow(old)) {
        ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(hwnd));
    }
    q.active = hwnd;
    TellApp(q, true);
    if (q.active == hwnd && (d = Find(hwnd))) {
        if (tellQt && WidgetVisible(d)) ActivateWidget(d);
        ::SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        ::SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WORD(how), WORD(IsIconic(hwnd))),
                      LPARAM(old && IsWindow(old) ? old : nullptr));
    }
    return old;
}

// The active window `going` goes: its owner takes the activation when it shows and is
// enabled, else the topmost other such top-level window of the thread.
void ActivateAnother(HWND going) {
    auto takes = [going](HWND h) {
        const WindowData* c = Find(h);
        return c && h != going && !c->destroying && !c->parent && (c->style & WS_VISIBLE) &&
               !(c->style & WS_DISABLED);
    };
    const WindowData* d = Find(going);
    HWND next = d && d->owner && takes(d->owner) ? d->owner : nullptr;
    if (!next) {
        for (HWND h : ThreadTopLevel()) {
            if (takes(h)) {
                next = h;
                break;
            }
        }
    }
    if (next) Activate(next, true);
}

// The window that holds a disabled top-level window's input: the topmost shown, enabled
// window owned by it (or by one of its owned windows), as the last active pop-up of its owner.
HWND EnabledPopupOf(HWND hwnd) {
    const WindowData* top = Find(TopLevelOf(hwnd));
    if (!top || !(top->style & WS_DISABLED)) return nullptr;
    for (HWND h : ThreadTopLevel()) {
        const WindowData* c = Find(h);
        if (!c || h == top->handle || c->destroying || !(c->style & WS_VISIBLE) ||
            (c->style & WS_DISABLED))
            continue;
        for (const WindowData* o = Find(c->owner); o; o = Find(o->owner)) {
            if (o == top) return h;
        }
    }
    return nullptr;
}

// The application lost the active window (which has heard so).
void DeactivateApp() {
    TellApp(CurrentQueue(), false);
}

}  // namespace kovanta::ui::detail

// SetForegroundWindow: raises and activates the window.
BOOL SetForegroundWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    RaiseWidget(d);
    SetActiveWindow(hwnd);
    return TRUE;
}

// GetForegroundWindow: the active window (the system's foreground is ours only).
HWND GetForegroundWindow() {
    return GetActiveWindow();
}

// LoadCursor: a cursor of a bundle by id, or with no module a standard cursor (IDC_ARROW,
// IDC_HAND, ...).
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance) return kovanta::ui::LoadBundleCursor(instance, UINT(id));
    if (id < 32512 || id > 32650) return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

// SetCursor: the pointer's shape over the window under it (or with the capture).
HCURSOR SetCursor(HCURSOR cursor) {
    ThreadQueue& q = CurrentQueue();
    const HCURSOR old = q.cursor;
    q.cursor = cursor;
    const HWND target = q.capture ? q.capture : q.mouseWindow;
    if (WindowData* d = Find(target)) {
        SetWidgetCursor(d, cursor);
    }
    return old;
}

// GetCursor: the shape SetCursor set last.
HCURSOR GetCursor() {
    return CurrentQueue().cursor;
}

// GetCursorPos: the pointer on the screen.
BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = PointerPos();
    return TRUE;
}

