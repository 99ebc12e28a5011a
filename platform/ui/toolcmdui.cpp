/*
 * Carries the state that update handlers set over to tool-bar buttons that are windows.
 * UpdateToolButtonsCommandUI makes a new CToolCmdUI for each button and runs DoUpdate on it, and
 * the handlers then call its overrides.
 */
#include "platform/ui/toolcmdui.h"

CToolCmdUI::CToolCmdUI(CWnd* button, UINT id, UINT pressMessage)
    : m_nPressMessage(pressMessage) {
    m_nID = id;
    m_pOther = button;
}

void CToolCmdUI::Enable(BOOL on) {
    // Set even when there is no window or nothing changes, because the update loop reads it to see
    // whether anyone decided the state.
    m_bEnableChanged = TRUE;
    CWnd* button = Button();
    if (!button || !button->m_hWnd) return;
    // Both sides are reduced to true or false first, as a BOOL may hold any nonzero value.
    if ((button->IsWindowEnabled() != FALSE) != (on != FALSE)) button->EnableWindow(on);
}

void CToolCmdUI::SetCheck(int check) {
    // A checked tool-bar button is shown pressed.
    SetPressed(check != 0);
}

void CToolCmdUI::SetText(LPCSTR text) {
    CWnd* button = Button();
    if (!button || !button->m_hWnd) return;
    const std::string wanted = text ? text : "";
    if (button->GetWindowText() != wanted) button->SetWindowText(wanted.c_str());
}

void CToolCmdUI::SetPressed(BOOL on) {
    // Remembered before the window check, so IsPressed answers even without a window.
    m_bPressed = on ? TRUE : FALSE;
    CWnd* button = Button();
    if (button && button->m_hWnd) button->SendMessage(m_nPressMessage, m_bPressed, 0);
}

namespace kovanta::ui {

void UpdateToolButtonsCommandUI(const ToolButtonCommand* buttons, int count, CCmdTarget* target,
                                BOOL disableIfNoHandler, UINT pressMessage) {
    if (!buttons || !target) return;
    for (int i = 0; i < count; ++i) {
        if (!buttons[i].button || !buttons[i].button->m_hWnd) continue;
        CToolCmdUI ui(buttons[i].button, buttons[i].id, pressMessage);
        // The index is the position in the array, so skipped buttons still count.
        ui.m_nIndex = UINT(i);
        ui.m_nIndexMax = UINT(count);
        ui.DoUpdate(target, disableIfNoHandler);
        // A button disabled while nobody handled its command comes back once somebody does.
        if (disableIfNoHandler && !ui.m_bEnableChanged) ui.Enable(TRUE);
    }
}

}  // namespace kovanta::ui
