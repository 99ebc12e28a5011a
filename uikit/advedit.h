// CAdvEdit: a single-line edit with its own text and background colours, its own bold font and
// an optional numbers-only filter. The parent's WM_CTLCOLOR... messages for it come back to the
// edit itself, so it keeps its colours in whatever window it sits in.
//
// The two programs differ. In Kovanta a click does not put the caret or the focus into it, it
// never sets its own cursor, a paste that is not a number is refused and leaving it makes the
// text the number it starts with. In Pictavo it clicks, shows its cursor and keeps its text like
// a plain edit; its filter also limits the integer and decimal digits and trims leading zeros,
// and inside a spin box the Up and Down keys press the spin box's arrows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/gdiobject.h"
#include "platform/ui/edit.h"
#include "uikit/childreflector.h"

class CFontCustom;

class CAdvEdit : public CEdit {
    DECLARE_DYNAMIC(CAdvEdit)

public:
    CAdvEdit();
    ~CAdvEdit() override;

    // The colours the edit paints with; the owner calls Invalidate itself.
    void SetTextColor(COLORREF color) { m_textColor = color; }
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    COLORREF GetBkColor() const { return m_bkColor; }

    // Options the owner sets before use.
    BOOL m_bAllowContextMenu = TRUE;
    // Only digits, control characters and, where allowed, a sign and a point are typed; on
    // leaving the edit its text becomes the number it starts with.
    BOOL m_bNumbersOnly = FALSE;
    BOOL m_bAllowMinus = TRUE;
    BOOL m_bAllowDecimalPoint = FALSE;
    // Pictavo's limits of the digits in front of and behind the point; -1 is no limit.
    int m_nMaxIntegerDigits = -1;
    int m_nMaxDecimalDigits = -1;

    // The parent's colour message for this edit: the DC takes the edit's colours, and the answer
    // is a brush of the background colour.
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnContextMenu(CWnd* wnd, POINT point);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newFocus);
    void OnLButtonDown(UINT flags, POINT point);
    void OnRButtonUp(UINT flags, POINT point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    LRESULT OnPaste(WPARAM, LPARAM);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The numbers-only filter of each program.
    void FilterKovantaChar(UINT ch);
    void FilterPictavoChar(UINT ch);
    // The spin box's arrow for an Up or Down key when the edit sits in a spin box, else null.
    class CButtonCustomExSpin* SpinArrow(UINT vk) const;

    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    CBrush m_bkBrush;
    std::unique_ptr<CFontCustom> m_font;
    CChildReflector m_reflector;
};

namespace kovanta {
// The number a text starts with, read as the C runtime reads a decimal long integer (blanks, an
// optional sign, digits; nothing readable gives 0) where a long has 32 bits: beyond its range
// the value saturates.
std::int32_t ReadLong(const std::string& text);
// That number written with "%d".
std::string NumberText(const std::string& text);
}  // namespace kovanta
