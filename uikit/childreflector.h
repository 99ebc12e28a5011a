// Gives a control the messages its parent receives about it: the parent's colour messages
// (WM_CTLCOLOR...) and its notifications (WM_COMMAND, WM_NOTIFY), so that a control keeps its
// own colours and reacts to its own changes in whatever window it sits in. The control attaches once its
// window exists and detaches before it goes.
#pragma once

#include <functional>

#include "uikit/subclasswnd.h"

class CChildReflector : public CSubclassWnd {
public:
    // Answers TRUE, with the result in *result, when the control took the message; FALSE leaves
    // it to the parent.
    using Handler = std::function<BOOL(UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result)>;

    explicit CChildReflector(Handler handler) : m_handler(std::move(handler)) {}

    // Hooks the parent of `child`. A parent without a window object of its own is not hooked:
    // its messages stay its own.
    void Attach(CWnd* child);
    void Detach();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Handler m_handler;
    HWND m_child = nullptr;
};
