#include "imaging/paint.h"

#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/resample.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace kovanta::imaging {
namespace {

// A device-independent bitmap header with room for the largest colour table.
struct DibInfo {
    BITMAPINFOHEADER header;
    std::array<RGBQUAD, 256> colours;
};
static_assert(offsetof(DibInfo, colours) == sizeof(BITMAPINFOHEADER));

// Puts the DC's state back however the drawing ends.
class SavedDC {
public:
    explicit SavedDC(CDC& dc) : dc_(dc), saved_(dc.SaveDC()) {}
    ~SavedDC() {
        if (saved_) dc_.RestoreDC(saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    CDC& dc_;
    int saved_;
};

}  // namespace

void PaintBitmap(CDC& dc, const Bitmap& bitmap, const RECT& dst, const RECT* clip) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    if (!dc.m_hDC) throw ImagingError(kErrorInvalidParameter, "no device context");
    if (dst.right <= dst.left || dst.bottom <= dst.top) return;
    const int width = bitmap.Width(), height = bitmap.Height();

    // The destination in device units, where the pixel grid of the drawing is fixed.
    RECT device = dst;
    dc.LPtoDP(&device);
    const LONG left = std::min(device.left, device.right),
               top = std::min(device.top, device.bottom);
    const LONG deviceWidth = std::max(device.left, device.right) - left;
    const LONG deviceHeight = std::max(device.top, device.bottom) - top;
    if (deviceWidth == 0 || deviceHeight == 0) return;
    RECT shown = dst;
    if (clip && !IntersectRect(&shown, &dst, clip)) return;
    if (!dc.RectVisible(&shown)) return;
    // The drawing layer's smooth stretch filters between neighbouring pixels only, which
    // aliases fine detail when reducing much further than by half (a photo fitted to a window).
    // Such a reduction first averages blocks of pixels down to at most twice the destination's
    // size; where a block does not divide the side, the last pixels stand for a smaller block.
    const long long kx = (width + 2LL * deviceWidth - 1) / (2LL * deviceWidth);
    const long long ky = (height + 2LL * deviceHeight - 1) / (2LL * deviceHeight);
    if (kx > 1 || ky > 1) {
        PaintBitmap(dc, ShrinkByBlocks(bitmap, int(kx), int(ky)), dst, clip);
        return;
    }

    SavedDC saved(dc);
    if (clip) dc.IntersectClipRect(clip);
    // From here on a logical unit is a bitmap pixel, and the bitmap's edges fall exactly on the
    // destination's device edges whatever the caller's mapping and the size: a destination
    // larger than the drawing calls take in logical units (a large image zoomed in) is drawn all
    // the same, and the source rows can be cut to those that show without moving any pixel.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(width, height);
    dc.SetViewportOrg(int(left), int(top));
    dc.SetViewportExt(int(deviceWidth), int(deviceHeight));
    RECT visible;
    if (dc.GetClipBox(&visible) == NULLREGION) return;
    // Two more rows on each side feed the smooth filter at the visible edges.
    const int first = int(std::clamp<LONG>(visible.top - 2, 0, height));
    const int end = int(std::clamp<LONG>(visible.bottom + 2, 0, height));
    if (visible.right <= 0 || visible.left >= width || first >= end) return;

    // Smooth scaling, except at the bitmap's own size, where a plain copy keeps every pixel
    // (smoothing would blur pixel edges on an image with two pixels per device unit).
    const bool ownSize = deviceWidth == width && deviceHeight == height;
    dc.SetStretchBltMode(ownSize ? COLORONCOLOR : HALFTONE);

    // The rows from `first` to `end` as a top-down device-independent bitmap; the library's rows
    // are already laid out as one, so they are drawn where they lie.
    DibInfo info{};
    const std::vector<PaletteEntry> table = DibColourTable(bitmap);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -(end - first);
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitmap.BitsPerPixel());
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = DWORD(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        info.colours[i] = RGBQUAD{table[i].b, table[i].g, table[i].r, 0};
    const std::size_t bytes = bitmap.Stride() * std::size_t(end - first);
    if (!StretchDIBits(dc.m_hDC, 0, 0, width, height, 0, -first, width, height, bitmap.Row(first),
                       reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY, bytes))
        throw ImagingError(kErrorInvalidParameter, "the device context cannot draw the bitmap");
}

BitmapDC::BitmapDC(Bitmap& bitmap) : bitmap_(&bitmap) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    // The 32-bit layout is the drawing surface's own (blue, green, red, unused byte); the
    // others are drawn on a 32-bit copy.
    Bitmap* target = &bitmap;
    if (bitmap.Layout() != PixelLayout::Bgra32) {
        work_ = ConvertDepth(bitmap, 32);
        target = &work_;
    }
    surface_ = std::make_unique<QImage>(target->Data(), target->Width(), target->Height(),
                                        qsizetype(target->Stride()), QImage::Format_RGB32);
    if (surface_->isNull() || !dc_.Attach(CreateImageDC(surface_.get())))
        throw ImagingError(kErrorNoMemory, "no drawing surface for the bitmap");
}

BitmapDC::~BitmapDC() {
    Release();
}

void BitmapDC::Release() {
    if (!surface_) return;
    dc_.DeleteDC();
    if (work_.IsAllocated()) {
        for (int y = 0; y < work_.Height(); ++y) {
            const std::uint8_t* row = work_.Row(y);
            for (int x = 0; x < work_.Width(); ++x) {
                const COLORREF drawn = RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                if (drawn != bitmap_->GetPixel(x, y)) bitmap_->SetPixel(x, y, drawn);
            }
        }
        work_.Free();
    }
    surface_.reset();
}

}  // namespace kovanta::imaging
