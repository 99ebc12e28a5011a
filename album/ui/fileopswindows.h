// The file operations' windows: the read-only question in CYesToAllDlg and failures in the
// message box every caller uses, both owned by the main window.
#pragma once

#include "album/fileopsui.h"

namespace kovanta {

class FileOpsWindows : public FileOpsUi {
public:
    int AskReadOnly(const std::string& question) override;
    void ShowError(const std::string& text) override;
};

// Installs the process's FileOpsWindows; called once at start-up.
void InstallFileOpsWindows();

}  // namespace kovanta
