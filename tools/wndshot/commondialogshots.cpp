#include "tools/wndshot/commondialogshots.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <functional>

#include "platform/ui/printdialog.h"
#include "tests/support/fakeprinterservice.h"

namespace kovanta::wndshot {
namespace {

// Saves the modal dialog to `out` once it is up and closes it; `ok` tells whether it was saved.
void SaveWhenUp(const std::string& out, bool* ok) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, out, ok] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QApplication::processEvents();
        const QImage image = dialog->grab().toImage();
        *ok = image.save(QString::fromStdString(out), "PNG");
        if (*ok) std::printf("%s %dx%d\n", out.c_str(), image.width(), image.height());
        else std::fprintf(stderr, "wndshot: cannot write %s\n", out.c_str());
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

}  // namespace kovanta::wndshot
