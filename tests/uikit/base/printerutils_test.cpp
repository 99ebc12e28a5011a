// The printer utilities over a fake printer service: counts and names with the PDF file, the
// information texts, the status texts in their order, and the papers of a setting.

#include <gtest/gtest.h>
#include <QPageSize>
#include <QSizeF>

#include "platform/ui/printers.h"
#include "tests/support/fakeprinterservice.h"
#include "tests/support/testenv.h"
#include "uikit/base/printerutils.h"

using kovanta::PrintSettings;
using kovanta::test::FakePrinterService;

namespace {

// An office printer (A4, Letter, 4 x 6 in) and a photo printer that is offline with a jam.
class PrinterUtilsTest : public ::testing::Test {
protected:
    // The order of printers and of their papers matters: the names are expected in this order, and
    // the paper indexes below count in it, so for Office A4 is 0, Letter 1 and 4 x 6 in 2.
    PrinterUtilsTest() : service_(kovanta::test::ScratchPath("jobs/")) {
        service_.printers.push_back(FakePrinterService::Printer(
            "Office",
            {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter),
             QPageSize(QSizeF(4, 6), QPageSize::Inch)},
            true));
        kovanta::PrinterRecord photo = FakePrinterService::Printer(
            "Photo", {QPageSize(QSizeF(4, 6), QPageSize::Inch), QPageSize(QPageSize::A5)});
        // These two reasons are what the status text "Offline Paper Jam " is expected to come from
        // in InfoTextsByKind.
        photo.stateReasons = {"offline-report", "media-jam-error"};
        service_.printers.push_back(photo);
    }

    // Width and height are in tenths of a millimetre, so 4 x 6 in is 1016 x 1524. They are given
    // only with DMPAPER_USER; the other settings leave them 0 and go by their code or by the
    // printer's default.
    static PrintSettings Setting(const char* printer, WORD code, int width = 0, int height = 0) {
        PrintSettings settings;
        settings.printerName = printer;
        settings.paperCode = code;
        settings.paperWidth = width;
        settings.paperHeight = height;
        return settings;
    }

    FakePrinterService service_;
};

TEST(PrinterStatusText, TextsOfTheBitsInTheirOrderAndReadyForNone) {
    // Each text brings its own trailing blank, so several simply follow one another and the result
    // ends with a blank. "Ready" stands alone and has none.
    struct Case {
        DWORD status;
        const char* text;
    } cases[] = {
        {0, "Ready"},
        {PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAPER_JAM, "Offline Paper Jam "},
        // The order is the table's, not the bits': busy (0x200) comes before error (0x2).
        {PRINTER_STATUS_ERROR | PRINTER_STATUS_BUSY, "Busy Error "},
        {PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_PROBLEM | PRINTER_STATUS_PAUSED,
         "Out of paper Paper problem Paused "},
        {PRINTER_STATUS_TONER_LOW | PRINTER_STATUS_WARMING_UP | PRINTER_STATUS_SERVER_UNKNOWN,
         "Unknown server Low on toner Warming up "},
        {PRINTER_STATUS_OUTPUT_BIN_FULL | PRINTER_STATUS_DOOR_OPEN,
         "Door open Output bin is full "},
        // A bit no text names adds nothing.
        {0x80000000u | PRINTER_STATUS_PRINTING, "Printing "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(GetPrinterStatusText(c.status).StdString(), c.text);
    }
    // Every one of the 25 bits has a text of its own ending with a blank.
    std::string all;
    // Collects the text of each bit alone. The sum is compared with the text of all 25 bits at
    // once, 0x1FFFFFF, by length only, because the joined text follows the table's order and not
    // that of the bits.
    for (int bit = 0; bit < 25; ++bit) {
        const std::string text = GetPrinterStatusText(DWORD(1) << bit).StdString();
        SCOPED_TRACE(bit);
        // More than one character is required, so that a text made of just the closing blank
        // fails.
        ASSERT_GT(text.size(), 1u);
        EXPECT_EQ(text.back(), ' ');
        all += text;
    }
    EXPECT_EQ(GetPrinterStatusText(0x1FFFFFF).GetLength(), int(all.size()));
}

TEST_F(PrinterUtilsTest, CountsTheSystemsPrintersAndNamesThePdfFileLast) {
    // The count leaves the PDF file out while the names include it, hence 2 here and 3 below.
    EXPECT_EQ(GetPrinterCount(), 2u);
    // Starts with an entry to show that names are appended: the result counts the three added,
    // while the vector then holds four.
    std::vector<CString> names{CString("kept")};
    EXPECT_EQ(GetPrinterNames(names), 3u);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].StdString(), "kept");
    EXPECT_EQ(names[1].StdString(), "Office");
    EXPECT_EQ(names[2].StdString(), "Photo");
    EXPECT_EQ(names[3].StdString(), kovanta::kPdfPrinterName);
    EXPECT_EQ(GetDefaultPrinterName().StdString(), "Office");
    EXPECT_TRUE(EnsurePrinterInstalled());
}

TEST_F(PrinterUtilsTest, WithoutPrintersThePdfFileIsTheDefaultAndPrintingGoesAhead) {
    // The service is asked anew by each call, so emptying its list is enough to stand for a system
    // without printers.
    service_.printers.clear();
    EXPECT_EQ(GetPrinterCount(), 0u);
    std::vector<CString> names;
    EXPECT_EQ(GetPrinterNames(names), 1u);
    EXPECT_EQ(GetDefaultPrinterName().StdString(), kovanta::kPdfPrinterName);
    // Nothing is asked and nothing started: the print dialog offers the PDF file.
    EXPECT_TRUE(EnsurePrinterInstalled());
}

TEST_F(PrinterUtilsTest, InfoTextsByKind) {
    // A kind that is not known (5) and a printer that is not there both give an empty text, not an
    // error. The PDF file is not among the service's printers and still reports "Ready".
    struct Case {
        const char* printer;
        UINT what;
        const char* text;
    } cases[] = {
        {"Photo", PRINTER_INFO_STATUS, "Offline Paper Jam "},
        {"Office", PRINTER_INFO_STATUS, "Ready"},
        {"Office", PRINTER_INFO_PORT, "Office room"},
        {"Office", PRINTER_INFO_PORT_AGAIN, "Office room"},
        {"Office", PRINTER_INFO_COMMENT, "Office printer"},
        {"Office", PRINTER_INFO_DRIVER, "Generic Office driver"},
        {"Office", 5, ""},
        {"Gone", PRINTER_INFO_STATUS, ""},
        {kovanta::kPdfPrinterName, PRINTER_INFO_STATUS, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.what));
        EXPECT_EQ(GetPrinterInfoText(c.printer, c.what).StdString(), c.text);
    }
    EXPECT_EQ(GetPrinterInfoText(nullptr, PRINTER_INFO_STATUS).StdString(), "");
}

TEST_F(PrinterUtilsTest, PapersOfTheSettingsPrinter) {
    // Shared by all the calls below, because GetPaperNames adds to the vector and returns only the
    // number it added.
    std::vector<PAPER_ITEM> papers;
    const PrintSettings photo = Setting("Photo", 0);
    ASSERT_EQ(GetPaperNames(&photo, papers), 2u);
    // The 4 x 6 in paper has no code of its own here and is listed as DMPAPER_USER.
    EXPECT_EQ(papers[0].code, DMPAPER_USER);
    EXPECT_EQ(papers[1].code, 11);  // A5
    EXPECT_EQ(papers[1].name.StdString(), QPageSize(QPageSize::A5).name().toStdString());
    // No printer named: the default printer's papers are appended.
    const PrintSettings byDefault = Setting("", 0);
    EXPECT_EQ(GetPaperNames(&byDefault, papers), 3u);
    EXPECT_EQ(papers.size(), 5u);
    // Index 2 is the first paper after Photo's two, which is the default printer's A4 (code 9).
    EXPECT_EQ(papers[2].code, 9);
    const PrintSettings gone = Setting("Gone", 1);
    EXPECT_EQ(GetPaperNames(&gone, papers), 0u);
    EXPECT_EQ(GetPaperNames(nullptr, papers), 0u);
}

TEST_F(PrinterUtilsTest, PaperSizeAndIndexOfASetting) {
    // Letter is 8.5 x 11 in, 215.9 x 279.4 mm, so 2159 x 2794. A size matches a listed paper in
    // either orientation and comes back as the printer lists it: 1524 x 1016 gives 1016 x 1524 and
    // index 2. A size that matches none, 1270 x 1778, is returned unchanged, but its index falls
    // back to 0.
    struct Case {
        const char* what;
        PrintSettings settings;
        BOOL ok;
        DWORD width, height;
        UINT index;
    } cases[] = {
        {"letter by its code", Setting("Office", 1), TRUE, 2159, 2794, 1},
        {"a code the printer does not list gives its first paper", Setting("Office", 5), TRUE,
         2100, 2970, 0},
        {"an exact size the printer lists", Setting("Office", DMPAPER_USER, 1016, 1524), TRUE,
         1016, 1524, 2},
        {"the same size given lying down", Setting("Office", DMPAPER_USER, 1524, 1016), TRUE,
         1016, 1524, 2},
        {"an exact size of the setting's own", Setting("Office", DMPAPER_USER, 1270, 1778), TRUE,
         1270, 1778, 0},
        {"no code: the printer's default paper", Setting("Photo", 0), TRUE, 1016, 1524, 0},
        {"a printer that is not there", Setting("Gone", 1), FALSE, 7, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither value is a real paper size, so the row for the missing printer shows that a
        // failed call leaves both outputs alone.
        DWORD width = 7, height = 7;
        EXPECT_EQ(GetDevModePaperSize(&c.settings, &width, &height), c.ok);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Index 0 is also the answer for a missing printer, so the index alone does not tell
        // failure from the first paper.
        EXPECT_EQ(GetDevModePaperIndex(&c.settings), c.index);
    }
    DWORD width = 0;
    const PrintSettings office = Setting("Office", 1);
    // A missing setting or a missing output makes the call return FALSE.
    EXPECT_FALSE(GetDevModePaperSize(nullptr, &width, &width));
    EXPECT_FALSE(GetDevModePaperSize(&office, &width, nullptr));
    EXPECT_EQ(GetDevModePaperIndex(nullptr), 0u);
}

TEST_F(PrinterUtilsTest, CopiesOfASetting) {
    PrintSettings settings = Setting("Office", 1);
    settings.copies = 4;
    EXPECT_EQ(GetDevModeCopies(&settings), 4);
    // No setting gives 0 copies, a number callers must be ready for.
    EXPECT_EQ(GetDevModeCopies(nullptr), 0);
}

}  // namespace
