// The skin's drawn artwork by name: the glyphs and pictures that the skin description's elements
// draw, and the colour mixing the faces share with them.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <map>
#include <string>

namespace kovanta::skin {

// a + (b - a) * t, channel by channel.
QColor Mix(const QColor& a, const QColor& b, double t);

// Draws a symbol in one colour into a square box.
using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;
const std::map<std::string, Glyph>& Glyphs();

// Answers a named colour of the element being drawn.
using Palette = std::function<QColor(const char*)>;
// Draws a picture into a square box on a transparent ground.
using PictureFn = std::function<void(QPainter&, const QRectF&, const Palette&)>;
const std::map<std::string, PictureFn>& Pictures();

}  // namespace kovanta::skin
