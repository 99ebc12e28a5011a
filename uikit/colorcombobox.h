// The skinned colour picker: a combo box of the text combo box's shape and behaviour
// (combobox2custom.h) whose face shows a swatch with the colour's label and whose drop-down
// lists the palette of the current tone as swatches (colorlistbox.h). The parent hears a colour
// the user chooses, by the list or by the arrow keys, as CustomSelChangeMessage(); SetColor
// selects the nearest colour without telling it.
#pragma once

#include <memory>

#include "platform/gdi/crect.h"
#include "uikit/dropdown.h"
#include "platform/ui/edit.h"
#include "uikit/colorlistbox.h"

class CFontCustom;

// The face: the swatch of one palette entry and its label, in the face's own colours.
class CAdvEditExColorCombo : public CEdit {
    DECLARE_DYNAMIC(CAdvEditExColorCombo)

public:
    CAdvEditExColorCombo();
    ~CAdvEditExColorCombo() override;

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
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnRButtonDown(UINT, POINT) {}
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_nColorIndex = 0;
    int m_nSwatchWidth = 0;
    COLORREF m_crBk = 0xFFFFFF;
    COLORREF m_crText = 0;
    std::unique_ptr<CFontCustom> m_font;
    kovanta::ColorPalette m_palette;
};

class CColorComboBox : public CWnd {
    DECLARE_DYNAMIC(CColorComboBox)

public:
    static constexpr UINT kFaceId = 1002;

    CColorComboBox();
    ~CColorComboBox() override;

    // The list's current colour.
    COLORREF GetColor() const;
    // Selects the nearest palette entry; the face follows, the parent is not told.
    void SetColor(COLORREF color);
    // The palette entry the face shows.
    COLORREF GetFaceColor() const;
    void SetDropDownHeight(int nHeight);
    void ToggleDropDown();
    void PositionDropDown();
    BOOL IsDroppedDown() const;
    CColorListBoxCustom* GetListBoxCustom() const { return m_pListBox; }
    CAdvEditExColorCombo& GetFace() { return m_face; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A picker of a dialog template builds its parts here, one made in code at WM_CREATE (the
    // template's control as for CComboBox2Custom).
    void PreSubclassWindow() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnPaint();
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnRButtonDown(UINT, POINT) {}
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
    void OnLButtonUp(UINT nFlags, POINT point);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A disabled picker shows its label grey and closes its list.
    void OnEnable(BOOL bEnable);

protected:
    // Builds the face, the pop-up and its owner once; FALSE when one cannot be made.
    BOOL CreateControls();
    // Moves the face one entry down (+1) or up (-1) in the palette.
    void StepColor(int step);
    void ShowListSelection();

    CColorListBoxCustom* m_pListBox = nullptr;
    CAdvEditExColorCombo m_face;
    int m_nDropDownHeight = 100;
    BOOL m_bCreated = FALSE;
    CRect m_rcButton;
    COLORREF m_crSavedText = 0;
    COLORREF m_crSavedBk = 0xFFFFFF;
    CWnd m_wndListOwner;
    kovanta::DeactivationClick m_deactivationClick;

    DECLARE_MESSAGE_MAP()
};
