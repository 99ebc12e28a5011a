/*
 * Puts a running file operation in front of the user and brings back the answers. Progress is
 * called repeatedly while the operation works: it opens the progress window once the delay has
 * passed, disables the main window and pumps messages, so that a click on Cancel can reach the
 * next return value. ShowError only gathers texts. Finished ends the run: it undoes what Progress
 * set up, resets the state for the next operation and shows the gathered failures.
 */
#include "uikit/fileoperationwindows.h"

#include "data/ids/toolkit.h"
#include "platform/core/utf8.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winthread.h"
#include "platform/ui/wnd.h"
#include "uikit/base/programsettings.h"
#include "uikit/fileprogressdlg.h"
#include "uikit/replacequestiondlg.h"

namespace kovanta {

namespace {

CWnd* MainWindow() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HWND MainHandle() {
    CWnd* main = MainWindow();
    return main ? main->GetSafeHwnd() : nullptr;
}

bool AskYesNo(const std::string& text, UINT caption) {
    return MessageBox(MainHandle(), text.c_str(), LoadStr(caption).GetString(),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

std::string FileOperationErrorList(const std::vector<std::string>& errors) {
    std::string text;
    for (std::size_t i = 0; i < errors.size() && i < FileOperationWindows::kListedErrors; ++i) {
        if (!text.empty()) text += '\n';
        text += errors[i];
    }
    // With 12 failures, ten are listed and the last line is filled with 2.
    if (errors.size() > FileOperationWindows::kListedErrors) {
        const std::size_t more = errors.size() - FileOperationWindows::kListedErrors;
        text += "\n\n" + LoadStrFilled(IDS_FILEOP_MORE_ERRORS, std::to_string(more));
    }
    return text;
}

FileOperationWindows::FileOperationWindows(Clock clock) : clock_(std::move(clock)) {}

FileOperationWindows::~FileOperationWindows() = default;

bool FileOperationWindows::Progress(const FileOperationProgress& state) {
    const auto now = clock_();
    if (!started_) {
        started_ = true;
        startedAt_ = now;
    }
    // The clock starts at the first Progress call of a run. If Open fails, progress_ stays null
    // and the next call tries again.
    if (!progress_ && now - startedAt_ >= kProgressDelay) {
        auto window = std::make_unique<CFileProgressDlg>(MainWindow());
        if (window->Open()) {
            progress_ = std::move(window);
            DisableOwner();
        }
    }
    // The new state is set before the pump, so the repainting it causes can run within this call.
    if (progress_) progress_->ShowState(state.title, state.current, state.done, state.total);
    PumpWaitingMessages();
    return !(progress_ && progress_->IsCancelled());
}

FileOperationUi::Answer FileOperationWindows::ConfirmReplace(const std::string& target) {
    CReplaceQuestionDlg question(target, MainWindow());
    switch (question.DoModal()) {
        case IDYES: return Answer::kYes;
        case CReplaceQuestionDlg::kYesToAllId: return Answer::kYesToAll;
        case IDNO: return Answer::kNo;
        // Any other way of closing the question counts as Cancel, not as No.
        default: return Answer::kCancel;
    }
}

bool FileOperationWindows::ConfirmDelete(const std::vector<std::string>& paths, bool toTrash) {
    if (paths.size() == 1) {
        return AskYesNo(
            LoadStrFilled(toTrash ? IDS_FILEOP_TRASH_QUESTION : IDS_FILEOP_DELETE_QUESTION,
                          kovanta::DisplayName(paths[0])),
            IDS_FILEOP_DELETE_CAPTION);
    }
    return AskYesNo(LoadStrFilled(toTrash ? IDS_FILEOP_TRASH_MANY_QUESTION
                                          : IDS_FILEOP_DELETE_MANY_QUESTION,
                                  std::to_string(paths.size())),
                    IDS_FILEOP_DELETE_CAPTION);
}

bool FileOperationWindows::ConfirmDeleteForGood(const std::string& path) {
    return AskYesNo(LoadStrFilled(IDS_FILEOP_FOR_GOOD_QUESTION, kovanta::DisplayName(path)),
                    IDS_FILEOP_DELETE_CAPTION);
}

void FileOperationWindows::ShowError(const std::string& text) {
    errors_.push_back(text);
}

void FileOperationWindows::Finished() {
    progress_.reset();
    if (disabledOwner_) {
        // The owner may have been destroyed while messages were pumped.
        if (::IsWindow(disabledOwner_)) ::EnableWindow(disabledOwner_, TRUE);
        disabledOwner_ = nullptr;
    }
    started_ = false;
    if (errors_.empty()) return;
    const std::string list = FileOperationErrorList(errors_);
    // Emptied before the message box runs its own message loop, so a failure reported meanwhile
    // starts a new list.
    errors_.clear();
    MessageBox(MainHandle(), list.c_str(), LoadStr(IDS_FILEOP_ERRORS_CAPTION).GetString(),
               MB_OK | MB_ICONERROR);
}

void FileOperationWindows::DisableOwner() {
    const HWND owner = MainHandle();
    // An owner that was disabled already is not remembered, so Finished leaves it disabled.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabledOwner_ = owner;
    }
}

void FileOperationWindows::PumpWaitingMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The application's loop must see it too.
            ::PostQuitMessage(int(msg.wParam));
            // Without the break, this loop would fetch the reposted WM_QUIT again and never end.
            break;
        }
        ui::PumpOne(&msg);
    }
}

void InstallFileOperationWindows() {
    // Built on the first call and kept until the process exits, so the installed pointer stays
    // valid.
    static FileOperationWindows windows;
    SetFileOperationUi(&windows);
}

}  // namespace kovanta
