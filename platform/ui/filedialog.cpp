/*
 * Runs the open and save dialog on Qt's QFileDialog while keeping its settings and its result in
 * the Win32-style record m_ofn. DoModal builds a FileDialogWidget on its stack, loads filter,
 * folder and proposed name from m_ofn, adds the template's window and runs the dialog. OK goes
 * through FileDialogWidget::accept: CheckChoice completes and checks the name, StoreChoice writes
 * it to m_ofn with its offsets, and OnFileNameOK may still refuse it. The path getters cut their
 * answers out of m_ofn.lpstrFile by those offsets. widget_ is set only while DoModal runs, and the
 * methods that reach into the dialog check it first.
 */
#include "platform/ui/filedialog.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QDir>
#include <QFileInfo>

#include <fnmatch.h>

#include <algorithm>
#include <cstring>

#include "platform/core/strformat.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalscope.h"

namespace kovanta::ui {

// Splits at the bars first and then pairs the fields. "Text|*.txt; *.log|All|*.*||" gives four
// fields and so two filters, the first with the patterns "*.txt" and "*.log". The closing "||" may
// be missing: the end of the string ends the list too.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        if (end == start) break;  // "||": the end of the list
        fields.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::vector<FileFilter> filters;
    // Fields are taken two at a time, so a last text without a pattern field is dropped.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilter f{fields[i], {}};
        std::size_t from = 0;
        const std::string& patterns = fields[i + 1];
        // The <= gives a last, empty piece its own pass; from then becomes size + 1 and the loop
        // ends.
        while (from <= patterns.size()) {
            std::size_t semicolon = patterns.find(';', from);
            if (semicolon == std::string::npos) semicolon = patterns.size();
            std::string pattern = patterns.substr(from, semicolon - from);
            // Trims blanks on both sides. For a piece of blanks only, find_first_not_of returns
            // npos and everything is erased; find_last_not_of then returns npos, whose + 1 wraps
            // to 0, so the second erase is harmless and the empty piece is skipped.
            pattern.erase(0, pattern.find_first_not_of(' '));
            pattern.erase(pattern.find_last_not_of(' ') + 1);
            if (!pattern.empty()) f.patterns.push_back(pattern);
            from = semicolon + 1;
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

bool MatchesFileFilter(const FileFilter& filter, const std::string& name) {
    for (const std::string& pattern : filter.patterns) {
        // Has to come before fnmatch, where "*.*" would demand a dot: a name such as "Makefile"
        // matches through this line.
        if (pattern == "*.*" || pattern == "*") return true;
        // FNM_PERIOD lets a leading dot match only a literal dot, so "*.txt" does not match a file
        // named ".txt".
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    }
    return false;
}

// An empty default turns the feature off, even when the filter names an extension. With the
// default "dat", a first pattern "*.txt" gives "txt", while "*.*" or "data?.bin" falls back to
// "dat".
std::string ExtensionToAdd(const FileFilter* filter, const std::string& defaultExtension) {
    // Without a character other than a dot the search returns npos; std::min brings it back to
    // size(), since substr throws on a start beyond the end.
    const std::string fallback = defaultExtension.substr(
        std::min(defaultExtension.find_first_not_of('.'), defaultExtension.size()));
    if (fallback.empty()) return {};
    if (filter && !filter->patterns.empty()) {
        const std::string& first = filter->patterns.front();
        if (first.size() > 2 && first.compare(0, 2, "*.") == 0 &&
            first.find_first_of("*?[", 2) == std::string::npos)
            return first.substr(2);
    }
    return fallback;
}

}  // namespace kovanta::ui

namespace {

using kovanta::StrFormat;

// The dot must belong to the name and have something after it: "/a.b/c", "/a/.profile" and "/a/c."
// have no extension, "/a/c.txt" has one.
bool HasExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) &&
           dot + 1 < path.size();
}

// Qt separates patterns by blanks and takes "*.*" literally, as a name with a dot in it, so that
// pattern becomes "*" to keep showing every name.
QString QtFilter(const kovanta::ui::FileFilter& filter) {
    QStringList patterns;
    for (const std::string& p : filter.patterns)
        patterns << (p == "*.*" ? QStringLiteral("*") : QString::fromStdString(p));
    // The details in parentheses are what Qt filters by; the dialog hides them.
    return QString::fromStdString(filter.text) + QStringLiteral(" (") + patterns.join(' ') +
           QStringLiteral(")");
}

}  // namespace

// The Qt dialog behind a CFileDialog: its OK runs the flags' checks and the owner's own.
class FileDialogWidget : public QFileDialog {
public:
    FileDialogWidget(QWidget* parent, CFileDialog& owner) : QFileDialog(parent), owner_(owner) {
        setObjectName(QStringLiteral("fileDialog"));
        // Qt's own widgets are needed here: a native dialog has no child objects for findChild to
        // return, and no layout to take the template's window.
        setOption(QFileDialog::DontUseNativeDialog);
        // CheckChoice asks before replacing a file, when the flags want it; Qt's question would
        // come on top of that.
        setOption(QFileDialog::DontConfirmOverwrite);
        setOption(QFileDialog::HideNameFilterDetails);
        setFileMode(QFileDialog::AnyFile);
        setAcceptMode(owner.m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // A mnemonic in the type label's text (stc2) takes the focus to the type list (cmb1).
        auto* typeLabel = findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (typeLabel && types) typeLabel->setBuddy(types);
        // filters_ and Qt's name filters are filled in the same order, so one row number serves
        // both lists.
        filters_ = kovanta::ui::ParseFileFilter(owner.filter_);
        QStringList names;
        for (const auto& f : filters_) names << QtFilter(f);
        if (!names.isEmpty()) setNameFilters(names);
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& chosen) {
            // The signal carries the type list's text, which leaves out the patterns where the
            // dialog hides them: the list's own row is the filter's index.
            int index = int(nameFilters().indexOf(chosen));
            if (const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                if (index < 0) index = types->currentIndex();
            if (index < 0 || index >= int(nameFilters().size())) return;
            // Rows count from 0 and nFilterIndex from 1. The index is stored before the hook runs
            // so that an override reads the new filter.
            owner_.m_ofn.nFilterIndex = DWORD(index + 1);
            owner_.OnTypeChange();
        });
    }

    // Null when nFilterIndex is 0 or past the list, in which case CheckChoice goes by the default
    // extension alone. The pointer leads into filters_, which is not changed after the
    // constructor.
    const kovanta::ui::FileFilter* ChosenFilter() const {
        const DWORD index = owner_.m_ofn.nFilterIndex;
        return index >= 1 && index <= filters_.size() ? &filters_[index - 1] : nullptr;
    }

    QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // Every early return leaves the dialog open for another try. Only the first selected file
    // counts.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty() || chosen.front().isEmpty()) return;
        const QString typed = chosen.front();
        // A folder is entered rather than chosen, and the name field is cleared so that its text
        // does not linger as a file name in the new folder.
        if (QFileInfo(typed).isDir()) {
            setDirectory(typed);
            if (QLineEdit* name = NameField()) name->clear();
            return;
        }
        const std::string path = owner_.CheckChoice(typed.toStdString());
        if (path.empty()) return;
        // Must come before OnFileNameOK, whose overrides read the choice from m_ofn. A refused
        // choice therefore stays in m_ofn although the dialog goes on.
        owner_.StoreChoice(path);
        if (owner_.OnFileNameOK()) return;
        // A dialog closed while its question was up was cancelled: the answer cannot
        // choose a file any more.
        if (!isVisible()) return;
        // Calls QDialog's version and bypasses QFileDialog::accept, which would run Qt's own
        // handling of the selection again.
        QDialog::accept();
    }

private:
    CFileDialog& owner_;
    std::vector<kovanta::ui::FileFilter> filters_;
};

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName,
                         DWORD flags, LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog),
      filter_(filter ? filter : ""),
      defaultExtension_(defaultExtension ? defaultExtension : "") {
    // m_ofn points into this object's own buffers and strings, so these pointers are good only as
    // long as the object lives and defaultExtension_ stays unchanged.
    m_pParentWnd = parent;
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = fileBuffer_;
    m_ofn.nMaxFile = sizeof fileBuffer_;
    m_ofn.lpstrFileTitle = titleBuffer_;
    m_ofn.nMaxFileTitle = sizeof titleBuffer_;
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
    // The buffer starts zeroed and the copy leaves out its last byte, so a longer name is cut but
    // still terminated.
    if (fileName) std::strncpy(fileBuffer_, fileName, sizeof fileBuffer_ - 1);
}

CFileDialog::~CFileDialog() = default;

// The extension is added first, so that the checks and the questions are about the final path:
// "/a/report" with "*.txt" chosen is tested as "/a/report.txt". The folder is checked before the
// file, which gives the more exact message when both are absent.
std::string CFileDialog::CheckChoice(const std::string& typed) {
    auto* widget = static_cast<FileDialogWidget*>(widget_);
    std::string path = typed;
    if (!HasExtension(path)) {
        const std::string extension =
            kovanta::ui::ExtensionToAdd(widget ? widget->ChosenFilter() : nullptr,
                                        m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "");
        // An open dialog takes the name as typed when that file exists.
        if (!extension.empty() && !(m_bOpenFileDialog && QFileInfo::exists(QString::fromStdString(path))))
            path += "." + extension;
    }
    const QFileInfo file(QString::fromStdString(path));
    // Points into path, which must not change from here on.
    const char* shown = path.c_str();
    // Requiring the file implies requiring its folder, so either flag triggers this check, for
    // saving too.
    if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !file.absoluteDir().exists()) {
        AfxMessageBox(StrFormat("%s\nThe folder does not exist.\nCheck the path and try again.",
                                shown).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !file.exists()) {
        AfxMessageBox(StrFormat("%s\nFile not found.\nCheck the file name and try again.", shown)
                          .c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    if ((m_ofn.Flags & OFN_NOREADONLYRETURN) && file.exists() && !file.isWritable()) {
        AfxMessageBox(StrFormat("%s\nThis file is set to read-only.\nTry again with a different "
                                "file name.",
                                shown).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    // No is the default button, so a hasty Enter does not replace the file.
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && file.exists() &&
        AfxMessageBox(StrFormat("%s already exists.\nDo you want to replace it?", shown).c_str(),
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return {};
    return path;
}

// For "/home/a/report.txt" nFileOffset becomes 8 and nFileExtension 15, the positions just after
// the last slash and the last dot.
void CFileDialog::StoreChoice(const std::string& path) {
    std::memset(m_ofn.lpstrFile, 0, m_ofn.nMaxFile);
    std::strncpy(m_ofn.lpstrFile, path.c_str(), m_ofn.nMaxFile - 1);
    // The offsets are taken from the stored copy, not from path, so they fit the text in the
    // buffer even when it was cut.
    const std::string stored = m_ofn.lpstrFile;
    const std::size_t slash = stored.rfind('/');
    m_ofn.nFileOffset = WORD(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = stored.rfind('.');
    m_ofn.nFileExtension = WORD(HasExtension(stored) ? dot + 1 : 0);
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
        std::memset(m_ofn.lpstrFileTitle, 0, m_ofn.nMaxFileTitle);
        std::strncpy(m_ofn.lpstrFileTitle, stored.c_str() + m_ofn.nFileOffset,
                     m_ofn.nMaxFileTitle - 1);
    }
}

INT_PTR CFileDialog::DoModal() {
    kovanta::ui::ModalScope modal(m_ofn.hwndOwner);
    FileDialogWidget dialog(modal.widget(), *this);
    // From here on hooks and control calls reach the dialog. It is a local object, so widget_ has
    // to be cleared before this method returns.
    widget_ = &dialog;
    dialog.setWindowTitle(QString::fromUtf8(
        m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "Open" : "Save As")));
    const QStringList names = dialog.nameFilters();
    if (!filter_.empty() && !names.isEmpty()) {
        // An index of 0 becomes 1, and 9 with three filters becomes 3. The check for an empty list
        // keeps the upper bound from falling below the lower one.
        const int index = std::clamp(int(m_ofn.nFilterIndex), 1, int(names.size()));
        m_ofn.nFilterIndex = DWORD(index);
        dialog.selectNameFilter(names[index - 1]);
    }
    const QString proposed = QString::fromUtf8(m_ofn.lpstrFile);
    const QFileInfo proposedFile(proposed);
    // A folder in the proposed name wins over lpstrInitialDir, which wins over the current
    // directory. The folder is set before selectFile, which gets the bare name.
    if (proposed.contains('/'))
        dialog.setDirectory(proposedFile.absolutePath());
    else if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir)
        dialog.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
    else
        dialog.setDirectory(QDir::currentPath());
    if (!proposed.isEmpty()) dialog.selectFile(proposedFile.fileName());

    // The template's controls, as this object's window, below the standard controls.
    QWidget* extra = nullptr;
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName) {
        std::optional<kovanta::DialogTemplate> t = kovanta::LoadDialogTemplate(m_ofn.lpTemplateName);
        if (t) {
            // The frame and child styles go because the template's window is created without a
            // parent and then placed inside the Qt dialog as a plain panel.
            t->style = (t->style & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) |
                       WS_POPUP | WS_VISIBLE;
            if (CreateIndirect(*t, nullptr)) extra = kovanta::ui::WindowWidget(m_hWnd);
        }
        if (extra) {
            // setParent hides a widget, hence the ShowWindow below. The minimum size keeps the
            // layout from squeezing the template's controls, and the new grid row spans all
            // columns.
            extra->setParent(&dialog, Qt::Widget);
            extra->setMinimumSize(extra->size());
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
                grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount());
            ShowWindow(SW_SHOW);
        }
    }
    // Called with or without a template, before exec shows the dialog; widget_ is already set, so
    // an override can use SetControlText.
    OnInitDone();
    if (extra) {
        // Made while the file dialog was hidden, the template's dialog put the focus on its
        // first control, which would take it (and show its caret) once the file dialog shows:
        // the name field keeps the focus, as in a file dialog without a template.
        if (const HWND focus = ::GetFocus(); focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
            ::SetFocus(nullptr);
        if (QLineEdit* name = dialog.NameField()) name->setFocus(Qt::OtherFocusReason);
    }
    // Modal to its owner only, as the system's dialog is: a window it does not own (the
    // pop-up list of a drop-down among the template's controls) takes the mouse.
    if (dialog.parentWidget()) dialog.setWindowModality(Qt::WindowModal);
    int result;
    {
        const kovanta::ui::RunningModal running(&dialog);
        result = dialog.exec();
    }
    // Cleared before the teardown, so that anything called during DestroyWindow finds no running
    // dialog.
    widget_ = nullptr;
    if (extra) {
        // Taken out of the dialog first: Qt deletes a widget's children with it, and this window
        // is for DestroyWindow to end.
        extra->hide();
        extra->setParent(nullptr);
        DestroyWindow();
    }
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Takes the same route as the dialog's own OK button, with all checks and OnFileNameOK. The cast
// holds because DoModal is where widget_ gets its value, a FileDialogWidget.
void CFileDialog::OnOK() {
    if (widget_) static_cast<FileDialogWidget*>(widget_)->accept();
}

void CFileDialog::OnCancel() {
    if (widget_) widget_->reject();
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

// Until StoreChoice has run the offset is 0, and the whole proposed text comes back.
CString CFileDialog::GetFileName() const { return CString(m_ofn.lpstrFile + m_ofn.nFileOffset); }

CString CFileDialog::GetFileExt() const {
    return m_ofn.nFileExtension ? CString(m_ofn.lpstrFile + m_ofn.nFileExtension) : CString();
}

CString CFileDialog::GetFileTitle() const {
    std::string name = m_ofn.lpstrFile + m_ofn.nFileOffset;
    // The extension's offset is one past the dot, hence the - 1: with offsets 8 and 15 the name is
    // cut to 6 characters, "report".
    if (m_ofn.nFileExtension) name.resize(m_ofn.nFileExtension - m_ofn.nFileOffset - 1);
    return CString(name.c_str());
}

CString CFileDialog::GetFolderPath() const {
    // The folder without the slash before the name, which the root keeps.
    std::string path(m_ofn.lpstrFile, m_ofn.nFileOffset > 1 ? m_ofn.nFileOffset - 1 : m_ofn.nFileOffset);
    return CString(path.c_str());
}

// Does nothing outside DoModal, so a derived class sets its texts from OnInitDone or later. Null
// text counts as empty, and unknown ids are ignored.
void CFileDialog::SetControlText(int id, LPCSTR text) {
    if (!widget_) return;
    const QString value = QString::fromUtf8(text ? text : "");
    switch (id) {
        case stc2: widget_->setLabelText(QFileDialog::FileType, value); break;
        case stc3: widget_->setLabelText(QFileDialog::FileName, value); break;
        case IDOK: widget_->setLabelText(QFileDialog::Accept, value); break;
        case IDCANCEL: widget_->setLabelText(QFileDialog::Reject, value); break;
        case edt1:
            if (QLineEdit* name = static_cast<FileDialogWidget*>(widget_)->NameField())
                name->setText(value);
            break;
        default: break;
    }
}

// Gives an empty string for other ids and when no dialog is running; the text is returned as
// UTF-8.
CString CFileDialog::GetControlText(int id) const {
    if (!widget_ || id != edt1) return CString();
    QLineEdit* name = static_cast<FileDialogWidget*>(widget_)->NameField();
    return CString(name ? name->text().toUtf8().constData() : "");
}
