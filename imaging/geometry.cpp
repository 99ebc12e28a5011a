/*
 * Turns, mirrors and crops bitmaps, and converts points between stored and upright pixels. A turn
 * becomes a Mapping from destination to source coordinates; Turned fills a new bitmap through it,
 * and Rotate, Mirror, Flip and Reorient replace the caller's bitmap with the result. The point
 * functions use the same mapping, so a point lands where Reorient puts its pixel. CopyRect stands
 * apart and copies rows without a mapping.
 */
#include "imaging/geometry.h"

#include "imaging/error.h"
#include "imaging/parallel.h"

#include <algorithm>
#include <cstring>

namespace kovanta::imaging {
namespace {

// Right and Left are quarter turns. Transpose swaps x and y; Transverse does so across the other
// diagonal.
enum class Turn { None, Right, Half, Left, Mirror, Flip, Transpose, Transverse };

// The source pixel of destination pixel (x, y): sx = ax + bx * x + cx * y, sy likewise.
struct Mapping {
    // One of bx and cx is 1 or -1 and the other 0; by and cy are the reverse pair, so each source
    // axis follows exactly one destination axis.
    int ax, bx, cx, ay, by, cy;
};

// w and h are the source's sides, not the result's. For Right on a 4 x 3 source, destination (0,
// 0) reads sx = 0, sy = 2: the bottom left pixel comes to the top left.
Mapping MappingOf(Turn t, int w, int h) {
    switch (t) {
        case Turn::Right: return {0, 0, 1, h - 1, -1, 0};
        case Turn::Left: return {w - 1, 0, -1, 0, 1, 0};
        case Turn::Half: return {w - 1, -1, 0, h - 1, 0, -1};
        case Turn::Mirror: return {w - 1, -1, 0, 0, 0, 1};
        case Turn::Flip: return {0, 1, 0, h - 1, 0, -1};
        case Turn::Transpose: return {0, 0, 1, 0, 1, 0};
        case Turn::Transverse: return {w - 1, 0, -1, h - 1, -1, 0};
        case Turn::None: break;
    }
    return {0, 1, 0, 0, 0, 1};
}

bool SwapsSides(Turn t) {
    return t == Turn::Right || t == Turn::Left || t == Turn::Transpose || t == Turn::Transverse;
}

// Reads a 1-bit or 4-bit pixel; the leftmost pixel is in the highest bits of its byte. Any depth
// other than 1 is taken as 4.
int GetIndex(const std::uint8_t* row, int x, int bits) {
    return bits == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
}

// Clears the pixel's bits before setting them, so neighbours in the byte survive; v must fit in
// the given bits or it would spill into them.
void PutIndex(std::uint8_t* row, int x, int v, int bits) {
    if (bits == 1) {
        const int bit = 7 - (x & 7);
        row[x >> 3] = std::uint8_t((row[x >> 3] & ~(1 << bit)) | (v << bit));
    } else {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = std::uint8_t((row[x >> 1] & ~(15 << shift)) | (v << shift));
    }
}

// Moves pixels of N whole bytes. The mapping is worked out once per tile row, and from there the
// source offset advances by a constant step.
template <int N>
void MoveWhole(const Bitmap& src, Bitmap& dst, const Mapping& m) {
    const int w = dst.Width(), h = dst.Height();
    const std::size_t srcStride = src.Stride();
    const std::uint8_t* base = src.Data();
    // Square tiles keep both the reads and the writes within a few cache lines per row.
    constexpr int kTile = 64;
    // The unit of work is a band of 64 destination rows, so no two bands write the same row. With
    // h = 130 there are 3 bands, and the last is cut to rows 128 and 129.
    ParallelRows((h + kTile - 1) / kTile, (long long)w * kTile, [&](int begin, int end) {
        for (int ty = begin * kTile; ty < std::min(h, end * kTile); ty += kTile)
            for (int tx = 0; tx < w; tx += kTile)
                for (int y = ty; y < std::min(h, ty + kTile); ++y) {
                    std::uint8_t* out = dst.Row(y) + std::size_t(tx) * N;
                    const int x1 = std::min(w, tx + kTile);
                    long long sx = m.ax + (long long)m.bx * tx + (long long)m.cx * y;
                    long long sy = m.ay + (long long)m.by * tx + (long long)m.cy * y;
                    // How far the source moves for one destination pixel to the right: -N for
                    // Mirror, one whole row back for Right.
                    const std::ptrdiff_t step = std::ptrdiff_t(m.by) * std::ptrdiff_t(srcStride) + m.bx * N;
                    // An offset, not a pointer, walks the source: it may step outside after
                    // the last pixel, where no pointer may point.
                    std::ptrdiff_t at = std::ptrdiff_t(sy) * std::ptrdiff_t(srcStride) + std::ptrdiff_t(sx) * N;
                    for (int x = tx; x < x1; ++x, at += step, out += N) std::memcpy(out, base + at, N);
                }
    });
}

// Builds the result apart from the source, since a turn cannot overwrite pixels it has yet to
// read. The orientation field is copied as it is; Reorient resets it afterwards.
Bitmap Turned(const Bitmap& src, Turn t) {
    if (!src.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    const int w = SwapsSides(t) ? src.Height() : src.Width();
    const int h = SwapsSides(t) ? src.Width() : src.Height();
    Bitmap dst(w, h, src.Layout());
    dst.Palette() = src.Palette();
    // Horizontal and vertical resolution trade places along with the sides.
    dst.xDpi = SwapsSides(t) ? src.yDpi : src.xDpi;
    dst.yDpi = SwapsSides(t) ? src.xDpi : src.yDpi;
    dst.orientation = src.orientation;
    dst.metadata = src.metadata;
    const Mapping m = MappingOf(t, src.Width(), src.Height());
    switch (src.BitsPerPixel()) {
        case 8: MoveWhole<1>(src, dst, m); break;
        case 24: MoveWhole<3>(src, dst, m); break;
        case 32: MoveWhole<4>(src, dst, m); break;
        default: {
            const int bits = src.BitsPerPixel();
            // PutIndex touches only real pixels, so the unused bits at the end of each row get
            // their zeros here.
            std::memset(dst.Data(), 0, dst.ByteSize());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int sx = m.ax + m.bx * x + m.cx * y, sy = m.ay + m.by * x + m.cy * y;
                    PutIndex(dst.Row(y), x, GetIndex(src.Row(sy), sx, bits), bits);
                }
        }
    }
    return dst;
}

// What turns the stored pixels of each orientation upright.
Turn UprightTurn(int orientation) {
    switch (orientation) {
        case 2: return Turn::Mirror;
        case 3: return Turn::Half;
        case 4: return Turn::Flip;
        case 5: return Turn::Transpose;
        case 6: return Turn::Right;
        case 7: return Turn::Transverse;
        case 8: return Turn::Left;
        default: return Turn::None;
    }
}

}  // namespace

Bitmap CopyRect(const Bitmap& source, const RECT& rect) {
    if (!source.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    // Corners may come in either order, and right and bottom are exclusive. On a bitmap 40 wide,
    // left = 50 and right = -10 give columns 0 to 39.
    const int left = std::max<int>(0, std::min(rect.left, rect.right));
    const int top = std::max<int>(0, std::min(rect.top, rect.bottom));
    const int right = std::min<int>(source.Width(), std::max(rect.left, rect.right));
    const int bottom = std::min<int>(source.Height(), std::max(rect.top, rect.bottom));
    if (left >= right || top >= bottom) throw ImagingError(kErrorInvalidParameter, "empty rectangle");
    Bitmap out(right - left, bottom - top, source.Layout());
    out.Palette() = source.Palette();
    out.xDpi = source.xDpi;
    out.yDpi = source.yDpi;
    out.orientation = source.orientation;
    out.metadata = source.metadata;
    const int bits = source.BitsPerPixel();
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* dst = out.Row(y - top);
        const std::uint8_t* src = source.Row(y);
        if (bits >= 8) {
            std::memcpy(dst, src + std::size_t(left) * std::size_t(bits / 8), std::size_t(right - left) * std::size_t(bits / 8));
        } else {
            // The first column may fall in the middle of a byte, so packed pixels are shifted one
            // by one; clearing first leaves the row's spare bits zero.
            std::memset(dst, 0, out.Stride());
            for (int x = left; x < right; ++x) PutIndex(dst, x - left, GetIndex(src, x, bits), bits);
        }
    }
    return out;
}

void Rotate(Bitmap& bitmap, int hundredths) {
    if (hundredths % 9000 != 0) throw ImagingError(kErrorInvalidParameter, "not a quarter turn");
    // The remainder keeps the sign of the angle, hence the added 4: -9000 gives -1, then 3, a left
    // turn, and 45000 gives 5, then 1, a right turn.
    const int quarters = ((hundredths / 9000) % 4 + 4) % 4;
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    if (quarters == 0) return;
    const Turn t = quarters == 1 ? Turn::Right : quarters == 2 ? Turn::Half : Turn::Left;
    bitmap = Turned(bitmap, t);
}

// The new bitmap is complete before it is assigned, so a failure leaves the caller's as it was.
void Mirror(Bitmap& bitmap) { bitmap = Turned(bitmap, Turn::Mirror); }
void Flip(Bitmap& bitmap) { bitmap = Turned(bitmap, Turn::Flip); }

void Reorient(Bitmap& bitmap) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    const Turn t = UprightTurn(bitmap.orientation);
    if (t != Turn::None) bitmap = Turned(bitmap, t);
    // Set even when nothing was turned, so a value outside 1 to 8 also becomes 1.
    bitmap.orientation = 1;
}

// The point is not clipped to the image. With orientation 6 and stored sides 4 x 3, shown (0, 0)
// is stored (0, 2).
POINT ShownToStored(POINT p, int orientation, int width, int height) {
    // The upright image is the stored one turned by UprightTurn; its pixel (x, y) comes from
    // the stored pixel that the turn's mapping names.
    const Turn t = UprightTurn(orientation);
    const Mapping m = MappingOf(t, width, height);
    return POINT{LONG(m.ax + m.bx * p.x + m.cx * p.y), LONG(m.ay + m.by * p.x + m.cy * p.y)};
}

POINT StoredToShown(POINT p, int orientation, int width, int height) {
    // Solve the mapping for the shown point: it is a permutation with signs, so try each axis.
    const Turn t = UprightTurn(orientation);
    const Mapping m = MappingOf(t, width, height);
    POINT out{0, 0};
    // Only the nonzero coefficients are divided by, and as they are 1 or -1 the division is exact.
    // Orientation 6 on 4 x 3 takes the other branch: stored (3, 0) gives y = 3 / 1 = 3 and x = (0
    // - 2) / -1 = 2.
    if (m.bx != 0) {  // sx depends on x, sy on y
        out.x = (p.x - m.ax) / m.bx;
        out.y = (p.y - m.ay) / m.cy;
    } else {  // sx depends on y, sy on x
        out.y = (p.x - m.ax) / m.cx;
        out.x = (p.y - m.ay) / m.by;
    }
    return out;
}

}  // namespace kovanta::imaging
