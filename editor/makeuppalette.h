// The makeup tool's small floating palette: four finger sizes and the colour picker, drawn from
// the skin atlas, each sending its command to the image view. It shows while the makeup tool is
// on and takes no clicks until the first colour has been picked on the image (the view then
// selects the finger of the user's default size, which arms it).
#pragma once

#include "platform/ui/wnd.h"

class CMakeupPalette : public CWnd {
public:
    static constexpr int kButtons = 5;
    // The frame drawn around the buttons.
    static constexpr int kBorder = 3;
    static constexpr int kWidth = 92 + 2 * kBorder;
    static constexpr int kHeight = 22 + 2 * kBorder;

    CMakeupPalette();
    ~CMakeupPalette() override;

    // A hidden pop-up owned by `owner` with its top-left corner at (x, y) on the screen.
    BOOL CreatePalette(CWnd* owner, int x, int y);
    void SetTarget(CWnd* target) { m_pTarget = target; }
    // Fingers up, colour picker down, disarmed.
    void Reset();
    // Shows `index` (0..4) pressed and sends its command; the palette is armed after it.
    void SelectButton(int index);
    void Arm() { m_bArmed = TRUE; }
    BOOL IsArmed() const { return m_bArmed; }
    int PressedButton() const { return m_nPressed; }
    // The button under a client point (right and bottom edges excluded), or -1.
    static int ButtonAt(POINT point);
    // The button of a default dab size (setting DefaultMakeupFinger): 15 the fourth finger,
    // 10 the third, 7 the second, anything else the first.
    static int ButtonForSize(int size);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, POINT point);

private:
    void Send(int index);

    CWnd* m_pTarget = nullptr;
    BOOL m_bArmed = FALSE;
    int m_nPressed = kButtons - 1;

protected:
    DECLARE_MESSAGE_MAP()
};
