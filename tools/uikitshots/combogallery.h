// The drop-down controls' page of the gallery: the combo box, the colour picker (standard and
// grey tones) and the font pickers, each normal, focused and disabled, and each with its list
// open. With UIKITSHOTS_HOLD=combos in the environment it then shows them in a window of their
// own and runs until that window is closed, for a person to drive on a real display;
// UIKITSHOTS_HOLD=combos-low puts that window on the work area's bottom edge.
#pragma once

#include <QtGui/QImage>

#include <functional>

namespace kovanta::shots {

using SaveImage = std::function<bool(const QImage& image, const char* name)>;
bool ComboGallery(const SaveImage& save);

}  // namespace kovanta::shots
