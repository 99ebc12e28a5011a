// Text output: TextOut, ExtTextOut, DrawText with its formats, extents and metrics. Text is
// UTF-8; layout is computed in logical units from the selected font's metrics, so it is the
// same at every device-pixel ratio.
#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/dcpainter.h"
#include "platform/gdi/fontface.h"
#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"

namespace kovanta::gdi {
namespace {

// DrawTextImpl counts these dots as 3 characters when it decides whether an underline mark was cut
// off, so a change of length must be made there too.
const QString kEllipsis = QStringLiteral("...");

// Falls back to the stock system font when the DC's font handle finds nothing. That stock font
// must exist, since its lookup is not checked. The reference points into the font object and must
// not outlive it.
const LOGFONT& SelectedFont(const Dc& dc) {
    const Font* f = Find<Font>(dc.state.font, Kind::Font, true);
    if (!f) f = Find<Font>(Stock(SYSTEM_FONT), Kind::Font);
    return f->lf;
}

// A font with its measurements, built anew for each text call. The constructor from a DC also
// takes over the justification, while the one from a LOGFONT leaves it off; tabs stay unexpanded
// until DrawTextImpl asks for them. Callers that start from a DC check Ready first.
struct TextFont {
    QFont font;
    QFontMetricsF metrics{QFont()};
    TEXTMETRIC tm{};
    int justifyExtra = 0;
    int justifyCount = 0;
    bool expandTabs = false;

    explicit TextFont(const LOGFONT& lf) : metrics(QFont()) {
        font = FontFromLogFont(lf);
        metrics = QFontMetricsF(font);
        // The 0.01 keeps rounding noise from adding a row: an ascent of 12.005 stays 12, while
        // 12.3 becomes 13. The height is the sum of the two rounded parts, so a baseline at
        // tmAscent always leaves exactly tmDescent below it.
        tm.tmAscent = LONG(std::ceil(metrics.ascent() - 0.01));
        tm.tmDescent = LONG(std::lround(metrics.descent()));
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        // The part of the line height beyond the font's pixel size: a height of 19 at 16 pixels
        // gives 3.
        tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - font.pixelSize());
        tm.tmExternalLeading = std::max<LONG>(0, LONG(std::lround(metrics.leading())));
        tm.tmAveCharWidth = LONG(std::lround(metrics.averageCharWidth()));
        tm.tmMaxCharWidth = LONG(std::lround(metrics.maxWidth()));
        tm.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
        tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = 0x1F;
        tm.tmBreakChar = 0x20;
        tm.tmItalic = lf.lfItalic ? 1 : 0;
        tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
        tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
        const bool fixed = QFontInfo(font).fixedPitch();
        // TMPF_FIXED_PITCH means the opposite of its name: the bit is set for a font of variable
        // pitch. EnumFontFamiliesEx reads it back in the same sense.
        tm.tmPitchAndFamily = BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                   (lf.lfPitchAndFamily & 0xF0));
        tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    }

    explicit TextFont(const Dc& dc) : TextFont(SelectedFont(dc)) {
        justifyExtra = dc.state.justifyExtra;
        justifyCount = dc.state.justifyCount;
    }

    // The lower bound of 1 matters because Walk divides by this width.
    int TabWidth() const { return std::max<LONG>(1, 8 * tm.tmAveCharWidth); }

    // The pen position after each piece of a run: tabs jump to the next stop (when expanded)
    // and break characters get their share of the justification.
    template <class Visit>
    double Walk(const QString& text, Visit&& visit) const {
        // Text is gathered from start and handed to visit in pieces, each with the position where
        // it begins. Without a tab to expand or a blank to justify, the whole text is one piece
        // and is shaped as a whole.
        double x = 0;
        int breaks = 0;
        qsizetype start = 0;
        auto flush = [&](qsizetype end) {
            if (end > start) {
                const QString piece = text.mid(start, end - start);
                visit(x, piece);
                x += metrics.horizontalAdvance(piece);
            }
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\t' && expandTabs) {
                flush(i);
                const int tab = TabWidth();
                // The pen moves to the next stop even when it already stands on one: with stops
                // every 48 units, 50 goes to 96 and so does 48.
                x = (std::floor(x / tab) + 1) * tab;
                start = i + 1;
            } else if (c == u' ' && justifyCount > 0 && justifyExtra != 0) {
                // The blank belongs to the piece before it, so the extra space is added after its
                // own width.
                flush(i + 1);
                // The remainder goes out one unit at a time to the first breaks: 7 units over 3
                // breaks give 3, 2 and 2, and -7 gives -3, -2 and -2.
                const int share = justifyExtra / justifyCount;
                const int rest = std::abs(justifyExtra % justifyCount);
                x += share + (breaks < rest ? (justifyExtra < 0 ? -1 : 1) : 0);
                ++breaks;
                start = i + 1;
            }
        }
        flush(text.size());
        return x;
    }
    int Width(const QString& text) const {
        // Rounds once, at the end, so that the fractions of the pieces do not add up to an error.
        // DrawRun places its pieces with the same Walk, so measured and drawn text agree.
        return int(std::lround(Walk(text, [](double, const QString&) {})));
    }
    // Whether the run has tabs to expand or blanks to justify: only then is it drawn in pieces.
    bool InPieces(const QString& text) const {
        // These conditions mirror the two branches of Walk and must change with them; otherwise
        // DrawRun would draw in one piece a run that Width measured with tabs or justification.
        return (expandTabs && text.contains(u'\t')) ||
               (justifyCount > 0 && justifyExtra != 0 && text.contains(u' '));
    }
};

// Draws one run with its top-left at (x, y) in logical units: the background of the run in
// opaque mode, then the glyphs in the text colour. `width` is the run's width when the caller
// measured it already (shaping a run is the dear part of text output), else -1.
void DrawRun(const Dc& dc, const TextFont& tf, double x, double y, const QString& text, int width = -1) {
    // Only the background needs the width, so in transparent mode an unmeasured run is not
    // measured at all.
    if (dc.state.bkMode == OPAQUE && width < 0) width = tf.Width(text);
    if (dc.state.bkMode == OPAQUE && width > 0) {
        const RECT r{LONG(std::floor(x)), LONG(std::floor(y)), LONG(std::floor(x)) + width,
                     LONG(std::floor(y)) + tf.tm.tmHeight};
        // The background goes straight into the surface before the painter is opened, so that the
        // glyphs come to lie on top of it.
        ApplyRop(dc, dc.ToDeviceRect(r),
                 BrushSampler::Solid(dc.state.bkColor, dc.GetSurface().mono), 0xF0);
    }
    DcPainter p(dc);
    if (!p.active()) return;
    QRgb colour = ToRgb(dc.state.textColor);
    if (p.mono()) colour = ToMono(colour);
    p->setFont(tf.font);
    p->setPen(QColor(colour));
    const double baseline = y + tf.tm.tmAscent;
    if (!tf.InPieces(text)) {
        p->drawText(QPointF(x, baseline), text);
        return;
    }
    tf.Walk(text, [&](double dx, const QString& piece) {
        p->drawText(QPointF(x + dx, baseline), piece);
    });
}

// Must hold before a TextFont is built for a DC; the functions that need no measuring, such as
// GetTextFace and SetTextJustification, check the handle alone.
bool Ready(const Dc* dc) { return dc && FontsAvailable(); }

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    Dc* dc = FindDc(handle);
    if (!Ready(dc) || !metrics) return FALSE;
    *metrics = TextFont(*dc).tm;
    return TRUE;
}

// length counts bytes of UTF-8. A null text is accepted with length 0 and gives width 0 with the
// full line height. The width includes the DC's justification, but tabs are not expanded.
BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int length, SIZE* size) {
    Dc* dc = FindDc(handle);
    if (!Ready(dc) || !size || length < 0 || (!text && length > 0)) return FALSE;
    const TextFont tf(*dc);
    size->cx = tf.Width(QString::fromUtf8(text, length));
    size->cy = tf.tm.tmHeight;
    return TRUE;
}

int GetTextFace(HDC handle, int size, LPSTR face) {
    Dc* dc = FindDc(handle);
    if (!dc) return 0;
    const Font* f = Find<Font>(dc->state.font, Kind::Font, true);
    if (!f) return 0;
    const std::size_t n = strnlen(f->lf.lfFaceName, LF_FACESIZE);
    // Without a buffer the answer counts the terminator, with one it does not: for "Tahoma" a null
    // face gives 7, and a buffer of 4 receives "Tah" and gives 3.
    if (!face) return int(n + 1);
    if (size <= 0) return 0;
    const std::size_t copied = std::min<std::size_t>(n, std::size_t(size - 1));
    std::memcpy(face, f->lf.lfFaceName, copied);
    face[copied] = '\0';
    return int(copied);
}

BOOL SetTextJustification(HDC handle, int extra, int breakCount) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    // A break count of 0 or less switches justification off. The values stay in the DC and are
    // read by each TextFont later built from it.
    dc->state.justifyExtra = breakCount > 0 ? extra : 0;
    dc->state.justifyCount = std::max(0, breakCount);
    return TRUE;
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int length) {
    Dc* dc = FindDc(handle);
    if (!Ready(dc) || length < 0 || (!text && length > 0)) return FALSE;
    const TextFont tf(*dc);
    const QString s = QString::fromUtf8(text, length);
    const int width = tf.Width(s);
    const UINT align = dc->state.textAlign;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the DC's current
    // position.
    if (align & TA_UPDATECP) {
        x = dc->state.current.x;
        y = dc->state.current.y;
    }
    double left = x;
    // The centre flag shares a bit with TA_RIGHT, and the baseline flag below shares one with
    // TA_BOTTOM. The combined value must therefore be compared whole and tested first, or centred
    // text would be taken for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (align & TA_RIGHT) {
        left = x - width;
    }
    double top = y;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top = y - tf.tm.tmAscent;
    } else if (align & TA_BOTTOM) {
        top = y - tf.tm.tmHeight;
    }
    DrawRun(*dc, tf, left, top, s, width);
    if (align & TA_UPDATECP) {
        // The position moves to the far end of the text: right by the width for left-aligned text,
        // left by it for right-aligned text. Centred text does not move it, and y is left alone.
        if ((align & TA_CENTER) != TA_CENTER) dc->state.current.x += (align & TA_RIGHT) ? -width : width;
    }
    return TRUE;
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const INT* dx) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    // The rectangle is filled before the text is looked at, so a call without text, or one made
    // while no fonts are available, can still be used to fill.
    if ((options & ETO_OPAQUE) && rect && !IsRectEmpty(rect)) {
        ApplyRop(*dc, dc->ToDeviceRect(*rect),
                 BrushSampler::Solid(dc->state.bkColor, dc->GetSurface().mono), 0xF0);
    }
    if (!text || length == 0) return TRUE;
    // The clip set next is meant for this text only; RestoreDC below takes it away again.
    const int saved = SaveDC(handle);
    if ((options & ETO_CLIPPED) && rect)
        IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    BOOL ok = TRUE;
    if (dx) {
        // Explicit advances: each character at its own place.
        const QString s = QString::fromUtf8(text, int(length));
        int pen = x;
        int index = 0;  // one advance per character; never more characters than bytes
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A surrogate pair is one character and uses one advance. With x 10 and advances 6, 12
            // and 6, a letter, an emoji and a letter land at 10, 16 and 28.
            const QString ch = s.mid(i, s[i].isHighSurrogate() ? 2 : 1);
            const QByteArray utf8 = ch.toUtf8();
            // TextOut stands first in the condition so that the remaining characters are still
            // drawn after one has failed.
            ok = TextOut(handle, pen, y, utf8.constData(), int(utf8.size())) && ok;
            pen += dx[index++];
            if (ch.size() == 2) ++i;
        }
    } else {
        ok = TextOut(handle, x, y, text, int(length));
    }
    RestoreDC(handle, saved);
    return ok;
}

namespace kovanta::gdi {
namespace {

// One output line on its way through wrapping, ellipsis and drawing. A width that is set must
// belong to the current text, so code that changes text has to set the width anew or put it back
// to -1.
struct Line {
    QString text;
    int underline = -1;  // index in text of the character the prefix marks
    int width = -1;      // the text's width once measured, else -1
};

// Removes prefix marks: "&x" underlines x, "&&" is one "&"; only the last mark underlines, as
// the platform draws it. Line ends are kept.
QString StripPrefix(const QString& in, int* underline) {
    // "A&bc&&d" becomes "Abc&d" with the underline at index 1. The index refers to the stripped
    // text, which is why it is taken from the output's size. A lone "&" at the end is dropped and
    // marks nothing.
    QString out;
    *underline = -1;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == u'&') {
            if (i + 1 < in.size() && in[i + 1] == u'&') {
                out += u'&';
                ++i;
            } else if (i + 1 < in.size()) {
                *underline = int(out.size());
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

// The ellipsis cuts: `*fitted` gets the width of the text answered where it was measured on
// the way, else -1.
QString EndEllipsis(const TextFont& tf, const QString& text, int width, int* fitted) {
    // Drops one code unit at a time from the end and measures again with the dots included, since
    // shaping and tabs make widths hard to add up. If not even one character fits, the answer is
    // the dots alone, even where they are wider than the line.
    int measured = tf.Width(text);
    *fitted = measured;
    if (measured <= width) return text;
    qsizetype n = text.size();
    while (n > 0 && (measured = tf.Width(text.left(n) + kEllipsis)) > width) --n;
    *fitted = n > 0 ? measured : -1;
    // The cut fell inside a surrogate pair, so its first half goes too; the width measured above
    // no longer matches the text.
    if (n > 0 && text[n - 1].isHighSurrogate()) {
        --n;
        *fitted = -1;
    }
    return text.left(n) + kEllipsis;
}

// Keeps the part from the last slash or backslash on and shortens what comes before it:
// "C:/work/notes.txt" may become "C:/wo.../notes.txt". Text without a separator is cut at its end
// instead.
QString PathEllipsis(const TextFont& tf, const QString& text, int width, int* fitted) {
    int measured = tf.Width(text);
    *fitted = measured;
    if (measured <= width) return text;
    const qsizetype slash = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    if (slash < 0) return EndEllipsis(tf, text, width, fitted);
    QString head = text.left(slash);
    const QString tail = text.mid(slash);
    while (!head.isEmpty()) {
        head.chop(head.size() >= 2 && head[head.size() - 2].isHighSurrogate() ? 2 : 1);
        if ((measured = tf.Width(head + kEllipsis + tail)) <= width) {
            *fitted = measured;
            return head + kEllipsis + tail;
        }
    }
    // Not even the dots and the file name fit together, so the name is cut at its end as well.
    return EndEllipsis(tf, kEllipsis + tail, width, fitted);
}

// Greedy word wrapping at blanks; a word wider than the line stays whole on a line of its own.
std::vector<Line> WrapLine(const TextFont& tf, const Line& in, int width) {
    // With room for five letters of equal width, "aa bb cc" gives "aa bb" and "cc". An empty
    // paragraph still gives one empty line, because the loop runs until something has been put
    // out.
    std::vector<Line> out;
    const QString& s = in.text;
    qsizetype pos = 0;
    while (pos < s.size() || out.empty()) {
        Line line;
        qsizetype lineStart = pos;
        qsizetype end = pos;       // end of the last word that fits
        qsizetype scan = pos;
        while (scan < s.size()) {
            qsizetype wordEnd = scan;
            while (wordEnd < s.size() && s[wordEnd] == u' ') ++wordEnd;
            while (wordEnd < s.size() && s[wordEnd] != u' ') ++wordEnd;
            const QString candidate = s.mid(lineStart, wordEnd - lineStart);
            // The candidate is measured from the start of the line instead of adding word widths,
            // because a tab's width depends on where it stands.
            if (end > lineStart && tf.Width(candidate) > width) break;
            end = wordEnd;
            scan = wordEnd;
            if (tf.Width(candidate) > width) break;  // a lone word too wide for the line
        }
        if (end == lineStart) end = s.size();
        line.text = s.mid(lineStart, end - lineStart);
        while (line.text.endsWith(u' ')) line.text.chop(1);
        // The mark moves to the line that holds its character, counted from that line's start; a
        // mark on a blank lost at the break disappears.
        if (in.underline >= lineStart && in.underline < lineStart + line.text.size())
            line.underline = int(in.underline - lineStart);
        out.push_back(line);
        pos = end;
        while (pos < s.size() && s[pos] == u' ') ++pos;  // blanks at a break vanish
        // Only blanks were left, so no empty line follows the last word.
        if (pos >= s.size()) break;
    }
    return out;
}

// Does the work for both DrawText overloads: decode, strip prefix marks, split into lines, wrap,
// shorten, then either measure or draw. The order matters, since each step works on the text the
// one before it left and carries the underline index along.
int DrawTextImpl(HDC handle, LPCSTR text, int length, RECT* rect, UINT format, char* writable) {
    Dc* dc = FindDc(handle);
    // A null text is accepted only with length 0; a negative length means the text is terminated,
    // so null cannot go with it.
    if (!Ready(dc) || !rect || (!text && length != 0)) return 0;
    if (length < 0) length = text ? int(std::strlen(text)) : 0;
    const QString input = QString::fromUtf8(text, length);
    TextFont tf(*dc);
    tf.expandTabs = (format & DT_EXPANDTABS) != 0;
    tf.justifyCount = 0;  // formatted text is never justified
    const int width = rect->right - rect->left;
    const bool single = (format & DT_SINGLELINE) != 0;

    int underline = -1;
    const QString display = (format & DT_NOPREFIX) ? input : StripPrefix(input, &underline);

    // Lines: one for single-line text (line ends dropped), else split at CR LF, CR or LF.
    std::vector<Line> paragraphs;
    if (single) {
        Line line;
        for (qsizetype i = 0; i < display.size(); ++i) {
            if (display[i] == u'\r' || display[i] == u'\n') continue;
            // Dropped line ends shift the index: in "a", line feed, "&bc" the mark is at 2 in the
            // stripped text but at 1 in "abc".
            if (i == underline) line.underline = int(line.text.size());
            line.text += display[i];
        }
        paragraphs.push_back(line);
    } else {
        qsizetype start = 0;
        // i runs one past the last character so that the final piece is stored too. Text that ends
        // in a line end therefore gets an empty last line.
        for (qsizetype i = 0; i <= display.size(); ++i) {
            if (i < display.size() && display[i] != u'\r' && display[i] != u'\n') continue;
            Line line{display.mid(start, i - start)};
            if (underline >= start && underline < i) line.underline = int(underline - start);
            paragraphs.push_back(line);
            if (i < display.size() && display[i] == u'\r' && i + 1 < display.size() &&
                display[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    std::vector<Line> lines;
    for (const Line& p : paragraphs) {
        if ((format & DT_WORDBREAK) && !single) {
            for (Line& l : WrapLine(tf, p, width)) lines.push_back(std::move(l));
        } else {
            lines.push_back(p);
        }
    }
    // The code above makes one empty line even of empty input; clearing it gives a height of 0.
    if (input.isEmpty()) lines.clear();

    // Ellipses.
    const bool anyEllipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    bool modified = false;
    if (anyEllipsis) {
        for (Line& l : lines) {
            const QString before = l.text;
            if (format & DT_PATH_ELLIPSIS) {
                l.text = PathEllipsis(tf, l.text, width, &l.width);
                // A cut before the file name shifts the characters after it, so the old index
                // could point at the wrong one.
                if (l.text != before) l.underline = -1;
            } else {
                l.text = EndEllipsis(tf, l.text, width, &l.width);
                // After a cut the last 3 characters are the dots, and a mark at or beyond them has
                // lost its character. In "Abc..." only indexes 0 to 2 keep theirs.
                if (l.underline >= l.text.size() - (l.text != before ? 3 : 0) && l.text != before)
                    l.underline = -1;
            }
            modified = modified || l.text != before;
        }
    }
    if ((format & DT_MODIFYSTRING) && writable && modified && lines.size() == 1 &&
        (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))) {
        // Written back only when it fits where the caller's text was.
        const QByteArray utf8 = lines[0].text.toUtf8();
        if (utf8.size() <= length) {
            std::memcpy(writable, utf8.constData(), std::size_t(utf8.size()));
            // Text of exactly the old length gets no terminator, because the byte after it is
            // outside the length the caller gave.
            if (utf8.size() < length) writable[utf8.size()] = '\0';
        }
    }

    const int lineHeight =
        tf.tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tf.tm.tmExternalLeading : 0);
    const int total = lineHeight * int(lines.size());
    // Each line is measured once at most, and only where its width is needed.
    auto widthOf = [&tf](Line& l) {
        if (l.width < 0) l.width = tf.Width(l.text);
        return l.width;
    };

    // Measuring stops here: the rectangle is changed and nothing is drawn. Wrapping and ellipses
    // above have already used its old width.
    if (format & DT_CALCRECT) {
        if (lines.empty()) {
            rect->right = rect->left;
            rect->bottom = rect->top;
            return 0;
        }
        int maxWidth = 0;
        for (Line& l : lines) maxWidth = std::max(maxWidth, widthOf(l));
        // The block is measured from the rectangle's top-left corner whatever the alignment.
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }
    if (lines.empty()) return 0;

    int top = rect->top;
    if (single && (format & DT_VCENTER)) {
        // A line of 14 in a rectangle 30 high starts 8 below its top; a line taller than the
        // rectangle sticks out equally above and below.
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if (single && (format & DT_BOTTOM)) {
        top = rect->bottom - lineHeight;
    }

    const int saved = SaveDC(handle);
    if (!(format & DT_NOCLIP))
        IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    int y = top;
    for (Line& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (width - widthOf(l)) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - widthOf(l);
        }
        // l.width is still -1 for left-aligned text that had no ellipsis check; DrawRun then
        // measures it only if it must paint a background.
        DrawRun(*dc, tf, x, y, l.text, l.width);
        if (l.underline >= 0 && l.underline < l.text.size() && !(format & DT_HIDEPREFIX)) {
            // The underline starts after the measured width of the text before the mark and lies
            // one unit below the baseline. Its thickness follows the font, at least 1: 11 pixels
            // give 1 and 32 give 2.
            const int ux = x + tf.Width(l.text.left(l.underline));
            const int uw = std::max(1, tf.Width(l.text.mid(l.underline, 1)));
            const int uy = y + tf.tm.tmAscent + 1;
            const int thickness = std::max(1, int(std::lround(tf.font.pixelSize() / 16.0)));
            ApplyRop(*dc, dc->ToDeviceRect(RECT{ux, uy, ux + uw, uy + thickness}),
                     BrushSampler::Solid(dc->state.textColor, dc->GetSurface().mono), 0xF0);
        }
        y += lineHeight;
    }
    RestoreDC(handle, saved);
    // For centred or bottom text the answer runs from the rectangle's top to the end of the text:
    // an offset of 8 and a height of 14 give 22.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + total;
    return total;
}

}  // namespace
}  // namespace kovanta::gdi

// Without a writable buffer DT_MODIFYSTRING has no effect here.
int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
    return DrawTextImpl(dc, text, length, rect, format, nullptr);
}

// The same buffer is read and written; it has been decoded into a QString before anything is
// written back.
int DrawText(HDC dc, LPSTR text, int length, RECT* rect, UINT format) {
    return DrawTextImpl(dc, text, length, rect, format, text);
}

namespace kovanta::gdi {
namespace {

// A face name in a LOGFONT: at most 31 bytes, cut at a UTF-8 character boundary.
void SetFaceName(LOGFONT* lf, const QString& face) {
    const QByteArray utf8 = face.toUtf8();
    // If the byte at the cut continues a character, the cut moves back to where that character
    // begins. With 30 ASCII bytes and then a three-byte character, 31 becomes 30. The zeroed array
    // supplies the terminator.
    std::size_t n = std::min<std::size_t>(std::size_t(utf8.size()), LF_FACESIZE - 1);
    while (n > 0 && n < std::size_t(utf8.size()) && (BYTE(utf8[qsizetype(n)]) & 0xC0) == 0x80) --n;
    std::memset(lf->lfFaceName, 0, LF_FACESIZE);
    std::memcpy(lf->lfFaceName, utf8.constData(), n);
}

}  // namespace
}  // namespace kovanta::gdi

int EnumFontFamiliesEx(HDC handle, const LOGFONT* filter, FONTENUMPROC proc, LPARAM data, DWORD) {
    Dc* dc = FindDc(handle);
    if (!Ready(dc) || !filter || !proc) return 0;
    kovanta::LoadSuiteFonts();
    struct Face {
        QString name;
        DWORD type;
    };
    std::vector<Face> faces;
    // The system's faces that the face table maps, then every family the font database knows.
    // MS Sans Serif is a bitmap face on the system, and is reported as one.
    for (const char* face : {"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman",
                             "Verdana"}) {
        faces.push_back(Face{QString::fromLatin1(face),
                             std::strcmp(face, "MS Sans Serif") == 0 ? DWORD(RASTER_FONTTYPE)
                                                                     : DWORD(TRUETYPE_FONTTYPE)});
    }
    for (const QString& family : QFontDatabase::families()) {
        // Compares against the list as it grows, so a family already listed, in whatever letter
        // case, is reported once.
        const bool known = std::any_of(faces.begin(), faces.end(), [&](const Face& f) {
            return f.name.compare(family, Qt::CaseInsensitive) == 0;
        });
        if (known) continue;
        faces.push_back(Face{family, QFontDatabase::isSmoothlyScalable(family)
                                         ? DWORD(TRUETYPE_FONTTYPE)
                                         : DWORD(RASTER_FONTTYPE)});
    }
    // Of the filter only the face name is used, and an empty one matches each face. The bounded
    // length allows a name that fills the array without a terminator.
    const std::string wanted(filter->lfFaceName, strnlen(filter->lfFaceName, LF_FACESIZE));
    // Stays 1 when no face matches; otherwise it is the callback's last answer, and a 0 ends the
    // enumeration.
    int result = 1;
    for (const Face& face : faces) {
        if (!wanted.empty() && face.name.compare(QString::fromStdString(wanted), Qt::CaseInsensitive))
            continue;
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfOutPrecision = 3;   // stroke precision, as the system reports outline fonts
        lf.lfClipPrecision = 2;  // stroke clipping
        lf.lfQuality = PROOF_QUALITY;
        SetFaceName(&lf, face.name);
        // Built after the name is set, because the metrics must be those of this face, and before
        // the pitch, which is taken from them.
        const TextFont tf(lf);
        lf.lfPitchAndFamily =
            BYTE((tf.tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH);
        // Both structures are locals of this round, so the callback has to copy what it wants to
        // keep.
        result = proc(&lf, &tf.tm, face.type, data);
        if (result == 0) break;
    }
    return result;
}
