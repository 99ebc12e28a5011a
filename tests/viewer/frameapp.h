// The application of the frame tests: Kovanta's document template, as start-up registers it.
#pragma once

#include "album/albumdoc.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"

namespace kovanta::viewer {

class FrameApp : public CWinApp {
public:
    FrameApp() : CWinApp("Kovanta") {
        auto* t = new CSingleDocTemplate(128, RUNTIME_CLASS(CAlbumDoc), RUNTIME_CLASS(CMainFrame),
                                         RUNTIME_CLASS(CAlbumView));
        t->SetDocString("Kovanta\n\nAlbum\nAlbum Files (*.abm)\n.abm\nKovantaAlbum.Document");
        AddDocTemplate(t);
    }
    ~FrameApp() override {
        CloseAllDocuments(TRUE);
        // The closed frame asked the thread's loop to end; the application's run loop would take
        // that request. Left in the queue, it would keep the paint messages of a later test's
        // windows in the same process from ever being dispatched.
        MSG quit;
        while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    CMainFrame* Frame() { return static_cast<CMainFrame*>(m_pMainWnd); }
};

}  // namespace kovanta::viewer
