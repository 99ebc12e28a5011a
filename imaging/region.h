// A bitmap's region: the part of it that processing and fills change. A region is a rectangle
// or the ellipse inscribed in a rectangle, or everything outside one of them. Pixels are tested
// at their centres, so a pixel belongs to the ellipse when its centre lies inside or on it.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>

namespace kovanta::imaging {

// How a new region combines with the bitmap's region. Only the two the callers pass exist:
// 1 replaces the region by the shape; 6 replaces it by everything outside the shape.
enum RegionMode : int {
    kRegionSet = 1,
    kRegionSetInverse = 6,
};

struct Span {
    int begin;  // first pixel in the region
    int end;    // one past the last
};

class Region {
public:
    enum class Shape { None, Rectangle, Ellipse };

    Region() = default;
    static Region MakeRectangle(const RECT& rect, bool inverse);
    static Region MakeEllipse(const RECT& rect, bool inverse);

    bool IsSet() const { return shape_ != Shape::None; }
    Shape GetShape() const { return shape_; }
    bool IsInverse() const { return inverse_; }
    const RECT& Rect() const { return rect_; }

    bool Contains(int x, int y) const;
    // The region's pixels on row y of an image `width` wide, as at most two spans inside
    // [0, width); returns the number of spans. Without a region the whole row is one span.
    int RowSpans(int y, int width, Span spans[2]) const;
    // The smallest rectangle holding every pixel of the region within a width x height image;
    // empty when the region holds none.
    RECT Bounds(int width, int height) const;

private:
    static Region Make(Shape shape, const RECT& rect, bool inverse);
    // The shape's own pixels on row y, before inversion: [begin, end) unclipped, or empty.
    Span ShapeSpan(int y) const;

    Shape shape_ = Shape::None;
    bool inverse_ = false;
    RECT rect_{0, 0, 0, 0};
};

}  // namespace kovanta::imaging
