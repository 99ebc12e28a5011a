// CGroupBox: a plain frame over other controls, a button-class window that paints a one-pixel
// grey border around a white area and never its own caption. It clips its siblings, so the
// controls it frames stay painted.
#pragma once

#include "platform/gdi/gdiobject.h"
#include "platform/ui/button.h"

class CGroupBox : public CButton {
public:
    static constexpr COLORREF kFrameColor = 0x9C9B91;

    CGroupBox() = default;
    ~CGroupBox() override;

    // A control of a dialog template clips its siblings from then on.
    void PreSubclassWindow() override;

    virtual void OnDestroy();
    virtual int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void CreateBrush();

    CBrush m_brFrame;
};
