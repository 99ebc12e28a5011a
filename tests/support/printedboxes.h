// For helper programs that run a program's application object as the program runs it: every
// message box is answered OK and written to standard output as one line, "box: " and its text
// with each newline written as "\n"; "ready" says that start-up is over.
#pragma once

#include <cstdio>
#include <string>

#include "platform/ui/messagebox.h"

namespace kovanta::test {

inline void PrintMessageBoxes() {
    ui::SetMessageBoxHandler([](HWND, const std::string& text, const std::string&, UINT) {
        std::string line;
        for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::printf("box: %s\n", line.c_str());
        std::fflush(stdout);
        return IDOK;
    });
}

inline void SayReady() {
    std::printf("ready\n");
    std::fflush(stdout);
}

}  // namespace kovanta::test
