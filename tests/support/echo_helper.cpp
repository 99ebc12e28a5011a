// Helper process for the launcher's own test: reports its argument and environment, echoes
// input lines and exits with the code of an "exit N" line.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1) std::cout << "arg " << argv[1] << "\n";
    std::cout << "home " << std::getenv("HOME") << "\n";
    std::cout << "runtime " << std::getenv("XDG_RUNTIME_DIR") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("exit ", 0) == 0) return std::atoi(line.c_str() + 5);
        std::cout << "echo " << line << std::endl;
    }
    return 0;
}
