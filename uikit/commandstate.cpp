/*
 * Lets a command's update handler write into a local CCmdUI object, whose overrides record the
 * enabled and checked values as the answer.
 */
#include "uikit/commandstate.h"

#include "platform/ui/cmdtarget.h"

CommandState QueryCommandState(CCmdTarget* target, UINT id) {
    struct StateUI : CCmdUI {
        CommandState state;
        void Enable(BOOL on) override {
            CCmdUI::Enable(on);
            state.enabled = on != FALSE;
        }
        void SetCheck(int check) override { state.checked = check ? 1 : 0; }
    } ui;
    ui.m_nID = id;
    ui.DoUpdate(target, TRUE);
    return ui.state;
}
