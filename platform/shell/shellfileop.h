// The shell's file operation: copy, move, delete (to the trash when it may be undone) and
// rename of lists of paths, with progress and cancel, names for copies that meet existing
// files, an honest result and the names it created. The windows it needs (progress,
// questions, error messages) belong to a higher layer, which installs them through
// FileOperationUi; without one the operation runs silently and never replaces a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

constexpr UINT FO_MOVE = 1;
constexpr UINT FO_COPY = 2;
constexpr UINT FO_DELETE = 3;
constexpr UINT FO_RENAME = 4;

using FILEOP_FLAGS = WORD;
constexpr FILEOP_FLAGS FOF_MULTIDESTFILES = 0x0001;
constexpr FILEOP_FLAGS FOF_CONFIRMMOUSE = 0x0002;
constexpr FILEOP_FLAGS FOF_SILENT = 0x0004;
constexpr FILEOP_FLAGS FOF_RENAMEONCOLLISION = 0x0008;
constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x0010;
constexpr FILEOP_FLAGS FOF_WANTMAPPINGHANDLE = 0x0020;
constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x0040;
constexpr FILEOP_FLAGS FOF_FILESONLY = 0x0080;
constexpr FILEOP_FLAGS FOF_SIMPLEPROGRESS = 0x0100;
constexpr FILEOP_FLAGS FOF_NOCONFIRMMKDIR = 0x0200;
constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x0400;

// pFrom and pTo are lists of paths, each ended by a zero byte, the list by one more. pTo names
// one target folder (or, for a single source that does not exist there, the new name), or with
// FOF_MULTIDESTFILES one target per source.
struct SHFILEOPSTRUCT {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom;
    LPCSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;  // with FOF_WANTMAPPINGHANDLE: the names made; free with SHFreeNameMappings
    LPCSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCT = SHFILEOPSTRUCT*;

namespace kovanta {

// One name the operation made: a source and where it is now (the copy, the moved or renamed
// item, or its place in the trash).
struct FileOperationName {
    std::string source;
    std::string created;
};

struct FileOperationProgress {
    std::string title;
    std::string current;  // the source being worked on
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// The windows of a file operation, installed by a higher layer.
class FileOperationUi {
public:
    enum class Answer { kYes, kYesToAll, kNo, kCancel };
    virtual ~FileOperationUi() = default;
    // Before the first item and as bytes go; false cancels.
    virtual bool Progress(const FileOperationProgress& state) = 0;
    // A copy or move meets an existing file of the same name.
    virtual Answer ConfirmReplace(const std::string& target) = 0;
    // Before a delete; `toTrash` tells whether it can be undone.
    virtual bool ConfirmDelete(const std::vector<std::string>& paths, bool toTrash) = 0;
    // The path's volume has no usable trash: delete it for good instead?
    virtual bool ConfirmDeleteForGood(const std::string& path) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // The operation is over, done, failed or cancelled: its windows close.
    virtual void Finished() {}
};
// Installs the process's file-operation windows (null: none). Returns the previous ones.
FileOperationUi* SetFileOperationUi(FileOperationUi* ui);

struct FileOperationRequest {
    UINT func = 0;
    std::vector<std::string> from;
    std::vector<std::string> to;
    FILEOP_FLAGS flags = 0;
    std::string title;
};

struct FileOperationResult {
    int error = 0;          // 0, or the errno of the first failure (ECANCELED on a cancel)
    bool aborted = false;   // the user cancelled or declined part of the work
    std::string errorText;  // of the first failure
    std::vector<FileOperationName> created;
};

FileOperationResult RunFileOperation(const FileOperationRequest& request);

// The free name for a copy that meets an existing file in the same folder: "Copy of name",
// then "Copy (2) of name", "Copy (3) of name", ...
std::string CollisionFreeName(const std::string& path);

// The names a FOF_WANTMAPPINGHANDLE operation handed back.
const std::vector<FileOperationName>* NameMappingsOf(LPVOID mappings);

}  // namespace kovanta

// Runs the request; 0 when everything was done, else the errno of the first failure.
int SHFileOperation(LPSHFILEOPSTRUCT op);
void SHFreeNameMappings(LPVOID mappings);
