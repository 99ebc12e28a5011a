// The window system's bridge to Qt: each window is a widget that turns Qt's events into the
// window's messages and copies the window's backing image to the screen, and the few functions
// of qtbridge.h through which the rest of the window core moves, shows and stacks widgets.

#include "platform/ui/qtbridge.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/accelerator.h"
#include "platform/ui/icon.h"
#include "platform/ui/windowcore.h"

namespace kovanta::ui::detail {
namespace {

// Coordinates truncate, as they do in the window system's messages.
QPoint Truncate(const QPointF& p) {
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

UINT VirtualKey(const QKeyEvent* e) {
    const int key = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + UINT(key - Qt::Key_0);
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
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Equal:  // the "=+" key without Shift
            return keypad ? 0 : VK_OEM_PLUS;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Underscore:  // the "-" key with Shift
            return VK_OEM_MINUS;
        case Qt::Key_Period:
            return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        case Qt::Key_Slash:
            return keypad ? VK_DIVIDE : VK_OEM_2;
        case Qt::Key_Comma:
            return VK_OEM_COMMA;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        default:
            return 0;
    }
}

void FrontPopupOf(HWND hwnd);

Qt::CursorShape CursorShape(HCURSOR cursor) {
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
}  // namespace

class WindowWidget : public QWidget {
public:
    WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), hwnd_(hwnd) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

    HWND hwnd() const { return hwnd_; }
    void Forget() { hwnd_ = nullptr; }
    bool inPaintEvent = false;

protected:
    bool focusNextPrevChild(bool) override { return false; }

    bool event(QEvent* e) override {
        // A press on a window disabled by a modal window it owns brings that one to the front
        // (Qt drops the press itself, as the window system does).
        if (e->type() == QEvent::MouseButtonPress && !isEnabled() && hwnd_) {
            const HWND h = hwnd_;
            AtQtBoundary([h] { FrontPopupOf(h); });
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent* e) override {
        WindowData* d = Find(hwnd_);
        if (!d) return;
        inPaintEvent = true;
        QRegion painted;
        if (NeedsPaint(d) && Visible(d)) {
            // The paint messages paint all that waits, also beyond the region Qt asks for now.
            painted = d->update.translated(ClientOrigin(d));
            if (d->frameDirty) painted += QRegion(rect());
            const HWND h = hwnd_;
            AtQtBoundary([h] {
                PaintFrame(h);
                WindowData* wd = Find(h);
                if (!wd || wd->update.isEmpty()) return;
                ::SendMessage(h, WM_PAINT, 0, 0);
                ValidateAfterPaint(h);
            });
        }
        inPaintEvent = false;
        // What was painted outside this event's region reaches the screen with the next one:
        // otherwise a window repainted for a small exposed part (a child moved over it) would
        // keep showing its old picture everywhere else.
        if (const QRegion rest = painted.subtracted(e->region()); !rest.isEmpty()) update(rest);
        d = Find(hwnd_);
        if (!d || d->backing.isNull()) return;
        QPainter p(this);
        p.setClipRegion(e->region());
        p.drawImage(QPoint(0, 0), d->backing);
        if (QRect caret; CaretToDraw(hwnd_, &caret)) {
            // Inverted over the picture, as a caret shows on any background.
            p.setClipRegion(e->region().intersected(ClientInWindow(d)));
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(caret.translated(ClientOrigin(d)), Qt::white);
        }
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
        Mouse(e, Button(e->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK));
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, WM_MOUSEMOVE); }
    void wheelEvent(QWheelEvent* e) override {
        // The wheel turns what lies under the pointer (the window holding the capture while
        // one does), not the window with the focus; the focus stays where it is.
        ThreadQueue& q = CurrentQueue();
        const HWND target = q.capture ? q.capture : hwnd_;
        if (!target) return;
        const QPoint global = Truncate(e->globalPosition());
        const int delta = e->angleDelta().y();
        const UINT keys = MouseKeyFlags(e->buttons(), e->modifiers());
        q.Post(MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(keys), WORD(SHORT(delta))),
                   MAKELPARAM(WORD(global.x()), WORD(global.y())), TickCount(),
                   POINT{global.x(), global.y()}, 0});
    }

    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

    void focusInEvent(QFocusEvent*) override {
        const HWND h = hwnd_;
        if (h && CurrentQueue().focus != h) AtQtBoundary([h] { ::SetFocus(h); });
    }

    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && hwnd_ && isWindow()) {
            // The window manager minimized, maximized or restored the window (its task list,
            // its menu, a key of its own): the window's state says so, as IsIconic and
            // IsZoomed answer.
            const HWND h = hwnd_;
            const bool minimized = isMinimized(), maximized = isMaximized();
            AtQtBoundary(
                [h, minimized, maximized] { FollowWindowManagerState(h, minimized, maximized); });
            return;
        }
        if (e->type() != QEvent::ActivationChange || !hwnd_ || !isWindow()) return;
        const HWND h = hwnd_;
        ThreadQueue& q = CurrentQueue();
        if (isActiveWindow() && !isEnabled() && EnabledPopupOf(h)) {
            // The window manager activated a window that a modal window holds (a click on its
            // frame, the task list): the modal window takes the activation over.
            AtQtBoundary([h] { FrontPopupOf(h); });
            return;
        }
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
                q.active = nullptr;
                ::SendMessage(h, WM_NCACTIVATE, FALSE, 0);
                ::SendMessage(h, WM_ACTIVATE, WA_INACTIVE, 0);
                if (!appStaysActive) DeactivateApp();
                // The keys go elsewhere now: the focus leaves, to come back with the activation.
                if (const HWND focus = q.focus; shown && focus && IsWindow(focus)) {
                    q.focus = nullptr;
                    q.lostFocus = focus;
                    ::SendMessage(focus, WM_KILLFOCUS, 0, 0);
                }
            });
        }
    }

    void closeEvent(QCloseEvent* e) override {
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

    void Mouse(QMouseEvent* e, UINT message) {
        if (!hwnd_) return;
        ThreadQueue& q = CurrentQueue();
        // Positions come from the event's own (fractional) position: Qt rounds global ones.
        const QPoint here = Truncate(e->position());
        const QPoint global = mapToGlobal(here);
        if (q.sizeMove.hwnd) {
            if (q.sizeMove.keyboard) {
                // A keyboard move or size ends where it is at a click.
                if (message != WM_MOUSEMOVE) FinishSizeMove(q);
                return;
            }
            if (q.sizeMove.waitingForDrag) {
                if (message == WM_MOUSEMOVE) {
                    DragSizeMove(q, global);
                    return;
                }
                // Released (or pressed again) without a drag: the click is the window's.
                FinishSizeMove(q);
            } else if (q.sizeMove.systemPending) {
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
                q.mouseWindow = target;
                AtQtBoundary([&] {
                    ::SendMessage(target, WM_SETCURSOR, WPARAM(target),
                                  MAKELPARAM(WORD(hit), WORD(WM_MOUSEMOVE)));
                });
            }
            if (!(d = Find(target))) return;
        }
        const POINT pt{global.x(), global.y()};
        const bool nonClient = hit != HTCLIENT && hit != HTNOWHERE && hit != HTTRANSPARENT &&
                               hit != HTERROR && message <= WM_MBUTTONDBLCLK;
        // The second press of a double click is a double click in the non-client area, and in
        // the client area of a window whose class asks for them; elsewhere a plain press.
        const bool doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                                 message == WM_MBUTTONDBLCLK;
        if (doubleClick && !nonClient && !(d->classStyle & CS_DBLCLKS))
            message -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        if (!q.capture &&
            (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)) {
            // A press in a window that is not the active one (a child never is) asks it
            // whether to activate and whether the press goes on.
            const HWND top = TopLevelOf(target);
            if (target != q.active) {
                const UINT sent = nonClient ? message - WM_MOUSEMOVE + WM_NCMOUSEMOVE : message;
                LRESULT answer = MA_ACTIVATE;
                AtQtBoundary([&] {
                    answer = ::SendMessage(target, WM_MOUSEACTIVATE, WPARAM(top),
                                           MAKELPARAM(WORD(hit), WORD(sent)));
                    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) &&
                        top != q.active && IsWindow(top))
                        Activate(top, true, WA_CLICKACTIVE);
                });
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
        const QPoint local = here + mapToGlobal(QPoint(0, 0)) -
                             d->widget->mapToGlobal(QPoint(0, 0)) - ClientOrigin(d);
        const UINT keys = MouseKeyFlags(e->buttons(), e->modifiers());
        q.Post(MSG{target, message, keys, MAKELPARAM(WORD(local.x()), WORD(local.y())), TickCount(),
                   pt, 0});
    }

    void Key(QKeyEvent* e, bool down) {
        if (!hwnd_) return;
        ThreadQueue& q = CurrentQueue();
        const HWND target = q.focus ? q.focus : (q.active ? q.active : hwnd_);
        const UINT vk = VirtualKey(e);
        if (!vk) return;
        if (q.sizeMove.hwnd && q.sizeMove.keyboard) {
            // A keyboard move or size takes every key until it ends.
            if (down) KeySizeMove(q, vk, (e->modifiers() & Qt::ControlModifier) != 0);
            return;
        }
        const bool alt = e->modifiers() & Qt::AltModifier;
        const bool sys = alt || vk == VK_MENU || vk == VK_F10;
        LPARAM lp = 1;
        if (alt) lp |= KF_ALTDOWN_LPARAM;
        if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        if (down && e->isAutoRepeat()) lp |= LPARAM(1) << 30;
        const UINT message =
            down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        DWORD ch = 0;
        const QString text = e->text();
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

// Raises and activates the modal window that holds disabled `hwnd`'s input, if there is one.
void FrontPopupOf(HWND hwnd) {
    const HWND popup = EnabledPopupOf(hwnd);
    WindowData* d = Find(popup);
    if (!d) return;
    d->widget->raise();
    d->widget->activateWindow();
    Activate(popup, false);
}

// Whether the platform is a real display, with a pointer grab and a window manager that may
// run (not the offscreen one of the tests).
bool RealDisplay() {
    static const bool real = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                             QGuiApplication::platformName() != QLatin1String("minimal");
    return real;
}

// The offscreen platform has no pointer grab; capture then works through our own redirection.
bool CanGrab(const WindowData* d) {
    return RealDisplay() && d->widget->isVisible();
}

// The window type of a top-level window: a tool window is one with or without an owner; any
// other window with an owner is a dialog of it, one without is a plain window.
Qt::WindowFlags OwnedWindowType(bool owned, DWORD exStyle) {
    if (exStyle & WS_EX_TOOLWINDOW) return Qt::Tool;
    return owned ? Qt::Dialog : Qt::Window;
}

void SendScroll(HWND hwnd, int bar, UINT code, int pos) {
    AtQtBoundary([=] {
        ::SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(WORD(code), WORD(SHORT(pos))), 0);
    });
}
}  // namespace

void LayoutBars(WindowData* d) {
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
        if (d->nowhere.isNull()) d->nowhere = QImage(1, 1, QImage::Format_RGB32);
        return &d->nowhere;
    }
    const qsizetype line = d->backing.bytesPerLine();
    uchar* first = d->backing.bits() + pixels.y() * line + pixels.x() * 4;
    if (d->clientView.constBits() != first || d->clientView.size() != pixels.size() ||
        d->clientView.bytesPerLine() != line) {
        d->clientView = QImage(first, pixels.width(), pixels.height(), line, d->backing.format());
        d->clientView.setDevicePixelRatio(dpr);
    }
    return &d->clientView;
}

void SyncBar(WindowData* d, int bar) {
    QScrollBar* w = d->bars[bar].widget;
    if (!w) return;
    const SCROLLINFO& i = d->bars[bar].info;
    const QSignalBlocker block(w);
    w->setRange(i.nMin, MaxPosition(i));
    w->setPageStep(std::max(1, int(i.nPage)));
    w->setSingleStep(1);
    w->setValue(i.nPos);
}

QScrollBar* BarWidget(WindowData* d, int bar) {
    ScrollBarState& state = d->bars[bar];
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
        const int track = w->sliderPosition();
        if (WindowData* wd = Find(hwnd)) wd->bars[bar].info.nTrackPos = track;
        SendScroll(hwnd, bar, code, track);
        if (code != SB_THUMBTRACK) {
            if (WindowData* wd = Find(hwnd)) w->setSliderPosition(wd->bars[bar].info.nPos);
        }
    });
    QObject::connect(w, &QAbstractSlider::sliderReleased, w, [hwnd, bar, w] {
        const int track = w->sliderPosition();
        SendScroll(hwnd, bar, SB_THUMBPOSITION, track);
        SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
        if (WindowData* wd = Find(hwnd)) SyncBar(wd, bar);
    });
    SyncBar(d, bar);
    return w;
}

// --- Widgets made and unmade ---

void CreateWidget(WindowData* d, const WindowData* parentData, DWORD style, DWORD exStyle) {
    const HWND hwnd = d->handle;
    if (d->parent) {
        d->widget = new WindowWidget(hwnd, parentData->widget, Qt::Widget);
        d->widget->hide();
    } else {
        // An owned window is a dialog of its owner: the window manager keeps it above the
        // owner (X11 names the owner in WM_TRANSIENT_FOR only for dialog, tool and pop-up
        // windows, not for plain ones). A tool window stays a tool window.
        Qt::WindowFlags flags = OwnedWindowType(parentData != nullptr, exStyle);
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
        if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        d->widget = new WindowWidget(hwnd, parentData ? parentData->widget : nullptr, flags);
    }
}

void ForgetWidget(WindowData* d) {
    d->widget->Forget();
}

void DeleteWidget(WindowWidget* widget, bool later) {
    if (later) {
        widget->deleteLater();
    } else {
        delete widget;
    }
}

void ReparentWidget(WindowData* d, const WindowData* parent) {
    d->widget->setParent(parent->widget);
}

std::vector<HWND> ChildWidgetWindows(const WindowData* d) {
    std::vector<HWND> children;
    // Qt keeps children bottom to top; the window system lists them top first.
    const QObjectList& objects = d->widget->children();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto* w = dynamic_cast<WindowWidget*>(*it);
        if (w && w->hwnd() && !w->isWindow()) children.push_back(w->hwnd());
    }
    return children;
}

// --- Geometry ---

QSize WidgetSize(const WindowData* d) {
    return d->widget->size();
}

QPoint WidgetPos(const WindowData* d) {
    return d->widget->pos();
}

QRect WidgetGeometry(const WindowData* d) {
    return d->widget->geometry();
}

QRect WidgetNormalGeometry(const WindowData* d) {
    return d->widget->normalGeometry();
}

void SetWidgetGeometry(WindowData* d, const QRect& geometry) {
    d->widget->setGeometry(geometry);
}

void MoveWidget(WindowData* d, const QPoint& pos) {
    d->widget->move(pos);
}

QPoint WidgetToScreen(const WindowData* d, const QPoint& p) {
    return d->widget->mapToGlobal(p);
}

QPoint ScreenToWidget(const WindowData* d, const QPoint& p) {
    return d->widget->mapFromGlobal(p);
}

QRect WorkArea(const WindowData* d) {
    const QScreen* screen = d->widget->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void SetWidgetMask(WindowData* d, const QRegion* shown) {
    if (!shown) {
        d->widget->clearMask();
    } else if (shown->isEmpty()) {
        // An empty mask would mean no mask at all: a pixel outside the window hides it all.
        d->widget->setMask(QRegion(-1, -1, 1, 1));
    } else {
        d->widget->setMask(*shown);
    }
}

HWND WindowAtScreenPoint(POINT screenPoint) {
    QWidget* w = QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y));
    for (; w; w = w->parentWidget()) {
        if (auto* ww = dynamic_cast<WindowWidget*>(w); ww && ww->hwnd()) return ww->hwnd();
    }
    return nullptr;
}

// --- Visibility, stacking, state ---

bool WidgetVisible(const WindowData* d) {
    return d->widget->isVisible();
}

bool ManagerKnowsMaximized() {
    return RealDisplay();
}

void ShowWidget(WindowData* d) {
    if (!d->parent) {
        Qt::WindowStates wanted = Qt::WindowNoState;
        if (d->style & WS_MINIMIZE) wanted |= Qt::WindowMinimized;
        // Also a window of the window system's own maximize (minimized from it or not), so
        // that the window manager's menu and keys offer to restore it.
        const bool zoomed =
            (d->style & WS_MAXIMIZE) || ((d->style & WS_MINIMIZE) && d->restoreMaximized);
        if (d->managerZoomed || (zoomed && ManagerKnowsMaximized())) wanted |= Qt::WindowMaximized;
        if ((d->widget->windowState() & ~Qt::WindowActive) != wanted)
            d->widget->setWindowState(wanted);
    }
    d->widget->show();
}

void HideWidget(WindowData* d) {
    d->widget->hide();
}

void SetWidgetVisible(WindowData* d, bool visible) {
    d->widget->setVisible(visible);
}

void SetWidgetEnabled(WindowData* d, bool enabled) {
    d->widget->setEnabled(enabled);
}

void SetWidgetTitle(WindowData* d, const std::string& title) {
    d->widget->setWindowTitle(QString::fromUtf8(title.c_str()));
}

void SetWidgetMinimumSize(WindowData* d, const QSize& size) {
    // Set on the window alone: the widget's own minimum would hold against SetWindowPos too,
    // which may give a window any size.
    if (QWindow* window = d->widget->windowHandle(); window && window->minimumSize() != size)
        window->setMinimumSize(size);
}

void RaiseWidget(WindowData* d) {
    d->widget->raise();
}

void LowerWidget(WindowData* d) {
    d->widget->lower();
}

void StackWidgetUnder(WindowData* d, const WindowData* above) {
    d->widget->stackUnder(above->widget);
}

// --- Painting ---

void CopyToScreen(WindowData* d) {
    d->widget->update();
}

void CopyToScreen(WindowData* d, const QRegion& region) {
    d->widget->update(region);
}

bool InPaintEvent(const WindowData* d) {
    return d->widget->inPaintEvent;
}

void ScrollBackingPixels(WindowData* d, const QRect& area, const QRect& clip, const QPoint& delta) {
    EnsureBacking(d);
    const qreal dpr = d->backing.devicePixelRatio();
    const QPoint origin = ClientOrigin(d);  // the backing image holds the whole window
    const QRect pixels((area.topLeft() + origin) * dpr, area.size() * dpr);
    QImage moved = d->backing.copy(pixels);
    moved.setDevicePixelRatio(dpr);
    QPainter p(&d->backing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setClipRect((area & clip).translated(origin));
    p.drawImage(area.topLeft() + origin + delta, moved);
}

// --- Input ---

void GrabPointer(WindowData* d, bool grab) {
    if (!CanGrab(d)) return;
    if (grab) {
        d->widget->grabMouse();
    } else {
        d->widget->releaseMouse();
    }
}

void FocusWidget(WindowData* d) {
    d->widget->setFocus(Qt::OtherFocusReason);
}

void ActivateWidget(WindowData* d) {
    d->widget->activateWindow();
}

// The pointer of a cursor made from a picture, made once per cursor: a picture cursor costs
// the display server a new cursor each time one is made, and windows set theirs on every move.
const QCursor* PictureCursor(HCURSOR cursor) {
    // Kept to the process's end (past the application, so never destroyed).
    static auto& made = *new std::map<HCURSOR, QCursor>;
    if (auto it = made.find(cursor); it != made.end()) return &it->second;
    POINT hot{};
    const QImage* image = kovanta::ui::IconImage(cursor);
    if (!image || !kovanta::ui::CursorHotSpot(cursor, &hot)) return nullptr;
    return &made.emplace(cursor, QCursor(QPixmap::fromImage(*image), int(hot.x), int(hot.y)))
                .first->second;
}

void SetWidgetCursor(WindowData* d, HCURSOR cursor) {
    const QCursor* picture = cursor ? PictureCursor(cursor) : nullptr;
    const QCursor shape = !cursor ? QCursor(Qt::BlankCursor)
                          : picture ? *picture
                                    : QCursor(CursorShape(cursor));
    d->widget->setCursor(shape);
    // Qt shows a child's cursor only while it knows the child to be under the pointer, which it
    // may not while the window holds the capture (a drag image shown under the pointer, a press
    // that left it): the window is the one under the pointer or with the capture, so its
    // top-level window shows the shape now.
    if (QWindow* top = d->widget->window()->windowHandle(); top && top->cursor() != shape)
        top->setCursor(shape);
}

POINT PointerPos() {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

bool StartSystemSizeMove(WindowData* d, int hit) {
    QWindow* window = d->widget->windowHandle();
    return window &&
           (hit == HTCAPTION ? window->startSystemMove() : window->startSystemResize(EdgesOf(hit)));
}

// --- Scroll bars ---

void SetBarEnabled(WindowData* d, int bar, bool enabled) {
    if (QScrollBar* w = d->bars[bar].widget) w->setEnabled(enabled);
}

}  // namespace kovanta::ui::detail

namespace kovanta::ui {

using namespace detail;

RECT WorkAreaAt(POINT screenPoint) {
    const QPoint at(screenPoint.x, screenPoint.y);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        // Off every screen: the nearest one.
        const auto distance = [&at](const QScreen* s) {
            const QRect g = s->geometry();
            const QPoint nearest(std::clamp(at.x(), g.left(), g.right()),
                                 std::clamp(at.y(), g.top(), g.bottom()));
            return (nearest - at).manhattanLength();
        };
        for (const QScreen* s : QGuiApplication::screens())
            if (!screen || distance(s) < distance(screen)) screen = s;
    }
    return screen ? ToRect(screen->availableGeometry()) : RECT{0, 0, 0, 0};
}

QWidget* WindowWidget(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? d->widget : nullptr;
}

HWND WindowFromWidget(const QWidget* widget) {
    auto* w = dynamic_cast<const detail::WindowWidget*>(widget);
    return w ? w->hwnd() : nullptr;
}

QImage* BackingImage(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    EnsureBacking(d);
    return &d->backing;
}

}  // namespace kovanta::ui
