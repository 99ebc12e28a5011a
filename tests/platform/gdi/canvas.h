// A white image with a device context on it, at a given device-pixel ratio, and readers of its
// pixels in device units.
#pragma once

#include <QImage>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/gdi/dc.h"

// Found by argument-dependent lookup on RECT, which lives in the global namespace.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace kovanta::test {

class Canvas {
public:
    Canvas(int width, int height, int ratio = 1, COLORREF fill = RGB(255, 255, 255))
        : image_(width * ratio, height * ratio, QImage::Format_RGB32), ratio_(ratio) {
        image_.setDevicePixelRatio(ratio);
        image_.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
        dc_.Attach(CreateImageDC(&image_));
    }
    CDC& dc() { return dc_; }
    HDC hdc() const { return dc_.m_hDC; }
    int width() const { return image_.width() / ratio_; }
    int height() const { return image_.height() / ratio_; }
    const QImage& image() const { return image_; }

    // The colour of a device unit; every image pixel of the unit must agree.
    COLORREF At(int x, int y) const {
        const QRgb first = image_.pixel(x * ratio_, y * ratio_);
        for (int dy = 0; dy < ratio_; ++dy)
            for (int dx = 0; dx < ratio_; ++dx)
                EXPECT_EQ(image_.pixel(x * ratio_ + dx, y * ratio_ + dy), first)
                    << "unit (" << x << ", " << y << ") is not uniform";
        return RGB(qRed(first), qGreen(first), qBlue(first));
    }
    // The bounding box of the units that are not `background`, or an empty rectangle.
    RECT Ink(COLORREF background = RGB(255, 255, 255)) const {
        RECT box{width(), height(), 0, 0};
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (Unit(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        if (box.right == 0) return RECT{0, 0, 0, 0};
        return box;
    }
    int Count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) n += Unit(x, y) == colour;
        return n;
    }
    // Rows of '#' (not background) and '.', for readable failures.
    std::string Picture(COLORREF background = RGB(255, 255, 255)) const {
        std::string s;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) s += Unit(x, y) == background ? '.' : '#';
            s += '\n';
        }
        return s;
    }

private:
    COLORREF Unit(int x, int y) const {
        const QRgb v = image_.pixel(x * ratio_, y * ratio_);
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }
    QImage image_;
    int ratio_;
    CDC dc_;
};

}  // namespace kovanta::test
