// The adjustment panel's tab strip: three slanted tabs (Level, Color, Effect) drawn from the
// skin, the selected one in front. A click picks the tab under it, the selected one first since
// it lies on top; the strip then tells its parent WM_ADJUST_TAB (wParam the tab), also when the
// tab did not change.
#pragma once

#include <memory>

#include "platform/ui/wnd.h"

constexpr UINT WM_ADJUST_TAB = WM_USER + 121;

class CFontCustom;

class CAdjustTabs : public CWnd {
public:
    static constexpr int kTabs = 3;
    static constexpr int kWidth = 203;
    static constexpr int kHeight = 30;

    CAdjustTabs();
    ~CAdjustTabs() override;

    int GetSelected() const { return m_nSelected; }
    void SetSelected(int index);
    // The tab a click at `point` picks with `selected` in front; -1 outside every tab.
    static int TabAt(POINT point, int selected);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, POINT point);

private:
    int m_nSelected = 0;
    CFontCustom* Font();
    std::unique_ptr<CFontCustom> m_font;

protected:
    DECLARE_MESSAGE_MAP()
};
