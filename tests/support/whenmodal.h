// Answering a window that a test opens modally: the test arms one of these before the call that
// runs the modal loop, and the answer runs inside that loop as soon as the window is up.
// It also types keys into a window as a person would (press and release).
// Header only: the programs that include it link Qt Widgets, the window core and GoogleTest.
#pragma once

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <functional>

#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace kovanta::test {

// Presses and releases `key` in `window`'s widget, with `text` as the character it types.
inline void PressKey(HWND window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
    QWidget* widget = kovanta::ui::WindowWidget(window);
    ASSERT_NE(widget, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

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
