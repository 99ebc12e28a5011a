// For helper programs that run a program's application object as the program runs it: every
// message box is answered OK and written to standard output as one line, "box: " and its text
// with each newline written as "\n"; "ready" says that start-up is over. The test that starts
// such a helper reads the boxes up to "ready".
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/messagebox.h"
#include "tests/support/helperprocess.h"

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

// The test's side: the texts of the boxes the helper showed before it said "ready"; nullopt when
// its output ended, or no line came within `wait`, before that.
inline std::optional<std::vector<std::string>> BoxesUntilReady(HelperProcess& helper,
                                                               std::chrono::milliseconds wait) {
    std::vector<std::string> boxes;
    while (std::optional<std::string> line = helper.ReadLine(wait)) {
        if (*line == "ready") return boxes;
        if (line->rfind("box: ", 0) == 0) boxes.push_back(line->substr(5));
    }
    return std::nullopt;
}

}  // namespace kovanta::test
