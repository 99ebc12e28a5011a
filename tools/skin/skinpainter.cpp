/*
 * Turns one element of the skin description into a picture. PaintElement looks the element's kind
 * up in a table of Painter methods, runs the chosen one on a Painter that refers to the
 * description and the element, and compares the result's size with ElementSize. The drawing
 * methods read options with defaults through Opt and fixed palette colours through C. Faults found
 * here go through Fail, so the exception names the element and its line. An element with a key
 * colour is painted three times, and the pictures are compared pixel by pixel to find its
 * background.
 */
#include "tools/skin/skinpainter.h"
#include "tools/skin/skinartwork.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kovanta::skin {
namespace {

[[noreturn]] void Fail(const ElementSpec& e, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(e.line) + ": " + e.name + ": " + what);
}

// Empty items are dropped, so "normal,,hover," gives two items and an empty text gives none.
// Blanks are kept: " hover" would not match the name "hover". Faces and ElementSize both count
// states through this function, which keeps their counts equal.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// ---- faces ----

enum class State { Normal, Pressed, Focused, Disabled, Hover };

// Two states have a second spelling. The place of a face in the strip comes from its position in
// the states list, not from the order of the enum.
State ParseState(const ElementSpec& e, const std::string& s) {
    if (s == "normal") return State::Normal;
    if (s == "pressed" || s == "click") return State::Pressed;
    if (s == "focused") return State::Focused;
    if (s == "disabled") return State::Disabled;
    if (s == "hover" || s == "over") return State::Hover;
    Fail(e, "unknown state " + s);
}

struct Painter {
    const SkinDescription& skin;
    const ElementSpec& e;

    // Reads the palette directly, so an element's options cannot replace a colour asked for here.
    // The line in the error is that of the element needing the colour, as the missing colour has
    // no line of its own.
    QColor C(const std::string& name) const {
        const auto it = skin.colours.find(name);
        if (it == skin.colours.end()) Fail(e, "the description lacks the colour " + name);
        return it->second;
    }
    // Looks at the element's option first and takes the fallback, a colour name, when the option
    // is absent. Use it where a description line may override the colour, and C where it may not.
    QColor Opt(const std::string& key, const std::string& fallback) const {
        return skin.Colour(e, key, fallback);
    }

    // Leaves its gradient brush and border pen set on the painter, so a caller that draws on must
    // set its own.
    void RoundFace(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
                   const QColor& border, double radius) const {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(QPen(border, 1));
        // The half-pixel inset puts the middle of the one-pixel pen on pixel centres, which keeps
        // the border sharp and inside the face. On a face 18 wide the outline runs from 0.5 to
        // 17.5 and covers columns 0 and 17.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    // Paints in layers: the background over the whole face, then the body for style and state,
    // then the glyph. An element without a glyph stops after the body.
    void Face(QPainter& p, const QRect& face, State state) const {
        const std::string glyphName = e.Option("glyph");
        if (!glyphName.empty() && !Glyphs().count(glyphName)) Fail(e, "unknown glyph " + glyphName);
        const std::string style = e.Option("style", "push");
        const QColor bg = Opt("bg", "body");
        p.fillRect(face, bg);
        // The default radius follows the shorter side: an 18x18 face gets 3, a 60x12 face gets 2.
        // A radius option replaces either.
        const double radius =
            e.IntOption("radius", std::min(face.width(), face.height()) >= 14 ? 3 : 2);
        QColor glyph = Opt("glyphColour", "glyph");
        const QRectF r(face);
        if (style == "push" || style == "strong") {
            const bool strong = style == "strong";
            const std::string base = strong ? "strong" : "face";
            switch (state) {
                case State::Normal:
                    RoundFace(p, r, C(base + "Top"), C(base + "Bottom"), C(base + "Border"),
                              radius);
                    break;
                case State::Hover:
                    RoundFace(p, r, C(base + "HoverTop"), C(base + "HoverBottom"), C("accentLight"),
                              radius);
                    break;
                case State::Pressed:
                    RoundFace(p, r, C(base + "PressedTop"), C(base + "PressedBottom"), C("accent"),
                              radius);
                    break;
                case State::Focused:
                    RoundFace(p, r, C(base + "Top"), C(base + "Bottom"), C("accent"), radius);
                    // RoundFace has left its gradient brush set. Without this reset the inner ring
                    // would be filled again over the body.
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(C("accentLight"), 1));
                    // The second ring lies one pixel inside the border, and its radius is one less
                    // so that the two curves stay parallel.
                    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
                    break;
                case State::Disabled:
                    RoundFace(p, r, C("disabledTop"), C("disabledBottom"), C("disabledBorder"),
                              radius);
                    break;
            }
        } else if (style == "flat" || style == "caption") {
            const bool caption = style == "caption";
            // The hot option is read for captions alone. For "flat" the colour stays invalid,
            // which does no harm because the branches using it are all under the caption test.
            const QColor hot = caption ? Opt("hot", "accentLight") : QColor();
            switch (state) {
                // A normal face of these styles has no body: the background filled above shows,
                // with the glyph on it. The disabled state below does the same.
                case State::Normal:
                    break;
                case State::Hover:
                    if (caption)
                        RoundFace(p, r, Mix(hot, Qt::white, 0.25), hot, Mix(hot, Qt::white, 0.4),
                                  radius);
                    else
                        RoundFace(p, r, C("faceHoverTop"), C("faceHoverBottom"), C("accentLight"),
                                  radius);
                    break;
                case State::Pressed:
                    if (caption)
                        RoundFace(p, r, Mix(hot, Qt::black, 0.3), Mix(hot, Qt::black, 0.15),
                                  Mix(hot, Qt::black, 0.4), radius);
                    else
                        RoundFace(p, r, C("facePressedTop"), C("facePressedBottom"), C("accent"),
                                  radius);
                    break;
                case State::Focused:
                    p.setBrush(Qt::NoBrush);
                    p.setPen(
                        QPen(caption ? Mix(bg, Qt::white, 0.5) : C("accentLight"), 1, Qt::DotLine));
                    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
                    break;
                case State::Disabled:
                    break;
            }
        } else {
            Fail(e, "unknown face style " + style);
        }
        if (glyphName.empty()) return;
        const auto it = Glyphs().find(glyphName);
        if (it == Glyphs().end()) Fail(e, "unknown glyph " + glyphName);
        // The inset is a percentage of the shorter side, taken off at both ends. With the default
        // 22 an 18x18 face leaves 18 * (1 - 0.44) = 10.08 pixels for the glyph; 50 would leave
        // nothing.
        const double inset = e.IntOption("inset", 22) / 100.0;
        const double side = std::min(face.width(), face.height()) * (1 - 2 * inset);
        QRectF box(0, 0, side, side);
        box.moveCenter(r.center());
        // A pressed glyph moves half a pixel right and down, so it seems to sink with the face.
        if (state == State::Pressed) box.translate(0.5, 0.5);
        if (state != State::Disabled) {
            // The glyph function gets the painter itself, so whatever pen, brush or transform it
            // sets is undone here before the next drawing.
            p.save();
            it->second(p, box, glyph);
            p.restore();
            return;
        }
        // A disabled glyph: drawn on a layer of its own, then turned grey and faded toward the
        // face, so that glyphs with colours of their own fade like the rest.
        QImage layer(face.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the layer is cleared before drawing. Its format
        // is not premultiplied, which lets the loop below replace the colour of a pixel and keep
        // its alpha as it is.
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before the layer's pixels are changed directly.
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            // The glyph's box is in the coordinates of the whole strip, while the layer starts at
            // 0,0. For the fourth face of an 18-pixel strip this moves x = 54 to 0.
            lp.translate(-face.topLeft());
            it->second(lp, box, glyph);
        }
        const QColor faded = C("glyphDisabled");
        for (int y = 0; y < layer.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
            for (int x = 0; x < layer.width(); ++x) {
                const int grey = qGray(row[x]);
                // The weight of white grows with the brightness of the glyph: grey 80 or darker
                // gives 0, 200 gives 0.3 and 255 gives about 0.44. Light and dark parts of a
                // coloured glyph thus stay distinguishable after fading.
                const QColor c = Mix(faded, Qt::white, std::clamp((grey - 80) / 400.0, 0.0, 0.6));
                row[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(row[x]));
            }
        }
        p.drawImage(face.topLeft(), layer);
    }

    // Lays one face per listed state along the strip, in list order. The default list must be the
    // same as in ElementSize, which sets the size of the picture: five faces of 18x18 make 90x18,
    // with the hover face at x = 72.
    QImage Faces() const {
        std::vector<std::string> states =
            SplitList(e.Option("states", "normal,pressed,focused,disabled,hover"));
        const bool down = e.Option("dir", "across") == "down";
        const QSize whole = ElementSize(e);
        QImage image(whole, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < states.size(); ++i) {
            const QPoint at =
                down ? QPoint(0, int(i) * e.size.height()) : QPoint(int(i) * e.size.width(), 0);
            p.save();
            // The clip keeps a glyph or a smoothed edge that reaches past its face from marking
            // the neighbouring one.
            p.setClipRect(QRect(at, e.size));
            try {
                Face(p, QRect(at, e.size), ParseState(e, states[i]));
            } catch (...) {
                // Restores before passing the exception on, so that the painter is not destroyed
                // with a saved state still open.
                p.restore();
                throw;
            }
            p.restore();
        }
        return image;
    }

    // A piece of a rounded border: `lines` are one pixel each from the outer side inwards, the
    // rest is `inside`; corners are quarter circles of the piece's size.
    QImage Border() const {
        const std::string part = e.Option("part");
        const QColor outside = Opt("outside", "body"), inside = Opt("inside", "panel");
        std::vector<QColor> lines;
        // The order of the names matters: the first is the outermost pixel line. Two names give a
        // border two pixels thick.
        for (const std::string& name : SplitList(e.Option("lines", "panelBorder"))) {
            ElementSpec one = e;  // the colour read as an option, so that faults name the line
            one.options = {{"line", name}};
            lines.push_back(skin.Colour(one, "line"));
        }
        const int w = e.size.width(), h = e.size.height();
        // Maps a distance from the outer edge to a colour. With two lines, depth 0 and 1 take them
        // and 2 or more is the inside. The negative case must be tested first, since the cast to
        // an unsigned index could not represent it.
        auto depthColour = [&](double depth) {
            if (depth < 0) return outside;
            const std::size_t i = std::size_t(depth);
            return i < lines.size() ? lines[i] : inside;
        };
        QImage image(e.size, QImage::Format_RGB32);
        // Each pixel is the mean of 16 samples, taken at 0.125, 0.375, 0.625 and 0.875 along both
        // axes. This smooths the curves of the corners, while straight pieces come out exact
        // because their lines fall on whole pixels.
        const int n = 4;  // supersampling per axis
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double r = 0, g = 0, b = 0;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        const double px = x + (sx + 0.5) / n, py = y + (sy + 0.5) / n;
                        double depth;
                        if (part == "top")
                            depth = py;
                        else if (part == "bottom")
                            depth = h - py;
                        else if (part == "left")
                            depth = px;
                        else if (part == "right")
                            depth = w - px;
                        else {
                            // The circle's centre is the corner of the piece that faces the panel,
                            // for "tl" the bottom right one. In an 8x8 "tl" piece the sample at
                            // 0.125,0.125 lies 11.14 from it, so its depth is -3.14 and it is
                            // outside. At 0.125,7.875 the depth is about 0.12, the first line, as
                            // in the "left" piece it joins.
                            const double radius = std::min(w, h);
                            const double cx = part == "tl" || part == "bl" ? w : 0;
                            const double cy = part == "tl" || part == "tr" ? h : 0;
                            depth = radius - std::hypot(px - cx, py - cy);
                            // Reached for any name that is not a straight side, so a missing or
                            // misspelt part fails at the first sample.
                            if (part != "tl" && part != "tr" && part != "bl" && part != "br")
                                Fail(e, "unknown border part " + part);
                        }
                        const QColor c = depthColour(std::floor(depth));
                        r += c.redF();
                        g += c.greenF();
                        b += c.blueF();
                    }
                image.setPixelColor(
                    x, y,
                    QColor::fromRgbF(float(r / (n * n)), float(g / (n * n)), float(b / (n * n))));
            }
        return image;
    }

    // Scroll-bar track and thumb parts; `orient` v or h; the thumb is 2 pixels narrower than
    // the bar on each side.
    QImage Scroll() const {
        // Any orient value other than "v" is drawn as a horizontal bar.
        const bool vertical = e.Option("orient", "v") == "v";
        const std::string part = e.Option("part");
        const QColor track = Opt("track", "track"), edge = Opt("trackEdge", "trackEdge");
        const QColor thumbTop = Opt("thumb", "thumb"),
                     thumbBorder = Opt("thumbBorder", "thumbBorder");
        // Work in vertical coordinates and turn the picture for a horizontal bar.
        const QSize size = vertical ? e.size : e.size.transposed();
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const int w = size.width(), h = size.height();
        // The grip is a dark line on the first row and a light one on the last, over the plain
        // thumb colour. When it is one pixel high the light line is left out, as it would cover
        // the dark one.
        if (part == "grip") {
            p.fillRect(image.rect(), thumbTop);
            p.setPen(Mix(thumbBorder, thumbTop, 0.2));
            p.drawLine(QPointF(0.5, 0.5), QPointF(w - 0.5, 0.5));
            if (h > 1) {
                p.setPen(Mix(thumbTop, Qt::white, 0.7));
                p.drawLine(QPointF(0.5, h - 0.5), QPointF(w - 0.5, h - 0.5));
            }
        } else {
            p.fillRect(image.rect(), track);
            p.setPen(edge);
            p.drawLine(QPointF(0.5, 0), QPointF(0.5, h));
            p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));
            QLinearGradient g(QPointF(2, 0), QPointF(w - 2, 0));
            g.setColorAt(0, Mix(thumbTop, Qt::white, 0.35));
            g.setColorAt(1, thumbTop);
            p.setBrush(g);
            p.setPen(QPen(thumbBorder, 1));
            // With a bar 16 wide the thumb's outline runs from 2.5 to 13.5, which covers columns 2
            // to 13, and the radius is 5.5, half the thumb's width. The caps and the middle share
            // these values, so their sides line up.
            const double left = 2.5, right = w - 2.5, radius = (right - left) / 2;
            if (part == "capstart") {
                // The rectangle is three times as high as the piece, so its lower corners fall
                // outside the picture and the sides run off the bottom edge. Limiting the vertical
                // radius to h - 0.5 lets the whole curve finish inside the cap.
                p.drawRoundedRect(QRectF(left, 0.5, right - left, h * 3.0), radius,
                                  std::min(radius, h - 0.5));
            } else if (part == "capend") {
                // The mirror case: the rectangle starts two heights above the picture and ends at
                // h - 0.5, so just the lower rounding is visible.
                p.drawRoundedRect(QRectF(left, -h * 2.0, right - left, h * 3.0 - 0.5 + 0.0), radius,
                                  std::min(radius, h - 0.5));
            } else if (part == "middle") {
                // Top and bottom edges lie one pixel outside the picture, so repeated middle
                // pieces join without lines across the thumb.
                p.drawRect(QRectF(left, -1, right - left, h + 2));
            } else if (part != "track") {
                // The part "track" is accepted and adds nothing to the track already drawn.
                Fail(e, "unknown scroll part " + part);
            }
        }
        // Painting must be finished before the image is read by transformed() or returned.
        p.end();
        // The matrix swaps x and y, which mirrors the picture in its diagonal instead of rotating
        // it. The top cap becomes the left one, the light left side of the thumb becomes its top,
        // and the size is that of the element again.
        return vertical ? image : image.transformed(QTransform(0, 1, 1, 0, 0, 0));
    }

    // A strip of tab headers: trapezoids of `width` pixels, `step` apart, the right side slanted
    // by `slant`; the selected tab is drawn last and joins the page below.
    QImage Tabs() const {
        QImage image(e.size, QImage::Format_RGB32);
        image.fill(Opt("bg", "body"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const int count = e.IntOption("count", 2), selected = e.IntOption("selected", 0);
        // The default step is 25 less than the width, so neighbouring tabs overlap and the slanted
        // side of one lies over the start of the next.
        const int width = e.IntOption("width", 112), step = e.IntOption("step", 87);
        const int slant = e.IntOption("slant", 20);
        const int h = e.size.height();
        const QColor page = Opt("page", "panel"), border = Opt("border", "panelBorder");
        const QColor off = Opt("off", "faceBottom");
        auto tab = [&](int i) {
            const double x = i * step + 0.5;
            QPainterPath path;
            // The path starts and ends one pixel below the picture and is left open, so the
            // outline has no line along the foot. Filling closes it anyway.
            path.moveTo(x, h + 1);
            path.lineTo(x, 3.5);
            path.quadTo(x, 0.5, x + 3, 0.5);
            path.lineTo(x + width - 1 - slant - 3, 0.5);
            path.quadTo(x + width - 1 - slant, 0.5, x + width - 1 - slant + 2, 2.5);
            path.lineTo(x + width - 1, h + 1);
            return path;
        };
        // flat=yes: each tab one colour, so that a caption drawn on a box of that colour
        // stands on the tab without a patch around it.
        const bool flat = e.Option("flat") == "yes";
        // Goes from the last tab to the first, so each tab covers the left edge of its right-hand
        // neighbour. The selected one is skipped here, as it must lie on top of both its
        // neighbours.
        for (int i = count - 1; i >= 0; --i) {
            if (i == selected) continue;
            QLinearGradient g(0, 0, 0, h);
            g.setColorAt(0, flat ? off : Mix(off, Qt::white, 0.5));
            g.setColorAt(1, off);
            p.setBrush(g);
            p.setPen(QPen(border, 1));
            p.drawPath(tab(i));
        }
        // The page's border comes after the other tabs and before the selected one, whose fill
        // then covers the line over its own width and leaves it open to the page.
        p.setPen(border);
        p.drawLine(QPointF(0, h - 0.5), QPointF(e.size.width(), h - 0.5));
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, flat ? page : Mix(page, Opt("accentLight", "accentLight"), 0.12));
        // The gradient ends halfway down, so the lower half is the plain page colour and meets the
        // page without a visible step.
        g.setColorAt(0.5, page);
        p.setBrush(g);
        p.setPen(QPen(border, 1));
        p.drawPath(tab(selected));
        // The selected tab's accent line along its top.
        p.setPen(QPen(C("accent"), 1.5));
        // The line spans the straight top of the path in tab(): with the defaults and tab 0, from
        // 3.5 to 88.5. Both ends depend on the curve sizes there, so change them together.
        const double x = selected * step + 0.5;
        p.drawLine(QPointF(x + 3, 1), QPointF(x + width - slant - 4, 1));
        return image;
    }

    // Tabs side by side on a dark band, the selected one lighter (captions are drawn over it).
    QImage BandTabs() const {
        QImage image(e.size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor band = Opt("band", "accentDark"), on = Opt("on", "accent");
        QLinearGradient bg(0, 0, 0, e.size.height());
        bg.setColorAt(0, Mix(band, Qt::black, 0.15));
        bg.setColorAt(1, band);
        p.fillRect(image.rect(), bg);
        const int count = e.IntOption("count", 3), selected = e.IntOption("selected", 0);
        // Kept as a fraction, so a band that does not divide evenly has no leftover strip at its
        // end: 200 pixels for 3 tabs give 66.67 each.
        const double w = double(e.size.width()) / count;
        for (int i = 0; i < count; ++i) {
            // Leaves a gap of three pixels between neighbours. The rectangle is as high as the
            // whole band but starts at 3.5, so its lower edge falls outside the picture and the
            // tab looks open at the foot.
            const QRectF r(i * w + 1.5, 3.5, w - 3, e.size.height());
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            const QColor c = i == selected ? on : Mix(band, Qt::white, 0.12);
            g.setColorAt(0, Mix(c, Qt::white, 0.25));
            g.setColorAt(1, c);
            p.setBrush(g);
            p.setPen(QPen(Mix(c, Qt::black, 0.3), 1));
            p.drawRoundedRect(r, 4, 4);
        }
        return image;
    }

    QImage Dot() const {
        QImage image(e.size, QImage::Format_RGB32);
        image.fill(Opt("bg", "body"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // With a ring, a lighter disc with an accent outline fills the element and the coloured
        // dot sits two pixels inside it. Without one, the dot fills the element and gets a darker
        // outline of its own colour.
        if (e.Option("ring") == "yes") {
            p.setPen(QPen(C("accent"), 1));
            p.setBrush(C("faceHoverTop"));
            p.drawEllipse(r);
            p.setBrush(Opt("colour", "glyph"));
            p.setPen(Qt::NoPen);
            p.drawEllipse(r.adjusted(2, 2, -2, -2));
        } else {
            p.setPen(QPen(Mix(Opt("colour", "glyph"), Qt::black, 0.3), 1));
            p.setBrush(Opt("colour", "glyph"));
            p.drawEllipse(r);
        }
        return image;
    }

    QImage Swatch() const {
        QImage image(e.size, QImage::Format_RGB32);
        image.fill(Opt("bg", "body"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const bool pressed = e.Option("state") == "pressed";
        RoundFace(p, QRectF(image.rect()), pressed ? C("facePressedTop") : C("faceTop"),
                  pressed ? C("facePressedBottom") : C("faceBottom"),
                  pressed ? C("accent") : C("faceBorder"), 3);
        // Leaves four pixels on each side of the shorter dimension: a 24x20 element gets a wheel
        // 12 across. Both dimensions must exceed 8 for there to be a wheel.
        const double side = std::min(e.size.width(), e.size.height()) - 8;
        QRectF wheel(0, 0, side, side);
        wheel.moveCenter(QRectF(image.rect()).center());
        QConicalGradient g(wheel.center(), 90);
        // Seven stops for six hues: the last one, 360 % 360 = 0, repeats the first, so the circle
        // closes without a seam.
        for (int i = 0; i <= 6; ++i)
            g.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 220, 240));
        p.setBrush(g);
        p.setPen(QPen(C("faceBorder"), 1));
        p.drawEllipse(wheel);
        return image;
    }

    // A picture of Pictures() in the whole element, with `margin` pixels left free around it;
    // transparent around the shape unless `bg` names a colour.
    QImage Picture() const {
        const auto it = Pictures().find(e.Option("draw"));
        if (it == Pictures().end()) Fail(e, "unknown picture " + e.Option("draw"));
        QImage image(e.size, QImage::Format_ARGB32_Premultiplied);
        // Tests whether the option is present instead of giving Opt a default, because the default
        // here is transparency and not a named colour.
        image.fill(e.options.count("bg") ? Opt("bg", "") : QColor(Qt::transparent));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const int margin = e.IntOption("margin", 0);
        const QRectF box = QRectF(image.rect()).adjusted(margin, margin, -margin, -margin);
        // The picture function asks for its palette colours by name through this callback, so a
        // missing colour is reported with this element's line.
        it->second(p, box, [this](const char* name) { return C(name); });
        return image;
    }

    // Serves two kinds: "fill" uses one colour, and "gradient" runs between two. Its dir option
    // takes h or v, unlike the across and down of faces, and anything but h runs from top to
    // bottom.
    QImage Fill() const {
        QImage image(e.size, QImage::Format_RGB32);
        if (e.kind == "fill") {
            image.fill(Opt("colour", ""));
            return image;
        }
        QPainter p(&image);
        const bool across = e.Option("dir", "v") == "h";
        QLinearGradient g(0, 0, across ? e.size.width() : 0, across ? 0 : e.size.height());
        g.setColorAt(0, Opt("from", ""));
        g.setColorAt(1, Opt("to", ""));
        p.fillRect(image.rect(), g);
        return image;
    }

    // Two one-pixel lines, dark then light, on the background.
    QImage Separator() const {
        QImage image(e.size, QImage::Format_RGB32);
        image.fill(Opt("bg", "body"));
        QPainter p(&image);
        // The pair sits around the middle: in an element 8 wide the dark line is column 3 and the
        // light one column 4. One pixel stays free above and below.
        const int x = e.size.width() / 2 - 1;
        p.setPen(Opt("dark", "faceBorder"));
        p.drawLine(x, 1, x, e.size.height() - 2);
        p.setPen(Opt("light", "panel"));
        p.drawLine(x + 1, 1, x + 1, e.size.height() - 2);
        return image;
    }
};

}  // namespace

// A repeated state counts again, since the number of items is what multiplies the face size. With
// dir=down the height grows, otherwise the width.
QSize ElementSize(const ElementSpec& e) {
    if (e.kind != "faces") return e.size;
    const int n =
        int(SplitList(e.Option("states", "normal,pressed,focused,disabled,hover")).size());
    return e.Option("dir", "across") == "down" ? QSize(e.size.width(), e.size.height() * n)
                                               : QSize(e.size.width() * n, e.size.height());
}

QImage PaintElement(const SkinDescription& skin, const ElementSpec& e, bool alpha) {
    // A new kind needs a Painter method and an entry here. The methods take no arguments and read
    // whatever they need from the element.
    static const std::map<std::string, QImage (Painter::*)() const> kinds = {
        {"faces", &Painter::Faces},       {"border", &Painter::Border},
        {"scroll", &Painter::Scroll},     {"tabs", &Painter::Tabs},
        {"bandtabs", &Painter::BandTabs}, {"dot", &Painter::Dot},
        {"swatch", &Painter::Swatch},     {"fill", &Painter::Fill},
        {"gradient", &Painter::Fill},     {"separator", &Painter::Separator},
        {"picture", &Painter::Picture},
    };
    const auto kind = kinds.find(e.kind);
    if (kind == kinds.end()) Fail(e, "unknown kind " + e.kind);
    auto paint = [&](const ElementSpec& spec) {
        const Painter painter{skin, spec};
        const QImage image = (painter.*(kind->second))();
        // Guards the agreement with ElementSize, on which the placing of the picture and the
        // comparison of the keyed drawings rest.
        if (image.size() != ElementSize(spec)) Fail(spec, "drawn at the wrong size");
        return image;
    };
    if (!e.options.count("key")) {
        const QImage image = paint(e);
        return alpha ? image.convertToFormat(QImage::Format_ARGB32)
                     : image.convertToFormat(QImage::Format_RGB32);
    }
    // A keyed element: what the drawing leaves untouched becomes the key colour, which the
    // program makes transparent; edges keep their smoothing against `bg`. Untouched pixels are
    // those that keep the background whatever it is, so the element is drawn on black and on
    // white as well.
    if (alpha) Fail(e, "a keyed element goes into a bitmap, not an icon");
    const QColor key = skin.Colour(e, "key");
    // Works on copies, so the caller's element keeps its bg. The method works for kinds that read
    // bg; "border", for example, reads outside instead, so its three drawings are equal and no
    // pixel is taken for background.
    ElementSpec onBlack = e, onWhite = e;
    onBlack.options["bg"] = "#000000";
    onWhite.options["bg"] = "#FFFFFF";
    QImage image = paint(e).convertToFormat(QImage::Format_RGB32);
    const QImage black = paint(onBlack).convertToFormat(QImage::Format_RGB32);
    const QImage white = paint(onWhite).convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key.rgb();
    // One x and y serve all three pictures: paint() has checked each against ElementSize, which
    // does not depend on bg.
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
        const QRgb* w = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An untouched pixel reads 000000 on black and FFFFFF on white. A pixel drawn black
            // reads 000000 on both and is kept, and a half-covered edge differs from at least one
            // of the two and keeps its blend with bg. The mask drops the unused alpha byte. If a
            // kept pixel equals the key, its lowest blue bit is flipped: FF00FF becomes FF00FE.
            if ((b[x] & 0xFFFFFF) == 0 && (w[x] & 0xFFFFFF) == 0xFFFFFF)
                out[x] = keyRgb;
            else if ((out[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF))
                out[x] ^= 1;  // a drawn pixel never reads as the key
        }
    }
    return image;
}

}  // namespace kovanta::skin
