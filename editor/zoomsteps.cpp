/*
 * Plain arithmetic on percentages and pixel lengths that keeps no state; FittedSize gets its scale
 * from FitZoom, while ZoomedSize takes one from the caller.
 */
#include "editor/zoomsteps.h"

#include <algorithm>
#include <cmath>

namespace kovanta::editor {

double ZoomInStep(double z) {
    if (z >= 400) return 600;
    if (z > 100) return std::min(z + 100, 600.0);
    if (z == 100) return 200;
    if (z >= 64) return 100;
    return std::min(2 * z, 600.0);
}

double ZoomOutStep(double z) {
    if (z > 400) return 400;
    if (z == 400) return 300;
    if (z > 100) return z - 100;
    if (z == 100) return 64;
    if (z > 64) return 64;
    if (z == 64) return 32;
    return std::max(z / 2, kMinZoom);
}

double FitZoom(int width, int height, int clientWidth, int clientHeight) {
    // Lengths below 1 count as 1, so an empty picture cannot cause a division by zero.
    const double fx = clientWidth * 100.0 / std::max(width, 1);
    const double fy = clientHeight * 100.0 / std::max(height, 1);
    const double zoom = std::min(fx, fy);
    return zoom > 1 ? zoom : 1;
}

SIZE FittedSize(int width, int height, int clientWidth, int clientHeight) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double fx = clientWidth * 100.0 / width;
    const double fy = clientHeight * 100.0 / height;
    const double zoom = FitZoom(width, height, clientWidth, clientHeight);
    SIZE size;
    // The side with the smaller factor takes the client length itself, so truncation cannot
    // shorten it: 300 x 200 in 100 x 100 gives factors 33.3 and 50, hence 100 x 66.
    size.cy = fx > fy ? clientHeight : LONG(height * zoom * 0.01);
    size.cx = fx >= fy ? LONG(width * zoom * 0.01) : clientWidth;
    return size;
}

SIZE ZoomedSize(int width, int height, double zoom) {
    return SIZE{LONG(width * zoom * 0.01), LONG(height * zoom * 0.01)};
}

int RoundHalfAway(double value) {
    // 2.5 becomes 3 and -2.5 becomes -3.
    return int(value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

}  // namespace kovanta::editor
