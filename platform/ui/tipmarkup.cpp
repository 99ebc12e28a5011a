/*
 * Turns tooltip markup into lines of runs, each run a piece of text with one format.
 * ParseTipMarkup walks the text once, collecting plain characters in a buffer and keeping the open
 * tags as depth counters and a stack of colours. Before a format changes or a line ends, the
 * buffer is flushed into a run with the format in force until then. Malformed markup raises no
 * error: it ends up as text or is dropped.
 */
#include "platform/ui/tipmarkup.h"

#include <cctype>

namespace kovanta::ui {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or a colour name; false for anything else.
bool ParseColour(std::string_view value, COLORREF* out) {
    // Exactly six digits are required: "#FF8000" gives 255, 128, 0, while the short form "#F80"
    // falls through to the names and fails. On failure `out` is left untouched.
    if (value.size() == 7 && value[0] == '#') {
        int v[6];
        for (int i = 0; i < 6; ++i) {
            v[i] = HexDigit(value[std::size_t(i) + 1]);
            if (v[i] < 0) return false;
        }
        *out = RGB(BYTE(v[0] * 16 + v[1]), BYTE(v[2] * 16 + v[3]), BYTE(v[4] * 16 + v[5]));
        return true;
    }
    static const struct {
        const char* name;
        COLORREF colour;
    } names[] = {{"black", RGB(0, 0, 0)},       {"white", RGB(255, 255, 255)},
                 {"red", RGB(255, 0, 0)},       {"green", RGB(0, 128, 0)},
                 {"blue", RGB(0, 0, 255)},      {"yellow", RGB(255, 255, 0)},
                 {"gray", RGB(128, 128, 128)},  {"grey", RGB(128, 128, 128)},
                 {"navy", RGB(0, 0, 128)},      {"maroon", RGB(128, 0, 0)}};
    const std::string lower = Lower(value);
    for (const auto& n : names) {
        if (lower == n.name) {
            *out = n.colour;
            return true;
        }
    }
    return false;
}

// The value of `color=` inside a font tag's attributes, quotes removed.
std::string_view ColourAttribute(std::string_view attributes) {
    // Lowering keeps the length, so a position found in the copy is valid in the original too.
    const std::string lower = Lower(attributes);
    const std::size_t at = lower.find("color");
    if (at == std::string::npos) return {};
    std::size_t i = at + 5;
    while (i < attributes.size() && attributes[i] == ' ') ++i;
    if (i >= attributes.size() || attributes[i] != '=') return {};
    ++i;
    while (i < attributes.size() && attributes[i] == ' ') ++i;
    char quote = 0;
    if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) quote = attributes[i++];
    std::size_t end = i;
    // A quoted value runs to the same quote character or, if that is missing, to the end of the
    // attributes. An unquoted one stops at a space or slash, so `color=red/` gives "red".
    while (end < attributes.size() && attributes[end] != quote &&
           (quote || (attributes[end] != ' ' && attributes[end] != '/')))
        ++end;
    return attributes.substr(i, end - i);
}

}  // namespace

// Bold, italic and underline are depths rather than flags: in "<b><b>x</b>y</b>" the y is still
// bold. Neither they nor the colours are reset at a line break, so a format carries on into the
// next line.
std::vector<TipLine> ParseTipMarkup(std::string_view markup) {
    std::vector<TipLine> lines(1);
    int bold = 0, italic = 0, underline = 0;
    std::vector<COLORREF> colours;
    std::string text;
    const auto flush = [&] {
        // Empty text makes no run, so tags standing side by side leave nothing behind.
        if (text.empty()) return;
        TipRun run;
        run.text = std::move(text);
        // A moved-from string has no defined content, so it is cleared before it collects again.
        text.clear();
        run.bold = bold > 0;
        run.italic = italic > 0;
        run.underline = underline > 0;
        run.coloured = !colours.empty();
        run.colour = colours.empty() ? 0 : colours.back();
        TipLine& line = lines.back();
        if (!line.empty()) {
            TipRun& last = line.back();
            // The probe takes over the last run's text so that the comparison covers the format
            // alone. In "a<b></b>b" both letters have the same format and become one run "ab".
            TipRun probe = run;
            probe.text = last.text;
            if (probe == last) {
                last.text += run.text;
                return;
            }
        }
        line.push_back(std::move(run));
    };
    const auto lineBreak = [&] {
        // The pending text belongs to the line that ends, so it is flushed before the new line is
        // added.
        flush();
        lines.emplace_back();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const char c = markup[i];
        if (c == '\n') {
            lineBreak();
            ++i;
            continue;
        }
        // Carriage returns are dropped, which makes "\r\n" a single break.
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '&') {
            static const struct {
                const char* entity;
                const char* text;
            } entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""},
                            {"&nbsp;", " "}};
            bool matched = false;
            for (const auto& e : entities) {
                const std::string_view entity(e.entity);
                if (markup.substr(i, entity.size()) == entity) {
                    text += e.text;
                    // Skipping the whole entity means its result is not read again: "&amp;lt;"
                    // becomes the text "&lt;", not "<".
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                text += c;
                ++i;
            }
            continue;
        }
        if (c == '<') {
            const std::size_t close = markup.find('>', i + 1);
            const std::size_t nextOpen = markup.find('<', i + 1);
            // A "<" with no ">" before the next "<" is plain text. In "1 < 2 <b>x</b>" the first
            // one is kept and the bold tag still works.
            if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
                text += c;
                ++i;
                continue;
            }
            std::string_view tag = markup.substr(i + 1, close - i - 1);
            i = close + 1;
            bool closing = false;
            if (!tag.empty() && tag[0] == '/') {
                closing = true;
                tag.remove_prefix(1);
            }
            std::size_t nameEnd = 0;
            // The name is the leading run of letters, so "<br>", "<br/>" and "<br />" are all the
            // same tag.
            while (nameEnd < tag.size() && std::isalpha(static_cast<unsigned char>(tag[nameEnd])))
                ++nameEnd;
            const std::string name = Lower(tag.substr(0, nameEnd));
            if (name == "br") {
                lineBreak();
                continue;
            }
            if (name != "b" && name != "i" && name != "u" && name != "font") continue;
            // The text so far was written under the old format, so it has to be flushed before the
            // counters or colours change.
            flush();
            const int step = closing ? -1 : 1;
            // Stopping at 0 keeps a stray closing tag from cancelling a later opening one.
            if (name == "b") bold = std::max(0, bold + step);
            if (name == "i") italic = std::max(0, italic + step);
            if (name == "u") underline = std::max(0, underline + step);
            if (name == "font") {
                if (closing) {
                    if (!colours.empty()) colours.pop_back();
                } else {
                    COLORREF colour = 0;
                    // A font tag without a colour keeps the current one.
                    if (!ParseColour(ColourAttribute(tag.substr(nameEnd)), &colour))
                        colour = colours.empty() ? COLORREF(0xFFFFFFFF) : colours.back();
                    // Every opening font tag pushes an entry, even without a usable colour, so
                    // that each </font> removes the entry of its own tag.
                    colours.push_back(colour);
                }
            }
            continue;
        }
        text += c;
        ++i;
    }
    flush();
    // The placeholder of "no colour" inside a font tag without one.
    for (TipLine& line : lines) {
        // RGB leaves the top byte zero, so 0xFFFFFFFF cannot be mistaken for a colour given in the
        // markup.
        for (TipRun& run : line) {
            if (run.coloured && run.colour == 0xFFFFFFFF) {
                run.coloured = false;
                run.colour = 0;
            }
        }
    }
    return lines;
}

}  // namespace kovanta::ui
