/*
 * Shows the questions and errors of the file operations as modal windows over the main window, or
 * without an owner when there is none.
 */
#include "album/ui/fileopswindows.h"

#include "album/ui/yestoalldlg.h"
#include "data/ids/kovanta.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winthread.h"
#include "platform/ui/wnd.h"

namespace kovanta {

namespace {

CWnd* MainWindow() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

}  // namespace

int FileOpsWindows::AskReadOnly(const std::string& question) {
    CYesToAllDlg dialog(CString(question), MainWindow());
    return dialog.DoModal();
}

void FileOpsWindows::ShowError(const std::string& text) {
    std::string caption;
    if (!TryLoadString(IDS_FILE_OPERATION_ERROR, caption)) caption = "Error";
    CWnd* owner = MainWindow();
    MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text.c_str(), caption.c_str(),
               MB_OK | MB_ICONERROR);
}

void InstallFileOpsWindows() {
    // Static because SetFileOpsUi is given its address: the object lives until the process exits,
    // and a second call passes the same one.
    static FileOpsWindows windows;
    SetFileOpsUi(&windows);
}

}  // namespace kovanta
