#include "album/fileops.h"
#include "album/ui/fileopswindows.h"
#include "album/ui/yestoalldlg.h"
#include "data/ids/kovanta.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <sys/stat.h>
#include <functional>

namespace {

// Runs `act` on the modal dialog as soon as it is shown.
void WhenShown(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

QPushButton* ButtonOf(QWidget* dialog, int id) {
    return dialog->findChild<QPushButton*>(QString::number(id));
}

void Press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(CYesToAllDlg, EachButtonAnswersItsResult) {
    const struct {
        int id;
        int result;
        const char* label;
    } cases[] = {
        {IDC_YES_TO_ALL_YES, CYesToAllDlg::kYes, "Yes"},
        {IDC_YES_TO_ALL_ALL, CYesToAllDlg::kYesToAll, "Yes To All"},
        {IDC_YES_TO_ALL_NO, CYesToAllDlg::kNo, "No"},
        {IDCANCEL, CYesToAllDlg::kCancel, "Cancel"},
    };
    for (const auto& c : cases) {
        QString label;
        WhenShown([&](QWidget* dialog) {
            QPushButton* button = ButtonOf(dialog, c.id);
            ASSERT_NE(button, nullptr);
            label = button->text();
            button->click();
        });
        CYesToAllDlg dialog(CString("photo.jpg is read-only."));
        EXPECT_EQ(dialog.DoModal(), c.result) << c.label;
        EXPECT_EQ(label.toStdString(), c.label);
    }
}

TEST(CYesToAllDlg, ShowsTheQuestionUnderTheWarningCaption) {
    std::string caption, text;
    WhenShown([&](QWidget* dialog) {
        caption = dialog->windowTitle().toStdString();
        if (auto* label = dialog->findChild<QLabel*>(QString::number(IDC_YES_TO_ALL_TEXT))) {
            text = label->text().toStdString();
        }
        ButtonOf(dialog, IDC_YES_TO_ALL_NO)->click();
    });
    CYesToAllDlg dialog(CString("<b>a.jpg</b> is read-only."));
    EXPECT_EQ(dialog.DoModal(), CYesToAllDlg::kNo);
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(text, "<b>a.jpg</b> is read-only.");
}

TEST(CYesToAllDlg, EveryOtherWayOutIsCancel) {
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* dialog) { Press(dialog, Qt::Key_Escape); },
        [](QWidget* dialog) { dialog->close(); },
    };
    for (const auto& way : ways) {
        WhenShown(way);
        CYesToAllDlg dialog(CString("q"));
        EXPECT_EQ(dialog.DoModal(), CYesToAllDlg::kCancel);
    }
}

TEST(CYesToAllDlg, EnterPressesTheFocusedButton) {
    const struct {
        int focus;  // 0: leave the focus where it starts
        int result;
    } cases[] = {
        {0, CYesToAllDlg::kYes},
        {IDC_YES_TO_ALL_ALL, CYesToAllDlg::kYesToAll},
        {IDC_YES_TO_ALL_NO, CYesToAllDlg::kNo},
        {IDCANCEL, CYesToAllDlg::kCancel},
    };
    for (const auto& c : cases) {
        WhenShown([&](QWidget* dialog) {
            if (c.focus) {
                QPushButton* button = ButtonOf(dialog, c.focus);
                button->setFocus();
                // The focus-in that makes it the default arrives through the event queue.
                QApplication::processEvents();
            }
            Press(dialog, Qt::Key_Return);
        });
        CYesToAllDlg dialog(CString("q"));
        EXPECT_EQ(dialog.DoModal(), c.result) << c.focus;
    }
}

// The installed windows answer the file operations: the question through the dialog, the
// failures through the message box.
TEST(FileOpsWindows, AskAndReport) {
    kovanta::InstallFileOpsWindows();
    const std::string folder = kovanta::test::ScratchPath("ro");
    for (const char* name : {"a.jpg", "b.jpg"}) {
        kovanta::test::WriteFileBytes(folder + "/" + name, name);
        ASSERT_EQ(::chmod((folder + "/" + name).c_str(), 0444), 0);
    }
    std::string question;
    WhenShown([&](QWidget* dialog) {
        question =
            dialog->findChild<QLabel*>(QString::number(IDC_YES_TO_ALL_TEXT))->text().toStdString();
        ButtonOf(dialog, IDC_YES_TO_ALL_ALL)->click();
    });
    CFileOps ops;
    EXPECT_TRUE(ops.Delete(CString(folder)));
    EXPECT_EQ(question, "a.jpg is read-only. Do you want to delete it?");
    struct stat st;
    EXPECT_NE(::lstat(folder.c_str(), &st), 0);

    std::string shown, caption;
    UINT type = 0;
    kovanta::ui::SetMessageBoxHandler(
        [&](HWND, const std::string& text, const std::string& c, UINT t) {
            shown = text;
            caption = c;
            type = t;
            return IDOK;
        });
    EXPECT_FALSE(ops.Delete(CString(folder)));
    ops.ShowError();
    kovanta::ui::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(shown, ops.GetErrorText().StdString());
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(type, MB_OK | MB_ICONERROR);
    kovanta::SetFileOpsUi(nullptr);
}

}  // namespace
