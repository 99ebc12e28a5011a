// pageshot pages OUT.png [--ratio N]
// pageshot print OUT.pdf
//
// pages: draws sample album pages as the album view shows them into a PNG for a person to look
// at: a Letter portrait page with two pictures (one turned a quarter), a picture that cannot be
// decoded, a cell without a file and a text box, selected, focused and with drop marks; beside
// it the album view's placeholder page on A4 landscape; below both the same pages at half the
// zoom. The canvas is painted at the device-pixel ratio N (1 to 4, 1 by default), so the PNG is
// N times its size.
// print: prints the same Letter page and a Letter landscape page with the pictures in four
// places into a PDF file, as the album prints; rasterise it (pdftoppm) to look at it.
// Pictures are generated into a temporary folder and removed afterwards.
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "album/albumcursor.h"
#include "album/albumpage.h"
#include "album/exchangedata.h"
#include "album/layout.h"
#include "album/pageowner.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"

namespace {

constexpr int kWidth = 1060;
constexpr int kHeight = 900;
constexpr COLORREF kViewBackground = 0xFFFFFF;

class SampleAlbum : public IPageOwner {
public:
    SampleAlbum(double width, double height) : width_(width), height_(height) {}
    void GetPaperSize(double& width, double& height) const override {
        width = width_;
        height = height_;
    }
    std::string GetAlbumTitle() const override { return "Summer holidays"; }
    void ChangeCell(int, int, const std::string&, BOOL) override {}

private:
    double width_, height_;
};

int Usage() {
    std::fprintf(stderr, "usage: pageshot pages OUT.png [--ratio N]\n       pageshot print OUT.pdf\n");
    return 2;
}

// A picture of w x h: a diagonal gradient with a dark bar along its top, so its turn shows.
bool WritePicture(const std::string& path, int w, int h) {
    namespace imaging = kovanta::imaging;
    imaging::Bitmap bitmap(w, h, imaging::PixelLayout::Bgr24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int r = 255 * x / w, g = 255 * y / h, b = 160;
            bitmap.SetPixel(x, y, y < h / 8 ? RGB(40, 40, 40) : RGB(r, g, b));
        }
    }
    imaging::SaveOptions options;
    options.format = imaging::kFormatPng;
    try {
        imaging::SaveImageFile(bitmap, path, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pageshot: cannot write %s: %s\n", path.c_str(), error.what());
        return false;
    }
    return true;
}

bool WriteBytes(const std::string& path, const char* bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fputs(bytes, file) >= 0;
    return std::fclose(file) == 0 && ok;
}

CLItem TextPlace(RECT r) {
    CExchangeItem item(XPID_IMAGE);
    item.GetProp(XPID_TEXTRECT).SetRect(r);
    return CLItem(item);
}

// Four pictures in a 2 x 2 grid above a text place, on a Letter portrait layout in micrometres.
CLayout PortraitLayout() {
    const CLItem places[] = {CLItem(RECT{12700, 12700, 104775, 104775}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{111125, 12700, 203200, 104775}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{12700, 111125, 104775, 203200}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{111125, 111125, 203200, 203200}, RECT{0, 0, 0, 0}),
                             TextPlace(RECT{12700, 209550, 203200, 266700}), CLItem()};
    return CLayout(places, 215900, 279400);
}

// The album view's sample page: A4 landscape, four pictures each with a text rectangle.
CLayout PlaceholderLayout() {
    const CLItem places[] = {
        CLItem(RECT{12700, 12700, 143510, 88900}, RECT{12700, 92608, 143510, 100228}),
        CLItem(RECT{153670, 12700, 284480, 88900}, RECT{153670, 93142, 284480, 100762}),
        CLItem(RECT{12700, 109017, 143510, 185217}, RECT{12700, 188925, 143510, 196545}),
        CLItem(RECT{153670, 109017, 284480, 185217}, RECT{153670, 188925, 284480, 196545}),
        CLItem()};
    return CLayout(places, 297000, 210000);
}

// Prints the pages into the PDF file `out` on Letter paper at 150 dots per inch.
int PrintPages(std::initializer_list<CAlbumPage*> pages, const std::string& out) {
    PRINTDLG pd{};
    pd.devMode.printerName = kovanta::kPdfPrinterName;
    pd.devMode.paperCode = 1;
    pd.devMode.resolution = 150;
    pd.devMode.pdfPath = out;
    CDC dc;
    dc.Attach(kovanta::CreatePrinterDC(pd.devMode));
    if (dc.StartDoc("pageshot") <= 0) return 1;
    std::vector<std::string> unprinted;
    for (CAlbumPage* page : pages) {
        if (!page->PrintPage(&dc, &pd, &unprinted)) {
            dc.AbortDoc();
            return 1;
        }
    }
    if (dc.EndDoc() <= 0) return 1;
    std::printf("%s: %zu pages\n", out.c_str(), pages.size());
    for (const std::string& path : unprinted) std::printf("not printed: %s\n", path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc != 3 && argc != 5) return Usage();
    const std::string mode = argv[1];
    if (mode != "pages" && !(mode == "print" && argc == 3)) return Usage();
    const std::string out = argv[2];
    int ratio = 1;
    if (argc == 5) {
        if (std::string(argv[3]) != "--ratio") return Usage();
        ratio = std::atoi(argv[4]);
        if (ratio < 1 || ratio > 4) return Usage();
    }

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "pageshot: no temporary folder\n");
        return 1;
    }
    const std::string base = folder.path().toStdString();
    const std::string wide = base + "/wide.png", tall = base + "/tall.png",
                      broken = base + "/broken.jpg";
    if (!WritePicture(wide, 480, 320) || !WritePicture(tall, 300, 450) ||
        !WriteBytes(broken, "this is no picture")) {
        return 1;
    }

    SampleAlbum letter(8.5, 11), a4(210 / 25.4, 297 / 25.4);
    const CLayout portraitLayout = PortraitLayout();
    const CLayout placeholderLayout = PlaceholderLayout();
    CAlbumPage photos, placeholder;
    photos.BuildFromLayout(&portraitLayout, 0, &letter);
    photos.SetPageIndex(0);
    photos.GetCell(0)->SetFilePath(wide);
    photos.GetCell(1)->SetFilePath(tall);
    photos.GetCell(1)->SetImageRotation(90);
    photos.GetCell(2)->SetFilePath(broken);
    photos.GetCell(4)->SetText("Beach, August\nThe long walk");
    if (mode == "print") {
        CAlbumPage landscape;
        landscape.BuildFromLayout(&placeholderLayout, 1, &letter);
        const std::string pictures[] = {tall, wide, broken, wide};
        for (int i = 0; i < 4; ++i) {
            landscape.GetCell(i)->SetFilePath(pictures[i]);
            landscape.GetCell(i)->SetText(i == 2 ? "No picture here" : "Sea side");
        }
        return PrintPages({&photos, &landscape}, out);
    }
    photos.GetCell(0)->SetState(CItem::ST_SEL | CItem::ST_FOC, 1);
    photos.SetState(CItem::ST_SEL | CItem::ST_FOC, 1);
    placeholder.BuildFromLayout(&placeholderLayout, 1, &a4);
    placeholder.SetState(CItem::ST_EMPTY, 1);
    for (int i = 0; i < placeholder.GetCellCount(); ++i)
        placeholder.GetCell(i)->SetState(CItem::ST_EMPTY, 1);

    QImage image(kWidth * ratio, kHeight * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    HDC hdc = kovanta::CreateImageDC(&image);
    {
        CDC dc;
        dc.Attach(hdc);
        const CRect all(0, 0, kWidth, kHeight);
        dc.FillSolidRect(&all, kViewBackground);
        // 40 pixels an inch on top, 20 below; each page in the box its album asks for.
        int top = 0;
        for (const double zoom : {40.0, 20.0}) {
            double w = 0, h = 0;
            photos.GetPreviewScale(&w, &h);
            photos.SetFrameRect(0, top, int(w * zoom), top + int(h * zoom));
            placeholder.GetPreviewScale(&w, &h);
            const int left = int(13 * zoom);
            placeholder.SetFrameRect(left, top, left + int(w * zoom), top + int(h * zoom));
            photos.LayoutCells();
            placeholder.LayoutCells();
            // Drop marks: beside the page and before the second picture.
            CAlbumCursor atPage;
            atPage.SetPageSnapshot(CItem::HT_PAGE | CItem::HT_TAIL);
            photos.MarkDropTarget(nullptr, &atPage, TRUE, 1);
            CAlbumCursor onCell;
            onCell.SetImageIndex(1);
            photos.MarkDropTarget(nullptr, &onCell, TRUE, 0);
            photos.Draw(&dc);
            placeholder.Draw(&dc);
            top += int(15 * zoom);
        }
        dc.Detach();
    }
    ::DeleteDC(hdc);
    if (!image.save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "pageshot: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s %dx%d\n", out.c_str(), image.width(), image.height());
    return 0;
}
