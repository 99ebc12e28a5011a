// The image-information reader with the means to show its lines: the Exif lines and the
// file-property lines written as markup for the rich-text pages.
#pragma once

#include <string>
#include <string_view>

#include "exif/imageinfo.h"

class CImageInfoDraw : public CImageInfo {
public:
    explicit CImageInfoDraw(
        const kovanta::exif::ExifTexts& texts = kovanta::exif::ExifTexts::Current());

    // The markup of the Exif lines of the last read: a paragraph per line that shows, section
    // headers in square brackets with a separator before each but the first, then the end mark.
    // The text stays valid until the next build or the object's end.
    const char* BuildMetaMarkup();
    // The markup of the file-property lines, labels padded to one width, then the end mark.
    const char* BuildPropertyMarkup();

private:
    std::string markup_;
};
