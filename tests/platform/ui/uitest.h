// Shared pieces of the window core's tests: a window that records the messages it receives, by
// name. The pumps that run the thread's queue are in tests/support/pump.h.
#pragma once

#include <QtCore/QEvent>
#include <QtCore/QPoint>

#include <string>
#include <vector>

#include "platform/ui/wnd.h"

namespace kovanta::test {

std::string MessageName(UINT message);

// Sends a left-button mouse event at `local` (client pixels) to the window's widget.
void SendMouse(HWND hwnd, QEvent::Type type, QPoint local, Qt::MouseButtons buttons);

// Records "name:MESSAGE" for every message in `watched` (all when empty), then handles it as a
// plain window does.
class LogWnd : public CWnd {
public:
    LogWnd(std::vector<std::string>* log, std::string name, std::vector<UINT> watched = {})
        : log_(log), name_(std::move(name)), watched_(std::move(watched)) {}
    ~LogWnd() override { DestroyWindow(); }

    // A child (with a parent) or a top-level window; visible unless told otherwise.
    bool Make(CWnd* parent, int id = 0, RECT rect = {0, 0, 100, 80}, DWORD style = WS_VISIBLE);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<std::string>* log_;
    std::string name_;
    std::vector<UINT> watched_;
};

}  // namespace kovanta::test
