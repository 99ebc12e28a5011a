// The skinned colour picker: a drop-down combo (dropdowncombo.h) whose face shows a swatch with
// the colour's label and whose drop-down lists the palette of the current tone as swatches
// (colorlistbox.h). The parent hears a colour the user chooses, by the list or by the arrow keys,
// as CustomSelChangeMessage(); SetColor selects the nearest colour without telling it.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/ui/edit.h"
#include "uikit/colorlistbox.h"
#include "uikit/dropdowncombo.h"

// The face: the swatch of one palette entry and its label, in the face's own colours.
class CAdvEditExColorCombo : public CEdit {
    DECLARE_DYNAMIC(CAdvEditExColorCombo)

public:
    CAdvEditExColorCombo() = default;

    // Shows entry `index` with a swatch `swatchWidth` wide.
    void SetColor(int index, int swatchWidth);
    int GetColorIndex() const { return m_nColorIndex; }
    // Stored for the next paint.
    void SetBkColor(COLORREF color) { m_crBk = color; }
    void SetTextColor(COLORREF color) { m_crText = color; }
    COLORREF GetBkColor() const { return m_crBk; }
    COLORREF GetTextColor() const { return m_crText; }

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnLButtonDown(UINT, POINT) { CDropDownCombo::FaceClicked(*this); }
    void OnRButtonDown(UINT, POINT) {}
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    kovanta::SwatchRows m_swatches;
    // The entry shown and the swatch width the list measured.
    int m_nColorIndex = 0;
    int m_nSwatchWidth = 0;
    COLORREF m_crBk = 0xFFFFFF;
    COLORREF m_crText = 0;
};

class CColorComboBox : public CDropDownCombo {
    DECLARE_DYNAMIC(CColorComboBox)

public:
    static constexpr UINT kFaceId = 1002;

    CColorComboBox();

    // The list's current colour.
    COLORREF GetColor() const;
    // Selects the nearest palette entry; the face follows, the parent is not told.
    void SetColor(COLORREF color);
    // The palette entry the face shows.
    COLORREF GetFaceColor() const;
    // Also moves the list inside the pop-up to the new height.
    void SetDropDownHeight(int nHeight);
    CColorListBoxCustom* GetListBoxCustom() const {
        return static_cast<CColorListBoxCustom*>(m_pPopup);
    }
    CAdvEditExColorCombo& GetFace() { return m_face; }

protected:
    CEdit& Face() override { return m_face; }
    void SetFaceBkColor(COLORREF color) override { m_face.SetBkColor(color); }
    void SetFaceTextColor(COLORREF color) override { m_face.SetTextColor(color); }
    CDropDownPopup* NewPopup() override { return new CColorListBoxCustom; }
    void InitParts() override { ShowItemOnFace(0); }
    int FaceItem() const override { return m_face.GetColorIndex(); }
    void ShowItemOnFace(int index) override;
    // The face shows the list box's selection; the parent is told by the caller, if at all.
    void ShowListChoice() override;

    CAdvEditExColorCombo m_face;
};
