// Painting a bitmap into a device context, and a device context whose drawing lands in a
// bitmap (for burning text and shapes into an image).
#pragma once

#include "imaging/bitmap.h"
#include "platform/gdi/dc.h"

#include <memory>

class QImage;

namespace kovanta::imaging {

// Draws the whole bitmap stretched into the logical rectangle `dst` of `dc`, limited to the
// logical rectangle `clip` (null: no limit beyond the DC's own clip region); right and bottom
// edges are exclusive, and nothing outside both is touched. Scaling is smooth; a bitmap drawn at
// its own size in device units lands pixel for pixel, also on an image with two image pixels
// per device unit. Every layout is drawn as stored: the orientation value is not applied, the
// fourth byte of the 32-bit layout is ignored, and the bitmap's region plays no part (callers
// free it before they paint). An empty or inverted `dst` draws nothing. The DC's state is left
// as it was. Throws kErrorInvalidBitmap for a bitmap without pixels and kErrorInvalidParameter
// for a DC without a handle or one that cannot draw the rows.
void PaintBitmap(CDC& dc, const Bitmap& bitmap, const RECT& dst, const RECT* clip);

// A device context on a bitmap: 96 dots per inch, one device unit per pixel, (0, 0) the top-left
// pixel. What is drawn lands in the bitmap's own rows: at once for the 32-bit layout, whose rows
// the context draws into; for the other layouts when the context ends (Release or the
// destructor), which writes back only the pixels the drawing changed (palette layouts take the
// nearest palette entry, 8-bit grey the luminance), so untouched pixels keep their exact
// values. The bitmap must stay in place, unresized, until then.
class BitmapDC {
public:
    // Throws kErrorInvalidBitmap for a bitmap without pixels and kErrorNoMemory when the
    // drawing surface cannot be had.
    explicit BitmapDC(Bitmap& bitmap);
    ~BitmapDC();
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;

    // The context; null once released.
    CDC* GetDC() { return dc_.m_hDC ? &dc_ : nullptr; }
    // Ends the context and writes what was drawn into the bitmap; later calls do nothing.
    void Release();

private:
    Bitmap* bitmap_;
    Bitmap work_;  // a 32-bit copy for the layouts that cannot be drawn into directly
    std::unique_ptr<QImage> surface_;
    CDC dc_;
};

}  // namespace kovanta::imaging
