/*
 * Turns the text of a skin description into a SkinDescription, one line at a time: the atlas name,
 * the named colours and the list of elements with their options. Parsing stops at the first error
 * with an exception that carries the line number. Elements keep their options as raw text, and the
 * accessors convert them on request, so a bad number or colour in an option surfaces only when it
 * is read, reported against the line the element remembers.
 */
#include "tools/skin/skindescription.h"

#include <sstream>
#include <stdexcept>

#include "platform/core/numbers.h"
#include "platform/core/strformat.h"

namespace kovanta::skin {
namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
    throw std::runtime_error(StrFormat("line %d: %s", line, what.c_str()));
}

// QColor also accepts forms such as #rgb and #aarrggbb; the length check leaves only '#' and six
// hex digits. Other text must name a colour already in the map.
QColor ParseColour(const std::map<std::string, QColor>& colours, const std::string& text,
                   int line) {
    if (!text.empty() && text[0] == '#') {
        const QColor c(QString::fromStdString(text));
        if (text.size() != 7 || !c.isValid()) Fail(line, "bad colour " + text);
        return c;
    }
    const auto it = colours.find(text);
    if (it == colours.end()) Fail(line, "unknown colour " + text);
    return it->second;
}

}  // namespace

// An option written as "key=" counts as present and gives an empty string, not the fallback.
std::string ElementSpec::Option(const std::string& key, const std::string& fallback) const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

int ElementSpec::IntOption(const std::string& key, int fallback) const {
    const auto it = options.find(key);
    if (it == options.end()) return fallback;
    std::int32_t v;
    if (!ParseInt32(it->second, v)) Fail(line, "bad number for " + key);
    return v;
}

// Runs on the finished colour map, so an element may use a colour defined further down the text.
QColor SkinDescription::Colour(const ElementSpec& e, const std::string& key,
                               const std::string& fallback) const {
    const std::string text = e.Option(key, fallback);
    if (text.empty()) Fail(e.line, "missing colour " + key);
    return ParseColour(colours, text, e.line);
}

SkinDescription ParseSkinDescription(const std::string& text) {
    SkinDescription d;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    std::string bitmap;
    while (std::getline(in, raw)) {
        ++line;
        // A line whose first word starts with '#' is a comment; colour values also start with one.
        const std::size_t first = raw.find_first_not_of(" \t");
        const std::string content = first != std::string::npos && raw[first] == '#' ? "" : raw;
        std::istringstream words(content);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "atlas") {
            if (w.size() != 2) Fail(line, "atlas takes one file name");
            d.atlasName = w[1];
        } else if (w[0] == "bitmap") {
            if (w.size() != 2 || w[1] == d.atlasName)
                Fail(line, "bitmap takes a file name other than the atlas");
            // Stays in force for the elements that follow until the next bitmap line; those before
            // the first one have an empty bitmap and belong to the atlas.
            bitmap = w[1];
        } else if (w[0] == "colour") {
            if (w.size() != 3) Fail(line, "colour takes a name and a value");
            // An alias copies the value known at this point, so redefining the source name later
            // leaves the alias unchanged.
            d.colours[w[1]] = ParseColour(d.colours, w[2], line);
        } else {
            if (w.size() < 3) Fail(line, "an element needs a name, a kind and a size");
            ElementSpec e;
            e.line = line;
            e.name = w[0];
            e.bitmap = bitmap;
            e.kind = w[1];
            const std::size_t x = w[2].find('x');
            std::int32_t width, height;
            if (x == std::string::npos || !ParseInt32(w[2].substr(0, x), width) ||
                !ParseInt32(w[2].substr(x + 1), height) || width <= 0 || height <= 0)
                Fail(line, "bad size " + w[2]);
            e.size = QSize(width, height);
            for (std::size_t i = 3; i < w.size(); ++i) {
                const std::size_t eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) Fail(line, "bad option " + w[i]);
                // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; a repeated key keeps
                // its last value.
                e.options[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
            if (e.name.size() > 99) Fail(line, "element name longer than 99 bytes");
            if (const auto it = e.options.find("for"); it != e.options.end()) {
                if (it->second != "pictavo") Fail(line, e.name + ": for= names pictavo only");
                if (!bitmap.empty())
                    Fail(line, e.name + ": only an atlas element is a program's own");
                e.pictavoOnly = true;
                // The flag now carries this, so code reading the options doesn't see "for".
                e.options.erase(it);
            }
            // A name may occur twice if exactly one of the two is marked for=pictavo.
            for (const ElementSpec& other : d.elements)
                if (other.name == e.name && other.pictavoOnly == e.pictavoOnly)
                    Fail(line, "element " + e.name + " named twice");
            d.elements.push_back(std::move(e));
        }
    }
    if (d.atlasName.empty()) throw std::runtime_error("no atlas line");
    return d;
}

}  // namespace kovanta::skin
