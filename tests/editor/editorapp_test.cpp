// Pictavo started as the program starts it, with the skin of the build and the message boxes
// answered by the test: the modes of the command line, the image shown fitted and zoomed, a turn
// and its undo through the frame's commands, and the steps through the folder.
#include "editor/pictavoapp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/ids/pictavo.h"
#include "editor/editorframe.h"
#include "editor/imagecontainer.h"
#include "editor/imageview.h"
#include "editor/pictavodoc.h"
#include "editor/zoomsteps.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/uikit/realinput.h"
#include "uikit/base/skinmngr.h"

namespace {

class PictavoStart : public testing::Test {
protected:
    void SetUp() override {
        kovanta::ui::SetMessageBoxHandler([this](HWND, const std::string& text, const std::string&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        app_.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
        app_.m_installMessageBox = [] {};
    }
    void TearDown() override {
        app_.CloseAllDocuments(TRUE);
        app_.ExitInstance();
        kovanta::ui::SetMessageBoxHandler(nullptr);
    }
    CEditorFrame* Start(std::vector<std::string> args) {
        app_.SetArguments(std::move(args));
        if (!app_.InitInstance()) return nullptr;
        return dynamic_cast<CEditorFrame*>(app_.m_pMainWnd);
    }
    // Three pictures of different sizes in one folder; returns the middle one's path.
    std::string WriteFolder() {
        const std::string folder = kovanta::test::ScratchPath("pictures/x");
        const std::string base = folder.substr(0, folder.rfind('/'));
        kovanta::test::WriteFileBytes(base + "/a.jpg", kovanta::test::MakeJpeg({.width = 40, .height = 30}).bytes);
        kovanta::test::WriteFileBytes(base + "/b.jpg", kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes);
        kovanta::test::WriteFileBytes(base + "/c.bmp", kovanta::test::MakeBmp({.width = 8, .height = 8}).bytes);
        return base + "/b.jpg";
    }
    bool Enabled(CEditorFrame* frame, UINT id) {
        struct Probe : CCmdUI {
            bool enabled = false;
            void Enable(BOOL on) override { enabled = on != FALSE; }
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(frame, TRUE);
        return probe.enabled;
    }

    CPictavoApp app_;
    std::vector<std::string> messages_;
};

// The tools' commands are routed through the frame's active view: a click anywhere in the
// image area (its margin, the room beside the picture, the picture) leaves them usable.
TEST_F(PictavoStart, ClicksAroundThePictureKeepTheToolsUsable) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    kovanta::test::PumpPending();
    CImageContainer* container = frame->GetContainer();
    CBaseImageView* view = frame->GetImageView();
    ASSERT_NE(container, nullptr);
    ASSERT_NE(view, nullptr);
    RECT client;
    view->GetClientRect(&client);
    const RECT picture = view->ImageRect();
    ASSERT_LT(picture.bottom, client.bottom) << "a wide picture leaves room below it";
    const struct {
        const char* where;
        HWND window;
        POINT at;
    } clicks[] = {
        {"the container's margin", container->m_hWnd, POINT{2, 2}},
        {"below the picture", view->m_hWnd, POINT{client.right / 2, (picture.bottom + client.bottom) / 2}},
        {"the picture", view->m_hWnd, POINT{picture.right / 2, picture.bottom / 2}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        kovanta::test::QtClick(click.window, click.at);
        EXPECT_EQ(frame->GetActiveView(), static_cast<CView*>(view));
        for (UINT id : {ID_TOOL_CROP, ID_TOOL_TEXT, ID_TOOL_MOSAIC}) EXPECT_TRUE(Enabled(frame, id)) << id;
    }
}

TEST_F(PictavoStart, AnImageOpensFittedTurnsUndoesAndStepsThroughItsFolder) {
    const std::string path = WriteFolder();
    CEditorFrame* frame = Start({path});
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(app_.m_bAlbumMode);
    CPictavoDoc* doc = app_.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsLoaded());
    EXPECT_EQ(app_.Folder().List().size(), 3u);
    EXPECT_EQ(app_.Folder().CurrentIndex(), 1);

    // Fitted: the limiting side fills the view exactly.
    CBaseImageView* view = frame->GetImageView();
    kovanta::test::PumpPending();
    RECT client;
    view->GetClientRect(&client);
    EXPECT_TRUE(view->IsFitToWindow());
    EXPECT_EQ(view->ImageRect().right, client.right);  // 64 x 16 is limited by the width
    // No bar stands over a fitted picture (it reaches the edge the bars would cover); a
    // picture zoomed past the window gets the bar it scrolls by.
    CImageContainer* container = frame->GetContainer();
    ASSERT_NE(container, nullptr);
    const auto barsShown = [&] {
        return std::pair{bool(container->GetScrollBar(TRUE)->IsWindowVisible()),
                         bool(container->GetScrollBar(FALSE)->IsWindowVisible())};
    };
    EXPECT_EQ(barsShown(), std::pair(false, false));
    view->ZoomIn();
    EXPECT_EQ(view->Zoom(), kovanta::editor::ZoomInStep(kovanta::editor::FitZoom(64, 16, client.right, client.bottom)));
    view->SendMessage(WM_COMMAND, ID_VIEW_FULL_SIZE);
    EXPECT_TRUE(view->IsFitToWindow());
    // In a narrow window the next zoom step is wider than the view.
    frame->MoveWindow(0, 0, 420, 400);
    kovanta::test::PumpPending();
    EXPECT_EQ(barsShown(), std::pair(false, false));
    view->ZoomIn();
    kovanta::test::PumpPending();
    view->GetClientRect(&client);
    ASSERT_GT(view->ImageRect().right, client.right);
    EXPECT_EQ(barsShown(), std::pair(false, true));
    view->SendMessage(WM_COMMAND, ID_VIEW_FULL_SIZE);
    kovanta::test::PumpPending();
    EXPECT_EQ(barsShown(), std::pair(false, false));

    // A turn through the frame, then its undo.
    EXPECT_TRUE(Enabled(frame, ID_IMAGE_ROTATE_CW));
    EXPECT_FALSE(Enabled(frame, ID_EDIT_UNDO));
    frame->SendMessage(WM_COMMAND, ID_IMAGE_ROTATE_CW);
    EXPECT_EQ(doc->Image().Working().Width(), 16);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Enabled(frame, ID_EDIT_UNDO));
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(doc->Image().Working().Width(), 64);
    EXPECT_FALSE(doc->IsModified());

    // Next opens the folder's next picture in the viewer's order, which is descending by name
    // until the viewer says otherwise; Apply belongs to album mode.
    EXPECT_TRUE(Enabled(frame, ID_NEXT_IMAGE));
    EXPECT_FALSE(Enabled(frame, ID_FILE_APPLY));
    frame->SendMessage(WM_COMMAND, ID_NEXT_IMAGE);
    EXPECT_EQ(app_.Folder().CurrentIndex(), 2);
    EXPECT_EQ(doc->Image().Working().Width(), 40);  // a.jpg
    EXPECT_FALSE(Enabled(frame, ID_NEXT_IMAGE));
    EXPECT_TRUE(messages_.empty());
}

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
        // Fitted, the 4:3 photo covers the view's middle, where the wide picture shown before
        // left the view's light grey background.
        const QImage shown = kovanta::test::RepaintedImage(*view);
        const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
        painted = qRgb(qRed(middle), qGreen(middle), qBlue(middle)) != qRgb(0xF0, 0xF0, 0xF0);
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

TEST(PictavoModes, TheCommandLineDecidesTheMode) {
    kovanta::ui::SetMessageBoxHandler([](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
    const std::string path = kovanta::test::ScratchPath("modes/a.jpg");
    kovanta::test::WriteFileBytes(path, kovanta::test::MakeJpeg({}).bytes);
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool album;
        bool loaded;
        int fileItems;  // File menu items after start-up
    } cases[] = {
        {"empty", {}, false, false, 13},
        {"image", {path}, false, true, 13},
        {"album", {"-a", path}, true, true, 7},
        {"album and image: image", {"-a", "-i", path}, false, true, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPictavoApp app;
        app.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
        app.m_installMessageBox = [] {};
        app.SetArguments(c.args);
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<CEditorFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(bool(app.m_bAlbumMode), c.album);
        EXPECT_EQ(app.ActiveDocument()->IsLoaded(), c.loaded);
        // Print Setup always leaves the File menu; album mode also takes Open, Save, Save As
        // and the recent files, leaving Apply, Reset, Print and Exit.
        HMENU file = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
        EXPECT_EQ(::GetMenuItemCount(file), c.fileItems);
        if (c.album) {
            EXPECT_EQ(::GetMenuItemID(file, 0), UINT(ID_FILE_APPLY));
        }
        app.CloseAllDocuments(TRUE);
        app.ExitInstance();
    }
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

}  // namespace
