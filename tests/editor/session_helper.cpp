// Pictavo as the program runs it (its own loop, the end of the session joined to it), with the
// build's skin and the message boxes written to standard output (tests/support/printedboxes.h).
// A picture named on the command line is opened and turned a quarter, so that it has changes
// that are not saved; "ready" follows once start-up is over.
#include <string>
#include <vector>

#include "editor/pictavoapp.h"
#include "editor/pictavodoc.h"
#include "tests/support/printedboxes.h"
#include "uikit/base/skinmngr.h"

namespace {

class CSessionTestApp : public CPictavoApp {
public:
    BOOL InitInstance() override {
        if (!CPictavoApp::InitInstance()) return FALSE;
        if (CPictavoDoc* doc = ActiveDocument(); doc && doc->IsLoaded()) doc->OnRotateCW();
        kovanta::test::SayReady();
        return TRUE;
    }
};

CSessionTestApp theApp;

}  // namespace

int main(int argc, char** argv) {
    theApp.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
    theApp.m_installMessageBox = [] { kovanta::test::PrintMessageBoxes(); };
    theApp.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
    return AfxWinMain(argc, argv);
}
