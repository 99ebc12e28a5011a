// The editor's Print dialog: the printer (every printer the system has, and always a PDF
// file), its state and place, the paper, copies, Scale (with centring) or Fit to Page, and a
// live preview of the page. Print asks before it prints a picture that the printable area
// clips; the dialog's choices are kept in the settings (rows 34 to 40).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/imageprinting.h"
#include "editor/printpreviewctrl.h"
#include "platform/ui/printers.h"
#include "platform/ui/static.h"
#include "platform/ui/xshadebutton.h"
#include "uikit/btncustom.h"
#include "uikit/combobox2custom.h"
#include "uikit/dialogcustom.h"
#include "uikit/groupboxcustom.h"
#include "uikit/spincustom.h"

class CFontCustom;

namespace kovanta::editor {

// The dialog's remembered choices.
struct EditorPrintSettings {
    int copies = 1;
    bool centre = false;
    int scale = 100;
    bool printToFile = false;
    int mode = kPrintFit;
    std::string printer;  // empty: the default printer
    // Index in the printer's papers; none stored: the printer's own default paper.
    std::optional<int> paper;

    // Reads rows 35, 38, 36, 40, 34, 37 and 39; a missing printer name is the default printer.
    void Load();
    // Writes them; false at the first failure.
    bool Save() const;
};

// Where a print to a file goes: asks for a PDF file's path, empty for a cancel.
using PdfPathHandler = std::function<std::string(const std::string& proposed)>;
PdfPathHandler SetPdfPathHandler(PdfPathHandler handler);

}  // namespace kovanta::editor

class CImagePrintDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CImagePrintDlg)

public:
    enum : UINT {
        kModeList = 1006,
        kPrinterList = 1090,
        kPaperList = 1112,
        kCopiesSpin = 2318,
        kScaleSpin = 2308,
        kScaleLabel = 1012,
        kPrintToFile = 2316,
        kCentre = 2317,
        kProperties = 2322,
        kPreview = 1003,
        kPaperLabel = 1113,
        kInfoFirst = 1084,      // status, location, description
        kNoPrinterHint = 1087,  // why only the PDF file is listed, in place of its details
    };
    static constexpr SIZE kSize{560, 400};

    // `picture` is what prints (it stays the caller's); `documentName` names the job.
    CImagePrintDlg(const kovanta::imaging::Bitmap& picture, std::string documentName,
                   CWnd* parent = nullptr);
    ~CImagePrintDlg() override;

    // After OK: whether to print (No at the clipping question prints nothing), and what.
    bool HasJob() const { return m_hasJob; }
    const kovanta::editor::PrintJob& Job() const { return m_job; }
    const kovanta::editor::EditorPrintSettings& Settings() const { return m_settings; }
    CPrintPreviewCtrl& Preview() { return m_preview; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SelectPrinter(int index);
    void SelectPaper(int index);
    void SelectMode(int mode);
    void StepSpin(UINT id, int step);
    void TypedSpin(UINT id);

private:
    BOOL CreateControls();
    void ShowPrinterInfo();
    void ShowNoPrinterHint();
    void ShowSpinValue(UINT id);
    void UpdatePreview();
    void OnProperties();
    void ShowHelp();
    kovanta::editor::PrintLayout Layout() const;

    const kovanta::imaging::Bitmap& m_picture;
    std::string m_documentName;
    kovanta::editor::EditorPrintSettings m_settings;
    kovanta::PrintSettings m_devMode;
    std::vector<kovanta::PrinterInfo> m_printers;
    kovanta::editor::PrintJob m_job;
    bool m_hasJob = false;

    CBtnCustom m_buttons[4];  // Print, Cancel, Help, Properties
    CGroupBoxCustom m_groups[3];
    CComboBox2Custom m_printerList{85};
    CComboBox2Custom m_modeList{34};
    CComboBox2Custom m_paperList{85};
    CSpinCustom m_copies;
    CSpinCustom m_scale;
    CxShadeButton m_printToFile;
    CxShadeButton m_centre;
    std::vector<std::unique_ptr<CStatic>> m_statics;
    CPrintPreviewCtrl m_preview;
    std::unique_ptr<CFontCustom> m_font;
};
