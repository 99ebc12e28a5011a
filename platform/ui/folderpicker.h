// The folder browser: the user picks one existing folder, starting from a given one (the home
// folder when none is given or it is gone). Runs modally over its parent (disabled meanwhile).
#pragma once

#include <string>

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"

class CFolderPickerDialog : public CObject {
public:
    explicit CFolderPickerDialog(LPCSTR folder = nullptr, DWORD flags = 0, CWnd* parent = nullptr);

    // IDOK with the chosen folder, or IDCANCEL.
    virtual INT_PTR DoModal();
    // The chosen folder as an absolute path without links.
    CString GetPathName() const { return CString(chosen_.c_str()); }
    CString GetFolderPath() const { return GetPathName(); }

    CString m_strTitle;  // the caption; "Browse for Folder" when empty

private:
    std::string start_;
    std::string chosen_;
    CWnd* m_pParent;
};
