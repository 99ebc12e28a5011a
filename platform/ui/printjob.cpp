#include "platform/ui/printjob.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QIODevice>
#include <QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/atomicfile.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printers.h"

namespace kovanta {
namespace {

// The PDF file being written: the writer's bytes go into the atomic writer's temporary file,
// which replaces the target only when the document ends.
class PdfFile : public QIODevice {
public:
    // False, with the reason, when the target cannot be written (a link of another user's on
    // the way, a folder or pipe in its place, no room).
    bool Begin(const std::string& path, std::string& why) {
        if (!file_.Begin(path)) {
            why = file_.ErrorText();
            return false;
        }
        return open(QIODevice::WriteOnly);
    }
    bool Commit(std::string& why) {
        close();
        if (file_.Commit()) return true;
        why = file_.ErrorText();
        return false;
    }
    void Discard() {
        close();
        file_.Discard();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        return file_.Write(data, std::size_t(size)) ? size : -1;
    }

private:
    AtomicFile file_;
};

bool IsPdf(const PrintSettings& settings) { return settings.printerName == kPdfPrinterName; }

// In whole pixels; a size beyond what an int holds stops at its end.
int ToPixels(int tenthsOfMillimetre, int dpi) {
    const double pixels = std::round(double(tenthsOfMillimetre) * dpi / 254.0);
    return int(std::clamp(pixels, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

void Tell(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONSTOP); }

// The whole paper as Qt lays it out: no margins, since the page image carries its own.
QPageLayout FullPageLayout(const PrintSettings& settings) {
    const QPageSize size(QSizeF(settings.paperWidth / 10.0, settings.paperHeight / 10.0),
                         QPageSize::Millimeter, QString::fromStdString(settings.paperName));
    return QPageLayout(size,
                       settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

class DeviceSink : public PageSink {
public:
    explicit DeviceSink(const PrintSettings& settings) : settings_(settings) {
        ResolvePaper(settings_);
        page_ = PageOf(settings_);
    }
    ~DeviceSink() override { AbortDoc(); }

    PrinterPage Page() const override { return page_; }

    // Takes the paper and orientation; the printer and the file stay those of the DC.
    bool Reset(const PrintSettings& settings) override {
        PrintSettings next = settings_;
        next.paperCode = settings.paperCode;
        next.paperWidth = settings.paperWidth;
        next.paperHeight = settings.paperHeight;
        next.paperName = settings.paperName;
        next.orientation = settings.orientation;
        if (ResolvePaper(next)) {
            settings_ = next;
        } else {
            settings_.orientation = settings.orientation;  // a printer gone is told at StartDoc
        }
        page_ = PageOf(settings_);
        return true;
    }

    bool StartDoc(const std::string& docName) override {
        AbortDoc();
        if (IsPdf(settings_)) return OpenPdf(docName);
        if (const std::string trouble = PrinterTroubleText(settings_.printerName);
            !trouble.empty()) {
            Tell(trouble);
            return false;
        }
        std::string error;
        PrintSettings one = settings_;
        one.copies = 1;
        device_ = Printers().OpenDevice(one, &error);
        if (!device_) {
            Tell(StrFormat("The printer \"%s\" cannot print: %s", settings_.printerName.c_str(),
                           error.c_str()));
            return false;
        }
        if (auto* printer = dynamic_cast<QPrinter*>(device_.get()))
            printer->setDocName(QString::fromStdString(docName));
        return true;
    }

    bool PrintPage(const QImage& image) override {
        if (!device_) return false;
        device_->setPageLayout(FullPageLayout(settings_));
        if (painter_.isActive() ? !device_->newPage() : !painter_.begin(device_.get())) {
            Tell(StrFormat("The pages cannot be sent to \"%s\".", DisplayName(Target()).c_str()));
            return false;
        }
        painter_.drawImage(QRect(page_.printableLeft, page_.printableTop, image.width(),
                                 image.height()),
                           image);
        return true;
    }

    bool EndDoc() override {
        if (!device_) return false;
        // A printer's job is handed to the print system only now: one that has gone meanwhile,
        // or a print system that stopped answering, would lose it without a word.
        if (!file_ && painter_.isActive()) {
            if (const std::string trouble = PrinterTroubleText(settings_.printerName);
                !trouble.empty()) {
                Tell(trouble);
                AbortDoc();
                return false;
            }
        }
        const bool painted = painter_.isActive();
        if (painted) painter_.end();
        device_.reset();
        if (!file_) return true;
        std::unique_ptr<PdfFile> file = std::move(file_);
        if (!painted) {
            file->Discard();  // no pages, no file
            return true;
        }
        std::string why;
        if (!file->Commit(why)) {
            Tell(StrFormat("The PDF file %s cannot be written: %s",
                           DisplayName(settings_.pdfPath).c_str(), why.c_str()));
            return false;
        }
        return true;
    }

    void TellNoRoomForPage(int width, int height) override {
        Tell(StrFormat("A page of %d x %d pixels is too large to be printed on \"%s\". Choose a "
                       "smaller paper and print again.",
                       width, height, DisplayName(Target()).c_str()));
    }

    void AbortDoc() override {
        if (auto* printer = dynamic_cast<QPrinter*>(device_.get()); printer && painter_.isActive())
            printer->abort();
        if (painter_.isActive()) painter_.end();
        device_.reset();
        if (file_) file_->Discard();
        file_.reset();
    }

private:
    bool OpenPdf(const std::string& docName) {
        if (settings_.pdfPath.empty()) {
            Tell("Choose the PDF file to print into.");
            return false;
        }
        auto file = std::make_unique<PdfFile>();
        std::string why;
        if (!file->Begin(settings_.pdfPath, why)) {
            Tell(StrFormat("The PDF file %s cannot be written: %s",
                           DisplayName(settings_.pdfPath).c_str(), why.c_str()));
            return false;
        }
        auto writer = std::make_unique<QPdfWriter>(file.get());
        writer->setResolution(settings_.resolution);
        writer->setTitle(QString::fromStdString(docName));
        writer->setCreator(QStringLiteral("Kovanta"));
        writer->setPageLayout(FullPageLayout(settings_));
        file_ = std::move(file);
        device_ = std::move(writer);
        return true;
    }

    std::string Target() const { return IsPdf(settings_) ? settings_.pdfPath : settings_.printerName; }

    PrintSettings settings_;
    PrinterPage page_;
    std::unique_ptr<PdfFile> file_;  // declared before the device, which writes into it
    std::unique_ptr<QPagedPaintDevice> device_;
    QPainter painter_;
};

}  // namespace

PrinterPage PageOf(const PrintSettings& settings) {
    PrinterPage page;
    const int dpi = settings.resolution > 0 ? settings.resolution : 300;
    page.dpiX = page.dpiY = dpi;
    PaperMargins m = IsPdf(settings) ? PaperMargins{} : Printers().Margins(settings);
    int width = settings.paperWidth, height = settings.paperHeight;
    if (settings.orientation == DMORIENT_LANDSCAPE) {
        // The paper turned a quarter to the left: its top edge becomes the left one.
        std::swap(width, height);
        m = PaperMargins{m.top, m.right, m.bottom, m.left};
    }
    page.paperWidth = ToPixels(width, dpi);
    page.paperHeight = ToPixels(height, dpi);
    page.printableLeft = ToPixels(m.left, dpi);
    page.printableTop = ToPixels(m.top, dpi);
    page.printableWidth = std::max(0, page.paperWidth - page.printableLeft - ToPixels(m.right, dpi));
    page.printableHeight =
        std::max(0, page.paperHeight - page.printableTop - ToPixels(m.bottom, dpi));
    return page;
}

HDC CreatePrinterDC(const PrintSettings& settings) {
    return CreatePrinterDC(std::make_unique<DeviceSink>(settings));
}

}  // namespace kovanta
