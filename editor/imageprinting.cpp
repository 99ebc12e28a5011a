#include "editor/imageprinting.h"

#include <algorithm>

#include "imaging/error.h"
#include "imaging/paint.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printdc.h"
#include "platform/ui/printjob.h"

namespace kovanta::editor {
namespace {

// The printer DC belongs to the job.
struct JobDC : CDC {
    ~JobDC() override {
        if (m_hDC) DeleteDC();
    }
};

}  // namespace

bool PrintPicture(const kovanta::imaging::Bitmap& picture, const PrintJob& job) {
    kovanta::PrintSettings settings = job.settings;
    // The copies are repeated here, never also by the printer.
    settings.copies = 1;
    JobDC dc;
    if (!dc.Attach(kovanta::CreatePrinterDC(settings))) return false;
    if (dc.StartDoc(job.documentName.c_str()) <= 0) return false;
    const kovanta::PrinterPage page = kovanta::PageOf(settings);
    const PlacedImage placed =
        PlaceImageOnPage(page, picture.Width(), picture.Height(), picture.xDpi, picture.yDpi, job.layout);
    // Drawing is in printable-area coordinates; what lies outside the page is cut off.
    const RECT printable{0, 0, page.printableWidth, page.printableHeight};
    RECT clip{};
    ::IntersectRect(&clip, &placed.rect, &printable);
    for (int copy = 0; copy < std::max(1, job.copies); ++copy) {
        if (dc.StartPage() <= 0) return false;  // the DC aborted the document
        try {
            kovanta::imaging::PaintBitmap(dc, picture, placed.rect, &clip);
        } catch (const kovanta::imaging::ImagingError&) {
            dc.AbortDoc();
            throw;
        }
        if (dc.EndPage() <= 0) return false;
    }
    return dc.EndDoc() > 0;
}

}  // namespace kovanta::editor
