/*
 * Converts text to and from a form that keeps its markup characters and outer white space.
 * Escaping first finds the run of white space at each end, then rewrites byte by byte; unescaping
 * tries a table of codes at each ampersand and copies everything else.
 */
#include "platform/core/textescape.h"

namespace kovanta {

namespace {

// The character reference of white space at either end of a text, or nullptr for any other byte.
const char* EscapeOfSpace(char c) {
    switch (c) {
        case ' ': return "&#32;";
        case '\t': return "&#9;";
        case '\n': return "&#10;";
        case '\r': return "&#13;";
        default: return nullptr;
    }
}

struct Escape {
    std::string_view code;
    char c;
};
const Escape kEscapes[] = {{"&lt;", '<'},  {"&gt;", '>'},  {"&amp;", '&'}, {"&#32;", ' '},
                           {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};

}  // namespace

std::string EscapeText(std::string_view text) {
    std::size_t lead = 0;
    while (lead < text.size() && EscapeOfSpace(text[lead])) ++lead;
    // Stopping at lead keeps the two runs apart: for a text of white space alone both end at its
    // size, and each byte is escaped once.
    std::size_t trail = text.size();
    while (trail > lead && EscapeOfSpace(text[trail - 1])) --trail;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inner white space stays as it is: " a b" becomes "&#32;a b". Within the two runs
        // EscapeOfSpace cannot return nullptr.
        if (i < lead || i >= trail) {
            out += EscapeOfSpace(c);
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const Escape& e : kEscapes) {
                if (text.substr(i, e.code.size()) == e.code) {
                    out += e.c;
                    // Moves past the whole code, so decoded output is not looked at again:
                    // "&amp;lt;" gives "&lt;", not "<".
                    i += e.code.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) out += text[i++];
    }
    return out;
}

}  // namespace kovanta
