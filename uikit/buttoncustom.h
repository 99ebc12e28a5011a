// CButtonCustom: the owner-drawn push button whose five faces come from a numbered bitmap
// strip. Each face is scaled to the button once, when the strip is loaded, keeping its corners
// and stretching edges and centre, and is drawn with magenta left transparent. Hover, focus,
// disabled and pressed faces, the caption and the tooltip behave as those of CBtnCustom.
#pragma once

#include <array>
#include "platform/gdi/gdiobject.h"
#include "platform/ui/button.h"
#include "uikit/buttondecor.h"
#include "uikit/buttonface.h"

class CButtonCustom : public CButton {
    DECLARE_DYNAMIC(CButtonCustom)

public:
    static constexpr int kFacesNotCut = 10;
    static constexpr int kFacesCut = 11;

    CButtonCustom();
    ~CButtonCustom() override;

    // Cuts the faces of bitmap resource `nID` (nStates faces side by side) to the button's
    // current client size; FALSE when the resource is missing or a face could not be cut.
    BOOL LoadBitmaps(UINT nID, int nStates, int top, int bottom, int left, int right);
    // Stores the margins and, when a strip is known, cuts the faces anew at the current size.
    void SetMargins(int top, int bottom, int left, int right);
    void SetTooltip(const CString& text) { m_decor.SetTooltip(this, text); }
    void SetTextColor(COLORREF color) { m_decor.SetTextColor(this, color); }
    void SetFont(CFont* pFont) { m_decor.SetFont(pFont); }
    void EnableDraw(BOOL bEnable) { m_bDrawEnabled = bEnable; }
    // Shows the pressed face for good (a chosen option) or the face of the button's state;
    // repaints when the look changes.
    void SetPressed(BOOL bPressed);
    int GetPressed() const { return m_nPressed; }
    BOOL CreateTooltip() { return m_decor.CreateTooltip(this); }
    void DrawFace(CDC* pDC, int nFace);

    // Cuts the faces from a strip already selected into `strip` (the resource's pixels).
    BOOL CutFaces(CDC* strip, int stripWidth, int stripHeight, int nStates);

    int GetFacesState() const { return m_nFacesState; }
    BOOL IsHover() const { return m_bHover; }
    BOOL HasTooltip() const { return m_decor.HasTooltip(); }
    CPPToolTip& GetTooltip() { return m_decor.Tooltip(); }
    const kovanta::FaceMargins& GetMargins() const { return m_margins; }

    // A control of a dialog template gets its tooltip here.
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

protected:
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return FALSE; }
    int OnCreate(LPCREATESTRUCT lpCreate);
    void OnMouseMove(UINT nFlags, POINT point);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    void OnTimer(UINT_PTR nIDEvent);

    int m_nFacesState = kFacesNotCut;
    BOOL m_bDrawEnabled = TRUE;
    int m_nPressed = 0;
    UINT m_nBitmapId = 0;
    int m_nStates = 0;
    std::array<CBitmap, kovanta::kButtonFaceCount> m_faces;
    kovanta::FaceMargins m_margins;  // top 8, bottom 8, left 8, right 17
    BOOL m_bHover = FALSE;
    COLORREF m_keyColor = 0xFF00FF;
    kovanta::ButtonDecor m_decor;  // tooltip and caption font

    DECLARE_MESSAGE_MAP()
};
