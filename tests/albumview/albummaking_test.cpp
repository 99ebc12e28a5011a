// The first album a user makes, from the Add Page dialog to paper: the page the dialog adds has
// its paper's real size in the file, after reopening and on the printed page.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <memory>
#include <string>
#include <vector>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/albumservices.h"
#include "album/layoutlist.h"
#include "albumview/addpagedlg.h"
#include "data/ids/kovanta.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/gdi/dc.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"
#include "platform/ui/winapi.h"
#include "tests/albumview/addpageanswer.h"
#include "tests/albumview/albumviewfixture.h"
#include "tests/support/files.h"
#include "tests/support/pdfpages.h"
#include "tests/support/printedplace.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

// The program's own dialogs: the real Add Page dialog.
class RealDialogs : public IAlbumDialogs {
public:
    std::unique_ptr<IPageChooser> MakePageChooser() override {
        return std::make_unique<CAddPageDlg>();
    }
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override { return nullptr; }
};

TEST_F(AlbumViewTest, AnAlbumMadeThroughTheAddPageDialogKeepsItsPaperInTheFileAndOnPaper) {
    RealDialogs dialogs;
    IAlbumDialogs* previousDialogs = SetAlbumDialogs(&dialogs);
    CAddPageDlg::SetPaperFile(std::string(KOVANTA_DATA_DIR) + "/StdPaperSize.xml");
    auto layouts = std::make_unique<CLayoutList>();
    layouts->LoadLayoutFile(std::string(KOVANTA_DATA_DIR) + "/Layouts.xml");
    doc->SetLayoutList(std::move(layouts));
    Open(0);

    // Layout > Add Page: the dialog offers letter paper; a double click on "1 Photo" adds it.
    bool answered = false;
    DoubleClickFirstLayoutWhenUp("1 Photo", &answered);
    view->SendMessage(WM_COMMAND, ID_PAGE_ADD);
    PumpPending();
    ASSERT_TRUE(answered);
    ASSERT_EQ(doc->GetPageCount(), 1);
    double width = 0, height = 0;
    doc->GetPaperSize(width, height);
    EXPECT_DOUBLE_EQ(width, 8.5);
    EXPECT_DOUBLE_EQ(height, 11.0);

    // A photo in the page's one place.
    imaging::Bitmap bitmap(300, 200, imaging::PixelLayout::Bgr24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) bitmap.SetPixel(x, y, RGB(30, 40, 220));
    const std::string photo = ScratchPath("photos/blue.png");
    imaging::SaveOptions options;
    options.format = imaging::kFormatPng;
    imaging::SaveImageFile(bitmap, photo, options);
    doc->ChangeCell(view, 0, 0, photo, TRUE);

    // Save As writes the paper in micrometres; reopening gives it back.
    const std::string path = ScratchPath("first.abm");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string bytes = ReadFileBytes(path);
    EXPECT_NE(bytes.find("<PageSize>215900 279400</PageSize>"), std::string::npos) << bytes;
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    doc->GetPaperSize(width, height);
    EXPECT_DOUBLE_EQ(width, 8.5);
    EXPECT_DOUBLE_EQ(height, 11.0);
    ASSERT_EQ(doc->GetPageCount(), 1);

    // Printed to the PDF printer: a letter page of 612 x 792 points with the photo in its place.
    PrintSettings settings;
    settings.printerName = kPdfPrinterName;
    settings.paperCode = 1;
    settings.resolution = 150;
    settings.pdfPath = ScratchPath("out/first.pdf");
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(settings)));
    PRINTDLG pd{};
    pd.devMode = settings;
    pd.devMode.copies = 1;
    ASSERT_TRUE(doc->PrintPages(&dc, &pd, CAlbumDoc::PRINT_ALL, nullptr));
    dc.DeleteDC();
    const std::vector<QImage> pages = RasterisePdf(settings.pdfPath, 72);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 612, 1);
    EXPECT_NEAR(pages[0].height(), 792, 1);
    const CAlbumPage* page = doc->GetPage(0);
    EXPECT_TRUE(PhotoFillsItsPlace(pages[0], page->GetCell(0)->GetRect(CImageItem::RK_IMAGE),
                                   page->GetLayoutSize(), QSize(300, 200), [](QRgb p) {
                                       return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90;
                                   }));

    CAddPageDlg::SetPaperFile(std::string());
    SetAlbumDialogs(previousDialogs);
}

}  // namespace
}  // namespace kovanta::test
