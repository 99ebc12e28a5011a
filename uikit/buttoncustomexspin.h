// CButtonCustomExSpin: the spin box's arrow button. It notifies its parent on a click and, with
// auto-repeat, 500 ms into a press and every 100 ms after while held (not while the pointer is
// off the button). The notification is the chosen message with the button object as lParam, or
// WM_COMMAND with the kit's identifier and the control id.
#pragma once

#include "uikit/btncustom.h"
#include "uikit/spinrepeat.h"
#include "uikit/windowtimer.h"

class CButtonCustomExSpin : public CBtnCustom {
    DECLARE_DYNAMIC(CButtonCustomExSpin)

public:
    explicit CButtonCustomExSpin(WORD id = 0xFFFF);
    ~CButtonCustomExSpin() override;

    // 0 selects WM_COMMAND.
    void SetMessage(UINT message) { m_nMessage = message; }
    void SetAutoRepeat(BOOL bAutoRepeat) { m_repeat.SetAutoRepeat(bAutoRepeat); }
    // A press and a release without the mouse.
    void Press();
    void Release();

    const kovanta::SpinRepeat& GetRepeat() const { return m_repeat; }

protected:
    void Notify();
    bool Inside(POINT point) const;

    void OnLButtonDown(UINT nFlags, POINT point);
    void OnLButtonUp(UINT nFlags, POINT point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnMouseMove(UINT nFlags, POINT point);
    void OnDestroy();

    WORD m_wID;
    UINT m_nMessage = 0;
    kovanta::WindowTimer m_timer;  // the repeat timer
    kovanta::SpinRepeat m_repeat;

    DECLARE_MESSAGE_MAP()
};
