#include "tests/support/pdfpages.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace kovanta::test {

std::vector<QImage> RasterisePdf(const std::string& path, int dpi) {
    QTemporaryDir folder;
    if (!folder.isValid()) return {};
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                    QString::fromStdString(path), folder.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitStatus() != QProcess::NormalExit ||
        pdftoppm.exitCode() != 0)
        return {};
    // pdftoppm numbers the pages with as many digits as the last one needs, so the names sort.
    std::vector<QImage> pages;
    for (const QString& name :
         QDir(folder.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

}  // namespace kovanta::test
