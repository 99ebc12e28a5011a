// CToolCmdUI: the update request of a tool-bar button that is a window of its own. Enable
// enables or disables the button's window, a check or the pressed state gives it its pressed
// look through `pressMessage` (wParam TRUE or FALSE; BM_SETSTATE for the standard button, the
// skinned buttons have a message of their own), SetText sets its window text. Enable and
// SetText touch the button only when its state differs, so that an idle pass repaints nothing;
// the pressed message is sent every time and the button decides. m_pOther is the button.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

class CToolCmdUI : public CCmdUI {
public:
    CToolCmdUI(CWnd* button, UINT id, UINT pressMessage = BM_SETSTATE);

    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(LPCSTR text) override;
    void SetPressed(BOOL on = TRUE) override;

    // The pressed state this request last gave the button (FALSE before any).
    BOOL IsPressed() const { return m_bPressed; }

private:
    CWnd* Button() const { return static_cast<CWnd*>(m_pOther); }

    UINT m_nPressMessage;
    BOOL m_bPressed = FALSE;
};

namespace kovanta::ui {

// One button of a tool bar and its command.
struct ToolButtonCommand {
    UINT id;
    CWnd* button;
};

// Runs the update handlers of `target` for each button in order. With `disableIfNoHandler` a
// button whose state no update handler sets is enabled exactly when its command has a handler.
// Buttons without a window are skipped.
void UpdateToolButtonsCommandUI(const ToolButtonCommand* buttons, int count, CCmdTarget* target,
                                BOOL disableIfNoHandler, UINT pressMessage = BM_SETSTATE);

}  // namespace kovanta::ui
