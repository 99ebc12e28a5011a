// Drawing into a device context: rectangles, regions, shapes, lines and single pixels, with the
// pen, brush and raster operation the context holds.

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "platform/gdi/dcpainter.h"
#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"
#include "platform/gdi/syscolor.h"

namespace kovanta::gdi {
namespace {

// Pixels of a thin line from a to b, the end point left out, as the platform draws lines.
std::vector<QPoint> LinePixels(QPoint a, QPoint b) {
    std::vector<QPoint> out;
    // Integer error stepping: dx is positive and dy negative, so err tells which axis lags. From
    // (0,0) to (4,2), dx is 4, dy is -2 and err starts at 2, giving (0,0), (1,1), (2,1), (3,2).
    // Equal points give an empty list.
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        out.emplace_back(x, y);
        // Both tests below must use this one value, because the x step changes err before the y
        // test runs. Both may pass in one turn, which makes a diagonal step.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

// The region of a set of pixels, each taken once, built row by row with runs merged.
QRegion RegionOfPixels(std::vector<QPoint> pixels) {
    // Row-first order is what lets the loop below merge runs, and QRegion::setRects also requires
    // its rectangles sorted by y, then x.
    std::sort(pixels.begin(), pixels.end(), [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    // A polyline that crosses itself lists a pixel more than once. Duplicates would break the run
    // test below and give setRects overlapping rectangles.
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    std::vector<QRect> rects;
    for (const QPoint& p : pixels) {
        // QRect::right() is inclusive, so a neighbour lies at right() + 1. In one row, pixels 3,
        // 4, 5 and 7 become two rectangles, 3 to 5 and 7 alone.
        if (!rects.empty() && rects.back().top() == p.y() && rects.back().right() + 1 == p.x()) {
            rects.back().setRight(p.x());
        } else {
            rects.emplace_back(p, QSize(1, 1));
        }
    }
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

// Dash patterns of thin styled pens, in pixels on and off.
std::vector<int> DashPattern(int style) {
    // Even positions are drawn and odd ones are gaps. Each list must have an even length, or the
    // two would swap when the pattern wraps. An empty list means a solid line.
    switch (style) {
        case PS_DASH: return {18, 6};
        case PS_DOT: return {3, 3};
        case PS_DASHDOT: return {9, 6, 3, 6};
        case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
        default: return {};
    }
}

// ApplyRop takes a ternary code, so the context's two-operand mode is converted here before each
// pen or brush drawing.
BYTE PenRop(const Dc& dc) { return Rop2ToRop3(dc.state.rop2); }

// A length of logical units in whole device units; a length that is not 0 keeps one unit at
// least.
int DeviceLength(int logical, double scale) {
    if (logical == 0) return 0;
    // The scale's sign is dropped, so a mirrored axis gives the same length. One logical unit at
    // scale 0.2 rounds to 0 and is raised to 1; 3 units at 1.5 give 5.
    return std::max(1, int(std::lround(logical * std::abs(scale))));
}

// Device width of the selected pen: 0 for a null pen.
int PenDeviceWidth(const Dc& dc, const Pen* pen) {
    if (!pen || pen->style == PS_NULL) return 0;
    // Widths of 0 and 1 ignore the mapping and stay one device unit at any scale. Wider pens
    // follow the horizontal scale only: width 2 at 3.125 gives 6.
    if (pen->width <= 1) return 1;
    return std::max(1, int(std::lround(pen->width * std::abs(dc.ScaleX()))));
}

// Draws a thin polyline in device units with the pen's colour, style and the DC's ROP2.
void DrawThinPolyline(const Dc& dc, const Pen* pen, const std::vector<QPoint>& points, bool closed) {
    // Needs a pen and at least one point: for an open line, n - 1 would wrap around when n is 0.
    // Callers turn away null pens and counts below 2 first.
    const bool mono = dc.GetSurface().mono;
    const std::vector<int> dashes = DashPattern(pen->style);
    // Pixels of all segments are collected first and each set goes through the raster operation in
    // one call. Drawing segment by segment would apply an XOR twice where segments share a pixel.
    std::vector<QPoint> onPixels, offPixels;
    // The dash position lives outside the segment loop, so the pattern runs on around corners
    // instead of restarting at each point.
    int dashIndex = 0, dashLeft = dashes.empty() ? 0 : dashes[0];
    const std::size_t n = points.size();
    // Closing adds a segment from the last point back to the first, through the modulo below. Each
    // segment leaves out its end, which the next one supplies as its start; an open line's final
    // point stays undrawn.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        for (const QPoint& p : LinePixels(points[i], points[(i + 1) % n])) {
            const bool draw = dashes.empty() || dashIndex % 2 == 0;
            (draw ? onPixels : offPixels).push_back(p);
            // dashLeft counts down the pixels of the current entry. With PS_DOT, three pixels are
            // drawn, the index moves to 1 for three gap pixels, then wraps to 0.
            if (!dashes.empty() && --dashLeft == 0) {
                dashIndex = (dashIndex + 1) % int(dashes.size());
                dashLeft = dashes[std::size_t(dashIndex)];
            }
        }
    }
    ApplyRop(dc, RegionOfPixels(std::move(onPixels)), BrushSampler::Solid(pen->color, mono),
             PenRop(dc));
    // Gaps take the background colour only in OPAQUE mode; otherwise they leave the destination
    // untouched. They use the same raster operation as the dashes.
    if (!offPixels.empty() && dc.state.bkMode == OPAQUE) {
        ApplyRop(dc, RegionOfPixels(std::move(offPixels)),
                 BrushSampler::Solid(dc.state.bkColor, mono), PenRop(dc));
    }
}

// Only wide lines need this mapping, since they go through QPainter; thin lines and fills pass a
// ternary code to ApplyRop.
QPainter::CompositionMode CompositionFor(int rop2) {
    switch (rop2) {
        case R2_NOT: return QPainter::RasterOp_NotDestination;
        case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
        case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
        case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
        case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

// Draws a wide line through logical points with the painter (round ends and joins, as
// geometric pens draw), centred on the device units the points name.
void DrawWidePath(const Dc& dc, const Pen* pen, const POINT* points, int count, bool closed) {
    DcPainter p(dc, false);
    if (!p.active()) return;
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        // A device unit's number names its top-left corner, so half a unit is added to reach its
        // middle: (10,20) becomes (10.5,20.5).
        const QPointF d = dc.ToDevice(points[i].x, points[i].y) + QPointF(0.5, 0.5);
        if (i == 0) {
            path.moveTo(d);
        } else {
            path.lineTo(d);
        }
    }
    // Closing the subpath gives the first point a round join like the others, where a plain line
    // back would leave two separate ends.
    if (closed) path.closeSubpath();
    QRgb colour = ToRgb(pen->color);
    if (p.mono()) colour = ToMono(colour);
    QPen qpen{QColor(colour)};
    // The path is already in device units, so the width must be too. No dash pattern is set, so
    // wide lines come out solid whatever the pen's style.
    qpen.setWidth(PenDeviceWidth(dc, pen));
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    p->setCompositionMode(CompositionFor(dc.state.rop2));
    p->setPen(qpen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
}

// The outline and inside of a closed shape: a fill with the brush, then the pen's ring.
void DrawShape(const Dc& dc, const QRegion& outer, const QRegion& inner) {
    const Brush* brush = Find<Brush>(dc.state.brush, Kind::Brush, true);
    const Pen* pen = Find<Pen>(dc.state.pen, Kind::Pen, true);
    const BYTE rop = PenRop(dc);
    // The brush covers only the inside and the pen only the ring around it, so no pixel passes
    // through the raster operation twice. Filling the whole outer region first would spoil the
    // border in modes such as XOR.
    ApplyRop(dc, inner, BrushSampler(dc, brush), rop);
    if (pen && pen->style != PS_NULL) {
        const bool mono = dc.GetSurface().mono;
        ApplyRop(dc, outer.subtracted(inner), BrushSampler::Solid(pen->color, mono), rop);
    }
}

// The device rectangle of a shape's bounds; the platform draws shapes one unit smaller right
// and down when the pen is null.
bool ShapeBounds(const Dc& dc, int l, int t, int r, int b, QRect* out) {
    // An empty or reversed rectangle answers false, which the callers treat as success with
    // nothing drawn.
    if (r <= l || b <= t) return false;
    *out = dc.ToDeviceRect(RECT{l, t, r, b});
    const Pen* pen = Find<Pen>(dc.state.pen, Kind::Pen, true);
    // Without a pen, a 10 by 10 shape fills 9 by 9 units, and one that is a single unit wide or
    // high vanishes, which the test below catches.
    if (!pen || pen->style == PS_NULL) out->adjust(0, 0, -1, -1);
    return !out->isEmpty();
}

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

// Drawing.

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = FindDc(handle);
    if (!dc || !rect) return FALSE;
    // A system colour index plus one stands for that colour's brush.
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(brush);
    // This must come before the handle lookup, because such a value is a small number and not a
    // handle: 6 stands for colour index 5. Zero is left alone and is looked up as a null brush.
    if (value > 0 && value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(int(value - 1));
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!b) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    // Code 0xF0 makes the result the brush alone, so the context's own ROP2 plays no part.
    ApplyRop(*dc, dc->ToDeviceRect(*rect), BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = FindDc(handle);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!dc || !rect || !b) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    // The border is one logical unit wide.
    const QRect r = dc->ToDeviceRect(*rect);
    // The two directions are scaled separately, and DeviceLength keeps each border visible even
    // when one logical unit is less than a device unit.
    const int w = DeviceLength(1, dc->ScaleX()), h = DeviceLength(1, dc->ScaleY());
    // In a rectangle 2 units wide with a border of 1, the shrunken rectangle is empty, nothing is
    // subtracted and the frame fills the whole rectangle.
    const QRegion ring = QRegion(r).subtracted(r.adjusted(w, h, -w, -h));
    ApplyRop(*dc, ring, BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    Dc* dc = FindDc(handle);
    if (!dc || !rect) return FALSE;
    // Code 0x55 inverts the destination and ignores the brush, so an empty sampler will do.
    // Inverting the same area twice restores it.
    if (!IsRectEmpty(rect)) ApplyRop(*dc, dc->ToDeviceRect(*rect), BrushSampler(), 0x55);
    return TRUE;
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
    Dc* dc = FindDc(handle);
    Region* r = Find<Region>(region, Kind::Region);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!dc || !r || !b) return FALSE;
    // The region is taken in logical units and mapped here, unlike the clip regions of
    // SelectClipRgn, which are already in device units.
    ApplyRop(*dc, dc->ToDeviceRegion(r->region), BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

BOOL FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
    Dc* dc = FindDc(handle);
    Region* r = Find<Region>(region, Kind::Region);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!dc || !r || !b || width < 0 || height < 0) return FALSE;
    // The frame is the part of the region within width (height) logical units of its outside,
    // taken in device units.
    const QRegion shape = dc->ToDeviceRegion(r->region);
    const int w = DeviceLength(width, dc->ScaleX()), h = DeviceLength(height, dc->ScaleY());
    QRegion inner = shape;
    // A pixel stays inside only if its neighbours at every distance up to w, on both sides, belong
    // to the shape. For columns 0 to 9 and w of 2, columns 2 to 7 remain and 0, 1, 8 and 9 form
    // the frame. Testing only distance w would miss narrower holes.
    for (int d = 1; d <= w; ++d) inner &= shape.translated(d, 0) & shape.translated(-d, 0);
    for (int d = 1; d <= h; ++d) inner &= shape.translated(0, d) & shape.translated(0, -d);
    ApplyRop(*dc, shape.subtracted(inner), BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

BOOL PaintRgn(HDC handle, HRGN region) {
    Dc* dc = FindDc(handle);
    Region* r = Find<Region>(region, Kind::Region);
    if (!dc || !r) return FALSE;
    // Unlike FillRgn, this uses the context's selected brush and obeys its ROP2.
    ApplyRop(*dc, dc->ToDeviceRegion(r->region),
             BrushSampler(*dc, Find<Brush>(dc->state.brush, Kind::Brush, true)), PenRop(*dc));
    return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN region) {
    Dc* dc = FindDc(handle);
    Region* r = Find<Region>(region, Kind::Region);
    if (!dc || !r) return FALSE;
    ApplyRop(*dc, dc->ToDeviceRegion(r->region), BrushSampler(), 0x55);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    QRect outer;
    if (!ShapeBounds(*dc, left, top, right, bottom, &outer)) return TRUE;
    const int w = PenDeviceWidth(*dc, Find<Pen>(dc->state.pen, Kind::Pen, true));
    // The pen's whole width lies within the bounds: a 100 by 50 outline with a 3-unit pen leaves
    // 94 by 44 for the brush. A null pen has width 0, so the inside equals the outline.
    DrawShape(*dc, outer, outer.adjusted(w, w, -w, -w));
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    QRect r;
    if (!ShapeBounds(*dc, left, top, right, bottom, &r)) return TRUE;
    const int ew = int(std::lround(std::abs(width * dc->ScaleX())));
    const int eh = int(std::lround(std::abs(height * dc->ScaleY())));
    const int w = PenDeviceWidth(*dc, Find<Pen>(dc->state.pen, Kind::Pen, true));
    // QRect's right and bottom are inclusive, so 1 is added to get the exclusive edges from which
    // the sizes are reckoned.
    const int x1 = r.left(), y1 = r.top(), x2 = r.right() + 1, y2 = r.bottom() + 1;
    // The inner corners lose the pen's width on both sides, so the ring keeps its thickness round
    // the bend: a corner 20 wide with a 3-unit pen becomes 14.
    DrawShape(*dc, RoundRectRegion(x1, y1, x2, y2, ew, eh),
              RoundRectRegion(x1 + w, y1 + w, x2 - w, y2 - w, ew - 2 * w, eh - 2 * w));
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    QRect r;
    if (!ShapeBounds(*dc, left, top, right, bottom, &r)) return TRUE;
    const int w = PenDeviceWidth(*dc, Find<Pen>(dc->state.pen, Kind::Pen, true));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right() + 1, y2 = r.bottom() + 1;
    // An ellipse is a rounded rectangle whose corner size equals its full size. The inner one
    // shrinks box and corners alike: 40 wide with a 2-unit pen gives 36 for both.
    DrawShape(*dc, RoundRectRegion(x1, y1, x2, y2, x2 - x1, y2 - y1),
              RoundRectRegion(x1 + w, y1 + w, x2 - w, y2 - w, x2 - x1 - 2 * w, y2 - y1 - 2 * w));
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    Dc* dc = FindDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    // The fill uses the exact mapped points, while the thin outline steps between whole device
    // units and needs rounded ones.
    std::vector<QPointF> device;
    std::vector<QPoint> rounded;
    for (int i = 0; i < count; ++i) {
        device.push_back(dc->ToDevice(points[i].x, points[i].y));
        rounded.push_back(dc->ToDevicePoint(points[i].x, points[i].y));
    }
    const QRegion inside = PolygonRegionF(device.data(), count, dc->state.polyFillMode);
    // The fill goes first so that the outline, which runs along the fill's edge, lands on top of
    // it.
    ApplyRop(*dc, inside, BrushSampler(*dc, Find<Brush>(dc->state.brush, Kind::Brush, true)),
             PenRop(*dc));
    const Pen* pen = Find<Pen>(dc->state.pen, Kind::Pen, true);
    if (!pen || pen->style == PS_NULL) return TRUE;
    // The choice rests on the device width, so a pen wider than 1 logical unit still takes the
    // thin path, with its dashes, when the mapping shrinks it to one unit.
    if (PenDeviceWidth(*dc, pen) <= 1) {
        DrawThinPolyline(*dc, pen, rounded, true);
    } else {
        DrawWidePath(*dc, pen, points, count, true);
    }
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    Dc* dc = FindDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    const Pen* pen = Find<Pen>(dc->state.pen, Kind::Pen, true);
    if (!pen || pen->style == PS_NULL) return TRUE;
    if (PenDeviceWidth(*dc, pen) <= 1) {
        std::vector<QPoint> rounded;
        for (int i = 0; i < count; ++i) rounded.push_back(dc->ToDevicePoint(points[i].x, points[i].y));
        DrawThinPolyline(*dc, pen, rounded, false);
    } else {
        DrawWidePath(*dc, pen, points, count, false);
    }
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.current;
    // The position is kept in logical units, so a later change of mapping moves the device point
    // from which the next line starts.
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    const POINT line[2] = {dc->state.current, POINT{x, y}};
    // A thin line leaves out its end pixel, and the next LineTo starts there, so chained calls do
    // not draw the joint twice. Each call starts the dash pattern afresh.
    Polyline(handle, line, 2);
    // The position moves even when a null pen drew nothing.
    dc->state.current = POINT{x, y};
    return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Dc* dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    const QPoint p = dc->ToDevicePoint(x, y);
    // The clip test must precede the row access, since it also keeps the point within the surface.
    if (!dc->EffectiveClip().contains(p)) return CLR_INVALID;
    const Surface s = dc->GetSurface();
    // With a device-pixel ratio of 2, device point (10,4) reads row 8, column 20: the top-left
    // image pixel of its 2 by 2 block.
    return ToColorRef(s.Row(p.y() * s.dpr)[p.x() * s.dpr]);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    Dc* dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    const QPoint p = dc->ToDevicePoint(x, y);
    if (!dc->EffectiveClip().contains(p)) return CLR_INVALID;
    const Surface s = dc->GetSurface();
    ApplyRop(*dc, QRect(p, QSize(1, 1)), BrushSampler::Solid(color, s.mono), 0xF0);
    // The answer is read back from the image, so it is the colour the surface actually holds,
    // which on a monochrome one can differ from the colour asked for.
    return ToColorRef(s.Row(p.y() * s.dpr)[p.x() * s.dpr]);
}
