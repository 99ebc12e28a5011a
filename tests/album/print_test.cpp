// Album printing: a three-page album printed into a PDF file and onto a printer with margins,
// rasterised with pdftoppm and checked where the page geometry puts each photo; copies, ranges
// and the selection; the album's own paper in the print dialog; the images that could not be
// printed.
#include "album/albumpage.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/gdi/dc.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/fakeprinterservice.h"
#include "tests/support/files.h"
#include "tests/support/pdfpages.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

#include <QPageSize>
#include <QSizeF>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace imaging = kovanta::imaging;
using kovanta::PrintSettings;
using kovanta::test::FakePrinterService;
using kovanta::test::ScratchPath;

namespace {

constexpr int kRasterDpi = 40;

QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

bool Near(QRgb a, QRgb b, int tolerance = 40) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The pixels of `page` inside `area` that are near `colour`: how many, and their bounding box.
struct Found {
    int count = 0;
    QRect box;
};
Found FindColour(const QImage& page, QRgb colour, QRect area) {
    Found found;
    area = area.intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!Near(page.pixel(x, y), colour)) continue;
            ++found.count;
            found.box = found.box.united(QRect(x, y, 1, 1));
        }
    }
    return found;
}

// "P" or "L" for each page, by its shape.
std::string Orientations(const std::vector<QImage>& pages) {
    std::string text;
    for (const QImage& page : pages) text += page.width() < page.height() ? 'P' : 'L';
    return text;
}

// A test album (two image places above a text place on each page) on Letter: a portrait
// page with a red and a blue photo and a text, a landscape page with a green photo and a file
// that is no picture, and a portrait page with a magenta photo turned a quarter and a place
// without a file. An office printer with unprintable margins stands beside the PDF file.
class AlbumPrintTest : public AlbumDocFixture {
protected:
    static constexpr COLORREF kRed = RGB(220, 30, 30);
    static constexpr COLORREF kBlue = RGB(30, 30, 220);
    static constexpr COLORREF kGreen = RGB(30, 170, 30);
    static constexpr COLORREF kMagenta = RGB(200, 40, 200);
    static constexpr COLORREF kTextBox = 0xDBDBDB;

    AlbumPrintTest() : service_(ScratchPath("jobs/")) {
        service_.printers.push_back(FakePrinterService::Printer(
            "Office",
            {QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4),
             QPageSize(QSizeF(4, 6), QPageSize::Inch)},
            true));
        service_.margins["Office"] = {64, 51, 64, 127};
    }

    void SetUp() override {
        AlbumDocFixture::SetUp();
        SetPaper(8.5, 11);
        doc->SetTitle("Summer");
    }

    void SetPaper(double width, double height) {
        paperWidth_ = width;
        paperHeight_ = height;
        doc->SetPaperSize(width, height);
    }

    std::string Photo(const std::string& name, COLORREF colour, int width, int height) {
        imaging::Bitmap bitmap(width, height, imaging::PixelLayout::Bgr24);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, colour);
        }
        const std::string path = ScratchPath("photos/" + name + ".png");
        imaging::SaveOptions options;
        options.format = imaging::kFormatPng;
        imaging::SaveImageFile(bitmap, path, options);
        return path;
    }

    // Two image places side by side above a text place, in micrometres of the page's paper as
    // album layouts are, so that the text box's font has its real size.
    static std::unique_ptr<CLayout> PaperLayout(int width, int height) {
        const auto at = [](int size, int tenths) { return size * tenths / 1000; };
        CExchangeItem text(XPID_IMAGE);
        text.GetProp(XPID_TEXTRECT).SetRect(at(width, 100), at(height, 786), at(width, 900),
                                            at(height, 929));
        const CLItem places[] = {
            CLItem(RECT{at(width, 100), at(height, 71), at(width, 480), at(height, 714)},
                   RECT{0, 0, 0, 0}),
            CLItem(RECT{at(width, 520), at(height, 71), at(width, 900), at(height, 714)},
                   RECT{0, 0, 0, 0}),
            CLItem(text), CLItem()};
        return std::make_unique<CLayout>(places, width, height);
    }

    CAlbumPage* AddPage(BYTE orientation) {
        const int inch = 25400;
        const double width = std::min(paperWidth_, paperHeight_) * inch;
        const double height = std::max(paperWidth_, paperHeight_) * inch;
        const std::unique_ptr<CLayout> pageLayout =
            orientation ? PaperLayout(int(height), int(width)) : PaperLayout(int(width), int(height));
        auto* page = new CAlbumPage(doc.get());
        page->BuildFromLayout(pageLayout.get(), orientation, doc.get());
        doc->InsertPageAt(doc->GetPageCount(), page);
        return page;
    }

    void MakeThreePages() {
        // The photos have about the shape of their places, so each one fills its place.
        CAlbumPage* first = AddPage(0);
        first->GetCell(0)->SetFilePath(Photo("red", kRed, 160, 350));
        first->GetCell(1)->SetFilePath(Photo("blue", kBlue, 160, 350));
        first->GetCell(2)->SetText("Summer");
        CAlbumPage* second = AddPage(1);
        second->GetCell(0)->SetFilePath(Photo("green", kGreen, 230, 300));
        broken_ = ScratchPath("photos/broken.jpg");
        kovanta::test::WriteFileBytes(broken_, "this is no picture");
        second->GetCell(1)->SetFilePath(broken_);
        second->GetCell(2)->SetText("Broken");
        CAlbumPage* third = AddPage(0);
        third->GetCell(0)->SetFilePath(Photo("magenta", kMagenta, 350, 160));
        third->GetCell(0)->SetImageRotation(90);
    }

    // The raster rectangle of a cell's image (or text) part on its page.
    QRect CellPart(int page, int cell, UINT kind) const {
        const CAlbumPage* p = doc->GetPage(page);
        const RECT r = p->GetCell(cell)->GetRect(kind);
        const SIZE layoutSize = p->GetLayoutSize();
        const double sx = p->GetPaperWidth() * kRasterDpi / layoutSize.cx;
        const double sy = p->GetPaperHeight() * kRasterDpi / layoutSize.cy;
        return QRect(QPoint(int(r.left * sx), int(r.top * sy)),
                     QPoint(int(r.right * sx) - 1, int(r.bottom * sy) - 1));
    }

    PrintSettings Target(const std::string& printer) const {
        PrintSettings settings;
        settings.printerName = printer;
        settings.paperCode = 1;
        settings.resolution = 150;
        if (printer == kovanta::kPdfPrinterName) settings.pdfPath = ScratchPath("out/album.pdf");
        return settings;
    }

    // Prints a job on a printer DC for `settings` and answers the pages that reached the paper.
    std::vector<QImage> Print(const PrintSettings& settings, int mode, int copies,
                              std::vector<std::string>* unprinted, WORD from = 1, WORD to = 1) {
        CDC dc;
        EXPECT_TRUE(dc.Attach(kovanta::CreatePrinterDC(settings)));
        PRINTDLG pd{};
        pd.Flags = PD_USEDEVMODECOPIES;
        pd.devMode = settings;
        pd.devMode.copies = short(copies);
        pd.nFromPage = from;
        pd.nToPage = to;
        EXPECT_TRUE(doc->PrintPages(&dc, &pd, mode, unprinted));
        const std::string file =
            settings.pdfPath.empty() && !service_.jobFiles.empty() ? service_.jobFiles.back()
                                                                   : settings.pdfPath;
        return kovanta::test::RasterisePdf(file, kRasterDpi);
    }

    FakePrinterService service_;
    std::string broken_;
    double paperWidth_ = 8.5, paperHeight_ = 11;
};

TEST_F(AlbumPrintTest, ThreePagesLandWhereTheGeometryPutsThem) {
    MakeThreePages();
    for (const std::string& printer : {std::string(kovanta::kPdfPrinterName), std::string("Office")}) {
        SCOPED_TRACE(printer);
        std::vector<std::string> unprinted;
        const std::vector<QImage> pages = Print(Target(printer), CAlbumDoc::PRINT_ALL, 1, &unprinted);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(Orientations(pages), "PLP");
        EXPECT_NEAR(pages[1].width(), 11 * kRasterDpi, 1);
        EXPECT_NEAR(pages[1].height(), 8.5 * kRasterDpi, 1);

        struct Placed {
            int page, cell;
            COLORREF colour;
        } const photos[] = {{0, 0, kRed}, {0, 1, kBlue}, {1, 0, kGreen}, {2, 0, kMagenta}};
        for (const Placed& photo : photos) {
            SCOPED_TRACE(photo.page * 10 + photo.cell);
            const QRect part = CellPart(photo.page, photo.cell, CImageItem::RK_IMAGE);
            const Found found =
                FindColour(pages[std::size_t(photo.page)], ToQRgb(photo.colour),
                           pages[std::size_t(photo.page)].rect());
            // Inside its part (a pixel of rounding either way) and filling nearly all of it.
            EXPECT_TRUE(part.adjusted(-1, -1, 1, 1).contains(found.box))
                << "part " << part.x() << "," << part.y() << " " << part.width() << "x"
                << part.height() << " found " << found.box.x() << "," << found.box.y() << " "
                << found.box.width() << "x" << found.box.height();
            EXPECT_GT(found.count, part.width() * part.height() * 8 / 10);
        }
        // The file that is no picture: its error text in red inside its part, and its text box.
        const QRect broken = CellPart(1, 1, CImageItem::RK_IMAGE);
        const Found red = FindColour(pages[1], qRgb(255, 0, 0), pages[1].rect());
        EXPECT_GT(red.count, 10);
        EXPECT_TRUE(broken.contains(red.box));
        for (const auto& [page, cell] : {std::pair{0, 2}, std::pair{1, 2}}) {
            const QRect box = CellPart(page, cell, CImageItem::RK_TEXT);
            EXPECT_TRUE(Near(pages[std::size_t(page)].pixel(box.left() + 3, box.center().y()),
                             ToQRgb(kTextBox), 12));
        }
        // The place without a file prints nothing: white where it is.
        const QRect empty = CellPart(2, 1, CImageItem::RK_IMAGE);
        EXPECT_EQ(pages[2].pixel(empty.center()), qRgb(255, 255, 255));
        EXPECT_EQ(unprinted, std::vector<std::string>{broken_});
    }
    EXPECT_EQ(service_.opened.size(), 1u);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(AlbumPrintTest, CopiesRangesAndTheSelectionPrintTheirPagesOncePerCopy) {
    MakeThreePages();
    doc->GetPage(1)->SetState(CItem::ST_SEL, 1);
    doc->GetPage(2)->GetCell(1)->SetState(CItem::ST_SEL, 1);
    struct Case {
        int mode, copies;
        WORD from, to;
        const char* pages;
    } cases[] = {
        {CAlbumDoc::PRINT_ALL, 1, 1, 1, "PLP"},
        {CAlbumDoc::PRINT_ALL, 2, 1, 1, "PLPPLP"},
        {CAlbumDoc::PRINT_RANGE, 1, 2, 3, "LP"},
        {CAlbumDoc::PRINT_RANGE, 3, 1, 1, "PPP"},
        // The second page is selected; the third holds a selected cell.
        {CAlbumDoc::PRINT_SELECTION, 2, 1, 1, "LPLP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " x" + std::to_string(c.copies));
        std::vector<std::string> unprinted;
        PrintSettings settings = Target(kovanta::kPdfPrinterName);
        settings.resolution = 30;
        EXPECT_EQ(Orientations(Print(settings, c.mode, c.copies, &unprinted, c.from, c.to)),
                  c.pages);
        // The broken image is named once, however often its page was printed.
        const bool brokenPrinted = std::string(c.pages).find('L') != std::string::npos;
        EXPECT_EQ(unprinted.size(), brokenPrinted ? 1u : 0u);
    }
}

TEST_F(AlbumPrintTest, ThePrintSettingsAskForTheAlbumsOwnPaper) {
    struct Case {
        double width, height;
        WORD code;
        int tenthsWide, tenthsHigh;
    } cases[] = {
        {8.5, 11, 1, 2159, 2794},
        {8.268, 11.693, 9, 2100, 2970},
        {4, 6, DMPAPER_USER, 1016, 1524},
        {6, 4, DMPAPER_USER, 1016, 1524},
        {3.94, 5.83, 43, 1001, 1481},
        // A paper the built-in table does not know: its exact size.
        {5, 7, DMPAPER_USER, 1270, 1778},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        doc->SetPaperSize(c.width, c.height);
        const PrintSettings settings = doc->AlbumPrintSettings();
        EXPECT_EQ(settings.printerName, "Office");
        EXPECT_EQ(settings.paperCode, c.code);
        EXPECT_EQ(settings.paperWidth, c.tenthsWide);
        EXPECT_EQ(settings.paperHeight, c.tenthsHigh);
        EXPECT_EQ(doc->GetPrinterPaperCode(), c.code);
    }
}

TEST_F(AlbumPrintTest, PrintAlbumSendsTheAlbumsPaperAndNamesTheImagesNotPrinted) {
    struct Case {
        double width, height;
        const char* printer;
        QPageSize listed;
        int tenthsWide, tenthsHigh;
    } cases[] = {
        {4, 6, "Office", QPageSize(QSizeF(4, 6), QPageSize::Inch), 1016, 1524},
        {3.94, 5.83, "Postcard", QPageSize(QPageSize::Postcard), 1000, 1480},
        {8.5, 11, "Office", QPageSize(QPageSize::Letter), 2159, 2794},
    };
    service_.printers.push_back(FakePrinterService::Printer(
        "Postcard", {QPageSize(QPageSize::Letter), QPageSize(QPageSize::Postcard)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer + std::string(" ") + std::to_string(c.width));
        doc->ClearAlbum();
        SetPaper(c.width, c.height);
        MakeThreePages();
        messages.texts.clear();
        QString paperLine;
        kovanta::test::WhenModal([&](QDialog* d) {
            auto* printer = d->findChild<QComboBox*>("printer");
            printer->setCurrentIndex(printer->findText(c.printer));
            paperLine = d->findChild<QLabel*>("paperLine")->text();
            d->findChild<QSpinBox*>("copies")->setValue(2);
            d->findChild<QPushButton*>("ok")->click();
        });
        doc->PrintAlbum();
        ASSERT_FALSE(service_.opened.empty());
        const PrintSettings& sent = service_.opened.back();
        EXPECT_EQ(sent.printerName, c.printer);
        EXPECT_EQ(sent.paperWidth, c.tenthsWide);
        EXPECT_EQ(sent.paperHeight, c.tenthsHigh);
        EXPECT_EQ(sent.copies, 1);
        EXPECT_TRUE(paperLine.startsWith(c.listed.name())) << paperLine.toStdString();
        // Two copies of three pages: six pages, not two times six.
        EXPECT_EQ(kovanta::test::RasterisePdf(service_.jobFiles.back(), 10).size(), 6u);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find("could not be printed"), std::string::npos);
        EXPECT_NE(messages.texts[0].find(broken_), std::string::npos);
    }
}

// The print server stopped, or the printer removed, while the dialog is open: Print ends with
// the reason, in the words a printer DC of the editor's print path uses for the same cause.
TEST_F(AlbumPrintTest, APrinterLostWhileTheDialogIsOpenIsToldAndNothingPrints) {
    const struct {
        const char* what;
        bool stopService;
        const char* told;
    } cases[] = {
        {"removed", false, "\"Office\" is no longer available"},
        {"print system stopped", true, "The print system does not answer"},
    };
    MakeThreePages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinterService service(ScratchPath("lost/"));
        service.printers = service_.printers;
        messages.texts.clear();
        kovanta::test::WhenModal([&](QDialog* d) {
            auto* printer = d->findChild<QComboBox*>("printer");
            printer->setCurrentIndex(printer->findText("Office"));
            if (c.stopService)
                service.answering = false;
            else
                service.Remove("Office");
            d->findChild<QPushButton*>("ok")->click();
        });
        doc->PrintAlbum();
        EXPECT_TRUE(service.opened.empty());
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find(c.told), std::string::npos) << messages.texts[0];
        CDC dc;
        PrintSettings office = doc->AlbumPrintSettings();
        office.printerName = "Office";
        ASSERT_TRUE(dc.Attach(kovanta::CreatePrinterDC(office)));
        EXPECT_EQ(dc.StartDoc("photo"), SP_ERROR);
        ASSERT_EQ(messages.texts.size(), 2u);
        EXPECT_EQ(messages.texts[1], messages.texts[0]);
    }
}

}  // namespace
