// The windows of the platform's file operations (platform/shell/shellfileop.h), skinned:
// the progress window, shown once an operation has run for about a second, whose Cancel stops
// it; the replace question (CReplaceQuestionDlg); the delete and delete-for-good questions in
// the skinned message box; and the failures, gathered while the operation runs and listed in
// one message box when it ends. The main window owns them and takes no input meanwhile.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/shellfileop.h"

class CFileProgressDlg;

namespace kovanta {

class FileOperationWindows : public FileOperationUi {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // How long an operation runs before its progress window shows.
    static constexpr std::chrono::milliseconds kProgressDelay{1000};
    // Failures listed by name; more are counted.
    static constexpr std::size_t kListedErrors = 10;

    explicit FileOperationWindows(Clock clock = std::chrono::steady_clock::now);
    ~FileOperationWindows() override;

    bool Progress(const FileOperationProgress& state) override;
    Answer ConfirmReplace(const std::string& target) override;
    bool ConfirmDelete(const std::vector<std::string>& paths, bool toTrash) override;
    bool ConfirmDeleteForGood(const std::string& path) override;
    void ShowError(const std::string& text) override;
    void Finished() override;

    // The progress window while it shows, else null.
    CFileProgressDlg* GetProgressWindow() const { return progress_.get(); }

private:
    // Lets the windows answer the user (Cancel, repainting) while the operation works.
    void PumpWaitingMessages();
    void DisableOwner();

    Clock clock_;
    bool started_ = false;
    std::chrono::steady_clock::time_point startedAt_{};
    std::unique_ptr<CFileProgressDlg> progress_;
    HWND disabledOwner_ = nullptr;
    std::vector<std::string> errors_;
};

// The text of the failures' list: each on a line of its own, the first kListedErrors of them,
// then how many more there were.
std::string FileOperationErrorList(const std::vector<std::string>& errors);

// Installs the process's FileOperationWindows; called once at start-up by both programs.
void InstallFileOperationWindows();

}  // namespace kovanta
