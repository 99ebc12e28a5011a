// The printer DC: a device context whose pages go to a print job. Each page is drawn at the
// printer's resolution into a page image the size of the printable area (HORZRES x VERTRES,
// with the paper's size and the unprintable margin in PHYSICALWIDTH/HEIGHT and
// PHYSICALOFFSETX/Y) and handed to the job's sink at EndPage. ResetDC between pages changes the
// paper or its orientation for the pages that follow.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/printsettings.h"

class QImage;

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;  // null: the printer of the DC
    LPCSTR lpszDatatype;
    DWORD fwType;
};

constexpr int SP_ERROR = -1;

namespace kovanta {

// One page of a printer: its resolution, the paper's size and the printable area, in device
// pixels. The printable area lies within the paper.
struct PrinterPage {
    int dpiX = 300;
    int dpiY = 300;
    int paperWidth = 0;
    int paperHeight = 0;
    int printableLeft = 0;
    int printableTop = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// Where a printer DC's pages go (a printer queue or a PDF file; platform/ui makes them). A
// failing call has told the user why already.
class PageSink {
public:
    virtual ~PageSink() = default;
    // The page that the current settings give.
    virtual PrinterPage Page() const = 0;
    // New settings for the pages that follow (ResetDC); false when the sink refuses them.
    virtual bool Reset(const PrintSettings& settings) = 0;
    virtual bool StartDoc(const std::string& docName) = 0;
    // One page: the printable area at Page()'s size and resolution.
    virtual bool PrintPage(const QImage& page) = 0;
    virtual bool EndDoc() = 0;
    // Drops the document; nothing of it remains.
    virtual void AbortDoc() = 0;
    // Tells the user that a page of `width` x `height` pixels cannot be drawn (no memory for
    // its image); the document is aborted after.
    virtual void TellNoRoomForPage(int width, int height) = 0;
};

HDC CreatePrinterDC(std::unique_ptr<PageSink> sink);

}  // namespace kovanta

// Returns a job number above 0, or SP_ERROR (also when a document is already open).
int StartDoc(HDC dc, const DOCINFO* info);
// Each returns a value above 0, or SP_ERROR when the DC has no open document (or page), or the
// sink failed; a failure in StartPage or EndPage aborts the document.
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// New settings for the pages that follow; refused (null) inside a page. Answers the DC.
HDC ResetDC(HDC dc, const kovanta::PrintSettings* settings);
