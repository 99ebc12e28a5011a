// The colour picker's drop-down: CColorListBoxCustom is a top-level pop-up in a light-blue frame
// holding an owner-drawn list of colour swatches with their labels (CColorListBox) and a skinned
// vertical scroll bar. The list offers the palette of the tone in force when it was made
// (colorpalette.h), highlights the swatch under the pointer, and tells its notify window, as kit
// notifications (kitnotify.h), when a colour is chosen by a click or Enter, set by the program
// with notification, or when Esc, Alt+Up/Down or Tab is pressed; the pop-up hides itself and
// tells the notify window when it loses activation.
#pragma once

#include <memory>

#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/listbox.h"
#include "uikit/childreflector.h"
#include "uikit/colorpalette.h"
#include "uikit/listboxcustom.h"

class CFontCustom;
class CScrollBarCustom;

class CColorListBox : public CListBox {
    DECLARE_DYNAMIC(CColorListBox)

public:
    // The scroll bar is the pop-up's; it is not owned. The palette is the current tone's.
    explicit CColorListBox(CScrollBarCustom* pScrollBar);
    ~CColorListBox() override;

    // Selects item `index`, whose colour becomes the current one; with a notify window and
    // `bNotify` it hears "selected". Answers the list box's answer.
    int SetCurSel(int index, BOOL bNotify);
    // Selects the entry nearest to `color` with notification; answers the previous colour.
    COLORREF SelectColor(COLORREF color);
    int FindNearestColor(COLORREF color) const { return m_palette.Nearest(color); }
    // The first entry of the palette equal to `color`, -1 when none.
    int FindColor(COLORREF color) const;
    // Entry `index` of the palette, (COLORREF)-1 outside it.
    COLORREF GetColorAt(int index) const;
    COLORREF GetColor() const { return m_crCurrent; }
    int GetSwatchWidth() const { return m_nSwatchWidth; }
    const kovanta::ColorPalette& GetPalette() const { return m_palette; }
    void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }

    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnMouseMove(UINT nFlags, POINT point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSetFocus(CWnd*) {}
    void OnKillFocus(CWnd*) {}

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Notify(WORD code) const;

    COLORREF m_crCurrent = 0;
    CScrollBarCustom* m_pScrollBar;
    CWnd* m_pNotifyWnd = nullptr;
    int m_nSwatchWidth = 0;
    std::unique_ptr<CFontCustom> m_font;
    kovanta::ColorPalette m_palette;
    CBrush m_whiteBrush;
    CChildReflector m_reflector;
};

class CColorListBoxCustom : public CDropDownPopup {
    DECLARE_DYNAMIC(CColorListBoxCustom)

public:
    static constexpr UINT kListId = 1;
    static constexpr UINT kScrollBarId = 2;

    CColorListBoxCustom() = default;

    // Builds the scroll bar and the list inside the pop-up, whose window exists already.
    BOOL Create();
    void ResetContent();
    // The bar's range is the items and its page the items that fit from the top one; the bar
    // always shows.
    void UpdateScrollBar();
    CColorListBox* GetListBox() const { return m_pList; }
    int GetCurSel() const;
    COLORREF GetColor() const;
    COLORREF SelectColor(COLORREF color);

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);

protected:
    void GiveListNotifyWnd(CWnd* pWnd) override;

    DECLARE_MESSAGE_MAP()

private:
    CColorListBox* m_pList = nullptr;
};

namespace kovanta {
// Draws a swatch: `frame` framed in `frameColor`, the inside one pixel smaller in `color`.
void DrawSwatch(CDC* dc, const CRect& frame, COLORREF frameColor, COLORREF color);
}  // namespace kovanta
