// Internal to platform/ui: the common dialogs' hold on their parent window. It gives the
// parent's top-level widget for stacking and keeps that window disabled while the dialog runs.
#pragma once

#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace kovanta::ui {

class ModalScope {
public:
    explicit ModalScope(CWnd* parent) : ModalScope(parent ? parent->m_hWnd : nullptr) {}
    explicit ModalScope(HWND parent) {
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
