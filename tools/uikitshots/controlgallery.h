// The gallery of the slider, spin box, gradient progress bar, edits, group boxes, list header
// and tab strips: each control as a real window in its states (normal, focused, disabled,
// pressed or selected where it has them), one sheet per kind of control.
#pragma once

#include <QtGui/QImage>

#include <functional>

// `save` writes one sheet under the given file name; true when every sheet was written.
bool ControlGallery(const std::function<bool(const QImage&, const char*)>& save);
