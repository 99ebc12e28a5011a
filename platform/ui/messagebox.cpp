/*
 * Message boxes and beeps go through two replaceable handlers, each a function-local static shared
 * by the whole process. AfxMessageBox picks a caption and an owner and calls MessageBox, which
 * turns null strings into empty ones and calls the current handler. Until another is installed
 * that is PlainBox, which maps the type bits to Qt buttons and an icon, runs the box modally and
 * maps the pressed button back to an ID code. MessageBeep takes the same kind of path to
 * SystemBeep.
 */
#include "platform/ui/messagebox.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "platform/ui/modalscope.h"
#include "platform/ui/winapp.h"

#include <utility>

namespace {

// The box until another is installed: a plain Qt message box; a missing caption reads "Error".
int PlainBox(HWND owner, const std::string& text, const std::string& captionText, UINT type) {
    const std::string& caption = captionText.empty() ? std::string("Error") : captionText;
    using B = QMessageBox::StandardButton;
    struct Buttons {
        QMessageBox::StandardButtons set;
        B buttons[3];
    };
    // Indexed by the MB_TYPEMASK bits, so the rows must stay in the order MB_OK (0) to
    // MB_RETRYCANCEL (5). The array in each row gives the order in which the MB_DEFBUTTON values
    // count the buttons.
    static const Buttons byType[] = {
        {B::Ok, {B::Ok, B::NoButton, B::NoButton}},
        {B::Ok | B::Cancel, {B::Ok, B::Cancel, B::NoButton}},
        {B::Abort | B::Retry | B::Ignore, {B::Abort, B::Retry, B::Ignore}},
        {B::Yes | B::No | B::Cancel, {B::Yes, B::No, B::Cancel}},
        {B::Yes | B::No, {B::Yes, B::No, B::NoButton}},
        {B::Retry | B::Cancel, {B::Retry, B::Cancel, B::NoButton}},
    };
    const UINT kind = type & MB_TYPEMASK;
    // A type above 5 has no row and falls back to the single OK button.
    const Buttons& b = byType[kind < 6 ? kind : 0];
    // Asked from inside a common dialog, the box belongs to that dialog, which would
    // otherwise hold its input.
    QMessageBox box(kovanta::ui::ModalParentWidget(owner));
    box.setWindowTitle(QString::fromUtf8(caption.c_str()));
    box.setText(QString::fromUtf8(text.c_str()));
    box.setStandardButtons(b.set);
    // MB_YESNO | MB_DEFBUTTON2 is 0x0104: kind 4 picks the Yes/No row and index 1 makes No the
    // default. An index without a button leaves the choice to Qt.
    const UINT defIndex = (type & MB_DEFMASK) >> 8;
    if (defIndex < 3 && b.buttons[defIndex] != B::NoButton)
        box.setDefaultButton(b.buttons[defIndex]);
    switch (type & MB_ICONMASK) {
        case MB_ICONSTOP:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    switch (box.exec()) {
        case B::Ok:
            return IDOK;
        case B::Cancel:
            return IDCANCEL;
        case B::Abort:
            return IDABORT;
        case B::Retry:
            return IDRETRY;
        case B::Ignore:
            return IDIGNORE;
        case B::Yes:
            return IDYES;
        case B::No:
            return IDNO;
        default:
            return IDCANCEL;  // closed without a button
    }
}

// The sound until another is installed: the desktop's beep where there is a desktop.
void SystemBeep(UINT) {
    // Beeping needs a QApplication; with a bare QCoreApplication, or none, the cast gives null and
    // nothing sounds.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

kovanta::ui::MessageBoxHandler& Handler() {
    static kovanta::ui::MessageBoxHandler handler = PlainBox;
    return handler;
}

kovanta::ui::MessageBeepHandler& BeepHandler() {
    static kovanta::ui::MessageBeepHandler handler = SystemBeep;
    return handler;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return Handler()(owner, text ? text : "", caption ? caption : "", type);
}

BOOL MessageBeep(UINT type) {
    BeepHandler()(type);
    return TRUE;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    CWinApp* app = AfxGetApp();
    const char* caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    // The owner is the window the user is in: the innermost modal dialog while one runs.
    const HWND modal = kovanta::ui::ActiveModalOwner().hwnd;
    return MessageBox(modal ? modal : ::GetActiveWindow(), text, caption, type);
}

namespace kovanta::ui {

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // An empty std::function is never stored, because MessageBox calls the handler unchecked and
    // that would throw.
    return std::exchange(Handler(), handler ? std::move(handler) : MessageBoxHandler(PlainBox));
}

MessageBeepHandler SetMessageBeepHandler(MessageBeepHandler handler) {
    return std::exchange(BeepHandler(), handler ? std::move(handler) : MessageBeepHandler(SystemBeep));
}

}  // namespace kovanta::ui
