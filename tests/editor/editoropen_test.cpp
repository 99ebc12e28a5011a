// Pictavo opening a photo: the window stays live while the photo loads, nothing works on the
// partial picture, a close waits for the open, and an open that ends under a menu shows at once.
#include "editor/pictavoapp.h"
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "data/ids/pictavo.h"
#include "editor/adjustpanel.h"
#include "editor/editorframe.h"
#include "editor/imagecontainer.h"
#include "editor/imageview.h"
#include "editor/pictavodoc.h"
#include "editor/undosteps.h"
#include "editor/zoomsteps.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/core/strformat.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "tests/uikit/realinput.h"
#include "uikit/base/skinmngr.h"
#include "uikit/scrollbarcustom.h"
#include "uikit/resourcedialogs.h"
#include "tests/editor/pictavostart.h"

namespace {

// What runs on each tick of a thread timer: inside an open's message loop, while it waits.
std::function<void()> g_onTick;
void Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_onTick) g_onTick();
}

// A camera-size photo: its reduced first picture shows long before the whole one is decoded.
std::string WritePhoto(const std::string& name) {
    const std::string path = kovanta::test::ScratchPath(name);
    kovanta::test::WriteFileBytes(path, kovanta::test::MakeJpeg({.width = 4800, .height = 3600, .quality = 80}).bytes);
    return path;
}

// Whether the view paints a picture in its middle, where the small wide picture shown before
// left the view's light grey background.
bool PaintsPictureInTheMiddle(CBaseImageView& view) {
    const QImage shown = kovanta::test::RepaintedImage(view);
    const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
    return qRgb(qRed(middle), qGreen(middle), qBlue(middle)) != qRgb(0xF0, 0xF0, 0xF0);
}

TEST_F(PictavoStart, WhileAPhotoOpensTheWindowPaintsAndNothingWorksOnThePartialPicture) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    kovanta::test::PumpPending();
    CPictavoDoc* doc = app_.ActiveDocument();
    CBaseImageView* view = frame->GetImageView();
    ASSERT_TRUE(doc && view);
    const std::string photo = WritePhoto("photo.jpg");

    // Seen from inside the open's loop: the window paints the reduced picture, every command
    // that changes, saves or steps is off, and a turn sent anyway does nothing.
    bool sawOpening = false, sawFirst = false, anyEnabled = false, painted = false;
    int firstWidth = 0;
    g_onTick = [&] {
        if (!doc->IsOpening()) return;
        sawOpening = true;
        for (UINT id : {ID_IMAGE_ROTATE_CW, ID_EDIT_UNDO, ID_FILE_SAVE, ID_TOOL_CROP, ID_NEXT_IMAGE,
                        ID_PREVIOUS_IMAGE, ID_FILE_OPEN})
            anyEnabled = anyEnabled || Enabled(frame, id);
        frame->SendMessage(WM_COMMAND, ID_IMAGE_ROTATE_CW);
        const auto first = doc->FirstPicture();
        if (!first || sawFirst) return;
        sawFirst = true;
        firstWidth = first->Width();
        // Fitted, the 4:3 photo covers the view's middle.
        painted = PaintsPictureInTheMiddle(*view);
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, &Tick);
    ASSERT_NE(app_.OpenDocumentFile(photo.c_str()), nullptr);
    ::KillTimer(nullptr, timer);
    g_onTick = nullptr;

    EXPECT_TRUE(sawOpening);
    EXPECT_TRUE(sawFirst);
    EXPECT_GT(firstWidth, 0);
    EXPECT_LT(firstWidth, 4800 / 2);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(anyEnabled);
    // The whole picture, untouched: the turns sent meanwhile did nothing.
    EXPECT_FALSE(doc->IsOpening());
    EXPECT_TRUE(doc->IsLoaded());
    EXPECT_EQ(doc->Image().Working().Width(), 4800);
    EXPECT_EQ(doc->Image().UndoCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Enabled(frame, ID_IMAGE_ROTATE_CW));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PictavoStart, ClosingWhileAPhotoOpensStopsTheOpenThenCloses) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    kovanta::test::PumpPending();
    CPictavoDoc* doc = app_.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const std::string photo = WritePhoto("photo.jpg");
    const HWND main = frame->m_hWnd;
    bool asked = false;
    g_onTick = [&] {
        if (asked || !doc->IsOpening()) return;
        asked = true;
        ::PostMessage(main, WM_CLOSE, 0, 0);
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, &Tick);
    // The open gives up without a message, and the window stays until the open has ended.
    EXPECT_EQ(app_.OpenDocumentFile(photo.c_str()), nullptr);
    ::KillTimer(nullptr, timer);
    g_onTick = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(::IsWindow(main));
    EXPECT_EQ(doc->Image().Working().Width(), 64);  // b.jpg stays
    EXPECT_TRUE(messages_.empty());
    // Then the close asked for meanwhile goes ahead.
    EXPECT_TRUE(kovanta::test::PumpUntil([&] { return !::IsWindow(main); }, std::chrono::seconds(20)));
}

// An open that ends while a menu is held open shows the whole picture, fitted, with its name in
// the title, while the menu is still open; the open then ends as usual once the menu closes.
TEST_F(PictavoStart, AnOpenThatEndsUnderAnOpenMenuShowsAtOnce) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    kovanta::test::PumpPending();
    CPictavoDoc* doc = app_.ActiveDocument();
    CBaseImageView* view = frame->GetImageView();
    ASSERT_TRUE(doc && view);
    const std::string photo = WritePhoto("late.jpg");
    bool menuRan = false, openingAtMenu = false, shownUnderMenu = false, painted = false;
    bool fitted = false;
    std::string title;
    g_onTick = [&] {
        if (menuRan || !doc->IsOpening()) return;
        menuRan = true;
        openingAtMenu = !doc->IsLoaded();
        // Watched from inside the menu's own loop, which the user holds open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll, deadline] {
            const bool shown = doc->IsLoaded() && doc->Image().Working().Width() == 4800;
            if (!shown && std::chrono::steady_clock::now() < deadline) return;
            poll->stop();
            poll->deleteLater();
            if (shown) {
                shownUnderMenu = true;
                title = frame->GetWindowText();
                fitted = view->IsFitToWindow() != FALSE;
                painted = PaintsPictureInTheMiddle(*view);
            }
            ::EndMenu();
        });
        poll->start(5);
        const HMENU file = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
        RECT r;
        frame->GetWindowRect(&r);
        ::TrackPopupMenu(file, TPM_RETURNCMD, r.left + 20, r.top + 40, 0, frame->m_hWnd, nullptr);
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, &Tick);
    ASSERT_NE(app_.OpenInImageMode(photo.c_str()), nullptr);
    ::KillTimer(nullptr, timer);
    g_onTick = nullptr;
    ASSERT_TRUE(menuRan);
    EXPECT_TRUE(openingAtMenu) << "the menu opened while the photo was still being read";
    EXPECT_TRUE(shownUnderMenu) << "the picture waited for the menu to close";
    EXPECT_NE(title.find("late.jpg"), std::string::npos) << title;
    EXPECT_TRUE(fitted);
    EXPECT_TRUE(painted);
    // The open ended as any other does.
    EXPECT_FALSE(doc->IsOpening());
    EXPECT_TRUE(doc->IsLoaded());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(std::string(doc->GetPathName().GetString()).find("late.jpg"), std::string::npos);
    EXPECT_TRUE(messages_.empty());
}

// A file that fails to open at start-up is told over a window whose commands are off: Save,
// Apply, Undo and Redo (tool bar entries 1, 3, 5 and 6) are not lit behind the message.
TEST_F(PictavoStart, AFailedOpenAtStartIsToldOverAWindowWithItsCommandsOff) {
    const std::string path = kovanta::test::ScratchPath("bad/not-a-picture.jpg");
    kovanta::test::WriteFileBytes(path, "not a picture");
    std::vector<int> lit;
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        messages_.push_back(text);
        if (auto* frame = dynamic_cast<CEditorFrame*>(app_.m_pMainWnd))
            for (int index : {1, 3, 5, 6})
                if (CWnd* button = frame->ToolBar().GetButton(index))
                    lit.push_back(button->IsWindowEnabled() ? index : 0);
        return IDOK;
    });
    Start({path});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(lit, (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
