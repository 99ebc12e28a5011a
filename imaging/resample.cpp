/*
 * Changes the size of bitmaps, either by picking single pixels or by averaging whole blocks and
 * then running a cubic filter over the rest. Resize chooses between the two; the smooth way first
 * turns palette pixels into channel values, since indices cannot be averaged. ThumbnailReducer
 * does the block step on pixels that arrive piecemeal: its plan uses the same block sizes as
 * SmoothResize, the Add calls collect sums, and Finish divides them and passes the small picture
 * to Resize. The plan and SmoothResize must therefore change together.
 */
#include "imaging/resample.h"

#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kovanta::imaging {
namespace {

// Weights of one output position: `count` taps from input index `first`, fixed point with
// kShift fraction bits, summing exactly to 1 << kShift.
constexpr int kShift = 14;

// The weights lie in one flat array: those of output position o start at o * taps and apply to the
// inputs from first[o] on. MakeTaps keeps first[o] + taps within the input, so the loops that use
// them need no edge tests.
struct Taps {
    int taps = 0;                   // taps per output position (the same for all)
    std::vector<int> first;         // per output position
    std::vector<std::int16_t> weight;  // taps per output position
};

double Cubic(double x) {
    // Catmull-Rom (a = -0.5).
    x = std::fabs(x);
    // The two pieces meet at 1, where both give 0, and the outer one ends at 0 for x = 2. Between
    // 1 and 2 the weight is negative, which is why results can leave 0..255 and Clamp8 has to
    // limit them.
    if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// Builds the filter for one axis; ResizeChannels calls it once for columns and once for rows. Both
// sizes must be at least 1, as outSize divides and the clamp of first needs taps no larger than
// inSize.
Taps MakeTaps(int inSize, int outSize) {
    Taps t;
    const double scale = double(inSize) / outSize;
    const double stretch = std::max(1.0, scale);  // widen the filter when shrinking
    const double support = 2.0 * stretch;
    // Enlarging 10 to 20 gives scale 0.5, support 2 and 5 taps. A small input limits the count to
    // its own size, so the window always fits.
    t.taps = std::min(inSize, int(std::ceil(support)) * 2 + 1);
    t.first.resize(std::size_t(outSize));
    t.weight.assign(std::size_t(outSize) * std::size_t(t.taps), 0);
    std::vector<double> w(std::size_t(t.taps));
    for (int o = 0; o < outSize; ++o) {
        // Pixel centres sit at half positions, hence the two halves. With 10 enlarged to 20,
        // output 10 has its centre at 4.75 and its window starts at input 3; output 0 has its
        // centre at -0.25, and its start of -2 is moved to 0.
        const double centre = (o + 0.5) * scale - 0.5;
        int first = int(std::floor(centre - support)) + 1;
        first = std::clamp(first, 0, inSize - t.taps);
        double sum = 0;
        for (int k = 0; k < t.taps; ++k) {
            // Dividing the distance by stretch widens the curve when shrinking, so that each input
            // pixel still takes part. Taps that fall outside the curve get weight 0.
            w[std::size_t(k)] = Cubic((first + k - centre) / stretch);
            sum += w[std::size_t(k)];
        }
        if (sum == 0) {  // cannot happen for a sane filter; fall back to the nearest pixel
            std::fill(w.begin(), w.end(), 0.0);
            w[std::size_t(std::clamp(int(std::lround(centre)) - first, 0, t.taps - 1))] = 1;
            sum = 1;
        }
        int total = 0, largest = 0;
        std::int16_t* out = &t.weight[std::size_t(o) * std::size_t(t.taps)];
        for (int k = 0; k < t.taps; ++k) {
            // Dividing by sum makes up for the part of the curve cut off at the image's edges,
            // where the remaining taps would otherwise add up to something other than 1.
            out[k] = std::int16_t(std::lround(w[std::size_t(k)] / sum * (1 << kShift)));
            total += out[k];
            if (std::abs(out[k]) > std::abs(out[largest])) largest = k;
        }
        // Rounding each weight by itself can leave the total a few units off 16384. The largest
        // weight takes the difference, where it matters least, so an area of one colour keeps its
        // exact value.
        out[largest] = std::int16_t(out[largest] + ((1 << kShift) - total));
        t.first[std::size_t(o)] = first;
    }
    return t;
}

// Turns a fixed-point sum back into a byte; adding half a unit before the shift rounds to nearest.
// A sum of 100 * 16384 + 8192 gives 101, and one unit less gives 100.
inline std::uint8_t Clamp8(int v) {
    v = (v + (1 << (kShift - 1))) >> kShift;
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Separable resize of interleaved 8-bit channels: horizontally into an intermediate image,
// then vertically into the output.
template <int C>
void ResizeChannels(const Bitmap& in, Bitmap& out) {
    // Both bitmaps must have C bytes per pixel, and `out` must already have its final size. The
    // intermediate image has the output's width and the input's height.
    const int inW = in.Width(), inH = in.Height(), outW = out.Width(), outH = out.Height();
    const Taps hx = MakeTaps(inW, outW);
    const Taps vy = MakeTaps(inH, outH);
    const std::size_t midStride = std::size_t(outW) * C;
    std::vector<std::uint8_t> mid(midStride * std::size_t(inH));
    ParallelRows(inH, (long long)outW * hx.taps, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* src = in.Row(y);
            std::uint8_t* dst = mid.data() + midStride * std::size_t(y);
            for (int x = 0; x < outW; ++x) {
                const std::uint8_t* p = src + std::size_t(hx.first[std::size_t(x)]) * C;
                const std::int16_t* w = &hx.weight[std::size_t(x) * std::size_t(hx.taps)];
                int acc[C] = {};
                for (int k = 0; k < hx.taps; ++k)
                    for (int c = 0; c < C; ++c) acc[c] += p[k * C + c] * w[k];
                for (int c = 0; c < C; ++c) dst[x * C + c] = Clamp8(acc[c]);
            }
        }
    });
    // This pass reads rows of `mid` that any part of the first pass may have written, so the first
    // must be finished before it starts. It adds up whole rows at a time instead of walking down
    // columns, which keeps memory access in sequence.
    ParallelRows(outH, (long long)outW * vy.taps, [&](int begin, int end) {
        // Each range of rows has its own accumulator; sharing one between ranges that run at the
        // same time would mix their sums.
        std::vector<int> acc(midStride);
        for (int y = begin; y < end; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            const int first = vy.first[std::size_t(y)];
            const std::int16_t* w = &vy.weight[std::size_t(y) * std::size_t(vy.taps)];
            for (int k = 0; k < vy.taps; ++k) {
                const std::uint8_t* src = mid.data() + midStride * std::size_t(first + k);
                const int wk = w[k];
                int* a = acc.data();
                for (std::size_t i = 0; i < midStride; ++i) a[i] += src[i] * wk;
            }
            std::uint8_t* dst = out.Row(y);
            for (std::size_t i = 0; i < midStride; ++i) dst[i] = Clamp8(acc[i]);
        }
    });
}

// Mean of kx x ky blocks (the last blocks of a row or column may be smaller): the cheap,
// exact part of a large reduction, done before the filter takes the rest.
template <int C>
Bitmap BoxShrink(const Bitmap& in, int kx, int ky) {
    const int inW = in.Width(), inH = in.Height();
    // Rounding up keeps the leftover pixels: a width of 10 with kx = 4 gives 3 blocks of 4, 4 and
    // 2 columns.
    const int outW = (inW + kx - 1) / kx, outH = (inH + ky - 1) / ky;
    Bitmap out(outW, outH, in.Layout());
    const std::size_t rowValues = std::size_t(inW) * C;
    ParallelRows(outH, (long long)inW * ky, [&](int begin, int end) {
        // The rows of a block are first added column by column, and only then are the columns
        // joined into blocks, so each input row is read once from start to end.
        std::vector<std::uint32_t> sums(rowValues);
        for (int oy = begin; oy < end; ++oy) {
            const int y0 = oy * ky, y1 = std::min(inH, y0 + ky);
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* src = in.Row(y);
                std::uint32_t* s = sums.data();
                for (std::size_t i = 0; i < rowValues; ++i) s[i] += src[i];
            }
            std::uint8_t* dst = out.Row(oy);
            for (int ox = 0; ox < outW; ++ox) {
                const int x0 = ox * kx, x1 = std::min(inW, x0 + kx);
                // The divisor is the block's real size, so smaller blocks at the right and bottom
                // edges are not darkened. Adding count / 2 rounds to nearest: a total of 10 over 4
                // pixels gives 3.
                const std::uint32_t count = std::uint32_t((x1 - x0) * (y1 - y0));
                for (int c = 0; c < C; ++c) {
                    std::uint32_t total = 0;
                    for (int x = x0; x < x1; ++x) total += sums[std::size_t(x) * C + std::size_t(c)];
                    dst[ox * C + c] = std::uint8_t((total + count / 2) / count);
                }
            }
        }
    });
    return out;
}

template <int C>
Bitmap SmoothResize(const Bitmap& in, int width, int height) {
    // The factors are rounded down, so the block step never goes below the wanted size. From 1000
    // to 300 columns kx is 3, leaving 334 for the filter to bring to 300; from 1200 kx is 4 and
    // the blocks alone give 300. Enlarging gives 0, raised to 1.
    const int kx = std::max(1, in.Width() / width), ky = std::max(1, in.Height() / height);
    Bitmap shrunk;
    const Bitmap* from = &in;
    if (kx > 1 || ky > 1) {
        shrunk = BoxShrink<C>(in, kx, ky);
        if (shrunk.Width() == width && shrunk.Height() == height) return shrunk;
        from = &shrunk;
    }
    Bitmap out(width, height, in.Layout());
    ResizeChannels<C>(*from, out);
    return out;
}

// Copies stored pixel values without mixing them, so palette indices stay valid beside the copied
// palette. Positions are rounded down: 4 columns reduced to 2 take columns 0 and 2.
Bitmap ResizeNearest(const Bitmap& in, int outW, int outH) {
    Bitmap out(outW, outH, in.Layout());
    out.Palette() = in.Palette();
    const int bits = in.BitsPerPixel();
    // The source column of each output column is the same for every row, so it is worked out once
    // and then only read by the row ranges.
    std::vector<int> xs(static_cast<std::size_t>(outW));
    for (int x = 0; x < outW; ++x)
        xs[std::size_t(x)] = int((long long)x * in.Width() / outW + 0);
    ParallelRows(outH, outW, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* src = in.Row(int((long long)y * in.Height() / outH));
            std::uint8_t* dst = out.Row(y);
            if (bits >= 8) {
                const int bytes = bits / 8;
                for (int x = 0; x < outW; ++x)
                    std::memcpy(dst + std::size_t(x) * bytes,
                                src + std::size_t(xs[std::size_t(x)]) * bytes, std::size_t(bytes));
            } else {
                // Packed pixels are put in place with OR below, so the row has to start as zeros.
                std::memset(dst, 0, out.Stride());
                const int perByte = 8 / bits, mask = (1 << bits) - 1;
                for (int x = 0; x < outW; ++x) {
                    const int sx = xs[std::size_t(x)];
                    // The leftmost pixel sits in the highest bits. With 4 bits, column 2 is the
                    // upper half of byte 1 (shift 4) and column 3 the lower half (shift 0).
                    const int v = (src[sx / perByte] >> ((perByte - 1 - sx % perByte) * bits)) & mask;
                    dst[x / perByte] |= std::uint8_t(v << ((perByte - 1 - x % perByte) * bits));
                }
            }
        }
    });
    return out;
}

}  // namespace

// Inputs below 1 count as 1, so no division by zero can occur. An image that already fits keeps
// its size.
void FitInBox(int width, int height, int boxWidth, int boxHeight, int& outWidth, int& outHeight) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    if (width <= boxWidth && height <= boxHeight) {
        outWidth = width;
        outHeight = height;
        return;
    }
    // Compares width / boxWidth with height / boxHeight without dividing; the tighter side takes
    // the box's size. 4000 x 3000 in a 200 x 200 box gives 200 x 150. A 5000 x 3 strip in a 100 x
    // 100 box would round to height 0 and is kept at 1.
    if ((long long)width * boxHeight >= (long long)height * boxWidth) {
        outWidth = boxWidth;
        outHeight = int(std::max(1LL, ((long long)height * boxWidth + width / 2) / width));
    } else {
        outHeight = boxHeight;
        outWidth = int(std::max(1LL, ((long long)width * boxHeight + height / 2) / height));
    }
}

namespace {

// Runs a smooth reduction on the source's own channels; palette images are taken as 24 bits
// (8-bit grey for a grey palette).
template <class Reduce>
Bitmap SmoothByChannels(const Bitmap& source, Reduce reduce) {
    // `in` points at the source or at `converted`, which is declared out here so that it outlives
    // the block that fills it.
    const Bitmap* in = &source;
    Bitmap converted;
    if (IsPaletteLayout(source.Layout())) {
        converted = IsGrey(source) ? ConvertToGrey8(source) : ConvertToBgr24(source);
        in = &converted;
    }
    switch (in->Layout()) {
        case PixelLayout::Grey8: return reduce.template operator()<1>(*in);
        case PixelLayout::Bgr24: return reduce.template operator()<3>(*in);
        default: return reduce.template operator()<4>(*in);
    }
}

// The resized pixels with the source's resolution, orientation and metadata.
Bitmap WithAttributesOf(const Bitmap& source, Bitmap out) {
    out.xDpi = source.xDpi;
    out.yDpi = source.yDpi;
    out.orientation = source.orientation;
    out.metadata = source.metadata;
    return out;
}

}  // namespace

// Any flag value other than kResizeSmooth takes the nearest pixel. The size is checked before
// either way starts, as both divide by it.
Bitmap Resize(const Bitmap& source, int width, int height, int flags) {
    if (!source.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    CheckSize(width, height);
    if (flags != kResizeSmooth)
        return WithAttributesOf(source, ResizeNearest(source, width, height));
    return WithAttributesOf(source, SmoothByChannels(source, [&]<int C>(const Bitmap& in) {
                                return SmoothResize<C>(in, width, height);
                            }));
}

Bitmap ShrinkByBlocks(const Bitmap& source, int kx, int ky) {
    if (!source.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    if (kx < 1 || ky < 1) throw ImagingError(kErrorInvalidParameter, "block side below 1");
    // A block side larger than the image is cut to the image's side, giving a single block along
    // that axis.
    return WithAttributesOf(source, SmoothByChannels(source, [&]<int C>(const Bitmap& in) {
                                return BoxShrink<C>(in, std::min(kx, in.Width()),
                                                    std::min(ky, in.Height()));
                            }));
}

ThumbnailReducer::Plan ThumbnailReducer::PlanFor(int width, int height, PixelLayout layout,
                                                  int boxWidth, int boxHeight) {
    CheckSize(width, height);
    Plan plan{};
    // Palette and 32-bit pictures are summed as blue, green and red; whether they end up grey is
    // known only after the last pixel.
    plan.channels = layout == PixelLayout::Grey8 ? 1 : 3;
    FitInBox(width, height, boxWidth, boxHeight, plan.outWidth, plan.outHeight);
    // The blocks Resize averages first (none when the picture already fits).
    plan.kx = plan.ky = 1;
    if (plan.outWidth != width || plan.outHeight != height) {
        // These must stay the factors SmoothResize works out. A 1000 x 600 picture in a 300 x 300
        // box becomes 300 x 180 with 3 x 3 blocks, so 334 x 200 sums are kept.
        plan.kx = std::max(1, width / plan.outWidth);
        plan.ky = std::max(1, height / plan.outHeight);
    }
    plan.blocksX = (width + plan.kx - 1) / plan.kx;
    plan.blocksY = (height + plan.ky - 1) / plan.ky;
    return plan;
}

// Lets a caller learn the cost before building a reducer. The 334 x 200 blocks of a colour picture
// take 334 * 200 * 3 * 8 = 1603200 bytes.
std::uint64_t ThumbnailReducer::SumBytes(int width, int height, PixelLayout layout, int boxWidth,
                                         int boxHeight) {
    const Plan plan = PlanFor(width, height, layout, boxWidth, boxHeight);
    return std::uint64_t(plan.blocksX) * std::uint64_t(plan.blocksY) *
           std::uint64_t(plan.channels) * sizeof(std::uint64_t);
}

ThumbnailReducer::ThumbnailReducer(int width, int height, PixelLayout layout,
                                   std::vector<PaletteEntry> palette, int boxWidth,
                                   int boxHeight, std::size_t memoryLimit)
    : width_(width), height_(height), layout_(layout), palette_(std::move(palette)) {
    const Plan plan = PlanFor(width, height, layout, boxWidth, boxHeight);
    channels_ = plan.channels;
    mayTurnGrey_ = IsPaletteLayout(layout) || layout == PixelLayout::Bgra32;
    // Reads the member, since the parameter of nearly the same name has been moved from. Testing
    // the entries once here leaves only a lookup per pixel later.
    for (const PaletteEntry& e : palette_) greyEntry_.push_back(e.b == e.g && e.g == e.r);
    outWidth_ = plan.outWidth;
    outHeight_ = plan.outHeight;
    kx_ = plan.kx;
    ky_ = plan.ky;
    blocksX_ = plan.blocksX;
    blocksY_ = plan.blocksY;
    const unsigned long long count =
        (unsigned long long)blocksX_ * (unsigned long long)blocksY_ * (unsigned long long)channels_;
    // Dividing the limit avoids multiplying the count by 8, and the test comes before the
    // allocation it guards.
    if (count > memoryLimit / sizeof(std::uint64_t))
        throw ImagingError(kErrorNoMemory, "thumbnail over the memory limit");
    sums_.assign(std::size_t(count), 0);
}

// Adds to sums_ and allGrey_ without a lock, so calls on one object must not overlap. Rows may
// come in any order and in parts, because each pixel finds its block from its own position.
void ThumbnailReducer::AddPixels(int y, int x0, int dx, int count, const std::uint8_t* pixels) {
    if (y < 0 || y >= height_ || x0 < 0 || dx < 1) return;
    // Keeps only columns below the width: with width 10, x0 = 1 and dx = 4 at most 3 pixels count,
    // at columns 1, 5 and 9.
    count = x0 < width_ ? std::min(count, (width_ - 1 - x0) / dx + 1) : 0;
    std::uint64_t* row =
        sums_.data() + std::size_t(y / ky_) * std::size_t(blocksX_) * std::size_t(channels_);
    // The sums of the block that column x falls in.
    const auto block = [&](int i) {
        return row + std::size_t((x0 + i * dx) / kx_) * std::size_t(channels_);
    };
    if (layout_ == PixelLayout::Grey8) {
        for (int i = 0; i < count; ++i) *block(i) += pixels[i];
    } else if (layout_ == PixelLayout::Bgr24 || layout_ == PixelLayout::Bgra32) {
        const int step = layout_ == PixelLayout::Bgra32 ? 4 : 3;
        // The alpha byte takes no part in the sums or in the grey test.
        bool grey = true;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = pixels + std::size_t(i) * std::size_t(step);
            std::uint64_t* sum = block(i);
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            grey = grey && p[0] == p[1] && p[1] == p[2];
        }
        allGrey_ = allGrey_ && grey;
    } else {
        for (int i = 0; i < count; ++i) {
            const std::size_t index = std::size_t(PaletteIndex(pixels, i, layout_));
            // An index past the palette is black, as the conversions take it.
            const bool known = index < palette_.size();
            const PaletteEntry e = known ? palette_[index] : PaletteEntry{};
            std::uint64_t* sum = block(i);
            sum[0] += e.b;
            sum[1] += e.g;
            sum[2] += e.r;
            allGrey_ = allGrey_ && (!known || greyEntry_[index]);
        }
    }
}

void ThumbnailReducer::AddZeroRow(int y) {
    if (y < 0 || y >= height_) return;
    if (!IsPaletteLayout(layout_)) return;  // black: grey, and nothing to add
    const bool known = !palette_.empty();
    const PaletteEntry e = known ? palette_[0] : PaletteEntry{};
    allGrey_ = allGrey_ && (!known || greyEntry_[0]);
    std::uint64_t* sum =
        sums_.data() + std::size_t(y / ky_) * std::size_t(blocksX_) * std::size_t(channels_);
    for (int bx = 0; bx < blocksX_; ++bx, sum += channels_) {
        // Stands for adding the same colour once per column; the last block may be narrower, as 4,
        // 4 and 2 for width 10 and kx 4.
        const std::uint64_t columns = std::uint64_t(std::min(width_, (bx + 1) * kx_) - bx * kx_);
        sum[0] += e.b * columns;
        sum[1] += e.g * columns;
        sum[2] += e.r * columns;
    }
}

// Leaves the sums as they are. They are read in the order they are laid out: channel, then block,
// then block row.
Bitmap ThumbnailReducer::Finish() const {
    Bitmap blocks(blocksX_, blocksY_, channels_ == 1 ? PixelLayout::Grey8 : PixelLayout::Bgr24);
    for (int by = 0; by < blocksY_; ++by) {
        const int rows = std::min(height_, (by + 1) * ky_) - by * ky_;
        const std::uint64_t* sum = sums_.data() + std::size_t(by) * std::size_t(blocksX_) * std::size_t(channels_);
        std::uint8_t* out = blocks.Row(by);
        for (int bx = 0; bx < blocksX_; ++bx) {
            const int columns = std::min(width_, (bx + 1) * kx_) - bx * kx_;
            // Divides by the block's full pixel count, not by the number of pixels received, so a
            // pixel never added would count as black.
            const std::uint64_t n = std::uint64_t(columns) * std::uint64_t(rows);
            for (int c = 0; c < channels_; ++c, ++sum) *out++ = std::uint8_t((*sum + n / 2) / n);
        }
    }
    // With every pixel grey, the three sums of a block are equal. Converting before the resize
    // lets the filter run on one channel.
    if (mayTurnGrey_ && allGrey_) blocks = ConvertToGrey8(blocks);
    if (blocks.Width() == outWidth_ && blocks.Height() == outHeight_) return blocks;
    // The blocks are less than twice the final size on each axis, or already equal to it, so
    // Resize goes straight to the filter without averaging again.
    return Resize(blocks, outWidth_, outHeight_, kResizeSmooth);
}

}  // namespace kovanta::imaging
