// Answering a window that a test opens modally: the test arms one of these before the call that
// runs the modal loop, and the answer runs inside that loop as soon as the window is up.
// Header only: the programs that include it link Qt Widgets and the window core.
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <functional>

#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace kovanta::test {

// Asks `find` every few milliseconds from the running loop for the answer to give; the first
// one it returns runs once, after the polling stopped (an answer may run a loop of its own).
inline void AnswerWhenReady(std::function<std::function<void()>()> find) {
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, find] {
        const std::function<void()> answer = find();
        if (!answer) return;
        timer->stop();
        timer->deleteLater();
        answer();
    });
    timer->start();
}

// Runs `answer` on the visible modal dialog of the widget layer (the common dialogs) once it
// shows.
inline void WhenModal(std::function<void(QDialog*)> answer) {
    AnswerWhenReady([answer]() -> std::function<void()> {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return {};
        return [answer, dialog] { answer(dialog); };
    });
}

// Runs `answer` on the first visible top-level window of class T once one is up.
template <class T>
void WhenUp(std::function<void(T&)> answer) {
    AnswerWhenReady([answer]() -> std::function<void()> {
        for (HWND hwnd : kovanta::ui::TopLevelWindows()) {
            if (auto* wnd = dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd));
                wnd && wnd->IsWindowVisible())
                return [answer, wnd] { answer(*wnd); };
        }
        return {};
    });
}

}  // namespace kovanta::test
