// Setting, asking and freeing a bitmap's region (the part that processing and fills change).
#pragma once

#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "imaging/region.h"

namespace kovanta::imaging {

// `mode` is kRegionSet (the shape) or kRegionSetInverse (everything outside it); any other
// mode fails with kErrorInvalidParameter. A region is kept in bitmap coordinates and may
// reach outside the bitmap; only its pixels inside count.
inline void SetRectRegion(Bitmap& bitmap, const RECT& rect, int mode) {
    if (mode != kRegionSet && mode != kRegionSetInverse) throw ImagingError(kErrorInvalidParameter);
    bitmap.region = Region::MakeRectangle(rect, mode == kRegionSetInverse);
}
inline void SetEllipseRegion(Bitmap& bitmap, const RECT& rect, int mode) {
    if (mode != kRegionSet && mode != kRegionSetInverse) throw ImagingError(kErrorInvalidParameter);
    bitmap.region = Region::MakeEllipse(rect, mode == kRegionSetInverse);
}
inline bool HasRegion(const Bitmap& bitmap) { return bitmap.region.IsSet(); }
// The bounds of the region's pixels inside the bitmap. Without a region every pixel counts, as
// it does for processing and fills, so the answer is the whole bitmap.
inline RECT RegionBounds(const Bitmap& bitmap) {
    if (!bitmap.region.IsSet()) return RECT{0, 0, bitmap.Width(), bitmap.Height()};
    return bitmap.region.Bounds(bitmap.Width(), bitmap.Height());
}
inline void FreeRegion(Bitmap& bitmap) { bitmap.region = Region(); }

}  // namespace kovanta::imaging
