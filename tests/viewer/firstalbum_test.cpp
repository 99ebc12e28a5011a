// The first album a user makes, all through Kovanta's window: menus, the Add Page dialog, a
// photo dragged into a cell, the file dialogs, printing to PDF, and the Exif of a clicked cell.
#include "viewer/kovantaapp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/exchangedata.h"
#include "album/layoutlist.h"
#include "albumview/addpagedlg.h"
#include "albumview/albumview.h"
#include "browser/infometadlg.h"
#include "browser/infoviewex.h"
#include "browser/shelltreectrl.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "browser/treeshellcustom.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "browser/thumbcontainer.h"
#include "browser/infometadlg.h"
#include "browser/infoviewex.h"
#include "browser/thumblistctrl.h"
#include "platform/core/paths.h"
#include "platform/core/runtimefolder.h"
#include "platform/core/winreg.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printers.h"
#include "platform/ui/recentfilemenu.h"
#include "tests/albumview/addpageanswer.h"
#include "tests/support/exiffixture.h"
#include "tests/support/files.h"
#include "tests/support/pdfpages.h"
#include "tests/support/printedplace.h"
#include "tests/uikit/realinput.h"
#include "tests/support/pump.h"
#include "tests/support/whenmodal.h"
#include "tests/support/testenv.h"
#include "platform/core/settingsstore.h"
#include "tests/viewer/uservalue.h"
#include "uikit/base/regsettings.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dialogguard.h"
#include "uikit/msgboxcustom.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/preferencesdlg.h"
#include "viewer/viewersettings.h"

#include "tests/viewer/kovantastart.h"

namespace kovanta::viewer {
namespace {

// ---- the first album, made through the window ----------------------------------------------

// A mouse event at a client point of a window, given to the window's widget as the window system
// gives it.
void MouseAt(HWND hwnd, QEvent::Type type, POINT client, Qt::MouseButtons held) {
    QWidget* widget = ui::WindowWidget(hwnd);
    ASSERT_NE(widget, nullptr);
    POINT screen = client;
    ASSERT_TRUE(::ClientToScreen(hwnd, &screen));
    const QPointF global(screen.x, screen.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void PressAndRelease(QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                     const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Typing `text` into a line edit of one of Qt's dialogs over what it holds: a click into it,
// Ctrl+A, then the characters; a list of suggestions that came up meanwhile is closed with
// Escape, as a person closes it before clicking elsewhere.
void TypeInto(QLineEdit* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    test::ClickThroughWindow(edit);
    ASSERT_TRUE(edit->hasFocus());
    PressAndRelease(edit, Qt::Key_A, Qt::ControlModifier, QString());
    for (const char c : text) {
        const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : (unsigned char)(c);
        PressAndRelease(edit, key, Qt::NoModifier, QString(QChar(c)));
    }
    test::PumpPending();
    if (QWidget* suggestions = QApplication::activePopupWidget())
        PressAndRelease(suggestions, Qt::Key_Escape, Qt::NoModifier, QString());
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(edit->text().toStdString(), text);
}

class FirstAlbum : public KovantaStart {
protected:
    void TearDown() override {
        ui::SetThreadMessageFilter(nullptr);
        CAddPageDlg::SetPaperFile(std::string());
        KovantaStart::TearDown();
    }

    // Alt with the menu's letter opens that menu of the frame's bar, then the item's letter runs
    // the item, typed at the window with the focus while the program's loop offers every message
    // to the windows first. Answers whether the menu opened.
    bool Menu(Qt::Key menu, char item) {
        auto opened = std::make_shared<bool>(false);
        test::AnswerWhenReady([opened, item]() -> std::function<void()> {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!shown || !shown->isVisible()) return {};
            return [opened, item, shown] {
                *opened = true;
                PressAndRelease(shown, Qt::Key_A + (item - 'a'), Qt::NoModifier,
                                QString(QChar(item)));
            };
        });
        HWND focus = ::GetFocus();
        QWidget* keys = ui::WindowWidget(focus ? focus : frame_->m_hWnd);
        EXPECT_NE(keys, nullptr);
        if (!keys) return false;
        PressAndRelease(keys, menu, Qt::AltModifier, QString());
        test::PumpUntil([&] { return *opened; });
        test::PumpPending();
        return *opened;
    }

    // Answers the next file dialog with `path` typed into its name box and its accept button
    // clicked.
    void AnswerFileDialog(const std::string& path, QDialogButtonBox::StandardButton accept,
                          bool* answered) {
        test::WhenModal([path, accept, answered](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            TypeInto(files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), path);
            auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            *answered = true;
            test::ClickThroughWindow(buttons->button(accept));
        });
    }

    CMainFrame* frame_ = nullptr;
};

// The first album a user makes, all through the window: New Album and Layout > Add Page from the
// menu bar's letters, the Add Page dialog, a photo dragged from the thumbnails into the page's
// cell, Save As and Open through the file dialogs, and Print to the PDF file. The file keeps the
// letter paper in micrometres; the PDF page is a letter page with the photo in its cell's place.
TEST_F(FirstAlbum, APhotoDraggedIntoAPageAddedThroughTheMenuPrintsInItsPlaceOnLetterPaper) {
    using namespace std::chrono_literals;
    const std::string folder = test::ScratchPath("photos");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string photo = folder + "/blue.jpg";
    {
        imaging::Bitmap bitmap(300, 200, imaging::PixelLayout::Bgr24);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) bitmap.SetPixel(x, y, RGB(30, 40, 220));
        imaging::SaveOptions options;
        options.format = imaging::kFormatJpegDefault;
        imaging::SaveImageFile(bitmap, photo, options);
    }
    ASSERT_TRUE(Exists(photo));
    frame_ = Start({folder});
    ASSERT_NE(frame_, nullptr);
    app_.OnIdle(0);  // the first idle pass starts the thumbnail pane
    CThumbListCtrl* list = frame_->GetThumbContainer()->GetListCtrl();
    ASSERT_TRUE(test::PumpUntil([&] { return list->GetItemCount() == 1; }, 10s))
        << list->GetItemCount() << " " << Exists(photo);
    test::PumpUntil([&] { return ::GetActiveWindow() == frame_->m_hWnd; }, 3s);
    test::PumpPending();
    // The paper table and the layouts of the source tree (the test program has no data folder).
    CAddPageDlg::SetPaperFile(std::string(KOVANTA_DATA_DIR) + "/StdPaperSize.xml");
    auto layouts = std::make_unique<CLayoutList>();
    layouts->LoadLayoutFile(std::string(KOVANTA_DATA_DIR) + "/Layouts.xml");
    Album(frame_)->SetLayoutList(std::move(layouts));
    ui::SetThreadMessageFilter([this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });

    // File > New Album, then Layout > Add Page: the dialog offers letter paper, and a double
    // click on "1 Photo" adds that page.
    ASSERT_TRUE(Menu(Qt::Key_F, 'n'));
    bool added = false;
    test::DoubleClickFirstLayoutWhenUp("1 Photo", &added);
    ASSERT_TRUE(Menu(Qt::Key_L, 'a'));
    ASSERT_TRUE(test::PumpUntil([&] { return added && Album(frame_)->GetPageCount() == 1; }, 5s));
    CAlbumDoc* doc = Album(frame_);
    double width = 0, height = 0;
    doc->GetPaperSize(width, height);
    EXPECT_DOUBLE_EQ(width, 8.5);
    EXPECT_DOUBLE_EQ(height, 11.0);
    test::PumpPending();

    // The photo dragged with the mouse from its thumbnail into the page's one cell. The press
    // and a move out of the press's square start the drag; the drag's own loop then takes the
    // pointer over the cell and the release there, as the window system would deliver them.
    CAlbumView* view = frame_->GetAlbumView();
    ASSERT_NE(view, nullptr);
    RECT icon;
    ASSERT_TRUE(list->GetItemRect(0, &icon, LVIR_ICON));
    const POINT start{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    const RECT cell = doc->GetPage(0)->GetCell(0)->GetRect();
    const CPoint scroll = view->GetScrollPosition();
    const POINT end{(cell.left + cell.right) / 2 - scroll.x, (cell.top + cell.bottom) / 2 - scroll.y};
    const HWND listWnd = list->m_hWnd, viewWnd = view->m_hWnd;
    bool dropped = false;
    auto translate = ui::SetThreadMessageFilter(nullptr);
    ui::SetThreadMessageFilter([&](MSG* msg) {
        // Armed just before the move that starts the drag is handled, so that the rest of the
        // way runs inside the drag.
        if (msg->hwnd == listWnd && msg->message == WM_MOUSEMOVE && (msg->wParam & MK_LBUTTON) &&
            !dropped) {
            dropped = true;
            QTimer::singleShot(0, [viewWnd, end] {
                MouseAt(viewWnd, QEvent::MouseMove, POINT{end.x - 8, end.y - 8}, Qt::LeftButton);
                MouseAt(viewWnd, QEvent::MouseMove, end, Qt::LeftButton);
                MouseAt(viewWnd, QEvent::MouseButtonRelease, end, Qt::NoButton);
            });
        }
        return translate(msg);
    });
    MouseAt(listWnd, QEvent::MouseMove, start, Qt::NoButton);
    test::PumpPending();
    MouseAt(listWnd, QEvent::MouseButtonPress, start, Qt::LeftButton);
    test::PumpPending();
    MouseAt(listWnd, QEvent::MouseMove, POINT{start.x + 20, start.y + 12}, Qt::LeftButton);
    test::PumpPending();
    ui::SetThreadMessageFilter(translate);
    ASSERT_TRUE(dropped) << "the drag started";
    ASSERT_TRUE(test::PumpUntil(
        [&] { return doc->GetPage(0)->GetCell(0)->GetFilePath() == photo; }, 5s))
        << "the cell holds " << doc->GetPage(0)->GetCell(0)->GetFilePath();

    // File > Save Album As, with the name typed into the file dialog.
    const std::string albums = test::ScratchPath("albums");
    ASSERT_EQ(mkdir(albums.c_str(), 0700), 0);
    const std::string path = albums + "/first.abm";
    bool saved = false;
    AnswerFileDialog(path, QDialogButtonBox::Save, &saved);
    ASSERT_TRUE(Menu(Qt::Key_F, 'a'));
    ASSERT_TRUE(test::PumpUntil([&] { return saved && Exists(path); }, 5s));
    const std::string bytes = test::ReadFileBytes(path);
    EXPECT_NE(bytes.find("<PageSize>215900 279400</PageSize>"), std::string::npos) << bytes;

    // A new album, then the saved one opened again through File > Open Album.
    ASSERT_TRUE(Menu(Qt::Key_F, 'n'));
    ASSERT_EQ(Album(frame_)->GetPageCount(), 0);
    bool opened = false;
    AnswerFileDialog(path, QDialogButtonBox::Open, &opened);
    ASSERT_TRUE(Menu(Qt::Key_F, 'o'));
    ASSERT_TRUE(test::PumpUntil([&] { return opened && Album(frame_)->GetPageCount() == 1; }, 5s));
    doc = Album(frame_);
    doc->GetPaperSize(width, height);
    EXPECT_DOUBLE_EQ(width, 8.5);
    EXPECT_DOUBLE_EQ(height, 11.0);
    EXPECT_EQ(doc->GetPage(0)->GetCell(0)->GetFilePath(), photo);

    // File > Print to the PDF file, its name typed into the print dialog.
    const std::string pdf = albums + "/first.pdf";
    bool printed = false;
    test::WhenModal([&](QDialog* dialog) {
        auto* printer = dialog->findChild<QComboBox*>(QStringLiteral("printer"));
        ASSERT_NE(printer, nullptr);
        const int index = printer->findText(QString::fromUtf8(kPdfPrinterName));
        ASSERT_GE(index, 0);
        printer->setCurrentIndex(index);
        TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("pdfPath")), pdf);
        printed = true;
        test::ClickThroughWindow(dialog->findChild<QPushButton*>(QStringLiteral("ok")));
    });
    ASSERT_TRUE(Menu(Qt::Key_F, 'p'));
    ASSERT_TRUE(test::PumpUntil([&] { return printed && Exists(pdf); }, 10s));
    test::PumpPending();
    const std::vector<QImage> pages = test::RasterisePdf(pdf, 72);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 612, 1);
    EXPECT_NEAR(pages[0].height(), 792, 1);
    const CAlbumPage* page = doc->GetPage(0);
    EXPECT_TRUE(test::PhotoFillsItsPlace(
        pages[0], page->GetCell(0)->GetRect(CImageItem::RK_IMAGE), page->GetLayoutSize(),
        QSize(300, 200), [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90; }));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// The Info tab follows the album cell a click selects as it follows a clicked thumbnail: each
// photo's own Exif lines, and the status bar names that photo. A click on the page's text cell
// names no photo, neither the one selected before nor another of the page.
TEST_F(FirstAlbum, TheInfoTabShowsTheExifOfTheCellAClickSelects) {
    using namespace std::chrono_literals;
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    app_.OnIdle(0);
    test::PumpUntil([&] { return ::GetActiveWindow() == frame_->m_hWnd; }, 3s);
    CAlbumDoc* doc = Album(frame_);
    CLayoutList layouts;
    layouts.LoadLayoutFile(std::string(KOVANTA_DATA_DIR) + "/Layouts.xml");
    const CLayout* layout = nullptr;
    for (int i = 0; i < layouts.GetCount() && !layout; ++i)
        if (layouts.GetLayout(i)->GetName() == "3 Photos and Text") layout = layouts.GetLayout(i);
    ASSERT_NE(layout, nullptr);
    auto* page = new CAlbumPage(doc);
    page->BuildFromLayout(layout, 0, doc);
    ASSERT_EQ(page->GetCellCount(), 4);
    ASSERT_FALSE(page->GetCell(3)->IsImagePlace()) << "the text cell";
    doc->InsertPageAt(0, page);
    CAlbumView* view = frame_->GetAlbumView();
    // Two camera photos of their own makers in the first two cells; the third stays empty.
    const struct Photo {
        int cell;
        const char* name;
        const char* make;
    } photos[] = {{0, "north.jpg", "Tarrow Optics"}, {1, "south.jpg", "Quillmere"}};
    for (const Photo& p : photos) {
        test::ExifLayout exif;
        exif.main.fields = {test::ExifAscii(0x010F, p.make), test::ExifAscii(0x0110, "Model 7")};
        const std::string path = test::ScratchPath(std::string("camera/") + p.name);
        test::WriteFileBytes(path, test::ExifJpeg(exif, test::ExifOrder::Motorola));
        doc->ChangeCell(view, 0, p.cell, path, TRUE);
    }
    doc->UpdateAllViews(nullptr, 0);
    test::PumpPending();
    CInfoViewEx* info = frame_->GetInfoView();
    ASSERT_NE(info, nullptr);
    auto infoText = [&] { return info->GetMetaPage()->GetText().GetWindowText(); };
    auto prompt = [&] { return std::string(frame_->StatusBar().GetPaneText(0).GetString()); };
    auto click = [&](int cell) {
        const RECT r = doc->GetPage(0)->GetCell(cell)->GetRect();
        const CPoint scroll = view->GetScrollPosition();
        const POINT at{(r.left + r.right) / 2 - scroll.x, (r.top + r.bottom) / 2 - scroll.y};
        MouseAt(view->m_hWnd, QEvent::MouseMove, at, Qt::NoButton);
        MouseAt(view->m_hWnd, QEvent::MouseButtonPress, at, Qt::LeftButton);
        MouseAt(view->m_hWnd, QEvent::MouseButtonRelease, at, Qt::NoButton);
        test::PumpPending();
        app_.OnIdle(0);
        test::PumpPending();
    };
    const struct Step {
        int cell;
        const char* prompt;  // the status bar's first pane
        const char* make;    // the maker the Info tab names
    } steps[] = {
        {1, "south.jpg", "Quillmere"},
        {0, "north.jpg", "Tarrow Optics"},
        {1, "south.jpg", "Quillmere"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "cell " << step.cell);
        click(step.cell);
        EXPECT_TRUE(test::PumpUntil(
            [&] { return infoText().find(step.make) != std::string::npos; }, 3s))
            << infoText();
        EXPECT_EQ(prompt(), step.prompt);
        EXPECT_EQ(view->GetCursor().GetImageIndex(), step.cell);
    }
    // The text cell, then the empty one: neither names a photo.
    for (const int cell : {3, 2}) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        click(cell);
        EXPECT_EQ(view->GetCursor().GetImageIndex(), cell);
        EXPECT_EQ(prompt().find(".jpg"), std::string::npos) << prompt();
    }
}


}  // namespace
}  // namespace kovanta::viewer
