// Internal to platform/ui: the common dialogs' hold on their parent window (the innermost
// modal window while one runs). It gives the parent's top-level widget for stacking and keeps
// that window disabled while the dialog runs.
// Beside it, the thread's list of windows running modally, so that a box or dialog asked from
// inside one without an owner of its own belongs to the innermost.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace kovanta::ui {

// The innermost window running modally on this thread: one of our dialogs by its handle, or
// the Qt dialog behind a common dialog (file, print, font, colour, folder) by its widget. Both
// empty when none runs.
struct ModalOwner {
    HWND hwnd = nullptr;
    QWidget* widget = nullptr;
};
ModalOwner ActiveModalOwner();

// Counts `hwnd` or `widget` as running modally for the scope's life.
class RunningModal {
public:
    explicit RunningModal(HWND hwnd);
    explicit RunningModal(QWidget* widget);
    ~RunningModal();
    RunningModal(const RunningModal&) = delete;
    RunningModal& operator=(const RunningModal&) = delete;
};

// The widget a box or dialog of the widget layer asked with `owner` takes as its parent: the
// Qt dialog running modally when that is the innermost modal window, else the owner's.
QWidget* ModalParentWidget(HWND owner);

// The window that owns a dialog asked without an owner while no window runs modally: the
// thread's main window, or null.
HWND DefaultDialogOwner();

class ModalScope {
public:
    explicit ModalScope(CWnd* parent) : ModalScope(parent ? parent->m_hWnd : nullptr) {}
    explicit ModalScope(HWND parent) {
        // A dialog asked while a modal window runs belongs to the innermost one, whichever
        // window it names: its owner is blocked by that window, and a dialog stacked over the
        // owner could land behind it. One that names none belongs to the main window.
        const ModalOwner active = ActiveModalOwner();
        if (active.widget) {
            widget_ = active.widget;
            return;
        }
        if (active.hwnd) parent = active.hwnd;
        if (!parent) parent = DefaultDialogOwner();
        if (!parent || !::IsWindow(parent)) return;
        hwnd_ = parent;
        while (::GetWindowLongPtr(hwnd_, GWL_STYLE) & WS_CHILD) {
            HWND up = ::GetParent(hwnd_);
            if (!up) break;
            hwnd_ = up;
        }
        widget_ = WindowWidget(hwnd_);
        wasEnabled_ = ::IsWindowEnabled(hwnd_);
        if (wasEnabled_) ::EnableWindow(hwnd_, FALSE);
    }
    ~ModalScope() {
        if (hwnd_ && wasEnabled_ && ::IsWindow(hwnd_)) ::EnableWindow(hwnd_, TRUE);
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    QWidget* widget() const { return widget_; }

private:
    HWND hwnd_ = nullptr;
    QWidget* widget_ = nullptr;
    BOOL wasEnabled_ = FALSE;
};

}  // namespace kovanta::ui
