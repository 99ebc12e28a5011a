// Drawing into images and reading them back: what window tests probe pixel by pixel, and what the
// developer tools save as PNG files. The window helpers need the window core (and a
// QApplication for ShownImage).
#pragma once

#include <QtGui/QImage>

#include <functional>

#include "platform/core/wintypes.h"

class CDC;
class CWnd;

namespace kovanta::test {

// An image of width x height filled with `background`, drawn into by `draw` through a DC.
QImage DrawToImage(int width, int height, const std::function<void(CDC*)>& draw,
                   QRgb background = 0xFF102030);

// Repaints the whole window now and answers a copy of what it painted into its backing image
// (a null image when it has none).
QImage RepaintedImage(CWnd& wnd);

// What the window's widget shows now, its children included, at the screen's pixel ratio; a
// null image when the window has no widget. Nothing pending is painted first.
QImage ShownImage(HWND hwnd);

// The same after the window's pending paint and Qt's pending events are done.
QImage ShownImageAfterPainting(HWND hwnd);

// What the screen shows of the top-level window that holds `hwnd`, once Qt's pending events are
// done: the window system's own copy (the offscreen platform keeps one), read without painting
// anything, so a part that a window painted but never brought to the screen shows as it was. A
// null image where the platform cannot grab a window.
QImage ScreenImage(HWND hwnd);

// Whether the window shows `cursor`, a cursor made from a picture (a bundle's cursor), both as
// its widget's cursor and as the one its top-level window shows the pointer: the same picture,
// pixel for pixel with its transparency, pointing with the same hot spot.
bool ShowsPictureCursor(HWND hwnd, HCURSOR cursor);

// The colour at (x, y) as 0xRRGGBB.
QRgb PixelAt(const QImage& image, int x, int y);

// A COLORREF (0x00BBGGRR) as the 0xRRGGBB that PixelAt answers for it.
QRgb RgbOf(COLORREF colour);

}  // namespace kovanta::test
