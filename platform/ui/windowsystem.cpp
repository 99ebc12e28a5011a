// Windows over Qt widgets: the window table, creation and destruction, the default procedure,
// painting into backing images, geometry, visibility, input, capture, focus and activation.

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include <unistd.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/windowdata.h"
#include "platform/ui/windowinternal.h"

namespace kovanta::ui::detail {
namespace {

// The tables live until the process ends, so that window objects destroyed during static
// destruction (or at a thread's end) can still look their windows up.
std::mutex& TableMutex() {
    // Guards the window map, the top-level list and the handle counter. It is not recursive and
    // Find takes it, so it must not be held while calling Find or sending a message.
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::unordered_map<HWND, std::unique_ptr<WindowData>>& Windows() {
    // Owns the records. Because the map holds pointers, a WindowData keeps its address while other
    // windows come and go; it ends only in RemoveWindow.
    static auto* windows = new std::unordered_map<HWND, std::unique_ptr<WindowData>>;
    return *windows;
}
std::vector<HWND>& TopLevel() {  // newest first
    // Holds the top-level windows of all threads. New ones go to the front, and SetWindowPos moves
    // a raised one there again, so the front stands for the top of the z-order.
    static auto* topLevel = new std::vector<HWND>;
    return *topLevel;
}
// Only counts up, by 8 for each window, so the handle of a destroyed window is not given to a
// later one and a stale handle finds nothing.
std::uintptr_t g_nextHandle = 0x10000;

// The name member owns the characters that wc.lpszClassName points to, so a registration does not
// depend on the caller's string.
struct ClassRecord {
    WNDCLASS wc{};
    std::string name;
};
std::mutex& ClassMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<std::string, ClassRecord>& Classes() {  // by lower-case name
    // Map nodes keep their address when others are added and nothing here erases one, so class
    // name pointers handed out by GetClassInfo stay valid.
    static auto* classes = new std::map<std::string, ClassRecord>;
    return *classes;
}

// Serves a single creation. CreateWindowEx takes it out before its first check, so a creation that
// fails does not leave the hook behind for an unrelated window.
thread_local std::function<void(HWND)> t_createHook;

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

RECT ToRect(const QRect& r) {
    // QRect::right() names the last pixel inside, RECT.right the first one outside, so the edge is
    // computed from the width: a rectangle at 10 with width 5 gives 15, not 14.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Coordinates truncate, as they do in the window system's messages.
QPoint Truncate(const QPointF& p) {
    // Rounds down on both sides of zero. A plain cast would turn -0.5 into 0 and move a point just
    // outside the window into its first pixel.
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Translates a Qt key to a virtual-key code. Zero stands for a key without one, and
// WindowWidget::Key then sends no message for it.
UINT VirtualKey(const QKeyEvent* e) {
    const int key = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Qt uses the same key codes for keypad and main-row digits, so the keypad modifier has to be
    // tested first: keypad 7 gives VK_NUMPAD0 + 7, the main-row 7 falls through to the next test.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + UINT(key - Qt::Key_0);
    // For letters and digits Qt's codes are the upper-case ASCII values, which are the virtual-key
    // codes as well, so they pass unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Asterisk:
            return keypad ? VK_MULTIPLY : 0;
        case Qt::Key_Plus:
            return keypad ? VK_ADD : 0xBB;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : 0xBD;
        case Qt::Key_Period:
            return keypad ? VK_DECIMAL : 0xBE;
        case Qt::Key_Slash:
            return keypad ? VK_DIVIDE : 0xBF;
        case Qt::Key_Comma:
            return 0xBC;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        default:
            return 0;
    }
}

Qt::CursorShape CursorShape(HCURSOR cursor) {
    // A cursor handle is the numeric id that LoadCursor let through, so the shape is picked by
    // number and the rest show the arrow. A null cursor does not come here; SetCursor gives it the
    // blank shape.
    switch (reinterpret_cast<std::uintptr_t>(cursor)) {
        case 32513:
            return Qt::IBeamCursor;
        case 32514:
            return Qt::WaitCursor;
        case 32515:
            return Qt::CrossCursor;
        case 32642:
            return Qt::SizeFDiagCursor;
        case 32643:
            return Qt::SizeBDiagCursor;
        case 32644:
            return Qt::SizeHorCursor;
        case 32645:
            return Qt::SizeVerCursor;
        case 32646:
            return Qt::SizeAllCursor;
        case 32648:
            return Qt::ForbiddenCursor;
        case 32649:
            return Qt::PointingHandCursor;
        case 32650:
            return Qt::BusyCursor;
        default:
            return Qt::ArrowCursor;
    }
}

void NotifyGeometry(HWND hwnd);
QPoint ClientOrigin(const WindowData* d);
void TrackSizeMove(ThreadQueue& q, const QPoint& global);
void FinishSizeMove(ThreadQueue& q);

}  // namespace

HWND Activate(HWND hwnd, bool tellQt, UINT how = WA_ACTIVE);
// The top-level window that holds `hwnd` (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);
void DeactivateApp();
void ActivateAnother(HWND going);

// The Qt widget behind one window, which turns Qt events into window messages. Mouse and key
// messages are posted to the thread's queue, while painting, geometry, focus, activation and
// closing run at once inside AtQtBoundary. A handler that runs in between may destroy the window,
// so the code keeps the handle and looks the record up again instead of holding on to a WindowData
// pointer across a message.
class WindowWidget : public QWidget {
public:
    WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), hwnd_(hwnd) {
        // paintEvent copies the backing image over the exposed area, so Qt need not clear the
        // background first, which could flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking Qt reports moves only while a button is down, and hit testing and
        // cursor changes need them at other times too.
        setMouseTracking(true);
        // Clicks and the Tab key must not move Qt's focus on their own; it follows the SetFocus
        // call of the window system.
        setFocusPolicy(Qt::NoFocus);
    }

    HWND hwnd() const { return hwnd_; }
    // The widget can outlive its window until a deferred deletion runs. With the handle gone, its
    // event handlers find no record and do nothing.
    void Forget() { hwnd_ = nullptr; }
    // Tells EndPaint that the pixels are about to be copied to the screen anyway, so it need not
    // ask for another repaint.
    bool inPaintEvent = false;

protected:
    // Refusing makes Qt hand Tab and Backtab to keyPressEvent, from where they reach the window as
    // VK_TAB.
    bool focusNextPrevChild(bool) override { return false; }

    // Works in two steps: pending WM_NCPAINT and WM_PAINT draw into the backing image, then the
    // exposed part of that image is copied to the screen. A window with nothing pending only needs
    // the copy.
    void paintEvent(QPaintEvent* e) override {
        WindowData* d = Find(hwnd_);
        if (!d) return;
        inPaintEvent = true;
        if (NeedsPaint(d) && Visible(d)) {
            const HWND h = hwnd_;
            AtQtBoundary([h] {
                PaintFrame(h);
                WindowData* wd = Find(h);
                // The frame's handler may have destroyed the window or left the client area with
                // nothing to paint.
                if (!wd || wd->update.isEmpty()) return;
                ::SendMessage(h, WM_PAINT, 0, 0);
                ValidateAfterPaint(h);
            });
        }
        inPaintEvent = false;
        // The messages may have ended the window or replaced its backing image, so both are looked
        // up anew before copying.
        d = Find(hwnd_);
        if (!d || d->backing.isNull()) return;
        QPainter p(this);
        p.setClipRegion(e->region());
        p.drawImage(QPoint(0, 0), d->backing);
    }

    void resizeEvent(QResizeEvent*) override { Geometry(); }
    void moveEvent(QMoveEvent*) override { Geometry(); }

    void mousePressEvent(QMouseEvent* e) override {
        Mouse(e, Button(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(e, Button(e->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        WindowData* d = Find(hwnd_);
        // Only a class with CS_DBLCLKS hears double clicks. For the others the second press
        // arrives as an ordinary button-down, so quick clicking loses no press.
        const bool dbl = d && (d->classStyle & CS_DBLCLKS);
        Mouse(e, dbl ? Button(e->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK)
                     : Button(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN));
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, WM_MOUSEMOVE); }
    void wheelEvent(QWheelEvent* e) override {
        ThreadQueue& q = CurrentQueue();
        // The wheel goes to the window with the focus, not to the one under the pointer, which
        // serves only when nothing has the focus.
        const HWND target = q.focus ? q.focus : hwnd_;
        if (!target) return;
        const QPoint global = Truncate(e->globalPosition());
        const int delta = e->angleDelta().y();
        const UINT keys = MouseKeyFlags(e->buttons(), e->modifiers());
        // The distance sits signed in the high word: one notch towards the user is -120 and
        // travels as 0xFF88. The position is in screen coordinates, unlike that of the client
        // mouse messages.
        q.Post(MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(keys), WORD(SHORT(delta))),
                   MAKELPARAM(WORD(global.x()), WORD(global.y())), TickCount(),
                   POINT{global.x(), global.y()}, 0});
    }

    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

    void focusInEvent(QFocusEvent*) override {
        const HWND h = hwnd_;
        // SetFocus records the focus before it asks Qt, so the event caused by that request finds
        // the same window here and does not start another round.
        if (h && CurrentQueue().focus != h) AtQtBoundary([h] { ::SetFocus(h); });
    }

    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::ActivationChange || !hwnd_ || !isWindow()) return;
        const HWND h = hwnd_;
        ThreadQueue& q = CurrentQueue();
        // Activate sets q.active before it asks Qt, so Qt's report of our own request changes
        // nothing; only an activation that came from outside gets past this test.
        if (isActiveWindow() && q.active != h) {
            // Qt reports what it did: the record follows without asking Qt again.
            AtQtBoundary([h] { Activate(h, false); });
        } else if (!isActiveWindow() && q.active == h) {
            // Qt names the window that takes over: one of ours is a switch inside the
            // application, none means the application lost the active window.
            const HWND next = WindowFromWidget(QApplication::activeWindow());
            const bool ours = next && next != h && Find(next);
            const bool appStaysActive = QApplication::activeWindow() != nullptr;
            // A window that lost the activation by being hidden leaves the focus as it was.
            // (Qt reports it while hiding, when only our record knows already.)
            const WindowData* self = Find(h);
            const bool shown = self && (self->style & WS_VISIBLE);
            AtQtBoundary([h, next, ours, appStaysActive, shown, &q] {
                if (ours) {
                    Activate(next, false);
                    return;
                }
                // Cleared ahead of the messages, so a handler that asks for the active window is
                // told there is none.
                q.active = nullptr;
                ::SendMessage(h, WM_NCACTIVATE, FALSE, 0);
                ::SendMessage(h, WM_ACTIVATE, WA_INACTIVE, 0);
                // When some other Qt window of the program takes over, the application is still
                // active and WM_ACTIVATEAPP is not sent.
                if (!appStaysActive) DeactivateApp();
                // The keys go elsewhere now: the focus leaves, to come back with the activation.
                if (const HWND focus = q.focus; shown && focus && IsWindow(focus)) {
                    // The window is remembered in lostFocus, from which the default WM_ACTIVATE
                    // handling gives the focus back.
                    q.focus = nullptr;
                    q.lostFocus = focus;
                    ::SendMessage(focus, WM_KILLFOCUS, 0, 0);
                }
            });
        }
    }

    void closeEvent(QCloseEvent* e) override {
        // Ignoring the event keeps Qt from hiding the widget. The window itself decides: by
        // default SC_CLOSE leads to WM_CLOSE and that to DestroyWindow.
        e->ignore();
        const HWND h = hwnd_;
        if (h) AtQtBoundary([h] { ::SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); });
    }

private:
    static UINT Button(Qt::MouseButton b, UINT left, UINT right, UINT middle) {
        if (b == Qt::RightButton) return right;
        if (b == Qt::MiddleButton) return middle;
        return left;
    }

    void Geometry() {
        const HWND h = hwnd_;
        if (h) AtQtBoundary([h] { NotifyGeometry(h); });
    }

    // A mouse event first serves a running move or resize. Otherwise it goes to the capture window
    // or to this widget's window, is hit-tested, may activate the window, and ends as one posted
    // message with non-client or client coordinates.
    void Mouse(QMouseEvent* e, UINT message) {
        if (!hwnd_) return;
        ThreadQueue& q = CurrentQueue();
        // Positions come from the event's own (fractional) position: Qt rounds global ones.
        const QPoint here = Truncate(e->position());
        const QPoint global = mapToGlobal(here);
        if (q.sizeMove.hwnd) {
            // While the window manager moves the window it keeps the mouse to itself. The first
            // event that arrives here therefore means the move is over, and it is then handled
            // like any other.
            if (q.sizeMove.systemPending) {
                FinishSizeMove(q);
            } else {
                // Our own move or resize eats the mouse until the button comes up.
                if (message == WM_MOUSEMOVE) TrackSizeMove(q, global);
                if (message == WM_LBUTTONUP) FinishSizeMove(q);
                return;
            }
        }
        const HWND target = q.capture ? q.capture : hwnd_;
        WindowData* d = Find(target);
        if (!d) return;
        // Outside a capture the window says which part of it the pointer is over.
        LRESULT hit = HTCLIENT;
        if (!q.capture) {
            const LPARAM where = MAKELPARAM(WORD(global.x()), WORD(global.y()));
            AtQtBoundary([&] { hit = ::SendMessage(target, WM_NCHITTEST, 0, where); });
            if (message == WM_MOUSEMOVE) {
                // Recorded before WM_SETCURSOR goes out, because SetCursor applies the shape to
                // this window.
                q.mouseWindow = target;
                AtQtBoundary([&] {
                    ::SendMessage(target, WM_SETCURSOR, WPARAM(target),
                                  MAKELPARAM(WORD(hit), WORD(WM_MOUSEMOVE)));
                });
            }
            // Hit test and cursor handlers are foreign code and may have destroyed the target.
            if (!(d = Find(target))) return;
        }
        const POINT pt{global.x(), global.y()};
        // Codes that name no real part of the frame count as client area. The upper bound on the
        // message keeps to moves and buttons, which have non-client counterparts in the same
        // order.
        const bool nonClient = hit != HTCLIENT && hit != HTNOWHERE && hit != HTTRANSPARENT &&
                               hit != HTERROR && message <= WM_MBUTTONDBLCLK;
        if (!q.capture && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                           message == WM_MBUTTONDOWN)) {
            // A press in a window that is not the active one (a child never is) asks it
            // whether to activate and whether the press goes on.
            const HWND top = TopLevelOf(target);
            if (target != q.active) {
                // The two message groups run in parallel, so a fixed offset converts between them:
                // WM_LBUTTONDOWN 0x201 less 0x200 plus 0xA0 gives 0xA1, WM_NCLBUTTONDOWN.
                const UINT sent = nonClient ? message - WM_MOUSEMOVE + WM_NCMOUSEMOVE : message;
                LRESULT answer = MA_ACTIVATE;
                AtQtBoundary([&] {
                    answer = ::SendMessage(target, WM_MOUSEACTIVATE, WPARAM(top),
                                           MAKELPARAM(WORD(hit), WORD(sent)));
                    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) &&
                        top != q.active && IsWindow(top))
                        Activate(top, true, WA_CLICKACTIVE);
                });
                // The two answers that eat the press stop it here, with or without an activation
                // before.
                if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
                if (!Find(target)) return;
            }
        }
        if (nonClient) {
            // The non-client messages carry the hit-test code and screen coordinates.
            q.Post(MSG{target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, WPARAM(hit),
                       MAKELPARAM(WORD(pt.x), WORD(pt.y)), TickCount(), pt, 0});
            return;
        }
        // The event position belongs to this widget, but a capture target may be another one, so
        // it is carried over by way of the screen. At 5 in a widget whose corner is at 100, with
        // the target's corner at 60 and a frame of 3, the result is 5 + 100 - 60 - 3 = 42.
        const QPoint local = here + mapToGlobal(QPoint(0, 0)) -
                             d->widget->mapToGlobal(QPoint(0, 0)) - ClientOrigin(d);
        const UINT keys = MouseKeyFlags(e->buttons(), e->modifiers());
        q.Post(MSG{target, message, keys, MAKELPARAM(WORD(local.x()), WORD(local.y())), TickCount(),
                   pt, 0});
    }

    void Key(QKeyEvent* e, bool down) {
        if (!hwnd_) return;
        ThreadQueue& q = CurrentQueue();
        // Without a focus window the active window hears the keys, so that system keys still work
        // there; this widget's window is the last resort.
        const HWND target = q.focus ? q.focus : (q.active ? q.active : hwnd_);
        const UINT vk = VirtualKey(e);
        if (!vk) return;
        const bool alt = e->modifiers() & Qt::AltModifier;
        // Alt itself and F10 count as system keys even when pressed alone.
        const bool sys = alt || vk == VK_MENU || vk == VK_F10;
        // The low word is the repeat count, one for each event. Bit 30 says the key was down
        // before and bit 31 that it is being released, so a release sets both and an automatic
        // repeat only bit 30.
        LPARAM lp = 1;
        if (alt) lp |= KF_ALTDOWN_LPARAM;
        if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        if (down && e->isAutoRepeat()) lp |= LPARAM(1) << 30;
        const UINT message =
            down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        DWORD ch = 0;
        const QString text = e->text();
        // Only the first code point of the typed text is kept; a key without text gives zero. The
        // character and the modifier bits travel inside the message, so they describe the moment
        // of the press and not the moment the queue is read.
        if (down && !text.isEmpty()) ch = text.toUcs4().value(0) & MSGPRIV_CHAR_MASK;
        const Qt::KeyboardModifiers mods = e->modifiers();
        if (mods & Qt::ShiftModifier) ch |= MSGPRIV_SHIFT;
        if (mods & Qt::ControlModifier) ch |= MSGPRIV_CONTROL;
        if (mods & Qt::AltModifier) ch |= MSGPRIV_ALT;
        const QPoint global = QCursor::pos();
        q.Post(MSG{target, message, vk, lp, TickCount(), POINT{global.x(), global.y()}, ch});
    }

    HWND hwnd_;
};

namespace {

int BarThickness(int bar) {
    return std::max(1, GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL));
}

// The client area in window coordinates: the window less its non-client frame and less its
// scroll bars, which sit at the right and bottom inside the frame.
QRect ClientInWindow(const WindowData* d) {
    // A widget of 200 by 100 with a frame of 4 on each side leaves 192 by 92; a vertical bar 16
    // wide then makes the client area 176 by 92 at (4, 4). A window smaller than its frame and
    // bars gets an empty client area, not a negative one.
    const QRect inside = QRect(QPoint(0, 0), d->widget->size()).marginsRemoved(d->frame);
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
    // A top-level window has no such offset, so its positions pass through unchanged.
    return p ? ClientOrigin(p) : QPoint(0, 0);
}

void LayoutBars(WindowData* d) {
    // Each bar fills the strip between the client area and the inner edge of the frame. A bar is
    // as long as the client area, so with both shown the corner square between them belongs to
    // neither.
    const QRect inside = QRect(QPoint(0, 0), d->widget->size()).marginsRemoved(d->frame);
    const QRect client = ClientInWindow(d);
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        QScrollBar* w = d->bars[bar].widget;
        if (!w) continue;
        const bool shown = d->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
        if (bar == SB_VERT) {
            w->setGeometry(client.left() + client.width(), client.top(),
                           inside.width() - client.width(), client.height());
        } else {
            w->setGeometry(client.left(), client.top() + client.height(), client.width(),
                           inside.height() - client.height());
        }
        w->setVisible(shown);
        w->raise();
    }
}

void EnsureBacking(WindowData* d) {
    // Keeps the backing image at the widget's size in device pixels, with the scale rounded to a
    // whole number of at least one: 640 by 480 at scale 2 needs 1280 by 960. A new image starts
    // white and takes over the old picture only at an unchanged scale. Replacing it ends the
    // pixels that clientView shares, so users of the client part must go through ClientImage
    // again.
    const QSize size = d->widget->size();
    const qreal dpr = std::max<qreal>(1.0, std::round(d->widget->devicePixelRatioF()));
    const QSize pixels(std::max(1, int(size.width() * dpr)), std::max(1, int(size.height() * dpr)));
    if (!d->backing.isNull() && d->backing.size() == pixels && d->backing.devicePixelRatio() == dpr)
        return;
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    if (!d->backing.isNull() && d->backing.devicePixelRatio() == dpr) {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), d->backing);
    }
    d->backing = std::move(image);
}

// The image a client-area device context draws into: the client's part of the backing image,
// sharing its pixels, so that client coordinates start at the client area's corner.
QImage* ClientImage(WindowData* d) {
    EnsureBacking(d);
    const int dpr = int(d->backing.devicePixelRatio());
    const QRect client = ClientInWindow(d);
    const QRect pixels =
        QRect(client.topLeft() * dpr, client.size() * dpr) & d->backing.rect();
    if (pixels.isEmpty()) {
        // A device context needs some image to draw into, so an empty client area gets a single
        // pixel that is never shown.
        if (d->nowhere.isNull()) d->nowhere = QImage(1, 1, QImage::Format_RGB32);
        return &d->nowhere;
    }
    const qsizetype line = d->backing.bytesPerLine();
    // The image has four bytes to a pixel. At scale 2 a client area starting at (4, 4) begins 8
    // lines down and 32 bytes in.
    uchar* first = d->backing.bits() + pixels.y() * line + pixels.x() * 4;
    // The view is made again when its address, size or line length no longer fits; comparing the
    // address also catches a replaced backing image.
    if (d->clientView.constBits() != first || d->clientView.size() != pixels.size() ||
        d->clientView.bytesPerLine() != line) {
        d->clientView = QImage(first, pixels.width(), pixels.height(), line, d->backing.format());
        d->clientView.setDevicePixelRatio(dpr);
    }
    return &d->clientView;
}

// The non-client area needs painting (once the window shows).
void MarkFrameDirty(WindowData* d) {
    // Without a frame there is nothing for WM_NCPAINT to draw, so the window is not marked.
    if (d->frame.isNull()) return;
    d->frameDirty = true;
    d->widget->update();
    d->queue->Wake();
}

void Invalidate(WindowData* d, const QRegion& region, bool erase) {
    // Only the client area can be invalidated. The update region grows and the erase wish stays
    // set until a BeginPaint takes both; waking the queue lets the message loop notice the pending
    // paint.
    const QRegion clipped = region.intersected(ClientQRect(d));
    if (clipped.isEmpty()) return;
    d->update += clipped;
    d->erase = d->erase || erase;
    d->queue->Wake();
}

// A child's position in its parent's client coordinates, a top-level window's on the screen.
QPoint PositionOf(const WindowData* d) {
    return d->parent ? d->widget->pos() - ParentOrigin(d) : d->widget->geometry().topLeft();
}

// What of the window shows: its region (SetWindowRgn), and for a child no more than the part
// inside its parent's client area, so that a child reaching out of it neither paints over the
// parent's frame and scroll bars nor takes the pointer there.
void ApplyMask(WindowData* d) {
    const QRect whole(QPoint(0, 0), d->widget->size());
    QRegion shown = d->shaped ? d->shape : QRegion(whole);
    // The parent's client area is moved into the child's coordinates before the cut. A child 30
    // wide at x 90 in a frameless parent 100 wide keeps only its columns 0 to 9.
    if (const WindowData* p = d->parent ? Find(d->parent) : nullptr)
        shown &= QRegion(ClientInWindow(p).translated(-d->widget->pos()));
    if (!d->shaped && shown == QRegion(whole)) {
        d->widget->clearMask();
    } else if (shown.isEmpty()) {
        // An empty mask would mean no mask at all: a pixel outside the window hides it all.
        d->widget->setMask(QRegion(-1, -1, 1, 1));
    } else {
        d->widget->setMask(shown);
    }
}

void ApplyChildMasks(WindowData* d) {
    for (QObject* o : d->widget->children()) {
        // A widget's Qt children also include scroll bars and owned top-level windows. The cast
        // leaves out the bars, isWindow the owned windows, and a null handle those already
        // destroyed.
        auto* w = dynamic_cast<WindowWidget*>(o);
        if (!w || !w->hwnd() || w->isWindow()) continue;
        if (WindowData* c = Find(w->hwnd())) ApplyMask(c);
    }
}

// Asks the window for its client area (WM_NCCALCSIZE; with `valid` the NCCALCSIZE_PARAMS form)
// and takes the answer as its non-client frame. A changed frame moves the children with the
// client area, repaints the client area and the frame. Answers whether the frame changed.
bool RecalcFrame(HWND hwnd, bool valid, WINDOWPOS* pos) {
    WindowData* d = Find(hwnd);
    if (!d) return false;
    const QPoint at = PositionOf(d);
    const QSize size = d->widget->size();
    const RECT window{at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
    // The first rectangle goes in as the window and comes back as the client area. The widget
    // already has its new size at this point, so the second one, meant for the old window, is the
    // same; the third is the client area by the old frame.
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
    // The answer becomes four border widths. For a window 100 wide whose client area comes back as
    // 8 to 92, left and right are both 8. Left is settled before right and top before bottom, so
    // opposite borders together cannot exceed the window.
    const int left = std::clamp<int>(c.left - window.left, 0, size.width());
    const int top = std::clamp<int>(c.top - window.top, 0, size.height());
    const int right = std::clamp<int>(window.right - c.right, 0, size.width() - left);
    const int bottom = std::clamp<int>(window.bottom - c.bottom, 0, size.height() - top);
    const QMargins frame(left, top, right, bottom);
    if (frame == d->frame) return false;
    const QPoint shift = QPoint(left, top) - ClientOrigin(d);
    // Stored before the children move: their position is reckoned from the parent's frame, so
    // after the shift it comes out the same as before and they report no move.
    d->frame = frame;
    const QObjectList& objects = d->widget->children();
    for (QObject* o : objects) {
        auto* w = dynamic_cast<WindowWidget*>(o);
        if (w && w->hwnd() && !w->isWindow()) w->move(w->pos() + shift);
    }
    LayoutBars(d);
    ApplyChildMasks(d);
    Invalidate(d, QRegion(ClientQRect(d)), true);
    d->frameDirty = !frame.isNull();
    d->widget->update();
    return true;
}

// Reports a changed position or size: resizes the backing image, invalidates what became
// visible and sends WM_WINDOWPOSCHANGED (whose default sends WM_MOVE and WM_SIZE).
void NotifyGeometry(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || d->destroying) return;
    const QPoint pos = PositionOf(d);
    const QSize size = d->widget->size();
    // Both Qt events and direct calls lead here, so the second report of one change stops at this
    // test. The new values are stored before any message, which lets a handler move or size the
    // window again without confusing the outer call.
    if (pos == d->notifiedPos && size == d->notifiedSize) return;
    const QSize oldSize = d->notifiedSize;
    d->notifiedPos = pos;
    d->notifiedSize = size;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (size != oldSize) {
        WINDOWPOS calc{hwnd, nullptr, pos.x(), pos.y(), size.width(), size.height(), flags};
        RecalcFrame(hwnd, true, &calc);
        if (!(d = Find(hwnd))) return;
        EnsureBacking(d);
        LayoutBars(d);
        // A class that redraws on size changes, or a window with a frame, is invalidated
        // completely. Otherwise only the gain is: growing from 100 to 120 wide leaves columns 100
        // to 119 to paint.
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
    // notifiedPos is what this function has seen, reportedPos what the default procedure last told
    // the window in WM_MOVE. They differ when a handler kept WM_WINDOWPOSCHANGED to itself.
    if (pos == d->reportedPos) flags |= SWP_NOMOVE;
    WINDOWPOS wp{hwnd, nullptr, pos.x(), pos.y(), size.width(), size.height(), flags};
    ::SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&wp));
}

}  // namespace

WindowData* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard lock(TableMutex());
    auto it = Windows().find(hwnd);
    // The record is handed out only on the thread that created the window. That is why its fields
    // can be used after the lock is gone; another thread must go through QueueOf.
    if (it == Windows().end() || it->second->queue->owner != std::this_thread::get_id())
        return nullptr;
    return it->second.get();
}

std::shared_ptr<ThreadQueue> QueueOf(HWND hwnd) {
    // The shared pointer keeps the queue alive for the caller even if the window is destroyed
    // right after the lock is released.
    std::lock_guard lock(TableMutex());
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second->queue;
}

bool Visible(const WindowData* d) {
    while (d) {
        if (!(d->style & WS_VISIBLE)) return false;
        d = d->parent ? Find(d->parent) : nullptr;
    }
    return true;
}

bool NeedsPaint(const WindowData* d) {
    return !d->update.isEmpty() || d->frameDirty;
}

void PaintFrame(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || !d->frameDirty || d->destroying || !Visible(d)) return;
    // Reset before the message, so a handler that marks the frame again is not overruled
    // afterwards.
    d->frameDirty = false;
    ::SendMessage(hwnd, WM_NCPAINT, 1, 0);  // 1: the whole frame
}

void ValidateAfterPaint(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || d->update.isEmpty()) return;
    // Nobody painted: validate as the default painting would, so the message does not repeat.
    PAINTSTRUCT ps;
    ::BeginPaint(hwnd, &ps);
    ::EndPaint(hwnd, &ps);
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

namespace {

// Last step of a destruction: drops pending messages and timers, clears each role the window had
// in its queue and takes it out of the tables. From then on Find answers null for the handle. The
// widget stays; DestroyWindow deletes it.
void RemoveWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    ThreadQueue& q = *d->queue;
    {
        // Other threads can post into this list, so it is changed under the queue's own mutex.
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
    d->widget->Forget();
    // Moved out of the map under the lock but declared outside that block, so the record is freed
    // after the table mutex has been released.
    std::unique_ptr<WindowData> record;
    {
        std::lock_guard lock(TableMutex());
        auto it = Windows().find(hwnd);
        record = std::move(it->second);
        Windows().erase(it);
        TopLevel().erase(std::remove(TopLevel().begin(), TopLevel().end(), hwnd), TopLevel().end());
    }
}

std::vector<HWND> ChildrenOf(HWND hwnd) {
    std::vector<HWND> children;
    WindowData* d = Find(hwnd);
    if (!d) return children;
    // Qt keeps children bottom to top; the window system lists them top first.
    const QObjectList& objects = d->widget->children();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto* w = dynamic_cast<WindowWidget*>(*it);
        if (w && w->hwnd() && !w->isWindow()) children.push_back(w->hwnd());
    }
    return children;
}

std::vector<HWND> OwnedBy(HWND hwnd) {
    std::vector<HWND> owned;
    // Gathers the handles under the lock and returns a copy, so the caller can destroy these
    // windows, which takes the same lock.
    std::lock_guard lock(TableMutex());
    for (HWND h : TopLevel()) {
        auto it = Windows().find(h);
        if (it != Windows().end() && it->second->owner == hwnd) owned.push_back(h);
    }
    return owned;
}

void SendDestroy(HWND hwnd) {
    ::SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Parents hear WM_DESTROY before their children. The children are listed only after the
    // parent's handler has run, so those it destroyed itself are not visited.
    for (HWND child : ChildrenOf(hwnd)) SendDestroy(child);
}

void SendNcDestroy(HWND hwnd) {
    // The opposite order to SendDestroy: children finish first, and each window is removed right
    // after its WM_NCDESTROY. While WM_DESTROY goes round, the whole tree can therefore still be
    // looked up.
    for (HWND child : ChildrenOf(hwnd)) SendNcDestroy(child);
    ::SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    RemoveWindow(hwnd);
}

void MarkDestroying(HWND hwnd) {
    // The mark covers the whole tree before any message goes out, so a handler calling
    // DestroyWindow on one of these windows gets FALSE and does not destroy it twice.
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
    // Names are compared without regard to case, and a second registration is refused, leaving the
    // first as it is.
    if (Classes().count(key)) return FALSE;
    ClassRecord& r = Classes()[key];
    r.wc = *wc;
    r.name = wc->lpszClassName;
    // Turned to the record's own copy, since the caller's string may be gone by the time a window
    // is created.
    r.wc.lpszClassName = r.name.c_str();
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    if (!className || !wc) return FALSE;
    std::lock_guard lock(ClassMutex());
    auto it = Classes().find(Lower(className));
    if (it == Classes().end()) return FALSE;
    *wc = it->second.wc;
    return TRUE;
}

namespace {
QScrollBar* BarWidget(WindowData* d, int bar);
}  // namespace

// Builds the record and the widget first, then runs the hook and sends WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE and WM_MOVE, and shows the window last. Zero from WM_NCCREATE or -1 from
// WM_CREATE cancels the creation. Any of these handlers may destroy the window, hence the repeated
// IsWindow checks; the caller gets null then.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
    std::function<void(HWND)> hook = std::move(t_createHook);
    t_createHook = nullptr;
    WNDCLASS wc{};
    if (!GetClassInfo(instance, className, &wc)) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    // Find knows only windows of the calling thread, so a parent or owner from another thread
    // makes the creation fail.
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
    // The visible bit is held back until ShowWindow sets it at the end. The window thus counts as
    // invisible during its creation messages and is not painted half built.
    d->style = style & ~WS_VISIBLE;
    d->exStyle = exStyle;
    // For a child this argument carries the control id that GetDlgItem looks for; for a top-level
    // window it is a menu and is not stored as an id.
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

    if (child) {
        d->widget = new WindowWidget(hwnd, parentData->widget, Qt::Widget);
        d->widget->hide();
    } else {
        Qt::WindowFlags flags = Qt::Window;
        // WS_CAPTION consists of two bits, one of which is the plain border style, so both must be
        // set; a bordered window without a title does not qualify.
        if ((style & WS_CAPTION) == WS_CAPTION) {
            // A captioned window that draws no frame of its own (the skinned ones have no
            // caption style and paint theirs) gets the window manager's: the title is the
            // window text, the boxes follow the style.
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
            if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
        } else {
            flags |= Qt::FramelessWindowHint;
        }
        if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
        if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        // As the Qt parent, the owner's widget keeps this window above it.
        d->widget = new WindowWidget(hwnd, parentData ? parentData->widget : nullptr, flags);
    }
    // A default marker in x settles y as well, and one in width settles height; the second value
    // of the pair is not looked at.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    // Qt places a child from the parent widget's corner, the caller from the parent's client area.
    // With a frame of 4 on the left, x 10 puts the widget at 14.
    const QPoint origin = child ? ClientOrigin(parentData) : QPoint(0, 0);
    d->widget->setGeometry(x + origin.x(), y + origin.y(), std::max(0, width),
                           std::max(0, height));
    if (child) ApplyMask(d);
    if (style & WS_DISABLED) d->widget->setEnabled(false);
    if (windowName) d->text = windowName;
    if (!child && windowName) d->widget->setWindowTitle(QString::fromUtf8(windowName));
    if (style & WS_HSCROLL) BarWidget(d, SB_HORZ);
    if (style & WS_VSCROLL) BarWidget(d, SB_VERT);
    LayoutBars(d);
    EnsureBacking(d);

    // The handle already works here and no message has been sent, so a framework object bound by
    // the hook receives even WM_NCCREATE.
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
    // Sets the starting values NotifyGeometry compares with, so it does not report the first
    // geometry a second time.
    d->notifiedSize = d->widget->size();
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

// Destroys the owned windows first, then releases capture, passes the activation on, hides the
// window, sends the two rounds of destroy messages and finally deletes the widget. The order lets
// handlers still reach the window while it is being taken down.
BOOL DestroyWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || d->destroying) return FALSE;
    for (HWND owned : OwnedBy(hwnd)) DestroyWindow(owned);
    // Handlers of the owned windows have run and may have destroyed this one too.
    d = Find(hwnd);
    if (!d || d->destroying) return FALSE;
    ThreadQueue& q = *d->queue;
    if (q.capture && (q.capture == hwnd || IsChild(hwnd, q.capture))) ReleaseCapture();
    // Kept aside because the record is gone once SendNcDestroy has finished, while the widget
    // still has to be deleted.
    QWidget* widget = d->widget;
    MarkDestroying(hwnd);
    const bool shown = (d->style & WS_VISIBLE) != 0;
    d->style &= ~WS_VISIBLE;
    // The activation moves on before the window leaves the screen, so that Qt does not report
    // the application as inactive meanwhile. Being destroyed already, the window cannot go
    // away under the activation's messages.
    if (q.active == hwnd) kovanta::ui::detail::ActivateAnother(hwnd);
    if (shown) widget->hide();
    SendDestroy(hwnd);
    SendNcDestroy(hwnd);
    // Widgets of the destroyed windows go with the top one; inside a Qt event one of them may
    // be the receiver, so deletion waits for the loop then.
    if (q.qtEventDepth > 0) {
        widget->deleteLater();
    } else {
        delete widget;
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    // Climbs the chain of parents, so grandchildren count too, but a window is not its own child.
    // Owners are not parents here.
    WindowData* d = Find(hwnd);
    while (d && d->parent) {
        if (d->parent == parent) return TRUE;
        d = Find(d->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    if (d->parent) return d->parent;
    // Without a parent only a popup answers its owner; another top-level window gets null even
    // when it has one.
    return (d->style & WS_POPUP) ? d->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    WindowData* d = Find(hwnd);
    WindowData* p = newParent ? Find(newParent) : nullptr;
    // Only moves a child to another parent. Null is answered for top-level windows and for a
    // missing new parent, and nothing changes.
    if (!d || (newParent && !p) || !d->parent || !p) return nullptr;
    const HWND old = d->parent;
    const QPoint at = PositionOf(d);  // the client-relative place stays
    d->parent = newParent;
    d->widget->setParent(p->widget);
    d->widget->move(at + ClientOrigin(p));
    ApplyMask(d);
    // Qt hides a widget whose parent changes, so the visible state is put back from the style.
    d->widget->setVisible((d->style & WS_VISIBLE) != 0);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    if (relation == GW_OWNER) return d->owner;
    if (relation == GW_CHILD) {
        auto children = ChildrenOf(hwnd);
        return children.empty() ? nullptr : children.front();
    }
    // Siblings are listed topmost first, so next means further down and previous further up. For
    // top-level windows the list spans all threads.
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

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDlgItem(HWND parent, int id) {
    // Looks at direct children only and answers the topmost one when several share the id.
    for (HWND child : ChildrenOf(parent)) {
        if (WindowData* d = Find(child); d && d->id == UINT_PTR(id)) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? int(d->id) : 0;
}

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

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowData* d = Find(hwnd);
    if (!d) return 0;
    const LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC:
            // Null is ignored, so a window does not lose its procedure.
            if (value) d->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_ID:
            d->id = UINT_PTR(value);
            break;
        case GWL_STYLE:
            // Style bits change the record only, as they do on the window system: clearing
            // WS_VISIBLE for a moment stops painting without hiding the window.
            d->style = DWORD(value);
            // Unlike visibility, the disabled bit takes effect on the widget at once. EnableWindow
            // is the way that also sends WM_ENABLE.
            d->widget->setEnabled(!(d->style & WS_DISABLED));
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

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    return ::SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize) {
    // A negative size becomes zero, because as an unsigned WPARAM it would look like a huge
    // buffer.
    return int(::SendMessage(hwnd, WM_GETTEXT, WPARAM(std::max(bufferSize, 0)), LPARAM(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return int(::SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // Walks a copy of the list, so handlers may create and destroy windows on the way.
        for (HWND h : kovanta::ui::TopLevelWindows()) ::SendMessage(h, message, wParam, lParam);
        return 0;
    }
    // A window of this thread has its procedure called directly, ahead of whatever waits in the
    // queue. One of another thread is reached through that thread, and an unknown handle answers
    // 0.
    WindowData* d = Find(hwnd);
    if (!d) {
        LRESULT result = 0;
        if (QueueOf(hwnd)) {
            kovanta::ui::SendMessageFromWorker(hwnd, message, wParam, lParam, nullptr, &result);
        }
        return result;
    }
    return CallWindowProc(d->proc, hwnd, message, wParam, lParam);
}

namespace {

Qt::Edges EdgesOf(int hit) {
    switch (hit) {
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

// A caption or border press: the window manager moves or resizes the window when there is
// one; otherwise the window follows the mouse until the button comes up.
void BeginSizeMove(HWND hwnd, int hit, POINT start) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    ThreadQueue& q = *d->queue;
    // One move or resize at a time for each thread.
    if (q.sizeMove.hwnd) return;
    MINMAXINFO mmi{};
    // Limits that hardly restrict anything; WM_GETMINMAXINFO lets the window narrow them.
    mmi.ptMinTrackSize = POINT{1, 1};
    mmi.ptMaxTrackSize = POINT{32767, 32767};
    ::SendMessage(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
    ::SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    if (!(d = Find(hwnd))) return;
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // Entered before the window manager is asked. If it accepts, systemPending tells the mouse
    // handler to wait for its end; if it declines or there is no native window, TrackSizeMove
    // follows the pointer with the same data.
    q.sizeMove = ThreadQueue::SizeMove{
        hwnd, hit, start, rect, mmi.ptMinTrackSize, mmi.ptMaxTrackSize, false};
    QWindow* window = d->widget->windowHandle();
    if (window &&
        (hit == HTCAPTION ? window->startSystemMove() : window->startSystemResize(EdgesOf(hit)))) {
        q.sizeMove.systemPending = true;
    }
}

}  // namespace

namespace kovanta::ui::detail {
namespace {

void TrackSizeMove(ThreadQueue& q, const QPoint& global) {
    // Each step is worked out from the press point and the starting rectangle, not from the
    // previous step, so limits or corrections by the window do not add up over a drag.
    const ThreadQueue::SizeMove& m = q.sizeMove;
    const int dx = global.x() - m.start.x, dy = global.y() - m.start.y;
    RECT r = m.startRect;
    if (m.hit == HTCAPTION) {
        ::OffsetRect(&r, dx, dy);
    } else {
        const Qt::Edges edges = EdgesOf(m.hit);
        if (edges & Qt::LeftEdge) r.left += dx;
        if (edges & Qt::RightEdge) r.right += dx;
        if (edges & Qt::TopEdge) r.top += dy;
        if (edges & Qt::BottomEdge) r.bottom += dy;
        // The tracking limits hold; the edge that does not move stays where it was.
        const LONG width = std::clamp<LONG>(r.right - r.left, m.minTrack.x, m.maxTrack.x);
        const LONG height = std::clamp<LONG>(r.bottom - r.top, m.minTrack.y, m.maxTrack.y);
        // Dragging the left edge of 100 to 300 by 100 asks for a width of 100. With a least width
        // of 150 the left edge stops at 150, while the right one stays at 300.
        if (edges & Qt::LeftEdge) {
            r.left = r.right - width;
        } else {
            r.right = r.left + width;
        }
        if (edges & Qt::TopEdge) {
            r.top = r.bottom - height;
        } else {
            r.bottom = r.top + height;
        }
    }
    // Copied because m refers to the queue's own record, which a handler can reset during the
    // call.
    const HWND hwnd = m.hwnd;
    AtQtBoundary([&] {
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void FinishSizeMove(ThreadQueue& q) {
    const HWND hwnd = q.sizeMove.hwnd;
    // Cleared before the message, so its handler already sees the move as finished and may start
    // another.
    q.sizeMove = ThreadQueue::SizeMove{};
    AtQtBoundary([hwnd] { ::SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0); });
}

}  // namespace
}  // namespace kovanta::ui::detail

// Gives the standard answers and links messages into chains: SC_CLOSE leads to WM_CLOSE and on to
// DestroyWindow, WM_WINDOWPOSCHANGED to WM_SIZE and WM_MOVE, and WM_ACTIVATE to the focus. A
// window procedure that keeps one of them to itself must do the following steps on its own.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowData* d = Find(hwnd);
    if (!d) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_ERASEBKGND: {
            // The class's background brush; a small number is a system colour plus one.
            HBRUSH brush = d->classBackground;
            // Zero says that nothing was erased; BeginPaint passes that on to the painter in
            // fErase.
            if (!brush || !wParam) return 0;
            const auto value = reinterpret_cast<std::uintptr_t>(brush);
            // A class that gives COLOR_WINDOW + 1, which is 6, gets the brush of system colour 5.
            if (value <= 64) brush = GetSysColorBrush(int(value) - 1);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_PAINT: {
            // Nothing is drawn beyond the background, but the pair empties the update region,
            // without which the message would come again.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            d->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            if (!d->parent) d->widget->setWindowTitle(QString::fromUtf8(d->text.c_str()));
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<char*>(lParam);
            const size_t room = wParam;
            if (!out || room == 0) return 0;
            // One byte is kept for the terminator. With room for 3, the three bytes of "aé" allow
            // n = 2, which lies inside the second character; n drops to 1 and only "a" is copied.
            size_t n = std::min(d->text.size(), room - 1);
            // Never cut a character in half.
            while (n > 0 && n < d->text.size() &&
                   (static_cast<unsigned char>(d->text[n]) & 0xC0) == 0x80)
                --n;
            std::memcpy(out, d->text.data(), n);
            out[n] = '\0';
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(d->text.size());
        case WM_SETCURSOR: {
            // Each parent's default asks its own parent first, so the outermost window has the
            // first say, and TRUE ends the matter.
            if (d->parent && ::SendMessage(d->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            if (LOWORD(lParam) == HTCLIENT)
                ::SetCursor(d->classCursor ? d->classCursor : LoadCursor(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_NCHITTEST: {
            RECT r;
            GetWindowRect(hwnd, &r);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // Right and bottom are exclusive: in a window from 0 to 100 the column at 100 is
            // already outside.
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return HTNOWHERE;
            // The frame around the client area (and its scroll bars) is a border.
            const QRect inside =
                QRect(0, 0, r.right - r.left, r.bottom - r.top).marginsRemoved(d->frame);
            return inside.contains(x - r.left, y - r.top) ? HTCLIENT : HTBORDER;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Children pass these on to their parent.
            return d->parent ? ::SendMessage(d->parent, message, wParam, lParam) : 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are reserved for the system and must not take
            // part in the comparison.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    ::SendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            const QSize size = ClientQRect(d).size();  // WM_SIZE tells the client area
            const QPoint pos(wp->x, wp->y);
            // Compared with what was last told, so a mere move sends no WM_SIZE, while a frame
            // change that alters only the client area does.
            if (size != d->reportedSize) {
                d->reportedSize = size;
                const UINT kind = IsZoomed(hwnd)   ? SIZE_MAXIMIZED
                                  : IsIconic(hwnd) ? SIZE_MINIMIZED
                                                   : SIZE_RESTORED;
                ::SendMessage(hwnd, WM_SIZE, kind,
                              MAKELPARAM(WORD(size.width()), WORD(size.height())));
            }
            // The WM_SIZE handler may have destroyed the window.
            d = Find(hwnd);
            if (d && pos != d->reportedPos) {
                d->reportedPos = pos;
                ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(wp->x), WORD(wp->y)));
            }
            return 0;
        }
        case WM_ACTIVATE:
            // The high word says the window is minimized; it then gets no focus. Taking lostFocus
            // out also clears it, so it is used for one return only.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                // Back from another application, the focus returns to the window inside that
                // had it; otherwise the window takes it (and passes it on itself).
                ThreadQueue& q = *d->queue;
                const HWND lost = std::exchange(q.lostFocus, nullptr);
                const bool back = lost && IsChild(hwnd, lost) && IsWindowVisible(lost) &&
                                  IsWindowEnabled(lost);
                ::SetFocus(back ? lost : hwnd);
            }
            return 0;
        case WM_NCACTIVATE:
            // The frame shows the new state; a window without WS_VISIBLE for the moment
            // changes its state without painting.
            if (d->style & WS_VISIBLE) MarkFrameDirty(d);
            return TRUE;
        case WM_NCLBUTTONDOWN: {
            const int hit = int(wParam);
            const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
            if (!d->parent && (hit == HTCAPTION || sizing)) {
                BeginSizeMove(hwnd, hit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return 0;
        }
        case WM_MOUSEACTIVATE:
            // A child lets its parent decide first.
            if (d->parent) {
                // Zero from the parent means it has no opinion, and the child goes on to the
                // default.
                if (const LRESULT answer = ::SendMessage(d->parent, WM_MOUSEACTIVATE, wParam, lParam))
                    return answer;
            }
            return MA_ACTIVATE;
        default:
            return 0;
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    // Without a rectangle the whole client area is meant.
    Invalidate(d, rect ? QRegion(ToQRect(*rect)) : QRegion(ClientQRect(d)), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (rect) {
        d->update -= QRegion(ToQRect(*rect));
    } else {
        d->update = QRegion();
    }
    // With nothing left to paint there is nothing left to erase either.
    if (d->update.isEmpty()) d->erase = false;
    return TRUE;
}

namespace {
HDC BackingDC(WindowData* d, const QRegion& clip);
}  // namespace

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (rect) *rect = d->update.isEmpty() ? RECT{0, 0, 0, 0} : ToRect(d->update.boundingRect());
    if (erase && d->erase && !d->update.isEmpty()) {
        // The erase wish is used up here, so a following BeginPaint does not erase again; the
        // update region itself stays for that paint.
        d->erase = false;
        HDC dc = BackingDC(d, d->update);
        ::SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc), 0);
        if (dc) DeleteDC(dc);
    }
    d = Find(hwnd);
    return d && !d->update.isEmpty() ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    // Paints at once instead of waiting for the loop, the frame before the client area. The
    // frame's handler may end the window, hence the second lookup.
    PaintFrame(hwnd);
    if (!(d = Find(hwnd))) return FALSE;
    if (!d->update.isEmpty() && Visible(d)) {
        ::SendMessage(hwnd, WM_PAINT, 0, 0);
        ValidateAfterPaint(hwnd);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE)) MarkFrameDirty(d);
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & RDW_ALLCHILDREN) {
        // Children are redrawn whole with the same flags. With RDW_UPDATENOW each of them is thus
        // painted during the recursion, before this window.
        for (HWND child : ChildrenOf(hwnd)) RedrawWindow(child, nullptr, nullptr, flags);
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}

namespace {

// A region handle with the shape of a QRegion.
HRGN RegionHandle(const QRegion& region) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (const QRect& r : region) {
        HRGN part = CreateRectRgn(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        CombineRgn(result, result, part, RGN_OR);
        DeleteObject(part);
    }
    return result;
}

// A device context on the client area's part of the backing image, clipped to `clip` (client
// coordinates) when it is not empty.
HDC BackingDC(WindowData* d, const QRegion& clip) {
    HDC dc = kovanta::CreateImageDC(ClientImage(d));
    // An empty clip means no clipping here. BeginPaint, for which an empty region must mean the
    // opposite, adds an empty clip rectangle of its own.
    if (dc && !clip.isEmpty()) {
        HRGN region = RegionHandle(clip);
        SelectClipRgn(dc, region);
        DeleteObject(region);
    }
    return dc;
}

}  // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowData* d = Find(hwnd);
    if (!d || !ps) return nullptr;
    const QRegion region = d->update;
    const bool erase = d->erase;
    // Region and erase wish are taken over before WM_ERASEBKGND is sent, so whatever the handlers
    // invalidate from here on belongs to the next WM_PAINT.
    d->update = QRegion();
    d->erase = false;
    d->painting = region;
    if (d->paintDC) DeleteDC(d->paintDC);  // a paint that never ended
    d->paintDC = BackingDC(d, region);
    // An empty region paints nothing.
    if (region.isEmpty() && d->paintDC) IntersectClipRect(d->paintDC, 0, 0, 0, 0);
    ps->hdc = d->paintDC;
    ps->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : ToRect(region.boundingRect());
    ps->fErase = FALSE;
    // fErase is TRUE only when erasing was due and the window answered that it did not do it.
    if (erase) ps->fErase = ::SendMessage(hwnd, WM_ERASEBKGND, WPARAM(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    // The window owns this device context; BeginPaint made it and it ends here.
    if (d->paintDC) {
        DeleteDC(d->paintDC);
        d->paintDC = nullptr;
    }
    // The paint event copies what was painted to the screen.
    if (!d->widget->inPaintEvent && !d->painting.isEmpty())
        d->widget->update(d->painting.translated(ClientOrigin(d)));
    d->painting = QRegion();
    return TRUE;
}

// The drawing goes to the backing image, clipped only to the client area, and reaches the screen
// after ReleaseDC asks for a repaint. The caller has to release the context.
HDC GetDC(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? BackingDC(d, QRegion()) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    EnsureBacking(d);
    // Covers the whole window including the frame, so its origin is the window's corner and not
    // that of the client area.
    return kovanta::CreateImageDC(&d->backing);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    WindowData* d = Find(hwnd);
    if (!d || !dc) return 0;
    DeleteDC(dc);
    // The context does not tell what was drawn, so the whole widget is copied to the screen again.
    d->widget->update();
    return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL) {
    WindowData* d = Find(hwnd);
    if (!d) {
        // The call takes over the region handle whatever the outcome, so it is deleted here as
        // well as after use.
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
    QImage mask(d->widget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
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
        // Collects each row as runs of lit pixels: columns 3 to 7 lit in row y add a rectangle at
        // 3, y of width 5 and height 1.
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

// Answers whether the window was visible before, not whether the call worked. The style bits are
// set before Qt is asked, so events Qt raises during the call find the new state.
BOOL ShowWindow(HWND hwnd, int command) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    const bool wasVisible = (d->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        ::SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        d = Find(hwnd);
        if (!d) return wasVisible;
    }
    if (!show) {
        d->style &= ~WS_VISIBLE;
        d->widget->hide();
        return wasVisible ? TRUE : FALSE;
    }
    d->style |= WS_VISIBLE;
    // Maximizing, minimizing and restoring apply to top-level windows only; a child is simply
    // shown for each of these commands.
    if (!d->parent) {
        switch (command) {
            case SW_SHOWMAXIMIZED:
                d->style = (d->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                d->widget->showMaximized();
                break;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE:
                d->style = (d->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
                d->widget->showMinimized();
                break;
            case SW_RESTORE:
            case SW_SHOWNORMAL:
                d->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                d->widget->showNormal();
                break;
            default:
                d->widget->show();
                break;
        }
    } else {
        d->widget->show();
    }
    if (!wasVisible) {
        // What the backing image holds from before may be out of date, so a window that just
        // appeared is painted completely.
        Invalidate(d, QRegion(ClientQRect(d)), true);
        MarkFrameDirty(d);
    }
    // Showing can change the size, as maximizing does. If Qt has already reported it, this call
    // finds no difference and returns.
    NotifyGeometry(hwnd);
    // The remaining commands, SW_SHOWNA and the minimizing ones among them, leave the activation
    // where it is.
    if (!d->parent && IsWindow(hwnd) &&
        (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
         command == SW_RESTORE)) {
        SetActiveWindow(hwnd);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && Visible(d) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    // Taken from the style bits that ShowWindow keeps, without asking Qt.
    WindowData* d = Find(hwnd);
    return d && (d->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && (d->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    const bool wasDisabled = (d->style & WS_DISABLED) != 0;
    // The state is already as wanted: no WM_ENABLE. The answer tells whether the window was
    // disabled before the call.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        d->style &= ~WS_DISABLED;
    } else {
        d->style |= WS_DISABLED;
        ThreadQueue& q = *d->queue;
        // A disabled window must not go on receiving keys, so the focus leaves it, also when one
        // of its children has it.
        if (q.focus == hwnd || IsChild(hwnd, q.focus)) ::SetFocus(nullptr);
    }
    if ((d = Find(hwnd))) d->widget->setEnabled(enable != FALSE);
    ::SendMessage(hwnd, WM_ENABLE, enable, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d && !(d->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    // WM_WINDOWPOSCHANGING lets the window change each of these values, so from here on wp counts
    // and not the arguments.
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING)) {
        ::SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
        if (!(d = Find(hwnd))) return FALSE;
    }
    const QPoint pos = (wp.flags & SWP_NOMOVE) ? PositionOf(d) : QPoint(wp.x, wp.y);
    const QSize size =
        (wp.flags & SWP_NOSIZE) ? d->widget->size() : QSize(std::max(0, wp.cx), std::max(0, wp.cy));
    // Positions are relative to the parent's client area, Qt wants them relative to its widget, so
    // the parent's frame is added.
    d->widget->setGeometry(QRect(pos + ParentOrigin(d), size));
    if (!(wp.flags & SWP_NOZORDER)) {
        const HWND after = wp.hwndInsertAfter;
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            d->widget->raise();
            // Top-level windows have their order in our own table. For children the order of Qt's
            // child list is the z-order, and raise has already changed that.
            if (!d->parent) {
                std::lock_guard lock(TableMutex());
                TopLevel().erase(std::remove(TopLevel().begin(), TopLevel().end(), hwnd),
                                 TopLevel().end());
                TopLevel().insert(TopLevel().begin(), hwnd);
            }
            if (after == HWND_TOPMOST) d->exStyle |= WS_EX_TOPMOST;
            if (after == HWND_NOTOPMOST) d->exStyle &= ~WS_EX_TOPMOST;
        } else if (after == HWND_BOTTOM) {
            d->widget->lower();
        } else if (WindowData* a = Find(after)) {
            d->widget->stackUnder(a->widget);
        }
    }
    NotifyGeometry(hwnd);
    if ((wp.flags & SWP_FRAMECHANGED) && (d = Find(hwnd))) {
        // The frame is measured and painted again; a changed client area is reported.
        RecalcFrame(hwnd, true, &wp);
        if ((d = Find(hwnd))) {
            MarkFrameDirty(d);
            const QPoint at = PositionOf(d);
            const QSize now = d->widget->size();
            // NotifyGeometry has reported position and size already, so this message says that
            // neither changed. The default procedure still compares the client size and sends
            // WM_SIZE when the new frame altered it.
            WINDOWPOS changed{hwnd,    wp.hwndInsertAfter, at.x(), at.y(), now.width(),
                              now.height(), wp.flags | SWP_NOMOVE | SWP_NOSIZE};
            ::SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&changed));
        }
        if (!IsWindow(hwnd)) return TRUE;
    }
    // Shown without activating; whether the window is activated is decided below by
    // SWP_NOACTIVATE.
    if (wp.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (wp.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && IsWindow(hwnd) && !GetParent(hwnd) &&
        IsWindowVisible(hwnd)) {
        SetActiveWindow(hwnd);
    }
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowData* d = Find(hwnd);
    if (!d || !rect) return FALSE;
    const QPoint origin = d->widget->mapToGlobal(QPoint(0, 0));
    *rect = ToRect(QRect(origin, d->widget->size()));
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowData* d = Find(hwnd);
    if (!d || !rect) return FALSE;
    *rect = ToRect(ClientQRect(d));
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowData* d = Find(hwnd);
    if (!d || !point) return FALSE;
    const QPoint p = d->widget->mapToGlobal(QPoint(point->x, point->y) + ClientOrigin(d));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowData* d = Find(hwnd);
    if (!d || !point) return FALSE;
    const QPoint p = d->widget->mapFromGlobal(QPoint(point->x, point->y)) - ClientOrigin(d);
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT origin{0, 0};
    if (from && !ClientToScreen(from, &origin)) return 0;
    POINT target{0, 0};
    if (to && !ClientToScreen(to, &target)) return 0;
    // A null window stands for the screen, with its origin at zero. From an origin of (100, 50) to
    // one of (30, 20) the shift is (70, 30), so the point (5, 5) becomes (75, 35).
    const int dx = origin.x - target.x, dy = origin.y - target.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

HWND WindowFromPoint(POINT screenPoint) {
    QWidget* w = QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y));
    // The pointer may be over a scroll bar or another plain Qt widget, so the search climbs to the
    // nearest widget that stands for a window.
    for (; w; w = w->parentWidget()) {
        if (auto* ww = dynamic_cast<WindowWidget*>(w); ww && ww->hwnd()) return ww->hwnd();
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    // Goes through QueueOf, so it answers for windows of other threads as well; an unknown handle
    // gives 0 for both ids.
    const std::shared_ptr<ThreadQueue> queue = QueueOf(hwnd);
    if (processId) *processId = queue ? GetCurrentProcessId() : 0;
    return queue ? queue->ownerThreadId : 0;
}

DWORD GetCurrentProcessId() {
    return DWORD(::getpid());
}

DWORD GetCurrentThreadId() {
    return DWORD(::gettid());
}

namespace {
// The offscreen platform has no pointer grab; capture then works through our own redirection.
bool CanGrab(const WindowData* d) {
    static const bool supported = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                  QGuiApplication::platformName() != QLatin1String("minimal");
    // Qt lets only a visible widget grab the mouse.
    return supported && d->widget->isVisible();
}
}  // namespace

HWND SetCapture(HWND hwnd) {
    ThreadQueue& q = CurrentQueue();
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    const HWND old = q.capture;
    if (old == hwnd) return old;
    // Set before the old holder hears WM_CAPTURECHANGED, so its handler already finds the new one.
    // Setting the capture to its present holder sends nothing.
    q.capture = hwnd;
    if (WindowData* o = Find(old)) {
        if (CanGrab(o)) o->widget->releaseMouse();
        ::SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    }
    if ((d = Find(hwnd)) && CanGrab(d)) d->widget->grabMouse();
    return old;
}

BOOL ReleaseCapture() {
    ThreadQueue& q = CurrentQueue();
    const HWND old = q.capture;
    if (!old) return TRUE;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
    // release.
    q.capture = nullptr;
    if (WindowData* o = Find(old)) {
        if (CanGrab(o)) o->widget->releaseMouse();
        ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return CurrentQueue().capture;
}

HWND SetFocus(HWND hwnd) {
    ThreadQueue& q = CurrentQueue();
    // Null is allowed and takes the focus from every window of the thread; an unknown handle
    // changes nothing.
    if (hwnd && !Find(hwnd)) return nullptr;
    const HWND old = q.focus;
    if (old == hwnd) return old;
    // The old window hears this while it still is the focus window; the record changes afterwards.
    if (old && IsWindow(old)) ::SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    q.focus = hwnd;
    if (WindowData* d = Find(hwnd)) {
        d->widget->setFocus(Qt::OtherFocusReason);
        ::SendMessage(hwnd, WM_SETFOCUS, WPARAM(old && IsWindow(old) ? old : nullptr), 0);
    }
    return old;
}

HWND GetFocus() {
    return CurrentQueue().focus;
}

HWND GetActiveWindow() {
    return CurrentQueue().active;
}

HWND SetActiveWindow(HWND hwnd) {
    return kovanta::ui::detail::Activate(hwnd, true);
}

namespace kovanta::ui::detail {

namespace {

// The top-level windows of the calling thread, topmost first.
std::vector<HWND> ThreadTopLevel() {
    std::vector<HWND> windows;
    for (HWND h : kovanta::ui::TopLevelWindows()) {
        // The table holds windows of all threads; Find lets through only those of this one.
        if (Find(h)) windows.push_back(h);
    }
    return windows;
}

// WM_ACTIVATEAPP to every top-level window of the thread, once per change.
void TellApp(ThreadQueue& q, bool active) {
    if (q.appActive == active) return;
    q.appActive = active;
    for (HWND h : ThreadTopLevel()) {
        // An earlier window's handler may have destroyed this one since the list was made.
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
    if (old && IsWindow(old)) {
        ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(hwnd));
    }
    q.active = hwnd;
    TellApp(q, true);
    // A WM_ACTIVATEAPP handler may have activated another window or destroyed this one; then the
    // remaining messages would be false.
    if (q.active == hwnd && (d = Find(hwnd))) {
        // tellQt is false when Qt itself reported the change. Otherwise Qt is asked, and its
        // report finds q.active already set.
        if (tellQt && d->widget->isVisible()) d->widget->activateWindow();
        ::SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        ::SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WORD(how), WORD(IsIconic(hwnd))),
                      LPARAM(old && IsWindow(old) ? old : nullptr));
    }
    return old;
}

// The active window `going` goes: its owner takes the activation when it shows and is
// enabled, else the topmost other such top-level window of the thread.
void ActivateAnother(HWND going) {
    // A window can take the activation when it is top-level, visible, enabled and not being
    // destroyed itself.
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
    // With no candidate the record stays as it is here; RemoveWindow clears it when the window
    // goes.
    if (next) Activate(next, true);
}

// The application lost the active window (which has heard so).
void DeactivateApp() {
    TellApp(CurrentQueue(), false);
}

}  // namespace kovanta::ui::detail

BOOL SetForegroundWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    d->widget->raise();
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    // Only the calling thread's active window is known, so the answer is null while another
    // application is in front.
    return GetActiveWindow();
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    // Cursors of resource bundles come with the resource layer; the standard ones are known.
    if (instance || !IS_INTRESOURCE(name)) return nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // The standard ids serve as handles themselves, with no object behind them, so there is
    // nothing to free. CursorShape turns the number into a Qt shape.
    if (id < 32512 || id > 32650) return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    ThreadQueue& q = CurrentQueue();
    const HCURSOR old = q.cursor;
    q.cursor = cursor;
    // The shape belongs to the window that has the capture, else to the one the pointer was last
    // seen over. A null cursor hides the pointer there.
    const HWND target = q.capture ? q.capture : q.mouseWindow;
    if (WindowData* d = Find(target)) {
        d->widget->setCursor(cursor ? QCursor(CursorShape(cursor)) : QCursor(Qt::BlankCursor));
    }
    return old;
}

HCURSOR GetCursor() {
    return CurrentQueue().cursor;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

namespace {

DWORD BarStyle(int bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// The highest position of a bar: the last one at which the page still fits the range.
int MaxPosition(const SCROLLINFO& i) {
    // For a range of 0 to 99 and a page of 10 the last position is 90; without a page it is 99. A
    // page longer than the range gives the lowest position.
    return std::max(i.nMin, i.nMax - std::max(int(i.nPage) - 1, 0));
}

void SyncBar(WindowData* d, int bar) {
    QScrollBar* w = d->bars[bar].widget;
    if (!w) return;
    const SCROLLINFO& i = d->bars[bar].info;
    // The widget is only brought in line with the record here, so its signals are held back.
    const QSignalBlocker block(w);
    w->setRange(i.nMin, MaxPosition(i));
    w->setPageStep(std::max(1, int(i.nPage)));
    w->setSingleStep(1);
    w->setValue(i.nPos);
}

// WM_SIZE for a client area that changed with a scroll bar, and the uncovered part repainted.
void ClientChanged(HWND hwnd, const QRect& before) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    // The bars are placed even if the client area kept its size; the rest is needed only when it
    // changed.
    LayoutBars(d);
    const QRect after = ClientQRect(d);
    if (after.size() == before.size()) return;
    ApplyChildMasks(d);
    Invalidate(d, QRegion(after) - QRegion(before), true);
    // Stored before the message, so the next WM_WINDOWPOSCHANGED does not report the same size
    // again.
    d->reportedSize = after.size();
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(WORD(after.width()), WORD(after.height())));
}

void SendScroll(HWND hwnd, int bar, UINT code, int pos) {
    AtQtBoundary([=] {
        ::SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(WORD(code), WORD(SHORT(pos))), 0);
    });
}

QScrollBar* BarWidget(WindowData* d, int bar) {
    ScrollBarState& state = d->bars[bar];
    // Made once and kept. Switching a bar off only clears its style bit and hides the widget, so
    // position and range survive.
    if (state.widget) return state.widget;
    auto* w = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, d->widget);
    state.widget = w;
    w->setEnabled(!state.disabled);
    const HWND hwnd = d->handle;
    // The bar only reports what the user did; the window moves it by setting the position.
    QObject::connect(w, &QAbstractSlider::actionTriggered, w, [hwnd, bar, w](int action) {
        UINT code = SB_ENDSCROLL;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            case QAbstractSlider::SliderMove:
                code = SB_THUMBTRACK;
                break;
            default:
                return;
        }
        // At this signal the slider position is what the user's action proposes, while the value
        // has not changed yet.
        const int track = w->sliderPosition();
        if (WindowData* wd = Find(hwnd)) wd->bars[bar].info.nTrackPos = track;
        SendScroll(hwnd, bar, code, track);
        // After a step or page the bar goes to the position in the record. If the window stood at
        // 10, a page down proposes 20 and the window ignores it, the bar returns to 10. During a
        // drag it must stay under the pointer instead.
        if (code != SB_THUMBTRACK) {
            if (WindowData* wd = Find(hwnd)) w->setSliderPosition(wd->bars[bar].info.nPos);
        }
    });
    QObject::connect(w, &QAbstractSlider::sliderReleased, w, [hwnd, bar, w] {
        const int track = w->sliderPosition();
        // The end of a drag sends the final position and then SB_ENDSCROLL, after which the bar
        // takes the position the window decided on.
        SendScroll(hwnd, bar, SB_THUMBPOSITION, track);
        SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
        if (WindowData* wd = Find(hwnd)) SyncBar(wd, bar);
    });
    SyncBar(d, bar);
    return w;
}

void ShowBar(HWND hwnd, int bar, bool show) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    // Measured before the style changes, since the style bits decide how much room the bars take
    // from the client area.
    const QRect before = ClientQRect(d);
    if (show) {
        d->style |= BarStyle(bar);
        BarWidget(d, bar);
    } else {
        d->style &= ~BarStyle(bar);
    }
    ClientChanged(hwnd, before);
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
    WindowData* d = Find(hwnd);
    if (!d || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    SCROLLINFO& i = d->bars[bar].info;
    if (info->fMask & SIF_RANGE) {
        i.nMin = info->nMin;
        // An upper end below the lower one collapses the range to a single position.
        i.nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
        // The page cannot exceed the number of positions. The wider type keeps the sum from
        // overflowing for a range that spans most of the int values.
        i.nPage = UINT(std::min<long long>(info->nPage, (long long)i.nMax - i.nMin + 1));
    }
    if (info->fMask & SIF_POS) i.nPos = info->nPos;
    // Applies even if no position was given: a bar standing at 95 in 0 to 99 goes to 90 when the
    // page becomes 10.
    i.nPos = std::clamp(i.nPos, i.nMin, MaxPosition(i));
    // Only a new range or page can change whether the bar is needed. For 0 to 99 a page of 99
    // still needs it, a page of 100 does not.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A bar is needed while the page does not cover the whole range.
        const bool needed = i.nMax > i.nMin && (i.nPage == 0 || int(i.nPage) <= i.nMax - i.nMin);
        // With this flag an unneeded bar stays visible but disabled, so the client area keeps its
        // width or height.
        if (info->fMask & SIF_DISABLENOSCROLL) {
            ShowBar(hwnd, bar, true);
            if ((d = Find(hwnd)))
                d->bars[bar].widget->setEnabled(needed && !d->bars[bar].disabled);
        } else if (needed != bool(d->style & BarStyle(bar))) {
            ShowBar(hwnd, bar, needed);
        }
    }
    // ShowBar can send WM_SIZE, whose handler may destroy the window or set the bar again, so the
    // record is read anew and not through i.
    if (!(d = Find(hwnd))) return 0;
    SyncBar(d, bar);
    return d->bars[bar].info.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    WindowData* d = Find(hwnd);
    if (!d || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    const SCROLLINFO& i = d->bars[bar].info;
    // Only the fields named in the mask are written; the others keep what the caller put there.
    if (info->fMask & SIF_RANGE) {
        info->nMin = i.nMin;
        info->nMax = i.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = i.nPage;
    if (info->fMask & SIF_POS) info->nPos = i.nPos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = i.nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
    return SetScrollInfo(hwnd, bar, &info, redraw) >= 0 && IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
    if (min) *min = info.nMin;
    if (max) *max = info.nMax;
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows) {
    WindowData* d = Find(hwnd);
    if (!d || (int(bars) != SB_HORZ && int(bars) != SB_VERT && int(bars) != SB_BOTH)) return FALSE;
    const bool disable = arrows == ESB_DISABLE_BOTH;
    bool changed = false;
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        if (int(bars) != SB_BOTH && int(bars) != bar) continue;
        ScrollBarState& state = d->bars[bar];
        changed = changed || state.disabled != disable;
        // Kept in the record even when the bar has no widget yet; BarWidget applies it on
        // creation.
        state.disabled = disable;
        if (state.widget) state.widget->setEnabled(!disable);
    }
    return changed ? TRUE : FALSE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!Find(hwnd)) return FALSE;
    if (bar == SB_HORZ || bar == SB_BOTH) ShowBar(hwnd, SB_HORZ, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH) ShowBar(hwnd, SB_VERT, show != FALSE);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    const QRect client = ClientQRect(d);
    const QRect area = scrollRect ? ToQRect(*scrollRect) & client : client;
    const QRect clip = clipRect ? ToQRect(*clipRect) & client : client;
    const QPoint delta(dx, dy);
    if (!area.isEmpty() && (dx || dy)) {
        EnsureBacking(d);
        const qreal dpr = d->backing.devicePixelRatio();
        const QPoint origin = ClientOrigin(d);  // the backing image holds the whole window
        const QRect pixels((area.topLeft() + origin) * dpr, area.size() * dpr);
        // Copied out first, because source and target overlap in the same image.
        QImage moved = d->backing.copy(pixels);
        moved.setDevicePixelRatio(dpr);
        QPainter p(&d->backing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRect((area & clip).translated(origin));
        p.drawImage(area.topLeft() + origin + delta, moved);
        p.end();
        // Pending repaints move with the picture; what it uncovered needs painting.
        const QRegion pending = d->update & QRegion(area);
        // What was waiting to be painted inside the area moves along with the picture; what leaves
        // the area is dropped.
        d->update = (d->update - QRegion(area)) + pending.translated(delta).intersected(area);
        // Scrolling an area 100 wide by -10 uncovers columns 90 to 99, and only these are
        // invalidated.
        Invalidate(d, (QRegion(area) - QRegion(area.translated(delta))) & QRegion(clip), true);
        d->widget->update(area.translated(ClientOrigin(d)));
    }
    // Children move only when the whole client area scrolls; with a given rectangle they stay in
    // place.
    if (!scrollRect && (dx || dy)) {
        for (HWND child : ChildrenOf(hwnd)) {
            if (WindowData* c = Find(child)) {
                c->widget->move(c->widget->pos() + delta);
                // Reported here as well, since Qt puts off the move event of a hidden widget.
                NotifyGeometry(child);
            }
        }
    }
    return TRUE;
}

namespace kovanta::ui {

QWidget* WindowWidget(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? d->widget : nullptr;
}

HWND WindowFromWidget(const QWidget* widget) {
    // Plain Qt widgets are not windows in this sense, and one whose window is destroyed has
    // already forgotten its handle; both answer null.
    auto* w = dynamic_cast<const detail::WindowWidget*>(widget);
    return w ? w->hwnd() : nullptr;
}

QImage* BackingImage(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    // The image is brought to the present size first. Its pixels may be replaced by a later
    // resize, so addresses into it should not be kept.
    EnsureBacking(d);
    return &d->backing;
}

std::vector<HWND> TopLevelWindows() {
    std::lock_guard lock(TableMutex());
    // A copy taken under the lock, so callers can send messages while they walk through it.
    return TopLevel();
}

}  // namespace kovanta::ui
