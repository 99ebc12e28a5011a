// Records the texts of the message boxes shown while it lives, answering OK to each.
#pragma once

#include "platform/ui/messagebox.h"

#include <string>
#include <vector>

class MessageRecorder {
public:
    MessageRecorder() {
        kovanta::ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                texts.push_back(text);
                return IDOK;
            });
    }
    ~MessageRecorder() { kovanta::ui::SetMessageBoxHandler(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> texts;
};
