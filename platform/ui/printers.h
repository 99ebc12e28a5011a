// The printers and papers that printing offers: the printer service's printers, each with its
// status word and its papers by code, and always a PDF file as the last printer, also when the
// system has no printer at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/printsettings.h"
#include "platform/ui/printerservice.h"

// Bits of a printer's status word.
constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;
constexpr DWORD PRINTER_STATUS_ERROR = 0x00000002;
constexpr DWORD PRINTER_STATUS_PENDING_DELETION = 0x00000004;
constexpr DWORD PRINTER_STATUS_PAPER_JAM = 0x00000008;
constexpr DWORD PRINTER_STATUS_PAPER_OUT = 0x00000010;
constexpr DWORD PRINTER_STATUS_MANUAL_FEED = 0x00000020;
constexpr DWORD PRINTER_STATUS_PAPER_PROBLEM = 0x00000040;
constexpr DWORD PRINTER_STATUS_OFFLINE = 0x00000080;
constexpr DWORD PRINTER_STATUS_IO_ACTIVE = 0x00000100;
constexpr DWORD PRINTER_STATUS_BUSY = 0x00000200;
constexpr DWORD PRINTER_STATUS_PRINTING = 0x00000400;
constexpr DWORD PRINTER_STATUS_OUTPUT_BIN_FULL = 0x00000800;
constexpr DWORD PRINTER_STATUS_NOT_AVAILABLE = 0x00001000;
constexpr DWORD PRINTER_STATUS_WAITING = 0x00002000;
constexpr DWORD PRINTER_STATUS_PROCESSING = 0x00004000;
constexpr DWORD PRINTER_STATUS_INITIALIZING = 0x00008000;
constexpr DWORD PRINTER_STATUS_WARMING_UP = 0x00010000;
constexpr DWORD PRINTER_STATUS_TONER_LOW = 0x00020000;
constexpr DWORD PRINTER_STATUS_NO_TONER = 0x00040000;
constexpr DWORD PRINTER_STATUS_PAGE_PUNT = 0x00080000;
constexpr DWORD PRINTER_STATUS_USER_INTERVENTION = 0x00100000;
constexpr DWORD PRINTER_STATUS_OUT_OF_MEMORY = 0x00200000;
constexpr DWORD PRINTER_STATUS_DOOR_OPEN = 0x00400000;
constexpr DWORD PRINTER_STATUS_SERVER_UNKNOWN = 0x00800000;
constexpr DWORD PRINTER_STATUS_POWER_SAVE = 0x01000000;

namespace kovanta {

// A paper of a printer: its code (DMPAPER_USER for a paper without a code of its own), its
// name and its size upright in tenths of a millimetre.
struct PaperInfo {
    WORD code = 0;
    std::string name;
    int width = 0;
    int height = 0;
};

struct PrinterInfo {
    std::string name;
    std::string location;
    std::string description;
    std::string driver;
    bool isDefault = false;
    bool isPdf = false;  // the PDF file
    DWORD status = 0;    // PRINTER_STATUS_* bits
    std::vector<PaperInfo> papers;
    std::size_t defaultPaper = 0;  // index in papers
};

// The name under which the PDF file stands in the printer list.
extern const char* const kPdfPrinterName;

// A page size as a paper: the size's own code when it has one, else DMPAPER_USER with the exact
// size.
PaperInfo PaperFromPageSize(const QPageSize& size);
// The status word of a CUPS state and its state reasons (with or without their "-report",
// "-warning" and "-error" endings).
DWORD PrinterStatusWord(int state, const std::vector<std::string>& reasons);

// The printer service's printers, then the PDF file.
std::vector<PrinterInfo> ListPrinters();
std::optional<PrinterInfo> FindPrinter(const std::string& name);
// What a print dialog says when it lists no printer but the PDF file: that none is set up, or
// that the print system does not answer, and what to do; empty when it lists a printer.
std::string NoPrinterText(const std::vector<PrinterInfo>& printers);
// Why the pages cannot go to the printer `name` now: the print system does not answer, or the
// printer has gone; empty when the printer is there (the PDF file always is). Every print
// failure of these causes is told in these words, in both programs.
std::string PrinterTroubleText(const std::string& name);
// The service's default printer, else its first one, else the PDF file.
std::string DefaultPrinterName();
// The index of the paper with `code` (for DMPAPER_USER: with that exact size, upright or
// turned); 0 when no paper matches.
std::size_t FindPaper(const std::vector<PaperInfo>& papers, WORD code, int width, int height);
// Settings for a printer (empty: the default printer): its default paper, upright, one copy.
PrintSettings DefaultPrintSettings(const std::string& printerName = {});
// Fills in the printer (when empty), and the paper's size and name from its code among the
// printer's papers, the printer's first paper when the code is not listed (a DMPAPER_USER
// paper keeps its size). False when the printer is not there.
bool ResolvePaper(PrintSettings& settings);

}  // namespace kovanta
