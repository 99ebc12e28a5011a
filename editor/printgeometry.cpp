/*
 * Sizes an image in device pixels, by fitting it to the printable area or from its resolution,
 * then positions it and tests whether it sticks out.
 */
#include "editor/printgeometry.h"

#include <algorithm>

#include "editor/imagesizemodel.h"

namespace kovanta::editor {

PlacedImage PlaceImageOnPage(const kovanta::PrinterPage& page, int width, int height, int xDpi,
                             int yDpi, const PrintLayout& layout) {
    PlacedImage placed;
    if (width <= 0 || height <= 0) return placed;
    // Whole-number arithmetic, so that sizes truncate exactly; a side beyond what a coordinate
    // holds is cut there.
    using Wide = long long;
    const Wide pageW = page.printableWidth, pageH = page.printableHeight;
    Wide w = 0, h = 0;
    if (layout.mode == kPrintFit) {
        // Comparing cross products finds the tighter side without dividing: 3000 x 2000 on a 2400
        // x 3200 page gives 4800000 <= 9600000, so the width is filled and the height becomes
        // 1600.
        if (pageW * height <= pageH * width) {
            w = pageW;
            h = Wide(height) * pageW / width;
        } else {
            h = pageH;
            w = Wide(width) * pageH / height;
        }
    } else {
        const Wide scale = std::clamp(layout.scale, 1, 10000);
        const Wide xRes = xDpi > 0 ? xDpi : kUnknownResolutionPpi;
        const Wide yRes = yDpi > 0 ? yDpi : kUnknownResolutionPpi;
        w = Wide(width) * page.dpiX * scale / (100 * xRes);
        h = Wide(height) * page.dpiY * scale / (100 * yRes);
    }
    const LONG rw = LONG(std::min<Wide>(w, 1 << 30)), rh = LONG(std::min<Wide>(h, 1 << 30));
    LONG left = 0, top = 0;
    if (layout.mode == kPrintFit || layout.centre) {
        left = LONG((page.printableWidth - rw) / 2);
        top = LONG((page.printableHeight - rh) / 2);
    }
    placed.rect = RECT{left, top, left + rw, top + rh};
    // Both ends need the test: centring an image one pixel too wide truncates -1 / 2 to left 0,
    // and only the right edge then shows the overhang.
    placed.clipped = left < 0 || top < 0 || left + rw > page.printableWidth ||
                     top + rh > page.printableHeight;
    return placed;
}

}  // namespace kovanta::editor
