// The caption and menu style holders of the skinned frame: an active and an inactive font and
// text colour each, falling back to the system's caption or menu font and colours; and the
// system caption and menu fonts themselves, one instance each, made on first use.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"

class CCaptionFont : public CFont {
public:
    // The font, created first when it has no handle.
    static CFont* Get();
    // Creates the font from the system's caption font, deleting an old handle first.
    BOOL Create();
};

class CMenuFont : public CFont {
public:
    static CFont* Get();
    BOOL Create();
};

namespace kovanta {

// The shared shape of the two holders: the system colour indexes and font they fall back to.
template <int ActiveColor, int InactiveColor, typename SystemFont>
class TextStyle {
public:
    TextStyle() = default;
    // Copies the colours and makes new fonts of the source's LOGFONTs.
    TextStyle(const TextStyle& other)
        : m_activeColor(other.m_activeColor), m_inactiveColor(other.m_inactiveColor) {
        Copy(other.m_activeFont, m_activeFont);
        Copy(other.m_inactiveFont, m_inactiveFont);
    }
    TextStyle& operator=(const TextStyle&) = delete;
    ~TextStyle() { DeleteFonts(); }

    void SetColors(COLORREF active, COLORREF inactive) {
        m_activeColor = active;
        m_inactiveColor = inactive;
    }
    void SetActiveColor(COLORREF color) { m_activeColor = color; }
    void SetInactiveColor(COLORREF color) { m_inactiveColor = color; }
    void ResetColors() { SetColors(COLORREF(-1), COLORREF(-1)); }
    // Each font's LOGFONT is copied into a new font; a null font leaves that one unset.
    void SetFonts(const CFont* active, const CFont* inactive) {
        DeleteFonts();
        Copy(active, m_activeFont);
        Copy(inactive, m_inactiveFont);
    }
    void DeleteFonts() {
        m_activeFont.DeleteObject();
        m_inactiveFont.DeleteObject();
    }
    COLORREF GetActiveColor() const {
        return m_activeColor == COLORREF(-1) ? GetSysColor(ActiveColor) : m_activeColor;
    }
    COLORREF GetInactiveColor() const {
        return m_inactiveColor == COLORREF(-1) ? GetSysColor(InactiveColor) : m_inactiveColor;
    }
    CFont* GetActiveFont() { return m_activeFont.m_hObject ? &m_activeFont : SystemFont::Get(); }
    CFont* GetInactiveFont() {
        return m_inactiveFont.m_hObject ? &m_inactiveFont : SystemFont::Get();
    }

private:
    static void Copy(const CFont* from, CFont& to) {
        LOGFONT lf;
        if (from && from->m_hObject && from->GetLogFont(&lf)) to.CreateFontIndirect(&lf);
    }
    static void Copy(const CFont& from, CFont& to) { Copy(&from, to); }

    CFont m_activeFont;
    CFont m_inactiveFont;
    COLORREF m_activeColor = COLORREF(-1);
    COLORREF m_inactiveColor = COLORREF(-1);
};

}  // namespace kovanta

class CCaptionStyle
    : public kovanta::TextStyle<COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTIONTEXT, CCaptionFont> {};
class CMenuStyle : public kovanta::TextStyle<COLOR_MENUTEXT, COLOR_MENUTEXT, CMenuFont> {};
