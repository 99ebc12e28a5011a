#include "editor/previewimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/convert.h"
#include "imaging/geometry.h"
#include "imaging/resample.h"
#include "platform/gdi/crect.h"

namespace kovanta::editor {

using kovanta::imaging::Bitmap;
using kovanta::imaging::PixelLayout;

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b);
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r;
    IntersectRect(&r, &a, &b);
    return r;
}

RECT Inflate(const RECT& r, int by) {
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Copies the rows of `from` (whose top-left pixel is `at` in `to`) into `to`, inside `only`.
void CopyInto(Bitmap& to, const Bitmap& from, POINT at, const RECT& only) {
    for (LONG y = only.top; y < only.bottom; ++y) {
        const std::uint8_t* src = from.Row(int(y - at.y)) + 3 * (only.left - at.x);
        std::memcpy(to.Row(int(y)) + 3 * only.left, src, size_t(3 * (only.right - only.left)));
    }
}

// `to` takes the pixels of `from`; into its own memory when it has the same shape, so that a
// value moved under a slider costs no fresh allocation (and no fresh pages) at each step.
void CopyPixels(Bitmap& to, const Bitmap& from) {
    if (to.IsAllocated() && to.Width() == from.Width() && to.Height() == from.Height() &&
        to.Layout() == from.Layout() && to.Stride() == from.Stride()) {
        std::memcpy(to.Data(), from.Data(), from.ByteSize());
        return;
    }
    to = from;
}

}  // namespace

double PreviewImage::Scale() const {
    const LONG w = source_.right - source_.left;
    return w > 0 ? double(size_.cx) / double(w) : 1.0;
}

const Bitmap& PreviewImage::Get(const EditorImage& image, const RECT& source, SIZE size) {
    const Bitmap& working = image.Working();
    RECT src = Intersect(source, RECT{0, 0, working.Width(), working.Height()});
    size.cx = std::clamp<LONG>(size.cx, 1, std::max<LONG>(1, src.right - src.left));
    size.cy = std::clamp<LONG>(size.cy, 1, std::max<LONG>(1, src.bottom - src.top));
    if (!valid_ || revision_ != image.Revision() || !SameRect(src, source_) ||
        size.cx != size_.cx || size.cy != size_.cy) {
        source_ = src;
        size_ = size;
        revision_ = image.Revision();
        Rebuild(image);
        return shown_;
    }
    if (!changed_.empty()) {
        if (working.Layout() != PixelLayout::Bgr24) {
            Rebuild(image);
            return shown_;
        }
        std::vector<RECT> changed = std::move(changed_);
        changed_.clear();
        for (const RECT& r : changed) {
            RECT previewRect;
            PatchBase(image, r, &previewRect);
            if (!IsRectEmpty(&previewRect)) ApplyValuesTo(previewRect);
        }
    }
    if (values_ != image.Values() || tone_ != image.Tone()) {
        values_ = image.Values();
        tone_ = image.Tone();
        ApplyValuesTo(RECT{0, 0, size_.cx, size_.cy});
    }
    return shown_;
}

void PreviewImage::AddChanged(const RECT& bitmapRect) {
    if (valid_) changed_.push_back(bitmapRect);
}

void PreviewImage::Reset() {
    valid_ = false;
    changed_.clear();
    base_.Free();
    shown_.Free();
}

void PreviewImage::Rebuild(const EditorImage& image) {
    namespace img = kovanta::imaging;
    const Bitmap& working = image.Working();
    changed_.clear();
    const bool whole = source_.left == 0 && source_.top == 0 && source_.right == working.Width() &&
                       source_.bottom == working.Height();
    Bitmap part = whole ? Bitmap() : img::CopyRect(working, source_);
    const Bitmap& from = whole ? working : part;
    if (size_.cx == from.Width() && size_.cy == from.Height())
        base_ = whole ? working : std::move(part);
    else
        base_ = img::Resize(from, int(size_.cx), int(size_.cy), img::kResizeSmooth);
    if (base_.Layout() != PixelLayout::Bgr24) base_ = img::ConvertToBgr24(base_);
    base_.region = {};
    values_ = image.Values();
    tone_ = image.Tone();
    shown_ = base_;
    ApplyValuesAndTone(shown_, values_, tone_, Scale());
    valid_ = true;
    ++rebuilds_;
}

void PreviewImage::PatchBase(const EditorImage& image, const RECT& bitmapRect, RECT* previewRect) {
    const Bitmap& working = image.Working();
    const double sx = double(size_.cx) / double(source_.right - source_.left);
    const double sy = double(size_.cy) / double(source_.bottom - source_.top);
    // The preview pixels whose image area the rectangle touches.
    RECT p{LONG(std::floor((bitmapRect.left - source_.left) * sx)),
           LONG(std::floor((bitmapRect.top - source_.top) * sy)),
           LONG(std::ceil((bitmapRect.right - source_.left) * sx)),
           LONG(std::ceil((bitmapRect.bottom - source_.top) * sy))};
    p = Intersect(p, RECT{0, 0, size_.cx, size_.cy});
    *previewRect = p;
    // Each such pixel becomes the mean of the image pixels it covers.
    for (LONG y = p.top; y < p.bottom; ++y) {
        const int y0 = int(source_.top + std::floor(y / sy));
        const int y1 = std::max(y0 + 1, std::min(int(source_.bottom), int(source_.top + std::floor((y + 1) / sy))));
        std::uint8_t* out = base_.Row(int(y));
        for (LONG x = p.left; x < p.right; ++x) {
            const int x0 = int(source_.left + std::floor(x / sx));
            const int x1 = std::max(x0 + 1, std::min(int(source_.right), int(source_.left + std::floor((x + 1) / sx))));
            unsigned sum[3] = {0, 0, 0};
            for (int yy = y0; yy < y1; ++yy) {
                const std::uint8_t* in = working.Row(yy) + 3 * x0;
                for (int xx = x0; xx < x1; ++xx, in += 3) {
                    sum[0] += in[0];
                    sum[1] += in[1];
                    sum[2] += in[2];
                }
            }
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c) out[3 * x + c] = std::uint8_t((sum[c] + n / 2) / n);
        }
    }
}

void PreviewImage::ApplyValuesTo(const RECT& previewRect) {
    const RECT all{0, 0, size_.cx, size_.cy};
    if (values_.empty() && tone_ == kToneNormal) {
        CopyInto(shown_, base_, POINT{0, 0}, Intersect(previewRect, all));
        return;
    }
    if (SameRect(previewRect, all)) {
        CopyPixels(shown_, base_);
        ApplyValuesAndTone(shown_, values_, tone_, Scale());
        return;
    }
    // A filter's result at a pixel depends on its neighbours as far as the blur reaches.
    int reach = 2;
    for (const AdjustValue& v : values_)
        if (v.type == kValueBlur) reach += std::max(1, int(v.value * std::min(1.0, Scale()) + 0.5));
    const RECT affected = Intersect(Inflate(previewRect, reach), all);
    const RECT input = Intersect(Inflate(affected, reach), all);
    Bitmap patch = kovanta::imaging::CopyRect(base_, input);
    ApplyValuesAndTone(patch, values_, tone_, Scale());
    CopyInto(shown_, patch, POINT{input.left, input.top}, affected);
}

}  // namespace kovanta::editor
