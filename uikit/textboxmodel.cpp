/*
 * Translates between an item's font and the pickers' entries. TextStyleIndex and TextSizeIndex
 * read the item to preselect an entry, and ApplyTextFontChoice writes a choice back into it. The
 * functions keep no state; the caller owns each item and font.
 */
#include "uikit/textboxmodel.h"

#include <cstdlib>
#include <vector>

#include "uikit/fontcombobox.h"

namespace kovanta {

namespace {

constexpr BYTE kOutTrueTypePrecision = 4;  // OUT_TT_PRECIS

}  // namespace

int TextStyleIndex(const LOGFONT& font) {
    const bool bold = font.lfWeight == FW_BOLD;
    if (font.lfItalic) return bold ? kStyleBoldItalic : kStyleItalic;
    return bold ? kStyleBold : kStyleRegular;
}

int TextSizeIndex(const TextItem& item, int dpi) {
    const std::vector<int>& sizes = FontPickerSizes();
    const LONG height = item.font.lfHeight;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Comparing magnitudes lets both signs match: if a listed size comes to 16 pixels, heights
        // 16 and -16 both select it.
        if (height == 0 ? sizes[i] == item.size : PointsToPixels(sizes[i], dpi) == std::abs(height))
            return int(i);
    }
    return height == 0 ? 0 : -1;
}

void ApplyTextFontChoice(TextItem& item, const TextFontChoice& choice, int dpi) {
    // Saved first, because taking the face overwrites the whole LOGFONT, height included.
    const LONG keptHeight = item.font.lfHeight;
    if (choice.face) item.font = *choice.face;
    item.font.lfCharSet = DEFAULT_CHARSET;
    item.font.lfOutPrecision = kOutTrueTypePrecision;
    if (choice.style == kStyleItalic || choice.style == kStyleBoldItalic) item.font.lfItalic = 1;
    if (choice.style == kStyleBold || choice.style == kStyleBoldItalic) item.font.lfWeight = FW_BOLD;
    if (choice.points > 0) {
        item.font.lfHeight = TextCharHeight(choice.points, dpi);
        // Width 0 lets GDI pick the width that suits the new height, instead of stretching the
        // glyphs to the face's old one.
        item.font.lfWidth = 0;
        item.size = choice.points;
    } else {
        item.font.lfHeight = keptHeight;
    }
}

BOOL SymbolEditFont(const LOGFONT& face, LOGFONT* editFont) {
    if (face.lfCharSet != SYMBOL_CHARSET || !editFont) return FALSE;
    *editFont = face;
    editFont->lfHeight = 0;
    editFont->lfWidth = 0;
    editFont->lfWeight = 0;
    return TRUE;
}

}  // namespace kovanta
