/*
 * Edits the pixels of a bitmap in place, limited to its region, and converts single colours
 * between RGB and HSV. The bitmap operations check the bitmap and their arguments before they
 * write a pixel. Tone changes that treat each byte alone become a 256-entry table. Blurring and
 * sharpening first build a separate blurred bitmap, so no average reads a pixel already changed.
 * Most writes go through one span walker that spreads rows over threads, while the mosaic and the
 * slower fill path walk the spans themselves.
 */
#include "imaging/process.h"

#include "imaging/error.h"
#include "imaging/parallel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace kovanta::imaging {
namespace {

void Require24(const Bitmap& bitmap) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    if (bitmap.Layout() != PixelLayout::Bgr24) throw ImagingError(kErrorUnsupportedBits);
}

void RequireRange(int value, int low, int high) {
    if (value < low || value > high) throw ImagingError(kErrorInvalidParameter);
}

inline std::uint8_t Clamp(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Calls body(row, begin, end) for the region's spans of every row, rows split across threads.
template <typename Body>
void ForEachSpan(Bitmap& bitmap, Body body) {
    // The body can run on several threads at once, so it may write only to the row it is given and
    // must treat whatever else it captures as read-only.
    const int w = bitmap.Width();
    // A shape's own region holds no pixel outside its rows: a small dab visits only those.
    int first = 0, last = bitmap.Height();
    // An inverse region covers pixels outside its rectangle, so it has to visit every row.
    if (bitmap.region.IsSet() && !bitmap.region.IsInverse()) {
        first = std::clamp<int>(bitmap.region.Rect().top, 0, last);
        // Using first as the lower bound keeps the row count from going negative: top 50 and
        // bottom 60 on a 40-row bitmap give first = last = 40, so no rows.
        last = std::clamp<int>(bitmap.region.Rect().bottom, first, last);
    }
    ParallelRows(last - first, w, [&](int begin, int end) {
        for (int y = first + begin; y < first + end; ++y) {
            Span spans[2];
            const int n = bitmap.region.RowSpans(y, w, spans);
            for (int i = 0; i < n; ++i) body(y, bitmap.Row(y), spans[i].begin, spans[i].end);
        }
    });
}

void ApplyTable(Bitmap& bitmap, const std::array<std::uint8_t, 256>& table) {
    ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
        std::uint8_t* p = row + 3 * begin;
        const std::size_t n = std::size_t(end - begin) * 3;
        for (std::size_t i = 0; i < n; ++i) p[i] = table[p[i]];
    });
}

// Exact division of n (below 2^24) by the window through a 32-bit reciprocal, which
// vectorises where an integer division does not.
struct Divider {
    std::uint64_t multiplier;
    // Rounds 2^32 / d up, so the product errs slightly high and the shift drops the excess. This
    // stays exact while n times d is below 2^32, which holds for n below 2^24 and the largest
    // window here, 201. For d = 3, n = 8 gives 2.
    explicit Divider(int d) : multiplier(((std::uint64_t(1) << 32) + std::uint64_t(d) - 1) / std::uint64_t(d)) {}
    std::uint8_t operator()(std::uint32_t n) const { return std::uint8_t((n * multiplier) >> 32); }
};

// One row's mean over a (2r + 1) wide window of pixels, the edge pixels repeated.
void BoxRow(const std::uint8_t* in, std::uint8_t* out, int w, int r, const Divider& divide) {
    const int window = 2 * r + 1;
    for (int c = 0; c < 3; ++c) {
        auto at = [&](int i) { return std::uint32_t(in[3 * std::clamp(i, 0, w - 1) + c]); };
        std::uint32_t sum = 0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int x = 0; x < w; ++x) {
            out[3 * x + c] = divide(sum + std::uint32_t(window / 2));
            // Slides the window one pixel on, so the cost per pixel does not grow with r. The
            // unsigned difference may wrap, but the sum wraps back to the right value.
            sum += at(x + r + 1) - at(x - r);
        }
    }
}

// The whole bitmap blurred by a box of radius r: rows, then columns with a running sum per
// column kept for a stripe of columns, so that both passes walk memory row by row.
Bitmap BoxBlurred(const Bitmap& source, int r) {
    const int w = source.Width(), h = source.Height();
    const Divider divide(2 * r + 1);
    Bitmap rows(w, h, PixelLayout::Bgr24);
    ParallelRows(h, (long long)w * 3, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) BoxRow(source.Row(y), rows.Row(y), w, r, divide);
    });
    Bitmap out(w, h, PixelLayout::Bgr24);
    const int half = (2 * r + 1) / 2;
    // Here the range being split is columns, not rows: each thread writes its own stripe of bytes
    // in every row. The first pass must be complete by now, since a stripe reads rows made by
    // other threads.
    ParallelRows(w, (long long)h * 3, [&](int begin, int end) {
        const std::size_t from = std::size_t(begin) * 3, count = std::size_t(end - begin) * 3;
        std::vector<std::uint32_t> sums(count, 0);
        auto row = [&](int y) { return rows.Row(std::clamp(y, 0, h - 1)) + from; };
        // Seeds the sums with the window around row 0, where rows above the top repeat row 0.
        for (int y = -r; y <= r; ++y) {
            const std::uint8_t* p = row(y);
            for (std::size_t i = 0; i < count; ++i) sums[i] += p[i];
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* o = out.Row(y) + from;
            for (std::size_t i = 0; i < count; ++i) o[i] = divide(sums[i] + std::uint32_t(half));
            const std::uint8_t* add = row(y + r + 1);
            const std::uint8_t* sub = row(y - r);
            for (std::size_t i = 0; i < count; ++i) sums[i] += std::uint32_t(add[i]) - std::uint32_t(sub[i]);
        }
    });
    return out;
}

// Copies the pixels of `from` into `to` inside the region.
void CopyInsideRegion(const Bitmap& from, Bitmap& to) {
    ForEachSpan(to, [&](int y, std::uint8_t* row, int begin, int end) {
        std::memcpy(row + 3 * begin, from.Row(y) + 3 * begin, std::size_t(end - begin) * 3);
    });
}

}  // namespace

void Gamma(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, 1, 10000);
    if (value == 100) return;
    std::array<std::uint8_t, 256> table;
    const double exponent = 100.0 / value;
    // For value 200 the exponent is 0.5, so an input of 64 becomes 128, while 0 and 255 stay
    // fixed.
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = Clamp(int(std::lround(255.0 * std::pow(i / 255.0, exponent))));
    ApplyTable(bitmap, table);
}

void Intensity(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, -1000, 1000);
    if (value == 0) return;
    std::array<std::uint8_t, 256> table;
    // Halves round away from zero, so 100 adds 26 and -100 subtracts 26. A value of 1 or -1 rounds
    // to no change.
    const int add = int(std::lround(value * 255 / 1000.0));
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = Clamp(i + add);
    ApplyTable(bitmap, table);
}

void Contrast(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, -1000, 1000);
    if (value == 0) return;
    // The maximum keeps the divisor at 1 when value is 1000, giving a factor of 1000: 127 goes to
    // 0, 129 to 255, and 128 stays. At 500 the factor is 2 and 100 becomes 72.
    const double factor = value < 0 ? (1000.0 + value) / 1000.0 : 1000.0 / std::max(1000 - value, 1);
    std::array<std::uint8_t, 256> table;
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = Clamp(int(std::lround((i - 128) * factor + 128)));
    ApplyTable(bitmap, table);
}

void Hue(Bitmap& bitmap, int degrees) {
    Require24(bitmap);
    RequireRange(degrees, -180, 180);
    if (degrees == 0) return;
    // Rotation about the grey axis that keeps the luminance (Rec. 709 weights).
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // Each row's coefficients sum to 1 at any angle, which keeps greys grey. At 90 degrees the
    // first row is 0, 0, 1, so the new red is the old blue.
    const double m[3][3] = {
        {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
        {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
        {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s}};
    // Coefficients in 4096ths let the pixel loop use integers; adding 2048 before the shift by 12
    // rounds to nearest.
    int k[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) k[i][j] = int(std::lround(m[i][j] * 4096));
    ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
        for (int x = begin; x < end; ++x) {
            std::uint8_t* p = row + 3 * x;
            // All three channels are copied first because each output needs the old value of every
            // one.
            const int r = p[2], g = p[1], b = p[0];
            p[2] = Clamp((k[0][0] * r + k[0][1] * g + k[0][2] * b + 2048) >> 12);
            p[1] = Clamp((k[1][0] * r + k[1][1] * g + k[1][2] * b + 2048) >> 12);
            p[0] = Clamp((k[2][0] * r + k[2][1] * g + k[2][2] * b + 2048) >> 12);
        }
    });
}

void Saturation(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, -1000, 1000);
    if (value == 0) return;
    const int factor = 1000 + value;  // thousandths
    ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
        for (int x = begin; x < end; ++x) {
            std::uint8_t* p = row + 3 * x;
            const int grey = Luma(p[2], p[1], p[0]);
            // Integer division truncates towards zero, so the 500 takes the sign of the difference
            // to round both sides alike. With grey 100, channel 61 and factor 1500, -58.5 becomes
            // -59 and the result is 41.
            for (int c = 0; c < 3; ++c) p[c] = Clamp(grey + ((p[c] - grey) * factor + (p[c] >= grey ? 500 : -500)) / 1000);
        }
    });
}

void Blur(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, 1, 100);
    // The whole bitmap is blurred, so pixels at the region's edge also average in neighbours
    // outside it.
    const Bitmap blurred = BoxBlurred(bitmap, value);
    CopyInsideRegion(blurred, bitmap);
}

void Sharpen(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, -1000, 1000);
    if (value == 0) return;
    const Bitmap mean = BoxBlurred(bitmap, 1);
    ForEachSpan(bitmap, [&](int y, std::uint8_t* row, int begin, int end) {
        const std::uint8_t* m = mean.Row(y);
        // The division truncates, so small differences can vanish: at value 250 a difference of 20
        // adds 10 but a difference of 1 adds nothing. At -500 the result is the mean itself.
        for (int i = 3 * begin; i < 3 * end; ++i) row[i] = Clamp(row[i] + ((row[i] - m[i]) * value) / 500);
    });
}

void Mosaic(Bitmap& bitmap, int cellSize) {
    Require24(bitmap);
    RequireRange(cellSize, 1, 100);
    if (cellSize == 1) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    const RECT bounds = bitmap.region.Bounds(w, h);
    if (bounds.right <= bounds.left) return;
    // Rounds up so that a partial cell at the right edge counts: a width of 10 with cells of 4
    // gives 3, the last 2 wide.
    const int cells = (bounds.right - bounds.left + cellSize - 1) / cellSize;
    const int bands = (bounds.bottom - bounds.top + cellSize - 1) / cellSize;
    // Each band of cells: sum the region's pixels per cell, then write each cell's mean back.
    ParallelRows(bands, (long long)cellSize * (bounds.right - bounds.left), [&](int begin, int end) {
        // Four counters per cell: three channel sums and the pixel count. Each thread has its own
        // set, cleared for every band.
        std::vector<std::uint32_t> sums(std::size_t(cells) * 4);
        for (int band = begin; band < end; ++band) {
            const int y0 = bounds.top + band * cellSize, y1 = std::min<int>(bounds.bottom, y0 + cellSize);
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = y0; y < y1; ++y) {
                Span spans[2];
                const int n = bitmap.region.RowSpans(y, w, spans);
                const std::uint8_t* row = bitmap.Row(y);
                for (int i = 0; i < n; ++i)
                    for (int x = spans[i].begin; x < spans[i].end; ++x) {
                        std::uint32_t* s = &sums[std::size_t((x - bounds.left) / cellSize) * 4];
                        s[0] += row[3 * x];
                        s[1] += row[3 * x + 1];
                        s[2] += row[3 * x + 2];
                        s[3] += 1;
                    }
            }
            for (int cell = 0; cell < cells; ++cell) {
                std::uint32_t* s = &sums[std::size_t(cell) * 4];
                // A cell the region misses has a count of 0 and is skipped to avoid dividing by
                // zero; the write pass never reads it, as it walks the same spans.
                if (s[3]) for (int c = 0; c < 3; ++c) s[c] = (s[c] + s[3] / 2) / s[3];
            }
            // Writing waits until the band is fully summed, since a cell's mean needs all its
            // rows.
            for (int y = y0; y < y1; ++y) {
                Span spans[2];
                const int n = bitmap.region.RowSpans(y, w, spans);
                std::uint8_t* row = bitmap.Row(y);
                for (int i = 0; i < n; ++i)
                    for (int x = spans[i].begin; x < spans[i].end; ++x) {
                        const std::uint32_t* s = &sums[std::size_t((x - bounds.left) / cellSize) * 4];
                        row[3 * x] = std::uint8_t(s[0]);
                        row[3 * x + 1] = std::uint8_t(s[1]);
                        row[3 * x + 2] = std::uint8_t(s[2]);
                    }
            }
        }
    });
}

void RedEye(Bitmap& bitmap, COLORREF colour, int threshold, int lightness) {
    Require24(bitmap);
    RequireRange(threshold, 0, 255);
    RequireRange(lightness, 0, 200);
    // Ordered blue, green, red to match the bytes of a pixel.
    const int target[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
        for (int x = begin; x < end; ++x) {
            std::uint8_t* p = row + 3 * x;
            const int r = p[2], g = p[1], b = p[0];
            const int other = std::max(g, b);
            // The ratio test is multiplied out to avoid a division, and the first condition also
            // drops black. With threshold 155, red 200, green 80 and blue 60 give 30600 against
            // 20000, so the pixel counts as red.
            if (r <= other || (r - other) * 255 < (255 - threshold) * r) continue;
            const int level = (g + b) / 2;
            for (int c = 0; c < 3; ++c) p[c] = Clamp((target[c] + level) * lightness / 100);
        }
    });
}

void FillRegion(Bitmap& bitmap, COLORREF colour) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    const int w = bitmap.Width();
    if (bitmap.Layout() == PixelLayout::Bgr24) {
        const std::uint8_t bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
        ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
            for (int x = begin; x < end; ++x) std::memcpy(row + 3 * x, bgr, 3);
        });
        return;
    }
    // Other layouts go through SetPixel one pixel at a time, on the calling thread.
    for (int y = 0; y < bitmap.Height(); ++y) {
        Span spans[2];
        const int n = bitmap.region.RowSpans(y, w, spans);
        for (int i = 0; i < n; ++i)
            for (int x = spans[i].begin; x < spans[i].end; ++x) bitmap.SetPixel(x, y, colour);
    }
}

Hsv RgbToHsv(COLORREF colour) {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    const int max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
    Hsv out;
    out.value = max;
    out.saturation = max ? (delta * 255 + max / 2) / max : 0;
    // A grey has no hue, so it keeps the default 0, and the divisions by delta below are avoided.
    if (delta == 0) return out;
    double h;
    if (max == r) h = 60.0 * (g - b) / delta;
    else if (max == g) h = 60.0 * (b - r) / delta + 120.0;
    else h = 60.0 * (r - g) / delta + 240.0;
    int hue = int(std::lround(h));
    // Red with more blue than green gives a negative angle: 255, 0, 128 yields -30, which wraps to
    // 330.
    hue = ((hue % 360) + 360) % 360;
    out.hue = hue;
    return out;
}

COLORREF HsvToRgb(const Hsv& hsv) {
    const double v = std::clamp(hsv.value, 0, 255);
    const double s = std::clamp(hsv.saturation, 0, 255) / 255.0;
    if (s == 0) return RGB(BYTE(v), BYTE(v), BYTE(v));
    // Any hue is accepted and wrapped to 0..359, so h stays below 6 and the default case below is
    // sector 5.
    const double h = (((hsv.hue % 360) + 360) % 360) / 60.0;
    const int sector = int(h);
    const double f = h - sector;
    // For hue 30, full saturation and value 200, f is 0.5, p is 0 and t is 100, giving red 200,
    // green 100, blue 0.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (sector) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
    }
    return RGB(BYTE(r), BYTE(g), BYTE(b));
}

}  // namespace kovanta::imaging
