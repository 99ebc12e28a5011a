#include "album/ui/yestoalldlg.h"

#include "data/ids/kovanta.h"
#include "platform/gdi/fontface.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

std::string Text(UINT id, const char* english) {
    std::string text;
    return kovanta::TryLoadString(id, text) ? text : std::string(english);
}

// Ends with "Cancel" whichever way it is dismissed without a button.
class QuestionDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override { done(CYesToAllDlg::kCancel); }
};

}  // namespace

CYesToAllDlg::CYesToAllDlg(const CString& question, CWnd* parent)
    : m_question(question), m_parent(parent) {}

int CYesToAllDlg::DoModal() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;

    struct Button {
        UINT id;
        int result;
        const char* english;
    };
    const Button buttons[] = {
        {IDC_YES_TO_ALL_YES, kYes, "Yes"},
        {IDC_YES_TO_ALL_ALL, kYesToAll, "Yes To All"},
        {IDC_YES_TO_ALL_NO, kNo, "No"},
        {IDCANCEL, kCancel, "Cancel"},
    };
    const auto layout = kovanta::LoadDialogTemplate(IDD_YES_TO_ALL);
    const auto label = [&layout](const Button& button) -> QString {
        if (layout) {
            for (const kovanta::DialogControl& control : layout->controls) {
                if (control.id == button.id && control.text.kind == kovanta::NameOrId::Kind::Text &&
                    !control.text.text.empty()) {
                    return QString::fromStdString(control.text.text);
                }
            }
        }
        return QString::fromUtf8(button.english);
    };

    QuestionDialog dialog(m_parent ? kovanta::ui::WindowWidget(m_parent->GetSafeHwnd()) : nullptr);
    dialog.setWindowTitle(QString::fromStdString(Text(IDS_WARNING, "Warning")));
    auto* text = new QLabel(QString::fromStdString(m_question.StdString()), &dialog);
    text->setObjectName(QString::number(IDC_YES_TO_ALL_TEXT));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    QFont font(QString::fromStdString(kovanta::MapFaceName(Text(IDS_DEFAULT_FACE, "Arial"))));
    font.setPixelSize(16);
    text->setFont(font);

    auto* row = new QHBoxLayout;
    QPushButton* first = nullptr;
    for (const Button& button : buttons) {
        auto* push = new QPushButton(label(button), &dialog);
        push->setObjectName(QString::number(button.id));
        // A focused auto-default button is the dialog's default: Enter presses it.
        push->setAutoDefault(true);
        const int result = button.result;
        QObject::connect(push, &QPushButton::clicked, &dialog,
                         [&dialog, result] { dialog.done(result); });
        row->addWidget(push);
        if (!first) first = push;
    }
    first->setDefault(true);
    first->setFocus();

    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(text);
    column->addLayout(row);
    return dialog.exec();
}
