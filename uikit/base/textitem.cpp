/*
 * Converts point sizes to pixel heights with one rounding rule and builds an item's font from the
 * result.
 */
#include "uikit/base/textitem.h"

#include <cstdint>

#include "uikit/base/fontcustom.h"

TextItem::TextItem() {
    const TextDefaults& defaults = GetTextDefaults();
    textColor = defaults.text;
    backColor = defaults.background;
    size = defaults.size;
}

namespace kovanta {

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    // Half the divisor is added away from zero before the truncating division: 8 points at 96 dpi
    // is (768 + 36) / 72 = 11.
    const std::int64_t rounded = (product >= 0) == (c > 0) ? product + (c > 0 ? half : -half)
                                                           : product - (c > 0 ? half : -half);
    return int(rounded / c);
}

int PointsToPixels(int points, int dpi) { return MulDiv(points, dpi, 72); }

LONG TextCharHeight(int points, int dpi) { return -PointsToPixels(points, dpi); }

LOGFONT TextItemFont(const TextItem& item, int dpi) {
    LOGFONT font = item.font;
    font.lfWidth = 0;
    // Recomputing from points avoids rounding twice: 8 points at 300 dpi gives -33, whereas
    // scaling the screen height -11 would give -34.
    const bool followsSize =
        font.lfHeight == 0 || font.lfHeight == TextCharHeight(item.size, kScreenDpi);
    font.lfHeight = followsSize ? TextCharHeight(item.size, dpi)
                                : MulDiv(font.lfHeight, dpi, kScreenDpi);
    return font;
}

}  // namespace kovanta
