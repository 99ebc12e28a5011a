/*
 * Stands in for the printer service while the object lives, answering from in-memory lists and
 * turning print jobs into PDF files. The constructor installs it through SetPrinterService and the
 * destructor puts back what that call returned, so nested fakes must end in reverse order.
 */
#include "tests/support/fakeprinterservice.h"

#include <QPageLayout>
#include <QPdfWriter>

#include <algorithm>

namespace kovanta::test {

FakePrinterService::FakePrinterService(std::string jobFolder)
    : jobFolder_(std::move(jobFolder)), previous_(SetPrinterService(this)) {}

FakePrinterService::~FakePrinterService() { SetPrinterService(previous_); }

PrinterRecord FakePrinterService::Printer(const std::string& name, std::vector<QPageSize> papers,
                                          bool isDefault) {
    PrinterRecord record;
    record.name = name;
    record.location = name + " room";
    record.description = name + " printer";
    record.driver = "Generic " + name + " driver";
    record.isDefault = isDefault;
    // The first paper becomes the default, and has to be read before the list is moved away below.
    if (!papers.empty()) record.defaultPageSize = papers.front();
    record.pageSizes = std::move(papers);
    return record;
}

void FakePrinterService::Remove(const std::string& name) {
    std::erase_if(printers, [&](const PrinterRecord& p) { return p.name == name; });
}

std::vector<PrinterRecord> FakePrinterService::Printers() {
    return answering ? printers : std::vector<PrinterRecord>{};
}

// Looks only at the margins map: a printer without an entry gets default margins, whether or not
// it is listed.
PaperMargins FakePrinterService::Margins(const PrintSettings& settings) {
    const auto it = margins.find(settings.printerName);
    return it == margins.end() ? PaperMargins{} : it->second;
}

std::unique_ptr<QPagedPaintDevice> FakePrinterService::OpenDevice(const PrintSettings& settings,
                                                                  std::string* error) {
    const bool known = answering && std::any_of(printers.begin(), printers.end(),
                                   [&](const PrinterRecord& p) { return p.name == settings.printerName; });
    // A refused job leaves no trace: `opened` and `jobFiles` grow only past this point, so they
    // gain entries in step.
    if (!known) {
        if (error) *error = "no such printer";
        return nullptr;
    }
    opened.push_back(settings);
    // Numbered from the count before the push, so the first file is job-1.pdf.
    jobFiles.push_back(jobFolder_ + "/job-" + std::to_string(jobFiles.size() + 1) + ".pdf");
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(jobFiles.back()));
    writer->setResolution(settings.resolution);
    return writer;
}

}  // namespace kovanta::test
