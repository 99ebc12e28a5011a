/*
 * Answers questions about printers and print settings from the platform's printer list, asking it
 * anew on each call and keeping nothing between calls. Functions that take a setting first turn it
 * into a printer through PrinterOf, then read that printer's papers. The text functions look a
 * printer up by name, and its status word goes through a table of bits and string ids. A null
 * setting or an unknown printer gives zero, FALSE or an empty text.
 */
#include "uikit/base/printerutils.h"

#include "data/ids/toolkit.h"
#include "platform/ui/printers.h"
#include "uikit/base/programsettings.h"

#include <optional>

using kovanta::PrinterInfo;
using kovanta::PrintSettings;

namespace {

// The printer a setting names; its default printer when it names none.
std::optional<PrinterInfo> PrinterOf(const PrintSettings& settings) {
    // The result is empty when the platform does not find the name, so callers test it before they
    // touch the papers.
    return kovanta::FindPrinter(settings.printerName.empty() ? kovanta::DefaultPrinterName()
                                                             : settings.printerName);
}

}  // namespace

UINT GetPrinterCount() {
    UINT count = 0;
    for (const PrinterInfo& printer : kovanta::ListPrinters()) {
        // This count can be lower than what GetPrinterNames returns, which includes PDF entries:
        // two installed printers and the PDF file give 2 here and 3 there.
        if (!printer.isPdf) ++count;
    }
    return count;
}

BOOL EnsurePrinterInstalled() { return TRUE; }

UINT GetPrinterNames(std::vector<CString>& names) {
    // The list is fetched once, so the number returned matches the names appended even if a
    // printer comes or goes meanwhile.
    const std::vector<PrinterInfo> printers = kovanta::ListPrinters();
    for (const PrinterInfo& printer : printers) names.emplace_back(printer.name);
    return UINT(printers.size());
}

UINT GetPaperNames(const PrintSettings* devMode, std::vector<PAPER_ITEM>& papers) {
    if (!devMode) return 0;
    const std::optional<PrinterInfo> printer = PrinterOf(*devMode);
    if (!printer) return 0;
    for (const kovanta::PaperInfo& paper : printer->papers)
        papers.push_back(PAPER_ITEM{paper.code, CString(paper.name)});
    // This counts the papers of this printer, not the size of the vector: names already in it stay
    // in front, and the caller clears it when it wants only these.
    return UINT(printer->papers.size());
}

CString GetPrinterInfoText(LPCSTR printerName, UINT what) {
    const std::optional<PrinterInfo> printer = kovanta::FindPrinter(printerName ? printerName : "");
    if (!printer) return CString();
    switch (what) {
        case PRINTER_INFO_STATUS: return GetPrinterStatusText(printer->status);
        case PRINTER_INFO_PORT:
        case PRINTER_INFO_PORT_AGAIN: return CString(printer->location);
        case PRINTER_INFO_COMMENT: return CString(printer->description);
        case PRINTER_INFO_DRIVER: return CString(printer->driver);
        default: return CString();
    }
}

CString GetPrinterStatusText(DWORD status) {
    // In the order the texts follow one another.
    static const struct {
        DWORD bit;
        UINT text;
    } kTexts[] = {
        {PRINTER_STATUS_BUSY, IDS_PRINTER_BUSY},
        {PRINTER_STATUS_DOOR_OPEN, IDS_PRINTER_DOOR_OPEN},
        {PRINTER_STATUS_ERROR, IDS_PRINTER_ERROR},
        {PRINTER_STATUS_INITIALIZING, IDS_PRINTER_INITIALIZING},
        {PRINTER_STATUS_IO_ACTIVE, IDS_PRINTER_IO_ACTIVE},
        {PRINTER_STATUS_MANUAL_FEED, IDS_PRINTER_MANUAL_FEED},
        {PRINTER_STATUS_NO_TONER, IDS_PRINTER_NO_TONER},
        {PRINTER_STATUS_NOT_AVAILABLE, IDS_PRINTER_NOT_AVAILABLE},
        {PRINTER_STATUS_OFFLINE, IDS_PRINTER_OFFLINE},
        {PRINTER_STATUS_OUT_OF_MEMORY, IDS_PRINTER_OUT_OF_MEMORY},
        {PRINTER_STATUS_OUTPUT_BIN_FULL, IDS_PRINTER_OUTPUT_BIN_FULL},
        {PRINTER_STATUS_PAGE_PUNT, IDS_PRINTER_PAGE_PUNT},
        {PRINTER_STATUS_PAPER_JAM, IDS_PRINTER_PAPER_JAM},
        {PRINTER_STATUS_PAPER_OUT, IDS_PRINTER_PAPER_OUT},
        {PRINTER_STATUS_PAPER_PROBLEM, IDS_PRINTER_PAPER_PROBLEM},
        {PRINTER_STATUS_PAUSED, IDS_PRINTER_PAUSED},
        {PRINTER_STATUS_PENDING_DELETION, IDS_PRINTER_PENDING_DELETION},
        {PRINTER_STATUS_POWER_SAVE, IDS_PRINTER_POWER_SAVE},
        {PRINTER_STATUS_PRINTING, IDS_PRINTER_PRINTING},
        {PRINTER_STATUS_PROCESSING, IDS_PRINTER_PROCESSING},
        {PRINTER_STATUS_SERVER_UNKNOWN, IDS_PRINTER_SERVER_UNKNOWN},
        {PRINTER_STATUS_TONER_LOW, IDS_PRINTER_TONER_LOW},
        {PRINTER_STATUS_USER_INTERVENTION, IDS_PRINTER_USER_INTERVENTION},
        {PRINTER_STATUS_WAITING, IDS_PRINTER_WAITING},
        {PRINTER_STATUS_WARMING_UP, IDS_PRINTER_WARMING_UP},
    };
    if (status == 0) return LoadStr(IDS_PRINTER_READY);
    std::string text;
    // The order of the table decides the order of the texts, whatever the values of the bits. A
    // busy printer with a paper jam gives the busy text followed by the jam text. Bits without an
    // entry add nothing, so a status made only of such bits gives an empty text, not the ready
    // text.
    for (const auto& entry : kTexts) {
        if (status & entry.bit) text += LoadStr(entry.text).StdString();
    }
    return CString(std::move(text));
}

BOOL GetDevModePaperSize(const PrintSettings* devMode, DWORD* width, DWORD* height) {
    if (!devMode || !width || !height) return FALSE;
    const std::optional<PrinterInfo> printer = PrinterOf(*devMode);
    if (!printer || printer->papers.empty()) return FALSE;
    PrintSettings resolved = *devMode;
    // The copy gets the name of the printer found, so a setting without a name is resolved against
    // the same default printer whose papers were just checked. The caller's setting stays as it
    // was, and the two outputs are written only after the paper is resolved.
    resolved.printerName = printer->name;
    if (!kovanta::ResolvePaper(resolved)) return FALSE;
    *width = DWORD(resolved.paperWidth);
    *height = DWORD(resolved.paperHeight);
    return TRUE;
}

short GetDevModeCopies(const PrintSettings* devMode) { return devMode ? devMode->copies : 0; }

UINT GetDevModePaperIndex(const PrintSettings* devMode) {
    if (!devMode) return 0;
    const std::optional<PrinterInfo> printer = PrinterOf(*devMode);
    if (!printer) return 0;
    // Code, width and height all go into the search. As 0 is also the index of the first paper,
    // the result alone does not tell a failure from a match there.
    return UINT(kovanta::FindPaper(printer->papers, devMode->paperCode, devMode->paperWidth,
                                   devMode->paperHeight));
}

CString GetDefaultPrinterName() { return CString(kovanta::DefaultPrinterName()); }
