// aboutbox SKIN_FOLDER [BRANDING_FOLDER] [--pictavo]
//
// Shows the About box modally as the programs show it: skinned from SKIN_FOLDER (the folder of
// skin.dat), branded from BRANDING_FOLDER (the folder of about.oem and its pictures; the program
// folder when not given), titled for Kovanta or, with --pictavo, for Pictavo. Answers 0 when the
// box opened and closed, 1 when it could not start.
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>

#include "uikit/aboutdlg.h"
#include "uikit/base/programkind.h"
#include "uikit/base/skinmngr.h"

int main(int argc, char** argv) {
    const char* skin = nullptr;
    const char* branding = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictavo") == 0)
            SetProgramKind(ProgramKind::Pictavo);
        else if (!skin)
            skin = argv[i];
        else
            branding = argv[i];
    }
    if (!skin) {
        std::fprintf(stderr, "usage: aboutbox SKIN_FOLDER [BRANDING_FOLDER] [--pictavo]\n");
        return 1;
    }
    QApplication app(argc, argv);
    if (!g_skinMngr.LoadFrom(CString(skin))) {
        std::fprintf(stderr, "aboutbox: no skin in %s\n", skin);
        return 1;
    }
    CAboutDlg dialog(nullptr, CString(branding));
    dialog.DoModal();
    return 0;
}
