// The fixture of the editing-tool tests: Pictavo's real frame opened on a generated picture,
// its message boxes and tool questions answered by the test, and the mouse and command helpers
// the tests drive it with.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/ids/pictavo.h"
#include "editor/adjustpage.h"
#include "editor/adjustpanel.h"
#include "editor/editorframe.h"
#include "editor/makeuppalette.h"
#include "editor/originalpanel.h"
#include "editor/pictavoapp.h"
#include "editor/pictavodoc.h"
#include "editor/pictavoview.h"
#include "editor/querydialogs.h"
#include "editor/textboxes.h"
#include "editor/textpreviewctrl.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "tests/uikit/realinput.h"
#include "uikit/base/regsettings.h"
#include "uikit/base/skinmngr.h"
#include "uikit/combobox2custom.h"
#include "uikit/msgboxcustom.h"
#include "uikit/slidercustom.h"
#include "uikit/spincustom.h"
#include "uikit/textboxdlg.h"

namespace kovanta::test::editortools {


namespace ed = kovanta::editor;

inline LPARAM At(POINT p) {
    return MAKELPARAM(p.x, p.y);
}

class EditorTools : public testing::Test {
public:
    void SetUp() override {
        previousBox_ = kovanta::ui::SetMessageBoxHandler([this](HWND, const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        previousQuestion_ = ed::SetQuestionHandler([this](UINT id) {
            questions.push_back(id);
            return answer;
        });
        app_.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
        app_.m_installMessageBox = [] {};
    }
    void TearDown() override {
        app_.CloseAllDocuments(TRUE);
        app_.ExitInstance();
        ed::SetQuestionHandler(previousQuestion_);
        kovanta::ui::SetMessageBoxHandler(previousBox_);
    }
    // Opens a picture of w x h (grey when asked) in the editor.
    void Open(int w, int h, bool grey = false) {
        const std::string path = kovanta::test::ScratchPath(grey ? "tools/grey.jpg" : "tools/photo.bmp");
        kovanta::test::WriteFileBytes(
            path, grey ? kovanta::test::MakeJpeg({.width = w, .height = h, .components = 1}).bytes
                       : kovanta::test::MakeBmp({.width = w, .height = h}).bytes);
        OpenPath(path);
    }
    // Opens a white picture of w x h, on which drawn text stands out.
    void OpenWhite(int w, int h) {
        kovanta::imaging::Bitmap white(w, h, kovanta::imaging::PixelLayout::Bgr24);
        for (int y = 0; y < h; ++y) std::memset(white.Row(y), 0xFF, std::size_t(w) * 3);
        const std::string path = kovanta::test::ScratchPath("tools/white.bmp");
        kovanta::imaging::SaveOptions options;
        options.format = kovanta::imaging::kFormatBmp;
        kovanta::imaging::SaveImageFile(white, path, options);
        OpenPath(path);
    }
    void OpenPath(const std::string& path) {
        app_.SetArguments({path});
        ASSERT_TRUE(app_.InitInstance());
        frame = dynamic_cast<CEditorFrame*>(app_.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        doc = app_.ActiveDocument();
        view = frame->GetPictavoView();
        ASSERT_NE(view, nullptr);
        kovanta::test::PumpPending();
        // One window pixel per image pixel keeps the expectations readable.
        view->ZoomIn();
        view->ZoomAtPoint(100, 0, 0);
        doc->SetModifiedFlag(FALSE);
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    void Drag(POINT from, POINT to) {
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(from));
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(to));
        view->SendMessage(WM_LBUTTONUP, 0, At(to));
    }
    // Answers the next text box dialog: `edit` runs on it, then the button `button` is pressed.
    // Answers the item the dialog had when it came up.
    using TextDialog = CTextBoxDlg<CTextPreviewCtrl>;
    void AnswerTextDialog(UINT button, std::function<void(TextDialog&)> edit = {}) {
        kovanta::test::WhenUp<TextDialog>([this, button, edit](TextDialog& dialog) {
            dialogItem = dialog.m_item;
            ++dialogs;
            if (edit) edit(dialog);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        });
    }
    // The text tool: a click at `at`, the dialog answered as above.
    void PlaceText(POINT at, UINT button, std::function<void(TextDialog&)> edit = {}) {
        Command(ID_TOOL_TEXT);
        AnswerTextDialog(button, std::move(edit));
        Click(at);
    }
    // What the frame's buttons and menus show for a command: enabled, and the check mark.
    std::pair<bool, int> CommandState(UINT id) {
        struct Probe : CCmdUI {
            bool enabled = false;
            int check = -1;
            void Enable(BOOL on) override { enabled = on != FALSE; }
            void SetCheck(int state) override { check = state; }
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(frame, TRUE);
        return {probe.enabled, probe.check};
    }
    void Click(POINT p) {
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
        view->SendMessage(WM_LBUTTONUP, 0, At(p));
    }
    void DoubleClick(POINT p) {
        Click(p);
        view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(p));
        view->SendMessage(WM_LBUTTONUP, 0, At(p));
    }
    // The history steps in effect (an undo takes one away).
    int Steps() const { return doc->Image().UndoPosition(); }

    CPictavoApp app_;
    CEditorFrame* frame = nullptr;
    CPictavoDoc* doc = nullptr;
    CPictavoView* view = nullptr;
    std::vector<std::string> messages;
    std::vector<UINT> questions;
    int answer = IDCANCEL;
    TextItem dialogItem;
    int dialogs = 0;

private:
    kovanta::ui::MessageBoxHandler previousBox_;
    ed::QuestionHandler previousQuestion_;
};


}  // namespace kovanta::test::editortools
