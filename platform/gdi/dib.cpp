// Device-independent bitmaps: drawing them into a DC, reading a bitmap's rows as one, and DIB
// sections. Every header field and the length of the bits are checked before a byte is read.
// The colour table is read right after the 40 bytes of the header, whatever biSize says: the
// bitmap readers keep the header as 40 bytes, so a larger biSize from a file never sends the
// table read past their block.
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/dcpainter.h"
#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"

namespace kovanta::gdi {
namespace {

// The side limit keeps later sums of coordinates and sizes well inside an int. It still allows
// 2^30 pixels, so the area has a limit of its own: 2^28 pixels, which is 1 GiB once decoded at
// four bytes each.
constexpr LONG kMaxSide = 1 << 15;
constexpr std::size_t kMaxPixels = std::size_t(1) << 28;

// The checked form of a bitmap header, which Decode relies on without testing again. `table`
// points into the caller's BITMAPINFO, so the layout must not outlive it.
struct DibLayout {
    int width = 0;
    int height = 0;  // rows, always positive
    bool topDown = false;
    int bpp = 0;
    std::size_t stride = 0;
    int colours = 0;  // entries of the colour table that are read
    const RGBQUAD* table = nullptr;
};

// Checks a header and works out the row layout. On false, `out` may be partly filled and must not
// be used.
bool Layout(const BITMAPINFO* info, UINT usage, DibLayout* out) {
    if (!info || usage != DIB_RGB_COLORS) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB) return false;
    // The range test comes before std::abs below, which has no valid result for the lowest LONG.
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide ||
        h.biHeight > kMaxSide)
        return false;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    out->width = h.biWidth;
    out->height = std::abs(h.biHeight);
    if (std::size_t(out->width) * std::size_t(out->height) > kMaxPixels) return false;
    out->topDown = h.biHeight < 0;
    out->bpp = bpp;
    // Rows are padded to whole 32-bit words. Five pixels at 24 bits are 120 bits, which round up
    // to four words, or 16 bytes.
    out->stride = ((std::size_t(out->width) * std::size_t(bpp) + 31) / 32) * 4;
    if (bpp <= 8) {
        const int full = 1 << bpp;
        // Zero means a full table. Limiting the count to 256 before the cast stops a huge DWORD
        // from turning into a negative int; with 4 bits per pixel, 300 becomes 256 and then 16.
        out->colours = h.biClrUsed == 0 ? full : std::min<int>(full, int(std::min<DWORD>(h.biClrUsed, 256)));
        out->table = info->bmiColors;
    }
    return true;
}

QRgb Colour(const DibLayout& l, int index) {
    // A pixel may name an entry beyond a short table. It comes out black, and the table is not
    // read past its end.
    if (index >= l.colours) return 0xFF000000u;
    const RGBQUAD& q = l.table[index];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Decodes the rows the bits hold, and only those, into a top-down image; `firstRow` is the
// top-down index of its first row in the whole picture. Memory follows the bits given.
QImage Decode(const DibLayout& l, const BYTE* bits, std::size_t bitsSize, UINT startScan,
              UINT scanLines, int* firstRow) {
    std::size_t available = scanLines;
    // Only whole rows count: 100 bytes at a stride of 16 give 6 rows. A bitsSize of 0 sets no
    // limit, and then the caller must supply every row that scanLines promises.
    if (bitsSize) available = std::min<std::size_t>(available, bitsSize / l.stride);
    const std::size_t start = std::min<std::size_t>(startScan, std::size_t(l.height));
    // Start plus count now stays within the picture. In a bottom-up picture of 10 rows, start 2
    // with 3 rows covers rows 2 to 4 from the bottom, which are rows 5 to 7 from the top, so
    // firstRow is 10 - 5 = 5.
    available = std::min<std::size_t>(available, std::size_t(l.height) - start);
    *firstRow = l.topDown ? int(start) : l.height - int(start + available);
    if (available == 0) return QImage();
    QImage image(l.width, int(available), QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (std::size_t i = 0; i < available; ++i) {
        const int y = l.topDown ? int(i) : int(available - 1 - i);
        // `bits` begins with the row startScan names, not with row 0 of the picture, so startScan
        // is not added here.
        const BYTE* in = bits + i * l.stride;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The depth a photo is drawn from gets a loop of its own, which the compiler vectorises.
        if (l.bpp == 24) {
            for (int x = 0; x < l.width; ++x) out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            continue;
        }
        for (int x = 0; x < l.width; ++x) {
            switch (l.bpp) {
                // The leftmost pixel sits in the highest bit: pixel 10 is bit 5 of byte 1.
                case 1: out[x] = Colour(l, (in[x / 8] >> (7 - x % 8)) & 1); break;
                // The even pixel of each pair is in the high half of the byte.
                case 4: out[x] = Colour(l, (x % 2 == 0) ? in[x / 2] >> 4 : in[x / 2] & 0x0F); break;
                case 8: out[x] = Colour(l, in[x]); break;
                case 16: {
                    const int v = in[2 * x] | (in[2 * x + 1] << 8);
                    // Five bits per channel, with the top bit unused. Repeating the high bits in
                    // the low ones stretches the range to the full 0 to 255: 31 gives 248 | 7 =
                    // 255, and 16 gives 128 | 4 = 132.
                    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                    out[x] = qRgb(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
                    break;
                }
                case 24: out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]); break;
                // The fourth byte is ignored, and qRgb makes the pixel opaque.
                case 32: out[x] = qRgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]); break;
                default: out[x] = 0xFF000000u; break;
            }
        }
    }
    return image;
}

// Draws the source rectangle (sx, sy, sw, sh) of the picture (top-down pixel coordinates, of
// which `rows` holds the rows from `firstRow` on) to the logical rectangle (x, y, w, h);
// negative sizes mirror. Each destination pixel takes its nearest source pixel (smoothly
// filtered in HALFTONE mode); pixels whose source lies outside the rows held are left alone.
int DrawImage(Dc& dc, const QImage& rows, int firstRow, int x, int y, int w, int h, int sx, int sy,
              int sw, int sh, DWORD rop) {
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return 0;
    // Adding as double avoids an int overflow near the limits of the coordinates.
    const QPointF a = dc.ToDevice(x, y), b = dc.ToDevice(double(x) + w, double(y) + h);
    // The corners are sorted because a negative size or a reversed axis can swap them. QRect's
    // second corner is inclusive, hence the -1: edges at 10 and 20 give pixels 10 to 19.
    const QRect device(QPoint(int(std::lround(std::min(a.x(), b.x()))),
                              int(std::lround(std::min(a.y(), b.y())))),
                       QPoint(int(std::lround(std::max(a.x(), b.x()))) - 1,
                              int(std::lround(std::max(a.y(), b.y()))) - 1));
    if (device.isEmpty()) return 0;
    // With no rows decoded there is nothing to paint, yet the call counts as done; 0 is kept for
    // requests that cannot be drawn.
    if (rows.isNull()) return 1;
    const double srcLeft = std::min(sx, sx + sw), srcTop = std::min(sy, sy + sh);
    const double srcWidth = std::abs(double(sw)), srcHeight = std::abs(double(sh));
    // A negative source size and a swapped destination each mirror the picture, and together they
    // cancel out. The destination test looks at device corners, so it also catches an axis
    // reversed by the mapping.
    const bool mirrorX = (sw < 0) != (b.x() < a.x());
    const bool mirrorY = (sh < 0) != (b.y() < a.y());
    const Surface s = dc.GetSurface();
    if (!s.image) return 1;
    const int dpr = s.dpr;
    // The third byte of the raster operation selects how pattern, source and destination are
    // combined; for SRCCOPY, 0x00CC0020, it is 0xCC.
    const BYTE code = BYTE((rop >> 16) & 0xFF);
    const QRect held(0, firstRow, rows.width(), rows.height());
    // The device units whose source lies in the rows held.
    auto sourceOf = [&](double u, double v, QPoint* out) {
        // u and v are positions across the destination as fractions from 0 to 1.
        if (mirrorX) u = 1.0 - u;
        if (mirrorY) v = 1.0 - v;
        // Floor, not a plain cast: a position of -0.5 must become -1, outside the picture, where a
        // cast would give column 0.
        const int px = int(std::floor(srcLeft + u * srcWidth));
        const int py = int(std::floor(srcTop + v * srcHeight));
        *out = QPoint(px, py);
        return held.contains(*out);
    };
    // Only a plain copy can be left to QPainter. Other operations need the destination pixel, and
    // a mono surface needs ToMono on each result, so both go to the loop at the end. The painter
    // is unmapped because `device` is already in device units.
    if (code == 0xCC && dc.state.stretchMode == HALFTONE && !s.mono) {
        DcPainter p(dc, false);
        if (!p.active()) return 0;
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Only the part of the destination that the rows held map to.
        const double top = device.top() + (firstRow - srcTop) / srcHeight * device.height();
        // If 200 source rows go to 100 device rows from 0, and rows 50 to 149 are held, the band
        // runs from 25 to 75.
        const double bottom =
            device.top() + (firstRow + rows.height() - srcTop) / srcHeight * device.height();
        QRectF band(device.left(), mirrorY ? 2 * device.center().y() - bottom : top,
                    device.width(), bottom - top);
        // The clip is set before the mirror is applied, so the band is read in unmirrored device
        // units. IntersectClip keeps the DC's own clip in force.
        p->setClipRect(band.toAlignedRect().intersected(device), Qt::IntersectClip);
        QTransform mirror;
        mirror.translate(mirrorX ? device.left() * 2 + device.width() : 0,
                         mirrorY ? device.top() * 2 + device.height() : 0);
        // Together with the translation this reflects the rectangle onto itself: with left 10 and
        // width 20, x becomes 40 - x, so 10 and 30 change places.
        mirror.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
        // Combining keeps the base transform that DcPainter set, including its flip.
        p->setTransform(mirror, true);
        p->drawImage(QRectF(device), rows,
                     QRectF(srcLeft, srcTop - firstRow, srcWidth, srcHeight));
        return 1;
    }
    const QRegion region = dc.EffectiveClip().intersected(device);
    // The region is in device units and the surface has dpr pixels to each of them, so sizes are
    // compared after scaling: at a dpr of 2, 100 units match 200 source columns.
    if (code == 0xCC && !s.mono && !mirrorX && !mirrorY && double(device.width()) * dpr == srcWidth &&
        double(device.height()) * dpr == srcHeight) {
        // One source pixel per surface pixel: the rows held are copied as they are, span by span
        // of the clip (a picture repainted under a slider is drawn like this).
        const int dx = int(srcLeft) - device.left() * dpr, dy = int(srcTop) - device.top() * dpr;
        // Adding dx and dy turns a surface pixel into a picture pixel. With srcLeft 5, a device
        // left of 20 and a dpr of 1, dx is -15 and surface column 20 takes picture column 5.
        for (const QRect& r : region) {
            const int x0 = std::max(r.left() * dpr, held.left() - dx);
            const int x1 = std::min((r.right() + 1) * dpr, held.right() + 1 - dx);
            const int y0 = std::max(r.top() * dpr, held.top() - dy);
            const int y1 = std::min((r.bottom() + 1) * dpr, held.bottom() + 1 - dy);
            // A clip span may miss the held rows or columns altogether. Without the x0 < x1 test
            // its negative width would become a huge byte count.
            for (int iy = y0; x0 < x1 && iy < y1; ++iy) {
                const QRgb* from = reinterpret_cast<const QRgb*>(rows.constScanLine(iy + dy - firstRow));
                std::memcpy(s.Row(iy) + x0, from + x0 + dx, std::size_t(x1 - x0) * sizeof(QRgb));
            }
        }
        return 1;
    }
    const Brush* brush = Find<Brush>(dc.state.brush, Kind::Brush, true);
    const BrushSampler pattern(dc, brush);
    const bool needPattern = UsesPattern(code);
    // An operation that uses the pattern draws nothing when there is no brush to sample, but still
    // reports success.
    if (needPattern && pattern.empty()) return 1;
    const double dw = double(device.width()) * dpr, dh = double(device.height()) * dpr;
    for (const QRect& r : region) {
        for (int iy = r.top() * dpr; iy < (r.bottom() + 1) * dpr; ++iy) {
            QRgb* row = s.Row(iy);
            // The centre of the pixel is sampled. With 2 source rows over 4 surface rows, the
            // centres 0.5 to 3.5 give source rows 0, 0, 1, 1.
            const double v = (iy - device.top() * dpr + 0.5) / dh;
            for (int ix = r.left() * dpr; ix < (r.right() + 1) * dpr; ++ix) {
                QPoint src;
                if (!sourceOf((ix - device.left() * dpr + 0.5) / dw, v, &src)) continue;
                QRgb pv = 0;
                // The pattern is sampled in device units, so all surface pixels of one unit share
                // a pattern pixel.
                if (needPattern && !pattern.Sample(ix / dpr, iy / dpr, &pv)) continue;
                const QRgb sv =
                    reinterpret_cast<const QRgb*>(rows.constScanLine(src.y() - firstRow))[src.x()];
                // The destination pixel is an input too, so it has to be read before it is
                // overwritten.
                const QRgb out = Rop3(code, pv, sv, row[ix]);
                row[ix] = s.mono ? ToMono(out) : out;
            }
        }
    }
    return 1;
}

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

int SetDIBitsToDevice(HDC handle, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage, std::size_t bitsSize) {
    Dc* dc = FindDc(handle);
    DibLayout l;
    if (!dc || !bits || !Layout(info, usage, &l)) return 0;
    // Limits on both sizes and source origins keep the casts to int and the sums in DrawImage from
    // overflowing.
    if (width > DWORD(kMaxSide) || height > DWORD(kMaxSide) || xSrc < -kMaxSide ||
        xSrc > kMaxSide || ySrc < -kMaxSide || ySrc > kMaxSide)
        return 0;
    int first = 0;
    const QImage image =
        Decode(l, static_cast<const BYTE*>(bits), bitsSize, startScan, scanLines, &first);
    // The source origin counts from the bottom row of a bottom-up bitmap.
    const int top = l.topDown ? ySrc : l.height - ySrc - int(height);
    // With 100 rows bottom-up, a ySrc of 10 and a height of 20, `top` is 70, so rows 70 to 89 from
    // the top are drawn.
    DrawImage(*dc, image, first, x, y, int(width), int(height), xSrc, top, int(width),
              int(height), SRCCOPY);
    // The result counts the rows decoded, whatever the clip let through; it is 0 when the bits
    // held no whole row.
    return image.height();
}

int StretchDIBits(HDC handle, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop,
                  std::size_t bitsSize) {
    Dc* dc = FindDc(handle);
    DibLayout l;
    if (!dc || !bits || !Layout(info, usage, &l)) return 0;
    // Negative sizes are allowed, since they mirror the picture, so both ends of the range are
    // tested.
    auto tooLarge = [](int v) { return v < -kMaxSide || v > kMaxSide; };
    if (tooLarge(width) || tooLarge(height) || tooLarge(srcWidth) || tooLarge(srcHeight) ||
        tooLarge(xSrc) || tooLarge(ySrc))
        return 0;
    int first = 0;
    const QImage image =
        Decode(l, static_cast<const BYTE*>(bits), bitsSize, 0, UINT(l.height), &first);
    const int top = l.topDown ? ySrc : l.height - ySrc - srcHeight;
    if (!DrawImage(*dc, image, first, x, y, width, height, xSrc, top, srcWidth, srcHeight, rop))
        return 0;
    // This is the height of the whole picture, even if bitsSize covered fewer rows.
    return l.height;
}

int GetDIBits(HDC handle, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
              BITMAPINFO* info, UINT usage) {
    Bitmap* b = Find<Bitmap>(bitmap, Kind::Bitmap);
    // The DC only has to exist; the pixels come from the bitmap alone.
    if (!FindDc(handle) || !b || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (h.biBitCount == 0) {
        // Asked for the format only.
        h.biWidth = b->width();
        h.biHeight = b->height();
        h.biPlanes = 1;
        h.biBitCount = WORD(b->mono ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((h.biWidth * h.biBitCount + 31) / 32) * 4 * h.biHeight);
        return 1;
    }
    const int bpp = h.biBitCount;
    if (h.biCompression != BI_RGB || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return 0;
    const int width = b->width(), height = b->height();
    const bool topDown = h.biHeight < 0;
    // The caller's size is replaced by the bitmap's, and only the sign of biHeight is kept as the
    // choice of row order. The buffer must therefore suit the bitmap's own width.
    h.biWidth = width;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    const std::size_t stride = ((std::size_t(width) * std::size_t(bpp) + 31) / 32) * 4;
    h.biSizeImage = DWORD(stride * std::size_t(height));
    // Palette depths get a grey ramp (or black and white) as their colour table.
    const int colours = bpp <= 8 ? 1 << bpp : 0;
    // The caller must leave room after the header for the full table of 2, 16 or 256 entries, even
    // when `bits` is null.
    if (bpp <= 8) {
        h.biClrUsed = 0;
        RGBQUAD* table = info->bmiColors;
        for (int i = 0; i < colours; ++i) {
            // Spreads the entries evenly from black to white; at 4 bits the step is 17, so entry 5
            // is 85.
            const BYTE v = BYTE(i * 255 / (colours - 1));
            table[i] = RGBQUAD{v, v, v, 0};
        }
    }
    // Without a buffer the call only fills in the header and table.
    if (!bits) return height;
    const UINT first = std::min<UINT>(startScan, UINT(height));
    // `first` is at most the height, so the unsigned subtraction cannot wrap; a start past the end
    // gives 0 lines.
    const UINT lines = std::min<UINT>(scanLines, UINT(height) - first);
    for (UINT i = 0; i < lines; ++i) {
        const int dibRow = int(first + i);
        const int y = topDown ? dibRow : height - 1 - dibRow;
        // A flipped bitmap stores its bottom row first. Of the dpr x dpr pixels behind each bitmap
        // pixel, one is read and no average is taken.
        const int imageRow = b->flipped ? b->image.height() - 1 - y * b->dpr : y * b->dpr;
        const QRgb* in = reinterpret_cast<const QRgb*>(b->image.constScanLine(imageRow));
        BYTE* out = static_cast<BYTE*>(bits) + i * stride;
        // The 1- and 4-bit cases only set bits with |=, so the row must start at zero. This also
        // clears the padding.
        std::memset(out, 0, stride);
        for (int x = 0; x < width; ++x) {
            const QRgb v = in[x * b->dpr];
            const int grey = qGray(v);
            switch (bpp) {
                case 1: if (grey >= 128) out[x / 8] |= BYTE(0x80 >> (x % 8)); break;
                // Scales the grey to the ramp's 16 steps: 128 gives 7, placed in the high half for
                // an even x.
                case 4: out[x / 2] |= BYTE((grey * 15 / 255) << (x % 2 ? 0 : 4)); break;
                case 8: out[x] = BYTE(grey); break;
                case 24:
                    out[3 * x] = BYTE(qBlue(v));
                    out[3 * x + 1] = BYTE(qGreen(v));
                    out[3 * x + 2] = BYTE(qRed(v));
                    break;
                case 32:
                    out[4 * x] = BYTE(qBlue(v));
                    out[4 * x + 1] = BYTE(qGreen(v));
                    out[4 * x + 2] = BYTE(qRed(v));
                    out[4 * x + 3] = 0;
                    break;
            }
        }
    }
    return int(lines);
}

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage, std::size_t bitsSize) {
    if (!header) return nullptr;
    const int width = header->biWidth, height = std::abs(header->biHeight);
    HBITMAP bitmap = handle ? CreateCompatibleBitmap(handle, width, height)
                            : CreateBitmap(width, height, 1, 32, nullptr);
    // Without CBM_INIT the bitmap is returned as created, and `bits` and `info` are not looked at.
    if (!bitmap || !(init & CBM_INIT)) return bitmap;
    DibLayout l;
    Bitmap* b = Find<Bitmap>(bitmap, Kind::Bitmap);
    // The size came from `header` but the pixels are described by `info`, so the two must agree.
    // On a mismatch the new bitmap is deleted, as the caller never gets its handle.
    if (!bits || !Layout(info, usage, &l) || l.width != b->width() || l.height != b->height()) {
        DeleteObject(bitmap);
        return nullptr;
    }
    int first = 0;
    const QImage image =
        Decode(l, static_cast<const BYTE*>(bits), bitsSize, 0, UINT(l.height), &first);
    QPainter p(&b->image);
    if (!image.isNull())
        p.drawImage(QRect(0, first, b->width(), image.height()), image);
    // Painting must end before the pixels are rewritten directly below.
    p.end();
    // The painter wrote full colours, so a mono bitmap is reduced to its two values afterwards.
    if (b->mono) {
        for (int y = 0; y < b->image.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(b->image.scanLine(y));
            for (int x = 0; x < b->image.width(); ++x) row[x] = ToMono(row[x]);
        }
    }
    return bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first, so that every failure leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    DibLayout l;
    // The caller's memory serves directly as the image's pixels, with no conversion step, so only
    // the depth that matches Format_RGB32 is accepted.
    if (!Layout(info, usage, &l) || l.bpp != 32) return nullptr;
    auto b = std::make_unique<Bitmap>();
    const std::size_t size = l.stride * std::size_t(l.height);
    // The nothrow form makes a failed allocation a null return, not an exception.
    b->dibBits.reset(new (std::nothrow) uchar[size]);
    if (!b->dibBits) return nullptr;
    std::memset(b->dibBits.get(), 0, size);
    // QImage does not own this buffer. The Bitmap holds both, and the buffer must last as long as
    // the image; the pointer given to the caller is good for no longer than that.
    b->image = QImage(b->dibBits.get(), l.width, l.height, qsizetype(l.stride), QImage::Format_RGB32);
    // Bottom-up rows lie in memory with the lowest first, so the image is upside down and marked
    // as such.
    b->flipped = !l.topDown;
    b->bitsPixel = 32;
    if (bits) *bits = b->dibBits.get();
    return static_cast<HBITMAP>(Register(std::move(b)));
}

// Class-library helpers that need a device context.

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
    int dpi = 96;
    if (dc && dc->m_hDC) dpi = ::GetDeviceCaps(dc->m_hDC, LOGPIXELSY);
    LOGFONT lf{};
    // The size is in tenths of a point, and 720 is 72 points per inch times ten: 120 at 96 dpi
    // gives 16. The minus sign asks for that character height, not the height of the cell.
    lf.lfHeight = -int(std::lround(pointSize * dpi / 720.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // `lf` starts zeroed, and copying one character less than the array holds keeps the terminator
    // of a long name.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}
