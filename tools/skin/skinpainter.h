// Drawing of the skin's elements: every face, frame piece, scroll-bar part and glyph is drawn in
// code from the description, so that no artwork is kept in the repository.
#pragma once

#include <QImage>

#include <string>

#include "tools/skin/skindescription.h"

namespace kovanta::skin {

// The element's picture: for "faces", all its faces side by side (or one above the other with
// dir=down); else the element at its size. With `alpha` the picture keeps its transparency
// (for icons), else it is opaque; an element with a `key` colour has that colour wherever the
// drawing leaves the background untouched. Throws std::runtime_error for an unknown kind,
// glyph, picture or state.
QImage PaintElement(const SkinDescription& skin, const ElementSpec& element, bool alpha = false);

// The element's whole size in the atlas.
QSize ElementSize(const ElementSpec& element);

}  // namespace kovanta::skin
