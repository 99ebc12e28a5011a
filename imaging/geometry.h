// Copying parts, turning and mirroring bitmaps, and the orientation of stored pixels.
#pragma once

#include "imaging/bitmap.h"
#include "platform/core/wintypes.h"

namespace kovanta::imaging {

// A new bitmap holding the part of `source` inside `rect`, after the rectangle is normalised
// and clipped to the bitmap; kErrorInvalidParameter when nothing of it is inside.
Bitmap CopyRect(const Bitmap& source, const RECT& rect);

// Rotation by a multiple of 90 degrees given in hundredths of a degree, positive clockwise
// (9000 turns right, -9000 left); the bitmap's sides swap for a quarter turn, so no fill is
// needed. Other angles: kErrorInvalidParameter. The region is dropped.
void Rotate(Bitmap& bitmap, int hundredthsOfDegree);
// Left and right exchanged.
void Mirror(Bitmap& bitmap);
// Top and bottom exchanged.
void Flip(Bitmap& bitmap);

// Turns the pixels so that they are stored top-down, left to right, as the orientation field
// (Exif/TIFF 1..8) says they should be shown, and sets the field to 1.
void Reorient(Bitmap& bitmap);

// A point of the image as shown (upright) to the place of that pixel in the stored pixels of
// a bitmap with the given orientation, and back. Width and height are the stored sides.
POINT ShownToStored(POINT shown, int orientation, int width, int height);
POINT StoredToShown(POINT stored, int orientation, int width, int height);

}  // namespace kovanta::imaging
