// Pictavo's program: the application object and the framework's start.
#include <string>
#include <vector>

#include "editor/pictavoapp.h"

CPictavoApp theApp;

int main(int argc, char** argv) {
    theApp.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
    return AfxWinMain(argc, argv);
}
