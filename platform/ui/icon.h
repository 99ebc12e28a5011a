// Icons: images with transparency behind an HICON handle. Icons made here live until
// DestroyIcon; the controls draw them scaled to their backing image's pixel ratio.
#pragma once

#include "platform/core/wintypes.h"

class QImage;

namespace kovanta::ui {

// An icon holding a copy of `image` (its device-pixel ratio kept); null for an empty image.
HICON CreateIconFromImage(const QImage& image);
// The image of an icon made here, or null.
const QImage* IconImage(HICON icon);

}  // namespace kovanta::ui

BOOL DestroyIcon(HICON icon);
