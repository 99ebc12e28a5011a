// Pictavo started as the program starts it, with the skin of the build and the message boxes
// answered by the test: the modes of the command line, the image shown fitted and zoomed, a turn
// and its undo through the frame's commands, and the steps through the folder.
#include "editor/pictavoapp.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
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
#include <iterator>
#include <optional>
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

// Whether the address sanitizer is built in, as gcc and clang each tell it.
#if defined(__SANITIZE_ADDRESS__)
#define KOVANTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVANTA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KOVANTA_ADDRESS_SANITIZER
#define KOVANTA_ADDRESS_SANITIZER 0
#endif

namespace {

// A machine settings file that others may write is not used, and Pictavo says so once as it
// starts, with the reason, as Kovanta does.
TEST_F(PictavoStart, AnUntrustedMachineSettingsFileIsToldOnceAtStart) {
    const std::string machine = kovanta::test::Folders().machineSettings;
    kovanta::test::WriteFileBytes(machine, "[Software]\n");
    ASSERT_EQ(::chmod(machine.c_str(), 0666), 0);
    ASSERT_NE(Start({}), nullptr);
    std::vector<std::string> told;
    std::copy_if(messages_.begin(), messages_.end(), std::back_inserter(told),
                 [&machine](const std::string& text) { return text.find(machine) != std::string::npos; });
    EXPECT_EQ(told, std::vector<std::string>{"The machine settings file \"" + machine +
                                             "\" is not used: other users may write it. Pictavo "
                                             "starts with its default settings."});
}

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

// Zooming with the keys and clicks a person uses, from the fitted picture down to the smallest
// zoom, up to 100 % and down again: at every step a bar shows exactly when the picture is wider
// (taller) than the room the view leaves it, the other bar's strip taken when that one shows. The
// pictures are sized from the window so that at 8 % they fit, some within a bar's width of the
// edge, after a step at which both bars showed.
TEST_F(PictavoStart, EveryZoomStepShowsABarExactlyWhereThePictureIsLarger) {
    // A first picture sets the window up; its image area gives the sizes of the others.
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 560, 600);
    kovanta::test::PumpPending();
    CImageContainer* container = frame->GetContainer();
    ASSERT_NE(container, nullptr);
    const RECT inner = container->InnerRect();
    const int roomW = inner.right - inner.left, roomH = inner.bottom - inner.top;
    ASSERT_GT(roomW, 100);
    ASSERT_GT(roomH, 100);
    const int barW = std::max(CImageContainer::kBar, ::GetSystemMetrics(SM_CXVSCROLL));
    const int barH = std::max(CImageContainer::kBar, ::GetSystemMetrics(SM_CYHSCROLL));
    // The picture side that shows as `shown` pixels at 8 %.
    const auto at8 = [](int shown) { return int(std::ceil(shown * 12.5)); };
    const struct Case {
        const char* what;
        int width, height;  // at 8 %
    } cases[] = {
        {"wide, a few pixels narrower than the view", roomW - 5, roomH * 3 / 5},
        {"tall, a few pixels lower than the view", roomW * 3 / 5, roomH - 5},
        {"within a bar's width of both edges", roomW - 8, roomH - 8},
        {"wider than the view at the smallest zoom", roomW + 40, roomH - 40},
    };
    kovanta::ui::SetThreadMessageFilter(
        [this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int w = at8(c.width), h = at8(c.height);
        const std::string path =
            kovanta::test::ScratchPath(kovanta::StrFormat("zoom/%d.jpg", ++opened));
        kovanta::test::WriteFileBytes(
            path, kovanta::test::MakeJpeg({.width = w, .height = h, .quality = 30}).bytes);
        ASSERT_TRUE(app_.OpenDocumentFile(path.c_str()));
        kovanta::test::PumpPending();
        CPictavoDoc* doc = app_.ActiveDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->Image().Working().Width(), w);
        CBaseImageView* view = frame->GetImageView();
        ASSERT_NE(view, nullptr);
        // Ctrl with the keypad's minus or plus turns a zoom click mode on, and each click on the
        // picture takes one step; Ctrl+F fits the picture again (an open keeps the zoom).
        const auto key = [&](Qt::Key k) {
            const Qt::KeyboardModifiers keypad =
                k == Qt::Key_F ? Qt::NoModifier : Qt::KeypadModifier;
            kovanta::test::PressKey(view->m_hWnd, k, Qt::ControlModifier | keypad);
            kovanta::test::PumpPending();
        };
        key(Qt::Key_F);
        ASSERT_TRUE(view->IsFitToWindow());
        ASSERT_EQ(container->InnerRect().right - container->InnerRect().left, roomW);
        const double fitted = view->Zoom();
        ASSERT_LT(fitted, 64);
        const auto clickPicture = [&] {
            RECT client;
            view->GetClientRect(&client);
            const RECT picture = view->ImageRect();
            kovanta::test::ClickAt(view->m_hWnd, std::min(picture.right, client.right) / 2,
                                   std::min(picture.bottom, client.bottom) / 2);
            kovanta::test::PumpPending();
        };
        const auto checkBars = [&](double zoom) {
            SCOPED_TRACE(testing::Message() << "at " << zoom << " %");
            const RECT picture = view->ImageRect();
            const bool wider = picture.right > roomW, taller = picture.bottom > roomH;
            const bool needV = taller || (wider && picture.bottom > roomH - barH);
            const bool needH = wider || (taller && picture.right > roomW - barW);
            EXPECT_EQ(bool(container->GetScrollBar(TRUE)->IsWindowVisible()), needV)
                << picture.right << " x " << picture.bottom << " in " << roomW << " x " << roomH;
            EXPECT_EQ(bool(container->GetScrollBar(FALSE)->IsWindowVisible()), needH)
                << picture.right << " x " << picture.bottom << " in " << roomW << " x " << roomH;
            // Without its bar the picture cannot have been scrolled in that direction.
            const CPoint scroll = view->GetDeviceScrollPosition();
            if (!needH) {
                EXPECT_EQ(scroll.x, 0);
            }
            if (!needV) {
                EXPECT_EQ(scroll.y, 0);
            }
        };
        checkBars(fitted);
        // Zoom Out leaves the fitted view on the first click, to the ladder's next step down; a
        // picture fitted at 8 % or less cannot be zoomed out.
        const bool canZoomOut = fitted > kovanta::editor::kMinZoom;
        key(Qt::Key_Minus);
        ASSERT_EQ(bool(view->IsZoomOutMode()), canZoomOut);
        EXPECT_EQ(bool(view->IsFitToWindow()), !canZoomOut);
        EXPECT_EQ(view->Zoom(), fitted) << "the key alone keeps the zoom";
        // Clicks in the mode on, up to 100 % or more, or down until Zoom Out goes off, each click
        // one step of the ladder.
        const auto steps = [&](bool up) {
            for (int clicks = 0; up ? view->Zoom() < 100 : Enabled(frame, ID_VIEW_ZOOM_OUT);
                 ++clicks) {
                ASSERT_LT(clicks, 8) << "the ladder has at most seven steps";
                const double before = view->Zoom();
                clickPicture();
                ASSERT_EQ(view->Zoom(), up ? kovanta::editor::ZoomInStep(before)
                                           : kovanta::editor::ZoomOutStep(before));
                checkBars(view->Zoom());
            }
        };
        if (canZoomOut) {
            steps(false);
            EXPECT_EQ(view->Zoom(), kovanta::editor::kMinZoom);
            EXPECT_FALSE(view->IsZoomOutMode()) << "the mode ends where Zoom Out goes off";
        }
        key(Qt::Key_Plus);
        ASSERT_TRUE(view->IsZoomInMode());
        steps(true);
        // From 8 % the ladder meets 100 %; from a fitted zoom below 8 % it doubles past it.
        if (canZoomOut) {
            EXPECT_EQ(view->Zoom(), 100);
        }
        key(Qt::Key_Minus);
        ASSERT_TRUE(view->IsZoomOutMode());
        steps(false);
        EXPECT_EQ(view->Zoom(), kovanta::editor::kMinZoom);
    }
    kovanta::ui::SetThreadMessageFilter(nullptr);
}

// The view's cursors over the picture, as the pointer moves and the button goes down: the hand
// over a picture larger than the window, the closed hand while it drags, the magnifiers of the
// zoom click modes, and the arrow beside the picture.
TEST_F(PictavoStart, ThePictureShowsTheHandTheClosedHandAndTheMagnifiers) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    CBaseImageView* view = frame->GetImageView();
    ASSERT_NE(view, nullptr);
    const HINSTANCE resources = AfxGetResourceHandle();
    const HCURSOR hand = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_HAND_MOVE));
    const HCURSOR grab = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_HAND_GRAB));
    const HCURSOR zoomIn = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_ZOOM_IN));
    const HCURSOR zoomOut = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_ZOOM_OUT));
    ASSERT_TRUE(hand && grab && zoomIn && zoomOut) << "the program's bundle holds the cursors";
    const HWND hwnd = view->m_hWnd;
    const auto showing = [&](HCURSOR cursor) {
        return ::GetCursor() == cursor && kovanta::test::ShowsPictureCursor(hwnd, cursor);
    };

    // Fitted, the 64 x 16 picture leaves room below it: the arrow there, nothing to move.
    kovanta::test::PumpPending();
    RECT client;
    view->GetClientRect(&client);
    RECT picture = view->ImageRect();
    ASSERT_LT(picture.bottom, client.bottom);
    kovanta::test::MoveTo(hwnd, picture.right / 2, picture.bottom / 2);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW)) << "a fitted picture is not moved";
    kovanta::test::MoveTo(hwnd, client.right / 2, (picture.bottom + client.bottom) / 2);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));

    // Zoomed past a narrow window: the hand over it, closed while the button is down.
    frame->MoveWindow(0, 0, 420, 400);
    kovanta::test::PumpPending();
    view->ZoomIn();
    kovanta::test::PumpPending();
    view->GetClientRect(&client);
    picture = view->ImageRect();
    ASSERT_GT(picture.right, client.right);
    const POINT over{client.right / 2, std::min(picture.bottom, client.bottom) / 2};
    kovanta::test::MoveTo(hwnd, over.x, over.y);
    EXPECT_TRUE(showing(hand));
    kovanta::test::QtMouse(hwnd, QEvent::MouseButtonPress, over);
    EXPECT_TRUE(showing(grab));
    kovanta::test::QtMouse(hwnd, QEvent::MouseMove, POINT{over.x - 20, over.y});
    EXPECT_TRUE(showing(grab)) << "held while it drags";
    kovanta::test::QtMouse(hwnd, QEvent::MouseButtonRelease, POINT{over.x - 20, over.y});
    EXPECT_TRUE(showing(hand));

    // The zoom click modes, each toggled by its command, show their magnifier over the picture.
    const struct {
        const char* mode;
        UINT command;
        HCURSOR cursor;
    } modes[] = {{"zoom in", ID_VIEW_ZOOM_IN, zoomIn}, {"zoom out", ID_VIEW_ZOOM_OUT, zoomOut}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        view->SendMessage(WM_COMMAND, m.command);
        ASSERT_TRUE(view->IsZoomInMode() || view->IsZoomOutMode());
        kovanta::test::MoveTo(hwnd, over.x + 1, over.y);
        EXPECT_TRUE(showing(m.cursor));
        view->SendMessage(WM_COMMAND, m.command);
        kovanta::test::MoveTo(hwnd, over.x, over.y);
        EXPECT_TRUE(showing(hand)) << "the mode off, the hand again";
    }
    EXPECT_TRUE(messages_.empty());
}

// Rejects every modal dialog of the widget layer (the file dialog) that shows while it lives,
// and counts them.
class ModalCounter {
public:
    ModalCounter() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                ++shown;
                dialog->reject();
            }
        });
        timer_.start(2);
    }
    int shown = 0;

private:
    QTimer timer_;
};

// A picture at 100 % shows pixel for pixel, whether the fit came to 100 % or the zoom steps did:
// a one-pixel checkerboard stays one.
TEST_F(PictavoStart, APictureAtOneHundredPercentShowsPixelForPixel) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 700, 600);
    kovanta::test::PumpPending();
    CBaseImageView* view = frame->GetImageView();
    ASSERT_NE(view, nullptr);
    RECT client;
    view->GetClientRect(&client);
    // As wide as the view and lower: fitted, exactly 100 %.
    const int w = client.right, h = client.bottom - 40;
    ASSERT_GT(h, 50);
    kovanta::imaging::Bitmap checker(w, h, kovanta::imaging::PixelLayout::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memset(checker.Row(y) + 3 * x, (x + y) % 2 ? 0 : 0xFF, 3);
    const std::string path = kovanta::test::ScratchPath("exact/checker.bmp");
    kovanta::imaging::SaveOptions options;
    options.format = kovanta::imaging::kFormatBmp;
    kovanta::imaging::SaveImageFile(checker, path, options);
    ASSERT_NE(app_.OpenInImageMode(path.c_str()), nullptr);
    app_.PostFullSize(TRUE);
    kovanta::test::PumpPending();
    const auto mismatches = [&] {
        const QImage shown = kovanta::test::RepaintedImage(*view);
        int wrong = 0;
        for (int y = 0; y < h && y < shown.height(); ++y)
            for (int x = 0; x < w && x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) != ((x + y) % 2 ? 0u : 0xFFFFFFu)) ++wrong;
        return wrong;
    };
    const struct {
        const char* how;
        std::function<void()> reach;
    } ways[] = {{"fitted", [] {}}, {"stepped", [&] {
                                        view->ZoomIn();
                                        view->ZoomOut();
                                    }}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.reach();
        kovanta::test::PumpPending();
        ASSERT_EQ(view->Zoom(), 100.0);
        EXPECT_EQ(mismatches(), 0);
    }
}

// The scroll bars are drawn anew whole when the window is maximised and restored: nothing of
// the bar as it was before stays beside the bar as it is now.
TEST_F(PictavoStart, TheBarsAreWholeAfterMaximiseAndRestore) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    const std::string path = kovanta::test::ScratchPath("bars/wide.jpg");
    kovanta::test::WriteFileBytes(path, kovanta::test::MakeJpeg({.width = 3000, .height = 200}).bytes);
    ASSERT_NE(app_.OpenInImageMode(path.c_str()), nullptr);
    frame->MoveWindow(0, 0, 600, 580);
    kovanta::test::PumpPending();
    CBaseImageView* view = frame->GetImageView();
    ASSERT_NE(view, nullptr);
    view->ZoomIn();  // no longer fitted
    view->ZoomAtPoint(100, 0, 0);
    kovanta::test::PumpPending();
    CScrollBarCustom* bar = frame->GetContainer()->GetScrollBar(FALSE);
    ASSERT_NE(bar, nullptr);
    int width = 0;
    for (const int show : {SW_MAXIMIZE, SW_RESTORE}) {
        SCOPED_TRACE(show == SW_MAXIMIZE ? "maximised" : "restored");
        const int before = width;
        frame->ShowWindow(show);
        kovanta::test::PumpPending();
        ASSERT_TRUE(bar->IsWindowVisible());
        RECT r;
        bar->GetClientRect(&r);
        width = r.right;
        EXPECT_NE(width, before) << "the bar changed its length";
        const QImage shown = kovanta::test::ShownImageAfterPainting(bar->m_hWnd);
        const QImage whole = kovanta::test::RepaintedImage(*bar);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == whole.convertToFormat(QImage::Format_RGB32))
            << "a part of the bar shows it as it was before";
    }
}

// Closed maximised, Pictavo starts maximised again, and a restore gives the normal size it had
// before it was maximised: 780 x 580 on a fresh profile (its least height is 580, so the
// original-image panel and Revert stay in reach), else its own rectangle.
TEST_F(PictavoStart, ClosedMaximisedItStartsMaximisedAndRestoresToItsNormalSize) {
    struct Case {
        const char* what;
        std::optional<RECT> moved;  // before it is maximised
        SIZE restored;
    } cases[] = {
        {"a fresh profile", std::nullopt, SIZE{780, 580}},
        {"a rectangle of its own", RECT{30, 40, 930, 680}, SIZE{900, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditorFrame* frame = Start({});
        ASSERT_NE(frame, nullptr);
        if (c.moved) frame->MoveWindow(&*c.moved);
        RECT normal;
        frame->GetWindowRect(&normal);
        frame->ShowWindow(SW_MAXIMIZE);
        frame->SendMessage(WM_CLOSE);
        kovanta::test::PumpPending();
        app_.ExitInstance();

        frame = Start({});
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsZoomed());
        frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(frame->IsZoomed());
        RECT r;
        frame->GetWindowRect(&r);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::vector<LONG>{normal.left, normal.top, c.restored.cx, c.restored.cy}));
        app_.CloseAllDocuments(TRUE);
        app_.ExitInstance();
    }
}

// File Open starts in the folder of the picture shown; with none shown, in the user's pictures
// folder (not the folder the program was started from).
TEST_F(PictavoStart, TheOpenDialogStartsInThePicturesFolder) {
    const std::string pictures = kovanta::test::Folders().home + "/Pictures";
    kovanta::test::WriteFileBytes(pictures + "/keep.jpg", kovanta::test::MakeJpeg({.width = 8, .height = 8}).bytes);
    const std::string shown = WriteFolder();
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string folder;
    } cases[] = {{"no picture", {}, pictures},
                 {"a picture shown", {shown}, shown.substr(0, shown.rfind('/'))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEditorFrame* frame = Start(c.args);
        ASSERT_NE(frame, nullptr);
        kovanta::test::PumpPending();
        std::string folder;
        kovanta::test::WhenModal([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                folder = files->directory().absolutePath().toStdString();
            dialog->reject();
        });
        frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
        EXPECT_EQ(folder, c.folder);
        app_.CloseAllDocuments(TRUE);
        app_.ExitInstance();
    }
}

// Each of Pictavo's accelerators typed into the image view, with its command disabled (the
// crop tool is on) and enabled (the tool is off again): a disabled command changes nothing.
TEST_F(PictavoStart, AcceleratorsRunTheirCommandsOnlyWhileEnabled) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    CPictavoDoc* doc = app_.ActiveDocument();
    CBaseImageView* view = frame->GetImageView();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view, nullptr);
    kovanta::ui::SetThreadMessageFilter([this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });
    kovanta::test::PumpPending();
    ModalCounter dialogs;
    // Stepping away from the turned picture leaves it unsaved.
    const auto oldQuestion = kovanta::editor::SetQuestionHandler([](UINT) { return int(IDC_QUERY_DONT_SAVE); });
    auto command = [frame](UINT id) { frame->SendMessage(WM_COMMAND, id); };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char* keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<void()> prepare;  // with no tool on
        std::function<double()> state;  // what the command changes
    } cases[] = {
        {"Ctrl+Z undo", Qt::Key_Z, ctrl, [&] { command(ID_IMAGE_ROTATE_CW); },
         [&] { return double(doc->Image().UndoPosition()); }},
        {"Ctrl+Y redo", Qt::Key_Y, ctrl, [&] { command(ID_IMAGE_ROTATE_CW); command(ID_EDIT_UNDO); },
         [&] { return double(doc->Image().UndoPosition()); }},
        {"Ctrl+R turn", Qt::Key_R, ctrl, [] {}, [&] { return double(doc->Image().Working().Width()); }},
        {"Ctrl+L turn back", Qt::Key_L, ctrl, [] {}, [&] { return double(doc->Image().Working().Width()); }},
        {"Ctrl+F full size", Qt::Key_F, ctrl, [&] { view->ZoomIn(); }, [&] { return double(view->IsFitToWindow()); }},
        // Fitted, the small picture is past the largest zoom: one step out first.
        {"Ctrl++ zoom in", Qt::Key_Plus, ctrl | Qt::KeypadModifier, [&] { view->ZoomOut(); },
         [&] { return double(view->IsZoomInMode()); }},
        {"Ctrl+- zoom out", Qt::Key_Minus, ctrl | Qt::KeypadModifier, [] {},
         [&] { return double(view->IsZoomOutMode()); }},
        // The main keyboard's keys for the same signs: "=" and "+" (Shift with "=") and "-".
        {"Ctrl+= zoom in", Qt::Key_Equal, ctrl, [&] { view->ZoomOut(); },
         [&] { return double(view->IsZoomInMode()); }},
        {"Ctrl+- on the main keyboard zooms out", Qt::Key_Minus, ctrl, [] {},
         [&] { return double(view->IsZoomOutMode()); }},
        {"Ctrl+Shift++ zoom in", Qt::Key_Plus, ctrl | Qt::ShiftModifier, [&] { view->ZoomOut(); },
         [&] { return double(view->IsZoomInMode()); }},
        {"Ctrl+O open", Qt::Key_O, ctrl, [] {}, [&] { return double(dialogs.shown); }},
        {"Page Down next", Qt::Key_PageDown, Qt::NoModifier, [] {}, [&] { return double(app_.Folder().CurrentIndex()); }},
        {"Page Up previous", Qt::Key_PageUp, Qt::NoModifier, [] {}, [&] { return double(app_.Folder().CurrentIndex()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        c.prepare();
        kovanta::test::PumpPending();
        const double before = c.state();
        command(ID_TOOL_CROP);
        ASSERT_EQ(doc->m_nToolMode, 1);
        kovanta::test::PressKey(view->m_hWnd, c.key, c.modifiers);
        kovanta::test::PumpPending();
        EXPECT_EQ(c.state(), before) << "disabled while the crop tool is on";
        command(ID_TOOL_CROP);  // nothing selected: the tool ends without a question
        ASSERT_EQ(doc->m_nToolMode, 0);
        kovanta::test::PressKey(view->m_hWnd, c.key, c.modifiers);
        kovanta::test::PumpPending();
        EXPECT_NE(c.state(), before) << "enabled";
        doc = app_.ActiveDocument();
    }
    kovanta::editor::SetQuestionHandler(oldQuestion);
    kovanta::ui::SetThreadMessageFilter(nullptr);
    EXPECT_TRUE(messages_.empty());
}

// The tools are reached from the Edit, View and Adjust menus, and the Adjust menu's tab
// commands switch the adjustment panel's tab once an image is open.
TEST_F(PictavoStart, TheMenusReachTheToolsAndTheAdjustCommandsSwitchTabs) {
    CEditorFrame* frame = Start({});
    ASSERT_NE(frame, nullptr);
    const HMENU bar = ::GetMenu(frame->m_hWnd);
    // The items of the drop-down menu at `position` of the menu bar.
    auto itemsOf = [bar](int position) {
        std::vector<UINT> ids;
        const HMENU popup = ::GetSubMenu(bar, position);
        for (int j = 0; popup && j < ::GetMenuItemCount(popup); ++j) ids.push_back(::GetMenuItemID(popup, j));
        return ids;
    };
    const struct {
        const char* menu;
        int position;
        std::vector<UINT> tools;
    } menus[] = {
        {"Edit", 1, {ID_EDIT_UNDO, ID_TOOL_CROP, ID_TOOL_TEXT}},
        {"View", 2, {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT}},
        {"Adjust", 3, {ID_ADJUST_LEVEL, ID_ADJUST_COLOR, ID_ADJUST_EFFECT, ID_TOOL_REDEYE, ID_TOOL_MAKEUP, ID_TOOL_MOSAIC}},
    };
    for (const auto& m : menus) {
        const std::vector<UINT> items = itemsOf(m.position);
        for (UINT id : m.tools)
            EXPECT_NE(std::find(items.begin(), items.end(), id), items.end()) << m.menu << " " << id;
    }

    CAdjustPanel* panel = frame->GetAdjustPanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        UINT command;
        int tab;
    } tabs[] = {{ID_ADJUST_COLOR, 1}, {ID_ADJUST_EFFECT, 2}, {ID_ADJUST_LEVEL, 0}};
    // No image: the commands are disabled and leave the Level tab.
    for (const auto& t : tabs) {
        EXPECT_FALSE(Enabled(frame, t.command)) << t.command;
        frame->PostMessage(WM_COMMAND, t.command, 0);  // as the menu sends it
        kovanta::test::PumpPending();
        EXPECT_EQ(panel->CurrentTab(), 0) << t.command;
    }
    ASSERT_NE(app_.OpenInImageMode(WriteFolder().c_str()), nullptr);
    for (const auto& t : tabs) {
        EXPECT_TRUE(Enabled(frame, t.command)) << t.command;
        frame->PostMessage(WM_COMMAND, t.command, 0);
        kovanta::test::PumpPending();
        EXPECT_EQ(panel->CurrentTab(), t.tab) << t.command;
        EXPECT_TRUE(panel->Page(t.tab)->IsWindowVisible()) << t.command;
        for (int other = 0; other < 3; ++other)
            if (other != t.tab) EXPECT_FALSE(panel->Page(other)->IsWindowVisible()) << t.command;
    }
}

// Save As reopens the saved file under its new name in the tone the image had.
TEST_F(PictavoStart, AnImageSavedUnderANewNameKeepsItsTone) {
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    const struct {
        int command;
        int tone;
    } cases[] = {{kovanta::editor::kStepToneNormal + 2, 2}, {kovanta::editor::kStepToneNormal + 1, 1},
                 {kovanta::editor::kStepToneNormal, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone);
        CPictavoDoc* doc = app_.ActiveDocument();
        ASSERT_NE(doc, nullptr);
        doc->SetToneMode(c.command);
        ASSERT_EQ(doc->Image().Tone(), c.tone);
        const std::string target = kovanta::test::ScratchPath("saved/" + std::to_string(n++) + ".jpg");
        const auto old = kovanta::editor::SetSaveAsHandler([&](const std::string&, int) {
            return kovanta::editor::SaveAsChoice{target, kovanta::imaging::kFormatJpeg, 0, 0};
        });
        ASSERT_TRUE(doc->DoSaveAs());
        kovanta::editor::SetSaveAsHandler(old);
        ASSERT_TRUE(kovanta::test::PumpUntil([&] { return app_.CurrentPath() == target; }));
        ASSERT_NE(app_.ActiveDocument(), nullptr);
        EXPECT_EQ(app_.ActiveDocument()->Image().Tone(), c.tone);
        EXPECT_FALSE(app_.ActiveDocument()->IsModified());
    }
    EXPECT_TRUE(messages_.empty());
}

// Image Size without the memory for the new size says so and the editor goes on with the
// image as it was.
TEST_F(PictavoStart, ImageSizeOutOfMemoryIsToldAndTheEditorGoesOn) {
#if KOVANTA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    CEditorFrame* frame = Start({WriteFolder()});
    ASSERT_NE(frame, nullptr);
    CPictavoDoc* doc = app_.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const auto old = kovanta::editor::SetImageSizeHandler([](int, int, int, kovanta::editor::ImageSizeChoice* c) {
        *c = {15000, 15000, 300};  // 675 MB of pixels
        return true;
    });
    // The address space this process may still take: far less than the new size needs.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    long long pages = 0;
    {
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        ASSERT_NE(statm, nullptr);
        ASSERT_EQ(std::fscanf(statm, "%lld", &pages), 1);
        std::fclose(statm);
    }
    rlimit tight = before;
    tight.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (256u << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    frame->SendMessage(WM_COMMAND, ID_IMAGE_SIZE);
    ::setrlimit(RLIMIT_AS, &before);
    kovanta::editor::SetImageSizeHandler(old);
    EXPECT_EQ(messages_, std::vector<std::string>{"Not enough memory available"});
    EXPECT_EQ(doc->Image().Working().Width(), 64);
    EXPECT_EQ(doc->Image().UndoCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(app_.ActiveDocument(), doc);
#endif
}

// The out-of-memory exit tells the user also when nothing was changed; an unchanged image is
// not written again, a changed one is saved when asked.
TEST_F(PictavoStart, TheOutOfMemoryExitShowsItsDialogAlsoWithoutChanges) {
    const std::string path = WriteFolder();
    CEditorFrame* frame = Start({path});
    ASSERT_NE(frame, nullptr);
    CPictavoDoc* doc = app_.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const auto bytes = kovanta::test::ReadFileBytes(path);
    int shown = 0;
    app_.m_runExitDialog = [&] {
        ++shown;
        return INT_PTR(CNoMemExitDlg::kSaveAndExit);
    };
    app_.RunNoMemExitDialog();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(kovanta::test::ReadFileBytes(path), bytes) << "nothing to save";
    frame->SendMessage(WM_COMMAND, ID_IMAGE_ROTATE_CW);
    ASSERT_TRUE(doc->IsModified());
    app_.RunNoMemExitDialog();
    EXPECT_EQ(shown, 2);
    EXPECT_NE(kovanta::test::ReadFileBytes(path), bytes) << "the change was saved";
}

// Album mode has no Open: Ctrl+O opens no dialog there.
TEST_F(PictavoStart, CtrlOOpensNothingInAlbumMode) {
    CEditorFrame* frame = Start({"-a", WriteFolder()});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(app_.m_bAlbumMode);
    kovanta::ui::SetThreadMessageFilter([this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });
    ModalCounter dialogs;
    kovanta::test::PressKey(frame->GetImageView()->m_hWnd, Qt::Key_O, Qt::ControlModifier);
    kovanta::test::PumpPending();
    EXPECT_EQ(dialogs.shown, 0);
    kovanta::ui::SetThreadMessageFilter(nullptr);
}

// A file of the folder that does not load is reported and stepped past: the next Next reaches
// the file after it.
TEST_F(PictavoStart, NextGoesPastAFileThatDoesNotLoad) {
    const std::string folder = kovanta::test::ScratchPath("steps/x");
    const std::string base = folder.substr(0, folder.rfind('/'));
    kovanta::test::WriteFileBytes(base + "/a.jpg", kovanta::test::MakeJpeg({.width = 40, .height = 30}).bytes);
    kovanta::test::WriteFileBytes(base + "/b.jpg", "not a picture");
    kovanta::test::WriteFileBytes(base + "/c.jpg", kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes);
    CEditorFrame* frame = Start({base + "/c.jpg"});
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(app_.Folder().CurrentIndex(), 0);  // c, b, a: descending by name
    const struct {
        int index;
        int width;
        size_t messages;
    } steps[] = {{1, 64, 1}, {2, 40, 1}, {2, 40, 1}};
    for (const auto& step : steps) {
        frame->SendMessage(WM_COMMAND, ID_NEXT_IMAGE);
        EXPECT_EQ(app_.Folder().CurrentIndex(), step.index);
        ASSERT_NE(app_.ActiveDocument(), nullptr);
        EXPECT_EQ(app_.ActiveDocument()->Image().Working().Width(), step.width);
        EXPECT_EQ(messages_.size(), step.messages);
    }
    EXPECT_EQ(app_.CurrentPath(), base + "/a.jpg");
    // Back: b fails again, then c.
    frame->SendMessage(WM_COMMAND, ID_PREVIOUS_IMAGE);
    frame->SendMessage(WM_COMMAND, ID_PREVIOUS_IMAGE);
    EXPECT_EQ(app_.Folder().CurrentIndex(), 0);
    EXPECT_EQ(app_.ActiveDocument()->Image().Working().Width(), 64);
    EXPECT_EQ(messages_.size(), 2u);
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
