#include "helplauncher/helplauncher.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/core/instancelistener.h"
#include "platform/core/instancelock.h"
#include "platform/core/paths.h"
#include "platform/ui/messagebox.h"

namespace kovanta::help {
namespace {

// How often the server looks whether a caller still runs.
constexpr auto kCallerCheck = std::chrono::milliseconds(2000);
// How long a later launcher waits for the server to take its request.
constexpr auto kHandOverTimeout = std::chrono::milliseconds(3000);
// A later launcher that was not heard finds the server ending: it elects again, a few times.
constexpr int kElections = 3;
constexpr auto kElectionPause = std::chrono::milliseconds(200);

int Serve(int argc, char** argv, std::unique_ptr<CInstanceLock> lock, const HelpRequest& own,
          const DisplayFactory& makeDisplay) {
    QApplication app(argc, argv);
    try {
        std::unique_ptr<IHelpDisplay> display = makeDisplay();
        QObject wakeTarget;
        CHelpServer server(ProgramFolder(), *display, [&server, &wakeTarget] {
            QMetaObject::invokeMethod(&wakeTarget, [&server] { server.TakeQueued(); },
                                      Qt::QueuedConnection);
        });
        auto listener = std::make_unique<CInstanceListener>(
            lock->ListenSocket(), kHelpRecordSize,
            [&server](const std::string& record) { return server.Queue(record); });
        server.OnHelpRequest(own);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (server.CheckCallers()) return;
            // Later launchers elect a new server from here on.
            listener.reset();
            lock.reset();
            app.quit();
        });
        check.start(kCallerCheck);
        const int code = app.exec();
        listener.reset();
        return code;
    } catch (const std::exception& error) {
        ::MessageBox(nullptr, error.what(), nullptr, MB_ICONERROR);
        return 1;
    }
}

}  // namespace

int RunHelpLauncher(int argc, char** argv, const DisplayFactory& makeDisplay) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const std::optional<HelpRequest> request = ParseHelpArguments(args);
    if (!request) return 0;
    const std::string record = EncodeHelpRecord(*request);
    for (int election = 0; election < kElections; ++election) {
        auto lock = std::make_unique<CInstanceLock>(kLauncherInstanceName, record,
                                                    kHandOverTimeout);
        if (lock->IsFirstInstance())
            return Serve(argc, argv, std::move(lock), *request, makeDisplay);
        if (lock->Delivered()) return 0;
        lock.reset();
        std::this_thread::sleep_for(kElectionPause);
    }
    return 0;
}

}  // namespace kovanta::help
