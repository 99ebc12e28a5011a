/*
 * Keeps a per-thread stack of modally running windows and picks from it the owner or parent of a
 * new dialog. RunningModal objects push an entry when built and pop the last one when destroyed,
 * so they must end in reverse order, on the thread that made them. ActiveModalOwner searches from
 * the innermost end, and ModalParentWidget builds on its answer.
 */
#include "platform/ui/modalscope.h"

#include <algorithm>
#include <vector>

#include "platform/ui/winthread.h"

namespace kovanta::ui {

namespace {

// One entry per running modal window, innermost last; a widget entry follows its widget, so
// that a dialog deleted while counted is simply skipped.
struct Entry {
    HWND hwnd = nullptr;
    QPointer<QWidget> widget;
    bool isWidget = false;
};

std::vector<Entry>& Running() {
    thread_local std::vector<Entry> running;
    return running;
}

}  // namespace

RunningModal::RunningModal(HWND hwnd) {
    Running().push_back({hwnd, nullptr, false});
}

RunningModal::RunningModal(QWidget* widget) {
    Running().push_back({nullptr, widget, true});
}

RunningModal::~RunningModal() {
    if (!Running().empty()) Running().pop_back();
}

ModalOwner ActiveModalOwner() {
    const std::vector<Entry>& running = Running();
    // A hidden or destroyed entry is passed over, not taken as the end: with a visible dialog
    // below a hidden one, the visible one is returned.
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (it->isWidget) {
            if (it->widget && it->widget->isVisible()) return {nullptr, it->widget.data()};
        } else if (::IsWindow(it->hwnd) && ::IsWindowVisible(it->hwnd)) {
            return {it->hwnd, nullptr};
        }
    }
    return {};
}

HWND DefaultDialogOwner() {
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->GetMainWnd() : nullptr;
    return main ? main->GetSafeHwnd() : nullptr;
}

QWidget* ModalParentWidget(HWND owner) {
    if (QWidget* modal = ActiveModalOwner().widget) return modal;
    return owner ? WindowWidget(owner) : nullptr;
}

}  // namespace kovanta::ui
