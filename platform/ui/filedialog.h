// The open and save dialog. The filter is the class library's "text|patterns|...|" form
// (patterns separated by ';', the list ended by "||"); a name typed without an extension gets
// the default extension (the chosen filter's own extension when it names one); the flags ask
// for the folder or the file to exist, for a question before a file is replaced (on Save only:
// an open dialog replaces nothing) and refuse read-only files. A dialog with OFN_ENABLETEMPLATE
// shows the controls of its template below the standard ones: the CFileDialog is that
// template's window, so a derived class exchanges data with them and hears about the dialog
// through OnInitDone, OnTypeChange and OnFileNameOK.
#pragma once

#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Ids of the standard controls whose texts SetControlText changes.
constexpr int stc2 = 0x0441;  // the file-type label
constexpr int stc3 = 0x0442;  // the file-name label
constexpr int edt1 = 0x0480;  // the file-name field

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD nFilterIndex;  // 1-based; set to the filter chosen
    LPSTR lpstrFile;     // in: the proposed name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the chosen file's name
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;     // of the name in lpstrFile
    WORD nFileExtension;  // of the extension in lpstrFile (0 without one)
    LPCSTR lpstrDefExt;
    UINT lpTemplateName;  // the template's id, with OFN_ENABLETEMPLATE
};

namespace kovanta::ui {

struct FileFilter {
    std::string text;
    std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// Whether a file name matches one of the filter's patterns; extensions compare without regard
// to ASCII case and "*.*" matches every name.
bool MatchesFileFilter(const FileFilter& filter, const std::string& name);
// The extension that a name without one gets: the filter's first pattern's when it is one
// plain "*.ext", else `defaultExtension` (without leading dots); empty without a default.
std::string ExtensionToAdd(const FileFilter* filter, const std::string& defaultExtension);

}  // namespace kovanta::ui

class QFileDialog;

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)

public:
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                CWnd* parent = nullptr);
    ~CFileDialog() override;

    // IDOK with the chosen path in m_ofn.lpstrFile, or IDCANCEL.
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;  // the name without its extension
    CString GetFolderPath() const;
    // Changes the text of a standard control (stc2, stc3, edt1, IDOK, IDCANCEL) while the
    // dialog runs.
    void SetControlText(int id, LPCSTR text);
    // The text of the file-name field (edt1) while the dialog runs.
    CString GetControlText(int id) const;

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;

protected:
    // The dialog is up, with the template's controls.
    virtual void OnInitDone() {}
    // Another filter was chosen (m_ofn.nFilterIndex holds it).
    virtual void OnTypeChange() {}
    // The user chose m_ofn.lpstrFile; non-zero keeps the dialog open.
    virtual BOOL OnFileNameOK() { return FALSE; }

    // Makes `path` the chosen one: the name buffer, its title and offsets.
    void StoreChoice(const std::string& path);

    // Enter and Esc in the template's controls are the file dialog's: OK chooses the name in
    // the name field, Cancel closes the whole dialog (not only the template's part of it).
    void OnOK() override;
    void OnCancel() override;

private:
    friend class FileDialogWidget;
    // The chosen path as the flags allow it, after asking the user where they ask; empty keeps
    // the dialog open.
    std::string CheckChoice(const std::string& typed);

    std::string filter_;
    std::string defaultExtension_;
    std::string title_;
    char fileBuffer_[4096] = {};
    char titleBuffer_[256] = {};
    QFileDialog* widget_ = nullptr;  // while the dialog runs
};
