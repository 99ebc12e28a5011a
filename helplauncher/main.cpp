// manulet: the help launcher of both programs. See helplauncher.h.
#include "helplauncher/helplauncher.h"
#include "helplauncher/helpwindow.h"

int main(int argc, char** argv) {
    return kovanta::help::RunHelpLauncher(argc, argv, [] {
        return std::make_unique<kovanta::help::CHelpWindow>();
    });
}
