// Printing: the printer and paper lists over a fake printer service, printer DCs and their
// pages, and what reaches a PDF file or a printer.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <sys/stat.h>

#include <algorithm>

#include "platform/gdi/gdiobject.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winthread.h"
#include "tests/support/fakeprinterservice.h"
#include "tests/support/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/pdfpages.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

using namespace kovanta;
using kovanta::test::FakePrinterService;

namespace {

// Two printers: the default office printer with margins and a stopped photo printer with a
// paper jam.
class PrintingTest : public ::testing::Test {
protected:
    // Constructing the fake service is enough for ListPrinters and the printer DCs to use it; some
    // tests construct a second one that takes over inside a loop.
    PrintingTest() : service_(test::ScratchPath("jobs/")) {
        service_.printers.push_back(FakePrinterService::Printer(
            "Office",
            {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter),
             QPageSize(QSizeF(4, 6), QPageSize::Inch)},
            true));
        PrinterRecord photo = FakePrinterService::Printer(
            "Photo", {QPageSize(QSizeF(4, 6), QPageSize::Inch), QPageSize(QPageSize::A5)});
        photo.state = kCupsStopped;
        photo.stateReasons = {"media-jam-error"};
        service_.printers.push_back(photo);
        // Left, top, right and bottom in tenths of a millimetre on the upright page.
        service_.margins["Office"] = {50, 60, 70, 80};
        // Message boxes are answered with IDOK at once and their text is kept, so a test can check
        // what the user was told without a box waiting for a click.
        previousBox_ = ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                messages_.push_back(text);
                return IDOK;
            });
    }
    // The handler captures this fixture, so it must be taken out before the fixture's members go.
    ~PrintingTest() override { ui::SetMessageBoxHandler(previousBox_); }

    FakePrinterService service_;
    std::vector<std::string> messages_;
    ui::MessageBoxHandler previousBox_;
};

TEST(PaperFromPageSize, CodesFromQtAndExactSizesForPapersWithoutOne) {
    // Sizes are in tenths of a millimetre: 8.5 inches are 215.9 mm, so Letter is 2159 wide, and 4
    // x 6 inches become 1016 x 1524.
    struct Case {
        QPageSize size;
        WORD code;
        int width, height;
    } cases[] = {
        {QPageSize(QPageSize::Letter), 1, 2159, 2794},
        {QPageSize(QPageSize::Legal), 5, 2159, 3556},
        {QPageSize(QPageSize::A3), 8, 2970, 4200},
        {QPageSize(QPageSize::A4), 9, 2100, 2970},
        {QPageSize(QPageSize::A5), 11, 1480, 2100},
        // Sizes with no code of their own keep their exact size.
        {QPageSize(QSizeF(4, 6), QPageSize::Inch), DMPAPER_USER, 1016, 1524},
        {QPageSize(QPageSize::B5), DMPAPER_USER, 1760, 2500},
        // A size given lying down is listed upright.
        {QPageSize(QSizeF(6, 4), QPageSize::Inch), DMPAPER_USER, 1016, 1524},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.name().toStdString());
        const PaperInfo paper = PaperFromPageSize(c.size);
        EXPECT_EQ(paper.code, c.code);
        EXPECT_EQ(paper.width, c.width);
        EXPECT_EQ(paper.height, c.height);
        // The name comes from the size as given, so the 6 x 4 inch paper keeps its own name
        // although its sides are listed the other way round.
        EXPECT_EQ(paper.name, c.size.name().toStdString());
    }
}

TEST(PrinterStatusWord, FromTheCupsStateAndItsReasons) {
    // The word joins the bit for the state with the bits for the reasons. "media-jam-error" loses
    // its ending and gives the paper jam bit. For a reason without a bit of its own the ending
    // decides: an error gives the general error bit, a warning gives nothing.
    struct Case {
        const char* what;
        int state;
        std::vector<std::string> reasons;
        DWORD status;
    } cases[] = {
        {"idle", kCupsIdle, {}, 0},
        {"printing", kCupsProcessing, {}, PRINTER_STATUS_PRINTING},
        {"a stopped queue is paused", kCupsStopped, {}, PRINTER_STATUS_PAUSED},
        {"severity endings are dropped", kCupsIdle, {"media-jam-error", "offline-report"},
         PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_OFFLINE},
        {"paper out", kCupsIdle, {"media-empty-warning"}, PRINTER_STATUS_PAPER_OUT},
        {"toner", kCupsIdle, {"toner-low-report", "marker-supply-empty-error"},
         PRINTER_STATUS_TONER_LOW | PRINTER_STATUS_NO_TONER},
        {"cover", kCupsProcessing, {"cover-open-error"},
         PRINTER_STATUS_PRINTING | PRINTER_STATUS_DOOR_OPEN},
        {"an error no bit names", kCupsIdle, {"cups-missing-filter-error"}, PRINTER_STATUS_ERROR},
        {"a warning no bit names", kCupsIdle, {"other-warning"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrinterStatusWord(c.state, c.reasons), c.status);
    }
}

TEST(DefaultPrinterService, TheSystemsPrintersComeWithThePdfFileLast) {
    // Whatever printers this machine has (none, without a print server), the list answers and
    // ends with the PDF file, and the default printer is one of its entries.
    const std::vector<PrinterInfo> printers = ListPrinters();
    ASSERT_FALSE(printers.empty());
    EXPECT_TRUE(printers.back().isPdf);
    EXPECT_EQ(std::count_if(printers.begin(), printers.end(),
                            [](const PrinterInfo& p) { return p.isDefault; }),
              1);
    // The default name must lead back to an entry of the list. With no printers that entry is the
    // PDF file.
    EXPECT_TRUE(FindPrinter(DefaultPrinterName()).has_value());
}

TEST_F(PrintingTest, ListsTheServicesPrintersAndThePdfFileLast) {
    const std::vector<PrinterInfo> printers = ListPrinters();
    // The two printers of the fixture and the PDF file, which the service itself does not list.
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[0].name, "Office");
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_EQ(printers[0].location, "Office room");
    EXPECT_EQ(printers[0].driver, "Generic Office driver");
    EXPECT_EQ(printers[0].status, 0u);
    // Papers keep the order the service gave them: A4 is 9, Letter is 1, and the 4 x 6 inch paper
    // has no code and comes as DMPAPER_USER.
    ASSERT_EQ(printers[0].papers.size(), 3u);
    EXPECT_EQ(printers[0].papers[0].code, 9);
    EXPECT_EQ(printers[0].papers[1].code, 1);
    EXPECT_EQ(printers[0].papers[2].code, DMPAPER_USER);
    EXPECT_EQ(printers[1].name, "Photo");
    EXPECT_FALSE(printers[1].isDefault);
    EXPECT_EQ(printers[1].status, PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_JAM);
    EXPECT_TRUE(printers[2].isPdf);
    EXPECT_EQ(printers[2].name, kPdfPrinterName);
    EXPECT_FALSE(printers[2].isDefault);
    EXPECT_EQ(DefaultPrinterName(), "Office");
}

TEST_F(PrintingTest, WithoutAnyPrinterThePdfFileIsOfferedAndIsTheDefault) {
    // The service still answers, with an empty list. That is a different case from a service that
    // does not answer.
    service_.printers.clear();
    const std::vector<PrinterInfo> printers = ListPrinters();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_TRUE(printers[0].isPdf);
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_EQ(DefaultPrinterName(), kPdfPrinterName);
    const PrintSettings settings = DefaultPrintSettings();
    EXPECT_EQ(settings.printerName, kPdfPrinterName);
    // Just checks that some paper was chosen, not which one.
    EXPECT_GT(settings.paperWidth, 0);
    // The PDF file offers the photo sizes, 4 x 6 in with its exact size.
    const std::size_t photo = FindPaper(printers[0].papers, DMPAPER_USER, 1016, 1524);
    EXPECT_EQ(printers[0].papers[photo].name, "4 x 6 in");
}

TEST_F(PrintingTest, WithoutADefaultTheFirstPrinterIs) {
    // With no printer marked as default, the first in the list takes that place, both by name and
    // in the flag of its entry.
    service_.printers[0].isDefault = false;
    EXPECT_EQ(DefaultPrinterName(), "Office");
    EXPECT_TRUE(ListPrinters()[0].isDefault);
}

TEST_F(PrintingTest, SettingsTakeThePaperOfTheirCode) {
    // The first values are what the settings ask for, the want values what ResolvePaper leaves in
    // them. A code of 0 asks for nothing and gets the printer's first paper. An unlisted size of
    // 1778 x 1270 is kept but turned upright to 1270 x 1778, and its name stays empty.
    struct Case {
        const char* what;
        std::string printer;
        WORD code;
        int width, height;
        WORD wantCode;
        int wantWidth, wantHeight;
        std::string wantName;
    } cases[] = {
        {"the default printer's default paper", "", 0, 0, 0, 9, 2100, 2970, "A4"},
        {"a listed code", "Office", 1, 0, 0, 1, 2159, 2794, "Letter / ANSI A"},
        {"a code the printer lacks gives its first paper", "Office", 8, 0, 0, 9, 2100, 2970, "A4"},
        {"an exact size the printer lists", "Photo", DMPAPER_USER, 1016, 1524, DMPAPER_USER,
         1016, 1524, QPageSize(QSizeF(4, 6), QPageSize::Inch).name().toStdString()},
        {"the same size given turned", "Photo", DMPAPER_USER, 1524, 1016, DMPAPER_USER, 1016,
         1524, QPageSize(QSizeF(4, 6), QPageSize::Inch).name().toStdString()},
        {"an exact size the printer does not list is kept", "Office", DMPAPER_USER, 1778, 1270,
         DMPAPER_USER, 1270, 1778, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintSettings settings;
        settings.printerName = c.printer;
        settings.paperCode = c.code;
        settings.paperWidth = c.width;
        settings.paperHeight = c.height;
        // Works in place: an empty printer name is filled with the default printer, and the code,
        // size and name of the paper are all written back.
        ASSERT_TRUE(ResolvePaper(settings));
        EXPECT_EQ(settings.printerName, c.printer.empty() ? "Office" : c.printer);
        EXPECT_EQ(settings.paperCode, c.wantCode);
        EXPECT_EQ(settings.paperWidth, c.wantWidth);
        EXPECT_EQ(settings.paperHeight, c.wantHeight);
        EXPECT_EQ(settings.paperName, c.wantName);
    }
    PrintSettings gone;
    gone.printerName = "Basement";
    // An unknown printer name makes the call fail instead of falling back to the default printer.
    EXPECT_FALSE(ResolvePaper(gone));
}

TEST_F(PrintingTest, DeviceCapsGiveResolutionPaperAndPrintableArea) {
    // At 254 dpi a device pixel is a tenth of a millimetre.
    struct Case {
        const char* printer;
        short orientation;
        // On the upright page the printable width is 2100 - 50 - 70 = 1980 and its corner is at
        // (50, 60). On the page turned left the top margin of 60 moves to the left side and the
        // right margin of 70 to the top, so the corner is at (60, 70) and the width is 2970 - 60 -
        // 80 = 2830.
        int horzRes, vertRes, physicalWidth, physicalHeight, offsetX, offsetY;
    } cases[] = {
        {"Office", DMORIENT_PORTRAIT, 2100 - 50 - 70, 2970 - 60 - 80, 2100, 2970, 50, 60},
        // Turned a quarter to the left: the top margin is now on the left.
        {"Office", DMORIENT_LANDSCAPE, 2970 - 60 - 80, 2100 - 70 - 50, 2970, 2100, 60, 70},
        {kPdfPrinterName, DMORIENT_PORTRAIT, 2100, 2970, 2100, 2970, 0, 0},
        {kPdfPrinterName, DMORIENT_LANDSCAPE, 2970, 2100, 2970, 2100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + (c.orientation == DMORIENT_LANDSCAPE ? " landscape" : ""));
        PrintSettings settings;
        settings.printerName = c.printer;
        settings.paperCode = 9;
        settings.resolution = 254;
        CDC dc;
        // Made upright, then turned by ResetDC as a page that lies does it.
        ASSERT_TRUE(dc.Attach(CreatePrinterDC(settings)));
        settings.orientation = c.orientation;
        // ResetDC must bring all the capabilities below up to date, since the DC was made before
        // the orientation was set.
        ASSERT_TRUE(dc.ResetDC(&settings));
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 254);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 254);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), c.horzRes);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), c.vertRes);
        // HORZSIZE is in millimetres and covers the printable width, so 1980 pixels of a tenth of
        // a millimetre give 198.
        EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), c.horzRes / 10);
        // The physical size is the whole paper with its margins, unlike HORZRES and VERTRES.
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), c.physicalWidth);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), c.physicalHeight);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), c.offsetX);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), c.offsetY);
    }
}

// A page of the three-page document: its orientation, and the rectangle drawn on it in device
// pixels with its colour.
struct DrawnPage {
    // Decides the ResetDC before the page, and which way round CheckPages expects the sides of the
    // image.
    short orientation;
    RECT rect;
    COLORREF colour;
};

// The coordinates count from the corner of the printable area, which is why CheckPages takes that
// corner as an offset.
void DrawPage(CDC& dc, const DrawnPage& page) {
    CBrush brush(page.colour);
    dc.FillRect(&page.rect, &brush);
}

// COLORREF has red in its lowest byte and QRgb has blue there, so the value cannot be passed over
// as it is.
QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Allows less than 40 of difference in each channel for small changes on the way through the PDF.
// The page colours still cannot pass for white or for one another, as they differ by 150 or more
// in some channel.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Prints the pages through a printer DC at 50 dpi on A5 paper, one ResetDC before each.
void PrintDocument(const PrintSettings& base, const std::vector<DrawnPage>& pages,
                   int copies = 1) {
    // A copy, because the orientation changes from page to page.
    PrintSettings settings = base;
    CDC dc;
    // A failed ASSERT leaves this helper but not the test that called it, so the checks that
    // follow the call still run.
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(settings)));
    ASSERT_GT(dc.StartDoc("three pages"), 0);
    for (int copy = 0; copy < copies; ++copy) {
        // The whole document is repeated for each copy, so the copies come out collated: pages 1,
        // 2, 3 and then 1, 2, 3 again.
        for (const DrawnPage& page : pages) {
            settings.orientation = page.orientation;
            // Must come before StartPage, as ResetDC is refused while a page is open.
            ASSERT_TRUE(dc.ResetDC(&settings));
            ASSERT_GT(dc.StartPage(), 0);
            DrawPage(dc, page);
            ASSERT_GT(dc.EndPage(), 0);
        }
    }
    ASSERT_GT(dc.EndDoc(), 0);
}

// Checks each rasterised page (at the 50 dpi it was drawn at) for its size, its orientation and
// its rectangle, inside and just outside, shifted by the printable area's offset.
void CheckPages(const std::vector<QImage>& images, const std::vector<DrawnPage>& pages,
                QPoint offset = {}) {
    // A5 at 50 dpi: 148 x 210 mm.
    const int shortSide = 291, longSide = 413;
    // Fatal, because the loop below uses the page index on both lists.
    ASSERT_EQ(images.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const QImage& image = images[i];
        const bool landscape = pages[i].orientation == DMORIENT_LANDSCAPE;
        EXPECT_NEAR(image.width(), landscape ? longSide : shortSide, 1);
        EXPECT_NEAR(image.height(), landscape ? shortSide : longSide, 1);
        const RECT& r = pages[i].rect;
        // The image starts at the paper's corner but the rectangle was drawn from the printable
        // area's corner, so the offset is added. The middle of the rectangle is probed, away from
        // its edges.
        const QPoint inside = offset + QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_TRUE(Near(image.pixel(inside), ToQRgb(pages[i].colour)))
            << std::hex << image.pixel(inside);
        // The probes lie 3 pixels before the top-left corner and 2 past the excluded bottom-right
        // one, so a softened edge does not count. They show that the rectangle is neither shifted
        // nor enlarged.
        for (const QPoint outside : {offset + QPoint(r.left - 3, r.top - 3),
                                     offset + QPoint(r.right + 2, r.bottom + 2)})
            EXPECT_TRUE(Near(image.pixel(outside), qRgb(255, 255, 255)))
                << std::hex << image.pixel(outside);
    }
}

// An upright page is 291 x 413 pixels and a lying one 413 x 291. The third rectangle reaches down
// to y 400, which a page wrongly left lying could not hold.
const std::vector<DrawnPage> kThreePages = {
    {DMORIENT_PORTRAIT, {20, 30, 120, 80}, RGB(200, 0, 0)},
    // Beyond the upright page's width: only a page that really lies holds it.
    {DMORIENT_LANDSCAPE, {320, 150, 400, 270}, RGB(0, 150, 0)},
    {DMORIENT_PORTRAIT, {150, 330, 260, 400}, RGB(0, 0, 220)},
};

// 11 is the code of A5. The path matters to the PDF file; tests with a service printer leave it
// empty.
PrintSettings A5At50Dpi(const std::string& printer, const std::string& pdfPath = {}) {
    PrintSettings settings;
    settings.printerName = printer;
    settings.paperCode = 11;
    settings.resolution = 50;
    settings.pdfPath = pdfPath;
    return settings;
}

TEST_F(PrintingTest, APdfOfThreePagesKeepsEachPagesOrientation) {
    const std::string path = test::ScratchPath("out/three.pdf");
    PrintDocument(A5At50Dpi(kPdfPrinterName, path), kThreePages);
    // Rasterised at the resolution it was drawn at, so one device pixel is one image pixel and the
    // rectangles need no scaling.
    CheckPages(test::RasterisePdf(path, 50), kThreePages);
    EXPECT_TRUE(messages_.empty());
    // Only the finished file is left in its folder.
    EXPECT_EQ(QDir(QString::fromStdString(test::ScratchPath("out"))).entryList(QDir::Files),
              QStringList{"three.pdf"});
}

TEST_F(PrintingTest, APrinterGetsThePagesInsideItsMarginsAndOneCopyOfEach) {
    // 127 tenths of a millimetre are half an inch and 254 a whole one, hence 25 and 50 pixels.
    service_.margins["Photo"] = {127, 254, 0, 0};  // 25 and 50 pixels at 50 dpi, upright
    PrintSettings settings = A5At50Dpi("Photo");
    settings.copies = 3;
    const std::vector<DrawnPage> portrait = {kThreePages[0]};
    // The settings ask for three copies and the caller also prints its page three times. Were the
    // device to repeat the job as well, nine sheets would come out.
    PrintDocument(settings, portrait, 3);
    ASSERT_EQ(service_.opened.size(), 1u);
    EXPECT_EQ(service_.opened[0].copies, 1);
    EXPECT_EQ(service_.opened[0].paperCode, 11);
    // The fake service keeps each job as a PDF file, so a printer's output is checked in the same
    // way as the PDF printer's.
    const std::vector<QImage> images = test::RasterisePdf(service_.jobFiles[0], 50);
    // Three copies asked, three pages printed: the device itself was asked for one copy.
    CheckPages(images, {portrait[0], portrait[0], portrait[0]}, QPoint(25, 50));
}

TEST_F(PrintingTest, APdfInAReadOnlyFolderIsRefusedNamingThePathAndLeavesTheOldFile) {
    // Folder permissions do not hold back a process that may override them. Without this step the
    // file could be written in spite of mode 0555 and the test would prove nothing.
    ASSERT_TRUE(test::DropFileAccessOverride());
    const std::string folder = test::ScratchPath("locked");
    const std::string path = folder + "/album.pdf";
    test::WriteFileBytes(path, "old");
    // Without write permission on the folder no file can be created in it or renamed over the old
    // one, though the old file itself is still readable.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(A5At50Dpi(kPdfPrinterName, path))));
    EXPECT_EQ(dc.StartDoc("album"), SP_ERROR);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(path), std::string::npos) << messages_[0];
    // The failed start leaves no open document, so a caller that goes on regardless gets an error
    // for its page too.
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(test::ReadFileBytes(path), "old");
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"album.pdf"});
}

// The PDF file is saved as every file of the user's: a link that another user planted is not
// followed to the user's own file, and a pipe in the file's place is neither waited on nor
// replaced.
TEST_F(PrintingTest, APdfPathThroughAnotherUsersLinkOrOntoAPipeIsRefused) {
    const std::string folder = test::ScratchPath("hostile");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string mine = test::ScratchPath("mine.txt");
    test::WriteFileBytes(mine, "my text");
    const std::string pipe = folder + "/pipe.pdf";
    // Nothing reads from this pipe. An ordinary open for writing would wait for a reader and hang
    // the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = folder + "/link.pdf";
    ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
    // Giving the link to another user needs rights that a test run may not have. The link case is
    // then left out and the pipe case still runs.
    const bool otherUser = test::OtherUserUnavailable().empty();
    if (otherUser) {
        // lchown changes the owner of the link itself; chown would follow it and change the target
        // file.
        ASSERT_EQ(::lchown(link.c_str(), test::kOtherUid, test::kOtherUid), 0);
    }
    for (const std::string& path : {pipe, link}) {
        if (path == link && !otherUser) continue;
        SCOPED_TRACE(path);
        messages_.clear();
        CDC dc;
        ASSERT_TRUE(dc.Attach(CreatePrinterDC(A5At50Dpi(kPdfPrinterName, path))));
        EXPECT_EQ(dc.StartDoc("album"), SP_ERROR);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(path), std::string::npos) << messages_[0];
        // It says what is there, not the system's bare "Invalid argument".
        if (path == pipe)
            EXPECT_NE(messages_[0].find("is a pipe"), std::string::npos) << messages_[0];
    }
    // lstat looks at the entry without following it, so it tells whether the pipe and the link
    // themselves are still in place.
    struct stat st;
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::ReadFileBytes(mine), "my text");
    // QDir::System is needed for the pipe to be listed, and QDir::Hidden would show a temporary
    // file left behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"link.pdf", "pipe.pdf"}));
}

TEST_F(PrintingTest, AnAbortedOrEmptyPdfLeavesNoFile) {
    const std::string folder = test::ScratchPath("aborted");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // The first round aborts after a finished page, the second ends a document that has no page.
    // Ending an empty document counts as a success although it writes nothing.
    for (bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "aborted" : "no pages");
        CDC dc;
        ASSERT_TRUE(dc.Attach(CreatePrinterDC(A5At50Dpi(kPdfPrinterName, folder + "/a.pdf"))));
        ASSERT_GT(dc.StartDoc("album"), 0);
        if (abort) {
            ASSERT_GT(dc.StartPage(), 0);
            DrawPage(dc, kThreePages[0]);
            ASSERT_GT(dc.EndPage(), 0);
            EXPECT_GT(dc.AbortDoc(), 0);
            // The abort closed the document, so page calls fail from then on.
            EXPECT_EQ(dc.EndPage(), SP_ERROR);
        } else {
            EXPECT_GT(dc.EndDoc(), 0);
        }
        // Hidden files are listed too, so a leftover temporary file would be noticed.
        EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The two ways a chosen printer stops being there, and the words that tell each.
struct LostPrinter {
    const char* what;
    bool stopService;  // the print system stops answering; else the printer is removed
    const char* told;
};
const LostPrinter kLostPrinters[] = {
    {"removed", false, "is no longer available"},
    {"print system stopped", true, "The print system does not answer"},
};

// Stopping the service leaves its printer list as it was; it just no longer answers. Removing
// takes the one printer out while the service goes on answering.
void Lose(FakePrinterService& service, const LostPrinter& lost, const std::string& printer) {
    if (lost.stopService)
        service.answering = false;
    else
        service.Remove(printer);
}

// Lost before the document starts, it fails the start; lost while the pages were drawn, it
// fails the end, where the job would go to the print system: never in silence.
TEST_F(PrintingTest, APrinterLostBeforeOrWhilePrintingIsToldWhy) {
    for (const bool drawn : {false, true}) {
        for (const LostPrinter& lost : kLostPrinters) {
            SCOPED_TRACE(std::string(lost.what) + (drawn ? " while printing" : " before"));
            // A new service for each case, because Lose changes it for good. It takes the place of
            // the fixture's service until the end of the round.
            FakePrinterService service(test::ScratchPath("jobs/"));
            service.printers = service_.printers;
            messages_.clear();
            CDC dc;
            ASSERT_TRUE(dc.Attach(CreatePrinterDC(A5At50Dpi("Office"))));
            if (drawn) {
                ASSERT_GT(dc.StartDoc("album"), 0);
                ASSERT_GT(dc.StartPage(), 0);
                ASSERT_GT(dc.EndPage(), 0);
                EXPECT_TRUE(messages_.empty());
            }
            Lose(service, lost, "Office");
            // A print call reports failure as zero or less. Which call must fail depends on when
            // the printer was lost.
            EXPECT_LE(drawn ? dc.EndDoc() : dc.StartDoc("album"), 0);
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_NE(messages_[0].find("\"Office\""), std::string::npos) << messages_[0];
            EXPECT_NE(messages_[0].find(lost.told), std::string::npos) << messages_[0];
            // The message is exactly the text that PrinterTroubleText gives for this printer, so
            // the two cannot drift apart.
            EXPECT_EQ(messages_[0], PrinterTroubleText("Office"));
            // StartDoc is what opens the job at the service. A printer lost earlier leaves no job
            // there, and one lost later leaves the single job that could not be finished.
            EXPECT_EQ(service.opened.size(), drawn ? 1u : 0u);
        }
    }
}

// A page whose image cannot be made (a paper 20 km long, lying, at 1200 dpi: too wide for an
// image, which is refused before any memory is asked for) fails with a word, aborts the job
// and leaves no file.
TEST_F(PrintingTest, APageTooLargeForItsImageIsToldAndAbortsTheJob) {
    const std::string path = test::ScratchPath("huge/huge.pdf");
    PrintSettings settings = A5At50Dpi(kPdfPrinterName, path);
    settings.paperCode = DMPAPER_USER;
    settings.paperWidth = 1000;
    // 200000000 tenths of a millimetre are 20 km. At 1200 dpi that makes about 945 million pixels
    // along the lying page.
    settings.paperHeight = 200000000;
    settings.orientation = DMORIENT_LANDSCAPE;
    settings.resolution = 1200;
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(settings)));
    // The size does not stop the document from starting, because the image is made page by page in
    // StartPage.
    ASSERT_GT(dc.StartDoc("huge"), 0);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("too large to be printed"), std::string::npos) << messages_[0];
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);  // the document was aborted
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// An empty text means that the printer can be used, so callers can test the result before showing
// it.
TEST_F(PrintingTest, TheSameTroubleTextsForEveryPrinterAndNoneForOnesThatAreThere) {
    EXPECT_EQ(PrinterTroubleText("Office"), "");
    EXPECT_EQ(PrinterTroubleText(kPdfPrinterName), "");
    const std::string gone = PrinterTroubleText("Gone");
    EXPECT_NE(gone.find("\"Gone\" is no longer available"), std::string::npos) << gone;
    // Office is still in the list, but a service that does not answer cannot confirm it, so the
    // text speaks of the print system and not of a missing printer.
    service_.answering = false;
    const std::string silent = PrinterTroubleText("Office");
    EXPECT_NE(silent.find("The print system does not answer"), std::string::npos) << silent;
    // The PDF file needs no print system.
    EXPECT_EQ(PrinterTroubleText(kPdfPrinterName), "");
    // A name with a control character shows it escaped.
    EXPECT_EQ(PrinterTroubleText("A\nB").find('\n'), std::string::npos);
}

TEST_F(PrintingTest, PagesNeedAnOpenDocumentAndResetWaitsForThePageToEnd) {
    PrintSettings settings = A5At50Dpi(kPdfPrinterName, test::ScratchPath("order.pdf"));
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(settings)));
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    ASSERT_GT(dc.StartDoc("order"), 0);
    // A second start is refused and leaves the first document open, as the page calls below go on
    // to succeed.
    EXPECT_EQ(dc.StartDoc("again"), SP_ERROR);
    ASSERT_GT(dc.StartPage(), 0);
    settings.orientation = DMORIENT_LANDSCAPE;
    // The refused reset must leave the DC untouched, so the width is still that of the upright
    // page, 291. After EndPage the same call works and gives 413.
    EXPECT_FALSE(dc.ResetDC(&settings));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 291);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_TRUE(dc.ResetDC(&settings));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 413);
    EXPECT_GT(dc.EndDoc(), 0);
}

template <class T>
T* Child(QWidget* dialog, const char* name) {
    // Finds a control of the dialog by its object name, so the names used in these tests must
    // match those the dialogs set. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void ChoosePrinter(QDialog* dialog, const std::string& name) {
    auto* printer = Child<QComboBox>(dialog, "printer");
    // A name that is not in the list gives index -1, which clears the choice.
    printer->setCurrentIndex(printer->findText(QString::fromStdString(name)));
}

// click() runs the dialog's own handler before it returns, so callers can look at the outcome on
// the next line.
void ClickPrint(QDialog* dialog) { Child<QPushButton>(dialog, "ok")->click(); }

// The album's way of asking: a page range from 1 to the page count, collate, the selection,
// a DC back.
CPrintDialog AlbumDialog(WORD pages) {
    // PD_RETURNDC makes an accepted dialog hand back a printer DC, which then belongs to the
    // caller: a test attaches it to a CDC or deletes it.
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_COLLATE | PD_RETURNDC | PD_HIDEPRINTTOFILE);
    // The range offered at first is the whole document, from page 1 to the last page.
    dialog.m_pd.nMinPage = dialog.m_pd.nFromPage = 1;
    dialog.m_pd.nMaxPage = dialog.m_pd.nToPage = pages;
    return dialog;
}

TEST_F(PrintingTest, ThePrintDialogShowsTheDefaultPrinterAndItsStateAndOffersThePdfFile) {
    CPrintDialog dialog = AlbumDialog(4);
    QString status, photoStatus;
    bool pdfRowShown = true, pdfRowShownForPdf = false;
    QString proposedPdf;
    // WhenModal is set up before DoModal and its function runs while the dialog is open. The
    // function has to close the dialog, or DoModal would not return.
    test::WhenModal([&](QDialog* d) {
        EXPECT_EQ(Child<QComboBox>(d, "printer")->currentText(), "Office");
        EXPECT_EQ(Child<QComboBox>(d, "printer")->count(), 3);
        status = Child<QLabel>(d, "status")->text();
        // The path row belongs to the PDF file and stays hidden while a real printer is chosen.
        pdfRowShown = Child<QLineEdit>(d, "pdfPath")->isVisible();
        ChoosePrinter(d, "Photo");
        photoStatus = Child<QLabel>(d, "status")->text();
        ChoosePrinter(d, kPdfPrinterName);
        pdfRowShownForPdf = Child<QLineEdit>(d, "pdfPath")->isVisible();
        proposedPdf = Child<QLineEdit>(d, "pdfPath")->text();
        d->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(status, "Ready");
    EXPECT_EQ(photoStatus, "Paused, Paper jam");
    EXPECT_FALSE(pdfRowShown);
    EXPECT_TRUE(pdfRowShownForPdf);
    EXPECT_EQ(proposedPdf, QDir::home().filePath("print.pdf"));
    // A cancelled dialog has no DC to hand over, even with PD_RETURNDC.
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
}

// Asked without an owner (as the album asks), the print dialog belongs to the main window: the
// window manager keeps it over that window, and the window is held while it runs.
TEST_F(PrintingTest, ThePrintDialogWithoutAnOwnerBelongsToTheMainWindow) {
    CWinThread thread;
    CWnd main;
    ASSERT_TRUE(
        main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
    // The main window of the current thread is where the dialog looks for an owner when it is
    // given none.
    thread.m_pMainWnd = &main;
    CPrintDialog dialog = AlbumDialog(1);
    QWidget* parent = nullptr;
    bool mainHeld = false;
    test::WhenModal([&](QDialog* d) {
        parent = d->parentWidget();
        // Read while the dialog runs; the check after DoModal shows that the window is enabled
        // again.
        mainHeld = !main.IsWindowEnabled();
        d->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(parent, ui::WindowWidget(main.m_hWnd));
    EXPECT_TRUE(mainHeld);
    EXPECT_TRUE(main.IsWindowEnabled());
    // Cleared before the window is destroyed, so the thread does not keep a pointer to it.
    thread.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(PrintingTest, CopiesAndRangeComeBackAndNCopiesGiveNCopies) {
    CPrintDialog dialog = AlbumDialog(4);
    test::WhenModal([&](QDialog* d) {
        // The first and last page are taken into account because the "pages" button is checked as
        // well.
        Child<QSpinBox>(d, "copies")->setValue(3);
        Child<QRadioButton>(d, "pages")->setChecked(true);
        Child<QSpinBox>(d, "from")->setValue(2);
        Child<QSpinBox>(d, "to")->setValue(3);
        ClickPrint(d);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetCopies(), 3);
    EXPECT_TRUE(dialog.PrintCollate());
    EXPECT_TRUE(dialog.PrintRange());
    EXPECT_FALSE(dialog.PrintAll());
    EXPECT_EQ(dialog.GetFromPage(), 2);
    EXPECT_EQ(dialog.GetToPage(), 3);
    EXPECT_EQ(dialog.GetDeviceName(), "Office");
    CDC dc;
    ASSERT_TRUE(dc.Attach(dialog.GetPrinterDC()));
    // The caller prints its pages once per copy, as the album does.
    ASSERT_GT(dc.StartDoc("album"), 0);
    for (int copy = 0; copy < dialog.GetCopies(); ++copy) {
        // Both ends of the range are printed: pages 2 and 3, three times over, make the 6 pages
        // checked below.
        for (int page = dialog.GetFromPage(); page <= dialog.GetToPage(); ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            ASSERT_GT(dc.EndPage(), 0);
        }
    }
    ASSERT_GT(dc.EndDoc(), 0);
    ASSERT_EQ(service_.opened.size(), 1u);
    // The copies were printed by the loop, so the device must not be asked for them again.
    EXPECT_EQ(service_.opened[0].copies, 1);
    // 10 dpi is enough, as just the number of pages is checked.
    const std::vector<QImage> pages = test::RasterisePdf(service_.jobFiles[0], 10);
    EXPECT_EQ(pages.size(), 6u);
}

TEST_F(PrintingTest, ThePrintDialogRefusesBadRangesAndPdfPathsUntilTheyAreRight) {
    const std::string folder = test::ScratchPath("pdfs");
    struct Case {
        const char* what;
        // Fills in the dialog wrongly after it has opened. The document has four pages, so 5 is
        // out of range, while 3 to 2 lies in range but runs backwards; both get the same message.
        std::function<void(QDialog*)> set;
        const char* message;  // part of the message, or null for none
    } cases[] = {
        {"a range beyond the last page",
         [](QDialog* d) {
             Child<QRadioButton>(d, "pages")->setChecked(true);
             Child<QSpinBox>(d, "to")->setValue(5);
         },
         "between 1 and 4"},
        {"a range the wrong way round",
         [](QDialog* d) {
             Child<QRadioButton>(d, "pages")->setChecked(true);
             Child<QSpinBox>(d, "from")->setValue(3);
             Child<QSpinBox>(d, "to")->setValue(2);
         },
         "between 1 and 4"},
        {"a PDF file without a name",
         [](QDialog* d) {
             ChoosePrinter(d, kPdfPrinterName);
             Child<QLineEdit>(d, "pdfPath")->clear();
         },
         "name of the PDF file"},
        {"a PDF file in a missing folder",
         [&](QDialog* d) {
             ChoosePrinter(d, kPdfPrinterName);
             // The folder "no" is not created by the test, and the dialog must say so instead of
             // creating it.
             Child<QLineEdit>(d, "pdfPath")->setText(QString::fromStdString(folder + "/no/x.pdf"));
         },
         "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        CPrintDialog dialog = AlbumDialog(4);
        bool stayedOpen = false;
        test::WhenModal([&](QDialog* d) {
            c.set(d);
            ClickPrint(d);
            // After a refusal the dialog stays open for the user to correct the entry. It is then
            // closed by hand, so DoModal answers IDCANCEL.
            stayedOpen = d->isVisible();
            d->reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    }
}

TEST_F(PrintingTest, ThePdfFileGetsItsExtensionAndAnExistingOneIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string folder = test::ScratchPath("pdfs");
    test::WriteFileBytes(folder + "/kept.pdf", "old");
    // "/album" gets its extension and finds no such file, so no question is asked. For "/kept.pdf"
    // the answer decides: No keeps the dialog open, Yes accepts the path.
    struct Case {
        const char* typed;
        int answer;  // to the replace question
        INT_PTR result;
        const char* path;
    } cases[] = {
        {"/album", IDYES, IDOK, "/album.pdf"},
        {"/kept.pdf", IDNO, IDCANCEL, nullptr},
        {"/kept.pdf", IDYES, IDOK, "/kept.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages_.clear();
        // Replaces the fixture's handler in order to give this case's answer. The fixture still
        // restores the handler it found at the start.
        ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
            messages_.push_back(text);
            return c.answer;
        });
        CPrintDialog dialog = AlbumDialog(1);
        test::WhenModal([&](QDialog* d) {
            ChoosePrinter(d, kPdfPrinterName);
            Child<QLineEdit>(d, "pdfPath")->setText(QString::fromStdString(folder + c.typed));
            ClickPrint(d);
            // After No the dialog is still open and has to be closed here; after Yes it has
            // already closed itself.
            if (d->isVisible()) d->reject();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(messages_.size(), std::string(c.typed) == "/kept.pdf" ? 1u : 0u);
        if (c.path) {
            EXPECT_EQ(dialog.GetDevMode()->pdfPath, folder + c.path);
            EXPECT_EQ(dialog.GetDeviceName(), kPdfPrinterName);
            // The DC is given up without a document being started, so no file is written.
            DeleteDC(dialog.GetPrinterDC());
        }
    }
    // Saying Yes just allows the replacement. The old file stays until a document is really
    // printed.
    EXPECT_EQ(test::ReadFileBytes(folder + "/kept.pdf"), "old");
}

TEST_F(PrintingTest, RangeAndSelectionFollowTheFlags) {
    // A flag that rules a choice out wins over one that selects it: PD_SELECTION with
    // PD_NOSELECTION disables the button and falls back to "all".
    struct Case {
        DWORD flags;
        bool pagesEnabled, selectionEnabled;
        const char* checked;
    } cases[] = {
        {PD_ALLPAGES, true, true, "all"},
        {PD_NOPAGENUMS | PD_NOSELECTION, false, false, "all"},
        {PD_SELECTION, true, true, "selection"},
        {PD_SELECTION | PD_NOSELECTION, true, false, "all"},
        {PD_PAGENUMS, true, true, "pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CPrintDialog dialog(FALSE, c.flags);
        dialog.m_pd.nMinPage = 1;
        dialog.m_pd.nMaxPage = 2;
        test::WhenModal([&](QDialog* d) {
            EXPECT_EQ(Child<QRadioButton>(d, "pages")->isEnabled(), c.pagesEnabled);
            EXPECT_EQ(Child<QRadioButton>(d, "selection")->isEnabled(), c.selectionEnabled);
            EXPECT_TRUE(Child<QRadioButton>(d, c.checked)->isChecked());
            d->reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(PrintingTest, APrinterRemovedWhileTheDialogIsOpenIsReportedWhenPrintingStarts) {
    CPrintDialog dialog = AlbumDialog(1);
    // The dialog starts from the settings in its device mode, so a printer set before DoModal is
    // the one shown.
    dialog.GetDevMode()->printerName = "Photo";
    dialog.GetDevMode()->paperCode = 11;
    test::WhenModal([&](QDialog* d) {
        EXPECT_EQ(Child<QComboBox>(d, "printer")->currentText(), "Photo");
        EXPECT_EQ(Child<QLabel>(d, "paperLine")->text(), "A5, portrait");
        // Removed after the dialog filled its list. Accepting still works and a DC is still made;
        // the loss comes out when StartDoc turns to the service.
        service_.Remove("Photo");
        ClickPrint(d);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CDC dc;
    ASSERT_TRUE(dc.Attach(dialog.GetPrinterDC()));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(dc.StartDoc("album"), SP_ERROR);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("\"Photo\""), std::string::npos) << messages_[0];
}

TEST_F(PrintingTest, PrinterPropertiesChooseThePaperAndTheOrientation) {
    PrintSettings out;
    // An unknown printer gives -1, which differs from both IDOK and IDCANCEL.
    EXPECT_EQ(DocumentProperties(nullptr, "Basement", &out, nullptr, DM_OUT_BUFFER), -1);
    // Without DM_IN_PROMPT no dialog opens; the call just fills in the printer's default settings.
    ASSERT_EQ(DocumentProperties(nullptr, "Office", &out, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.printerName, "Office");
    EXPECT_EQ(out.paperCode, 9);
    EXPECT_EQ(out.orientation, DMORIENT_PORTRAIT);

    PrintSettings in = out;
    // A value the dialog does not change here, to see whether the input settings reach the output.
    in.copies = 4;
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        PrintSettings changed = out;
        test::WhenModal([&](QDialog* d) {
            auto* paper = Child<QComboBox>(d, "paper");
            EXPECT_EQ(paper->currentText(), "A4");
            paper->setCurrentIndex(2);  // 4 x 6 in
            Child<QRadioButton>(d, "landscape")->setChecked(true);
            accept ? d->accept() : d->reject();
        });
        // With OK the output is the input plus the choices made, so the 4 copies arrive. With
        // Cancel the output is left as it was, with A4, portrait and 1 copy, although the controls
        // had been changed.
        EXPECT_EQ(DocumentProperties(nullptr, "Office", &changed, &in,
                                     DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
                  accept ? IDOK : IDCANCEL);
        EXPECT_EQ(changed.paperCode, accept ? DMPAPER_USER : 9);
        EXPECT_EQ(changed.paperWidth, accept ? 1016 : 2100);
        EXPECT_EQ(changed.orientation, accept ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        EXPECT_EQ(changed.copies, accept ? 4 : 1);
    }
}

TEST_F(PrintingTest, ThePrintDialogsPropertiesButtonChangesThePaperOfTheJob) {
    CPrintDialog dialog = AlbumDialog(1);
    test::WhenModal([&](QDialog* d) {
        // Set up before the click, because the click opens the second dialog and returns when that
        // one has closed. The outer function then goes on with the print dialog.
        test::WhenModal([](QDialog* properties) {
            Child<QComboBox>(properties, "paper")->setCurrentIndex(1);  // Letter
            Child<QRadioButton>(properties, "landscape")->setChecked(true);
            properties->accept();
        });
        Child<QPushButton>(d, "properties")->click();
        EXPECT_TRUE(Child<QLabel>(d, "paperLine")->text().endsWith("landscape"));
        ClickPrint(d);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetDevMode()->paperCode, 1);
    EXPECT_EQ(dialog.GetDevMode()->orientation, DMORIENT_LANDSCAPE);
    CDC dc;
    ASSERT_TRUE(dc.Attach(dialog.GetPrinterDC()));
    // The DC already lies on its side as it comes from the dialog, without a ResetDC.
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
}

}  // namespace

namespace {

TEST_F(PrintingTest, WithoutPrintersTheDialogOffersThePdfFileAndSaysWhy) {
    const struct {
        const char* what;
        // In the last case the printers exist but cannot be asked for, so the dialog must name the
        // silent print system and not claim that none is set up.
        bool printers, answering;
        const char* hint;  // null: none shown
    } cases[] = {
        {"printers", true, true, nullptr},
        {"none set up", false, true, "No printer is set up on this computer"},
        {"print system stopped", true, false, "The print system does not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinterService service(test::ScratchPath("jobs/"));
        if (c.printers) service.printers = service_.printers;
        service.answering = c.answering;
        CPrintDialog dialog = AlbumDialog(1);
        QString printer, hint;
        bool shown = false;
        test::WhenModal([&](QDialog* d) {
            printer = Child<QComboBox>(d, "printer")->currentText();
            // Looked up directly because the label may be absent when there are printers; Child
            // would count that as a failure.
            if (const auto* label = d->findChild<QLabel*>("noPrinterHint")) {
                shown = label->isVisible();
                hint = label->text();
            }
            d->reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(printer.toStdString(), c.hint ? kPdfPrinterName : "Office");
        EXPECT_EQ(shown, c.hint != nullptr);
        if (c.hint) EXPECT_TRUE(hint.startsWith(c.hint)) << hint.toStdString();
    }
}

TEST_F(PrintingTest, AnotherPrinterKeepsThePaperWhenItHasItElseTakesItsDefault) {
    // The paper set before the dialog opens, the printer then chosen in it, and the paper that
    // must come back. Letter exists at Office and in the PDF file but not at Photo, whose first
    // paper is the 4 x 6 inch one.
    struct Case {
        const char* from;
        WORD code;
        int width, height;
        const char* to;
        WORD wantCode;
        int wantWidth;
    } cases[] = {
        // Kept: none of these is the new printer's default paper.
        {"Office", DMPAPER_USER, 1016, 1524, kPdfPrinterName, DMPAPER_USER, 1016},
        {"Office", 1, 0, 0, kPdfPrinterName, 1, 2159},
        {"Photo", 11, 0, 0, kPdfPrinterName, 11, 1480},
        // Not listed: the new printer's default paper.
        {"Office", 1, 0, 0, "Photo", DMPAPER_USER, 1016},
        {"Photo", 11, 0, 0, "Office", 9, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.code) + " to " + c.to);
        CPrintDialog dialog = AlbumDialog(1);
        // A reference into the dialog, so these assignments change what it opens with.
        PrintSettings& asked = *dialog.GetDevMode();
        asked.printerName = c.from;
        asked.paperCode = c.code;
        asked.paperWidth = c.width;
        asked.paperHeight = c.height;
        asked.orientation = DMORIENT_LANDSCAPE;
        // Given beforehand so that the PDF cases have a path whose file does not exist yet, and
        // the dialog accepts it without a question.
        asked.pdfPath = test::ScratchPath("kept.pdf");
        test::WhenModal([&](QDialog* d) {
            ChoosePrinter(d, c.to);
            ClickPrint(d);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetDevMode()->printerName, c.to);
        EXPECT_EQ(dialog.GetDevMode()->paperCode, c.wantCode);
        EXPECT_EQ(dialog.GetDevMode()->paperWidth, c.wantWidth);
        // The orientation does not depend on the paper, so it survives the change of printer in
        // each case.
        EXPECT_EQ(dialog.GetDevMode()->orientation, DMORIENT_LANDSCAPE);
        DeleteDC(dialog.GetPrinterDC());
    }
}

}  // namespace
