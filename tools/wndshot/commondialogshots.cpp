/*
 * Each entry point sets up a dialog over sample data, arms `SaveWhenUp` and then blocks in
 * `DoModal`. The timer armed beforehand fires inside the modal loop, grabs the dialog and asks it
 * to reject, which lets `DoModal` return. The outcome travels through a bool local to the entry
 * point: it starts false, and true becomes exit status 0, false 1. `SaveWhenUp` therefore has to
 * come before `DoModal`, and a `QApplication` must already exist.
 */
#include "tools/wndshot/commondialogshots.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/res/resourceloader.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/folderpicker.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/winapp.h"
#include "tests/support/fakeprinterservice.h"
#include "tests/support/pump.h"

namespace kovanta::wndshot {
namespace {

// Saves the modal dialog to `out` once it is up and closes it; `ok` tells whether it was saved.
// With `KOVANTA_WNDSHOT_HOLD` set the dialog stays up for a person (or xdotool) to use instead.
void SaveWhenUp(const std::string& out, bool* ok) {
    // Reporting success here makes the caller return 0 although no PNG is written.
    if (std::getenv("KOVANTA_WNDSHOT_HOLD")) {
        *ok = true;
        return;
    }
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The lambda copies `out` but keeps the bare pointer `ok`, so the caller's bool has to live
    // until the timer has done its work.
    QObject::connect(timer, &QTimer::timeout, [timer, out, ok] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A tick that finds no visible modal dialog leaves the timer running, so the check repeats
        // every 20 ms until one is up.
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // The window core paints its windows (a template's controls) from its own queue.
        test::PumpPending();
        QApplication::processEvents();
        const QImage image = dialog->grab().toImage();
        *ok = image.save(QString::fromStdString(out), "PNG");
        if (*ok) std::printf("%s %dx%d\n", out.c_str(), image.width(), image.height());
        else std::fprintf(stderr, "wndshot: cannot write %s\n", out.c_str());
        // Queued, so the dialog is rejected from the event loop after this handler has returned,
        // not from within it.
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    timer->start();
}

}  // namespace

int PrintDialogShot(const std::string& out, const std::string& printer) {
    test::FakePrinterService printers(QDir::tempPath().toStdString());
    printers.printers.push_back(test::FakePrinterService::Printer(
        "Office", {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)}, true));
    PrinterRecord photo = test::FakePrinterService::Printer(
        "Photo", {QPageSize(QSizeF(4, 6), QPageSize::Inch), QPageSize(QPageSize::A5)});
    photo.state = kCupsStopped;
    photo.stateReasons = {"media-jam-error"};
    printers.printers.push_back(photo);
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_COLLATE | PD_RETURNDC | PD_HIDEPRINTTOFILE);
    dialog.m_pd.nMinPage = dialog.m_pd.nFromPage = 1;
    dialog.m_pd.nMaxPage = dialog.m_pd.nToPage = 12;
    dialog.m_pd.devMode.printerName = printer;
    dialog.m_pd.devMode.pdfPath = QDir::home().filePath(QStringLiteral("album.pdf")).toStdString();
    bool ok = false;
    SaveWhenUp(out, &ok);
    dialog.DoModal();
    return ok ? 0 : 1;
}

int SaveDialogShot(const std::string& out, const std::string& bundle, unsigned templateId) {
    DWORD flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (templateId) {
        std::string error;
        HINSTANCE module = LoadResourceBundle(bundle, &error);
        if (!module) {
            std::fprintf(stderr, "wndshot: %s: %s\n", bundle.c_str(), error.c_str());
            return 1;
        }
        // Set before the dialog is built, so that the template id is looked up in this bundle.
        AfxSetResourceHandle(module);
        flags |= OFN_ENABLETEMPLATE;
    }
    const std::string home = QDir::homePath().toStdString();
    CFileDialog dialog(FALSE, "jpg", "photo.jpg", flags,
                       "JPEG file (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp||");
    dialog.m_ofn.lpTemplateName = templateId;
    // `m_ofn` holds a bare pointer into `home`, so that string has to outlive `DoModal`.
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    bool ok = false;
    SaveWhenUp(out, &ok);
    dialog.DoModal();
    return ok ? 0 : 1;
}

int FolderDialogShot(const std::string& out) {
    CFolderPickerDialog dialog(QDir::homePath().toUtf8().constData());
    bool ok = false;
    SaveWhenUp(out, &ok);
    dialog.DoModal();
    return ok ? 0 : 1;
}

}  // namespace kovanta::wndshot
