#include "tools/skin/skinpainter.h"

#include <QConicalGradient>
#include <QRadialGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kovanta::skin {
namespace {

[[noreturn]] void Fail(const ElementSpec& e, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(e.line) + ": " + e.name + ": " + what);
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// ---- glyphs: drawn into a square box in one colour ----

using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

QPen GlyphPen(const QRectF& b, const QColor& c, double scale = 1.0) {
    QPen pen(c, std::max(1.0, b.width() / 9.0) * scale);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPointF At(const QRectF& b, double x, double y) {  // x, y in 0..1 of the box
    return QPointF(b.left() + x * b.width(), b.top() + y * b.height());
}

void Triangle(QPainter& p, const QRectF& b, const QColor& c, int dir) {
    // dir: 0 up, 1 down, 2 left, 3 right
    QPolygonF t;
    switch (dir) {
        case 0:
            t << At(b, 0.5, 0.22) << At(b, 0.92, 0.72) << At(b, 0.08, 0.72);
            break;
        case 1:
            t << At(b, 0.5, 0.78) << At(b, 0.92, 0.28) << At(b, 0.08, 0.28);
            break;
        case 2:
            t << At(b, 0.22, 0.5) << At(b, 0.72, 0.08) << At(b, 0.72, 0.92);
            break;
        default:
            t << At(b, 0.78, 0.5) << At(b, 0.28, 0.08) << At(b, 0.28, 0.92);
            break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(t);
}

// A sheet filling `sheet`, its top right corner folded down at (foldX, foldY) of the sheet.
QPainterPath Sheet(const QRectF& sheet, double foldX = 0.68, double foldY = 0.24) {
    QPainterPath path;
    path.moveTo(At(sheet, 0, 0));
    path.lineTo(At(sheet, foldX, 0));
    path.lineTo(At(sheet, 1, foldY));
    path.lineTo(At(sheet, 1, 1));
    path.lineTo(At(sheet, 0, 1));
    path.closeSubpath();
    return path;
}

void Page(QPainter& p, const QRectF& b, const QColor& c, bool fold = true) {
    const QRectF sheet(At(b, 0.2, 0.05), At(b, 0.82, 0.95));
    const QPainterPath path = Sheet(sheet);
    p.setPen(GlyphPen(b, c));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawPath(path);
    if (fold)
        p.drawPolyline(QPolygonF() << At(sheet, 0.68, 0) << At(sheet, 0.68, 0.24) << At(sheet, 1, 0.24));
}

void CurvedArrow(QPainter& p, const QRectF& b, const QColor& c, bool clockwise) {
    p.setPen(GlyphPen(b, c, 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(At(b, 0.18, 0.25), At(b, 0.82, 0.89));
    QPainterPath path;
    if (clockwise) {
        path.arcMoveTo(arc, 160);
        path.arcTo(arc, 160, -250);
    } else {
        path.arcMoveTo(arc, 20);
        path.arcTo(arc, 20, 250);
    }
    p.drawPath(path);
    const QPointF tip = clockwise ? At(b, 0.5, 0.25) : At(b, 0.5, 0.25);
    const double d = b.width() * 0.16;
    QPolygonF head;
    if (clockwise)
        head << tip + QPointF(d, 0) << tip + QPointF(-d * 0.4, -d) << tip + QPointF(-d * 0.4, d);
    else
        head << tip + QPointF(-d, 0) << tip + QPointF(d * 0.4, -d) << tip + QPointF(d * 0.4, d);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void Magnifier(QPainter& p, const QRectF& b, const QColor& c, bool plus) {
    p.setPen(GlyphPen(b, c, 1.1));
    p.setBrush(QColor(255, 255, 255, 200));
    const QRectF lens(At(b, 0.08, 0.08), At(b, 0.68, 0.68));
    p.drawEllipse(lens);
    p.setPen(GlyphPen(b, c, 1.8));
    p.drawLine(At(b, 0.64, 0.64), At(b, 0.92, 0.92));
    p.setPen(GlyphPen(b, c, 0.9));
    p.drawLine(At(b, 0.24, 0.38), At(b, 0.52, 0.38));
    if (plus) p.drawLine(At(b, 0.38, 0.24), At(b, 0.38, 0.52));
}

const std::map<std::string, Glyph>& Glyphs() {
    static const std::map<std::string, Glyph> glyphs = {
        {"close",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 1.3));
             p.drawLine(At(b, 0.18, 0.18), At(b, 0.82, 0.82));
             p.drawLine(At(b, 0.82, 0.18), At(b, 0.18, 0.82));
         }},
        {"minimize",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 1.4));
             p.drawLine(At(b, 0.2, 0.78), At(b, 0.8, 0.78));
         }},
        {"maximize",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(At(b, 0.15, 0.2), At(b, 0.85, 0.85)));
             p.setPen(GlyphPen(b, c, 1.8));
             p.drawLine(At(b, 0.15, 0.22), At(b, 0.85, 0.22));
         }},
        {"restore",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF()
                            << At(b, 0.35, 0.3) << At(b, 0.35, 0.12) << At(b, 0.88, 0.12)
                            << At(b, 0.88, 0.6) << At(b, 0.7, 0.6));
             p.drawRect(QRectF(At(b, 0.12, 0.35), At(b, 0.68, 0.88)));
         }},
        {"up", [](QPainter& p, const QRectF& b, const QColor& c) { Triangle(p, b, c, 0); }},
        {"down", [](QPainter& p, const QRectF& b, const QColor& c) { Triangle(p, b, c, 1); }},
        {"left", [](QPainter& p, const QRectF& b, const QColor& c) { Triangle(p, b, c, 2); }},
        {"right", [](QPainter& p, const QRectF& b, const QColor& c) { Triangle(p, b, c, 3); }},
        {"new", [](QPainter& p, const QRectF& b, const QColor& c) { Page(p, b, c); }},
        {"addpage",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             Page(p, b, c);
             p.setPen(GlyphPen(b, c, 1.1));
             p.drawLine(At(b, 0.51, 0.45), At(b, 0.51, 0.8));
             p.drawLine(At(b, 0.34, 0.625), At(b, 0.68, 0.625));
         }},
        {"open",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(QColor(255, 236, 170));
             QPainterPath back;
             back.moveTo(At(b, 0.05, 0.85));
             back.lineTo(At(b, 0.05, 0.18));
             back.lineTo(At(b, 0.38, 0.18));
             back.lineTo(At(b, 0.46, 0.3));
             back.lineTo(At(b, 0.85, 0.3));
             back.lineTo(At(b, 0.85, 0.45));
             p.drawPath(back);
             QPolygonF front;
             front << At(b, 0.05, 0.85) << At(b, 0.22, 0.45) << At(b, 0.98, 0.45)
                   << At(b, 0.8, 0.85);
             p.setBrush(QColor(255, 214, 110));
             p.drawPolygon(front);
         }},
        {"save",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(Mix(c, Qt::white, 0.55));
             QPainterPath body;
             body.moveTo(At(b, 0.1, 0.1));
             body.lineTo(At(b, 0.78, 0.1));
             body.lineTo(At(b, 0.9, 0.22));
             body.lineTo(At(b, 0.9, 0.9));
             body.lineTo(At(b, 0.1, 0.9));
             body.closeSubpath();
             p.drawPath(body);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(At(b, 0.26, 0.1), At(b, 0.7, 0.38)));
             p.setBrush(c);
             p.drawRect(QRectF(At(b, 0.26, 0.58), At(b, 0.74, 0.9)));
         }},
        {"print",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(At(b, 0.28, 0.06), At(b, 0.72, 0.4)));
             p.setBrush(Mix(c, Qt::white, 0.5));
             p.drawRoundedRect(QRectF(At(b, 0.06, 0.36), At(b, 0.94, 0.74)), 2, 2);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(At(b, 0.28, 0.6), At(b, 0.72, 0.94)));
         }},
        {"undo",
         [](QPainter& p, const QRectF& b, const QColor& c) { CurvedArrow(p, b, c, false); }},
        {"redo", [](QPainter& p, const QRectF& b, const QColor& c) { CurvedArrow(p, b, c, true); }},
        {"refresh",
         [](QPainter& p, const QRectF& b, const QColor& c) { CurvedArrow(p, b, c, true); }},
        {"rotate",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(Mix(c, Qt::white, 0.7));
             p.drawRect(QRectF(At(b, 0.12, 0.5), At(b, 0.55, 0.92)));
             CurvedArrow(p, QRectF(At(b, 0.3, 0.0), At(b, 1.0, 0.7)), c, true);
         }},
        {"prev",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 1.3));
             p.drawLine(At(b, 0.2, 0.5), At(b, 0.85, 0.5));
             p.drawPolyline(QPolygonF()
                            << At(b, 0.45, 0.22) << At(b, 0.17, 0.5) << At(b, 0.45, 0.78));
         }},
        {"next",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 1.3));
             p.drawLine(At(b, 0.15, 0.5), At(b, 0.8, 0.5));
             p.drawPolyline(QPolygonF()
                            << At(b, 0.55, 0.22) << At(b, 0.83, 0.5) << At(b, 0.55, 0.78));
         }},
        {"zoomin", [](QPainter& p, const QRectF& b, const QColor& c) { Magnifier(p, b, c, true); }},
        {"zoomout",
         [](QPainter& p, const QRectF& b, const QColor& c) { Magnifier(p, b, c, false); }},
        {"edit",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(QColor(255, 205, 90));
             QPolygonF pencil;
             pencil << At(b, 0.12, 0.88) << At(b, 0.18, 0.66) << At(b, 0.7, 0.14)
                    << At(b, 0.86, 0.3) << At(b, 0.34, 0.82);
             p.drawPolygon(pencil);
             p.drawLine(At(b, 0.6, 0.24), At(b, 0.76, 0.4));
         }},
        {"crop",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 1.3));
             p.drawPolyline(QPolygonF()
                            << At(b, 0.28, 0.06) << At(b, 0.28, 0.72) << At(b, 0.94, 0.72));
             p.drawPolyline(QPolygonF()
                            << At(b, 0.06, 0.28) << At(b, 0.72, 0.28) << At(b, 0.72, 0.94));
         }},
        {"redeye",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(Qt::white);
             QPainterPath eye;
             eye.moveTo(At(b, 0.04, 0.5));
             eye.quadTo(At(b, 0.5, 0.02), At(b, 0.96, 0.5));
             eye.quadTo(At(b, 0.5, 0.98), At(b, 0.04, 0.5));
             p.drawPath(eye);
             p.setBrush(QColor(214, 40, 40));
             p.setPen(Qt::NoPen);
             p.drawEllipse(At(b, 0.5, 0.5), b.width() * 0.2, b.width() * 0.2);
             p.setBrush(Qt::black);
             p.drawEllipse(At(b, 0.5, 0.5), b.width() * 0.08, b.width() * 0.08);
         }},
        {"mosaic",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(Qt::NoPen);
             for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) {
                     p.setBrush((i + j) % 2 ? Mix(c, Qt::white, 0.55) : c);
                     p.drawRect(QRectF(At(b, 0.08 + i * 0.29, 0.08 + j * 0.29),
                                       QSizeF(b.width() * 0.27, b.height() * 0.27)));
                 }
         }},
        {"makeup",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c));
             p.setBrush(QColor(226, 70, 120));
             QPainterPath drop;
             drop.moveTo(At(b, 0.5, 0.06));
             drop.cubicTo(At(b, 0.78, 0.4), At(b, 0.92, 0.62), At(b, 0.5, 0.94));
             drop.cubicTo(At(b, 0.08, 0.62), At(b, 0.22, 0.4), At(b, 0.5, 0.06));
             p.drawPath(drop);
         }},
        {"text",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             QPolygonF t;
             t << At(b, 0.12, 0.1) << At(b, 0.88, 0.1) << At(b, 0.88, 0.3) << At(b, 0.8, 0.3)
               << At(b, 0.76, 0.22) << At(b, 0.58, 0.22) << At(b, 0.58, 0.8) << At(b, 0.68, 0.84)
               << At(b, 0.68, 0.92) << At(b, 0.32, 0.92) << At(b, 0.32, 0.84) << At(b, 0.42, 0.8)
               << At(b, 0.42, 0.22) << At(b, 0.24, 0.22) << At(b, 0.2, 0.3) << At(b, 0.12, 0.3);
             p.drawPolygon(t);
         }},
        {"apply",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, Mix(QColor(30, 140, 60), c, 0.2), 1.8));
             p.drawPolyline(QPolygonF()
                            << At(b, 0.14, 0.52) << At(b, 0.4, 0.78) << At(b, 0.88, 0.2));
         }},
        {"help",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 1.3));
             p.setBrush(Qt::NoBrush);
             QPainterPath q;
             q.arcMoveTo(QRectF(At(b, 0.28, 0.08), At(b, 0.72, 0.5)), 170);
             q.arcTo(QRectF(At(b, 0.28, 0.08), At(b, 0.72, 0.5)), 170, -230);
             q.quadTo(At(b, 0.5, 0.52), At(b, 0.5, 0.66));
             p.drawPath(q);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(At(b, 0.5, 0.86), b.width() * 0.07, b.width() * 0.07);
         }},
        {"grid",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 0.8));
             p.setBrush(Mix(c, Qt::white, 0.6));
             for (int i = 0; i < 2; ++i)
                 for (int j = 0; j < 2; ++j)
                     p.drawRect(QRectF(At(b, 0.1 + i * 0.45, 0.1 + j * 0.45),
                                       QSizeF(b.width() * 0.35, b.height() * 0.35)));
         }},
        {"album",
         [](QPainter& p, const QRectF& b, const QColor& c) {
             p.setPen(GlyphPen(b, c, 0.8));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(At(b, 0.04, 0.14), At(b, 0.48, 0.86)));
             p.drawRect(QRectF(At(b, 0.52, 0.14), At(b, 0.96, 0.86)));
             p.setBrush(Mix(c, Qt::white, 0.5));
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(At(b, 0.12, 0.26), At(b, 0.4, 0.5)));
             p.drawRect(QRectF(At(b, 0.6, 0.5), At(b, 0.88, 0.74)));
         }},
    };
    return glyphs;
}

// ---- pictures: message-box symbols, dialog pictures and the programs' icons, drawn on a
// transparent square; a box of 0..1 coordinates keeps the shapes the same at every size ----

using Palette = std::function<QColor(const char*)>;
using PictureFn = std::function<void(QPainter&, const QRectF&, const Palette&)>;

QLinearGradient DownGradient(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A rounded speech bubble with its tail at the lower left, filled with a gradient of `c`.
void Bubble(QPainter& p, const QRectF& b, const QColor& c) {
    const QRectF body(At(b, 0.05, 0.06), At(b, 0.95, 0.76));
    QPainterPath bubble;
    bubble.addRoundedRect(body, b.width() * 0.2, b.height() * 0.2);
    QPainterPath tail;
    tail.moveTo(At(b, 0.22, 0.66));
    tail.lineTo(At(b, 0.16, 0.96));
    tail.lineTo(At(b, 0.48, 0.7));
    tail.closeSubpath();
    const QPainterPath shape = bubble.united(tail).simplified();
    p.setPen(QPen(Mix(c, Qt::black, 0.35), std::max(1.0, b.width() / 32.0)));
    p.setBrush(DownGradient(b, Mix(c, Qt::white, 0.45), c));
    p.drawPath(shape);
    // A soft highlight across the top half.
    QPainterPath shine;
    shine.addRoundedRect(QRectF(At(b, 0.12, 0.1), At(b, 0.88, 0.36)), b.width() * 0.14,
                         b.height() * 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(DownGradient(shine.boundingRect(), QColor(255, 255, 255, 110),
                            QColor(255, 255, 255, 0)));
    p.drawPath(shine);
}

// A question mark in the box: a hook and a dot.
void QuestionMark(QPainter& p, const QRectF& b, const QColor& c) {
    QPen pen(c, b.width() * 0.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF arc(At(b, 0.24, 0.06), At(b, 0.76, 0.48));
    QPainterPath q;
    q.arcMoveTo(arc, 165);
    q.arcTo(arc, 165, -225);
    q.quadTo(At(b, 0.5, 0.5), At(b, 0.5, 0.64));
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(At(b, 0.5, 0.9), b.width() * 0.12, b.width() * 0.12);
}

// The warning triangle with its exclamation mark; its corners are rounded by widening the
// triangle with a round-joined outline.
void WarningSign(QPainter& p, const QRectF& b, const Palette& c) {
    const double r = b.width() * 0.07;
    QPainterPath corners;
    corners.addPolygon(QPolygonF() << At(b, 0.5, 0.04) + QPointF(0, r * 1.2)
                                   << At(b, 0.97, 0.91) - QPointF(r * 1.1, r)
                                   << At(b, 0.03, 0.91) + QPointF(r * 1.1, -r));
    corners.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(2 * r);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath t = stroker.createStroke(corners).united(corners).simplified();
    const QColor yellow = c("warning");
    p.setPen(QPen(Mix(yellow, Qt::black, 0.42), std::max(1.0, b.width() / 32.0)));
    p.setBrush(DownGradient(b, Mix(yellow, Qt::white, 0.45), yellow));
    p.drawPath(t);
    const QColor ink = c("symbolInk");
    QPen stem(ink, b.width() * 0.13);
    stem.setCapStyle(Qt::RoundCap);
    p.setPen(stem);
    p.drawLine(At(b, 0.5, 0.36), At(b, 0.5, 0.58));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(At(b, 0.5, 0.76), b.width() * 0.075, b.width() * 0.075);
}

void ErrorSign(QPainter& p, const QRectF& b, const Palette& c) {
    const QColor red = c("error");
    const QRectF disc(At(b, 0.04, 0.04), At(b, 0.96, 0.96));
    QRadialGradient g(At(b, 0.4, 0.3), b.width() * 0.7);
    g.setColorAt(0, Mix(red, Qt::white, 0.4));
    g.setColorAt(1, Mix(red, Qt::black, 0.1));
    p.setPen(QPen(Mix(red, Qt::black, 0.4), std::max(1.0, b.width() / 32.0)));
    p.setBrush(g);
    p.drawEllipse(disc);
    QPen cross(Qt::white, b.width() * 0.13);
    cross.setCapStyle(Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(At(b, 0.33, 0.33), At(b, 0.67, 0.67));
    p.drawLine(At(b, 0.67, 0.33), At(b, 0.33, 0.67));
}

// A photograph in the box: a landscape with sun and hills, on a white card unless `card` is
// false.
void Photo(QPainter& p, const QRectF& b, const Palette& c, bool card = true) {
    QRectF view = b;
    if (card) {
        const double line = std::max(1.0, b.width() / 24.0);
        p.setPen(QPen(Mix(c("glyph"), Qt::white, 0.2), line));
        p.setBrush(Qt::white);
        p.drawRoundedRect(b, b.width() * 0.06, b.width() * 0.06);
        view = b.adjusted(b.width() * 0.1, b.height() * 0.1, -b.width() * 0.1, -b.height() * 0.1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(DownGradient(view, Mix(c("accentLight"), Qt::white, 0.35), c("accentLight")));
    p.drawRect(view);
    p.setBrush(c("sun"));
    p.drawEllipse(At(view, 0.74, 0.28), view.width() * 0.13, view.width() * 0.13);
    QPainterPath hills;
    hills.moveTo(At(view, 0, 1));
    hills.lineTo(At(view, 0, 0.72));
    hills.quadTo(At(view, 0.28, 0.38), At(view, 0.52, 0.7));
    hills.quadTo(At(view, 0.72, 0.52), At(view, 1, 0.66));
    hills.lineTo(At(view, 1, 1));
    hills.closeSubpath();
    p.setBrush(DownGradient(view, c("hill"), Mix(c("hill"), Qt::black, 0.25)));
    p.drawPath(hills);
}

// The programs' tile: a rounded square in `colour`, lit from the top.
void Tile(QPainter& p, const QRectF& b, const QColor& colour) {
    const double r = b.width() * 0.2;
    p.setPen(QPen(Mix(colour, Qt::black, 0.4), std::max(1.0, b.width() / 32.0)));
    p.setBrush(DownGradient(b, Mix(colour, Qt::white, 0.35), colour));
    p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

const std::map<std::string, PictureFn>& Pictures() {
    static const std::map<std::string, PictureFn> pictures = {
        {"warning", WarningSign},
        {"error", ErrorSign},
        {"information",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             Bubble(p, b, c("information"));
             QPen stem(Qt::white, b.width() * 0.14);
             stem.setCapStyle(Qt::RoundCap);
             p.setPen(stem);
             p.drawLine(At(b, 0.5, 0.39), At(b, 0.5, 0.6));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(At(b, 0.5, 0.2), b.width() * 0.085, b.width() * 0.085);
         }},
        {"question",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             Bubble(p, b, c("information"));
             QuestionMark(p, QRectF(At(b, 0.29, 0.12), At(b, 0.71, 0.68)), Qt::white);
         }},
        // A document with a warning sign on its corner: a question about a file.
        {"filequestion",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             const QRectF sheet(At(b, 0.12, 0.03), At(b, 0.76, 0.92));
             const double line = std::max(1.0, b.width() / 32.0);
             const QPainterPath page = Sheet(sheet, 0.7, 0.24);
             p.setPen(QPen(Mix(c("glyph"), Qt::white, 0.2), line));
             p.setBrush(DownGradient(sheet, Qt::white, c("panelShade")));
             p.drawPath(page.translated(0.5, 0.5));
             QPolygonF fold;
             fold << At(sheet, 0.7, 0) << At(sheet, 0.7, 0.24) << At(sheet, 1, 0.24);
             p.setBrush(c("faceBottom"));
             p.drawPolygon(fold.translated(0.5, 0.5));
             p.setPen(QPen(Mix(c("glyph"), Qt::white, 0.55), std::max(1.0, b.width() / 32.0)));
             for (int i = 0; i < 4; ++i) {
                 const double y = 0.38 + i * 0.12;
                 p.drawLine(At(sheet, 0.3, y), At(sheet, i == 3 ? 0.55 : 0.7, y));
             }
             WarningSign(p, QRectF(At(b, 0.46, 0.46), At(b, 1.0, 1.0)), c);
         }},
        // The slider's three bitmaps: a thumb pointing up at the track, the tick marks at the
        // track's ends and middle, and one tile of the track, a groove of three lines.
        {"sliderthumb",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             QPolygonF arrow;
             arrow << At(b, 0.5, 0) << At(b, 1, 0.4) << At(b, 1, 1) << At(b, 0, 1) << At(b, 0, 0.4);
             p.setRenderHint(QPainter::Antialiasing, false);
             p.setPen(Qt::NoPen);
             p.setBrush(c("accentDark"));
             p.drawPolygon(arrow);
             // A lighter face inside the dark outline.
             p.fillRect(QRectF(At(b, 0.125, 0.5), At(b, 0.875, 0.9)), c("accent"));
         }},
        {"slidertick",
         [](QPainter& p, const QRectF& b, const Palette& c) { p.fillRect(b, c("glyph")); }},
        {"slidertrack",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             const double w = b.width();
             p.fillRect(QRectF(b.left(), b.top() + 1, w, 1), c("faceBorder"));
             p.fillRect(QRectF(b.left(), b.top() + 2, w, 1), c("thumb"));
             p.fillRect(QRectF(b.left(), b.top() + 3, w, 1), c("trackEdge"));
         }},
        // Kovanta: an album opened on a photograph, on the skin's blue tile.
        {"albumapp",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             Tile(p, b, c("accent"));
             const QRectF book(At(b, 0.14, 0.2), At(b, 0.86, 0.82));
             p.setPen(Qt::NoPen);
             p.setBrush(Mix(c("accentDark"), Qt::black, 0.2));
             p.drawRoundedRect(book.translated(0, b.height() * 0.04), b.width() * 0.04,
                               b.width() * 0.04);
             const QRectF left(book.topLeft(), QPointF(book.center().x(), book.bottom()));
             const QRectF right(QPointF(book.center().x(), book.top()), book.bottomRight());
             p.setPen(QPen(Mix(c("glyph"), Qt::white, 0.3), std::max(1.0, b.width() / 48.0)));
             p.setBrush(Qt::white);
             p.drawRect(left);
             p.setBrush(Mix(c("panelShade"), Qt::white, 0.3));
             p.drawRect(right);
             Photo(p, QRectF(At(left, 0.16, 0.14), At(left, 0.84, 0.86)), c, false);
             Photo(p, QRectF(At(right, 0.16, 0.14), At(right, 0.84, 0.86)), c, false);
         }},
        // Pictavo: a photograph with a pencil across its corner, on a darker tile.
        {"editorapp",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             Tile(p, b, c("accentDark"));
             Photo(p, QRectF(At(b, 0.14, 0.16), At(b, 0.76, 0.74)), c);
             p.save();
             p.translate(At(b, 0.64, 0.66));
             p.rotate(-45);
             const double w = b.width() * 0.13, len = b.width() * 0.5;
             p.setPen(QPen(Mix(c("pencil"), Qt::black, 0.45), std::max(1.0, b.width() / 48.0)));
             p.setBrush(DownGradient(QRectF(-len / 2, -w / 2, len, w), Mix(c("pencil"), Qt::white, 0.35),
                                     c("pencil")));
             p.drawRect(QRectF(-len / 2, -w / 2, len * 0.8, w));
             QPolygonF tip;
             tip << QPointF(len * 0.3, -w / 2) << QPointF(len / 2 + w * 0.3, 0)
                 << QPointF(len * 0.3, w / 2);
             p.setBrush(QColor(0xF3, 0xD9, 0xB0));
             p.drawPolygon(tip);
             p.setPen(Qt::NoPen);
             p.setBrush(c("glyph"));
             p.drawEllipse(QPointF(len / 2 + w * 0.12, 0), w * 0.14, w * 0.14);
             p.restore();
         }},
        // The About box's background: a blue band with both programs' tiles and a fan of
        // photographs above a light panel that carries the texts and the site button.
        {"aboutbackground",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             const QRectF band(b.topLeft(), At(b, 1, 0.47));
             p.setPen(Qt::NoPen);
             p.setBrush(DownGradient(band, c("accentLight"), c("accentDark")));
             p.drawRect(band);
             const QRectF panel(At(b, 0, 0.47), b.bottomRight());
             p.setBrush(DownGradient(panel, Qt::white, c("body")));
             p.drawRect(panel);
             p.setBrush(c("captionLine"));
             p.drawRect(QRectF(At(b, 0, 0.47), QSizeF(b.width(), std::max(2.0, b.height() / 130))));
             const double tile = band.height() * 0.5;
             const auto& pictures = Pictures();
             pictures.at("albumapp")(p, QRectF(At(band, 0.06, 0.22), QSizeF(tile, tile)), c);
             pictures.at("editorapp")(
                 p, QRectF(At(band, 0.06, 0.22) + QPointF(tile * 1.2, 0), QSizeF(tile, tile)), c);
             // Three photographs fanned out on the right of the band.
             for (int i = 0; i < 3; ++i) {
                 p.save();
                 p.translate(At(band, 0.72 + i * 0.05, 0.55));
                 p.rotate(-14 + i * 14);
                 const double w = band.height() * 0.55;
                 Photo(p, QRectF(-w / 2, -w * 0.38, w, w * 0.76), c);
                 p.restore();
             }
         }},
        // The About box's logo strip: a row of small photographs on a line in the skin's blue.
        {"aboutlogo",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c("body"));
             p.drawRect(b);
             p.setBrush(c("accent"));
             p.drawRect(QRectF(At(b, 0, 0.5), QSizeF(b.width(), std::max(1.0, b.height() / 14))));
             const double h = b.height() * 0.8, w = h * 1.3;
             for (int i = 0; i < 4; ++i)
                 Photo(p, QRectF(At(b, 0.02, 0.1) + QPointF(i * w * 1.15, 0), QSizeF(w, h)), c);
         }},
    };
    return pictures;
}

// ---- faces ----

enum class State { Normal, Pressed, Focused, Disabled, Hover };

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

    QColor C(const std::string& name) const {
        const auto it = skin.colours.find(name);
        if (it == skin.colours.end()) Fail(e, "the description lacks the colour " + name);
        return it->second;
    }
    QColor Opt(const std::string& key, const std::string& fallback) const {
        return skin.Colour(e, key, fallback);
    }

    void RoundFace(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
                   const QColor& border, double radius) const {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    void Face(QPainter& p, const QRect& face, State state) const {
        const std::string glyphName = e.Option("glyph");
        if (!glyphName.empty() && !Glyphs().count(glyphName)) Fail(e, "unknown glyph " + glyphName);
        const std::string style = e.Option("style", "push");
        const QColor bg = Opt("bg", "body");
        p.fillRect(face, bg);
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
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(C("accentLight"), 1));
                    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
                    break;
                case State::Disabled:
                    RoundFace(p, r, C("disabledTop"), C("disabledBottom"), C("disabledBorder"),
                              radius);
                    break;
            }
        } else if (style == "flat" || style == "caption") {
            const bool caption = style == "caption";
            const QColor hot = caption ? Opt("hot", "accentLight") : QColor();
            switch (state) {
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
        const double inset = e.IntOption("inset", 22) / 100.0;
        const double side = std::min(face.width(), face.height()) * (1 - 2 * inset);
        QRectF box(0, 0, side, side);
        box.moveCenter(r.center());
        if (state == State::Pressed) box.translate(0.5, 0.5);
        if (state != State::Disabled) {
            p.save();
            it->second(p, box, glyph);
            p.restore();
            return;
        }
        // A disabled glyph: drawn on a layer of its own, then turned grey and faded toward the
        // face, so that glyphs with colours of their own fade like the rest.
        QImage layer(face.size(), QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            lp.translate(-face.topLeft());
            it->second(lp, box, glyph);
        }
        const QColor faded = C("glyphDisabled");
        for (int y = 0; y < layer.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
            for (int x = 0; x < layer.width(); ++x) {
                const int grey = qGray(row[x]);
                const QColor c = Mix(faded, Qt::white, std::clamp((grey - 80) / 400.0, 0.0, 0.6));
                row[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(row[x]));
            }
        }
        p.drawImage(face.topLeft(), layer);
    }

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
            p.setClipRect(QRect(at, e.size));
            try {
                Face(p, QRect(at, e.size), ParseState(e, states[i]));
            } catch (...) {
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
        for (const std::string& name : SplitList(e.Option("lines", "panelBorder"))) {
            ElementSpec one = e;  // the colour read as an option, so that faults name the line
            one.options = {{"line", name}};
            lines.push_back(skin.Colour(one, "line"));
        }
        const int w = e.size.width(), h = e.size.height();
        auto depthColour = [&](double depth) {
            if (depth < 0) return outside;
            const std::size_t i = std::size_t(depth);
            return i < lines.size() ? lines[i] : inside;
        };
        QImage image(e.size, QImage::Format_RGB32);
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
                            const double radius = std::min(w, h);
                            const double cx = part == "tl" || part == "bl" ? w : 0;
                            const double cy = part == "tl" || part == "tr" ? h : 0;
                            depth = radius - std::hypot(px - cx, py - cy);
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
            const double left = 2.5, right = w - 2.5, radius = (right - left) / 2;
            if (part == "capstart") {
                p.drawRoundedRect(QRectF(left, 0.5, right - left, h * 3.0), radius,
                                  std::min(radius, h - 0.5));
            } else if (part == "capend") {
                p.drawRoundedRect(QRectF(left, -h * 2.0, right - left, h * 3.0 - 0.5 + 0.0), radius,
                                  std::min(radius, h - 0.5));
            } else if (part == "middle") {
                p.drawRect(QRectF(left, -1, right - left, h + 2));
            } else if (part != "track") {
                Fail(e, "unknown scroll part " + part);
            }
        }
        p.end();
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
        const int width = e.IntOption("width", 112), step = e.IntOption("step", 87);
        const int slant = e.IntOption("slant", 20);
        const int h = e.size.height();
        const QColor page = Opt("page", "panel"), border = Opt("border", "panelBorder");
        const QColor off = Opt("off", "faceBottom");
        auto tab = [&](int i) {
            const double x = i * step + 0.5;
            QPainterPath path;
            path.moveTo(x, h + 1);
            path.lineTo(x, 3.5);
            path.quadTo(x, 0.5, x + 3, 0.5);
            path.lineTo(x + width - 1 - slant - 3, 0.5);
            path.quadTo(x + width - 1 - slant, 0.5, x + width - 1 - slant + 2, 2.5);
            path.lineTo(x + width - 1, h + 1);
            return path;
        };
        for (int i = count - 1; i >= 0; --i) {
            if (i == selected) continue;
            QLinearGradient g(0, 0, 0, h);
            g.setColorAt(0, Mix(off, Qt::white, 0.5));
            g.setColorAt(1, off);
            p.setBrush(g);
            p.setPen(QPen(border, 1));
            p.drawPath(tab(i));
        }
        p.setPen(border);
        p.drawLine(QPointF(0, h - 0.5), QPointF(e.size.width(), h - 0.5));
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, Mix(page, Opt("accentLight", "accentLight"), 0.12));
        g.setColorAt(0.5, page);
        p.setBrush(g);
        p.setPen(QPen(border, 1));
        p.drawPath(tab(selected));
        // The selected tab's accent line along its top.
        p.setPen(QPen(C("accent"), 1.5));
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
        const double w = double(e.size.width()) / count;
        for (int i = 0; i < count; ++i) {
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
        const double side = std::min(e.size.width(), e.size.height()) - 8;
        QRectF wheel(0, 0, side, side);
        wheel.moveCenter(QRectF(image.rect()).center());
        QConicalGradient g(wheel.center(), 90);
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
        image.fill(e.options.count("bg") ? Opt("bg", "") : QColor(Qt::transparent));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const int margin = e.IntOption("margin", 0);
        const QRectF box = QRectF(image.rect()).adjusted(margin, margin, -margin, -margin);
        it->second(p, box, [this](const char* name) { return C(name); });
        return image;
    }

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
        const int x = e.size.width() / 2 - 1;
        p.setPen(Opt("dark", "faceBorder"));
        p.drawLine(x, 1, x, e.size.height() - 2);
        p.setPen(Opt("light", "panel"));
        p.drawLine(x + 1, 1, x + 1, e.size.height() - 2);
        return image;
    }
};

}  // namespace

QSize ElementSize(const ElementSpec& e) {
    if (e.kind != "faces") return e.size;
    const int n =
        int(SplitList(e.Option("states", "normal,pressed,focused,disabled,hover")).size());
    return e.Option("dir", "across") == "down" ? QSize(e.size.width(), e.size.height() * n)
                                               : QSize(e.size.width() * n, e.size.height());
}

QImage PaintElement(const SkinDescription& skin, const ElementSpec& e, bool alpha) {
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
    ElementSpec onBlack = e, onWhite = e;
    onBlack.options["bg"] = "#000000";
    onWhite.options["bg"] = "#FFFFFF";
    QImage image = paint(e).convertToFormat(QImage::Format_RGB32);
    const QImage black = paint(onBlack).convertToFormat(QImage::Format_RGB32);
    const QImage white = paint(onWhite).convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key.rgb();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
        const QRgb* w = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((b[x] & 0xFFFFFF) == 0 && (w[x] & 0xFFFFFF) == 0xFFFFFF)
                out[x] = keyRgb;
            else if ((out[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF))
                out[x] ^= 1;  // a drawn pixel never reads as the key
        }
    }
    return image;
}

}  // namespace kovanta::skin
