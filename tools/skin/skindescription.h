// The readable description of the skin: named colours, then one line per element giving its
// name, its kind of drawing, its size and options. A kind with faces (buttons) is sized per
// face; the element holds the faces side by side or one above the other.
//
//   # comment
//   atlas skin.bmp
//   colour accent #0054E3
//   IDB_DIALOG_BUTTON_CLOSE  faces  18x18  glyph=close style=caption bg=accent
//   bitmap faces.bmp
//   BUTTON_FACES  faces  60x30  style=push
//
// Elements go into the atlas until a "bitmap" line; from there on they go, side by side, into
// that bitmap file of their own (the bitmaps resource scripts name), until the next one.
// Colours are #RRGGBB or the name of an earlier colour line.
//
// Every atlas element is in both programs' skin indexes. An atlas element with "for=pictavo" is
// in Pictavo's index only, in place of the element of the same name:
//
//   IDB_TOOLBAR_PRINT_ALBUM_BUTTON  faces  24x24  glyph=print bg=toolbar
//   IDB_TOOLBAR_PRINT_ALBUM_BUTTON  faces  24x24  glyph=print bg=frameBackground for=pictavo
#pragma once

#include <QColor>
#include <QSize>

#include <map>
#include <string>
#include <vector>

namespace kovanta::skin {

struct ElementSpec {
    std::string name;
    std::string kind;
    QSize size;  // of one face for "faces", else of the whole element
    std::map<std::string, std::string> options;
    int line = 0;
    std::string bitmap;  // empty: the atlas; else the file of its own
    bool pictavoOnly = false;  // in Pictavo's skin index only, in place of its namesake

    std::string Option(const std::string& key, const std::string& fallback = {}) const;
    int IntOption(const std::string& key, int fallback) const;
};

struct SkinDescription {
    std::string atlasName;
    std::map<std::string, QColor> colours;
    std::vector<ElementSpec> elements;

    // A colour option of an element; throws std::runtime_error naming the line when it is
    // missing or unknown.
    QColor Colour(const ElementSpec& e, const std::string& key,
                  const std::string& fallback = {}) const;
};

// Reads a description; throws std::runtime_error with the line of the first fault.
SkinDescription ParseSkinDescription(const std::string& text);

}  // namespace kovanta::skin
