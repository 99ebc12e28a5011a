// Copy, move, delete and rename of files and whole folder trees, one file at a time. A copy
// never overwrites: a file that meets an existing one takes a free "Copy of " name. Before a
// file this user may not write is deleted, the installed question (album/fileopsui.h) asks
// whether to delete it, this file or all that follow. A failure ends the operation with FALSE;
// its text and system code (an errno value, 0 when it has none) stay in the object.
//
// Deletes here are for good; callers that want an undo use the trash. No delete removes the
// file-system root, a volume root or the home folder, nor enters a volume mounted inside the
// tree; a symbolic link is removed as a link, never followed. A rename never replaces.
// One object serves one operation; "Yes To All" and a kept or cancelled file stay in it.
#pragma once

#include "album/fexeption.h"
#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

#include <cstdint>
#include <string>

class CFileOps {
public:
    CFileOps();
    // The initial state: no error, asking on, not aborted.
    void Init();

    // Deletes a file, a link, or a folder with everything in it. TRUE only when the path is
    // gone: a file kept with "No" or an operation cancelled answers FALSE with IsAborted set
    // and an error code of 0.
    BOOL Delete(const CString& path);
    // Copies a file or a folder tree into the existing folder `destination`, or a file onto
    // the existing file `destination` (then under that name's free "Copy of " name).
    BOOL Copy(const CString& source, const CString& destination);
    // Copies, then deletes the source; read-only sources go without asking.
    BOOL Move(const CString& source, const CString& destination);
    // Gives `oldPath` the name `newPath`, which must not exist.
    BOOL Rename(const CString& oldPath, const CString& newPath);

    // 0 the path does not exist, 1 a file (anything but a folder), 2 a folder, -1 it cannot be
    // told. Links are followed.
    static int GetPathType(const CString& path);

    // The free name for a copy of `path`: "Copy of name", then "Copy (1) of name",
    // "Copy (2) of name", ... in the same folder and with the same extension.
    static CString UniqueName(const CString& path);

    // The file the last file copy made (a copy, or the moved file), at the free name it took.
    const CString& GetLastCreated() const { return m_lastCreated; }

    const CString& GetErrorText() const { return m_errorText; }
    DWORD GetErrorCode() const { return m_errorCode; }
    BOOL IsAborted() const { return m_aborted; }
    // Shows the error text through the installed file-operation windows.
    void ShowError() const;

private:
    void DeleteTree(const std::string& path);
    // Whether the file may go: asks about a file this user may not write, unless "Yes To All"
    // was answered; throws on "Cancel".
    bool ConfirmReadOnly(const std::string& path, std::uint32_t mode, std::uint32_t uid,
                         std::uint32_t gid);
    void CopyTree(const std::string& source, const std::string& destination, bool move);
    void CopyFile(const std::string& source, const std::string& destination, bool asLink,
                  bool move);
    void Fail(const CFExeption& error);

    CString m_errorText;
    DWORD m_errorCode = 0;
    CString m_lastCreated;
    BOOL m_askReadOnly = TRUE;
    BOOL m_aborted = FALSE;
    // A file was kept during the current delete.
    bool m_kept = false;
};
