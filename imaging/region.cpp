/*
 * Works out which pixels of an image belong to a region, one row at a time. The makers put the
 * rectangle's corners in order, and ShapeSpan turns the stored shape into a single run of pixels
 * per row. Contains and RowSpans apply the inversion on top of that run, and Bounds gathers what
 * RowSpans reports. A region without a shape covers the whole image.
 */
#include "imaging/region.h"

#include <algorithm>
#include <cmath>

namespace kovanta::imaging {
namespace {

RECT Normalised(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

}  // namespace

Region Region::Make(Shape shape, const RECT& rect, bool inverse) {
    Region r;
    r.shape_ = shape;
    r.inverse_ = inverse;
    r.rect_ = Normalised(rect);
    return r;
}

Region Region::MakeRectangle(const RECT& rect, bool inverse) { return Make(Shape::Rectangle, rect, inverse); }
Region Region::MakeEllipse(const RECT& rect, bool inverse) { return Make(Shape::Ellipse, rect, inverse); }

Span Region::ShapeSpan(int y) const {
    const Span none{0, 0};
    // Past this test the row lies between top and bottom and left is below right, so both radii
    // are above zero and the division by ry holds.
    if (y < rect_.top || y >= rect_.bottom || rect_.left >= rect_.right) return none;
    if (shape_ == Shape::Rectangle) return Span{rect_.left, rect_.right};
    // Ellipse inscribed in the rectangle: centre and radii in pixel-edge coordinates; a pixel
    // is inside when its centre (x + 0.5, y + 0.5) satisfies (dx/rx)^2 + (dy/ry)^2 <= 1.
    const double cx = (double(rect_.left) + rect_.right) / 2.0;
    const double cy = (double(rect_.top) + rect_.bottom) / 2.0;
    const double rx = (double(rect_.right) - rect_.left) / 2.0;
    const double ry = (double(rect_.bottom) - rect_.top) / 2.0;
    const double dy = (y + 0.5 - cy) / ry;
    const double t = 1.0 - dy * dy;
    if (t < 0) return none;
    const double half = rx * std::sqrt(t);
    // Pixels whose centre x + 0.5 lies in [cx - half, cx + half].
    int begin = int(std::ceil(cx - half - 0.5));
    // In a 4 x 4 rectangle at the origin, row 0 gives dy = -0.75, t = 0.4375 and half about 1.32,
    // so begin = 1 and end = 3: the middle two pixels.
    int end = int(std::floor(cx + half - 0.5)) + 1;
    begin = std::max(begin, int(rect_.left));
    end = std::min(end, int(rect_.right));
    if (begin >= end) return none;
    return Span{begin, end};
}

bool Region::Contains(int x, int y) const {
    if (shape_ == Shape::None) return true;
    const Span s = ShapeSpan(y);
    const bool in = x >= s.begin && x < s.end;
    return in != inverse_;
}

int Region::RowSpans(int y, int width, Span spans[2]) const {
    if (width <= 0) return 0;
    if (shape_ == Shape::None) {
        spans[0] = Span{0, width};
        return 1;
    }
    Span s = ShapeSpan(y);
    // A run wholly beside the image is clamped to begin == end, which means no span normally and
    // the whole row when inverted.
    s.begin = std::clamp(s.begin, 0, width);
    s.end = std::clamp(s.end, 0, width);
    int n = 0;
    if (!inverse_) {
        if (s.begin < s.end) spans[n++] = s;
        return n;
    }
    if (s.begin >= s.end) {
        spans[n++] = Span{0, width};
        return n;
    }
    if (s.begin > 0) spans[n++] = Span{0, s.begin};
    if (s.end < width) spans[n++] = Span{s.end, width};
    return n;
}

RECT Region::Bounds(int width, int height) const {
    RECT out{0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < height; ++y) {
        Span spans[2];
        const int n = RowSpans(y, width, spans);
        for (int i = 0; i < n; ++i) {
            if (!any) {
                out = RECT{spans[i].begin, y, spans[i].end, y + 1};
                any = true;
            } else {
                out.left = std::min<LONG>(out.left, spans[i].begin);
                out.right = std::max<LONG>(out.right, spans[i].end);
                // Rows come in rising order, so top stays at the first row found and bottom
                // follows the latest.
                out.bottom = y + 1;
            }
        }
    }
    return out;
}

}  // namespace kovanta::imaging
