/*
 * Wraps a Qt directory dialog in a modal call that stores the picked folder only on success.
 */
#include "platform/ui/folderpicker.h"

#include <QtWidgets/QFileDialog>
#include <QDir>
#include <QFileInfo>

#include "platform/ui/modalscope.h"

// A null folder becomes an empty string, which DoModal answers with the home folder; the flags are
// ignored.
CFolderPickerDialog::CFolderPickerDialog(LPCSTR folder, DWORD, CWnd* parent)
    : start_(folder ? folder : ""), m_pParent(parent) {}

INT_PTR CFolderPickerDialog::DoModal() {
    kovanta::ui::ModalScope modal(m_pParent);
    QFileDialog dialog(modal.widget());
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(m_strTitle.IsEmpty() ? QStringLiteral("Browse for Folder")
                                               : QString::fromUtf8(m_strTitle.GetString()));
    const QString start = QString::fromStdString(start_);
    dialog.setDirectory(!start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath());
    int result;
    {
        // The inner block ends this object's life as soon as exec returns, before the result is
        // examined.
        const kovanta::ui::RunningModal running(&dialog);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    // Resolving links needs an existing folder, so an empty result means failure; chosen_ then
    // keeps its earlier value.
    const QString canonical = QFileInfo(dialog.selectedFiles().front()).canonicalFilePath();
    if (canonical.isEmpty()) return IDCANCEL;  // gone meanwhile
    chosen_ = canonical.toStdString();
    return IDOK;
}
