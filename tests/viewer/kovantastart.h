// The fixture of the tests that start Kovanta's application object as the program starts it,
// with the system's answers and the skin replaced.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "album/albumdoc.h"
#include "albumview/albumview.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "uikit/base/skinmngr.h"
#include "viewer/kovantaapp.h"
#include "viewer/mainframe.h"

namespace kovanta::viewer {

// The cast comes before the shift because shifting a 32-bit value by 32 is undefined; the result
// is 4294967296, one more than 32 bits can hold.
constexpr std::uint64_t kPlentyOfMemory = std::uint64_t(1) << 32;

// True for directories as well as files. Any failure of stat reads as absent, including a dangling
// link or an unreadable parent folder.
inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class KovantaStart : public testing::Test {
protected:
    void SetUp() override {
        // Answers at once with IDOK, so no test waits for a click. The text joins the same list as
        // the stop messages below, in order of arrival.
        ui::SetMessageBoxHandler([this](HWND, const std::string& text, const std::string&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        app_.m_probes.availableMemory = [] { return kPlentyOfMemory; };
        app_.m_probes.freeResourcesPercent = [] { return 99; };
        app_.m_probes.bitsPerPixel = [] { return 32; };
        app_.m_probes.osVersion = [] { return DWORD(6u << 16); };
        app_.m_probes.showStop = [this](const std::string& text, const std::string&) {
            messages_.push_back(text);
        };
        app_.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
        // Reads the member at the time of the call, so a test can change the answer after SetUp.
        app_.m_runExitDialog = [this] { return dialogAnswer_; };
        app_.m_installMessageBox = [] {};
    }
    // Documents close while the skin is loaded and message boxes are still answered. The handler
    // must go too, since it captures this fixture.
    void TearDown() override {
        app_.CloseAllDocuments(TRUE);
        g_skinMngr.Release();
        ui::SetMessageBoxHandler(nullptr);
    }
    // Null means either that InitInstance failed or that the main window is not a CMainFrame, so
    // check the result before using it.
    CMainFrame* Start(std::vector<std::string> args = {}) {
        app_.SetArguments(std::move(args));
        if (!app_.InitInstance()) return nullptr;
        return dynamic_cast<CMainFrame*>(app_.m_pMainWnd);
    }
    CAlbumDoc* Album(CMainFrame* frame) {
        return dynamic_cast<CAlbumDoc*>(frame->GetAlbumView()->GetDocument());
    }
    // An album file with no pages, written by the album document itself.
    std::string WriteAlbum(CMainFrame* frame, const std::string& name) {
        std::string path = test::ScratchPath(name);
        // A failed save marks the test failed, yet the path is still returned.
        EXPECT_TRUE(Album(frame)->OnSaveDocument(path.c_str()));
        return path;
    }

    // Runs the program's loop as it runs when free (messages, then an idle pass) until `done`
    // holds or `limit` passes.
    bool IdleUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with a zero limit.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            test::PumpPending();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            app_.OnIdle(0);
        }
        return true;
    }
    // Polls without blocking, so it can serve as an IdleUntil condition while the loop keeps
    // running.
    static bool Ready(std::future<bool>& answer) {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    CKovantaApp app_;
    std::vector<std::string> messages_;
    INT_PTR dialogAnswer_ = IDOK;
};

}  // namespace kovanta::viewer
