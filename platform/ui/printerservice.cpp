// The default printer service: the printers of Qt's printer support (over CUPS), with their
// state and state reasons asked of CUPS itself, since Qt reports neither the reasons nor a
// stopped queue. The CUPS library is loaded when the printers are first asked for, so that
// programs that never print do not load it and the libraries it brings.

#include "platform/ui/printerservice.h"

#include <QPageLayout>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace kovanta {
namespace {

struct CupsState {
    int state = kCupsIdle;
    std::vector<std::string> reasons;
};

std::vector<std::string> SplitReasons(const char* text) {
    std::vector<std::string> reasons;
    std::istringstream in(text ? text : "");
    std::string reason;
    while (std::getline(in, reason, ',')) {
        if (!reason.empty() && reason != "none") reasons.push_back(reason);
    }
    return reasons;
}

// The CUPS calls the service makes, from the library loaded at first use; null when it cannot
// be loaded (the states then come from Qt alone).
struct CupsCalls {
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpClose) close = nullptr;
};

template <typename Call>
bool Bind(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

const CupsCalls* Cups() {
    static const CupsCalls calls = [] {
        CupsCalls c;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return c;
        const bool all = Bind(library, "cupsGetDests2", c.getDests) &&
                         Bind(library, "cupsGetOption", c.getOption) &&
                         Bind(library, "cupsFreeDests", c.freeDests) &&
                         Bind(library, "cupsServer", c.server) &&
                         Bind(library, "ippPort", c.port) &&
                         Bind(library, "cupsEncryption", c.encryption) &&
                         Bind(library, "httpConnect2", c.connect) &&
                         Bind(library, "httpClose", c.close);
        if (!all) c = CupsCalls{};
        return c;
    }();
    return calls.getDests ? &calls : nullptr;
}

// How long the print server may take to accept a connection before it counts as not answering.
constexpr int kConnectMilliseconds = 3000;

// Whether the CUPS server takes a connection. A local server whose socket folder is missing has
// not run since the computer started: there is no print system to answer, which counts as one
// that answers with no printers.
bool CupsAnswers() {
    const CupsCalls* cups = Cups();
    if (!cups) return true;
    const char* server = cups->server();
    if (!server || !*server) return true;
    if (http_t* http = cups->connect(server, cups->port(), nullptr, AF_UNSPEC, cups->encryption(),
                                     1, kConnectMilliseconds, nullptr)) {
        cups->close(http);
        return true;
    }
    if (server[0] != '/') return false;
    std::string folder(server);
    folder.erase(folder.find_last_of('/') + 1);
    struct stat status {};
    return stat(folder.c_str(), &status) != 0;
}

// The state and state reasons of every CUPS queue by name.
std::map<std::string, CupsState> CupsStates() {
    std::map<std::string, CupsState> states;
    const CupsCalls* cups = Cups();
    if (!cups) return states;
    cups_dest_t* dests = nullptr;
    const int count = cups->getDests(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (dest.instance) continue;
        CupsState& state = states[dest.name];
        if (const char* value = cups->getOption("printer-state", dest.num_options, dest.options))
            state.state = std::atoi(value);
        state.reasons = SplitReasons(
            cups->getOption("printer-state-reasons", dest.num_options, dest.options));
    }
    cups->freeDests(count, dests);
    return states;
}

int StateOf(const QPrinterInfo& info) {
    switch (info.state()) {
        case QPrinter::Active: return kCupsProcessing;
        case QPrinter::Aborted:
        case QPrinter::Error: return kCupsStopped;
        default: return kCupsIdle;
    }
}

QPageSize PageSizeOf(const PrintSettings& settings) {
    return QPageSize(QSizeF(settings.paperWidth / 10.0, settings.paperHeight / 10.0),
                     QPageSize::Millimeter, QString::fromStdString(settings.paperName));
}

QPageLayout::Orientation OrientationOf(const PrintSettings& settings) {
    return settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait;
}

class QtPrinterService : public PrinterService {
public:
    std::vector<PrinterRecord> Printers() override {
        const std::map<std::string, CupsState> states = CupsStates();
        std::vector<PrinterRecord> printers;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            PrinterRecord record;
            record.name = info.printerName().toStdString();
            record.location = info.location().toStdString();
            record.description = info.description().toStdString();
            record.driver = info.makeAndModel().toStdString();
            record.isDefault = info.isDefault();
            if (auto it = states.find(record.name); it != states.end()) {
                record.state = it->second.state;
                record.stateReasons = it->second.reasons;
            } else {
                record.state = StateOf(info);
            }
            for (const QPageSize& size : info.supportedPageSizes()) record.pageSizes.push_back(size);
            record.defaultPageSize = info.defaultPageSize();
            printers.push_back(std::move(record));
        }
        return printers;
    }

    bool Answers() override { return CupsAnswers(); }

    PaperMargins Margins(const PrintSettings& settings) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(settings.printerName));
        if (info.isNull() || settings.paperWidth <= 0 || settings.paperHeight <= 0) return {};
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setPageSize(PageSizeOf(settings));
        printer.setPageOrientation(QPageLayout::Portrait);
        QPageLayout layout = printer.pageLayout();
        layout.setUnits(QPageLayout::Millimeter);
        const QMarginsF m = layout.minimumMargins();
        auto tenths = [](double mm) { return int(std::lround(mm * 10)); };
        return {tenths(m.left()), tenths(m.top()), tenths(m.right()), tenths(m.bottom())};
    }

    std::unique_ptr<QPagedPaintDevice> OpenDevice(const PrintSettings& settings,
                                                  std::string* error) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(settings.printerName));
        if (info.isNull()) {
            if (error) *error = "The printer is not available.";
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setResolution(settings.resolution);
        printer->setPageSize(PageSizeOf(settings));
        printer->setPageOrientation(OrientationOf(settings));
        printer->setFullPage(true);  // painted from the paper's corner
        printer->setCopyCount(1);
        printer->setCollateCopies(false);
        if (!printer->isValid()) {
            if (error) *error = "The printer cannot be opened.";
            return nullptr;
        }
        return printer;
    }
};

QtPrinterService& DefaultService() {
    static QtPrinterService service;
    return service;
}

PrinterService* g_service = nullptr;

}  // namespace

PrinterService& Printers() { return g_service ? *g_service : DefaultService(); }

PrinterService* SetPrinterService(PrinterService* service) {
    PrinterService* previous = &Printers();
    g_service = service;
    return previous;
}

}  // namespace kovanta
