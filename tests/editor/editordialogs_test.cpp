// The editor's Image Size, Save As and Print as the document runs them: the Image Size dialog
// typed into and confirmed, the files each export row writes, and the pages a print puts into
// a PDF file.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <functional>
#include <string>
#include <vector>

#include "data/ids/pictavo.h"
#include "editor/imageprintdlg.h"
#include "editor/imageprinting.h"
#include "editor/imagesizedlg.h"
#include "editor/pictavodoc.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "tests/support/fakeprinterservice.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/pdfpages.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/skinmngr.h"

namespace {

namespace img = kovanta::imaging;
namespace ed = kovanta::editor;

constexpr UINT kShownProbe = WM_APP + 21;

// The dialogs draw with the build's skin.
class SkinEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR)); }
};
const auto* const g_skin = ::testing::AddGlobalTestEnvironment(new SkinEnvironment);

// A dialog with a hook that runs once its modal loop shows it.
template <class Dialog>
class ShownProbe : public Dialog {
public:
    using Dialog::Dialog;
    BOOL OnInitDialog() override {
        const BOOL result = Dialog::OnInitDialog();
        this->PostMessage(kShownProbe);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kShownProbe) return Dialog::WindowProc(message, wParam, lParam);
        if (onShown) onShown(*this);
        return 0;
    }
    std::function<void(ShownProbe&)> onShown;
};

// Message boxes answered with `answer`, their texts kept.
class Boxes {
public:
    explicit Boxes(int answer = IDOK) {
        previous_ = kovanta::ui::SetMessageBoxHandler(
            [this, answer](HWND, const std::string& text, const std::string&, UINT) {
                texts.push_back(text);
                return answer;
            });
    }
    ~Boxes() { kovanta::ui::SetMessageBoxHandler(previous_); }
    std::vector<std::string> texts;

private:
    kovanta::ui::MessageBoxHandler previous_;
};

std::string Text(CWnd& dialog, int id) {
    CString text;
    if (CWnd* item = dialog.GetDlgItem(id)) item->GetWindowText(text);
    return text.StdString();
}

void Type(CWnd& dialog, int id, const char* text) {
    CWnd* item = dialog.GetDlgItem(id);
    ASSERT_NE(item, nullptr) << id;
    item->SetFocus();
    item->SetWindowText(text);
}

using ImageSizeProbe = ShownProbe<CImageSizeDlg>;

// Clears "Constrain proportions" as a click does.
void FreeProportions(CWnd& dialog) {
    auto* box = static_cast<CButton*>(dialog.GetDlgItem(CImageSizeDlg::kConstrain));
    box->SetCheck(BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CImageSizeDlg::kConstrain, BN_CLICKED), 0);
}
constexpr int kPixelWidthEdit = CImageSizeDlg::kEditFirst + UINT(ed::kFieldPixelWidth);
constexpr int kDocWidthEdit = CImageSizeDlg::kEditFirst + UINT(ed::kFieldDocWidth);
constexpr int kResolutionEdit = CImageSizeDlg::kEditFirst + UINT(ed::kFieldResolution);

// Typing into the dialog updates the other fields at once; OK returns the model's result.
TEST(ImageSizeDialog, TypingFollowsAndOkGivesTheResult) {
    Boxes boxes;
    ImageSizeProbe dialog;
    dialog.CreateModel(1600, 1200, 72);
    std::string docWidthAfterTyping, fixedWidth;
    bool pixelEditShown = true;
    dialog.onShown = [&](ImageSizeProbe& d) {
        pixelEditShown = d.GetDlgItem(kPixelWidthEdit)->IsWindowVisible();
        fixedWidth = Text(d, CImageSizeDlg::kFixedWidth);
        Type(d, kResolutionEdit, "144");
        docWidthAfterTyping = Text(d, kDocWidthEdit);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(pixelEditShown);  // constrained: the pixel size is shown, not edited
    EXPECT_EQ(fixedWidth, "1600");
    EXPECT_EQ(docWidthAfterTyping, "11.111");
    int w = 0, h = 0, r = 0;
    dialog.GetResult(&w, &h, &r);
    EXPECT_EQ(std::vector<int>({w, h, r}), std::vector<int>({1600, 1200, 144}));
    EXPECT_TRUE(boxes.texts.empty());
}

// While the proportions are constrained the link picture joins the document width and height:
// the bitmap's lines in the dialog, its surround keyed out; freed, the picture goes.
TEST(ImageSizeDialog, TheLinkPictureShowsWhileConstrained) {
    Boxes boxes;
    ImageSizeProbe dialog;
    dialog.CreateModel(1600, 1200, 72);
    constexpr QRgb kInk = 0x1E3E78, kKey = 0xFF00FF;
    struct Seen {
        bool visible = false;
        int ink = 0, key = 0;
        RECT rect{};
    };
    Seen constrained, freed;
    // The unit lists lie over the picture's first columns: the document width's list (beside
    // the picture) shows the same right end as the resolution's (far from it).
    bool listsWhole = false;
    auto listEnds = [](ImageSizeProbe& d) {
        const QImage shown = kovanta::test::ShownImageAfterPainting(d.m_hWnd);
        POINT origin{0, 0};
        d.ClientToScreen(&origin);
        RECT window;
        d.GetWindowRect(&window);
        const int dx = origin.x - window.left, dy = origin.y - window.top;
        int differing = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 300; x < 330; ++x)
                differing += kovanta::test::PixelAt(shown, dx + x, dy + 165 + y) !=
                             kovanta::test::PixelAt(shown, dx + x, dy + 225 + y);
        return differing == 0;
    };
    auto look = [](ImageSizeProbe& d) {
        Seen seen;
        CWnd* link = d.GetDlgItem(CImageSizeDlg::kLink);
        if (!link) return seen;
        seen.visible = link->IsWindowVisible() != FALSE;
        link->GetWindowRect(&seen.rect);
        d.ScreenToClient(&seen.rect);
        // What the dialog shows where the picture sits.
        const QImage shown = kovanta::test::ShownImageAfterPainting(link->m_hWnd);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = kovanta::test::PixelAt(shown, x, y);
                seen.ink += p == kInk;
                seen.key += p == kKey;
            }
        return seen;
    };
    dialog.onShown = [&](ImageSizeProbe& d) {
        constrained = look(d);
        listsWhole = listEnds(d);
        FreeProportions(d);
        freed = look(d);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    dialog.DoModal();
    EXPECT_TRUE(constrained.visible);
    EXPECT_EQ(constrained.rect.left, 320);
    EXPECT_EQ(constrained.rect.top, 174);
    EXPECT_EQ(constrained.rect.right - constrained.rect.left, 30) << "the bitmap's own size";
    EXPECT_EQ(constrained.rect.bottom - constrained.rect.top, 32);
    EXPECT_GT(constrained.ink, 30) << "the bracket and its chain are drawn";
    EXPECT_EQ(constrained.key, 0) << "the key colour never shows";
    EXPECT_TRUE(listsWhole) << "the picture covers no part of the unit lists";
    EXPECT_FALSE(freed.visible);
    EXPECT_TRUE(boxes.texts.empty());
}

// A field only looked at (its shown text rounded) is not read back: the resolution shown as
// 28 pixels/cm stays 72 pixels per inch, and 1600 pixels stay 1600.
TEST(ImageSizeDialog, AFieldTheUserDidNotChangeIsNotReadBack) {
    Boxes boxes;
    ImageSizeProbe dialog;
    dialog.CreateModel(1600, 1200, 72);
    std::string shownResolution;
    dialog.onShown = [&](ImageSizeProbe& d) {
        static_cast<CComboBox2Custom*>(d.GetDlgItem(CImageSizeDlg::kUnitFirst + UINT(ed::kFieldResolution)))
            ->SetCurSel(1, TRUE);  // pixels/cm
        shownResolution = Text(d, kResolutionEdit);
        FreeProportions(d);
        d.GetDlgItem(kResolutionEdit)->SetFocus();
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownResolution, "28");
    int w = 0, h = 0, r = 0;
    dialog.GetResult(&w, &h, &r);
    EXPECT_EQ(std::vector<int>({w, h, r}), std::vector<int>({1600, 1200, 72}));
    EXPECT_TRUE(boxes.texts.empty());
}

// A value out of range is put back to the nearest limit with the message, and the dialog stays
// open until the value is good; "nan" is no number.
TEST(ImageSizeDialog, OutOfRangeAndNonNumbersAreCorrectedWithAMessage) {
    const struct {
        bool constrained;
        int edit;
        const char* typed;
        const char* message;  // a part of the message
        const char* shown;    // the edit afterwards
    } cases[] = {
        {false, kPixelWidthEdit, "20000", "between 1 and 15000", "15000"},
        {true, kDocWidthEdit, "nan", "Incorrect numeric value.", nullptr},
        {true, kDocWidthEdit, "1.2.3", "Incorrect numeric value.", "1.200"},
        {true, kResolutionEdit, "0", "between 1 and 15000", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Boxes boxes;
        ImageSizeProbe dialog;
        dialog.CreateModel(1600, 1200, 72);
        std::string shown;
        INT_PTR keptOpen = 0;
        dialog.onShown = [&](ImageSizeProbe& d) {
            if (!c.constrained) FreeProportions(d);
            Type(d, c.edit, c.typed);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            keptOpen = d.IsWindowVisible();
            shown = Text(d, c.edit);
            d.EndDialog(IDCANCEL);
        };
        dialog.DoModal();
        EXPECT_TRUE(keptOpen);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(c.message), std::string::npos) << boxes.texts[0];
        if (c.shown) EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.Model()->GetText(ed::kFieldPixelWidth, ed::kUnitPixels).find("nan"), std::string::npos);
    }
}

// The document resizes through the dialog's answer as one undo step that keeps the resolution
// through a later undo.
TEST(ImageSizeDocument, OneUndoStepWithItsResolution) {
    const std::string path = kovanta::test::ScratchPath("size/a.bmp");
    kovanta::test::WriteFileBytes(path, kovanta::test::MakeBmp({.width = 40, .height = 30}).bytes);
    CPictavoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    const ed::ImageSizeHandler previous = ed::SetImageSizeHandler(
        [&](int w, int h, int, ed::ImageSizeChoice* choice) {
            *choice = {w * 2, h * 2, 300};
            return true;
        });
    doc.OnImageSize();
    ed::SetImageSizeHandler(previous);
    EXPECT_TRUE(doc.IsModified());
    // A later pixel step undone rebuilds the picture by replaying the resize, resolution too.
    doc.Image().Mosaic(RECT{0, 0, 10, 10}, 4);
    doc.OnEditUndo();
    EXPECT_EQ(doc.Image().Working().Width(), 80);
    EXPECT_EQ(doc.Image().Working().Height(), 60);
    EXPECT_EQ(doc.Image().Working().xDpi, 300);
    EXPECT_EQ(doc.Image().UndoPosition(), 1);
    doc.OnEditUndo();
    EXPECT_EQ(doc.Image().Working().Width(), 40);
    doc.OnEditRedo();
    EXPECT_EQ(doc.Image().Working().Width(), 80);
    EXPECT_EQ(doc.Image().Working().yDpi, 300);
}

// Opens a JPEG of 32 x 24 (grey when asked) in a document, lets `prepare` change it, saves it
// under a new name with the type's format and depth as Save As does, and reads back the file's
// format and depth.
img::FileInfo SavedAs(const std::string& name, bool grey, int format, int bits,
                      const std::function<void(CPictavoDoc&)>& prepare = {}) {
    const std::string source = kovanta::test::ScratchPath("export/src-" + name + ".jpg");
    kovanta::test::WriteFileBytes(source,
                                  kovanta::test::MakeJpeg({.components = grey ? 1 : 3}).bytes);
    const std::string target = kovanta::test::ScratchPath("export/" + name);
    CPictavoDoc doc;
    if (!doc.OnOpenDocument(source.c_str())) {
        ADD_FAILURE() << "cannot open " << source;
        return {};
    }
    doc.m_strPathName = source.c_str();
    if (prepare) prepare(doc);
    const ed::SaveAsHandler previous = ed::SetSaveAsHandler([&](const std::string&, int) {
        return ed::SaveAsChoice{target, format, bits, 5};
    });
    EXPECT_TRUE(doc.DoSaveAs());
    ed::SetSaveAsHandler(previous);
    return img::ReadFileInfo(target);
}

// Every export row writes a file that reads back in its format and depth.
TEST(SaveAsDocument, EachExportRowReadsBackWithItsDepth) {
    const struct {
        const char* name;
        int format, bits, readFormat, readBits;
    } cases[] = {
        {"q.jpg", img::kFormatJpeg, 24, img::kFormatJpeg, 24},
        {"b32.bmp", img::kFormatBmp, 32, img::kFormatBmp, 32},
        {"b24.bmp", img::kFormatBmp, 24, img::kFormatBmp, 24},
        {"b16.bmp", img::kFormatBmp, 16, img::kFormatBmp, 16},
        {"b8.bmp", img::kFormatBmp, 8, img::kFormatBmp, 8},
        {"b8r.bmp", img::kFormatBmpRle, 8, img::kFormatBmp, 8},
        {"b4.bmp", img::kFormatBmp, 4, img::kFormatBmp, 4},
        {"b4r.bmp", img::kFormatBmpRle, 4, img::kFormatBmp, 4},
        {"b1.bmp", img::kFormatBmp, 1, img::kFormatBmp, 1},
        {"t24.tif", img::kFormatTiff, 24, img::kFormatTiff, 24},
        {"tc.tif", img::kFormatTiffCmyk, 32, img::kFormatTiffCmyk, 32},
        {"t8.tif", img::kFormatTiff, 8, img::kFormatTiff, 8},
        {"t1.tif", img::kFormatTiff, 1, img::kFormatTiff, 1},
    };
    Boxes boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const img::FileInfo info = SavedAs(c.name, false, c.format, c.bits);
        EXPECT_EQ(info.format, c.readFormat);
        EXPECT_EQ(info.bitsPerPixel, c.readBits);
        EXPECT_EQ(info.width, 32);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// A grey picture saved under a new name is written as 8-bit grey whatever depth the chosen
// type brings, as a save in place writes it; a type that holds no grey (CMYK) is written at its
// own depth. Back in the normal tone the chosen depth holds again.
TEST(SaveAsDocument, AGreyPictureIsWrittenAsGreyWhateverDepthTheTypeBrings) {
    const struct {
        const char* name;
        int format, bits;
        bool backToNormal;
        int readFormat, readBits;
    } cases[] = {
        {"g.jpg", img::kFormatJpeg, 24, false, img::kFormatJpeg, 8},
        {"g32.bmp", img::kFormatBmp, 32, false, img::kFormatBmp, 8},
        {"g1.bmp", img::kFormatBmp, 1, false, img::kFormatBmp, 8},
        {"g4r.bmp", img::kFormatBmpRle, 4, false, img::kFormatBmp, 8},
        {"g24.tif", img::kFormatTiff, 24, false, img::kFormatTiff, 8},
        {"gc.tif", img::kFormatTiffCmyk, 32, false, img::kFormatTiffCmyk, 32},
        {"normal.jpg", img::kFormatJpeg, 24, true, img::kFormatJpeg, 24},
    };
    Boxes boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const img::FileInfo info = SavedAs(c.name, true, c.format, c.bits, [&](CPictavoDoc& doc) {
            EXPECT_EQ(doc.Image().Tone(), ed::kToneGrey);
            if (c.backToNormal) {
                EXPECT_TRUE(doc.SetToneMode(ed::kStepToneNormal));
            }
        });
        EXPECT_EQ(info.format, c.readFormat);
        EXPECT_EQ(info.bitsPerPixel, c.readBits);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// A stripe picture: left half red, right half blue.
img::Bitmap Stripes(int width, int height, int dpi) {
    img::Bitmap b(width, height, img::PixelLayout::Bgr24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, x < width / 2 ? 0x0000FF : 0xFF0000);
    b.xDpi = b.yDpi = dpi;
    return b;
}

// Two copies are two pages, each the whole picture where the placement puts it.
TEST(PrintPicture, TwoCopiesAreTwoFullPagesOfThePdf) {
    const std::string pdf = kovanta::test::ScratchPath("print/two.pdf");
    ed::PrintJob job;
    job.settings = kovanta::DefaultPrintSettings(kovanta::kPdfPrinterName);
    ASSERT_TRUE(kovanta::ResolvePaper(job.settings));
    job.settings.pdfPath = pdf;
    job.copies = 2;
    job.documentName = "stripes";
    const struct {
        ed::PrintLayout layout;
        double left, right;  // the picture's expected edges as parts of the page width
    } layouts[] = {
        // 2 inches wide at 100 dpi from the left edge of a page without margins.
        {{ed::kPrintScale, 100, false}, 0.0, 2.0},
        {{ed::kPrintFit, 100, false}, 0.0, -1},
    };
    for (const auto& l : layouts) {
        job.layout = l.layout;
        ASSERT_TRUE(ed::PrintPicture(Stripes(200, 100, 100), job));
        const std::vector<QImage> pages = kovanta::test::RasterisePdf(pdf, 20);
        ASSERT_EQ(pages.size(), 2u);
        for (const QImage& page : pages) {
            const double pageInches = page.width() / 20.0;
            const int y = l.layout.mode == ed::kPrintFit ? page.height() / 2 : 10;
            // Red then blue across the picture, white beyond it.
            const double right = l.right < 0 ? pageInches : l.right;
            const int redX = int(right * 20 / 4), blueX = int(right * 20 * 3 / 4);
            EXPECT_EQ(kovanta::test::PixelAt(page, redX, y) & 0xF0F0F0, 0xF00000u);
            EXPECT_EQ(kovanta::test::PixelAt(page, blueX, y) & 0xF0F0F0, 0x0000F0u);
            if (l.right > 0) EXPECT_EQ(kovanta::test::PixelAt(page, int(right * 20) + 4, y) & 0xF0F0F0, 0xF0F0F0u);
        }
    }
}

using PrintProbe = ShownProbe<CImagePrintDlg>;

// The dialog lists the system's printers and the PDF file, clips a picture too large for the
// paper after asking, and prints to a PDF file when asked to.
TEST(ImagePrintDialog, PrintersClippingQuestionAndPdfOutput) {
    kovanta::test::FakePrinterService service(kovanta::test::ScratchPath("jobs"));
    service.printers.push_back(kovanta::test::FakePrinterService::Printer(
        "Office", {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)}, true));
    const std::string pdf = kovanta::test::ScratchPath("print/dialog.pdf");
    const ed::PdfPathHandler previousPdf = ed::SetPdfPathHandler([&](const std::string&) { return pdf; });
    const img::Bitmap picture = Stripes(3000, 600, 72);  // 41 inches wide at 100 %
    const struct {
        int answer;  // to the clipping question
        INT_PTR result;
        bool job;
    } cases[] = {{IDYES, IDOK, true}, {IDNO, IDOK, false}, {IDCANCEL, IDCANCEL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Boxes boxes(c.answer);
        PrintProbe dialog(picture, "/photos/wide.jpg");
        std::vector<std::string> printers;
        bool clipped = false;
        dialog.onShown = [&](PrintProbe& d) {
            auto* list = static_cast<CComboBox2Custom*>(d.GetDlgItem(CImagePrintDlg::kPrinterList));
            for (int i = 0; i < list->GetCount(); ++i) {
                CString name;
                list->GetLBText(i, name);
                printers.push_back(name.StdString());
            }
            d.SelectPrinter(list->GetCount() - 1);  // the PDF file
            d.SelectMode(ed::kPrintScale);
            clipped = d.Preview().IsClipped();
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            if (c.answer == IDCANCEL) d.EndDialog(IDCANCEL);  // the question kept it open
        };
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(printers, (std::vector<std::string>{"Office", kovanta::kPdfPrinterName}));
        EXPECT_TRUE(clipped);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], LoadStr(IDS_CLIPPING).StdString());
        EXPECT_EQ(dialog.HasJob(), c.job);
        if (c.job) {
            EXPECT_EQ(dialog.Job().settings.pdfPath, pdf);
            EXPECT_EQ(dialog.Job().layout.mode, ed::kPrintScale);
        }
    }
    ed::SetPdfPathHandler(previousPdf);
}

// The paper list's chosen paper.
std::string ChosenPaper(CWnd& dialog) {
    auto* list = static_cast<CComboBox2Custom*>(dialog.GetDlgItem(CImagePrintDlg::kPaperList));
    CString name;
    if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), name);
    return name.StdString();
}

// A queue that lists its papers by name, its default paper (A4) not the first.
TEST(ImagePrintDialog, AFirstPrintTakesThePrintersDefaultPaperAndAChosenPaperIsKept) {
    kovanta::test::FakePrinterService service(kovanta::test::ScratchPath("jobs"));
    kovanta::PrinterRecord queue = kovanta::test::FakePrinterService::Printer(
        "Queue",
        {QPageSize(QSizeF(11, 14), QPageSize::Inch), QPageSize(QPageSize::A4),
         QPageSize(QPageSize::Letter)},
        true);
    queue.defaultPageSize = QPageSize(QPageSize::A4);
    service.printers.push_back(queue);
    const img::Bitmap picture = Stripes(100, 100, 300);
    const struct {
        const char* what;
        int choose;  // the paper chosen in the dialog; -1: none
        std::string shown;
        WORD code;  // of the paper printed on
    } prints[] = {
        {"nothing stored", -1, QPageSize(QPageSize::A4).name().toStdString(), 9},
        {"A4 stored, Letter chosen", 2, QPageSize(QPageSize::A4).name().toStdString(), 1},
        {"Letter stored", -1, QPageSize(QPageSize::Letter).name().toStdString(), 1},
    };
    for (const auto& p : prints) {
        SCOPED_TRACE(p.what);
        Boxes boxes;
        PrintProbe dialog(picture, "/photos/small.jpg");
        std::string shown;
        dialog.onShown = [&](PrintProbe& d) {
            shown = ChosenPaper(d);
            if (p.choose >= 0) d.SelectPaper(p.choose);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, p.shown);
        ASSERT_TRUE(dialog.HasJob());
        EXPECT_EQ(dialog.Job().settings.printerName, "Queue");
        EXPECT_EQ(dialog.Job().settings.paperCode, p.code);
        EXPECT_TRUE(boxes.texts.empty());
    }
}

// With no printer but the PDF file, the editor's dialog says why in place of the printer's
// details, in the words of the print dialog the album uses.
TEST(ImagePrintDialog, WithoutPrintersItSaysWhyAsTheAlbumsPrintDialogDoes) {
    const struct {
        const char* what;
        bool printers, answering;
        const char* hint;  // null: none
    } cases[] = {
        {"printers", true, true, nullptr},
        {"none set up", false, true, "No printer is set up"},
        {"print system stopped", true, false, "The print system does not answer"},
    };
    const img::Bitmap picture = Stripes(100, 100, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kovanta::test::FakePrinterService service(kovanta::test::ScratchPath("jobs"));
        if (c.printers)
            service.printers.push_back(kovanta::test::FakePrinterService::Printer(
                "Office", {QPageSize(QPageSize::A4)}, true));
        service.answering = c.answering;
        PrintProbe dialog(picture, "/photos/small.jpg");
        bool hintShown = false, statusShown = false;
        std::string hint;
        dialog.onShown = [&](PrintProbe& d) {
            CWnd* label = d.GetDlgItem(CImagePrintDlg::kNoPrinterHint);
            ASSERT_NE(label, nullptr);
            hintShown = label->IsWindowVisible();
            hint = Text(d, CImagePrintDlg::kNoPrinterHint);
            statusShown = d.GetDlgItem(CImagePrintDlg::kInfoFirst)->IsWindowVisible();
            d.EndDialog(IDCANCEL);
        };
        dialog.DoModal();
        EXPECT_EQ(hintShown, c.hint != nullptr);
        EXPECT_EQ(statusShown, c.hint == nullptr);
        if (!c.hint) continue;
        EXPECT_EQ(hint.rfind(c.hint, 0), 0u) << hint;
        CPrintDialog albums(FALSE, PD_RETURNDC);
        std::string albumHint;
        kovanta::test::WhenModal([&](QDialog* d) {
            if (const auto* label = d->findChild<QLabel*>("noPrinterHint"))
                albumHint = label->text().toStdString();
            d->reject();
        });
        albums.DoModal();
        EXPECT_EQ(albumHint, hint);
    }
}

TEST(ImagePrintDialog, SpinsStopOrWrapAtTheirEnds) {
    const img::Bitmap picture = Stripes(100, 100, 300);
    PrintProbe dialog(picture, "a.jpg");
    std::vector<std::string> shown;
    dialog.onShown = [&](PrintProbe& d) {
        const struct { UINT id; const char* typed; int step; } steps[] = {
            {CImagePrintDlg::kScaleSpin, "10000", 1}, {CImagePrintDlg::kScaleSpin, "1", -1},
            {CImagePrintDlg::kCopiesSpin, "99", 1},   {CImagePrintDlg::kCopiesSpin, "1", -1},
            {CImagePrintDlg::kCopiesSpin, "250", 0},  {CImagePrintDlg::kScaleSpin, "0", 0},
        };
        for (const auto& s : steps) {
            auto* spin = static_cast<CSpinCustom*>(d.GetDlgItem(int(s.id)));
            spin->SetText(s.typed);
            d.TypedSpin(s.id);
            if (s.step) d.StepSpin(s.id, s.step);
            CString text;
            spin->GetText(text);
            shown.push_back(text.StdString());
        }
        d.EndDialog(IDCANCEL);
    };
    dialog.DoModal();
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "10000", "99", "1", "99", "1"}));
}

}  // namespace
