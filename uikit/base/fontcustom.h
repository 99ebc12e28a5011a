// CFontCustom: the font every skinned control owns, with its own LOGFONT and text colour; the
// process-wide text defaults (face, size, colours, the sixteen colour names).
#pragma once

#include "platform/core/cstring.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"

class CWnd;

// Text defaults, filled once at start-up by LoadTextDefaults from the current language bundle.
struct TextDefaults {
    CString face;  // empty until loaded: the system's default face
    int size = 8;
    COLORREF background = 0xFFFFFF;
    COLORREF text = 0;
    CString colorNames[16];
};
TextDefaults& GetTextDefaults();
void LoadTextDefaults();

class CFontCustom : public CFont {
public:
    CFontCustom();                      // the default LOGFONT with the default face
    explicit CFontCustom(LPCSTR face);  // the default LOGFONT with that face
    explicit CFontCustom(const LOGFONT* font);
    explicit CFontCustom(CFont* font);  // the other font's LOGFONT
    ~CFontCustom() override;

    LONG SetHeight(LONG height);
    // n > 0 stores -n (a character height); other values are stored unchanged.
    LONG SetCharHeight(LONG height);
    LONG SetWidth(LONG width);
    LONG SetEscapement(LONG value);
    LONG SetOrientation(LONG value);
    LONG SetWeight(LONG weight);
    BYTE SetCharSet(BYTE value);
    BYTE SetOutPrecision(BYTE value);
    BYTE SetClipPrecision(BYTE value);
    BYTE SetQuality(BYTE value);
    BYTE SetPitchAndFamily(BYTE value);
    BYTE SetItalic(BYTE value);
    BYTE SetUnderline(BYTE value);
    BYTE SetStrikeOut(BYTE value);
    // Cut to 31 bytes at a UTF-8 character boundary.
    void SetFaceName(LPCSTR face);
    void SetLogFont(const LOGFONT* font);
    // Weight 700 or 400; answers whether the old weight was bold (500 or more).
    BOOL SetBold(BOOL bold);
    BOOL IsBold() const { return m_logFont.lfWeight >= FW_MEDIUM; }

    LONG GetHeight() const { return m_logFont.lfHeight; }
    LONG GetWidth() const { return m_logFont.lfWidth; }
    LONG GetEscapement() const { return m_logFont.lfEscapement; }
    LONG GetOrientation() const { return m_logFont.lfOrientation; }
    LONG GetWeight() const { return m_logFont.lfWeight; }
    BYTE GetCharSet() const { return m_logFont.lfCharSet; }
    BYTE GetOutPrecision() const { return m_logFont.lfOutPrecision; }
    BYTE GetClipPrecision() const { return m_logFont.lfClipPrecision; }
    BYTE GetQuality() const { return m_logFont.lfQuality; }
    BYTE GetPitchAndFamily() const { return m_logFont.lfPitchAndFamily; }
    BYTE GetItalic() const { return m_logFont.lfItalic; }
    BYTE GetUnderline() const { return m_logFont.lfUnderline; }
    BYTE GetStrikeOut() const { return m_logFont.lfStrikeOut; }
    LPCSTR GetFaceName() const { return m_logFont.lfFaceName; }
    const LOGFONT& GetLogFontRecord() const { return m_logFont; }

    // Stores the colour and, when a device context is set, makes it its text colour.
    void SetFontColor(COLORREF color);
    COLORREF GetFontColor() const { return m_color; }
    void SetDC(HDC dc) { m_hDC = dc; }

    // "height,width,...,pitch and family,face,colour", e.g.
    // -12,0,0,0,400,0,0,0,1,0,0,2,18,Arial,255
    CString FormatFont() const;
    // Reads that form back; missing numbers read as 0, the face is cut as SetFaceName cuts it.
    void ParseFont(const CString& text);

    // Lets the user choose the font in the font dialog (screen fonts, with underline, strike-out
    // and colour), opened on pInit's font or, without one, on this font, and on this text
    // colour. When the user confirms, the font becomes the chosen one and the colour the chosen
    // colour (SetFontColor); a cancelled dialog changes nothing.
    void ChooseFont(CFont* pInit = nullptr, CDC* pPrinterDC = nullptr, CWnd* pParent = nullptr);

private:
    void Recreate();
    template <typename T>
    T Change(T& field, T value) {
        const T old = field;
        field = value;
        Recreate();
        return old;
    }

    LOGFONT m_logFont{};
    COLORREF m_color = 0;
    HDC m_hDC = nullptr;
};

namespace kovanta {
// Copies `face` into a LOGFONT face field: at most 31 bytes, cut at a UTF-8 character boundary,
// ended by a zero byte.
void CopyFaceName(char (&field)[LF_FACESIZE], const char* face);
}  // namespace kovanta
