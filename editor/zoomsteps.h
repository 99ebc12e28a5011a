// The image view's zoom arithmetic, without windows: the zoom ladder of the zoom commands and
// the picture's rectangle when it is fitted into the window or shown at a zoom.
#pragma once

#include "platform/core/wintypes.h"

namespace kovanta::editor {

// The zoom commands stay within these percentages; fitting may go down to 1 %.
constexpr double kMinZoom = 8.0;
constexpr double kMaxZoom = 600.0;

// From 100 the steps run 200, 300, 400, 600 up and 64, 32, 16, 8 down; any other zoom joins
// the ladder at its next step.
double ZoomInStep(double zoom);
double ZoomOutStep(double zoom);

// The zoom that fits a width x height picture into a client area (at least 1 %).
double FitZoom(int width, int height, int clientWidth, int clientHeight);
// The picture's size in the window: fitted, the limiting side fills the client area exactly;
// otherwise the sides scaled by zoom / 100, truncated.
SIZE FittedSize(int width, int height, int clientWidth, int clientHeight);
SIZE ZoomedSize(int width, int height, double zoom);

// Rounds halves away from zero, as every conversion between window and picture does.
int RoundHalfAway(double value);

}  // namespace kovanta::editor
