// Runs the help services as a program that lives in a folder of the test's choosing (the test
// copies it there), so that "the program folder" is that folder. One request from the arguments,
// the outcome on standard output:
//   folder                          -> "TRUE <folder>" or "FALSE <folder left as it was>"
//   launch <topic> <command> window|nowindow -> "TRUE" or "FALSE"
//   open <topic> <command>          -> "box <caption>|<text>|<type>" for each message box, "done"
// An extra descriptor without close-on-exec is open while it runs, to show it is not inherited.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "uikit/base/programsettings.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string request = argv[1];
    const int inherited = open("/dev/null", O_RDONLY);
    if (inherited < 0) return 3;
    // An application object whose main window stands for a window of ours, unless asked not to.
    const bool window = argc < 5 || std::string(argv[4]) != "nowindow";
    CWinApp app("Helper");
    CWnd mainWindow;
    mainWindow.m_hWnd = reinterpret_cast<HWND>(std::uintptr_t(0x1A2B));
    if (window) app.m_pMainWnd = &mainWindow;
    kovanta::ui::SetMessageBoxHandler([](HWND owner, const std::string& text,
                                         const std::string& caption, UINT type) {
        std::printf("box %s|%s|%u%s\n", caption.c_str(), text.c_str(), type, owner ? "|owned" : "");
        return IDOK;
    });
    if (request == "folder") {
        CString folder = "untouched";
        const BOOL found = GetHelpFolder(&folder);
        std::printf("%s %s\n", found ? "TRUE" : "FALSE", folder.GetString());
    } else if (request == "launch" && argc >= 4) {
        const BOOL started = LaunchHelp(app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : nullptr,
                                        argv[2], UINT(std::atoi(argv[3])), 7);
        std::printf("%s\n", started ? "TRUE" : "FALSE");
    } else if (request == "open" && argc >= 4) {
        OpenHelpTopic(argv[2], UINT(std::atoi(argv[3])), 7);
        std::printf("done\n");
    } else {
        mainWindow.m_hWnd = nullptr;
        return 2;
    }
    std::fflush(stdout);
    mainWindow.m_hWnd = nullptr;  // it stood for no real window
    return 0;
}
