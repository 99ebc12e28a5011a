#include "tests/support/render.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "platform/gdi/dc.h"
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
        dc.Detach();
    }
    ::DeleteDC(hdc);
    return image;
}

QImage RepaintedImage(CWnd& wnd) {
    wnd.Invalidate();
    wnd.UpdateWindow();
    const QImage* image = ui::BackingImage(wnd.m_hWnd);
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
    return screen->grabWindow(top->winId()).toImage();
}

QRgb PixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb RgbOf(COLORREF colour) {
    return (QRgb(GetRValue(colour)) << 16) | (QRgb(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace kovanta::test
