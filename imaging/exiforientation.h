// The orientation tag (0x0112) of an Exif block, as carried in a JPEG APP1 segment
// ("Exif\0\0" and a TIFF header with its first directory). Only this one tag is read or
// changed here; the full Exif reader lives elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace kovanta::imaging {

// The orientation 1..8 of the APP1 segment's first directory; 0 when the segment is not Exif or
// has no valid orientation. Never reads outside `app1`.
int ReadExifOrientation(std::string_view app1);
// Rewrites the orientation value in place; returns false when the segment has no orientation tag.
bool WriteExifOrientation(std::string& app1, int orientation);

}  // namespace kovanta::imaging
