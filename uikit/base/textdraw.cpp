/*
 * Draws text blocks into a shared device context: plain alignments go to DrawText, while justified
 * text is split into lines that are measured, padded and put out one at a time through a
 * TextTarget. DrawTextBlockCentred makes its own context the shared one for the length of a call,
 * measures, moves the block to the middle and draws it. MeasureTextBlock and DrawTextAligned do
 * nothing until SetTextDrawDC has supplied a context.
 */
#include "uikit/base/textdraw.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/core/utf8.h"
#include "platform/gdi/crect.h"

namespace {

// Borrowed, not owned: whoever sets it must keep the context alive while the functions here use
// it.
CDC* g_textDC = nullptr;

// Justify falls through to DT_LEFT, so a justified block is measured as left-aligned text.
UINT AlignFormat(int align) {
    switch (align) {
        case kTextAlignCenter:
            return DT_CENTER;
        case kTextAlignRight:
            return DT_RIGHT;
        default:
            return DT_LEFT;
    }
}

// The device context behind the seam.
class DcTarget : public kovanta::TextTarget {
public:
    explicit DcTarget(HDC dc) : dc_(dc) {}
    SIZE Extent(std::string_view text) override {
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc_, text.data(), int(text.size()), &size);
        return size;
    }
    BYTE BreakChar() override {
        // Zeroed first, so if the metrics are not filled in the result is 0, which is no blank and
        // selects the character-by-character spread.
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc_, &tm);
        return tm.tmBreakChar;
    }
    void SetJustification(int extra, int breakCount) override {
        ::SetTextJustification(dc_, extra, breakCount);
    }
    void Out(int x, int y, std::string_view text) override {
        ::TextOut(dc_, x, y, text.data(), int(text.size()));
    }

private:
    HDC dc_;
};

}  // namespace

void SetTextDrawDC(CDC* pDC) {
    g_textDC = pDC;
}
CDC* GetTextDrawDC() {
    return g_textDC;
}

void MeasureTextBlock(LPCSTR text, RECT* rc, int align) {
    if (!g_textDC || !rc || !text) return;
    // DT_CALCRECT rewrites the width as well as the height, so it works on a copy and only the
    // height is taken back.
    RECT calc = *rc;
    g_textDC->DrawText(text, -1, &calc, DT_CALCRECT | DT_NOCLIP | AlignFormat(align));
    rc->bottom = rc->top + (calc.bottom - calc.top);
}

void DrawTextAligned(LPCSTR text, const RECT* rc, int align) {
    if (!g_textDC || !rc || !text) return;
    const int saved = g_textDC->SaveDC();
    // DrawText runs with DT_NOCLIP, so this clip region is what confines the text; RestoreDC
    // removes it again.
    g_textDC->IntersectClipRect(rc);
    if (align == kTextAlignJustify) {
        DrawTextJustified(g_textDC->m_hDC, rc->left, rc->top, text);
    } else {
        RECT r = *rc;
        g_textDC->DrawText(text, -1, &r, DT_NOCLIP | AlignFormat(align));
    }
    g_textDC->RestoreDC(saved);
}

void DrawTextBlockCentred(CDC* dc, const RECT& rect, LPCSTR text, int align) {
    if (!dc || !text) return;
    const int blockAlign = align >= kTextAlignLeft && align <= kTextAlignJustify ? align
                                                                                 : kTextAlignLeft;
    // The two helpers called below read g_textDC, so it is swapped here; an exit added before the
    // last line must put it back too.
    CDC* previous = g_textDC;
    g_textDC = dc;
    RECT block = rect;
    MeasureTextBlock(text, &block, blockAlign);
    // Measuring leaves the width alone, so the horizontal shift is 0. In a rect 100 high, a block
    // of 40 moves down 30 and a block of 130 moves up 15, its overhang cut by the clip below.
    OffsetRect(&block, ((rect.right - rect.left) - (block.right - block.left)) / 2,
               ((rect.bottom - rect.top) - (block.bottom - block.top)) / 2);
    const int saved = dc->SaveDC();
    RECT visible;
    if (IntersectRect(&visible, &rect, &block)) {
        dc->IntersectClipRect(&visible);
        DrawTextAligned(text, &block, blockAlign);
    }
    dc->RestoreDC(saved);
    g_textDC = previous;
}

void DrawTextJustified(HDC hdc, int x, int y, LPCSTR text) {
    DcTarget target(hdc);
    kovanta::DrawTextJustified(target, x, y, text);
}

// The list points into the buffer, which must outlive it. A run of line ends counts once, so
// "a\r\n\r\nb" gives two lines, while "a\n" gives "a" and an empty line; an empty buffer gives one
// empty line.
void SplitTextLines(char* buffer, std::vector<char*>& lines) {
    lines.clear();
    if (!buffer) return;
    char* pos = buffer;
    for (;;) {
        lines.push_back(pos);
        char* end = std::strpbrk(pos, "\r\n");
        if (!end) break;
        while (*end == '\r' || *end == '\n') *end++ = '\0';
        pos = end;
    }
    // Trimming waits until the line ends are zeroed, so that skipping white space stops at the
    // line's own end.
    for (char*& line : lines) {
        while (*line && std::isspace(static_cast<unsigned char>(*line))) ++line;
        std::size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) line[--n] = '\0';
    }
}

namespace kovanta {

void DrawTextJustified(TextTarget& target, int x, int y, const char* text) {
    if (!text) return;
    // Splitting writes into its buffer, and the line pointers refer to this copy until the
    // function returns.
    std::string copy(text);
    std::vector<char*> lines;
    SplitTextLines(copy.data(), lines);
    int maxWidth = 0;
    for (const char* line : lines) maxWidth = std::max<int>(maxWidth, target.Extent(line).cx);
    const bool blankBreaks = target.BreakChar() == ' ';
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A justification still set from the previous line would distort the measurement. As the
        // last line sets none in blank mode, the target also ends up with none.
        target.SetJustification(0, 0);
        SIZE size = target.Extent(line);
        // A line measured with no height, such as an empty one, still takes up a row.
        if (size.cy == 0) size.cy = target.Extent(".").cy;
        const int blanks = int(std::count(line.begin(), line.end(), ' '));
        // With a widest line of 200, a line of 170 with three blanks gets 30 extra, 10 for each
        // blank.
        const int extra = maxWidth - size.cx;
        if (blankBreaks) {
            if (i + 1 < lines.size() && blanks > 0) target.SetJustification(extra, blanks);
            target.Out(x, y, line);
        } else {
            // Character by character, the extra room shared out between them.
            std::vector<std::string_view> chars;
            for (std::size_t p = 0; p < line.size();) {
                // At least one byte is taken, so the loop advances even if the sequence length
                // comes back as 0.
                const std::size_t n = std::max<std::size_t>(1, Utf8SequenceLength(line, p));
                chars.push_back(line.substr(p, n));
                p += n;
            }
            const long long count = static_cast<long long>(chars.size());
            long long advance = 0;
            for (long long j = 0; j < count; ++j) {
                // Multiplying before dividing spreads the rounding: 10 extra over five characters
                // gives shifts of 0, 2, 5, 7 and 10. A lone character stays at x, which also
                // avoids dividing by zero.
                const long long spread = count > 1 ? j * extra / (count - 1) : 0;
                target.Out(int(x + advance + spread), y, chars[std::size_t(j)]);
                advance += target.Extent(chars[std::size_t(j)]).cx;
            }
        }
        y += size.cy;
    }
}

}  // namespace kovanta
