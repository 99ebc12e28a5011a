// Region shapes built scan line by scan line: a pixel belongs to the shape when its centre lies
// inside, so a shape's right and bottom edges are exclusive as for rectangles.
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/gdiimpl.h"

namespace kovanta::gdi {
namespace {

// One horizontal run of pixels; right is exclusive, so the width is right - left and a span with
// right <= left is empty.
struct Span {
    int left;
    int right;
    bool operator==(const Span& o) const { return left == o.left && right == o.right; }
};

// Collects rows of spans and merges runs of equal rows into bands.
class RegionBuilder {
public:
    // Rows must come in with rising y: a band grows only when an equal row directly follows it,
    // and Build hands the bands on in the order they were added. Equal rows at y 5 and 6 become
    // one band of height 2.
    void AddRow(int y, std::vector<Span> spans) {
        spans.erase(std::remove_if(spans.begin(), spans.end(),
                                   [](const Span& s) { return s.right <= s.left; }),
                    spans.end());
        if (!rows_.empty() && rows_.back().y + rows_.back().height == y &&
            rows_.back().spans == spans) {
            ++rows_.back().height;
            return;
        }
        rows_.push_back(Band{y, 1, std::move(spans)});
    }
    QRegion Build() const {
        std::vector<QRect> rects;
        for (const Band& band : rows_) {
            for (const Span& s : band.spans)
                rects.emplace_back(s.left, band.y, s.right - s.left, band.height);
        }
        QRegion region;
        // setRects takes the rectangles as they are and expects them sorted by y, then x, without
        // overlap and with one height per band. Rising rows and sorted, disjoint spans from the
        // callers provide this.
        if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
        return region;
    }

private:
    struct Band {
        int y;
        int height;
        std::vector<Span> spans;
    };
    std::vector<Band> rows_;
};

// The first whole pixel whose centre lies at or right of x.
int PixelAtOrAfter(double x) { return int(std::ceil(x - 0.5)); }

}  // namespace

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right - left <= 0 || bottom - top <= 0) return QRegion();
    const double rx = std::min(std::abs(ellipseWidth), right - left) / 2.0;
    const double ry = std::min(std::abs(ellipseHeight), bottom - top) / 2.0;
    // Corners with a radius under half a pixel are drawn square; this also keeps ry from being 0
    // in the division below.
    if (rx < 0.5 || ry < 0.5) return QRegion(QRect(left, top, right - left, bottom - top));
    RegionBuilder builder;
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        double inset = 0;
        double dy = 0;
        if (cy < top + ry) dy = top + ry - cy;
        if (cy > bottom - ry) dy = cy - (bottom - ry);
        if (dy > 0) {
            const double t = std::min(1.0, dy / ry);
            // The ellipse equation gives how far the corner cuts into this row. With rx and ry 4
            // and left and top 0, the first row has dy 3.5, t 0.875 and an inset of about 2.06, so
            // it starts at pixel 2.
            inset = rx * (1.0 - std::sqrt(1.0 - t * t));
        }
        builder.AddRow(y, {Span{PixelAtOrAfter(left + inset), PixelAtOrAfter(right - inset)}});
    }
    return builder.Build();
}

QRegion PolygonRegionF(const QPointF* points, int count, int fillMode) {
    if (!points || count < 3) return QRegion();
    double minY = points[0].y(), maxY = points[0].y();
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y());
        maxY = std::max(maxY, points[i].y());
    }
    struct Crossing {
        double x;
        int direction;
    };
    RegionBuilder builder;
    std::vector<Crossing> crossings;
    // Starts at the first row whose centre is at or below minY; a polygon too flat to hold any row
    // centre gives an empty region.
    for (int y = PixelAtOrAfter(minY); y + 0.5 < maxY; ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const QPointF& a = points[i];
            const QPointF& b = points[(i + 1) % count];
            // A horizontal edge adds no crossing, and its zero height would be the divisor in the
            // formula for x.
            if (a.y() == b.y()) continue;
            // Half-open in y, so a vertex shared by two edges is counted once.
            const bool down = a.y() < b.y();
            const double y0 = down ? a.y() : b.y();
            const double y1 = down ? b.y() : a.y();
            if (cy < y0 || cy >= y1) continue;
            const double x = a.x() + (cy - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            crossings.push_back(Crossing{x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        std::vector<Span> spans;
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            const int before = winding;
            // WINDING sums edge directions; other modes count crossings and test for an odd count.
            // Directions 1, 1, -1, -1 give one span from the first crossing to the last under
            // WINDING, but otherwise two: first to second and third to fourth.
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            const bool insideBefore = fillMode == WINDING ? before != 0 : (before % 2) != 0;
            const bool insideAfter = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (!insideBefore && insideAfter) {
                spans.push_back(Span{PixelAtOrAfter(crossings[i].x), 0});
            } else if (insideBefore && !insideAfter && !spans.empty()) {
                spans.back().right = PixelAtOrAfter(crossings[i].x);
            }
        }
        // Spans of one row may touch; merge them so that the region's rectangles stay disjoint.
        std::vector<Span> merged;
        // Rounding to pixels can make neighbours meet: spans 2 to 5 and 5 to 9 become 2 to 9.
        for (const Span& s : spans) {
            if (s.right <= s.left) continue;
            if (!merged.empty() && s.left <= merged.back().right) {
                merged.back().right = std::max(merged.back().right, s.right);
            } else {
                merged.push_back(s);
            }
        }
        builder.AddRow(y, std::move(merged));
    }
    return builder.Build();
}

QRegion PolygonRegion(const POINT* points, int count, int fillMode) {
    if (!points || count < 3) return QRegion();
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(count));
    // Whole coordinates lie on pixel corners, so a square from 0 to 4 covers pixels 0 to 3.
    for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
    return PolygonRegionF(pts.data(), count, fillMode);
}

}  // namespace kovanta::gdi
