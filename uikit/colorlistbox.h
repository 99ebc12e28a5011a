// The colour picker's drop-down: CColorListBoxCustom is a top-level pop-up in a light-blue frame
// holding an owner-drawn list of colour swatches with their labels (CColorListBox) and a skinned
// vertical scroll bar. The list offers the palette of the tone in force when it was made
// (colorpalette.h); the item chosen or set makes its colour the current one. Pointer, clicks,
// keys, the notifications to the picker and hiding on the loss of activation are the
// drop-down's (dropdownlist.h).
#pragma once

#include <memory>

#include "platform/gdi/crect.h"
#include "uikit/colorpalette.h"
#include "uikit/dropdownlist.h"

class CFontCustom;
class CScrollBarCustom;

namespace kovanta {
// The palette entries as the picker shows them, on its face and in its list: a framed swatch
// with the entry's label beside it, in the pickers' font.
class SwatchRows {
public:
    // The palette of the tone in force now.
    SwatchRows();
    ~SwatchRows();

    const ColorPalette& Palette() const { return palette_; }
    CFontCustom* Font() const { return font_.get(); }
    // Draws entry `index` into `row`: the swatch `inset` pixels inside the row's left, top and
    // bottom, `swatchWidth` wide, framed in white when `highlighted` and in black otherwise; the
    // label 4 pixels after it in `textColor`, on whatever the row shows.
    void Draw(CDC* dc, const CRect& row, int inset, int index, int swatchWidth, bool highlighted,
              COLORREF textColor) const;

private:
    std::unique_ptr<CFontCustom> font_;
    ColorPalette palette_;
};
}  // namespace kovanta

class CColorListBox : public CDropDownList {
    DECLARE_DYNAMIC(CColorListBox)

public:
    // The scroll bar is the pop-up's; it is not owned. The palette is the current tone's.
    explicit CColorListBox(CScrollBarCustom* pScrollBar);
    ~CColorListBox() override;

    // Selects the entry nearest to `color` with notification; answers the previous colour.
    COLORREF SelectColor(COLORREF color);
    int FindNearestColor(COLORREF color) const { return m_swatches.Palette().Nearest(color); }
    // The first entry of the palette equal to `color`, -1 when none.
    int FindColor(COLORREF color) const;
    // Entry `index` of the palette, (COLORREF)-1 outside it.
    COLORREF GetColorAt(int index) const;
    COLORREF GetColor() const { return m_crCurrent; }
    int GetSwatchWidth() const { return m_nSwatchWidth; }
    const kovanta::ColorPalette& GetPalette() const { return m_swatches.Palette(); }

    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSetFocus(CWnd*) {}
    void OnKillFocus(CWnd*) {}

protected:
    // The entry's colour becomes the current one.
    void Choose(int index) override { m_crCurrent = GetPalette().At(index); }

    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crCurrent = 0;
    int m_nSwatchWidth = 0;
    kovanta::SwatchRows m_swatches;
};

class CColorListBoxCustom : public CDropDownPopup {
    DECLARE_DYNAMIC(CColorListBoxCustom)

public:
    static constexpr UINT kListId = 1;
    static constexpr UINT kScrollBarId = 2;

    CColorListBoxCustom() = default;

    BOOL Create() override;
    void ResetContent();
    // The bar's range is the items and its page the items that fit from the top one; the bar
    // always shows.
    void UpdateScrollBar() override;
    CColorListBox* GetListBox() const { return m_pList; }
    int GetCurSel() const;
    COLORREF GetColor() const;
    COLORREF SelectColor(COLORREF color);

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CColorListBox* m_pList = nullptr;
};

