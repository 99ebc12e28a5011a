// Where the printers come from: one replaceable service that lists the printers the system
// knows, with their state, texts and papers, answers a printer's unprintable margins and opens
// the device that a job's pages are painted on. The default service asks Qt's printer support
// and CUPS; tests and tools install a service of their own.
#pragma once

#include <QPageSize>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/printsettings.h"

class QPagedPaintDevice;

namespace kovanta {

// CUPS printer states.
constexpr int kCupsIdle = 3;
constexpr int kCupsProcessing = 4;
constexpr int kCupsStopped = 5;

// A printer as the system describes it.
struct PrinterRecord {
    std::string name;
    std::string location;
    std::string description;
    std::string driver;  // make and model
    bool isDefault = false;
    int state = kCupsIdle;
    std::vector<std::string> stateReasons;  // IPP keywords, "media-jam-error", ...
    std::vector<QPageSize> pageSizes;
    QPageSize defaultPageSize;
};

// Unprintable margins in tenths of a millimetre, for the paper upright.
struct PaperMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // Every printer, in the system's order; asked afresh on every call. None while the print
    // system does not answer.
    virtual std::vector<PrinterRecord> Printers() = 0;
    // Whether the print system answers now: false when it is set up but its server does not
    // take a connection (stopped, or not started yet). A system without a print server at all
    // answers, with no printers.
    virtual bool Answers() = 0;
    // The printer's unprintable margins for the settings' paper.
    virtual PaperMargins Margins(const PrintSettings& settings) = 0;
    // The device that the pages of a job for `settings` are painted on, set to the settings'
    // paper, orientation and resolution and to one copy: the caller repeats the pages for
    // more. Null with a reason when the printer cannot be opened.
    virtual std::unique_ptr<QPagedPaintDevice> OpenDevice(const PrintSettings& settings,
                                                          std::string* error) = 0;
};

// The service in force (the default one over Qt and CUPS until another is installed). Set
// returns the service installed before; null puts the default back. The caller keeps the
// service alive while it is installed.
PrinterService& Printers();
PrinterService* SetPrinterService(PrinterService* service);

}  // namespace kovanta
