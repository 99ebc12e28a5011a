// The printer utilities both programs use around printing: the printers and their count, a
// printer's status, location, comment and driver texts, the papers of a printer, and the paper
// size, paper index and copies of a print setting. They work over the platform's printer list
// (platform/ui/printers.h), in which the PDF file always stands last; a print setting
// (kovanta::PrintSettings) takes the place of the device-mode and device-names blocks.
//
// Adding a printer is the desktop's business (its printer settings, or the print server's own
// pages): nothing here starts a program or waits for one. With no printer installed, printing
// goes to the PDF file and the print dialog says where printers are added.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"
#include "platform/gdi/printsettings.h"

#include <vector>

// A paper of a printer: its code (DMPAPER_USER for a paper without a code of its own) and name.
struct PAPER_ITEM {
    WORD code = 0;
    CString name;
};

// What GetPrinterInfoText answers.
enum : UINT {
    PRINTER_INFO_STATUS = 0,
    PRINTER_INFO_PORT = 1,  // where the printer is: its location
    PRINTER_INFO_COMMENT = 2,
    PRINTER_INFO_DRIVER = 3,
    PRINTER_INFO_PORT_AGAIN = 4,
};

// The number of printers the system has installed; the PDF file is not counted.
UINT GetPrinterCount();
// Whether printing can go ahead: always, since the PDF file stands in for a missing printer.
// Neither asks nor starts anything.
BOOL EnsurePrinterInstalled();
// Appends the name of every printer printing offers, the PDF file last; returns their number.
UINT GetPrinterNames(std::vector<CString>& names);
// The papers of the setting's printer (its default printer when it names none), in the
// printer's order; returns their number, 0 for a null setting or a printer that is not there.
UINT GetPaperNames(const kovanta::PrintSettings* devMode, std::vector<PAPER_ITEM>& papers);
// The printer's status text, location, comment or driver by `what`; empty for any other `what`
// or a printer that is not there.
CString GetPrinterInfoText(LPCSTR printerName, UINT what);
// The texts of the bits set in a printer's status word, each ending with a blank; "Ready" for 0.
CString GetPrinterStatusText(DWORD status);
// The size of the setting's paper upright, in tenths of a millimetre: the printer's paper of the
// setting's code (the printer's first paper when it does not list the code; an exact size of
// the setting's own for DMPAPER_USER). FALSE for a null argument or a printer that is not
// there or lists no paper.
BOOL GetDevModePaperSize(const kovanta::PrintSettings* devMode, DWORD* width, DWORD* height);
// The setting's copies; 0 for a null setting.
short GetDevModeCopies(const kovanta::PrintSettings* devMode);
// The index of the setting's paper among its printer's papers; 0 when the printer does not
// list it, or on any failure.
UINT GetDevModePaperIndex(const kovanta::PrintSettings* devMode);
// The name of the default printer: the system's default, else its first printer, else the PDF
// file.
CString GetDefaultPrinterName();
