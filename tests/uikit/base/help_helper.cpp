// Runs the help services as a program that lives in a folder of the test's choosing (the test
// copies it there), so that "the program folder" is that folder. One request from the arguments,
// the outcome on standard output:
//   folder                          -> "TRUE <folder>" or "FALSE <folder left as it was>"
//   launch <topic> <command> window|nowindow -> "TRUE" or "FALSE"
//   open <topic> <command>          -> "box <caption>|<text>|<type>" for each message box, "done"
//   defaults                        -> "done"
// An extra descriptor without close-on-exec is open while it runs, to show it is not inherited.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "uikit/base/programsettings.h"
#include "uikit/base/toolkithost.h"

namespace {

class Host : public kovanta::ToolkitHost {
public:
    explicit Host(HWND window) : window_(window) {}
    bool SetApplicationName(const CString&) override { return true; }
    HWND MainWindow() override { return window_; }
    int MessageBox(HWND, const CString& text, const CString& caption, UINT type) override {
        std::printf("box %s|%s|%u\n", caption.GetString(), text.GetString(), type);
        return 1;
    }

private:
    HWND window_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string request = argv[1];
    const int inherited = open("/dev/null", O_RDONLY);
    if (inherited < 0) return 3;
    const bool window = argc < 5 || std::string(argv[4]) != "nowindow";
    Host host(window ? reinterpret_cast<HWND>(std::uintptr_t(0x1A2B)) : nullptr);
    kovanta::SetToolkitHost(&host);
    if (request == "folder") {
        CString folder = "untouched";
        const BOOL found = GetHelpFolder(&folder);
        std::printf("%s %s\n", found ? "TRUE" : "FALSE", folder.GetString());
    } else if (request == "launch" && argc >= 4) {
        const BOOL started = LaunchHelp(host.MainWindow(), argv[2], UINT(std::atoi(argv[3])), 7);
        std::printf("%s\n", started ? "TRUE" : "FALSE");
    } else if (request == "open" && argc >= 4) {
        OpenHelpTopic(argv[2], UINT(std::atoi(argv[3])), 7);
        std::printf("done\n");
    } else if (request == "defaults") {
        InitDefaultSettings();
        std::printf("done\n");
    } else {
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
