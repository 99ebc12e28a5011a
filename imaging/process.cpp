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
    const int w = bitmap.Width();
    ParallelRows(bitmap.Height(), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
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

// Separable mean over a (2r + 1) wide window, edges repeated: rows of `in` into `out`.
void BoxPass(const std::uint8_t* in, std::uint8_t* out, int count, std::ptrdiff_t stride, int r) {
    // Running sums per channel; `stride` is the distance between neighbours in bytes.
    const int window = 2 * r + 1;
    for (int c = 0; c < 3; ++c) {
        auto at = [&](int i) { return in[std::ptrdiff_t(std::clamp(i, 0, count - 1)) * stride + c]; };
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < count; ++i) {
            out[std::ptrdiff_t(i) * stride + c] = std::uint8_t((sum + window / 2) / window);
            sum += at(i + r + 1) - at(i - r);
        }
    }
}

// The whole bitmap blurred by a box of radius r (horizontal then vertical).
Bitmap BoxBlurred(const Bitmap& source, int r) {
    Bitmap horizontal(source);
    const int w = source.Width(), h = source.Height();
    ParallelRows(h, (long long)w * 3, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) BoxPass(source.Row(y), horizontal.Row(y), w, 3, r);
    });
    Bitmap out(horizontal);
    const std::ptrdiff_t stride = std::ptrdiff_t(source.Stride());
    ParallelRows(w, (long long)h * 3, [&](int begin, int end) {
        for (int x = begin; x < end; ++x) BoxPass(horizontal.Row(0) + 3 * x, out.Row(0) + 3 * x, h, stride, r);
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
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = Clamp(int(std::lround(255.0 * std::pow(i / 255.0, exponent))));
    ApplyTable(bitmap, table);
}

void Intensity(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, -1000, 1000);
    if (value == 0) return;
    std::array<std::uint8_t, 256> table;
    const int add = int(std::lround(value * 255 / 1000.0));
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = Clamp(i + add);
    ApplyTable(bitmap, table);
}

void Contrast(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, -1000, 1000);
    if (value == 0) return;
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
    const double m[3][3] = {
        {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
        {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
        {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s}};
    int k[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) k[i][j] = int(std::lround(m[i][j] * 4096));
    ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
        for (int x = begin; x < end; ++x) {
            std::uint8_t* p = row + 3 * x;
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
            for (int c = 0; c < 3; ++c) p[c] = Clamp(grey + ((p[c] - grey) * factor + (p[c] >= grey ? 500 : -500)) / 1000);
        }
    });
}

void Blur(Bitmap& bitmap, int value) {
    Require24(bitmap);
    RequireRange(value, 1, 100);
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
        for (int i = 3 * begin; i < 3 * end; ++i) row[i] = Clamp(row[i] + ((row[i] - m[i]) * value) / 500);
    });
}

void Mosaic(Bitmap& bitmap, int cellSize) {
    Require24(bitmap);
    RequireRange(cellSize, 1, 100);
    if (cellSize == 1) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    const RECT bounds = bitmap.region.Bounds(w, h);
    for (int cy = bounds.top; cy < bounds.bottom; cy += cellSize) {
        const int y1 = std::min<int>(bounds.bottom, cy + cellSize);
        for (int cx = bounds.left; cx < bounds.right; cx += cellSize) {
            const int x1 = std::min<int>(bounds.right, cx + cellSize);
            long long sum[3] = {0, 0, 0};
            long long count = 0;
            for (int y = cy; y < y1; ++y) {
                const std::uint8_t* row = bitmap.Row(y);
                for (int x = cx; x < x1; ++x) {
                    if (!bitmap.region.Contains(x, y)) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += row[3 * x + c];
                    ++count;
                }
            }
            if (!count) continue;
            std::uint8_t mean[3];
            for (int c = 0; c < 3; ++c) mean[c] = std::uint8_t((sum[c] + count / 2) / count);
            for (int y = cy; y < y1; ++y) {
                std::uint8_t* row = bitmap.Row(y);
                for (int x = cx; x < x1; ++x)
                    if (bitmap.region.Contains(x, y)) std::memcpy(row + 3 * x, mean, 3);
            }
        }
    }
}

void RedEye(Bitmap& bitmap, COLORREF colour, int threshold, int lightness) {
    Require24(bitmap);
    RequireRange(threshold, 0, 255);
    RequireRange(lightness, 0, 200);
    const int target[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    ForEachSpan(bitmap, [&](int, std::uint8_t* row, int begin, int end) {
        for (int x = begin; x < end; ++x) {
            std::uint8_t* p = row + 3 * x;
            const int r = p[2], g = p[1], b = p[0];
            const int other = std::max(g, b);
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
    if (delta == 0) return out;
    double h;
    if (max == r) h = 60.0 * (g - b) / delta;
    else if (max == g) h = 60.0 * (b - r) / delta + 120.0;
    else h = 60.0 * (r - g) / delta + 240.0;
    int hue = int(std::lround(h));
    hue = ((hue % 360) + 360) % 360;
    out.hue = hue;
    return out;
}

COLORREF HsvToRgb(const Hsv& hsv) {
    const double v = std::clamp(hsv.value, 0, 255);
    const double s = std::clamp(hsv.saturation, 0, 255) / 255.0;
    if (s == 0) return RGB(BYTE(v), BYTE(v), BYTE(v));
    const double h = (((hsv.hue % 360) + 360) % 360) / 60.0;
    const int sector = int(h);
    const double f = h - sector;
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
