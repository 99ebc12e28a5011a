// A printer service for tests and screenshots: printers as the test describes them, margins
// per printer, and devices that write each job into a PDF file of its own in a folder, so that
// what a printer received can be rasterised and checked. Installed for as long as it lives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/printerservice.h"

namespace kovanta::test {

class FakePrinterService : public PrinterService {
public:
    // Jobs go to `jobFolder`/job-<n>.pdf.
    explicit FakePrinterService(std::string jobFolder);
    ~FakePrinterService() override;
    FakePrinterService(const FakePrinterService&) = delete;
    FakePrinterService& operator=(const FakePrinterService&) = delete;

    // A printer record with its papers, the first being its default.
    static PrinterRecord Printer(const std::string& name, std::vector<QPageSize> papers,
                                 bool isDefault = false);
    void Remove(const std::string& name);

    std::vector<PrinterRecord> printers;
    // False: the print system does not answer, and no printer is listed.
    bool answering = true;
    std::map<std::string, PaperMargins> margins;  // by printer name; none when missing
    // Filled as jobs are opened: the settings each device was opened with and its file.
    std::vector<PrintSettings> opened;
    std::vector<std::string> jobFiles;

    std::vector<PrinterRecord> Printers() override;
    bool Answers() override { return answering; }
    PaperMargins Margins(const PrintSettings& settings) override;
    std::unique_ptr<QPagedPaintDevice> OpenDevice(const PrintSettings& settings,
                                                  std::string* error) override;

private:
    std::string jobFolder_;
    PrinterService* previous_;
};

}  // namespace kovanta::test
