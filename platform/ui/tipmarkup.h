// The markup of tooltip texts: <b>, <i> and <u> with their closing tags, <font color=...>
// (#RRGGBB, or a few colour names) closed by </font>, <br> and line feeds for line breaks, and
// the entities &lt; &gt; &amp; &quot; &nbsp;. Tags compare without regard to case; a tag that
// is not known is left out, and a "<" that starts no tag is text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta::ui {

struct TipRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool coloured = false;  // false: the tooltip's text colour
    COLORREF colour = 0;
    bool operator==(const TipRun&) const = default;
};

using TipLine = std::vector<TipRun>;

// The lines of a markup text; always at least one (possibly empty) line.
std::vector<TipLine> ParseTipMarkup(std::string_view markup);

}  // namespace kovanta::ui
