// Fonts: the face table that maps the face names the system uses to the suite's fonts
// (Liberation and DejaVu), loaded into Qt's font database by file so that text looks the same
// on every machine, and the conversion of a LOGFONT to a Qt font.
#pragma once

#include <QFont>

#include <string>
#include <string_view>

#include "platform/core/wintypes.h"

namespace kovanta {

// The family a face name is drawn with: the table's family for a system face, the name itself
// for a family the font database knows, else the default (Liberation Sans). Case-insensitive.
std::string MapFaceName(std::string_view face);

// Registers the suite's font files with Qt once; false when there is no Gui application or
// none of the files could be loaded.
bool LoadSuiteFonts();

// Whether text can be measured and drawn: a QGuiApplication exists.
bool FontsAvailable();

// The Qt font for a LOGFONT, sized in the units its height counts in: negative heights are
// character (em) heights, positive ones cell heights (ascent plus descent), 0 a default em of
// 12. lfQuality NONANTIALIASED_QUALITY turns antialiasing off.
QFont FontFromLogFont(const LOGFONT& font);

}  // namespace kovanta
