#include "platform/ui/inprocessdrag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace kovanta::ui::detail {
namespace {

// Follows the mouse from an application-wide filter, so that every mouse event is the drag's,
// whichever window it was meant for, as a window system's pointer grab makes it.
class Drag : public QObject {
public:
    Drag(const QMimeData& data, Qt::DropActions actions) : data_(data), actions_(actions) {}

    Qt::DropAction Run() {
        QCoreApplication::instance()->installEventFilter(this);
        loop_.exec();
        QCoreApplication::instance()->removeEventFilter(this);
        return result_;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // What comes after the end, before the loop has returned, is no longer the drag's.
        if (finished_) return false;
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint global = mouse->globalPosition().toPoint();
                QWidget* target = TargetAt(global, receiver);
                if (event->type() == QEvent::MouseMove) {
                    Move(target, global, mouse->buttons(), mouse->modifiers());
                } else {
                    Drop(target, global, mouse->buttons(), mouse->modifiers());
                }
                event->accept();
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                event->accept();
                return true;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(Qt::IgnoreAction);
                event->accept();
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
                event->accept();
                return true;
            default:
                return false;
        }
    }

private:
    // The window under the pointer that takes drops: the innermost one there, or the nearest
    // of its parents that accepts drops, within its top-level window.
    static QWidget* TargetAt(const QPoint& global, QObject* receiver) {
        QWidget* widget = QApplication::widgetAt(global);
        if (!widget) {
            // A window the screen does not list (one shown without a platform window): the
            // widget the event was meant for, when the pointer is inside it.
            widget = qobject_cast<QWidget*>(receiver);
            if (widget && !widget->rect().contains(widget->mapFromGlobal(global))) widget = nullptr;
        }
        for (; widget; widget = widget->parentWidget()) {
            if (widget->acceptDrops() && widget->isEnabled()) return widget;
            if (widget->isWindow()) break;
        }
        return nullptr;
    }

    // The pointer leaves the target; one that refused the entry hears nothing of it.
    void Leave() {
        if (QWidget* old = target_.data(); old && old != refused_.data()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(old, &leave);
        }
        target_ = nullptr;
        refused_ = nullptr;
        taken_ = Qt::IgnoreAction;
    }

    void Move(QWidget* target, const QPoint& global, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        if (target != target_.data()) {
            Leave();
            if (!target) return;
            target_ = target;
            QDragEnterEvent enter(target->mapFromGlobal(global), actions_, &data_, buttons, modifiers);
            enter.setAccepted(false);
            QCoreApplication::sendEvent(target, &enter);
            if (!enter.isAccepted()) {
                // A window that refuses the entry hears nothing more of this drag until the
                // pointer comes back into it.
                refused_ = target;
                return;
            }
        }
        if (!target_ || target_.data() == refused_.data()) return;
        // A move follows every entry, as it does under a window system.
        QDragMoveEvent move(target->mapFromGlobal(global), actions_, &data_, buttons, modifiers);
        move.setAccepted(false);
        QCoreApplication::sendEvent(target, &move);
        taken_ = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    void Drop(QWidget* target, const QPoint& global, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        // The release lands where the last move was unless the pointer moved on with it.
        Move(target, global, buttons, modifiers);
        if (!target_ || target_.data() == refused_.data() || taken_ == Qt::IgnoreAction) {
            Leave();
            Finish(Qt::IgnoreAction);
            return;
        }
        QWidget* into = target_.data();
        QDropEvent drop(into->mapFromGlobal(global), actions_, &data_, buttons, modifiers);
        drop.setDropAction(taken_);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(into, &drop);
        target_ = nullptr;
        Finish(drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction);
    }

    void Finish(Qt::DropAction result) {
        if (target_) Leave();
        finished_ = true;
        result_ = result;
        loop_.exit();
    }

    const QMimeData& data_;
    const Qt::DropActions actions_;
    QPointer<QWidget> target_;
    QPointer<QWidget> refused_;
    Qt::DropAction taken_ = Qt::IgnoreAction;
    Qt::DropAction result_ = Qt::IgnoreAction;
    bool finished_ = false;
    QEventLoop loop_;
};

}  // namespace

bool DragsRunInProcess() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

Qt::DropAction RunInProcessDrag(const QMimeData& data, Qt::DropActions actions) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !actions)
        return Qt::IgnoreAction;
    Drag drag(data, actions);
    return drag.Run();
}

}  // namespace kovanta::ui::detail
