/*
 * Two dialogs edit print settings: one picks the printer, range and copies, the other the paper
 * and orientation of a single printer. The print dialog reads its start values from the caller's
 * PRINTDLG, collects printer and paper changes in its own settings_, and copies flags and settings
 * back once Accept has checked the input. The paper dialog changes nothing until its caller
 * applies it after OK. DocumentProperties opens the paper dialog directly for one named printer,
 * while CPrintDialog owns the PRINTDLG, runs the print dialog and can create a printer DC from the
 * result.
 */
#include "platform/ui/printdialog.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>
#include <QDir>
#include <QFileInfo>

#include <optional>

#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalscope.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"

using namespace kovanta;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The status word as the dialog shows it.
QString StatusText(DWORD status) {
    // Table order is the order of the words shown. Several bits are joined, so paused together
    // with low toner reads "Paused, Low on toner"; a bit that is not listed adds no word.
    static const std::pair<DWORD, const char*> kNames[] = {
        {PRINTER_STATUS_PAUSED, "Paused"},          {PRINTER_STATUS_ERROR, "Error"},
        {PRINTER_STATUS_PAPER_JAM, "Paper jam"},    {PRINTER_STATUS_PAPER_OUT, "Out of paper"},
        {PRINTER_STATUS_PAPER_PROBLEM, "Paper problem"}, {PRINTER_STATUS_OFFLINE, "Offline"},
        {PRINTER_STATUS_PRINTING, "Printing"},      {PRINTER_STATUS_OUTPUT_BIN_FULL, "Output bin full"},
        {PRINTER_STATUS_NOT_AVAILABLE, "Not available"}, {PRINTER_STATUS_TONER_LOW, "Low on toner"},
        {PRINTER_STATUS_NO_TONER, "No toner"},      {PRINTER_STATUS_OUT_OF_MEMORY, "Out of memory"},
        {PRINTER_STATUS_DOOR_OPEN, "Door open"},
    };
    QStringList parts;
    for (const auto& [bit, name] : kNames) {
        if (status & bit) parts << QString::fromLatin1(name);
    }
    return parts.isEmpty() ? QStringLiteral("Ready") : parts.join(QStringLiteral(", "));
}

// Whether the printer lists the settings' paper (by its code, and for a paper without a code
// by its exact size).
bool HasPaper(const PrinterInfo& printer, const PrintSettings& settings) {
    // Code 0 means that no paper was asked for, and an empty list has no entry to index below.
    if (printer.papers.empty() || settings.paperCode == 0) return false;
    const std::size_t index =
        FindPaper(printer.papers, settings.paperCode, settings.paperWidth, settings.paperHeight);
    const PaperInfo& found = printer.papers[index];
    // FindPaper's answer can be an entry with another code, so it counts only when the code is the
    // one asked for.
    if (found.code != settings.paperCode) return false;
    if (found.code != DMPAPER_USER) return true;
    // Custom sizes all share one code, so the measurements decide, in either orientation:
    // 1000x2000 matches an entry of 2000x1000.
    const int w = settings.paperWidth, h = settings.paperHeight;
    return (found.width == w && found.height == h) || (found.width == h && found.height == w);
}

// Answers the button that was pressed, which lets the same helper put a yes/no question.
int Warn(QWidget*, const std::string& text, UINT type = MB_OK | MB_ICONEXCLAMATION) {
    return AfxMessageBox(text.c_str(), type);
}

// The paper and orientation of one printer's settings.
class PropertiesDialog : public QDialog {
public:
    // Reads the settings only to preselect the controls. The result is fetched with Apply, which
    // callers run only after the dialog was accepted.
    PropertiesDialog(QWidget* parent, const PrinterInfo& printer, const PrintSettings& settings)
        : QDialog(parent) {
        setObjectName(QStringLiteral("printerProperties"));
        setWindowTitle(Q(printer.name + " Properties"));
        auto* form = new QFormLayout;
        paper_ = new QComboBox(this);
        paper_->setObjectName(QStringLiteral("paper"));
        // Items are added in the order of printer.papers, because Apply uses the combo's index to
        // look up the paper.
        for (const PaperInfo& paper : printer.papers) paper_->addItem(Q(paper.name));
        paper_->setCurrentIndex(int(FindPaper(printer.papers, settings.paperCode,
                                              settings.paperWidth, settings.paperHeight)));
        form->addRow(QStringLiteral("&Paper size:"), paper_);
        auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
        auto* lines = new QVBoxLayout(orientation);
        // Both buttons have the group box as parent, and that is what makes them exclude each
        // other.
        portrait_ = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
        landscape_ = new QRadioButton(QStringLiteral("&Landscape"), orientation);
        portrait_->setObjectName(QStringLiteral("portrait"));
        landscape_->setObjectName(QStringLiteral("landscape"));
        lines->addWidget(portrait_);
        lines->addWidget(landscape_);
        (settings.orientation == DMORIENT_LANDSCAPE ? landscape_ : portrait_)->setChecked(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(orientation);
        layout->addWidget(buttons);
        // A copy, so Apply works without the PrinterInfo that was passed in.
        papers_ = printer.papers;
    }

    void Apply(PrintSettings& settings) const {
        // The index is -1 when the printer lists no papers; the paper then stays as it was and
        // only the orientation is written.
        if (const int index = paper_->currentIndex(); index >= 0 && index < int(papers_.size())) {
            const PaperInfo& paper = papers_[std::size_t(index)];
            // Code, size and name describe one paper and have to change together.
            settings.paperCode = paper.code;
            settings.paperWidth = paper.width;
            settings.paperHeight = paper.height;
            settings.paperName = paper.name;
        }
        settings.orientation = landscape_->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }

private:
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    std::vector<PaperInfo> papers_;
};

// The print dialog over a PRINTDLG.
class PrintDialogWidget : public QDialog {
public:
    // Keeps a reference to the caller's PRINTDLG, which must outlive the dialog. For setup only,
    // the range and copies groups are not built and their pointers stay null, which Accept tests
    // for.
    PrintDialogWidget(QWidget* parent, PRINTDLG& pd, bool setupOnly)
        : QDialog(parent), pd_(pd), printers_(ListPrinters()) {
        setObjectName(QStringLiteral("printDialog"));
        setWindowTitle(setupOnly ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
        auto* layout = new QVBoxLayout(this);
        // The groups come first, because the code below selects in printer_ and fills labels that
        // MakePrinterGroup creates.
        layout->addWidget(MakePrinterGroup());
        auto* lower = new QHBoxLayout;
        if (!setupOnly) {
            lower->addWidget(MakeRangeGroup());
            lower->addWidget(MakeCopiesGroup());
        }
        layout->addLayout(lower);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(setupOnly ? QStringLiteral("OK") : QStringLiteral("&Print"),
                           QDialogButtonBox::AcceptRole)
            ->setObjectName(QStringLiteral("ok"));
        buttons->addButton(QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialogWidget::Accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);

        settings_ = pd.devMode;
        int chosen = IndexOf(settings_.printerName);
        // An unknown or empty printer name falls back to the default printer, and to the first
        // entry if that is not listed either. The caller's settings are then replaced by that
        // printer's defaults, since they belonged to another device. The list needs at least one
        // entry here.
        if (chosen < 0) {
            chosen = std::max(0, IndexOf(DefaultPrinterName()));
            settings_ = DefaultPrintSettings(printers_[std::size_t(chosen)].name);
        }
        ResolvePaper(settings_);  // the size and name of the paper the caller gave by its code
        // Selected before the signal is connected; otherwise the handler would run now and replace
        // the caller's settings with defaults. That is why ShowPrinter is called by hand.
        printer_->setCurrentIndex(chosen);
        ShowPrinter(chosen);
        connect(printer_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // The typed path lives only in the edit field until Accept, so it is read from there.
            // The old settings are copied too, before the next assignment overwrites them.
            const std::string pdfPath = pdfPath_->text().toStdString();
            const PrintSettings previous = settings_;
            const PrinterInfo& printer = printers_[std::size_t(index)];
            settings_ = DefaultPrintSettings(printer.name);
            // The paper the caller asked for, else the one chosen so far, when the new printer
            // has it; otherwise the printer's default paper.
            const PrintSettings* candidates[] = {&pd_.devMode, &previous};
            // If the caller asked for A4 and the user is on Letter, a new printer that lists only
            // Letter fails the first candidate and takes the second. With neither listed, the loop
            // ends without a change and the defaults stand.
            for (const PrintSettings* paper : candidates) {
                if (!HasPaper(printer, *paper)) continue;
                settings_.paperCode = paper->paperCode;
                settings_.paperWidth = paper->paperWidth;
                settings_.paperHeight = paper->paperHeight;
                ResolvePaper(settings_);
                break;
            }
            // These choices do not depend on the printer's paper list, so they carry over from the
            // previous printer.
            settings_.orientation = previous.orientation;
            settings_.copies = previous.copies;
            settings_.collate = previous.collate;
            settings_.resolution = previous.resolution;
            settings_.pdfPath = pdfPath;
            ShowPrinter(index);
        });
    }

private:
    // Builds the controls, while the status, driver and paper texts stay empty until ShowPrinter
    // fills them.
    QGroupBox* MakePrinterGroup() {
        auto* group = new QGroupBox(QStringLiteral("Printer"), this);
        auto* form = new QFormLayout(group);
        printer_ = new QComboBox(group);
        printer_->setObjectName(QStringLiteral("printer"));
        // Same order as printers_, so the combo's index serves as an index into that list
        // everywhere in this class.
        for (const PrinterInfo& printer : printers_) printer_->addItem(Q(printer.name));
        auto* properties = new QPushButton(QStringLiteral("P&roperties..."), group);
        properties->setObjectName(QStringLiteral("properties"));
        connect(properties, &QPushButton::clicked, this, &PrintDialogWidget::EditProperties);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(printer_, 1);
        nameRow->addWidget(properties);
        auto* nameLabel = new QLabel(QStringLiteral("&Name:"), group);
        nameLabel->setBuddy(printer_);
        form->addRow(nameLabel, nameRow);
        // Without a printer only the PDF file is listed; say why and where printers come from.
        if (const std::string why = NoPrinterText(printers_); !why.empty()) {
            auto* hint = new QLabel(Q(why), group);
            hint->setObjectName(QStringLiteral("noPrinterHint"));
            hint->setWordWrap(true);
            form->addRow(hint);
        }
        for (QLabel** label : {&status_, &driver_, &location_, &comment_}) {
            *label = new QLabel(group);
            (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        status_->setObjectName(QStringLiteral("status"));
        form->addRow(QStringLiteral("Status:"), status_);
        form->addRow(QStringLiteral("Type:"), driver_);
        form->addRow(QStringLiteral("Where:"), location_);
        form->addRow(QStringLiteral("Comment:"), comment_);
        paperLine_ = new QLabel(group);
        paperLine_->setObjectName(QStringLiteral("paperLine"));
        form->addRow(QStringLiteral("Paper:"), paperLine_);
        pdfPath_ = new QLineEdit(group);
        pdfPath_->setObjectName(QStringLiteral("pdfPath"));
        // A file in the home folder is proposed until the caller or the user names one.
        pdfPath_->setText(pd_.devMode.pdfPath.empty()
                              ? QDir::home().filePath(QStringLiteral("print.pdf"))
                              : Q(pd_.devMode.pdfPath));
        auto* browse = new QPushButton(QStringLiteral("&Browse..."), group);
        connect(browse, &QPushButton::clicked, this, [this] {
            // The overwrite question is left out here because CheckedPdfPath asks it when the
            // dialog is accepted; the user would otherwise be asked twice.
            const QString path = QFileDialog::getSaveFileName(
                this, QStringLiteral("Print to PDF File"), pdfPath_->text(),
                QStringLiteral("PDF files (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
            // An empty path means that the file dialog was cancelled, and the typed name stays.
            if (!path.isEmpty()) pdfPath_->setText(path);
        });
        // The field and its button share one widget so that ShowPrinter can hide the whole row,
        // together with its label, for a printer that is not the PDF file.
        pdfRow_ = new QWidget(group);
        auto* pdfLine = new QHBoxLayout(pdfRow_);
        pdfLine->setContentsMargins(0, 0, 0, 0);
        pdfLine->addWidget(pdfPath_, 1);
        pdfLine->addWidget(browse);
        pdfLabel_ = new QLabel(QStringLiteral("&File:"), group);
        pdfLabel_->setBuddy(pdfPath_);
        form->addRow(pdfLabel_, pdfRow_);
        return group;
    }

    QGroupBox* MakeRangeGroup() {
        auto* group = new QGroupBox(QStringLiteral("Print range"), this);
        auto* layout = new QVBoxLayout(group);
        // The three buttons share the group box as parent and so exclude each other, although one
        // of them sits in a nested layout.
        all_ = new QRadioButton(QStringLiteral("&All"), group);
        pages_ = new QRadioButton(QStringLiteral("Pa&ges"), group);
        selection_ = new QRadioButton(QStringLiteral("&Selection"), group);
        all_->setObjectName(QStringLiteral("all"));
        pages_->setObjectName(QStringLiteral("pages"));
        selection_->setObjectName(QStringLiteral("selection"));
        from_ = new QSpinBox(group);
        to_ = new QSpinBox(group);
        from_->setObjectName(QStringLiteral("from"));
        to_->setObjectName(QStringLiteral("to"));
        // The range matches the WORD fields of PRINTDLG and has to be set before the values: a
        // spin box stops at 99 by default, so page 150 would turn into 99.
        for (QSpinBox* box : {from_, to_}) box->setRange(0, 0xFFFF);
        from_->setValue(pd_.nFromPage);
        to_->setValue(pd_.nToPage);
        auto* pageLine = new QHBoxLayout;
        pageLine->addWidget(pages_);
        pageLine->addWidget(new QLabel(QStringLiteral("from:"), group));
        pageLine->addWidget(from_);
        pageLine->addWidget(new QLabel(QStringLiteral("to:"), group));
        pageLine->addWidget(to_);
        layout->addWidget(all_);
        layout->addLayout(pageLine);
        layout->addWidget(selection_);
        const bool noPages = pd_.Flags & PD_NOPAGENUMS, noSelection = pd_.Flags & PD_NOSELECTION;
        pages_->setEnabled(!noPages);
        from_->setEnabled(!noPages);
        to_->setEnabled(!noPages);
        selection_->setEnabled(!noSelection);
        // Selection is tried first, so it wins when both flags are set. A choice that the caller
        // disabled is skipped even if its flag is set, which leaves "All" as the fallback.
        if ((pd_.Flags & PD_SELECTION) && !noSelection)
            selection_->setChecked(true);
        else if ((pd_.Flags & PD_PAGENUMS) && !noPages)
            pages_->setChecked(true);
        else
            all_->setChecked(true);
        return group;
    }

    QGroupBox* MakeCopiesGroup() {
        auto* group = new QGroupBox(QStringLiteral("Copies"), this);
        auto* form = new QFormLayout(group);
        copies_ = new QSpinBox(group);
        copies_->setObjectName(QStringLiteral("copies"));
        // The upper limit also keeps the count within the short that Accept stores it in.
        copies_->setRange(1, 9999);
        // PD_USEDEVMODECOPIES tells which of the two counts is valid, the same rule as in
        // GetCopies. A count of 0 is shown as 1.
        copies_->setValue(std::max<int>(1, (pd_.Flags & PD_USEDEVMODECOPIES) ? pd_.devMode.copies
                                                                           : pd_.nCopies));
        collate_ = new QCheckBox(QStringLiteral("C&ollate"), group);
        collate_->setObjectName(QStringLiteral("collate"));
        // Either place can ask for collating; Accept writes the answer to both.
        collate_->setChecked((pd_.Flags & PD_COLLATE) || pd_.devMode.collate);
        form->addRow(QStringLiteral("Number of &copies:"), copies_);
        form->addRow(collate_);
        return group;
    }

    // Compares names exactly and answers -1 when none matches, which the constructor relies on to
    // detect an unknown printer.
    int IndexOf(const std::string& name) const {
        for (std::size_t i = 0; i < printers_.size(); ++i) {
            if (printers_[i].name == name) return int(i);
        }
        return -1;
    }

    // Needs a valid index, and settings_ already switched to this printer, because the paper line
    // is read from settings_ and not from the printer.
    void ShowPrinter(int index) {
        const PrinterInfo& printer = printers_[std::size_t(index)];
        status_->setText(StatusText(printer.status));
        driver_->setText(Q(printer.driver));
        location_->setText(Q(printer.location));
        comment_->setText(Q(printer.description));
        pdfLabel_->setVisible(printer.isPdf);
        pdfRow_->setVisible(printer.isPdf);
        ShowPaper();
    }

    // Uses the paper's name, so a paper known only by its code has to go through ResolvePaper
    // first.
    void ShowPaper() {
        paperLine_->setText(
            Q(settings_.paperName) +
            (settings_.orientation == DMORIENT_LANDSCAPE ? QStringLiteral(", landscape")
                                                         : QStringLiteral(", portrait")));
    }

    void EditProperties() {
        const PrinterInfo& printer = printers_[std::size_t(printer_->currentIndex())];
        PropertiesDialog properties(this, printer, settings_);
        const ui::RunningModal running(&properties);
        // A cancelled dialog leaves settings_ as it was. An accepted one changes only the working
        // copy; the caller's PRINTDLG gets it in Accept.
        if (properties.exec() != QDialog::Accepted) return;
        properties.Apply(settings_);
        ShowPaper();
    }

    // The PDF file's path as it will be written, or nothing after telling the user why not.
    std::optional<std::string> CheckedPdfPath() {
        QString path = pdfPath_->text().trimmed();
        if (path.isEmpty()) {
            Warn(this, "Enter the name of the PDF file to print into.");
            return std::nullopt;
        }
        QFileInfo file(path);
        // Only a name without any suffix gets one: "report" becomes "report.pdf", while
        // "report.v2" stays as typed.
        if (file.suffix().isEmpty()) file.setFile(path + QStringLiteral(".pdf"));
        // A relative name is resolved against the current directory, so the stored path no longer
        // depends on it.
        const std::string chosen = file.absoluteFilePath().toStdString();
        // The warnings below show the path; a control character in it shows escaped.
        const std::string text = DisplayName(chosen);
        if (!file.absoluteDir().exists()) {
            Warn(this, StrFormat("The folder of %s does not exist.", text.c_str()));
            return std::nullopt;
        }
        // Tested before the overwrite question, since a folder exists as well and would otherwise
        // be offered for replacement.
        if (file.isDir()) {
            Warn(this, StrFormat("%s is a folder.", text.c_str()));
            return std::nullopt;
        }
        // "No" is the default button, and every answer but "Yes" keeps the print dialog open with
        // nothing chosen.
        if (file.exists() &&
            Warn(this, StrFormat("%s already exists.\nDo you want to replace it?", text.c_str()),
                 MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return std::nullopt;
        return chosen;
    }

    // Each return before the end leaves the dialog open so that the user can correct the input.
    // Flags and settings are built in local and member copies and reach the caller together in the
    // last steps.
    void Accept() {
        const PrinterInfo& printer = printers_[std::size_t(printer_->currentIndex())];
        // The three flags this dialog decides are cleared and set anew from the controls; the
        // caller's other flags, such as PD_RETURNDC, pass through.
        DWORD flags = pd_.Flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE);
        if (pages_ && pages_->isChecked()) {
            const int from = from_->value(), to = to_->value();
            // With pages 1 to 5 allowed, 2 to 7 and 4 to 3 are refused, while 3 to 3 is a valid
            // single page.
            if (from < pd_.nMinPage || to > pd_.nMaxPage || from > to) {
                Warn(this, StrFormat("Enter page numbers between %d and %d, the first not after "
                                     "the last.",
                                     pd_.nMinPage, pd_.nMaxPage));
                return;
            }
            // The casts lose nothing, because the spin boxes stop at 0xFFFF.
            pd_.nFromPage = WORD(from);
            pd_.nToPage = WORD(to);
            flags |= PD_PAGENUMS;
        } else if (selection_ && selection_->isChecked()) {
            flags |= PD_SELECTION;
        }
        // Stays empty for a real printer, so a path left over from the PDF entry is not handed on
        // with it.
        std::string pdfPath;
        if (printer.isPdf) {
            const std::optional<std::string> checked = CheckedPdfPath();
            if (!checked) return;
            pdfPath = *checked;
        }
        settings_.printerName = printer.name;
        settings_.pdfPath = pdfPath;
        if (copies_) {
            // The count goes to the settings and to nCopies, so GetCopies answers the same number
            // whichever one the flag selects.
            settings_.copies = short(copies_->value());
            settings_.collate = collate_->isChecked();
            pd_.nCopies = WORD(copies_->value());
            if (settings_.collate) flags |= PD_COLLATE;
        }
        // A dialog closed while one of its questions was up was cancelled.
        if (!isVisible()) return;
        pd_.Flags = flags;
        pd_.devMode = settings_;
        accept();
    }

    PRINTDLG& pd_;
    std::vector<PrinterInfo> printers_;
    // The working copy: printer changes and the paper dialog write here, and the caller sees it
    // only after Accept.
    PrintSettings settings_;
    QComboBox* printer_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* driver_ = nullptr;
    QLabel* location_ = nullptr;
    QLabel* comment_ = nullptr;
    QLabel* paperLine_ = nullptr;
    QLabel* pdfLabel_ = nullptr;
    QWidget* pdfRow_ = nullptr;
    QLineEdit* pdfPath_ = nullptr;
    // This and the pointers below stay null in a setup-only dialog.
    QRadioButton* all_ = nullptr;
    QRadioButton* pages_ = nullptr;
    QRadioButton* selection_ = nullptr;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QCheckBox* collate_ = nullptr;
};

}  // namespace

// Answers -1 for a printer that is not found, IDCANCEL when the user cancels the prompt, and IDOK
// otherwise. The mode bits choose whether input is read, the dialog shown and the result written.
LONG DocumentProperties(HWND owner, LPCSTR deviceName, PrintSettings* out,
                        const PrintSettings* in, DWORD mode) {
    const std::string name = deviceName ? deviceName : "";
    const std::optional<PrinterInfo> printer = FindPrinter(name);
    if (!printer) return -1;
    // Without the input bit, or with a null `in`, the printer's defaults are the start. Working on
    // a copy means that `in` and `out` may be the same object.
    PrintSettings settings = (mode & DM_IN_BUFFER) && in ? *in : DefaultPrintSettings(name);
    // The device name wins over the name in the input settings, so settings saved for another
    // printer end up addressed to this one.
    settings.printerName = name;
    ResolvePaper(settings);
    if (mode & DM_IN_PROMPT) {
        ui::ModalScope modal(owner);
        PropertiesDialog dialog(modal.widget(), *printer, settings);
        const ui::RunningModal running(&dialog);
        // Leaves before the output is written, so `out` keeps its old content on cancel.
        if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
        dialog.Apply(settings);
    }
    if ((mode & DM_OUT_BUFFER) && out) *out = settings;
    return IDOK;
}

// Only the structure is filled here. The page limits and device settings in m_pd are read when
// DoModal builds the dialog, so they have to be set before that call.
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : m_bPrintSetupOnly(printSetupOnly) {
    m_pd.lStructSize = sizeof m_pd;
    m_pd.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_pd.Flags = flags;
    m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal() {
    ui::ModalScope modal(m_pd.hwndOwner);
    PrintDialogWidget dialog(modal.widget(), m_pd, m_bPrintSetupOnly);
    int result;
    {
        // The inner block ends this object right after the dialog closes, before a printer DC is
        // created.
        const ui::RunningModal running(&dialog);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted) return IDCANCEL;
    // Created only on request and after OK, from the settings the dialog has just written back.
    if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
    return IDOK;
}

HDC CPrintDialog::CreatePrinterDC() {
    m_pd.hDC = kovanta::CreatePrinterDC(m_pd.devMode);
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const {
    // Reads the count from the same place the dialog took it from, so it is also right before the
    // dialog has run.
    return (m_pd.Flags & PD_USEDEVMODECOPIES) ? m_pd.devMode.copies : m_pd.nCopies;
}
