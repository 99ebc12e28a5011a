// BCMenu: the menu with icons that the programs build their menus and pop-ups with. It is a
// CMenu whose items take their icons from tool-bar strips (LoadToolbar); the items are drawn by
// the menu window itself, so the owner-draw hooks have nothing to do. The mnemonic search
// answers WM_MENUCHAR for a menu. Also: the update of a menu's items through the command
// targets' update handlers (enable, check, radio, text), which a frame runs when a pop-up opens.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/menu.h"

class BCMenu : public CMenu {
public:
    BCMenu() = default;

    // Gives the items whose commands are on the tool bar of the current bundle the images of
    // its bitmap strip; FALSE when the tool bar or its bitmap is missing.
    BOOL LoadToolbar(UINT toolbarId);

    // The menu window measures and draws its items; these answer that nothing is left to do.
    void MeasureItem(LPMEASUREITEMSTRUCT) {}
    void DrawItem(LPDRAWITEMSTRUCT) {}

    // WM_MENUCHAR for `menu`: MNC_EXECUTE with the position of the only item whose mnemonic is
    // `ch`, MNC_SELECT with the first of several, 0 (MNC_IGNORE) for none.
    static LRESULT FindKeyboardShortcut(UINT ch, UINT flags, CMenu* menu);
    static BOOL IsMenu(HMENU menu) { return ::IsMenu(menu); }
};

namespace kovanta::ui {

// Asks `target` (and what it routes to) for the state of every command item of the pop-up:
// enabled or greyed, checked, radio-checked, text. With `disableIfNoHandler` an item whose state
// no update handler sets is enabled exactly when its command has a handler. Pop-ups inside it
// and separators are left as they are; a handler may insert or remove items (the recent-file
// list does) and the walk goes on after them.
void UpdateMenuCommandUI(HMENU menu, CCmdTarget* target, BOOL disableIfNoHandler);

}  // namespace kovanta::ui
