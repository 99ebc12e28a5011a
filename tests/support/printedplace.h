// Where a photo of one plain colour came out on a printed (rasterised) page, checked against the
// place its cell has in the page's layout. Header only: its users link GoogleTest and Qt Gui.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>

#include "platform/core/wintypes.h"

namespace kovanta::test {

// The smallest rectangle holding every pixel of `image` that `match` takes; empty when none does.
inline QRect AreaWhere(const QImage& image, const std::function<bool(QRgb)>& match) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixel(x, y))) area |= QRect(x, y, 1, 1);
    return area;
}

// The photo (the pixels `isPhoto` takes, `photoSize` pixels large in its file) lies within
// `place`, a rectangle in layout units of a layout `layoutSize` large, scaled onto the whole
// `page`, and keeping its proportions fills the place across its width when it is the wider of
// the two, else across its height.
inline testing::AssertionResult PhotoFillsItsPlace(const QImage& page, const RECT& place,
                                                   SIZE layoutSize, QSize photoSize,
                                                   const std::function<bool(QRgb)>& isPhoto) {
    if (layoutSize.cx <= 0 || layoutSize.cy <= 0) return testing::AssertionFailure() << "no layout size";
    const double sx = double(page.width()) / layoutSize.cx, sy = double(page.height()) / layoutSize.cy;
    const QRect part(QPoint(int(place.left * sx), int(place.top * sy)),
                     QPoint(int(place.right * sx) - 1, int(place.bottom * sy) - 1));
    const QRect photo = AreaWhere(page, isPhoto);
    auto describe = [&](testing::AssertionResult result) {
        return result << "place " << part.x() << "," << part.y() << " " << part.width() << "x"
                      << part.height() << ", photo " << photo.x() << "," << photo.y() << " "
                      << photo.width() << "x" << photo.height() << " on a page of "
                      << page.width() << "x" << page.height();
    };
    if (photo.isEmpty()) return describe(testing::AssertionFailure() << "no photo on the page: ");
    if (!part.adjusted(-2, -2, 2, 2).contains(photo))
        return describe(testing::AssertionFailure() << "the photo leaves its place: ");
    const bool wider = double(photoSize.width()) * part.height() >=
                       double(photoSize.height()) * part.width();
    if (wider ? photo.width() <= part.width() * 9 / 10 : photo.height() <= part.height() * 9 / 10)
        return describe(testing::AssertionFailure() << "the photo does not fill its place: ");
    return testing::AssertionSuccess();
}

}  // namespace kovanta::test
