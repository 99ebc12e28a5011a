/*
 * Turns a LOGFONT into a QFont in three steps: register the font files, map the face name to a
 * family, then translate weight, style, quality and size. A face in the table resolves without
 * touching Qt, while another name needs a QGuiApplication and is searched in the font database.
 * The registration flag and the cache of looked-up names are shared by the whole process. Sizes
 * given as cell height or character width are solved by measuring a trial font, so the family must
 * be settled before the size.
 */
#include "platform/gdi/fontface.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/gdidefs.h"

namespace kovanta {
namespace {

constexpr const char* kDefaultFamily = "Liberation Sans";

struct FaceEntry {
    const char* face;
    const char* family;
};
// Whole names are compared, so "MS Shell Dlg 2" does not fall under "MS Shell Dlg" despite the
// common start.
constexpr FaceEntry kFaceTable[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
};

// Where Debian installs the packages fonts-liberation2 and fonts-dejavu-core.
constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/liberation2",
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/dejavu",
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because tolower is undefined for negative values, which bytes
               // above 127 become where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool FontsAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool LoadSuiteFonts() {
    static std::once_flag once;
    static bool loaded = false;
    // Tested before call_once, so a call made before the application exists does not use up the
    // single attempt.
    if (!FontsAvailable()) return false;
    std::call_once(once, [] {
        for (const char* folder : kFontFolders) {
            QDir dir(QString::fromLatin1(folder));
            const QStringList files =
                dir.entryList({QStringLiteral("Liberation*.ttf"), QStringLiteral("DejaVuSans*.ttf"),
                               QStringLiteral("DejaVuSerif*.ttf")},
                              QDir::Files);
            for (const QString& file : files) {
                // addApplicationFont returns -1 on failure; one file that loads is enough for a
                // true result.
                if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0) loaded = true;
            }
        }
    });
    return loaded;
}

std::string MapFaceName(std::string_view face) {
    for (const FaceEntry& entry : kFaceTable) {
        if (EqualNoCase(face, entry.face)) return entry.family;
    }
    // Returns before the cache is reached, so the default given for want of an application is not
    // remembered for that name.
    if (face.empty() || !FontsAvailable()) return kDefaultFamily;
    LoadSuiteFonts();
    // Faces outside the table are looked up in the font database once each.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> found;
    std::lock_guard lock(mutex);
    // The key keeps its case: two spellings of one name get separate entries with the same family.
    const std::string key(face);
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string family = kDefaultFamily;
    const QString name = QString::fromUtf8(face.data(), qsizetype(face.size()));
    for (const QString& known : QFontDatabase::families()) {
        if (known.compare(name, Qt::CaseInsensitive) == 0) {
            family = known.toStdString();
            break;
        }
    }
    found.emplace(key, family);
    return family;
}

QFont FontFromLogFont(const LOGFONT& lf) {
    LoadSuiteFonts();
    // One byte more than the field, so a face name that fills all LF_FACESIZE characters still
    // ends in a zero.
    char face[LF_FACESIZE + 1] = {};
    std::copy_n(lf.lfFaceName, LF_FACESIZE, face);
    QFont font(QString::fromStdString(MapFaceName(face)));
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    // Unhinted outlines keep every advance proportional to the size, so text lays out the same
    // at every device-pixel ratio; no kerning, as the platform's text output does not kern.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) {
        font.setStyleStrategy(QFont::NoAntialias);
    } else if (lf.lfQuality == ANTIALIASED_QUALITY) {
        font.setStyleStrategy(QFont::PreferAntialias);
    }
    int pixels = 12;
    if (lf.lfHeight < 0) {
        // The smallest LONG has no positive counterpart, so negating it would overflow; the
        // substitute 65536 is cut to 16384 below.
        pixels = lf.lfHeight == std::numeric_limits<LONG>::min() ? 1 << 16 : -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A cell height: find the em whose ascent plus descent make it.
        QFont probe = font;
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        // With a cell of 115 at 100 pixels, a height of 20 gives 2000 / 115 = 17.4, so an em of
        // 17.
        pixels = cell > 0 ? int(std::lround(lf.lfHeight * 100.0 / cell)) : lf.lfHeight;
    }
    font.setPixelSize(std::clamp(pixels, 1, 1 << 14));
    if (lf.lfWidth > 0) {
        const QFontMetricsF m(font);
        // Measured after the pixel size is set, as the stretch is a percentage of this width: 8
        // wanted against 10 natural gives 80.
        const double natural = m.averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(int(std::lround(lf.lfWidth * 100.0 / natural)), 1, 4000));
    }
    return font;
}

}  // namespace kovanta
