// Where the editor's image lands on a printed page, without windows: at a scale of its own
// resolution or fitted to the page, at the page's top-left corner or centred. Printing and the
// print preview both place the image with it, so the preview shows what the printer gets.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gdi/printdc.h"

namespace kovanta::editor {

enum PrintMode : int { kPrintScale = 0, kPrintFit = 1 };

struct PrintLayout {
    int mode = kPrintFit;
    int scale = 100;  // percent, in Scale mode
    bool centre = false;  // in Scale mode; Fit to Page always centres
};

struct PlacedImage {
    RECT rect{};           // in device pixels, from the printable area's top-left corner
    bool clipped = false;  // the image reaches beyond the printable area
};

// The image of `width` x `height` pixels at `xDpi` x `yDpi` (0: unknown, taken as 96) on
// `page`. In Scale mode one image pixel takes dpi / image resolution x scale / 100 device
// pixels; Fit to Page makes it as large as the printable area allows, keeping its proportions.
PlacedImage PlaceImageOnPage(const kovanta::PrinterPage& page, int width, int height, int xDpi,
                             int yDpi, const PrintLayout& layout);

}  // namespace kovanta::editor
