// The window table and the window classes: registering classes, creating and destroying
// windows, the family relations between them (parent, owner, children, siblings), their ids,
// texts and window longs.

#include <QtCore/QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include <unistd.h>

#include "platform/gdi/dc.h"
#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"
#include "platform/ui/windowinternal.h"

namespace kovanta::ui::detail {
namespace {

// The tables live until the process ends, so that window objects destroyed during static
// destruction (or at a thread's end) can still look their windows up.
std::mutex& TableMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::unordered_map<HWND, std::unique_ptr<WindowData>>& Windows() {
    static auto* windows = new std::unordered_map<HWND, std::unique_ptr<WindowData>>;
    return *windows;
}
std::vector<HWND>& TopLevel() {  // newest first
    static auto* topLevel = new std::vector<HWND>;
    return *topLevel;
}
std::uintptr_t g_nextHandle = 0x10000;

struct ClassRecord {
    WNDCLASS wc{};
    std::string name;
};
std::mutex& ClassMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<std::string, ClassRecord>& Classes() {  // by lower-case name
    static auto* classes = new std::map<std::string, ClassRecord>;
    return *classes;
}

thread_local std::function<void(HWND)> t_createHook;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

WindowData* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard lock(TableMutex());
    auto it = Windows().find(hwnd);
    if (it == Windows().end() || it->second->queue->owner != std::this_thread::get_id())
        return nullptr;
    return it->second.get();
}

std::shared_ptr<ThreadQueue> QueueOf(HWND hwnd) {
    std::lock_guard lock(TableMutex());
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second->queue;
}

void HookNextWindowCreate(std::function<void(HWND)> hook) {
    t_createHook = std::move(hook);
}

void SetWindowObject(HWND hwnd, void* object) {
    if (WindowData* d = Find(hwnd)) d->object = object;
}

void* GetWindowObject(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? d->object : nullptr;
}

std::vector<HWND> ChildrenOf(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? ChildWidgetWindows(d) : std::vector<HWND>();
}

void MoveToFrontOfTopLevel(HWND hwnd) {
    std::lock_guard lock(TableMutex());
    TopLevel().erase(std::remove(TopLevel().begin(), TopLevel().end(), hwnd), TopLevel().end());
    TopLevel().insert(TopLevel().begin(), hwnd);
}

namespace {

void RemoveWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    ThreadQueue& q = *d->queue;
    {
        std::lock_guard lock(q.mu);
        q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                      [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                       q.posted.end());
    }
    for (auto it = q.timers.begin(); it != q.timers.end();) {
        if ((*it)->hwnd == hwnd) {
            delete (*it)->qtimer;
            it = q.timers.erase(it);
        } else {
            ++it;
        }
    }
    q.windows.erase(std::remove(q.windows.begin(), q.windows.end(), hwnd), q.windows.end());
    if (q.focus == hwnd) q.focus = nullptr;
    if (q.lostFocus == hwnd) q.lostFocus = nullptr;
    if (q.capture == hwnd) q.capture = nullptr;
    if (q.active == hwnd) q.active = nullptr;
    if (q.mouseWindow == hwnd) q.mouseWindow = nullptr;
    if (q.sizeMove.hwnd == hwnd) q.sizeMove = ThreadQueue::SizeMove{};
    if (d->paintDC) DeleteDC(d->paintDC);
    ForgetWidget(d);
    std::unique_ptr<WindowData> record;
    {
        std::lock_guard lock(TableMutex());
        auto it = Windows().find(hwnd);
        record = std::move(it->second);
        Windows().erase(it);
        TopLevel().erase(std::remove(TopLevel().begin(), TopLevel().end(), hwnd), TopLevel().end());
    }
}

std::vector<HWND> OwnedBy(HWND hwnd) {
    std::vector<HWND> owned;
    std::lock_guard lock(TableMutex());
    for (HWND h : TopLevel()) {
        auto it = Windows().find(h);
        if (it != Windows().end() && it->second->owner == hwnd) owned.push_back(h);
    }
    return owned;
}

void SendDestroy(HWND hwnd) {
    ::SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenOf(hwnd)) SendDestroy(child);
}

void SendNcDestroy(HWND hwnd) {
    for (HWND child : ChildrenOf(hwnd)) SendNcDestroy(child);
    ::SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    CaretWindowGone(hwnd);
    RemoveWindow(hwnd);
}

void MarkDestroying(HWND hwnd) {
    if (WindowData* d = Find(hwnd)) d->destroying = true;
    for (HWND child : ChildrenOf(hwnd)) MarkDestroying(child);
}

}  // namespace

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    std::lock_guard lock(ClassMutex());
    const std::string key = Lower(wc->lpszClassName);
    if (Classes().count(key)) return FALSE;
    ClassRecord& r = Classes()[key];
    r.wc = *wc;
    r.name = wc->lpszClassName;
    r.wc.lpszClassName = r.name.c_str();
    return TRUE;
}

// GetClassInfo: the registration of a class named `className`.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    if (!className || !wc) return FALSE;
    std::lock_guard lock(ClassMutex());
    auto it = Classes().find(Lower(className));
    if (it == Classes().end()) return FALSE;
    *wc = it->second.wc;
    return TRUE;
}

// CreateWindowEx: makes a window of a registered class: WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then
// its first WM_SIZE and WM_MOVE, and shows it when the style says WS_VISIBLE. A refusal destroys
// it.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
    std::function<void(HWND)> hook = std::move(t_createHook);
    t_createHook = nullptr;
    WNDCLASS wc{};
    if (!GetClassInfo(instance, className, &wc)) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    WindowData* parentData = parent ? Find(parent) : nullptr;
    if (child && !parentData) return nullptr;
    if (parent && !parentData) return nullptr;
    // A top-level window's owner is the top-level window of the window named.
    while (!child && parentData && parentData->parent) parentData = Find(parentData->parent);

    auto record = std::make_unique<WindowData>();
    WindowData* d = record.get();
    d->queue = CurrentQueueShared();
    d->proc = wc.lpfnWndProc;
    d->classStyle = wc.style;
    d->classCursor = wc.hCursor;
    d->classBackground = wc.hbrBackground;
    d->className = wc.lpszClassName;
    d->parent = child ? parent : nullptr;
    d->owner = child ? nullptr : (parentData ? parentData->handle : nullptr);
    d->style = style & ~WS_VISIBLE;
    d->exStyle = exStyle;
    d->id = child ? reinterpret_cast<UINT_PTR>(menuOrId) : 0;
    {
        std::lock_guard lock(TableMutex());
        d->handle = reinterpret_cast<HWND>(g_nextHandle);
        g_nextHandle += 8;
        Windows().emplace(d->handle, std::move(record));
        if (!child) TopLevel().insert(TopLevel().begin(), d->handle);
    }
    const HWND hwnd = d->handle;
    d->queue->windows.push_back(hwnd);

    CreateWidget(d, parentData, style, exStyle);
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    const QPoint origin = child ? ClientOrigin(parentData) : QPoint(0, 0);
    SetWidgetGeometry(d, QRect(x + origin.x(), y + origin.y(), std::max(0, width),
                               std::max(0, height)));
    if (child) ApplyMask(d);
    if (style & WS_DISABLED) SetWidgetEnabled(d, false);
    if (windowName) d->text = windowName;
    if (!child && windowName) SetWidgetTitle(d, d->text);
    if (style & WS_HSCROLL) BarWidget(d, SB_HORZ);
    if (style & WS_VSCROLL) BarWidget(d, SB_VERT);
    LayoutBars(d);
    EnsureBacking(d);

    if (hook) hook(hwnd);

    CREATESTRUCT cs{param, instance, menuOrId,    parent,     height,    width,
                    y,     x,        LONG(style), windowName, className, exStyle};
    if (!::SendMessage(hwnd, WM_NCCREATE, 0, LPARAM(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    RecalcFrame(hwnd, false, nullptr);
    if (!IsWindow(hwnd)) return nullptr;
    if (::SendMessage(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    d = Find(hwnd);
    if (!d) return nullptr;
    // The first size and position are reported once the window exists.
    d->notifiedPos = d->reportedPos = PositionOf(d);
    d->notifiedSize = WidgetSize(d);
    d->reportedSize = ClientQRect(d).size();
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(WORD(d->reportedSize.width()), WORD(d->reportedSize.height())));
    if (!IsWindow(hwnd)) return nullptr;
    ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(d->reportedPos.x()), WORD(d->reportedPos.y())));
    if (!IsWindow(hwnd)) return nullptr;
    if (style & WS_VISIBLE) {
        ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// DestroyWindow: destroys the window with its owned windows and children: WM_DESTROY parent first,
// then WM_NCDESTROY children first; the activation moves on before the window leaves the screen.
BOOL DestroyWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || d->destroying) return FALSE;
    for (HWND owned : OwnedBy(hwnd)) DestroyWindow(owned);
    d = Find(hwnd);
    if (!d || d->destroying) return FALSE;
    ThreadQueue& q = *d->queue;
    if (q.capture && (q.capture == hwnd || IsChild(hwnd, q.capture))) ReleaseCapture();
    WindowWidget* widget = d->widget;
    MarkDestroying(hwnd);
    const bool shown = (d->style & WS_VISIBLE) != 0;
    d->style &= ~WS_VISIBLE;
    // The activation moves on before the window leaves the screen, so that Qt does not report
    // the application as inactive meanwhile. Being destroyed already, the window cannot go
    // away under the activation's messages.
    if (q.active == hwnd) kovanta::ui::detail::ActivateAnother(hwnd);
    if (shown) HideWidget(d);
    SendDestroy(hwnd);
    SendNcDestroy(hwnd);
    // Widgets of the destroyed windows go with the top one; inside a Qt event one of them may
    // be the receiver, so deletion waits for the loop then.
    DeleteWidget(widget, q.qtEventDepth > 0);
    return TRUE;
}

// IsWindow: true for a live window of the calling thread.
BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) ? TRUE : FALSE;
}

// IsChild: true when `hwnd` lies anywhere below `parent`.
BOOL IsChild(HWND parent, HWND hwnd) {
    WindowData* d = Find(hwnd);
    while (d && d->parent) {
        if (d->parent == parent) return TRUE;
        d = Find(d->parent);
    }
    return FALSE;
}

// GetParent: a child's parent, a pop-up's owner, else null.
HWND GetParent(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    if (d->parent) return d->parent;
    return (d->style & WS_POPUP) ? d->owner : nullptr;
}

// SetParent: moves a child under another parent, keeping its place in client coordinates.
HWND SetParent(HWND hwnd, HWND newParent) {
    WindowData* d = Find(hwnd);
    WindowData* p = newParent ? Find(newParent) : nullptr;
    if (!d || (newParent && !p) || !d->parent || !p) return nullptr;
    const HWND old = d->parent;
    const QPoint at = PositionOf(d);  // the client-relative place stays
    d->parent = newParent;
    ReparentWidget(d, p);
    MoveWidget(d, at + ClientOrigin(p));
    ApplyMask(d);
    SetWidgetVisible(d, (d->style & WS_VISIBLE) != 0);
    return old;
}

// GetWindow: the owner, the first child, or a sibling in z-order (topmost first).
HWND GetWindow(HWND hwnd, UINT relation) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    if (relation == GW_OWNER) return d->owner;
    if (relation == GW_CHILD) {
        auto children = ChildrenOf(hwnd);
        return children.empty() ? nullptr : children.front();
    }
    std::vector<HWND> siblings = d->parent ? ChildrenOf(d->parent) : kovanta::ui::TopLevelWindows();
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) return nullptr;
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return it + 1 == siblings.end() ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return it == siblings.begin() ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

// GetTopWindow: the topmost child.
HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd, GW_CHILD);
}

// GetDlgItem: the child with control id `id`.
HWND GetDlgItem(HWND parent, int id) {
    for (HWND child : ChildrenOf(parent)) {
        if (WindowData* d = Find(child); d && d->id == UINT_PTR(id)) return child;
    }
    return nullptr;
}

// GetDlgCtrlID: a child's control id.
int GetDlgCtrlID(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? int(d->id) : 0;
}

// GetWindowLongPtr: the procedure, id, styles or user data of a window.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowData* d = Find(hwnd);
    if (!d) return 0;
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(d->proc);
        case GWLP_ID:
            return LONG_PTR(d->id);
        case GWL_STYLE:
            return LONG_PTR(d->style);
        case GWL_EXSTYLE:
            return LONG_PTR(d->exStyle);
        case GWLP_USERDATA:
            return d->userData;
        default:
            return 0;
    }
}

// SetWindowLongPtr: changes the procedure, id, styles or user data; answers the old value.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowData* d = Find(hwnd);
    if (!d) return 0;
    const LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC:
            if (value) d->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_ID:
            d->id = UINT_PTR(value);
            break;
        case GWL_STYLE:
            // Style bits change the record only, as they do on the window system: clearing
            // WS_VISIBLE for a moment stops painting without hiding the window.
            d->style = DWORD(value);
            SetWidgetEnabled(d, !(d->style & WS_DISABLED));
            break;
        case GWL_EXSTYLE:
            d->exStyle = DWORD(value);
            break;
        case GWLP_USERDATA:
            d->userData = value;
            break;
        default:
            return 0;
    }
    return old;
}

// SetWindowText: sets the window text through WM_SETTEXT.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    return ::SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : "")) ? TRUE : FALSE;
}

// GetWindowText: copies the window text through WM_GETTEXT.
int GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize) {
    return int(::SendMessage(hwnd, WM_GETTEXT, WPARAM(std::max(bufferSize, 0)), LPARAM(buffer)));
}

// GetWindowTextLength: the length in bytes of the window text, through WM_GETTEXTLENGTH.
int GetWindowTextLength(HWND hwnd) {
    return int(::SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// GetWindowThreadProcessId: the thread that made the window, and this process.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    const std::shared_ptr<ThreadQueue> queue = QueueOf(hwnd);
    if (processId) *processId = queue ? GetCurrentProcessId() : 0;
    return queue ? queue->ownerThreadId : 0;
}

// GetCurrentProcessId: this process's id.
DWORD GetCurrentProcessId() {
    return DWORD(::getpid());
}

// GetCurrentThreadId: the calling thread's id.
DWORD GetCurrentThreadId() {
    return DWORD(::gettid());
}

namespace kovanta::ui {

std::vector<HWND> TopLevelWindows() {
    std::lock_guard lock(TableMutex());
    return TopLevel();
}

}  // namespace kovanta::ui
