// The print dialog and the printer properties. The print dialog chooses the printer (the PDF
// file among them, with the file's path), the pages and the copies; the properties choose the
// paper and its orientation. Both run modally over their parent (disabled meanwhile) and work
// on a print-settings record in place of the device-mode and device-names blocks.
#pragma once

#include "platform/core/cstring.h"
#include "platform/gdi/printsettings.h"
#include "platform/ui/wnd.h"

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// Modes of DocumentProperties.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    kovanta::PrintSettings devMode;  // printer, paper, orientation, copies, collate, PDF file
    HDC hDC;                         // with PD_RETURNDC, owned by the caller
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
};

// The printer's properties for `deviceName` on the record: starts from `in` with DM_IN_BUFFER
// (else the printer's defaults), asks the user with DM_IN_PROMPT and writes `out` with
// DM_OUT_BUFFER. Answers IDOK or IDCANCEL, and -1 when the printer is not there.
LONG DocumentProperties(HWND owner, LPCSTR deviceName, kovanta::PrintSettings* out,
                        const kovanta::PrintSettings* in, DWORD mode);

class CPrintDialog : public CObject {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);

    // IDOK or IDCANCEL. An empty printer in m_pd.devMode means the default printer; a printer
    // that is not there gives way to the default one.
    virtual INT_PTR DoModal();
    // A printer DC for m_pd.devMode without asking, kept in m_pd.hDC for the caller.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    // The copies the caller prints; the printer DC prints each page once.
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) ? TRUE : FALSE; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    CString GetDeviceName() const { return CString(m_pd.devMode.printerName.c_str()); }
    kovanta::PrintSettings* GetDevMode() { return &m_pd.devMode; }

    PRINTDLG m_pd{};

private:
    BOOL m_bPrintSetupOnly;
};
