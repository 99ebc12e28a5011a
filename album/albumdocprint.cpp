// How the album prints: the print dialog on the album's own paper (the PDF file is always among
// its printers), then the pages of the job on one printer DC, each page in its own orientation,
// once per copy; the images that could not be printed are named after the job.
#include "album/albumdoc.h"

#include "album/albummessage.h"
#include "album/albumpage.h"
#include "album/albumstrings.h"
#include "album/papersize.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/gdi/dc.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "uikit/base/printerutils.h"

#include <algorithm>
#include <cmath>

namespace {

int TenthsOfMillimetre(double inches) { return int(std::lround(inches * 254.0)); }

}  // namespace

kovanta::PrintSettings CAlbumDoc::AlbumPrintSettings() {
    kovanta::PrintSettings settings = kovanta::DefaultPrintSettings();
    const CPaperSize* known = FindStdPaperSize(paperWidth_, paperHeight_);
    // A paper without a code of its own is asked for by its exact size.
    printerPaperCode_ = known ? known->GetPrinterPaperCode() : DMPAPER_USER;
    settings.paperCode = printerPaperCode_;
    settings.paperWidth = TenthsOfMillimetre(std::min(paperWidth_, paperHeight_));
    settings.paperHeight = TenthsOfMillimetre(std::max(paperWidth_, paperHeight_));
    settings.paperName = known ? known->GetDisplayName() : paperName_;
    return settings;
}

void CAlbumDoc::PrintAlbum() {
    const int count = GetPageCount();
    if (count <= 0) return;
    DWORD flags = PD_RETURNDC | PD_COLLATE | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES;
    if (!HasSelectedPage()) flags |= PD_NOSELECTION;
    CPrintDialog dialog(FALSE, flags);
    dialog.m_pd.nMinPage = dialog.m_pd.nFromPage = 1;
    dialog.m_pd.nMaxPage = dialog.m_pd.nToPage = WORD(std::min(count, 0xFFFF));
    dialog.m_pd.devMode = AlbumPrintSettings();
    if (dialog.DoModal() != IDOK) return;
    CDC dc;
    if (!dc.Attach(dialog.GetPrinterDC())) return;
    DWORD width = 0, height = 0;
    if (!GetDevModePaperSize(dialog.GetDevMode(), &width, &height)) {
        // The printer went away, the print system stopped answering, or the printer lists no
        // paper: the job ends here, and the user learns why.
        const std::string& name = dialog.GetDevMode()->printerName;
        std::string why = kovanta::PrinterTroubleText(name);
        if (why.empty())
            why = kovanta::StrFormat("The printer \"%s\" lists no paper, so the album cannot be "
                                     "printed on it. Choose another printer and print again.",
                                     kovanta::DisplayName(name).c_str());
        AfxMessageBox(why.c_str(), MB_OK | MB_ICONSTOP);
        return;
    }
    const int mode = dialog.PrintRange() ? PRINT_RANGE
                     : dialog.PrintSelection() ? PRINT_SELECTION
                                               : PRINT_ALL;
    std::vector<std::string> unprinted;
    PrintPages(&dc, &dialog.m_pd, mode, &unprinted);
    if (unprinted.empty()) return;
    std::string text = kovanta::AlbumString(IDS_ALBUM_NOT_PRINTED);
    for (const std::string& path : unprinted) text += "\n" + path;
    kovanta::AlbumMessageBox(text);
}

BOOL CAlbumDoc::PrintPages(CDC* dc, PRINTDLG* pd, int mode, std::vector<std::string>* unprinted) {
    if (dc->StartDoc(GetTitle()) <= 0) return FALSE;
    // The printer DC prints each page once; the copies are repeated here, never by both.
    const int copies = std::max<int>(
        1, (pd->Flags & PD_USEDEVMODECOPIES) ? pd->devMode.copies : pd->nCopies);
    int first = 0, last = GetPageCount() - 1;
    if (mode == PRINT_RANGE) {
        first = pd->nFromPage - 1;
        last = std::min(last, pd->nToPage - 1);
    }
    std::vector<std::string> failed;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = std::max(first, 0); i <= last; ++i) {
            CAlbumPage* page = GetPage(i);
            if (!page) continue;
            if (mode == PRINT_SELECTION && !page->IsSelected() && page->CountCells(CItem::ST_SEL) == 0)
                continue;
            if (!page->PrintPage(dc, pd, &failed)) {
                dc->AbortDoc();
                return FALSE;
            }
        }
    }
    if (dc->EndDoc() <= 0) return FALSE;
    if (unprinted) {
        for (const std::string& path : failed) {
            if (std::find(unprinted->begin(), unprinted->end(), path) == unprinted->end())
                unprinted->push_back(path);
        }
    }
    return TRUE;
}
