// Block transfers between device contexts (BitBlt, StretchBlt, PatBlt) with raster operations,
// and bitmaps compatible with a device context.

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "platform/core/trace.h"
#include "platform/gdi/dcpainter.h"
#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"
#include "platform/gdi/syscolor.h"

namespace kovanta::gdi {
namespace {

// The source pixels of a transfer in the destination's terms: a top-down image of the
// destination's pixel size, monochrome sources and targets converted with the DCs' colours.
QImage SourcePixels(const Dc& src, QRect srcDevice, bool mirrorX, bool mirrorY, const Dc& dst,
                    QSize dstPixels) {
    // Both surfaces are looked up here, since the colour conversion depends on which of the two is
    // monochrome. The result is a separate copy, complete before Transfer writes anything, so a
    // transfer whose source and destination overlap still reads the old pixels.
    const Surface s = src.GetSurface();
    const Surface d = dst.GetSurface();
    QImage out(srcDevice.width() * s.dpr, srcDevice.height() * s.dpr, QImage::Format_RGB32);
    if (out.isNull()) return out;
    // Pixels that lie outside the source surface are skipped by the range checks below and stay
    // opaque black.
    out.fill(0xFF000000u);
    // The alpha byte is forced to 0xFF here and on the pixels read, so the comparison with the
    // background colour depends on red, green and blue alone.
    const QRgb srcBk = ToRgb(src.state.bkColor) | 0xFF000000u;
    const QRgb textColour = ToRgb(dst.state.textColor), bkColour = ToRgb(dst.state.bkColor);
    for (int y = 0; y < out.height(); ++y) {
        const int sy = srcDevice.top() * s.dpr + y;
        if (!s.image || sy < 0 || sy >= s.image->height()) continue;
        const QRgb* in = s.Row(sy);
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int sx = srcDevice.left() * s.dpr + x;
            if (sx < 0 || sx >= s.image->width()) continue;
            QRgb v = in[sx] | 0xFF000000u;
            if (s.mono && !d.mono) {
                // Monochrome to colour: a non-black source pixel takes the destination's
                // background colour, a black one its text colour.
                v = (v & 0xFFFFFF) ? bkColour : textColour;
            } else if (!s.mono && d.mono) {
                // Colour to monochrome: only an exact match with the source DC's background colour
                // becomes white, everything else becomes black.
                v = v == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
            }
            row[x] = v;
        }
    }
    // Mirroring and scaling come after the colour conversion. With HALFTONE the scaling blends
    // neighbouring pixels, so colours compared after it might no longer match the background
    // exactly.
    if (mirrorX || mirrorY) out = out.mirrored(mirrorX, mirrorY);
    if (out.size() != dstPixels && !dstPixels.isEmpty()) {
        out = out.scaled(dstPixels, Qt::IgnoreAspectRatio,
                         dst.state.stretchMode == HALFTONE ? Qt::SmoothTransformation
                                                           : Qt::FastTransformation);
    }
    return out;
}

// Common path of BitBlt, StretchBlt and PatBlt. An unknown destination fails, while a zero width
// or height succeeds without drawing.
BOOL Transfer(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int xs, int ys,
              int ws, int hs, DWORD rop) {
    if (TraceOn(TraceChannel::Gdi)) {
        TraceLine(TraceChannel::Gdi, "blit %p (%d,%d) %dx%d from %p (%d,%d) %dx%d rop=%#lx",
                  static_cast<void*>(dstHandle), x, y, width, height, static_cast<void*>(srcHandle),
                  xs, ys, ws, hs, static_cast<unsigned long>(rop));
    }
    Dc* dst = FindDc(dstHandle);
    if (!dst || width == 0 || height == 0) return dst != nullptr;
    // The third byte of the operation code selects the raster operation: SRCCOPY, 0x00CC0020,
    // gives 0xCC.
    const BYTE code = BYTE((rop >> 16) & 0xFF);
    const Brush* brush = Find<Brush>(dst->state.brush, Kind::Brush, true);
    const BrushSampler pattern(*dst, brush);
    const QPointF a = dst->ToDevice(x, y), b = dst->ToDevice(double(x) + width, double(y) + height);
    // The mapping or a negative size can swap the corners, so minimum and maximum put them in
    // order. QRect's two-point constructor takes an inclusive bottom right, hence the -1:
    // unscaled, x = 10 with width -4 gives corners 10 and 6, so columns 6 to 9.
    const QRect dstDevice(QPoint(int(std::lround(std::min(a.x(), b.x()))),
                                 int(std::lround(std::min(a.y(), b.y())))),
                          QPoint(int(std::lround(std::max(a.x(), b.x()))) - 1,
                                 int(std::lround(std::max(a.y(), b.y()))) - 1));
    if (dstDevice.isEmpty()) return TRUE;
    // An operation without a source finishes here, before the source handle is looked up. PatBlt
    // relies on this when it passes a null source.
    if (!UsesSource(code)) {
        ApplyRop(*dst, dstDevice, pattern, code);
        return TRUE;
    }
    Dc* src = FindDc(srcHandle);
    if (!src) return FALSE;
    const QPointF sa = src->ToDevice(xs, ys), sb = src->ToDevice(double(xs) + ws, double(ys) + hs);
    const QRect srcDevice(QPoint(int(std::lround(std::min(sa.x(), sb.x()))),
                                 int(std::lround(std::min(sa.y(), sb.y())))),
                          QPoint(int(std::lround(std::max(sa.x(), sb.x()))) - 1,
                                 int(std::lround(std::max(sa.y(), sb.y()))) - 1));
    if (srcDevice.isEmpty()) return TRUE;
    // The image is mirrored on an axis only when exactly one of the two rectangles runs backwards
    // there; if both do, the reversals cancel out.
    const bool mirrorX = (b.x() < a.x()) != (sb.x() < sa.x());
    const bool mirrorY = (b.y() < a.y()) != (sb.y() < sa.y());
    const int dpr = dst->GetSurface().dpr;
    // The rectangles are in device units, while the image must match the destination's pixels, so
    // size and origin are multiplied by its pixel ratio.
    const QImage source = SourcePixels(*src, srcDevice, mirrorX, mirrorY, *dst,
                                       dstDevice.size() * dpr);
    if (source.isNull()) return FALSE;
    ApplyRop(*dst, dstDevice, pattern, code, &source, dstDevice.topLeft() * dpr);
    return TRUE;
}

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return Transfer(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
    return Transfer(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // Operations that need a source are refused, as there is none to read.
    if (UsesSource(BYTE((rop >> 16) & 0xFF))) return FALSE;
    return Transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    Dc* dc = FindDc(handle);
    // Each side is limited to 32768 units before the pixel ratio is applied.
    if (!dc || width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15)) return nullptr;
    const Surface s = dc->GetSurface();
    // A memory DC makes bitmaps like the one it holds: monochrome while it has its first one.
    if (dc->kind == DcKind::Memory && s.mono) return CreateBitmap(width, height, 1, 1, nullptr);
    // A memory DC uses the larger of its bitmap's ratio and its own target ratio, so a DC that
    // still holds a low-density bitmap can make dense ones. At ratio 2, a 100 by 50 request gets
    // 200 by 100 pixels.
    const int dpr = dc->kind == DcKind::Memory ? std::max(s.dpr, dc->targetDpr)
                                               : std::max(1, dc->targetDpr);
    QImage image(width * dpr, height * dpr, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(0xFF000000u);
    // CreateBitmapFromImage reads the ratio back from the image, so it has to be set before the
    // call.
    image.setDevicePixelRatio(dpr);
    return kovanta::CreateBitmapFromImage(image);
}
