#include "uikit/shellfileoperation.h"

#include <cerrno>
#include <string>
#include <vector>

#include "album/fileops.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"
#include "platform/ui/winmsg.h"
#include "platform/ui/wnd.h"

namespace {

// The names of a list: each ended by a zero byte, the list by an empty name.
std::vector<std::string> NamesOf(LPCSTR list) {
    std::vector<std::string> names;
    if (!list) return names;
    for (const char* p = list; *p; p += names.back().size() + 1) names.emplace_back(p);
    return names;
}

std::string ListOf(const std::vector<std::string>& names, size_t first = 0) {
    std::string list;
    for (size_t i = first; i < names.size(); ++i) list += names[i] + '\0';
    return list + '\0';
}

HWND MainWindow() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    return main ? main->GetSafeHwnd() : nullptr;
}

// The wait cursor while the operation runs, when the program has a main window.
class WaitCursor {
public:
    WaitCursor() {
        if (MainWindow()) {
            m_old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
            m_shown = true;
        }
    }
    ~WaitCursor() {
        if (m_shown) ::SetCursor(m_old);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_old = nullptr;
    bool m_shown = false;
};

// Runs a request of the platform's operation for some names and collects the names it made.
int RunPlatform(const SHFILEOPSTRUCT& base, const std::string& from, FILEOP_FLAGS flags,
                std::vector<kovanta::FileOperationName>& created, BOOL& aborted) {
    SHFILEOPSTRUCT request = base;
    request.pFrom = from.c_str();
    request.fFlags = flags | FOF_WANTMAPPINGHANDLE;
    request.hNameMappings = nullptr;
    request.fAnyOperationsAborted = FALSE;
    const int result = SHFileOperation(&request);
    if (const auto* names = kovanta::NameMappingsOf(request.hNameMappings))
        created.insert(created.end(), names->begin(), names->end());
    SHFreeNameMappings(request.hNameMappings);
    if (request.fAnyOperationsAborted) aborted = TRUE;
    return result;
}

}  // namespace

int ShellFileOperation(LPSHFILEOPSTRUCT lpFileOp) {
    if (!lpFileOp) return EINVAL;
    if (lpFileOp->wFunc == FO_DELETE) return SHFileOperation(lpFileOp);

    CFileOps ops;
    int result = 0;
    WaitCursor wait;
    const std::vector<std::string> names = NamesOf(lpFileOp->pFrom);
    const std::vector<std::string> targets = NamesOf(lpFileOp->pTo);
    const CString target(targets.empty() ? std::string() : targets.front());
    std::vector<kovanta::FileOperationName> created;
    BOOL aborted = FALSE;

    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const int type = CFileOps::GetPathType(CString(name));
        if (type == 2) {
            // A folder: the platform copies or moves the rest of the list, renaming what
            // collides. The names already handled are not handed over again.
            result = RunPlatform(*lpFileOp, ListOf(names, i), FOF_RENAMEONCOLLISION, created,
                                 aborted);
            break;
        }
        if (lpFileOp->wFunc == FO_MOVE) {
            if (ops.Move(CString(name), target)) {
                created.push_back({name, ops.GetLastCreated().StdString()});
            } else {
                const FILEOP_FLAGS flags = FILEOP_FLAGS((lpFileOp->fFlags | FOF_SILENT) & ~FOF_NOERRORUI);
                if (const int error = RunPlatform(*lpFileOp, ListOf({name}), flags, created, aborted))
                    result = error;
            }
        } else if (lpFileOp->wFunc == FO_COPY) {
            if (ops.Copy(CString(name), target)) {
                created.push_back({name, ops.GetLastCreated().StdString()});
            } else {
                ops.ShowError();
                // A failure without a system code (a missing source, a wrong operation) still
                // fails the call.
                result = ops.GetErrorCode() ? int(ops.GetErrorCode()) : EIO;
            }
        } else if (lpFileOp->wFunc == FO_RENAME) {
            SHFILEOPSTRUCT rename{};
            rename.hwnd = MainWindow();
            rename.wFunc = FO_RENAME;
            const std::string from = ListOf({name});
            const std::string to = ListOf({target.StdString()});
            rename.pFrom = from.c_str();
            rename.pTo = to.c_str();
            if (const int error = SHFileOperation(&rename)) result = error;
        } else {
            result = EINVAL;
            break;
        }
        if (type != 1 || ops.IsAborted()) break;
    }
    if (ops.IsAborted()) aborted = TRUE;

    lpFileOp->fAnyOperationsAborted = aborted;
    lpFileOp->hNameMappings = nullptr;
    if (lpFileOp->fFlags & FOF_WANTMAPPINGHANDLE) {
        // The platform's mapping handle is its list of names; SHFreeNameMappings frees it.
        lpFileOp->hNameMappings = new std::vector<kovanta::FileOperationName>(std::move(created));
    }
    return result;
}
