/*
 * Answers modal dialogs from inside their own message loop: a test arms a WhenUp callback, then
 * calls DoModal or a file operation that asks, and the callback inspects the dialog and clicks or
 * presses a key. What the callback sees is carried out in captured locals and checked after the
 * dialog has closed. The FileOpsWindows tests run CFileOps with the real windows installed by
 * InstallFileOpsWindows. That installation, the message box handler and the dialog guard probes
 * outlive a test, so each test that sets them clears them at its end.
 */
#include "album/fileops.h"
#include "album/ui/fileopswindows.h"
#include "album/ui/yestoalldlg.h"
#include "data/ids/kovanta.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dialogguard.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <sys/stat.h>
#include <functional>

namespace {

using kovanta::test::PressKey;

bool LoadBuiltSkin() {
    // The static local loads the skin on the first call only; later tests get the remembered
    // result, including a failure.
    static const bool loaded = g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR) != FALSE;
    return loaded;
}

std::string TextOf(CWnd* wnd) {
    CString text;
    // A null window gives an empty text, so a missing control shows up as a failed comparison and
    // not as a crash.
    if (wnd) wnd->GetWindowText(text);
    return text.StdString();
}

// Posts the click instead of sending it, so the callback can finish before the dialog handles the
// answer and closes. The ASSERT leaves only this helper, not the calling test.
void Click(CWnd* button) {
    ASSERT_NE(button, nullptr);
    ::PostMessage(button->m_hWnd, BM_CLICK, 0, 0);
}

TEST(CYesToAllDlg, EachButtonAnswersItsResult) {
    ASSERT_TRUE(LoadBuiltSkin());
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
        SCOPED_TRACE(c.label);
        std::string label;
        int faces = 0;
        kovanta::FaceMargins margins;
        // The callback has to be armed before DoModal, which does not return until the dialog is
        // answered. Label, faces and margins are read before the click, while the button still
        // exists.
        kovanta::test::WhenUp<CYesToAllDlg>([&](CYesToAllDlg& dialog) {
            CButtonCustom* button = dialog.GetButton(c.id);
            label = TextOf(button);
            faces = button->GetFacesState();
            margins = button->GetMargins();
            Click(button);
        });
        CYesToAllDlg dialog(CString("photo.jpg is read-only."));
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(label, c.label);
        // Faces keep 15 rows at the top, 6 at the bottom, 15 columns left and 8 right.
        EXPECT_EQ(margins.top, 15);
        EXPECT_EQ(margins.bottom, 6);
        EXPECT_EQ(margins.left, 15);
        EXPECT_EQ(margins.right, 8);
        // The faces are cut from the button strip when the bundle holds it.
        const bool strip =
            kovanta::FindCurrentResource(kovanta::ResourceType::Bitmap, IDB_BUTTON_FACES).has_value();
        // Both outcomes are valid: with the bitmap in the bundle the faces must be cut, without it
        // the button must report that they were not.
        EXPECT_EQ(faces, strip ? CButtonCustom::kFacesCut : CButtonCustom::kFacesNotCut);
    }
}

TEST(CYesToAllDlg, ShowsTheQuestionUnderTheWarningCaption) {
    ASSERT_TRUE(LoadBuiltSkin());
    std::string caption, text;
    LRESULT brush = 0;
    // The start values differ from the expected ones: brush begins at 0 and must become nonzero,
    // color begins at 1 and must become black.
    COLORREF color = 1;
    kovanta::test::WhenUp<CYesToAllDlg>([&](CYesToAllDlg& dialog) {
        caption = dialog.GetCaption().StdString();
        CWnd* question = dialog.GetDlgItem(IDC_YES_TO_ALL_TEXT);
        text = TextOf(question);
        CClientDC dc(question);
        // A colour other than black is put into the device context first, so the black read back
        // below can only have been set by the dialog's WM_CTLCOLORSTATIC handling.
        dc.SetTextColor(0x123456);
        brush = dialog.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(question->m_hWnd));
        color = ::GetTextColor(dc.m_hDC);
        Click(dialog.GetButton(IDC_YES_TO_ALL_NO));
    });
    // The tags in the text must come back unchanged: a file name that looks like markup is shown
    // literally.
    CYesToAllDlg dialog(CString("<b>a.jpg</b> is read-only."));
    EXPECT_EQ(dialog.DoModal(), CYesToAllDlg::kNo);
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(text, "<b>a.jpg</b> is read-only.");
    EXPECT_NE(brush, 0);
    EXPECT_EQ(color, 0x000000u);
}

// The caption's close button has the id of "Yes To All", yet closing the question cancels it,
// as Escape and a close message do.
TEST(CYesToAllDlg, EveryOtherWayOutIsCancel) {
    ASSERT_TRUE(LoadBuiltSkin());
    const struct {
        const char* name;
        std::function<void(CYesToAllDlg&)> way;
    } ways[] = {
        {"escape", [](CYesToAllDlg&) { PressKey(::GetFocus(), Qt::Key_Escape); }},
        {"close button", [](CYesToAllDlg& d) { Click(&d.GetCloseButton()); }},
        {"close message", [](CYesToAllDlg& d) { d.PostMessage(WM_CLOSE); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        int closeId = 0;
        kovanta::test::WhenUp<CYesToAllDlg>([&](CYesToAllDlg& d) {
            // The id is recorded before the dialog is dismissed. It equals IDC_YES_TO_ALL_ALL, so
            // a close button handled by its id alone would answer kYesToAll and fail the check for
            // kCancel.
            closeId = d.GetCloseButton().GetDlgCtrlID();
            w.way(d);
        });
        CYesToAllDlg dialog(CString("q"));
        EXPECT_EQ(dialog.DoModal(), CYesToAllDlg::kCancel);
        EXPECT_EQ(closeId, IDC_YES_TO_ALL_ALL);
    }
}

TEST(CYesToAllDlg, EnterPressesTheFocusedButton) {
    ASSERT_TRUE(LoadBuiltSkin());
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
        SCOPED_TRACE(c.focus);
        LRESULT defId = 0;
        kovanta::test::WhenUp<CYesToAllDlg>([&](CYesToAllDlg& dialog) {
            if (c.focus) dialog.GetButton(c.focus)->SetFocus();
            // Asked after the focus has moved, because the default button follows the focus: with
            // the focus on "No", DM_GETDEFID must name IDC_YES_TO_ALL_NO.
            defId = dialog.SendMessage(DM_GETDEFID);
            PressKey(::GetFocus(), Qt::Key_Return);
        });
        CYesToAllDlg dialog(CString("q"));
        EXPECT_EQ(dialog.DoModal(), c.result);
        // The low word carries the button id and the high word DC_HASDEFID. For focus 0 the
        // expected id is "Yes", where the focus starts.
        EXPECT_EQ(defId, MAKELRESULT(c.focus ? c.focus : IDC_YES_TO_ALL_YES, DC_HASDEFID));
    }
}

// The installed windows answer the file operations: the question through the dialog, the
// failures through the message box.
TEST(FileOpsWindows, AskAndReport) {
    ASSERT_TRUE(LoadBuiltSkin());
    kovanta::InstallFileOpsWindows();
    const std::string folder = kovanta::test::ScratchPath("ro");
    for (const char* name : {"a.jpg", "b.jpg"}) {
        kovanta::test::WriteFileBytes(folder + "/" + name, name);
        // Mode 0444 removes write permission, which is what makes the delete ask about the file.
        ASSERT_EQ(::chmod((folder + "/" + name).c_str(), 0444), 0);
    }
    std::string question;
    kovanta::test::WhenUp<CYesToAllDlg>([&](CYesToAllDlg& dialog) {
        question = TextOf(dialog.GetDlgItem(IDC_YES_TO_ALL_TEXT));
        // "Yes To All" given for a.jpg also covers b.jpg, so the whole folder can go.
        Click(dialog.GetButton(IDC_YES_TO_ALL_ALL));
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
    // The folder is already gone, so this second delete fails and gives ShowError something to
    // report.
    EXPECT_FALSE(ops.Delete(CString(folder)));
    ops.ShowError();
    // The handler captures locals by reference and must be removed before they go out of scope.
    kovanta::ui::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(shown, ops.GetErrorText().StdString());
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(type, MB_OK | MB_ICONERROR);
    kovanta::SetFileOpsUi(nullptr);
}

// Closing the question with its close button cancels the whole delete: nothing more is asked
// and the remaining read-only files stay.
TEST(FileOpsWindows, ClosingTheQuestionCancelsTheDelete) {
    ASSERT_TRUE(LoadBuiltSkin());
    kovanta::InstallFileOpsWindows();
    const std::string folder = kovanta::test::ScratchPath("closed");
    for (const char* name : {"a.jpg", "b.jpg"}) {
        kovanta::test::WriteFileBytes(folder + "/" + name, name);
        ASSERT_EQ(::chmod((folder + "/" + name).c_str(), 0444), 0);
    }
    int asked = 0;
    kovanta::test::WhenUp<CYesToAllDlg>([&](CYesToAllDlg& dialog) {
        ++asked;
        Click(&dialog.GetCloseButton());
    });
    CFileOps ops;
    // The return value is left unchecked; the outcome is judged by IsAborted and by the files that
    // remain.
    ops.Delete(CString(folder));
    EXPECT_TRUE(ops.IsAborted());
    EXPECT_EQ(asked, 1);
    struct stat st;
    EXPECT_EQ(::lstat((folder + "/a.jpg").c_str(), &st), 0);
    EXPECT_EQ(::lstat((folder + "/b.jpg").c_str(), &st), 0);
    kovanta::SetFileOpsUi(nullptr);
}

// A question that cannot be shown (here: too few graphics resources for a dialog) keeps the
// file, as "No" does.
TEST(FileOpsWindows, AQuestionThatCannotBeShownKeepsTheFile) {
    ASSERT_TRUE(LoadBuiltSkin());
    kovanta::InstallFileOpsWindows();
    const std::string file = kovanta::test::ScratchPath("kept.jpg");
    kovanta::test::WriteFileBytes(file, "kept");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // With these probes in place the guard refuses to open dialogs: the second one reports only 1.
    kovanta::SetDialogGuardProbes({[](UINT) { return TRUE; }, [] { return WORD(1); }});
    int warnings = 0;
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string&, const std::string&, UINT) {
        ++warnings;
        return IDOK;
    });
    CYesToAllDlg direct(CString("q"));
    // A refused dialog returns -1, which is none of the button results, so callers must handle it
    // separately.
    EXPECT_EQ(direct.DoModal(), -1);
    CFileOps ops;
    // The refused question gives the second warning; direct.DoModal above gave the first.
    ops.Delete(CString(file));
    kovanta::ui::SetMessageBoxHandler(nullptr);
    kovanta::SetDialogGuardProbes({});
    EXPECT_EQ(warnings, 2);  // the refusal of each dialog
    EXPECT_TRUE(ops.IsAborted());
    // The operation counts as aborted yet carries no error code, so a refused question is not
    // recorded as a failed delete.
    EXPECT_EQ(ops.GetErrorCode(), 0u);
    struct stat st;
    EXPECT_EQ(::lstat(file.c_str(), &st), 0);
    kovanta::SetFileOpsUi(nullptr);
}

}  // namespace
