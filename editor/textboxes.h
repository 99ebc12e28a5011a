// The text boxes of an edited image: where a box lies and how it is drawn, at any scale, by
// the one rule every drawing shares. The view draws the boxes over the picture at its zoom,
// the text box dialog's preview over a reduced copy, and a save or a print burns them into a
// copy of the image at its own pixels. A box's font height follows its point size on a
// 96-dpi screen (TextItemFont), scaled by the device pixels one image pixel takes, so that the
// text covers the same image pixels wherever it is drawn.
#pragma once

#include <vector>

#include "imaging/bitmap.h"
#include "platform/gdi/dc.h"
#include "uikit/base/textitem.h"

namespace kovanta::editor {

// The colour a box's text or ground shows in a tone: grey takes the luminance
// truncate(0.587 G + 0.114 B + 0.299 R) in all three channels; sepia keeps the colour's HSV
// value with hue 40 and saturation 76; normal keeps the colour.
COLORREF ToneColour(COLORREF colour, int tone);
// The grey and sepia swatches the text box dialog offers under those tones: eleven levels
// 0, 25, 51, ... 255.
void FillToneSwatches(COLORREF grey[11], COLORREF sepia[11]);

// The font that draws `item` where one image pixel is `scale` device units: the height of the
// screen rule times the scale, rounded half away from zero, and never 0.
LOGFONT TextBoxFont(const TextItem& item, double scale);

// The box's rectangle where one image pixel is `scale` device units and image pixel (0, 0)
// lies at `origin`: as wide as its widest line and as high as its lines, its top-left corner at
// origin + truncate(position x scale). Measured on a screen context.
RECT TextBoxRect(const TextItem& item, double scale, POINT origin);
// Draws `item` into `dc` as above, its colours in `tone`, cut to `clip` (where the image lies
// in `dc`): an opaque box fills its rectangle with its ground first. Answers the rectangle.
RECT DrawTextBox(CDC& dc, const TextItem& item, int tone, double scale, POINT origin,
                 const RECT& clip);
// Draws the boxes in their order into the bitmap's own pixels.
void BurnTextBoxes(kovanta::imaging::Bitmap& bitmap, const std::vector<TextItem>& items, int tone);

// The boxes of a picture resized from one size to another: each keeps its place on the picture
// and its point size scales with the height, so it covers the same part of the picture.
std::vector<TextItem> ScaleTextBoxes(const std::vector<TextItem>& items, int fromWidth,
                                     int fromHeight, int toWidth, int toHeight);

// The boxes a crop to `crop` (image pixels) keeps: those that meet it, moved by minus its
// top-left corner; the others are dropped.
std::vector<TextItem> CropTextBoxes(const std::vector<TextItem>& items, const RECT& crop);

}  // namespace kovanta::editor
