// Drag images: the window that carries a list's picture after the pointer, where it stands for
// each call (screen coordinates, a lock window's frame, the hot spot), when it shows, that it
// shows the picture in a checkerboard and that input passes through it to the window below.
#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>

#include "platform/gdi/dc.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/wnd.h"
#include "tests/platform/ui/viewstest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

// The drag image's window, when one exists.
QWidget* DragWindow() {
    // The drag image is found by its object name alone, since the list hands out no pointer to it.
    // The first match is returned, so a second window left over would go unnoticed here; the test
    // that counts windows walks the widgets itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("KovantaDragImage")) return w;
    return nullptr;
}

// A list of two 20 x 10 pictures: red, then blue.
struct TwoPictures {
    CImageList list;
    TwoPictures() {
        list.Create(20, 10, ILC_COLOR24, 2, 2);
        // The strip is as wide as both pictures together: columns 0 to 19 become picture 0,
        // columns 20 to 39 picture 1.
        QImage strip(40, 10, QImage::Format_RGB32);
        strip.fill(QColor(255, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 20; x < 40; ++x) strip.setPixel(x, y, 0xFF0000FF);
        const HBITMAP bitmap = CreateBitmapFromImage(strip);
        // The bitmap is deleted right after this call, so the pictures the tests look at later
        // must not depend on it.
        list.Add(CBitmap::FromHandle(bitmap), static_cast<CBitmap*>(nullptr));
        ::DeleteObject(bitmap);
    }
    // EndDrag is static because there is one drag for the whole program, not one for each list.
    // Ending it here keeps a failed ASSERT or a `continue` from leaving a drag to the next case,
    // and the body runs before the member `list` is destroyed, so the drag ends while its pictures
    // still exist.
    ~TwoPictures() { CImageList::EndDrag(); }
};

TEST(DragImage, FollowsThePointerWhereAndWhenTheCallsSay) {
    ViewParent lockWindow(200, 100);
    ::SetWindowPos(lockWindow.m_hWnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The frame is read back rather than taken as 300, 200, so the expected place follows wherever
    // the window really stands.
    RECT frame{};
    ::GetWindowRect(lockWindow.m_hWnd, &frame);

    struct Case {
        const char* name;
        std::function<void(CImageList&)> act;
        bool visible;
        // The point given less the hot spot (10, 5) that the loop begins each drag with: entering
        // at (100, 50) puts the corner at (90, 45).
        POINT topLeft;  // of the image's window on the screen, when visible
    } cases[] = {
        {"entered on the screen: the hot spot under the point",
         [](CImageList&) { CImageList::DragEnter(nullptr, POINT{100, 50}); }, true, {90, 45}},
        {"moved", [](CImageList&) {
             CImageList::DragEnter(nullptr, POINT{100, 50});
             CImageList::DragMove(POINT{130, 70});
         }, true, {120, 65}},
        {"entered on a lock window: relative to its frame",
         [&](CImageList&) { CImageList::DragEnter(&lockWindow, POINT{15, 25}); }, true,
         {frame.left + 5, frame.top + 20}},
        {"hidden without ending the drag", [](CImageList&) {
             CImageList::DragEnter(nullptr, POINT{100, 50});
             CImageList::DragShowNolock(FALSE);
         }, false, {}},
        {"shown again, where it moved meanwhile", [](CImageList&) {
             CImageList::DragEnter(nullptr, POINT{100, 50});
             CImageList::DragShowNolock(FALSE);
             // The move must be kept while the window is hidden: (40, 30) less the hot spot gives
             // (30, 25), not the (90, 45) where it was entered.
             CImageList::DragMove(POINT{40, 30});
             CImageList::DragShowNolock(TRUE);
         }, true, {30, 25}},
        {"left", [](CImageList&) {
             CImageList::DragEnter(nullptr, POINT{100, 50});
             CImageList::DragLeave(nullptr);
         }, false, {}},
        {"begun but not entered", [](CImageList&) {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPictures pictures;
        ASSERT_TRUE(pictures.list.BeginDrag(1, POINT{10, 5}));
        c.act(pictures.list);
        PumpPending();
        QWidget* window = DragWindow();
        // The window has to exist in the hidden cases too: beginning the drag makes it, and the
        // calls after that only place, show or hide it.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->isVisible(), c.visible);
        if (!c.visible) continue;
        EXPECT_EQ(window->pos(), QPoint(int(c.topLeft.x), int(c.topLeft.y)));
        EXPECT_EQ(window->size(), QSize(20, 10));
        POINT at{}, hotspot{};
        EXPECT_EQ(ImageList_GetDragImage(&at, &hotspot), pictures.list.m_hImageList);
        // The point reported is the pointer's, in screen coordinates, so the hot spot is added
        // back to the corner. For the lock window that is frame.left + 5 + 10, although the call
        // was given 15.
        EXPECT_EQ(at.x, c.topLeft.x + 10);
        EXPECT_EQ(at.y, c.topLeft.y + 5);
        EXPECT_EQ(hotspot.x, 10);
    }
    // The last case's TwoPictures has been destroyed by now, and its destructor ended the drag.
    EXPECT_EQ(DragWindow(), nullptr) << "the drag's end takes its window away";
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

TEST(DragImage, WithoutADragTheCallsFailAndABadPictureStartsNone) {
    TwoPictures pictures;
    EXPECT_FALSE(CImageList::DragEnter(nullptr, POINT{1, 1}));
    EXPECT_FALSE(CImageList::DragMove(POINT{1, 1}));
    EXPECT_FALSE(CImageList::DragShowNolock(TRUE));
    EXPECT_FALSE(CImageList::DragLeave(nullptr));
    // The list holds pictures 0 and 1, so 2 is the first index out of range.
    EXPECT_FALSE(pictures.list.BeginDrag(2, POINT{0, 0}));
    EXPECT_EQ(DragWindow(), nullptr);
    // A new drag replaces one that runs.
    ASSERT_TRUE(pictures.list.BeginDrag(0, POINT{0, 0}));
    // No EndDrag comes between the two calls, so the second has to clear away the first one's
    // window itself.
    ASSERT_TRUE(pictures.list.BeginDrag(1, POINT{0, 0}));
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) windows += w->objectName() == QStringLiteral("KovantaDragImage");
    EXPECT_EQ(windows, 1);
}

TEST(DragImage, ShowsThePictureInACheckerboardAndLetsThePointerThrough) {
    TwoPictures pictures;
    ASSERT_TRUE(pictures.list.BeginDrag(1, POINT{0, 0}));
    CImageList::DragEnter(nullptr, POINT{10, 10});
    QWidget* window = DragWindow();
    ASSERT_NE(window, nullptr);
    // The picture in a checkerboard: every other pixel shows it, the others what lies below.
    const QRegion shown = window->mask();
    // A pixel belongs to the mask where x + y is even; these four corners of a 2 x 2 block fix the
    // phase of the pattern.
    EXPECT_TRUE(shown.contains(QPoint(0, 0)));
    EXPECT_FALSE(shown.contains(QPoint(1, 0)));
    EXPECT_FALSE(shown.contains(QPoint(0, 1)));
    EXPECT_TRUE(shown.contains(QPoint(1, 1)));
    int count = 0;
    // A region's rectangles do not overlap, so their areas add up to the number of pixels shown:
    // 100 of 200.
    for (const QRect& r : shown) count += r.width() * r.height();
    EXPECT_EQ(count, 20 * 10 / 2);
    const QImage drawn = window->grab().toImage();
    // The alpha byte is masked off, leaving only the colour to compare.
    EXPECT_EQ(drawn.pixel(0, 0) & 0xFFFFFF, 0x0000FFu) << "the blue picture";
    // The flag concerns the window system and the attribute Qt's own delivery of mouse events, so
    // both are checked.
    EXPECT_TRUE(window->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(window->isActiveWindow());
}

}  // namespace
}  // namespace kovanta::test
