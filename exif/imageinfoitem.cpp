/*
 * Keeps the value and display text of one information line, whose present flag decides whether an
 * Exif line shows.
 */
#include "exif/imageinfoitem.h"

#include <climits>
#include <cmath>

#include "exif/exiftables.h"
#include "exif/exiftexts.h"

namespace kovanta::exif {

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined; -3.9 gives -3 and 1e12 gives INT_MAX.
int ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

}  // namespace kovanta::exif

void CImageInfoItem::SetText(const std::string& newText) {
    text = newText;
    present = true;
}

void CImageInfoItem::SetValue(double number) {
    value = number;
    present = true;
}

void CImageInfoItem::SetValue(const CImageInfoItem& other) {
    text = other.text;
    value = other.value;
    length = other.length;
    present = other.present;
}

bool CImageInfoItem::IsHidden() const {
    if (kind == kovanta::exif::kHeaderLine) return false;
    return !(kind == kovanta::exif::kExifLine && present);
}

std::string CImageInfoItem::LookupValueText() {
    // Without a text source the stored text stands; neither path touches present.
    if (!texts) return text;
    text = texts->LookupValue(tag, kovanta::exif::ClampToInt(value));
    return text;
}
