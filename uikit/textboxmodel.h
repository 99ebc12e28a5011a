// What the text box dialog's pickers make of the text object it edits, without windows: the
// style and size entries an item opens with, the item font the chosen face, style and size give,
// and the font the text edit shows a symbol face in.
#pragma once

#include "uikit/base/textitem.h"

namespace kovanta {

// The style picker's entries.
enum TextStyle { kStyleRegular = 0, kStyleItalic = 1, kStyleBold = 2, kStyleBoldItalic = 3 };

// The style entry of a font: bold means a weight of exactly 700.
int TextStyleIndex(const LOGFONT& font);

// The size picker's entry for `item` on a screen of `dpi`: the size whose pixels are the
// magnitude of the font's height (a character height, or the cell height older albums stored);
// -1 when no size is (a font from a screen of another resolution). A font without a height
// opens at the item's own size, or at the first entry when that size is not listed.
int TextSizeIndex(const TextItem& item, int dpi);

// The pickers' choice. No face: the item keeps its face font. No size (points 0): the item
// keeps its height and size.
struct TextFontChoice {
    const LOGFONT* face = nullptr;
    int style = -1;  // a TextStyle, or -1 for none
    int points = 0;
};

// The item's font becomes the face's font with the chosen style (italic, weight 700; the face's
// own italic and weight stand otherwise), the default character set and TrueType precision; a
// chosen size gives the height by the height rule at `dpi` and becomes the item's size.
void ApplyTextFontChoice(TextItem& item, const TextFontChoice& choice, int dpi);

// The font the text edit shows its text in for a face: a symbol face's own font with height,
// width and weight 0, so that the text shows as its symbols. FALSE for every other face, which
// the edit shows in the GUI font.
BOOL SymbolEditFont(const LOGFONT& face, LOGFONT* editFont);

}  // namespace kovanta
