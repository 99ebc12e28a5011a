// The printer DC's documents and pages over a page sink.

#include "platform/gdi/printdc.h"

#include <QImage>

#include "platform/gdi/gdiimpl.h"

namespace kovanta::gdi {
namespace {

// Runs a print job behind a device context: a PrinterDc, owned by the Dc, holds the sink and the
// page image that dc->target points at. StartDoc opens the job, StartPage puts up a white page,
// EndPage hands it to the sink, and EndDoc closes the job. The inDoc and inPage flags refuse calls
// that come out of order. A failed page goes through Abort, which drops the whole document, as
// does destroying the state while a document is open.
struct PrinterDc : PrinterState {
    explicit PrinterDc(std::unique_ptr<PageSink> s) : sink(std::move(s)) {}
    ~PrinterDc() override {
        if (inDoc) sink->AbortDoc();
    }
    std::unique_ptr<PageSink> sink;
    QImage page;  // the page being drawn; a one-pixel stand-in outside pages
    bool inDoc = false;
    // True only while inDoc is true, so EndPage can test this flag alone.
    bool inPage = false;
    // Counts the documents that the sink accepted on this DC. It is raised before it is returned,
    // so the first job is 1.
    int jobs = 0;
};

PrinterDc* FindPrinter(HDC handle, Dc** dcOut = nullptr) {
    Dc* dc = FindDc(handle);
    if (!dc || !dc->printer) return nullptr;
    if (dcOut) *dcOut = dc;
    // The unchecked cast holds as long as dc->printer is filled with a PrinterDc, as
    // CreatePrinterDC does.
    return static_cast<PrinterDc*>(dc->printer.get());
}

QImage StandIn() {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The device capabilities of the sink's current page.
void Describe(Dc& dc, const PrinterPage& page) {
    dc.caps.technology = DT_RASPRINTER;
    dc.caps.dpiX = page.dpiX;
    dc.caps.dpiY = page.dpiY;
    dc.caps.horzRes = page.printableWidth;
    dc.caps.vertRes = page.printableHeight;
    dc.caps.physicalWidth = page.paperWidth;
    dc.caps.physicalHeight = page.paperHeight;
    dc.caps.physicalOffsetX = page.printableLeft;
    dc.caps.physicalOffsetY = page.printableTop;
    // The RGB32 page takes 32 bits per pixel in memory, but only 24 of them carry colour.
    dc.caps.bitsPixel = 24;
}

void Abort(PrinterDc& printer, Dc& dc) {
    printer.sink->AbortDoc();
    printer.inDoc = printer.inPage = false;
    printer.page = StandIn();
    dc.target = &printer.page;
}

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

namespace kovanta {

HDC CreatePrinterDC(std::unique_ptr<PageSink> sink) {
    if (!sink) return nullptr;
    auto printer = std::make_unique<PrinterDc>(std::move(sink));
    printer->page = StandIn();
    HDC handle = CreateImageDC(&printer->page, DeviceDescription{DT_RASPRINTER});
    Dc* dc = FindDc(handle);
    if (!dc) return nullptr;
    // Must come before the move below, which leaves `printer` null. The move keeps the PrinterDc
    // at its address, so the DC's pointer to `page` stays good.
    Describe(*dc, printer->sink->Page());
    dc->printer = std::move(printer);
    return handle;
}

}  // namespace kovanta

int StartDoc(HDC handle, const DOCINFO* info) {
    PrinterDc* printer = FindPrinter(handle);
    if (!printer || printer->inDoc) return SP_ERROR;
    const char* name = info && info->lpszDocName ? info->lpszDocName : "";
    if (!printer->sink->StartDoc(name)) return SP_ERROR;
    printer->inDoc = true;
    return ++printer->jobs;
}

int StartPage(HDC handle) {
    Dc* dc = nullptr;
    PrinterDc* printer = FindPrinter(handle, &dc);
    if (!printer || !printer->inDoc || printer->inPage) return SP_ERROR;
    // The size is read afresh for each page, so a ResetDC between pages takes effect here.
    const int width = dc->caps.horzRes, height = dc->caps.vertRes;
    QImage page(width, height, QImage::Format_RGB32);
    if (page.isNull()) {
        printer->sink->TellNoRoomForPage(width, height);
        Abort(*printer, *dc);
        return SP_ERROR;
    }
    // A new QImage has undefined pixels; unfilled, they would be printed.
    page.fill(Qt::white);
    printer->page = std::move(page);
    dc->target = &printer->page;
    printer->inPage = true;
    return 1;
}

int EndPage(HDC handle) {
    Dc* dc = nullptr;
    PrinterDc* printer = FindPrinter(handle, &dc);
    if (!printer || !printer->inPage) return SP_ERROR;
    printer->inPage = false;
    const bool printed = printer->sink->PrintPage(printer->page);
    // Frees the full-size image at once and gives the DC a valid target until the next StartPage.
    printer->page = StandIn();
    dc->target = &printer->page;
    if (!printed) {
        Abort(*printer, *dc);
        return SP_ERROR;
    }
    return 1;
}

int EndDoc(HDC handle) {
    Dc* dc = nullptr;
    PrinterDc* printer = FindPrinter(handle, &dc);
    if (!printer || !printer->inDoc) return SP_ERROR;
    // Finishes a page left open. If that fails, EndPage has already aborted the document, so the
    // sink's EndDoc must not follow.
    if (printer->inPage && EndPage(handle) == SP_ERROR) return SP_ERROR;
    // Cleared before the sink answers, so even a failed EndDoc is not followed by an abort from
    // the destructor.
    printer->inDoc = false;
    return printer->sink->EndDoc() ? 1 : SP_ERROR;
}

int AbortDoc(HDC handle) {
    Dc* dc = nullptr;
    PrinterDc* printer = FindPrinter(handle, &dc);
    if (!printer || !printer->inDoc) return SP_ERROR;
    Abort(*printer, *dc);
    return 1;
}

HDC ResetDC(HDC handle, const kovanta::PrintSettings* settings) {
    Dc* dc = nullptr;
    PrinterDc* printer = FindPrinter(handle, &dc);
    if (!printer || !settings || printer->inPage) return nullptr;
    // A refusal returns before Describe, leaving the old capabilities in force.
    if (!printer->sink->Reset(*settings)) return nullptr;
    Describe(*dc, printer->sink->Page());
    return handle;
}

int CDC::StartDoc(LPCSTR docName) {
    // `docName` may be null; the free StartDoc then puts an empty name in its place.
    DOCINFO info{sizeof(DOCINFO), docName, nullptr, nullptr, 0};
    return ::StartDoc(m_hDC, &info);
}
int CDC::StartDoc(DOCINFO* info) { return ::StartDoc(m_hDC, info); }
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
BOOL CDC::ResetDC(const kovanta::PrintSettings* settings) {
    return ::ResetDC(m_hDC, settings) ? TRUE : FALSE;
}
