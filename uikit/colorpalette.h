// The colours the colour pickers offer. Three palettes, chosen by the process-wide tone: 0, the
// sixteen standard colours with their names; 1 and 2, the eleven swatches of the grey and of the
// sepia table, labelled 100 % down to 0 %. The editor sets the tone and fills both tables before
// it makes its pickers; they start as 0 and all black.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

constexpr int kToneSwatchCount = 11;
extern int g_textTone;
extern COLORREF g_greySwatches[kToneSwatchCount];
extern COLORREF g_sepiaSwatches[kToneSwatchCount];

namespace kovanta {

constexpr int kStandardColorCount = 16;

// The sixteen standard colours, black to white.
COLORREF StandardColor(int index);

// One palette: the tone it was made for and its entries.
class ColorPalette {
public:
    // The palette of `tone` as the tables hold it now (tones other than 1 and 2 count as 0).
    explicit ColorPalette(int tone);

    int Tone() const { return tone_; }
    int Count() const { return tone_ == 0 ? kStandardColorCount : kToneSwatchCount; }
    // Entry `index`; black outside the palette.
    COLORREF At(int index) const;
    // The label of entry `index`: the colour's name (the language's, else the English one) for
    // the standard colours, the percentage 100 - 10 x index in the bundle's format otherwise.
    std::string Label(int index) const;
    // The entry nearest to `color`: by the squared distance of red, green and blue against the
    // standard colours (tone 0) or the grey table (tone 1); for the sepia tone by the colour's
    // brightness (its HSV value) against the grey table's levels. Ties keep the lower index.
    int Nearest(COLORREF color) const;

private:
    int tone_;
};

// The percentage label of tone entry `index` in the bundle's `format`: its "%i" or "%d" takes
// 100 - 10 x index and "%%" becomes "%"; the format is never handed to printf.
std::string PercentLabel(const std::string& format, int index);

// The swatch width the colour list measures for item `index` in a list `listWidth` wide, from
// the width so far and the width of the item's label: item 0 starts from the list's width; a
// swatch and label wider than the list give up the excess; never below 30 % of the list.
int MeasureSwatchWidth(int index, int sofar, int labelWidth, int listWidth);

}  // namespace kovanta
