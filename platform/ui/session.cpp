#include "platform/ui/session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>

#include <cerrno>
#include <cstdio>

#include "platform/core/trace.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"

namespace kovanta::ui {

namespace {

// The signal pipe: the handler writes a byte, the message loop reads it.
int g_signalPipe[2] = {-1, -1};
volatile sig_atomic_t g_signalled = 0;

void OnEndSignal(int) {
    // A logout may send SIGTERM and SIGHUP at once: the end is answered once, and a further
    // signal does not cut it short (the system's SIGKILL ends a program that hangs).
    if (g_signalled) return;
    g_signalled = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void WatchEndSignals(QGuiApplication* app) {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
        notifier->setEnabled(false);
        if (TraceOn(TraceChannel::Msg)) TraceLine(TraceChannel::Msg, "session ends by a signal");
        EndSession(false);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

void AnswerMessageBoxesUnseen() {
    SetMessageBoxHandler([](HWND, const std::string& text, const std::string& caption, UINT type) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        switch (type & MB_TYPEMASK) {
            case MB_OKCANCEL:
            case MB_YESNOCANCEL:
            case MB_RETRYCANCEL:
                return IDCANCEL;
            case MB_YESNO:
                return IDNO;
            case MB_ABORTRETRYIGNORE:
                return IDABORT;
            default:
                return IDOK;
        }
    });
}

bool QueryEndSession() {
    for (HWND hwnd : TopLevelWindows()) {
        if (::IsWindow(hwnd) && !::SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) return false;
    }
    return true;
}

void NotifyEndSession(bool ending, LPARAM how) {
    for (HWND hwnd : TopLevelWindows()) {
        if (::IsWindow(hwnd)) ::SendMessage(hwnd, WM_ENDSESSION, ending ? TRUE : FALSE, how);
    }
}

void EndSession(bool asked) {
    if (!asked) AnswerMessageBoxesUnseen();
    NotifyEndSession(true, asked ? 0 : ENDSESSION_CRITICAL);
    int code = 0;
    try {
        if (CWinApp* app = AfxGetApp()) code = app->ExitInstance();
    } catch (...) {
        code = 1;
    }
    std::fflush(nullptr);
    ::_exit(code);
}

void WatchSessionEnd(QGuiApplication* app) {
    WatchEndSignals(app);
    QObject::connect(
        app, &QGuiApplication::commitDataRequest, app,
        [app](QSessionManager& manager) {
            // Without leave to ask, nothing is done now: the signal that ends the session keeps
            // the work then.
            if (!manager.allowsInteraction()) return;
            const bool agreed = QueryEndSession();
            if (!agreed) manager.cancel();
            manager.release();
            if (!agreed) {
                NotifyEndSession(false, 0);
                return;
            }
            // The session manager hears that the work is committed before the program ends.
            QTimer::singleShot(0, app, [] { EndSession(true); });
        },
        Qt::DirectConnection);
}

}  // namespace kovanta::ui
