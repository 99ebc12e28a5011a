// Kovanta's program: the application object, the election of the first instance, then the
// framework's start.
#include <string>
#include <vector>

#include "viewer/kovantaapp.h"

CKovantaApp theApp;

int main(int argc, char** argv) {
    theApp.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
    theApp.Elect(theApp.RequestFromArguments());
    return AfxWinMain(argc, argv);
}
