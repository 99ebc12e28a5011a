// Text drawing with left, centred, right and justified alignment, into one process-wide device
// context that the caller sets first (with its font and colours selected). Lines break only at
// the text's own line ends.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gdi/dc.h"

enum TextAlign {
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
    kTextAlignJustify = 3
};

// The device context the functions below draw into, until the next call.
void SetTextDrawDC(CDC* pDC);
CDC* GetTextDrawDC();
// Sets rc's bottom to its top plus the height the text needs in that alignment; the width stays.
void MeasureTextBlock(LPCSTR text, RECT* rc, int align);
// Draws clipped to rc; justified text starts at rc's top-left corner.
void DrawTextAligned(LPCSTR text, const RECT* rc, int align);
// Measures the text's block in `align` (an alignment outside 0 to 3 is left) at rect's width,
// centres it in rect (offsets rounded toward zero) and draws it into `dc`, clipped to where the
// block and rect meet. The text draw DC is `dc` meanwhile and is given back afterwards.
void DrawTextBlockCentred(CDC* dc, const RECT& rect, LPCSTR text, int align);
// Draws the text's lines justified to the widest one. With a blank as the font's break
// character the blanks take the extra room and the last line stays left-aligned; otherwise
// every line, the last included, is spread character by character.
void DrawTextJustified(HDC hdc, int x, int y, LPCSTR text);
// Splits the buffer in place at runs of line ends (CR, LF), each run ending one line, and trims
// each line: leading white space skipped, trailing blanks cut. The list gets the line starts.
void SplitTextLines(char* buffer, std::vector<char*>& lines);

namespace kovanta {

// What justified drawing needs of a device: the seam through which it is tested with fixed
// metrics.
class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual SIZE Extent(std::string_view text) = 0;
    virtual BYTE BreakChar() = 0;
    virtual void SetJustification(int extra, int breakCount) = 0;
    virtual void Out(int x, int y, std::string_view text) = 0;
};

void DrawTextJustified(TextTarget& target, int x, int y, const char* text);

}  // namespace kovanta
