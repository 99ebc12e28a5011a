// A fixture album for looking at the album view and for timing it: generated photos and an
// album of pages that show them, with a caption on each page, a cell whose file is missing on
// the first page and one whose file is no picture on the second, so their error states show too.
#pragma once

#include <string>
#include <vector>

namespace kovanta::fixture {

// Writes `count` JPEG photos of `width` x `height` into `folder` (made when missing), each a
// gradient of its own hue with a dark band whose place moves with the index; answers their
// paths, or an empty list when one could not be written.
std::vector<std::string> WritePhotos(const std::string& folder, int count, int width, int height);

// Writes an album of `pages` Letter pages to `path`, two photos and a caption per page, taking
// the photos in turn; FALSE when the album cannot be written.
bool WriteAlbum(const std::string& path, const std::vector<std::string>& photos, int pages);

}  // namespace kovanta::fixture
