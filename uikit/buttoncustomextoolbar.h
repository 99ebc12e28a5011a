// CButtonCustomExToolBar: the tool-bar button. A click (pressed and released on the button)
// calls a plain function before the button's own release processing; all input but painting is
// ignored while a skinned dialog is open.
#pragma once

#include "uikit/btncustom.h"

class CButtonCustomExToolBar : public CBtnCustom {
    DECLARE_DYNAMIC(CButtonCustomExToolBar)

public:
    using ClickFunction = void (*)();

    explicit CButtonCustomExToolBar(ClickFunction pfnClick);
    ~CButtonCustomExToolBar() override;

    // Owner-drawn (the skin faces) or a plain push button.
    void SetOwnerDraw(BOOL bOwnerDraw);
    BOOL IsOwnerDraw() const { return m_bOwnerDraw; }

protected:
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnLButtonUp(UINT nFlags, POINT point);

    ClickFunction m_pfnClick;
    BOOL m_bOwnerDraw = FALSE;
    BOOL m_bPressedInside = FALSE;

    DECLARE_MESSAGE_MAP()
};
