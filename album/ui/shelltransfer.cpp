/*
 * Copies, moves or deletes the files of a list through the shell, then rewrites the listed paths
 * for the target folder. TransferFiles prunes the list before it builds the block of file names,
 * runs the operation, and reads the name mappings before freeing them. DeleteFiles takes the same
 * path with no target.
 */
#include "album/ui/shelltransfer.h"

#include "album/albumstrings.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/shell/shellfileop.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "uikit/shellfileoperation.h"

#include <map>

namespace kovanta {

int RunTransferFileOperation(SHFILEOPSTRUCT& op) {
    return ShellFileOperation(&op);
}

}  // namespace kovanta

BOOL TransferFiles(CExchangeData& data, const std::string& target, UINT operation) {
    if (operation == 0) operation = data.GetDropEffect() == DROPEFFECT_MOVE ? FO_MOVE : FO_COPY;

    // A move leaves out the files that are gone since the list was made.
    std::string held;
    if (operation == FO_MOVE) {
        // Runs backwards, because removing an item shifts the later ones down and a forward loop
        // would skip one.
        for (int i = data.GetCount() - 1; i >= 0; --i) {
            CExchangeItem& item = data.GetAt(i);
            if (item.Exists()) continue;
            held += kovanta::DisplayName(item.GetPath()) + "\n";
            data.RemoveAt(i);
        }
    }
    const char* files = data.MakeHDropBlock();
    if (!files) return FALSE;

    // The shell reads pTo as a list of names ended by two null characters. The string must outlive
    // the operation, since op holds only a pointer into it.
    const std::string to = target + std::string(2, '\0');
    const std::string title = kovanta::AlbumString(IDS_COPY_FILES);
    CWinApp* app = AfxGetApp();
    CWnd* mainWnd = app ? app->GetMainWnd() : nullptr;
    SHFILEOPSTRUCT op{};
    op.hwnd = mainWnd ? mainWnd->GetSafeHwnd() : nullptr;
    op.wFunc = operation;
    op.pFrom = files;
    op.pTo = target.empty() ? nullptr : to.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_WANTMAPPINGHANDLE | FOF_RENAMEONCOLLISION;
    op.lpszProgressTitle = title.c_str();
    const int result = kovanta::RunTransferFileOperation(op);
    data.SetAborted(op.fAnyOperationsAborted);

    // Where the operation put each file: a copy or move that met a file of the same name got a
    // new name, which the operation reports.
    std::map<std::string, std::string> created;
    if (const auto* names = kovanta::NameMappingsOf(op.hNameMappings)) {
        for (const kovanta::FileOperationName& name : *names) created[name.source] = name.created;
    }
    // FOF_WANTMAPPINGHANDLE leaves the freeing to the caller; the names were copied into the map
    // above, so nothing below needs the handle.
    SHFreeNameMappings(op.hNameMappings);
    if (!target.empty()) {
        for (int i = 0; i < data.GetCount(); ++i) {
            CExchangeItem& item = data.GetAt(i);
            const auto made = created.find(item.GetPath());
            // A file with a reported mapping takes the created path; one without is taken to have
            // kept its name under the target.
            if (operation != FO_DELETE && made != created.end()) {
                item.SetPath(made->second);
            } else {
                item.SetPath(kovanta::JoinPath(target, item.GetName()));
            }
        }
    }

    if (!held.empty()) {
        const std::string text = kovanta::AlbumString(IDS_FILES_NOT_MOVED) + "\n" + held;
        AfxMessageBox(text.c_str(), MB_OK);
    }
    return result == 0;
}

BOOL DeleteFiles(CExchangeData& data) {
    // FO_DELETE is nonzero, so the drop effect is not consulted, and the empty target leaves pTo
    // null and the item paths as they were.
    TransferFiles(data, std::string(), FO_DELETE);
    return TRUE;
}
