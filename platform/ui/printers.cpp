/*
 * Builds the printer list from the records of the installed printer service and turns paper codes
 * and sizes into a complete paper for a print-settings record. Printers are looked up through
 * ListPrinters, which asks the service again each time, so nothing is cached here and two lookups
 * in a row can see different printers. PaperFromPageSize gives the service's papers and those of
 * the PDF file their codes and upright sizes, and MatchingPaper searches them for both FindPaper
 * and ResolvePaper. The text functions ask the service whether it answers only after no usable
 * printer was found.
 */
#include "platform/ui/printers.h"

#include <QLocale>
#include <QSizeF>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/core/strformat.h"
#include "platform/core/utf8.h"

namespace kovanta {

// The name doubles as the key by which the PDF file is found and compared. The header's extern
// declaration gives this constant external linkage, which a const at namespace scope would
// otherwise lack.
const char* const kPdfPrinterName = "PDF File";

namespace {

// Rounds instead of truncating, so a product that lands just below a whole number is not a tenth
// short: 279.4 mm gives 2794.
int TenthsOfMillimetre(double millimetres) { return int(std::lround(millimetres * 10)); }

// Only the name is replaced; code and size stay as PaperFromPageSize derives them from the page
// size.
PaperInfo NamedPaper(const QPageSize& size, const char* name) {
    PaperInfo paper = PaperFromPageSize(size);
    paper.name = name;
    return paper;
}

// The papers of the PDF file: the common office sizes and the photo sizes.
std::vector<PaperInfo> PdfPapers() {
    // The order matters: the first entry is the one FindPaper and ResolvePaper fall back to when a
    // code is not listed.
    return {
        PaperFromPageSize(QPageSize(QPageSize::Letter)),
        PaperFromPageSize(QPageSize(QPageSize::Legal)),
        PaperFromPageSize(QPageSize(QPageSize::Tabloid)),
        PaperFromPageSize(QPageSize(QPageSize::A3)),
        PaperFromPageSize(QPageSize(QPageSize::A4)),
        PaperFromPageSize(QPageSize(QPageSize::A5)),
        PaperFromPageSize(QPageSize(QPageSize::A6)),
        PaperFromPageSize(QPageSize(QPageSize::Postcard)),
        NamedPaper(QPageSize(QSizeF(4, 6), QPageSize::Inch), "4 x 6 in"),
        NamedPaper(QPageSize(QSizeF(5, 7), QPageSize::Inch), "5 x 7 in"),
        NamedPaper(QPageSize(QSizeF(8, 10), QPageSize::Inch), "8 x 10 in"),
    };
}

PrinterInfo PdfPrinter(bool isDefault) {
    PrinterInfo pdf;
    pdf.name = kPdfPrinterName;
    pdf.description = "Saves the pages in a PDF file";
    pdf.isPdf = true;
    pdf.isDefault = isDefault;
    pdf.papers = PdfPapers();
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    // The zero width and height are never compared here, since sizes count only for DMPAPER_USER.
    // The index belongs to pdf.papers, so the list must be filled first.
    pdf.defaultPaper = FindPaper(pdf.papers, us ? 1 : 9, 0, 0);
    return pdf;
}

PrinterInfo FromRecord(const PrinterRecord& record) {
    PrinterInfo info;
    info.name = record.name;
    info.location = record.location;
    info.description = record.description;
    info.driver = record.driver;
    info.isDefault = record.isDefault;
    info.status = PrinterStatusWord(record.state, record.stateReasons);
    for (const QPageSize& size : record.pageSizes) {
        if (!size.isValid()) continue;
        // The size before the push is the index this paper is about to get. Skipped invalid sizes
        // therefore do not shift it: for invalid, A, B with B as the default, the index is 1.
        // Without an equivalent size it stays 0.
        if (size.isEquivalentTo(record.defaultPageSize)) info.defaultPaper = info.papers.size();
        info.papers.push_back(PaperFromPageSize(size));
    }
    return info;
}

// The paper with `code`; a DMPAPER_USER paper must have the exact size, upright or turned.
std::optional<std::size_t> MatchingPaper(const std::vector<PaperInfo>& papers, WORD code,
                                         int width, int height) {
    for (std::size_t i = 0; i < papers.size(); ++i) {
        const PaperInfo& paper = papers[i];
        if (paper.code != code) continue;
        // Other codes identify a paper alone, but many papers can share DMPAPER_USER, so the
        // search goes on until the size fits too. A paper of 1016 by 1524 also matches a request
        // for 1524 by 1016.
        if (code != DMPAPER_USER) return i;
        if ((paper.width == width && paper.height == height) ||
            (paper.width == height && paper.height == width))
            return i;
    }
    return std::nullopt;
}

// Strips at most one ending: "media-jam-error" gives "media-jam", while "media-empty" comes back
// whole. The result points into the caller's text, which must outlive it.
std::string_view WithoutSeverity(std::string_view reason) {
    for (std::string_view ending : {"-report", "-warning", "-error"}) {
        if (reason.size() > ending.size() && reason.ends_with(ending))
            return reason.substr(0, reason.size() - ending.size());
    }
    return reason;
}

}  // namespace

PaperInfo PaperFromPageSize(const QPageSize& size) {
    PaperInfo paper;
    const int code = size.windowsId();
    // Codes that are not positive, or that reach DMPAPER_USER, all become DMPAPER_USER, so the
    // exact size then tells such papers apart.
    paper.code = code > 0 && code < DMPAPER_USER ? WORD(code) : DMPAPER_USER;
    paper.name = size.name().toStdString();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The shorter side becomes the width whichever way the page size lies: 6 by 4 inches gives
    // 1016 by 1524. Orientation is thus never part of a paper.
    paper.width = TenthsOfMillimetre(std::min(mm.width(), mm.height()));
    paper.height = TenthsOfMillimetre(std::max(mm.width(), mm.height()));
    return paper;
}

DWORD PrinterStatusWord(int state, const std::vector<std::string>& reasons) {
    struct ReasonBit {
        std::string_view reason;
        DWORD bit;
    };
    // Several keywords may share one bit. They are listed without severity endings because the
    // lookup strips those first.
    static const ReasonBit kBits[] = {
        {"paused", PRINTER_STATUS_PAUSED},
        {"media-jam", PRINTER_STATUS_PAPER_JAM},
        {"media-empty", PRINTER_STATUS_PAPER_OUT},
        {"media-needed", PRINTER_STATUS_PAPER_OUT},
        {"input-tray-missing", PRINTER_STATUS_PAPER_PROBLEM},
        {"toner-empty", PRINTER_STATUS_NO_TONER},
        {"marker-supply-empty", PRINTER_STATUS_NO_TONER},
        {"toner-low", PRINTER_STATUS_TONER_LOW},
        {"marker-supply-low", PRINTER_STATUS_TONER_LOW},
        {"door-open", PRINTER_STATUS_DOOR_OPEN},
        {"cover-open", PRINTER_STATUS_DOOR_OPEN},
        {"interlock-open", PRINTER_STATUS_DOOR_OPEN},
        {"output-area-full", PRINTER_STATUS_OUTPUT_BIN_FULL},
        {"offline", PRINTER_STATUS_OFFLINE},
        {"spool-area-full", PRINTER_STATUS_OUT_OF_MEMORY},
        {"shutdown", PRINTER_STATUS_NOT_AVAILABLE},
        {"timed-out", PRINTER_STATUS_NOT_AVAILABLE},
        {"deactivated", PRINTER_STATUS_NOT_AVAILABLE},
    };
    // State and reasons are combined by OR, so their order does not matter: a stopped printer with
    // "media-jam-error" gives 0x1 | 0x8 = 0x9. An idle state adds no bit.
    DWORD status = 0;
    if (state == kCupsProcessing) status |= PRINTER_STATUS_PRINTING;
    if (state == kCupsStopped) status |= PRINTER_STATUS_PAUSED;
    for (const std::string& full : reasons) {
        const std::string_view reason = WithoutSeverity(full);
        bool known = false;
        for (const ReasonBit& entry : kBits) {
            if (entry.reason != reason) continue;
            status |= entry.bit;
            known = true;
        }
        // An error that no bit names still makes the printer report an error.
        if (!known && full != reason && std::string_view(full).ends_with("-error"))
            status |= PRINTER_STATUS_ERROR;
    }
    return status;
}

std::vector<PrinterInfo> ListPrinters() {
    std::vector<PrinterInfo> printers;
    bool anyDefault = false;
    for (const PrinterRecord& record : Printers().Printers()) {
        printers.push_back(FromRecord(record));
        anyDefault = anyDefault || record.isDefault;
    }
    // The emptiness test runs before the PDF file is appended, so the file is the default only
    // when the service lists no printer.
    printers.push_back(PdfPrinter(printers.empty()));
    // More than one entry means the front one is a service printer. With this step the list always
    // holds a default, even when the service names none.
    if (!anyDefault && printers.size() > 1) printers.front().isDefault = true;
    return printers;
}

std::optional<PrinterInfo> FindPrinter(const std::string& name) {
    for (PrinterInfo& printer : ListPrinters()) {
        // The list is a temporary of this call, so the match can be moved out with its papers
        // instead of copied.
        if (printer.name == name) return std::move(printer);
    }
    return std::nullopt;
}

std::string NoPrinterText(const std::vector<PrinterInfo>& printers) {
    // Judges the list the caller already shows. This test comes first because asking the service
    // whether it answers can mean waiting for a connection.
    if (std::any_of(printers.begin(), printers.end(),
                    [](const PrinterInfo& p) { return !p.isPdf; }))
        return {};
    if (!Printers().Answers())
        return "The print system does not answer, so its printers cannot be listed. Start the "
               "print service (CUPS), then open this dialog again. Until then the pages can be "
               "printed into a PDF file.";
    return "No printer is set up on this computer. Printers are added in the desktop's printer "
           "settings, or in the print server's pages at http://localhost:631. Until then the "
           "pages can be printed into a PDF file.";
}

std::string PrinterTroubleText(const std::string& name) {
    // The PDF file is recognised by name before the lookup, so printing into it needs no query of
    // the service.
    if (name == kPdfPrinterName || FindPrinter(name)) return {};
    // The display form is only for the message; the lookup above uses the name as stored.
    const std::string shown = DisplayName(name);
    if (!Printers().Answers())
        return StrFormat("The print system does not answer, so the printer \"%s\" cannot print. "
                         "Start the print service (CUPS) and print again, or print into a PDF "
                         "file.",
                         shown.c_str());
    return StrFormat("The printer \"%s\" is no longer available. Choose another printer and "
                     "print again.",
                     shown.c_str());
}

std::string DefaultPrinterName() {
    for (const PrinterInfo& printer : ListPrinters()) {
        if (printer.isDefault) return printer.name;
    }
    return kPdfPrinterName;
}

std::size_t FindPaper(const std::vector<PaperInfo>& papers, WORD code, int width, int height) {
    // An answer of 0 can mean the first paper or no match, and it is no valid index into an empty
    // list. ResolvePaper calls MatchingPaper directly because it must tell these cases apart.
    return MatchingPaper(papers, code, width, height).value_or(0);
}

PrintSettings DefaultPrintSettings(const std::string& printerName) {
    PrintSettings settings;
    settings.printerName = printerName.empty() ? DefaultPrinterName() : printerName;
    // A printer that is not found, or has no papers, leaves the record's own paper defaults in
    // place; the check for papers also guards the index below.
    if (const std::optional<PrinterInfo> printer = FindPrinter(settings.printerName);
        printer && !printer->papers.empty()) {
        const PaperInfo& paper = printer->papers[printer->defaultPaper];
        settings.paperCode = paper.code;
        settings.paperWidth = paper.width;
        settings.paperHeight = paper.height;
        settings.paperName = paper.name;
    }
    return settings;
}

// Changes the settings in place. The printer name may already be filled in when the answer is
// false, but the paper is untouched then.
bool ResolvePaper(PrintSettings& settings) {
    if (settings.printerName.empty()) settings.printerName = DefaultPrinterName();
    const std::optional<PrinterInfo> printer = FindPrinter(settings.printerName);
    if (!printer) return false;
    // With no papers to compare against, the caller's paper is accepted as it stands.
    if (printer->papers.empty()) return true;
    // Code 0 means no paper was chosen and takes the printer's default. An unlisted code leaves
    // the index empty, which is kept apart from index 0 so that an own size can still be accepted.
    std::optional<std::size_t> index =
        settings.paperCode == 0 ? printer->defaultPaper
                                : MatchingPaper(printer->papers, settings.paperCode,
                                                settings.paperWidth, settings.paperHeight);
    if (!index && settings.paperCode == DMPAPER_USER && settings.paperWidth > 0 &&
        settings.paperHeight > 0) {
        // An exact size of the caller's own that the printer does not list.
        const int width = settings.paperWidth, height = settings.paperHeight;
        settings.paperWidth = std::min(width, height);
        settings.paperHeight = std::max(width, height);
        // A name left from an earlier paper would no longer describe this size.
        settings.paperName.clear();
        return true;
    }
    // An unlisted code ends at the first paper, not the default one, and so does a DMPAPER_USER
    // paper without a positive size. Code, size and name are then overwritten together so that
    // they agree; the orientation is left alone.
    const PaperInfo& paper = printer->papers[index.value_or(0)];
    settings.paperCode = paper.code;
    settings.paperWidth = paper.width;
    settings.paperHeight = paper.height;
    settings.paperName = paper.name;
    return true;
}

}  // namespace kovanta
