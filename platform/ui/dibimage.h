// Bitmaps of the resource bundles: a packed device-independent bitmap (the header, its colour
// table, then the pixels) read into an image.
#pragma once

#include <QtGui/QImage>

#include <string_view>

namespace kovanta::ui {

// The image of a packed bitmap (uncompressed, 1 to 32 bits), or a null image when the bytes are
// not one that can be drawn: short, a header size, depth or compression outside what the
// drawing calls take, a colour table or pixel rows beyond the end.
QImage ReadPackedDib(std::string_view bytes);

}  // namespace kovanta::ui
