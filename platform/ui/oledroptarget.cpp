/*
 * Translates Qt's drag events on a widget into calls of a COleDropTarget and puts off the drop
 * itself until the drag is over. Register installs an event filter; on enter and move it asks the
 * target for an effect, which DecideDropEffect matches with what the source allows. A drop is
 * packed into a PendingDrop with its own copy of the data. If a drag session of this process is
 * active, the drop waits in the shared session for EndDragSession; otherwise a zero timer runs it
 * from the event loop.
 */
#include "platform/ui/oledroptarget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

#include <cmath>

#include "platform/ui/messagequeue.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd.h"

namespace kovanta::ui {
namespace {

// A drop taken by one of our targets, to be handled once the drag has ended.
struct PendingDrop {
    // Expires when the event filter is destroyed, that is on Revoke or with the target, so the raw
    // target pointer below is used only while this still holds.
    std::weak_ptr<char> alive;  // the registration of the target
    COleDropTarget* target = nullptr;
    HWND hwnd = nullptr;
    std::unique_ptr<COleDataObject> data;
    DROPEFFECT effect = DROPEFFECT_NONE;
    CPoint point;
};

struct DragSession {
    bool active = false;
    // Set only while a session is active, and emptied at its beginning and its end.
    std::shared_ptr<PendingDrop> pending;
};

DragSession& Session() {
    static DragSession session;
    return session;
}

bool CanRun(const PendingDrop& drop) {
    // Time passes between the drop and its handling: the target may have been revoked or the
    // window destroyed meanwhile.
    return !drop.alive.expired() && IsWindow(drop.hwnd);
}

DROPEFFECT RunDrop(const PendingDrop& drop) {
    if (!CanRun(drop)) return DROPEFFECT_NONE;
    const BOOL taken = drop.target->OnDrop(CWnd::FromHandle(drop.hwnd), drop.data.get(), drop.effect, drop.point);
    // A target that refuses in OnDrop turns the whole drop into "none", whatever was decided
    // during the drag.
    return taken ? drop.effect : DROPEFFECT_NONE;
}

DWORD KeyStateOf(const QDropEvent& e) {
    DWORD state = 0;
    const Qt::MouseButtons buttons = e.buttons();
    const Qt::KeyboardModifiers modifiers = e.modifiers();
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= MK_ALT;
    return state;
}

DROPEFFECT AllowedOf(const QDropEvent& e) {
    DROPEFFECT allowed = DROPEFFECT_NONE;
    const Qt::DropActions actions = e.possibleActions();
    if (actions & Qt::CopyAction) allowed |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) allowed |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) allowed |= DROPEFFECT_LINK;
    return allowed;
}

Qt::DropAction ToQtAction(DROPEFFECT effect) {
    // Expects a single effect, as DecideDropEffect yields; a combination of bits would end in
    // IgnoreAction.
    switch (effect) {
        case DROPEFFECT_COPY:
            return Qt::CopyAction;
        case DROPEFFECT_MOVE:
            return Qt::MoveAction;
        case DROPEFFECT_LINK:
            return Qt::LinkAction;
        default:
            return Qt::IgnoreAction;
    }
}

CPoint PointOf(const QDropEvent& e) {
    const QPointF p = e.position();
    // Rounds down rather than toward zero: -0.5 becomes -1 and stays outside the client area,
    // where a plain cast would give 0.
    return CPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

}  // namespace

DropDecision DecideDropEffect(DROPEFFECT targetEffect, DROPEFFECT allowed, bool fromThisProcess) {
    const DROPEFFECT both = targetEffect & allowed;
    DROPEFFECT chosen = DROPEFFECT_NONE;
    if (both & DROPEFFECT_COPY) {
        chosen = DROPEFFECT_COPY;
    } else if (both & DROPEFFECT_MOVE) {
        chosen = DROPEFFECT_MOVE;
    } else if (both & DROPEFFECT_LINK) {
        chosen = DROPEFFECT_LINK;
    } else if ((targetEffect & DROPEFFECT_MOVE) && (allowed & DROPEFFECT_COPY)) {
        // The target wants a move and the source offers only a copy: with targetEffect MOVE and
        // allowed COPY, `both` is empty and the copy is chosen here.
        chosen = DROPEFFECT_COPY;
    }
    DROPEFFECT reported = chosen;
    // Only the report changes, not what the target does. For another program's data with COPY and
    // MOVE allowed, a chosen move is performed as MOVE and reported as COPY; with MOVE alone
    // allowed it is reported as NONE.
    if (!fromThisProcess && chosen == DROPEFFECT_MOVE)
        reported = (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return {chosen, reported};
}

namespace detail {

void BeginDragSession(DROPEFFECT) {
    Session().active = true;
    Session().pending.reset();
}

DROPEFFECT EndDragSession(DROPEFFECT reported) {
    DragSession& s = Session();
    s.active = false;
    // The session is inactive and empty before OnDrop runs, so a handler that itself starts a drag
    // or lets events through finds no leftovers. The local pointer keeps the drop alive during the
    // call.
    const std::shared_ptr<PendingDrop> drop = std::move(s.pending);
    return drop ? RunDrop(*drop) : reported;
}

}  // namespace detail
}  // namespace kovanta::ui

// Belongs to one registration: it listens to one widget, holds the data of the drag now over it,
// and its lifetime decides whether a drop still waiting may run.
class COleDropTarget::EventFilter : public QObject {
public:
    EventFilter(COleDropTarget* target, HWND hwnd, QWidget* widget)
        : target_(target), hwnd_(hwnd), widget_(widget) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != widget_) return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
                Over(*static_cast<QDragMoveEvent*>(event), event->type() == QEvent::DragEnter);
                // True keeps the event from the widget's own handlers, so the answer set on the
                // event stands.
                return true;
            case QEvent::DragLeave:
                Leave();
                return true;
            case QEvent::Drop:
                Drop(*static_cast<QDropEvent*>(event));
                return true;
            default:
                return false;
        }
    }

    QPointer<QWidget> widget() const { return widget_; }

private:
    CWnd* Wnd() const { return CWnd::FromHandle(hwnd_); }

    static bool FromThisProcess(const QDropEvent& e) {
        // Qt names a source object only for drags begun in this application; the active session
        // covers our own drags as well.
        return kovanta::ui::Session().active || e.source() != nullptr;
    }

    void Over(QDragMoveEvent& e, bool enter) {
        using kovanta::ui::detail::AtQtBoundary;
        // Copied once on entry; the moves that follow reuse it until Leave or Drop releases it.
        if (enter) data_.AttachSnapshot(*e.mimeData());
        DROPEFFECT effect = DROPEFFECT_NONE;
        AtQtBoundary([&] {
            effect = enter ? target_->OnDragEnter(Wnd(), &data_, kovanta::ui::KeyStateOf(e), kovanta::ui::PointOf(e))
                           : target_->OnDragOver(Wnd(), &data_, kovanta::ui::KeyStateOf(e), kovanta::ui::PointOf(e));
        });
        const auto decision =
            kovanta::ui::DecideDropEffect(effect, kovanta::ui::AllowedOf(e), FromThisProcess(e));
        e.setDropAction(kovanta::ui::ToQtAction(decision.performed));
        // An entry is always taken, so that the window keeps hearing of the drag as it moves.
        if (decision.performed != DROPEFFECT_NONE || enter) {
            e.accept();
        } else {
            e.ignore();
        }
    }

    void Leave() {
        kovanta::ui::detail::AtQtBoundary([&] { target_->OnDragLeave(Wnd()); });
        data_.Release();
    }

    void Drop(QDropEvent& e) {
        using namespace kovanta::ui;
        DROPEFFECT effect = DROPEFFECT_NONE;
        // Asks once more, since the keys or the position may have changed since the last move.
        detail::AtQtBoundary(
            [&] { effect = target_->OnDragOver(Wnd(), &data_, KeyStateOf(e), PointOf(e)); });
        const bool ours = FromThisProcess(e);
        const DropDecision decision = DecideDropEffect(effect, AllowedOf(e), ours);
        if (decision.performed == DROPEFFECT_NONE) {
            // A refused drop ends like a drag that left: the target gets OnDragLeave and the data
            // is released.
            Leave();
            e.ignore();
            return;
        }
        auto drop = std::make_shared<PendingDrop>();
        drop->alive = alive_;
        drop->target = target_;
        drop->hwnd = hwnd_;
        drop->data = std::make_unique<COleDataObject>();
        // A copy of its own, because the event's data need not outlive the event and data_ is
        // released just below.
        drop->data->AttachSnapshot(*e.mimeData());
        drop->effect = decision.performed;
        drop->point = PointOf(e);
        data_.Release();
        e.setDropAction(ToQtAction(decision.reported));
        if (decision.reported != DROPEFFECT_NONE) {
            e.accept();
        } else {
            e.ignore();
        }
        if (Session().active) {
            Session().pending = drop;  // handled by our DoDragDrop once the drag has ended
        } else {
            // Runs after control is back in the event loop. The lambda shares ownership of the
            // drop, and its context is the application, so destroying the widget does not leave
            // anything dangling; RunDrop checks for that itself.
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [drop] { detail::AtQtBoundary([&] { RunDrop(*drop); }); });
        }
    }

    COleDropTarget* target_;
    HWND hwnd_;
    QPointer<QWidget> widget_;
    COleDataObject data_;
    // The only strong reference; pending drops hold weak ones, so destroying the filter
    // invalidates them.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() {
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
    // One target serves one window at a time; Revoke must come before another Register.
    if (filter_ || !pWnd) return FALSE;
    QWidget* widget = kovanta::ui::WindowWidget(pWnd->GetSafeHwnd());
    if (!widget) return FALSE;
    filter_ = std::make_unique<EventFilter>(this, pWnd->GetSafeHwnd(), widget);
    widget->installEventFilter(filter_.get());
    widget->setAcceptDrops(true);
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!filter_) return;
    // The QPointer is null when the widget was destroyed first; then there is nothing to detach
    // from.
    if (QWidget* widget = filter_->widget()) {
        widget->removeEventFilter(filter_.get());
        widget->setAcceptDrops(false);
    }
    // Also lets alive_ expire, so a drop still waiting for this target is dropped without a call.
    filter_.reset();
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* data, DWORD keyState, CPoint point) {
    // A window that is not a view, or a null one, gives null here and so refuses the drag; other
    // windows need an override.
    auto* view = dynamic_cast<CView*>(pWnd);
    return view ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* data, DWORD keyState, CPoint point) {
    auto* view = dynamic_cast<CView*>(pWnd);
    return view ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
    if (auto* view = dynamic_cast<CView*>(pWnd)) view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    auto* view = dynamic_cast<CView*>(pWnd);
    return view ? view->OnDrop(data, effect, point) : FALSE;
}
