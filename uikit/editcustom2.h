// CEditCustom2: an entry field with a two-line coloured border (the border colour outside, the
// background colour inside it), an optional numbers-only filter, a limit of three decimals on
// texts set by the program, and the clean-up of pastes into a digits-only field.
//
// Its options live in a style word: marker bits that every option constant carries, and one bit
// per option. Owners switch an option on by OR-ing its constant into the word. The numbers-only
// and decimal-limit tests need their own bit; the context menu, the minus sign and the decimal
// point are tested against the whole constant, so they are on whenever the marker is.
#pragma once

#include "platform/gdi/gdiobject.h"
#include "platform/ui/edit.h"
#include "uikit/childreflector.h"

class CEditCustom2 : public CEdit {
    DECLARE_DYNAMIC(CEditCustom2)

public:
    static constexpr DWORD kStyleMarker = 0xC000;
    static constexpr DWORD kStyleContextMenu = 0xC001;
    static constexpr DWORD kStyleNumbersOnly = 0xC002;
    static constexpr DWORD kStyleMinusSign = 0xC004;
    static constexpr DWORD kStyleDecimalPoint = 0xC008;
    static constexpr DWORD kStyleDecimalLimit = 0xC010;
    static constexpr COLORREF kDefaultBorder = 0xB99D7F;

    CEditCustom2();
    ~CEditCustom2() override;

    // Each stores the colour and makes its brush anew; the owner repaints.
    void SetBkColor(COLORREF color);
    void SetBorderColor(COLORREF color);

    // The style word: context menu, minus sign and decimal point at first.
    DWORD m_dwEditStyle = kStyleContextMenu | kStyleMinusSign;

    // An edit of a dialog template: its brushes and the parent's messages about it come along.
    void PreSubclassWindow() override;

    // The parent's colour message for the edit: the DC takes the edit's colours, the answer is
    // the background brush.
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    // The text changed (the parent's EN_UPDATE): after a paste into a digits-only field the
    // text becomes the number it starts with, unsigned.
    void OnUpdate();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    void OnContextMenu(CWnd* wnd, POINT point);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnRButtonDown(UINT, POINT) {}
    LRESULT OnPaste(WPARAM, LPARAM);

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool Has(DWORD option) const { return (m_dwEditStyle & option) == option; }
    bool Any(DWORD option) const { return (m_dwEditStyle & option) != 0; }
    void CreateBrushes();

    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_borderColor = kDefaultBorder;
    CBrush m_bkBrush;
    CBrush m_borderBrush;
    BOOL m_bPastePending = FALSE;
    CChildReflector m_reflector;
};
