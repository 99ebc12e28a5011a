// Kovanta as the program runs it (its own loop, the end of the session joined to it), with the
// build's skin and the message boxes written to standard output (tests/support/printedboxes.h).
// "--album PATH" saves the new album as PATH, opens it and adds a page, so that the album has
// changes that are not saved; "ready" follows once start-up is over.
#include <string>
#include <vector>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "albumview/albumview.h"
#include "tests/support/printedboxes.h"
#include "uikit/base/skinmngr.h"
#include "viewer/kovantaapp.h"
#include "viewer/mainframe.h"

namespace {

class CSessionTestApp : public CKovantaApp {
public:
    std::string m_album;

    BOOL InitInstance() override {
        if (!CKovantaApp::InitInstance()) return FALSE;
        if (!m_album.empty() && !ChangeAlbum()) return FALSE;
        kovanta::test::SayReady();
        return TRUE;
    }

private:
    CAlbumDoc* Album() const {
        auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
        CAlbumView* view = frame ? frame->GetAlbumView() : nullptr;
        return view ? dynamic_cast<CAlbumDoc*>(view->GetDocument()) : nullptr;
    }
    bool ChangeAlbum() {
        CAlbumDoc* doc = Album();
        if (!doc || !doc->OnSaveDocument(m_album.c_str()) || !OpenDocumentFile(m_album.c_str()))
            return false;
        doc = Album();
        if (!doc) return false;
        doc->InsertPageAt(0, new CAlbumPage(doc));
        doc->SetModifiedFlag(TRUE);
        return true;
    }
};

CSessionTestApp theApp;

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--album" && i + 1 < argc)
            theApp.m_album = argv[++i];
        else
            args.push_back(arg);
    }
    theApp.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
    theApp.m_installMessageBox = [] { kovanta::test::PrintMessageBoxes(); };
    theApp.SetArguments(std::move(args));
    theApp.Elect(theApp.RequestFromArguments());
    return AfxWinMain(argc, argv);
}
