// CButtonCustomExRepeat: an arrow button that steps a skinned scroll bar by one line at once
// and then every 50 ms while it is held, from a timer on its own thread; the steps stop at the
// release and when the button loses the mouse capture.
#pragma once

#include "uikit/btncustom.h"

class CScrollBarCustom;

class CButtonCustomExRepeat : public CBtnCustom {
    DECLARE_DYNAMIC(CButtonCustomExRepeat)

public:
    static constexpr UINT_PTR kStepTimer = 0x5CC;
    static constexpr UINT kStepMs = 50;

    // bDecrement: step towards the bar's minimum.
    CButtonCustomExRepeat(BOOL bDecrement, CScrollBarCustom* pBar);
    ~CButtonCustomExRepeat() override;

    BOOL IsRunning() const { return m_bRunning; }

protected:
    void Stop();

    void OnLButtonDown(UINT nFlags, POINT point);
    void OnLButtonUp(UINT nFlags, POINT point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnCaptureChanged(CWnd* pWnd);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnDestroy();

    BOOL m_bRunning = FALSE;
    BOOL m_bStepDown;
    CScrollBarCustom* m_pBar;

    DECLARE_MESSAGE_MAP()
};
