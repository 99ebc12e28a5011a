/*
 * Every change to a font here goes through the same path: the LOGFONT record is edited first, then
 * the GDI font is rebuilt from it, so record and handle stay in step. Constructors, setters, the
 * text form and the font dialog all end in that rebuild. The text colour is kept beside the
 * record, since a LOGFONT has no place for it. The shared text defaults supply the face of
 * default-constructed fonts.
 */
#include "uikit/base/fontcustom.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/numbers.h"
#include "platform/core/utf8.h"
#include "platform/ui/commondialogs.h"

#include "data/ids/toolkit.h"

// Built on the first call and shared by all callers, who get a modifiable reference.
TextDefaults& GetTextDefaults() {
    static TextDefaults defaults;
    return defaults;
}

// Must run before a default-constructed font is to get the loaded face: the constructor copies the
// face, so existing fonts keep theirs.
void LoadTextDefaults() {
    TextDefaults& d = GetTextDefaults();
    d.face.LoadString(IDS_DEFAULT_FACE);
    // Relies on the sixteen colour name ids being consecutive, starting at IDS_COLOR_BLACK.
    for (int i = 0; i < 16; ++i) d.colorNames[i].LoadString(UINT(IDS_COLOR_BLACK + i));
}

namespace kovanta {

void CopyFaceName(char (&field)[LF_FACESIZE], const char* face) {
    // Zeroing the whole field supplies the terminator, as at most LF_FACESIZE - 1 bytes are copied
    // over it; a null face leaves an empty name.
    std::memset(field, 0, LF_FACESIZE);
    if (!face) return;
    const std::string_view cut = Utf8CutBytes(face, LF_FACESIZE - 1);
    std::memcpy(field, cut.data(), cut.size());
}

}  // namespace kovanta

namespace {

LOGFONT DefaultLogFont(const char* face) {
    LOGFONT lf{};
    // Negative, so it gives the character height rather than the cell height.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 18;  // variable pitch; the value every stored font text carries
    kovanta::CopyFaceName(lf.lfFaceName, face);
    return lf;
}

}  // namespace

CFontCustom::CFontCustom() : m_logFont(DefaultLogFont(GetTextDefaults().face)) {
    Recreate();
}

CFontCustom::CFontCustom(LPCSTR face) : m_logFont(DefaultLogFont(face)) {
    Recreate();
}

CFontCustom::CFontCustom(const LOGFONT* font) {
    // With a null pointer the record keeps its all-zero initial value, and a font is still created
    // from it.
    if (font) m_logFont = *font;
    // The caller's array may fill all its bytes without a terminator; this bounds later reads of
    // the name as a string.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    Recreate();
}

CFontCustom::CFontCustom(CFont* font) {
    if (font) font->GetLogFont(&m_logFont);
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    Recreate();
}

CFontCustom::~CFontCustom() {
    DeleteObject();
}

// The old GDI object is released before a new one is attached. The handle therefore changes with
// every setter call; to change several fields, SetLogFont rebuilds only once.
void CFontCustom::Recreate() {
    DeleteObject();
    CreateFontIndirect(&m_logFont);
}

LONG CFontCustom::SetHeight(LONG height) {
    return Change(m_logFont.lfHeight, height);
}
LONG CFontCustom::SetCharHeight(LONG height) {
    // 12 is stored as -12, while -12 and 0 stay as they are. The result is the previous stored
    // height, sign included.
    return Change(m_logFont.lfHeight, height > 0 ? -height : height);
}
LONG CFontCustom::SetWidth(LONG width) {
    return Change(m_logFont.lfWidth, width);
}
LONG CFontCustom::SetEscapement(LONG value) {
    return Change(m_logFont.lfEscapement, value);
}
LONG CFontCustom::SetOrientation(LONG value) {
    return Change(m_logFont.lfOrientation, value);
}
LONG CFontCustom::SetWeight(LONG weight) {
    return Change(m_logFont.lfWeight, weight);
}
BYTE CFontCustom::SetCharSet(BYTE value) {
    return Change(m_logFont.lfCharSet, value);
}
BYTE CFontCustom::SetOutPrecision(BYTE value) {
    return Change(m_logFont.lfOutPrecision, value);
}
BYTE CFontCustom::SetClipPrecision(BYTE value) {
    return Change(m_logFont.lfClipPrecision, value);
}
BYTE CFontCustom::SetQuality(BYTE value) {
    return Change(m_logFont.lfQuality, value);
}
BYTE CFontCustom::SetPitchAndFamily(BYTE value) {
    return Change(m_logFont.lfPitchAndFamily, value);
}
BYTE CFontCustom::SetItalic(BYTE value) {
    return Change(m_logFont.lfItalic, value);
}
BYTE CFontCustom::SetUnderline(BYTE value) {
    return Change(m_logFont.lfUnderline, value);
}
BYTE CFontCustom::SetStrikeOut(BYTE value) {
    return Change(m_logFont.lfStrikeOut, value);
}

void CFontCustom::SetFaceName(LPCSTR face) {
    kovanta::CopyFaceName(m_logFont.lfFaceName, face);
    Recreate();
}

void CFontCustom::SetLogFont(const LOGFONT* font) {
    if (!font) return;
    m_logFont = *font;
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    Recreate();
}

BOOL CFontCustom::SetBold(BOOL bold) {
    // Read before the weight is overwritten. A weight of 600 answers TRUE, and SetBold(FALSE) then
    // leaves 400, so the exact old weight is not restorable from the answer.
    const BOOL was = IsBold();
    SetWeight(bold ? FW_BOLD : FW_NORMAL);
    return was;
}

void CFontCustom::SetFontColor(COLORREF color) {
    m_color = color;
    if (m_hDC) ::SetTextColor(m_hDC, color);
}

CString CFontCustom::FormatFont() const {
    const LOGFONT& f = m_logFont;
    CString text;
    text.Format("%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%s", int(f.lfHeight), int(f.lfWidth),
                int(f.lfEscapement), int(f.lfOrientation), int(f.lfWeight), f.lfItalic,
                f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                f.lfQuality, f.lfPitchAndFamily, f.lfFaceName);
    // Printed unsigned so that a colour with its top bit set does not come out negative.
    text.AppendFormat(",%u", unsigned(m_color));
    return text;
}

void CFontCustom::ParseFont(const CString& text) {
    std::string_view rest = text;
    // The next piece up to a comma; the whole rest when there is none.
    auto next = [&rest]() {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        // Once the last comma is passed, further calls yield empty pieces, so "-12,0" gives -12
        // followed by twelve zeros and an empty face.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        return piece;
    };
    int numbers[13];
    for (int& n : numbers) n = kovanta::AtoI(next());
    // Copied because CopyFaceName needs a zero-terminated string, which a view into the text is
    // not.
    const std::string face(next());
    // The colour is written unsigned; a signed or malformed text reads like atoi.
    std::uint32_t color;
    if (!kovanta::ParseUInt32(rest, color)) color = std::uint32_t(kovanta::AtoI(rest));

    LOGFONT& f = m_logFont;
    f.lfHeight = numbers[0];
    f.lfWidth = numbers[1];
    f.lfEscapement = numbers[2];
    f.lfOrientation = numbers[3];
    f.lfWeight = numbers[4];
    // The cast keeps the low eight bits: 256 becomes 0.
    f.lfItalic = BYTE(numbers[5]);
    f.lfUnderline = BYTE(numbers[6]);
    f.lfStrikeOut = BYTE(numbers[7]);
    f.lfCharSet = BYTE(numbers[8]);
    f.lfOutPrecision = BYTE(numbers[9]);
    f.lfClipPrecision = BYTE(numbers[10]);
    f.lfQuality = BYTE(numbers[11]);
    f.lfPitchAndFamily = BYTE(numbers[12]);
    kovanta::CopyFaceName(f.lfFaceName, face.c_str());
    // Only stored; unlike SetFontColor, this does not touch the device context.
    m_color = color;
    Recreate();
}

void CFontCustom::ChooseFont(CFont* pInit, CDC* pPrinterDC, CWnd* pParent) {
    // The dialog works on a copy, so cancelling leaves m_logFont as it was.
    LOGFONT initial = m_logFont;
    if (pInit) pInit->GetLogFont(&initial);
    CFontDialog dialog(&initial, CF_SCREENFONTS | CF_EFFECTS, pPrinterDC, pParent);
    dialog.m_cf.rgbColors = m_color;
    if (dialog.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    SetLogFont(&chosen);
    SetFontColor(dialog.GetColor());
}
