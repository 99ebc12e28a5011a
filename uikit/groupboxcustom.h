// CGroupBoxCustom: a light rounded frame with a bold caption that groups other controls. Its
// window region is just the frame line and the caption box, so the controls inside stay
// uncovered and a click inside reaches what lies beneath.
#pragma once

#include <memory>

#include "platform/core/cstring.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/wnd.h"

class CDC;
class CFontCustom;

namespace kovanta {

// The frame's geometry in a window of w x h, frame width m: the outer and inner round
// rectangles (15 x 15 corners), the frame's top edge on y = 10 and its bottom 10 pixels above
// the window's bottom.
RECT GroupBoxOuterRect(int w, int h);
RECT GroupBoxInnerRect(int w, int h, int m);
// The caption box for a caption of `extent`, 15 pixels from the left, centred on y = 10; cut at
// w - 15 when the caption does not fit in front of it.
RECT GroupBoxCaptionRect(int w, SIZE extent);

}  // namespace kovanta

class CGroupBoxCustom : public CWnd {
public:
    static constexpr int kCornerSize = 15;

    explicit CGroupBoxCustom(LPCSTR caption = nullptr);
    ~CGroupBoxCustom() override;

    // Stores the caption and rebuilds the regions (and the window's shape) at once.
    void SetCaption(LPCSTR caption);
    const CString& GetCaption() const { return m_strCaption; }
    // Colours take effect at the next paint.
    void SetInnerColor(COLORREF color) { m_crInner = color; }
    void SetCaptionColor(COLORREF color) { m_crCaption = color; }
    void SetFrameColor(COLORREF color) { m_crFrame = color; }
    void SetCaptionBkColor(COLORREF color) { m_crCaptionBk = color; }
    // TRUE leaves the inside unpainted.
    void SetHollow(BOOL hollow) { m_bHollow = hollow; }

    // A control of a dialog template builds its regions here.
    void PreSubclassWindow() override;
    virtual void RecalcRegions();
    virtual void Draw(CDC* dc);

    CRgn& GetShapeRegion() { return m_rgnShape; }
    CRgn& GetCaptionRegion() { return m_rgnCaption; }
    CRgn& GetInnerRegion() { return m_rgnInner; }

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    int OnCreate(LPCREATESTRUCT cs);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_strCaption;
    BOOL m_bHollow = TRUE;
    COLORREF m_crInner;
    COLORREF m_crCaption = 0;
    COLORREF m_crFrame = 0xF0F0F0;
    COLORREF m_crCaptionBk;
    BOOL m_bInitialised = FALSE;
    int m_nFrameWidth = 1;
    CRgn m_rgnShape;
    CRgn m_rgnCaption;
    CRgn m_rgnInner;
    std::unique_ptr<CFontCustom> m_pFont;
};
