/*
 * Captures pixels at different stages of drawing: a callback painting straight into an image, a
 * window's backing image, a widget grabbed through Qt, and the screen's grab of a top-level
 * window. PixelAt and RgbOf bring a sampled pixel and a COLORREF to the same 0x00RRGGBB form, so
 * that tests can compare them directly.
 */
#include "tests/support/render.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "platform/gdi/dc.h"
#include "platform/ui/icon.h"
#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace kovanta::test {

QImage DrawToImage(int width, int height, const std::function<void(CDC*)>& draw, QRgb background) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    HDC hdc = kovanta::CreateImageDC(&image);
    {
        CDC dc;
        dc.Attach(hdc);
        draw(&dc);
        // Takes the handle back before `dc` is destroyed, as DeleteDC below ends it.
        dc.Detach();
    }
    ::DeleteDC(hdc);
    return image;
}

QImage RepaintedImage(CWnd& wnd) {
    wnd.Invalidate();
    wnd.UpdateWindow();
    const QImage* image = ui::BackingImage(wnd.m_hWnd);
    // A deep copy, so that later painting of the window cannot change the result.
    return image ? image->copy() : QImage();
}

QImage ShownImage(HWND hwnd) {
    QWidget* widget = ui::WindowWidget(hwnd);
    return widget ? widget->grab().toImage() : QImage();
}

QImage ShownImageAfterPainting(HWND hwnd) {
    ::UpdateWindow(hwnd);
    QCoreApplication::processEvents();
    return ShownImage(hwnd);
}

QImage ScreenImage(HWND hwnd) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return QImage();
    QCoreApplication::processEvents();
    QWidget* top = widget->window();
    QScreen* screen = top->screen();
    if (!screen || !top->windowHandle()) return QImage();
    // Grabs the whole top-level window even when `hwnd` is a child, so coordinates count from the
    // top-level window's origin.
    return screen->grabWindow(top->winId()).toImage();
}

QRgb PixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb RgbOf(COLORREF colour) {
    // COLORREF keeps red in its low byte: 0x000080FF (red 255, green 128, blue 0) becomes
    // 0xFF8000.
    return (QRgb(GetRValue(colour)) << 16) | (QRgb(GetGValue(colour)) << 8) | GetBValue(colour);
}

bool ShowsPictureCursor(HWND hwnd, HCURSOR cursor) {
    const QWidget* widget = ui::WindowWidget(hwnd);
    const QImage* picture = ui::IconImage(cursor);
    POINT hot{};
    if (!widget || !picture || !ui::CursorHotSpot(cursor, &hot)) return false;
    // The widget's cursor, and the one its top-level window shows the pointer now.
    const QWindow* top = widget->window()->windowHandle();
    if (!top) return false;
    for (const QCursor& shown : {widget->cursor(), top->cursor()}) {
        if (shown.shape() != Qt::BitmapCursor || shown.hotSpot() != QPoint(int(hot.x), int(hot.y)))
            return false;
        // Both images are converted to one format first, since QImage's comparison also tells
        // formats apart.
        if (shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) !=
            picture->convertToFormat(QImage::Format_ARGB32_Premultiplied))
            return false;
    }
    return true;
}

}  // namespace kovanta::test
