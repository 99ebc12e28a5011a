// TextItem: one text object as the text box dialog edits it (its text, font, colours, point size,
// transparency and paragraph alignment) and as the programs draw it; and the one rule that turns
// a point size into a font height, which every drawing of a text object goes through, so that
// the dialog's preview, the album's cells and a saved image show the same text at the same size.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"
#include "platform/gdi/gdidefs.h"

struct TextItem {
    // The text-tool defaults of the toolkit's text settings: black text on white, 8 points,
    // transparent, left-aligned, no font yet (all zero).
    TextItem();

    int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justify
    LOGFONT font{};
    CString text;
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    int size = 8;  // points
    BOOL transparent = TRUE;
    // The owner's: the dialog never reads or writes them.
    POINT position{};
    RECT rect{};
};

namespace kovanta {

// Screens and the bitmaps drawn for them have 96 dots per inch.
constexpr int kScreenDpi = 96;

// a x b / c rounded half away from zero; -1 for a zero divisor.
int MulDiv(int a, int b, int c);
// The pixels `points` take at `dpi`.
int PointsToPixels(int points, int dpi);
// The height rule: the character height (negative LOGFONT height) of `points` at `dpi`.
LONG TextCharHeight(int points, int dpi);

// The font that draws `item` on a device of `dpi` dots per inch, width 0. Its height follows the
// item's point size (TextCharHeight), unless the item's font carries a height of its own that
// its size does not give on the screen (a cell made on a screen of another resolution, whose
// height the dialog keeps): that height is the height on the screen, scaled to `dpi`.
LOGFONT TextItemFont(const TextItem& item, int dpi);

}  // namespace kovanta
