/*
 * Converts character attributes between font handles, CHARFORMAT records and Qt text formats.
 * FormatOf writes the attributes into a format twice, as a font Qt can draw and as user
 * properties; AttributesOf reads only the properties, so rounding in the font never reaches what
 * is read back. Records come in through ApplyCharFormat, which changes just the masked attributes,
 * and go out through FillCharFormat, while SameAttributes yields the mask on which two sets agree.
 * No state is kept between calls.
 */
#include "platform/ui/richtextformat.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/utf8.h"
#include "platform/gdi/fontface.h"
#include "platform/gdi/gdiobject.h"

namespace kovanta::ui::detail {
namespace {

// The attributes ride along in the document's formats, so that what a message set reads back
// exactly (the face as named, the size in twips) whatever font draws it.
enum : int {
    kEffects = QTextFormat::UserProperty + 1,
    kTwips,
    kColour,
    kCharset,
    kFace,
};

constexpr int kTwipsPerPixel = 15;  // 1440 twips to the inch at 96 pixels

// A face name of at most 31 bytes; the first bytes of a character that a writer of the record
// cut off at its end are dropped.
std::string CutFace(const char* face, std::size_t room) {
    // The name may fill the whole array without a terminator, so the length search stops at
    // `room`.
    std::string_view name =
        Utf8CutBytes(std::string_view(face, ::strnlen(face, room)), LF_FACESIZE - 1);
    // Steps back over at most three continuation bytes (10xxxxxx) to reach the last character's
    // first byte.
    std::size_t lead = name.size();
    while (lead > 0 && name.size() - lead < 3 &&
           (static_cast<unsigned char>(name[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(name[lead - 1]);
        const std::size_t wanted = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        // The first byte tells how many bytes the character wants. A name ending in E4 B8 wants 3
        // but has 2, so both go; with E4 B8 AD all 3 are there and the name stays whole.
        if (wanted > name.size() - lead + 1) name = name.substr(0, lead - 1);
    }
    return std::string(name);
}

}  // namespace

CharAttributes AttributesOfFont(HFONT font) {
    LOGFONT lf{};
    CharAttributes a;
    // A null font, or one GetObject can't read, gives the default attributes.
    if (!font || !::GetObject(font, sizeof(LOGFONT), &lf)) return a;
    a.face = CutFace(lf.lfFaceName, LF_FACESIZE);
    // lfHeight may mean cell height or, when negative, character height, so the size is taken from
    // the font built from it: 12 pixels become 180 twips.
    a.twips = LONG(FontFromLogFont(lf).pixelSize()) * kTwipsPerPixel;
    a.charset = lf.lfCharSet;
    // A font carries no colour, so the text starts with the automatic one.
    a.effects = CFE_AUTOCOLOR;
    if (lf.lfWeight >= FW_BOLD) a.effects |= CFE_BOLD;
    if (lf.lfItalic) a.effects |= CFE_ITALIC;
    if (lf.lfUnderline) a.effects |= CFE_UNDERLINE;
    if (lf.lfStrikeOut) a.effects |= CFE_STRIKEOUT;
    return a;
}

QTextCharFormat FormatOf(const CharAttributes& a) {
    LOGFONT lf{};
    // Negative asks for character height, and at least one pixel. 160 twips are 10.67 pixels and
    // become 11, which would read back as 165; kTwips keeps the 160.
    lf.lfHeight = -std::max(1L, std::lround(double(a.twips) / kTwipsPerPixel));
    lf.lfWeight = (a.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (a.effects & CFE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (a.effects & CFE_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (a.effects & CFE_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = a.charset;
    std::memcpy(lf.lfFaceName, a.face.data(),
                std::min<std::size_t>(a.face.size(), LF_FACESIZE - 1));
    QTextCharFormat f;
    f.setFont(FontFromLogFont(lf), QTextCharFormat::FontPropertiesAll);
    // With the automatic colour no foreground is set; a.colour survives only as a property.
    if (!(a.effects & CFE_AUTOCOLOR))
        f.setForeground(QColor(GetRValue(a.colour), GetGValue(a.colour), GetBValue(a.colour)));
    f.setAnchor((a.effects & CFE_LINK) != 0);
    f.setProperty(kEffects, qulonglong(a.effects));
    f.setProperty(kTwips, int(a.twips));
    f.setProperty(kColour, qulonglong(a.colour));
    f.setProperty(kCharset, int(a.charset));
    f.setProperty(kFace, QByteArray::fromStdString(a.face));  // the bytes as given
    return f;
}

CharAttributes AttributesOf(const QTextCharFormat& f, const CharAttributes& fallback) {
    // FormatOf always writes all five properties together, so this one stands for the rest.
    if (!f.hasProperty(kEffects)) return fallback;
    CharAttributes a;
    a.effects = DWORD(f.property(kEffects).toULongLong());
    a.twips = LONG(f.intProperty(kTwips));
    a.colour = COLORREF(f.property(kColour).toULongLong());
    a.charset = BYTE(f.intProperty(kCharset));
    a.face = f.property(kFace).toByteArray().toStdString();
    return a;
}

void ApplyCharFormat(CharAttributes& a, const CHARFORMAT& cf) {
    constexpr DWORD kEffectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK;
    const DWORD effectMask = cf.dwMask & kEffectBits;  // CFM_x and CFE_x are the same bits
    // Bits outside the mask keep their value: mask CFM_BOLD with dwEffects 0 clears bold and
    // leaves italic alone.
    a.effects = (a.effects & ~effectMask) | (cf.dwEffects & effectMask);
    if (cf.dwMask & CFM_COLOR) {
        a.effects = (a.effects & ~CFE_AUTOCOLOR) | (cf.dwEffects & CFE_AUTOCOLOR);
        // The top byte is dropped so that later comparisons see only red, green and blue.
        a.colour = cf.crTextColor & 0x00FFFFFF;
    }
    // Sizes stay within what a font can be drawn at (1 to 1638 points).
    if (cf.dwMask & CFM_SIZE) a.twips = std::clamp<LONG>(cf.yHeight, 1, 32760);
    if (cf.dwMask & CFM_CHARSET) a.charset = cf.bCharSet;
    if (cf.dwMask & CFM_FACE) a.face = CutFace(cf.szFaceName, LF_FACESIZE);
}

void FillCharFormat(CHARFORMAT& cf, const CharAttributes& a, DWORD mask) {
    cf.dwMask = mask;
    // The effects are written in full, also those `mask` leaves out.
    cf.dwEffects = a.effects;
    cf.yHeight = a.twips;
    cf.yOffset = 0;
    cf.crTextColor = a.colour;
    cf.bCharSet = a.charset;
    cf.bPitchAndFamily = 0;
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    std::memcpy(cf.szFaceName, a.face.data(),
                std::min<std::size_t>(a.face.size(), LF_FACESIZE - 1));
}

DWORD SameAttributes(const CharAttributes& a, const CharAttributes& b) {
    DWORD mask = CFM_ALL_KEPT;
    constexpr DWORD kEffectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK;
    mask &= ~((a.effects ^ b.effects) & kEffectBits);
    const bool autoA = (a.effects & CFE_AUTOCOLOR) != 0;
    const bool autoB = (b.effects & CFE_AUTOCOLOR) != 0;
    // The stored colour counts only when neither side is automatic; operator== compares it
    // regardless.
    if (autoA != autoB || (!autoA && a.colour != b.colour)) mask &= ~CFM_COLOR;
    if (a.twips != b.twips) mask &= ~CFM_SIZE;
    if (a.charset != b.charset) mask &= ~CFM_CHARSET;
    if (a.face != b.face) mask &= ~CFM_FACE;
    return mask;
}

}  // namespace kovanta::ui::detail
