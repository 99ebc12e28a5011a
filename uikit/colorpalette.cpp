/*
 * Turns an entry index of a palette into its colour and label, and finds the entry closest to a
 * given colour. A ColorPalette stores only its tone number, so its answers read the global swatch
 * tables at the moment of each call and follow later changes to them. The count that goes with the
 * tone bounds the index before a table is read, which keeps indexes 11 to 15 of the standard
 * colours away from the eleven-entry tables.
 */
#include "uikit/colorpalette.h"

#include <algorithm>
#include <limits>

#include "album/numbertext.h"
#include "data/ids/toolkit.h"
#include "platform/core/cstring.h"
#include "uikit/base/fontcustom.h"

int g_textTone = 0;
COLORREF g_greySwatches[kToneSwatchCount] = {};
COLORREF g_sepiaSwatches[kToneSwatchCount] = {};

namespace kovanta {

namespace {

constexpr COLORREF kStandard[kStandardColorCount] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The names when no language bundle gave them.
const char* const kEnglishNames[kStandardColorCount] = {
    "Black",       "Dark Red", "Dark Green", "Dark Yellow", "Dark Blue", "Dark Magenta",
    "Dark Cyan",   "Light Grey", "Medium Grey", "Red",     "Green",     "Yellow",
    "Blue",        "Magenta",  "Cyan",       "White"};

// A COLORREF is 0x00BBGGRR, so red is the low byte: 0x000080 in the table above is Dark Red and
// 0x800000 is Dark Blue.
int Red(COLORREF c) { return int(c & 0xFF); }
int Green(COLORREF c) { return int((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return int((c >> 16) & 0xFF); }

}  // namespace

COLORREF StandardColor(int index) {
    return index >= 0 && index < kStandardColorCount ? kStandard[index] : 0;
}

ColorPalette::ColorPalette(int tone) : tone_(tone == 1 || tone == 2 ? tone : 0) {}

COLORREF ColorPalette::At(int index) const {
    if (index < 0 || index >= Count()) return 0;
    if (tone_ == 1) return g_greySwatches[index];
    if (tone_ == 2) return g_sepiaSwatches[index];
    return kStandard[index];
}

std::string ColorPalette::Label(int index) const {
    if (index < 0 || index >= Count()) return {};
    if (tone_ == 0) {
        const CString& name = GetTextDefaults().colorNames[index];
        return name.IsEmpty() ? kEnglishNames[index] : name.GetString();
    }
    CString format;
    if (!format.LoadString(IDS_PERCENT_FORMAT)) format = "%i %%";
    return PercentLabel(format.GetString(), index);
}

int ColorPalette::Nearest(COLORREF color) const {
    int best = 0;
    // 2^24 lies above the largest possible squared distance, 3 x 255 x 255 = 195075, so entry 0 is
    // always taken first and the strict comparison below lets only a closer entry replace it.
    double bestDistance = 16777216.0;
    const int value = std::max({Red(color), Green(color), Blue(color)});
    for (int i = 0; i < Count(); ++i) {
        const COLORREF p = tone_ == 0 ? kStandard[i] : g_greySwatches[i];
        double dr, dg, db;
        if (tone_ == 2) {
            dr = dg = db = value - Red(p);
        } else {
            dr = Red(color) - Red(p);
            dg = Green(color) - Green(p);
            db = Blue(color) - Blue(p);
        }
        const double distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::string PercentLabel(const std::string& format, int index) {
    return FormatNumbers(format, {100 - 10 * index});
}

int MeasureSwatchWidth(int index, int sofar, int labelWidth, int listWidth) {
    int width = index == 0 ? listWidth : sofar;
    if (width + labelWidth > listWidth) width = width + labelWidth - listWidth;
    // The cast drops the fraction: a list 99 wide has a floor of 29, not 29.7.
    const int least = int(listWidth * 0.3);
    return std::max(width, least);
}

}  // namespace kovanta
