// The character attributes of the rich edit control and their two forms: the CHARFORMAT record of
// the control's messages and the Qt text format its document draws with. Internal to the rich
// edit control.
#pragma once

#include <QtGui/QTextCharFormat>

#include <string>

#include "platform/ui/richeditctrl.h"

namespace kovanta::ui::detail {

struct CharAttributes {
    DWORD effects = CFE_AUTOCOLOR;  // CFE_* bits
    LONG twips = 160;               // the character height: 20 to the point
    COLORREF colour = 0;            // unless CFE_AUTOCOLOR, which draws in the window text colour
    BYTE charset = 1;               // DEFAULT_CHARSET
    std::string face;               // as given (at most 31 bytes); drawn through the face table

    bool operator==(const CharAttributes&) const = default;
};

// The attributes of a font: its face, character height, weight, slant, underline and strike-out.
CharAttributes AttributesOfFont(HFONT font);

// The document format that draws `attributes`, and the attributes a document format was made
// from (`fallback` for a format that was not made here, such as an empty paragraph's).
QTextCharFormat FormatOf(const CharAttributes& attributes);
CharAttributes AttributesOf(const QTextCharFormat& format, const CharAttributes& fallback);

// Sets the attributes that `format.dwMask` names.
void ApplyCharFormat(CharAttributes& attributes, const CHARFORMAT& format);
// Fills `format` from `attributes`, with `mask` as its dwMask.
void FillCharFormat(CHARFORMAT& format, const CharAttributes& attributes, DWORD mask);
// The mask bits of the attributes on which `a` and `b` agree.
DWORD SameAttributes(const CharAttributes& a, const CharAttributes& b);

}  // namespace kovanta::ui::detail
