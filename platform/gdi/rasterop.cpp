/*
 * Turns a brush into a per-unit colour lookup and combines pattern, source and destination pixels
 * inside a clipped region of a surface. BrushSampler reads the DC's colours, background mode and
 * brush origin once, when it is built, so it must be made after those are set. ApplyRop then walks
 * the region's rectangles, which are in device units, and scales them by the surface's dpr to
 * reach image pixels. Solid fills and plain copies take shortcuts; other operations go pixel by
 * pixel through Rop3.
 */
#include "platform/gdi/rasterop.h"

#include <algorithm>
#include <cstring>

namespace kovanta::gdi {

// A null brush or a style not listed below leaves kind_ at None, so empty() answers true and
// ApplyRop skips operations that need a pattern.
BrushSampler::BrushSampler(const Dc& dc, const Brush* brush) {
    if (!brush) return;
    const bool monoTarget = dc.GetSurface().mono;
    auto colour = [&](COLORREF c) {
        const QRgb v = ToRgb(c);
        return monoTarget ? ToMono(v) : v;
    };
    switch (brush->style) {
        case BS_SOLID:
            kind_ = K::Solid;
            solid_ = colour(brush->color);
            break;
        case BS_HATCHED:
            kind_ = K::Pattern;
            pattern_ = brush->pattern;
            mono_ = true;
            one_ = colour(brush->color);
            zero_ = colour(dc.state.bkColor);
            zeroTransparent_ = dc.state.bkMode == TRANSPARENT;
            break;
        case BS_PATTERN:
            kind_ = K::Pattern;
            pattern_ = brush->pattern;
            mono_ = brush->monoPattern;
            // A monochrome pattern takes the DC's colours: 1 the background, 0 the text colour.
            one_ = colour(dc.state.bkColor);
            zero_ = colour(dc.state.textColor);
            if (!mono_ && monoTarget) {
                // pattern_ shares its pixels with the brush until scanLine detaches it, so this
                // conversion leaves the brush itself unchanged.
                for (int y = 0; y < pattern_.height(); ++y) {
                    QRgb* row = reinterpret_cast<QRgb*>(pattern_.scanLine(y));
                    for (int x = 0; x < pattern_.width(); ++x) row[x] = ToMono(row[x]);
                }
            }
            break;
        default: break;
    }
    // Sample takes remainders by the pattern's width and height, which are 0 for a null image;
    // None keeps it from dividing by them.
    if (kind_ == K::Pattern && pattern_.isNull()) kind_ = K::None;
    org_ = QPoint(dc.state.brushOrg.x, dc.state.brushOrg.y);
}

BrushSampler BrushSampler::Solid(COLORREF color, bool mono) {
    BrushSampler b;
    b.kind_ = K::Solid;
    b.solid_ = mono ? ToMono(ToRgb(color)) : ToRgb(color);
    return b;
}

void ApplyRop(const Dc& dc, const QRegion& deviceRegion, const BrushSampler& brush, BYTE rop,
              const QImage* source, QPoint sourceOrigin) {
    const Surface s = dc.GetSurface();
    if (!s.image) return;
    const bool needPattern = UsesPattern(rop);
    const bool needSource = UsesSource(rop);
    if (needSource && !source) return;
    if (needPattern && brush.empty()) return;
    // The loops below index rows and pixels without a bounds check, so they rely on this clip to
    // keep the region inside the surface.
    const QRegion region = deviceRegion.intersected(dc.EffectiveClip());
    const int dpr = s.dpr;
    // A solid fill (every erase and FillRect) writes one value along each row.
    QRgb solid = 0;
    if (rop == 0xF0 && brush.SolidColour(&solid)) {
        const QRgb v = s.mono ? ToMono(Rop3(rop, solid, 0, 0)) : Rop3(rop, solid, 0, 0);
        for (const QRect& r : region) {
            // QRect::right() is the last column inside, hence the + 1: columns 3 to 4 at dpr 2
            // become pixels 6 up to, but not including, 10.
            const int x0 = r.left() * dpr, x1 = (r.right() + 1) * dpr;
            for (int iy = r.top() * dpr; iy < (r.bottom() + 1) * dpr; ++iy) {
                QRgb* row = s.Row(iy);
                std::fill(row + x0, row + x1, v);
            }
        }
        return;
    }
    for (const QRect& r : region) {
        const int x0 = r.left() * dpr, x1 = (r.right() + 1) * dpr;
        const int y0 = r.top() * dpr, y1 = (r.bottom() + 1) * dpr;
        for (int iy = y0; iy < y1; ++iy) {
            QRgb* row = s.Row(iy);
            const QRgb* srcRow = nullptr;
            if (needSource) {
                const int sy = iy - sourceOrigin.y();
                if (sy < 0 || sy >= source->height()) continue;
                srcRow = reinterpret_cast<const QRgb*>(source->constScanLine(sy));
            }
            if (rop == 0xCC && !s.mono) {
                const int sx0 = std::max(x0, sourceOrigin.x());
                const int sx1 = std::min(x1, sourceOrigin.x() + source->width());
                if (sx1 > sx0) {
                    std::memcpy(row + sx0, srcRow + (sx0 - sourceOrigin.x()),
                                std::size_t(sx1 - sx0) * sizeof(QRgb));
                }
                continue;
            }
            const int dy = iy / dpr;
            for (int ix = x0; ix < x1; ++ix) {
                QRgb p = 0, src = 0;
                // Sampling by device unit makes each pattern pixel cover dpr by dpr image pixels;
                // false means a gap, where the destination stays.
                if (needPattern && !brush.Sample(ix / dpr, dy, &p)) continue;
                if (needSource) {
                    const int sx = ix - sourceOrigin.x();
                    if (sx < 0 || sx >= source->width()) continue;
                    src = srcRow[sx];
                }
                QRgb v = Rop3(rop, p, src, row[ix]);
                row[ix] = s.mono ? ToMono(v) : v;
            }
        }
    }
}

}  // namespace kovanta::gdi
