// The open and save dialog's filters and flags, a template's extra controls, and the folder
// browser.

#include <gtest/gtest.h>
#include <QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>

#include <sys/stat.h>

#include "platform/ui/filedialog.h"
#include "platform/ui/folderpicker.h"
#include "platform/ui/messagebox.h"
#include "tests/platform/ui/data/filedialogids.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "tests/uikit/realinput.h"

using namespace kovanta;

namespace {

// Runs real dialogs and inspects them from inside their modal loops, apart from this first test,
// which calls the filter parser and matcher directly. A test builds the dialog, fills in m_ofn or
// a start path, hands test::WhenModal a callback, and only then calls DoModal, which does not
// return until the callback has closed the dialog. The callback types, accepts or rejects and
// leaves what it saw in locals of the test, which are checked afterwards. MessageBoxes stands in
// for message boxes in the fixtures, while the replace question at the end is answered on a real
// QMessageBox.
TEST(ParseFileFilter, TextAndPatternPairsUpToTheDoubleBar) {
    const std::vector<ui::FileFilter> filters =
        ui::ParseFileFilter("Albums (*.abm)|*.abm|Images (*.jpg;*.bmp)|*.jpg; *.bmp||Later|*.x|");
    // The empty field made by "||" ends the list, so the "Later|*.x|" pair behind it is not
    // counted.
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].text, "Albums (*.abm)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.abm"});
    // Patterns are split at the semicolon and lose the blank around them: "*.jpg; *.bmp" gives
    // "*.bmp" without its leading space.
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.jpg", "*.bmp"}));
    // A text without its patterns is no filter.
    EXPECT_EQ(ui::ParseFileFilter("Albums (*.abm)|*.abm|Dangling|").size(), 1u);
    EXPECT_TRUE(ui::ParseFileFilter("").empty());

    // Matching ignores case but covers the whole name, so "*.jpg" takes "TRIP.JPG" and not
    // "trip.jpeg".
    EXPECT_TRUE(ui::MatchesFileFilter(filters[1], "TRIP.JPG"));
    EXPECT_FALSE(ui::MatchesFileFilter(filters[1], "trip.jpeg"));
    // "*.*" stands for every file, even one like "README" that has no dot for the pattern's dot to
    // match.
    EXPECT_TRUE(ui::MatchesFileFilter({"All", {"*.*"}}, "README"));
}

// What the dialog is given, what the user types and answers, and what comes back.
struct Case {
    // Free text with blanks and commas, which a gtest name may not contain; the name generator of
    // the suite therefore uses the row's index.
    const char* what;
    // TRUE runs the open dialog, FALSE the save dialog.
    BOOL open;
    DWORD flags;
    // Rows give it with and without the leading dot (".abm", "abm") and expect the same result;
    // null means no extension is added.
    const char* defaultExtension;
    const char* filter;
    // Counts from one, as in OPENFILENAME: with kImages, 2 is the bitmap filter.
    DWORD filterIndex;
    std::vector<std::string> existing;  // files in the folder before
    const char* typed;
    // Rows that expect no question, or just a notice such as "File not found", carry 0 here.
    int answer;          // to a question, when one is asked
    const char* chosen;  // the path that comes back, or null when the dialog stays open
    const char* message; // part of the message shown, or null for none
};

// The second filter matches every file and so offers no extension of its own; rows that choose it
// fall back on the default extension.
const char* const kAlbums = "Kovanta Album Files (*.abm)|*.abm|All Files (*.*)|*.*||";
const char* const kImages = "JPEG file (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp||";

// Records the message boxes shown while it lives, answering each with `answer`.
class MessageBoxes {
public:
    // The handler captures this object's address and keeps writing to texts through it, so the
    // object must stay where it is until its destructor puts the earlier handler back. The answer
    // is copied into the handler.
    explicit MessageBoxes(int answer) {
        previous_ = ui::SetMessageBoxHandler(
            [this, answer](HWND, const std::string& text, const std::string&, UINT) {
                texts.push_back(text);
                return answer;
            });
    }
    ~MessageBoxes() { ui::SetMessageBoxHandler(previous_); }
    std::vector<std::string> texts;

private:
    ui::MessageBoxHandler previous_;
};

// The handler is swapped while the fixture is constructed, so it is in place before the test body
// runs and is restored after it. messages_ refers into boxes_ and must stay declared after it.
class FileDialogTest : public ::testing::TestWithParam<Case> {
protected:
    MessageBoxes boxes_{GetParam().answer};
    std::vector<std::string>& messages_ = boxes_.texts;
};

TEST_P(FileDialogTest, FlagsFiltersAndTheDefaultExtension) {
    const Case& c = GetParam();
    // The trailing slash lets names be appended directly; GetFolderPath answers without it, which
    // is why the check below cuts off the last character.
    const std::string folder = test::ScratchPath("files/");
    for (const std::string& name : c.existing) test::WriteFileBytes(folder + name, "x");
    CFileDialog dialog(c.open, c.defaultExtension, nullptr, c.flags, c.filter);
    dialog.m_ofn.nFilterIndex = c.filterIndex;
    // Only the pointer is stored, so folder has to outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    bool stayedOpen = false;
    test::WhenModal([&](QDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromUtf8(c.typed));
        // accept() runs the dialog's own checks first. When they refuse the name the dialog is
        // still visible, and it has to be rejected here, or DoModal would never return.
        d->accept();
        stayedOpen = d->isVisible();
        if (stayedOpen) d->reject();
    });
    const INT_PTR result = dialog.DoModal();
    if (c.chosen) {
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.GetPathName(), folder + c.chosen);
        EXPECT_EQ(dialog.GetFileName(), c.chosen);
        EXPECT_EQ(dialog.GetFolderPath(), folder.substr(0, folder.size() - 1));
    } else {
        // IDCANCEL alone would not prove a refusal, since the callback's reject() gives it;
        // stayedOpen shows that accept() was turned down before.
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, IDCANCEL);
    }
    if (c.message) {
        // Exactly one box may appear, so a name that is refused must not lead to a second
        // question.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    } else {
        EXPECT_TRUE(messages_.empty()) << messages_[0];
    }
}

constexpr DWORD kMustExist = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

// The extension is settled before the file is looked up: "trip" with "abm" becomes "trip.abm", so
// the replace question comes although no file is called "trip". Opening "editor" tries the bare
// name as well, and takes it if it exists. The chosen filter wins over the default extension:
// kImages with index 2 turns "photo" into "photo.bmp" although the default is "jpg".
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogTest,
    ::testing::Values(
        Case{"save adds the default extension", FALSE, OFN_OVERWRITEPROMPT, ".abm", kAlbums, 1,
             {}, "trip", 0, "trip.abm", nullptr},
        Case{"save asks before replacing, No keeps the dialog", FALSE, OFN_OVERWRITEPROMPT,
             "abm", kAlbums, 1, {"trip.abm"}, "trip", IDNO, nullptr, "already exists"},
        Case{"save asks before replacing, Yes replaces", FALSE, OFN_OVERWRITEPROMPT, "abm",
             kAlbums, 1, {"trip.abm"}, "trip.abm", IDYES, "trip.abm", "already exists"},
        Case{"save without the flag replaces without asking", FALSE, 0, "abm", kAlbums, 1,
             {"trip.abm"}, "trip.abm", 0, "trip.abm", nullptr},
        Case{"open ignores the overwrite question", TRUE, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
             ".abm", kAlbums, 1, {"trip.abm"}, "trip.abm", 0, "trip.abm", nullptr},
        Case{"open needs the file when it must exist", TRUE, kMustExist, "exe",
             "Executable Files (*.exe)|*.exe||", 1, {}, "editor", 0, nullptr, "File not found"},
        Case{"open finds the file with the default extension", TRUE, kMustExist, "exe",
             "Executable Files (*.exe)|*.exe||", 1, {"editor.exe"}, "editor", 0, "editor.exe",
             nullptr},
        Case{"open takes a file without an extension as it is", TRUE, kMustExist, "exe",
             "Executable Files (*.exe)|*.exe||", 1, {"editor"}, "editor", 0, "editor", nullptr},
        Case{"open without the flag takes a missing file", TRUE, OFN_HIDEREADONLY, nullptr,
             kAlbums, 1, {}, "new.abm", 0, "new.abm", nullptr},
        Case{"the path must exist", FALSE, OFN_PATHMUSTEXIST, "abm", kAlbums, 1, {},
             "gone/trip.abm", 0, nullptr, "folder does not exist"},
        Case{"the chosen filter's extension comes first", FALSE, 0, "jpg", kImages, 2, {},
             "photo", 0, "photo.bmp", nullptr},
        Case{"a filter of every file gives the default extension", FALSE, 0, "abm", kAlbums, 2,
             {}, "trip", 0, "trip.abm", nullptr},
        Case{"no default extension, none added", FALSE, 0, nullptr, kImages, 1, {}, "photo", 0,
             "photo", nullptr},
        Case{"a name with an extension keeps it", FALSE, 0, "jpg", kImages, 1, {},
             "photo.tiff", 0, "photo.tiff", nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// For tests that need their own setup rather than a table row. Each question is answered with Yes,
// so none can block the run.
class FileDialogMessages : public ::testing::Test {
protected:
    MessageBoxes boxes_{IDYES};
    std::vector<std::string>& messages_ = boxes_.texts;
};

TEST_F(FileDialogMessages, AReadOnlyFileIsRefusedWhenTheFlagAsks) {
    // A process that may override file permissions, as root may, can write to a file of mode 0444,
    // so the mode alone would not make it read-only here.
    ASSERT_TRUE(test::DropFileAccessOverride());
    const std::string folder = test::ScratchPath("ro/");
    test::WriteFileBytes(folder + "locked.jpg", "x");
    ASSERT_EQ(::chmod((folder + "locked.jpg").c_str(), 0444), 0);
    // OFN_OVERWRITEPROMPT is left out, so the single message expected below can't be the replace
    // question for the existing file.
    CFileDialog dialog(FALSE, "jpg", nullptr, OFN_NOREADONLYRETURN, kImages);
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    bool stayedOpen = false;
    test::WhenModal([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("locked.jpg");
        d->accept();
        stayedOpen = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("read-only"), std::string::npos);
}

TEST_F(FileDialogMessages, TheFiltersShowTheirTextsAndTheProposedNameIsFilledIn) {
    const std::string folder = test::ScratchPath("named/");
    test::WriteFileBytes(folder + "trip.abm", "x");
    const std::string proposed = folder + "trip.abm";
    // No initial folder is set: the dialog has to split the full path into the folder it shows and
    // the name it fills in.
    CFileDialog dialog(TRUE, "abm", proposed.c_str(), OFN_HIDEREADONLY, kAlbums);
    QStringList filters;
    QString name, directory;
    test::WhenModal([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(files, nullptr);
        filters = files->nameFilters();
        name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        directory = files->directory().absolutePath();
        d->accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Qt reads the patterns from the last parentheses, so they are appended to a text that already
    // shows them. "*.*" is handed over as "*", because Qt's wildcard would demand a dot in the
    // name.
    EXPECT_EQ(filters, (QStringList{"Kovanta Album Files (*.abm) (*.abm)", "All Files (*.*) (*)"}));
    EXPECT_EQ(name, "trip.abm");
    EXPECT_EQ(directory.toStdString() + "/", folder);
    EXPECT_EQ(dialog.GetPathName(), proposed);
    EXPECT_EQ(dialog.GetFileTitle(), "trip");
    EXPECT_EQ(dialog.GetFileExt(), "abm");
}

// A save dialog with extra controls from a template, as a picture export dialog has them.
class ExtraControlsDialog : public CFileDialog {
public:
    ExtraControlsDialog()
        : CFileDialog(FALSE, "jpg", "photo", OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE, kImages) {
        // Has to be set before DoModal, together with OFN_ENABLETEMPLATE, for the template's
        // controls to appear.
        m_ofn.lpTemplateName = IDD_TEST_SAVE_EXTRA;
    }
    CString m_quality = "75";
    int m_keep = BST_CHECKED;
    // Holds the callbacks in the order they came, so that a test can check both their sequence and
    // their number.
    std::vector<std::string> log;

protected:
    // Serves both directions: UpdateData(FALSE) writes the members to the controls,
    // UpdateData(TRUE) reads them back.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_EXTRA_QUALITY, m_quality);
        DDX_Check(dx, IDC_EXTRA_KEEP, m_keep);
    }
    void OnInitDone() override {
        log.push_back("init");
        SetControlText(stc2, "&Format:");
        // Without this the template's controls would not show the starting values "75" and
        // checked.
        UpdateData(FALSE);
    }
    void OnTypeChange() override {
        // nFilterIndex already holds the new choice when this is called.
        log.push_back("type " + std::to_string(m_ofn.nFilterIndex));
        SetControlText(edt1, ("photo." + std::string(m_ofn.nFilterIndex == 2 ? "bmp" : "jpg")).c_str());
    }
    // A quality of 0 is refused and keeps the dialog open.
    BOOL OnFileNameOK() override {
        // TRUE keeps the dialog open, the reverse of what the method's name suggests, so a failed
        // exchange must return TRUE as well.
        if (!UpdateData(TRUE)) return TRUE;
        // Logged before the verdict, so a refused attempt leaves an entry too.
        log.push_back("ok " + std::string(GetFileName().GetString()) + " " + m_quality.GetString());
        return m_quality == "0";
    }
};

TEST_F(FileDialogMessages, TheNameFieldKeepsTheFocusAndTheCaretBesideATemplate) {
    ExtraControlsDialog dialog;
    // caretInTemplate starts as true, and the others as false, so that the test fails if the
    // callback never gets to set them.
    bool nameFocused = false, focusOutsideTemplate = false, caretInTemplate = true;
    QString typed, quality;
    test::WhenModal([&](QDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The widget that has the focus once the dialog is the active window.
        QWidget* focused = d->focusWidget();
        nameFocused = focused == name;
        const HWND focus = ::GetFocus();
        // The name field is a Qt widget, so there may be no focused HWND at all; what matters is
        // that the focus is neither the template's window nor one of its children.
        focusOutsideTemplate = !focus || (focus != dialog.m_hWnd && !::IsChild(dialog.m_hWnd, focus));
        POINT caret{};
        caretInTemplate = ::GetCaretPos(&caret) != FALSE;
        // A key typed goes into the name field, not into the template's edit.
        name->selectAll();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        // Sent to whatever holds the focus, not to the name field directly; otherwise the key
        // would arrive there even with the focus in the wrong place.
        if (focused) QCoreApplication::sendEvent(focused, &press);
        typed = name->text();
        char text[16] = {};
        dialog.GetDlgItemText(IDC_EXTRA_QUALITY, text, sizeof text);
        quality = text;
        d->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(nameFocused);
    EXPECT_TRUE(focusOutsideTemplate);
    EXPECT_FALSE(caretInTemplate);
    EXPECT_EQ(typed, "x");
    EXPECT_EQ(quality, "75");
}

TEST_F(FileDialogMessages, ATemplatesControlsShowBelowTheStandardOnesAndExchangeTheirData) {
    const std::string folder = test::ScratchPath("extra/");
    // The dialog carries OFN_PATHMUSTEXIST, so the folder must be there for the name to be
    // accepted.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ExtraControlsDialog dialog;
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    bool extraInside = false, refusedStaysOpen = false;
    QString typeLabel, nameAfterTypeChange, shownQuality;
    test::WhenModal([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(files, nullptr);
        QWidget* quality = ui::WindowWidget(::GetDlgItem(dialog.m_hWnd, IDC_EXTRA_QUALITY));
        ASSERT_NE(quality, nullptr);
        extraInside = d->isAncestorOf(quality) && quality->isVisible();
        char text[16] = {};
        dialog.GetDlgItemText(IDC_EXTRA_QUALITY, text, sizeof text);
        shownQuality = text;
        typeLabel = files->labelText(QFileDialog::FileType);
        files->selectNameFilter(files->nameFilters()[1]);
        // Selecting a filter from code doesn't send the signal that a user's choice does, so it is
        // emitted by hand to reach OnTypeChange.
        emit files->filterSelected(files->nameFilters()[1]);
        nameAfterTypeChange = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        // The first accept() is refused over the quality of 0 and the second, with 90, goes
        // through, so one run covers both outcomes of OnFileNameOK.
        dialog.SetDlgItemText(IDC_EXTRA_QUALITY, "0");
        d->accept();
        refusedStaysOpen = d->isVisible();
        dialog.SetDlgItemText(IDC_EXTRA_QUALITY, "90");
        dialog.CheckDlgButton(IDC_EXTRA_KEEP, BST_UNCHECKED);
        d->accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(extraInside);
    EXPECT_EQ(shownQuality, "75");
    EXPECT_EQ(typeLabel, "&Format:");
    EXPECT_EQ(nameAfterTypeChange, "photo.bmp");
    EXPECT_TRUE(refusedStaysOpen);
    // The first filter causes no "type 1" entry at the start; OnTypeChange answers only a change.
    // Both "ok" entries already carry the name it put in.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "type 2", "ok photo.bmp 0", "ok photo.bmp 90"}));
    EXPECT_EQ(dialog.m_quality, "90");
    EXPECT_EQ(dialog.m_keep, BST_UNCHECKED);
    EXPECT_EQ(dialog.GetPathName(), folder + "photo.bmp");
    EXPECT_EQ(dialog.m_hWnd, nullptr);  // the template's window went with the dialog
}

TEST(FolderPicker, ChoosesAnExistingFolderAsItsPathWithoutLinks) {
    const std::string folder = test::ScratchPath("pick/real/");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string link = test::ScratchPath("pick/link");
    ASSERT_TRUE(QFile::link(QString::fromStdString(folder), QString::fromStdString(link)));
    // The same link is opened twice, since cancelling must leave the path empty while accepting
    // yields the resolved folder.
    for (bool accept : {false, true}) {
        CFolderPickerDialog dialog(link.c_str());
        QString shown;
        test::WhenModal([&](QDialog* d) {
            shown = qobject_cast<QFileDialog*>(d)->directory().absolutePath();
            accept ? d->accept() : d->reject();
        });
        EXPECT_EQ(dialog.DoModal(), accept ? IDOK : IDCANCEL);
        // The dialog may show either the link or its target, so both sides are resolved before
        // they are compared.
        EXPECT_EQ(QFileInfo(shown).canonicalFilePath().toStdString() + "/", QFileInfo(QString::fromStdString(folder)).canonicalFilePath().toStdString() + "/");
        EXPECT_EQ(dialog.GetPathName(),
                  accept ? QFileInfo(QString::fromStdString(folder)).canonicalFilePath().toStdString() : "");
    }
}


// The replace question of a save dialog, asked with the plain box, belongs to the file dialog:
// its buttons take the click while the file dialog's own are held, only Yes chooses the file,
// and a file dialog closed under the question chooses nothing.
TEST(FileDialogQuestion, TheReplaceQuestionBelongsToTheFileDialog) {
    const std::string folder = test::ScratchPath("replace/");
    test::WriteFileBytes(folder + "trip.abm", "x");
    enum Answer { kYes, kNo, kClosedMeanwhile };
    for (Answer answer : {kYes, kNo, kClosedMeanwhile}) {
        SCOPED_TRACE(answer);
        // No MessageBoxes object lives here, so the question comes up as a real QMessageBox that
        // can be clicked.
        CFileDialog dialog(FALSE, "abm", (folder + "trip.abm").c_str(), OFN_OVERWRITEPROMPT, kAlbums);
        bool boxInside = false, held = false, asked = false;
        test::WhenModal([&](QDialog* files) {
            auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            // Set up before Save is clicked, because that click doesn't return until the question
            // is closed. The empty function means the box is not up yet; once it is visible, the
            // returned function does the answering.
            test::AnswerWhenReady([&, files, buttons]() -> std::function<void()> {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return {};
                // box, files and buttons are copied because they are locals of enclosing
                // callbacks; the flags are captured by reference and live until DoModal has
                // returned.
                return [&, box, files, buttons] {
                    asked = true;
                    boxInside = box->parentWidget() == files;
                    test::ClickThroughWindow(buttons->button(QDialogButtonBox::Cancel));
                    // Still visible means that the click on Cancel had no effect while the
                    // question was open.
                    held = files->isVisible();
                    // Closes the file dialog under the open question; Yes is clicked afterwards
                    // all the same and must no longer choose the file.
                    if (answer == kClosedMeanwhile) files->reject();
                    QAbstractButton* choice = box->button(answer == kNo ? QMessageBox::No : QMessageBox::Yes);
                    test::ClickThroughWindow(choice);
                    if (box->isVisible()) box->done(QMessageBox::No);  // so that a failure ends
                };
            });
            test::ClickThroughWindow(buttons->button(QDialogButtonBox::Save));
            // After No the file dialog is open again and needs its own Cancel, which now works,
            // for DoModal to return.
            if (files->isVisible()) test::ClickThroughWindow(buttons->button(QDialogButtonBox::Cancel));
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(boxInside);
        EXPECT_TRUE(held) << "the file dialog's Cancel is held while the question is up";
        EXPECT_EQ(result, answer == kYes ? IDOK : IDCANCEL);
        if (answer == kYes) {
            EXPECT_EQ(dialog.GetFileName().StdString(), "trip.abm");
        }
    }
}

}  // namespace
