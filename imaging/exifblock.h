// The camera's Exif data as the encoders write it back: a JPEG APP1 segment ("Exif\0\0" and
// TIFF data) told the size of the picture it now goes with and given a thumbnail made from that
// picture, and the Exif and GPS directories of such a segment moved into a TIFF file. Every
// directory, count and offset is checked against the block before it is used; a block that
// does not hold up is left as it is (JPEG) or not carried (TIFF).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"

namespace kovanta::imaging {

// The JPEG thumbnail the segment's second directory holds; empty without one.
std::string_view ExifThumbnail(std::string_view app1);

// Sets the pixel size in the Exif directory (ExifImageWidth, ExifImageHeight) to width x
// height and, when `thumbnail` is not empty, puts it in place of the segment's thumbnail (a
// segment without one stays without). False when `app1` is not an Exif segment whose
// directories lie inside it, or the result would not fit a segment; `app1` is then unchanged.
bool UpdateExifForPicture(std::string& app1, int width, int height, std::string_view thumbnail);

// A directory of the segment (the Exif directory, pointer tag 0x8769, or the GPS directory,
// 0x8825) rewritten in `order` to lie at `at` in another TIFF file, its values after it; the
// pixel size set as UpdateExifForPicture sets it. Entries of unknown types and the links to
// further directories are left out. Empty when the segment has no such directory or it does
// not hold up.
constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kGpsDirectoryTag = 0x8825;
std::string MoveExifDirectory(std::string_view app1, std::uint16_t pointerTag, std::uint32_t at,
                              ByteOrder order, int width, int height);

// The text tags of the segment's main directory a TIFF file carries in its own (description,
// make, model, software, date, artist, copyright), as (tag, text) pairs.
std::vector<std::pair<int, std::string>> ExifMainTexts(std::string_view app1);

// Whether the segment is Exif at all.
bool IsExifSegment(std::string_view app1);

}  // namespace kovanta::imaging
