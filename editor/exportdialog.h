// The Save As dialog of the editor: the file dialog with the file type (JPEG, Bitmap, TIFF), a
// sub-format list and a JPEG quality slider below it. The name's extension follows the chosen
// type, and the dialog itself asks before it replaces a file.
#pragma once

#include "platform/ui/filedialog.h"
#include "uikit/combobox2custom.h"
#include "uikit/slidercustom.h"

class CExportDialog : public CFileDialog {
    DECLARE_DYNAMIC(CExportDialog)

public:
    // `format` is the document's file format: its type is shown first (without one, the
    // default extension's).
    CExportDialog(LPCSTR defaultExtension, LPCSTR fileName, int format, CWnd* parent = nullptr);
    ~CExportDialog() override;

    // After OK: what to save as.
    int m_nBits = 0;
    int m_nFormat;
    int m_nQuality = 0;  // the slider step 0 (best) .. 11, or 2 for a type without quality
    CString m_strExtension;

    // The chosen row (0 JPEG, 1 Bitmap, 2 TIFF).
    int Row() const;
    CComboBox2Custom& Subformats() { return m_subformats; }
    CSliderCustom& Quality() { return m_quality; }

    void OnInitDone() override;
    void OnTypeChange() override;
    BOOL OnFileNameOK() override;

private:
    CComboBox2Custom m_subformats;
    CSliderCustom m_quality;
    std::string m_title;
};
