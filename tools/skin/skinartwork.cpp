// The skin's drawn artwork, by the names the skin description uses: glyphs (small symbols drawn
// in one colour into a square box) and pictures (message-box symbols, dialog pictures, the
// programs' icons and the About box's branding, drawn on a transparent square). A box of 0..1
// coordinates keeps the shapes the same at every size.
#include "tools/skin/skinartwork.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <initializer_list>
#include <cmath>

namespace kovanta::skin {

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

namespace {


QPen GlyphPen(const QRectF& b, const QColor& c, double scale = 1.0) {
    QPen pen(c, std::max(1.0, b.width() / 9.0) * scale);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPointF At(const QRectF& b, double x, double y) {  // x, y in 0..1 of the box
    return QPointF(b.left() + x * b.width(), b.top() + y * b.height());
}

// Four lines of a paragraph in an alignment: 0 left, 1 centred, 2 right, 3 justified (every
// line full but the last, which starts at the left).
void TextLines(QPainter& p, const QRectF& b, const QColor& c, int align) {
    p.setPen(GlyphPen(b, c, 0.9));
    const double widths[4] = {0.84, 0.56, 0.84, 0.48};
    for (int i = 0; i < 4; ++i) {
        const double w = align == 3 && i < 3 ? 0.84 : widths[i];
        const double left = align == 1 ? 0.5 - w / 2 : align == 2 ? 0.92 - w : 0.08;
        const double y = 0.2 + 0.2 * i;
        p.drawLine(At(b, left, y), At(b, left + w, y));
    }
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

}  // namespace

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
        // The text box dialog's paragraph alignments: four lines of text, long and short.
        {"alignleft", [](QPainter& p, const QRectF& b, const QColor& c) { TextLines(p, b, c, 0); }},
        {"aligncenter",
         [](QPainter& p, const QRectF& b, const QColor& c) { TextLines(p, b, c, 1); }},
        {"alignright",
         [](QPainter& p, const QRectF& b, const QColor& c) { TextLines(p, b, c, 2); }},
        {"justify", [](QPainter& p, const QRectF& b, const QColor& c) { TextLines(p, b, c, 3); }},
    };
    return glyphs;
}

// ---- pictures: message-box symbols, dialog pictures and the programs' icons, drawn on a
// transparent square; a box of 0..1 coordinates keeps the shapes the same at every size ----


namespace {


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
void CheckBox(QPainter& p, const QRectF& b, const Palette& c, bool ticked) {
    const QRectF box(At(b, 0.1, 0.1), At(b, 0.9, 0.9));
    p.setPen(QPen(c("faceBorder"), std::max(1.0, b.width() / 16.0)));
    p.setBrush(DownGradient(box, c("faceTop"), c("faceBottom")));
    p.drawRoundedRect(box, b.width() * 0.12, b.width() * 0.12);
    if (!ticked) return;
    QPen tick(c("accent"), std::max(1.5, b.width() / 8.0));
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF() << At(b, 0.26, 0.5) << At(b, 0.44, 0.7) << At(b, 0.76, 0.3));
}

void Tile(QPainter& p, const QRectF& b, const QColor& colour) {
    const double r = b.width() * 0.2;
    p.setPen(QPen(Mix(colour, Qt::black, 0.4), std::max(1.0, b.width() / 32.0)));
    p.setBrush(DownGradient(b, Mix(colour, Qt::white, 0.35), colour));
    p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

// A sheet of paper upright (portrait) or on its side (landscape) with a photograph on it.
void OrientedSheet(QPainter& p, const QRectF& b, const Palette& c, bool landscape) {
    const QRectF sheet = landscape ? QRectF(At(b, 0.06, 0.2), At(b, 0.94, 0.82))
                                   : QRectF(At(b, 0.2, 0.06), At(b, 0.82, 0.94));
    p.setPen(QPen(Mix(c("glyph"), Qt::white, 0.2), std::max(1.0, b.width() / 32.0)));
    p.setBrush(DownGradient(sheet, Qt::white, c("panelShade")));
    p.drawRect(sheet.adjusted(0.5, 0.5, -0.5, -0.5));
    Photo(p, QRectF(At(sheet, 0.16, 0.14), At(sheet, 0.84, 0.62)), c, false);
}


// ---- cursors: drawn on a grid of 32 x 32 units, ink outside and a light fill inside, so that
// they show on dark and light pictures alike.

// Runs `draw` with the box mapped to 32 x 32 units.
template <typename Draw>
void OnCursorGrid(QPainter& p, const QRectF& b, Draw draw) {
    p.save();
    p.translate(b.topLeft());
    p.scale(b.width() / 32.0, b.height() / 32.0);
    draw();
    p.restore();
}

// Fills `shape` and outlines it with one unit of ink.
void InkShape(QPainter& p, const QPainterPath& shape, const Palette& c, const QColor& fill) {
    QPen ink(c("cursorInk"), 1.0);
    ink.setJoinStyle(Qt::MiterJoin);
    p.setPen(ink);
    p.setBrush(fill);
    p.drawPath(shape);
}

// A closed outline through the corners.
QPainterPath Outline(std::initializer_list<QPointF> corners) {
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

// The pointer's arrow, its tip on the top left pixel (the hot spot 0,0).
void PointerArrow(QPainter& p, const Palette& c) {
    InkShape(p,
             Outline({{0.5, 0.5}, {0.5, 17.5}, {4.5, 13.5}, {7.5, 20.5}, {10.0, 19.5}, {7.0, 12.5},
                      {12.5, 12.5}}),
             c, c("cursorFill"));
}

// A folder below the arrow: what a drag of the folder tree carries.
void CarriedFolder(QPainter& p, const Palette& c) {
    InkShape(p,
             Outline({{11.5, 19.5}, {16.5, 19.5}, {18.5, 21.5}, {26.5, 21.5}, {26.5, 30.5},
                      {11.5, 30.5}}),
             c, c("cursorFolder"));
    p.setPen(QPen(Mix(c("cursorFolder"), Qt::white, 0.5), 1.0));
    p.drawLine(QPointF(12.5, 22.5), QPointF(25.5, 22.5));
}

// A magnifying glass whose lens centre is the hot spot (11, 11); a plus or a minus in the lens.
void ZoomGlass(QPainter& p, const Palette& c, bool plus) {
    QPen handle(c("cursorInk"), 4.0);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(17.5, 17.5), QPointF(27.0, 27.0));
    p.setPen(QPen(c("cursorInk"), 2.0));
    p.setBrush(c("cursorFill"));
    p.drawEllipse(QPointF(11.5, 11.5), 8.5, 8.5);
    p.setPen(QPen(c("cursorInk"), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7.0, 11.5), QPointF(16.0, 11.5));
    if (plus) p.drawLine(QPointF(11.5, 7.0), QPointF(11.5, 16.0));
}

// A hand seen from its palm: open with the fingers spread up (ready to take the picture), or
// closed on it (holding it while it moves).
void Hand(QPainter& p, const Palette& c, bool closed) {
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    const double palmTop = closed ? 12.5 : 14.5;
    hand.addRoundedRect(QRectF(8.5, palmTop, 16.0, 27.5 - palmTop), 4, 4);
    // Four fingers: long and apart when open, short knuckles when closed.
    const double left[4] = {8.5, 12.5, 16.5, 20.5};
    const double openTop[4] = {6.5, 3.5, 4.5, 7.5};
    for (int i = 0; i < 4; ++i) {
        const double top = closed ? 9.5 - (i == 1 || i == 2 ? 1 : 0) : openTop[i];
        hand.addRoundedRect(QRectF(left[i], top, 4.0, palmTop + 5 - top), 2, 2);
    }
    // The thumb: out to the side when open, folded along the palm when closed.
    QPainterPath thumb;
    if (closed) {
        thumb.addRoundedRect(QRectF(5.5, 15.5, 7.0, 5.0), 2.5, 2.5);
    } else {
        thumb.addRoundedRect(QRectF(-2.5, -2.0, 10.0, 4.5), 2.2, 2.2);
        thumb = QTransform().translate(6.5, 19.5).rotate(50).map(thumb);
    }
    InkShape(p, hand.united(thumb).simplified(), c, c("cursorFill"));
    // The lines between the fingers.
    p.setPen(QPen(c("cursorInk"), 1.0));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(left[i], closed ? 10.5 : 10.5), QPointF(left[i], palmTop + 3));
}
}  // namespace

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
        // "EXIF" in white on a small rounded plate: the file of a thumbnail carries Exif data.
        {"exifbadge",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c("exifBadge"));
             p.drawRoundedRect(b, b.height() / 3, b.height() / 3);
             // The letters as strokes (no font is at hand when the skin is drawn): E, X, I, F
             // in four cells between 0.16 and 0.84 of the width, 0.25 to 0.75 of the height.
             QPen pen(Qt::white, std::max(1.0, b.height() / 9.0));
             pen.setCapStyle(Qt::FlatCap);
             p.setPen(pen);
             const double top = 0.25, bottom = 0.75, middle = 0.5, cell = 0.17;
             auto x = [&](int letter, double t) { return 0.16 + letter * cell + t * cell * 0.7; };
             auto line = [&](double x1, double y1, double x2, double y2) {
                 p.drawLine(At(b, x1, y1), At(b, x2, y2));
             };
             line(x(0, 0), top, x(0, 0), bottom);  // E
             for (double y : {top, middle, bottom}) line(x(0, 0), y, x(0, 1), y);
             line(x(1, 0), top, x(1, 1), bottom);  // X
             line(x(1, 1), top, x(1, 0), bottom);
             line(x(2, 0.5), top, x(2, 0.5), bottom);  // I
             line(x(3, 0), top, x(3, 0), bottom);  // F
             line(x(3, 0), top, x(3, 1), top);
             line(x(3, 0), middle, x(3, 0.8), middle);
         }},
        // The folder tree's drag cursors: the arrow carrying a folder to move it, the same
        // with a plus to copy it, and the arrow with the no-entry sign where it cannot drop.
        {"dragmove",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] {
                 CarriedFolder(p, c);
                 PointerArrow(p, c);
             });
         }},
        {"dragcopy",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] {
                 CarriedFolder(p, c);
                 PointerArrow(p, c);
                 // The plus on a small plate at the folder's corner.
                 p.setPen(QPen(c("cursorInk"), 1.0));
                 p.setBrush(c("cursorFill"));
                 p.drawRect(QRectF(21.5, 23.5, 9.0, 8.0));
                 p.setPen(QPen(c("cursorCopy"), 2.0, Qt::SolidLine, Qt::FlatCap));
                 p.drawLine(QPointF(23.0, 27.5), QPointF(29.0, 27.5));
                 p.drawLine(QPointF(26.0, 24.5), QPointF(26.0, 30.5));
             });
         }},
        {"dragnodrop",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] {
                 PointerArrow(p, c);
                 const QPointF centre(21.5, 23.5);
                 p.setPen(QPen(c("cursorFill"), 5.0));
                 p.setBrush(Qt::NoBrush);
                 p.drawEllipse(centre, 6.5, 6.5);
                 p.setPen(QPen(c("error"), 2.5));
                 p.drawEllipse(centre, 6.5, 6.5);
                 p.drawLine(centre + QPointF(-4.6, -4.6), centre + QPointF(4.6, 4.6));
             });
         }},
        // Pictavo's image view: the zoom click modes and the hand that moves a picture larger
        // than the window, open over it and closed while it drags.
        {"zoomincursor",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] { ZoomGlass(p, c, true); });
         }},
        {"zoomoutcursor",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] { ZoomGlass(p, c, false); });
         }},
        {"openhand",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] { Hand(p, c, false); });
         }},
        {"closedhand",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             OnCursorGrid(p, b, [&] { Hand(p, c, true); });
         }},
        // The link between the Image Size dialog's width and height: a bracket from the one row
        // to the other with a chain in its middle, drawn from the 12th column on (the columns
        // before it lie over the unit lists' edge and stay keyed out).
        {"sizelink",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             const double x = b.left() + 19.5, top = b.top() + 1.5, bottom = b.bottom() - 1.5;
             const double middle = (top + bottom) / 2;
             p.setPen(QPen(c("glyph"), 1.0, Qt::SolidLine, Qt::FlatCap));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF() << QPointF(b.left() + 13, top) << QPointF(x, top)
                                        << QPointF(x, middle - 8));
             p.drawPolyline(QPolygonF() << QPointF(b.left() + 13, bottom) << QPointF(x, bottom)
                                        << QPointF(x, middle + 8));
             // Two links of the chain, the one hooked into the other.
             p.setPen(QPen(c("glyph"), 1.6));
             p.drawRoundedRect(QRectF(x - 3, middle - 8, 6, 10), 3, 3);
             p.drawRoundedRect(QRectF(x - 3, middle - 2, 6, 10), 3, 3);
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
        // The text box dialog's check box: an empty box, and the box with a tick.
        {"checkbox", [](QPainter& p, const QRectF& b, const Palette& c) { CheckBox(p, b, c, false); }},
        {"checkboxticked",
         [](QPainter& p, const QRectF& b, const Palette& c) { CheckBox(p, b, c, true); }},
        {"slidertick",
         [](QPainter& p, const QRectF& b, const Palette& c) { p.fillRect(b, c("glyph")); }},
        {"slidertrack",
         [](QPainter& p, const QRectF& b, const Palette& c) {
             const double w = b.width();
             p.fillRect(QRectF(b.left(), b.top() + 1, w, 1), c("faceBorder"));
             p.fillRect(QRectF(b.left(), b.top() + 2, w, 1), c("thumb"));
             p.fillRect(QRectF(b.left(), b.top() + 3, w, 1), c("trackEdge"));
         }},
        // The Add Page dialog's orientations: a sheet upright or on its side with a photograph
        // on it, for its picture and the icons of its Portrait and Landscape buttons.
        {"portraitsheet", [](QPainter& p, const QRectF& b,
                             const Palette& c) { OrientedSheet(p, b, c, false); }},
        {"landscapesheet", [](QPainter& p, const QRectF& b,
                              const Palette& c) { OrientedSheet(p, b, c, true); }},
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

}  // namespace kovanta::skin
