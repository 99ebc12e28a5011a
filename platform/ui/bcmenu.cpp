#include "platform/ui/bcmenu.h"

#include <algorithm>
#include <string>

BOOL BCMenu::LoadToolbar(UINT toolbarId) {
    return kovanta::ui::SetMenuIconsFromToolbar(m_hMenu, toolbarId) >= 0 ? TRUE : FALSE;
}

LRESULT BCMenu::FindKeyboardShortcut(UINT ch, UINT, CMenu* menu) {
    if (!menu || ch == 0) return 0;
    const unsigned wanted = ch < 0x80 ? unsigned(std::toupper(int(ch))) : ch;
    int first = -1, found = 0;
    const int count = int(menu->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        CString text;
        menu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (kovanta::ui::MenuMnemonic(text.StdString()) != wanted) continue;
        if (first < 0) first = i;
        ++found;
    }
    if (!found) return 0;
    return MAKELONG(WORD(first), WORD(found == 1 ? MNC_EXECUTE : MNC_SELECT));
}

namespace kovanta::ui {
namespace {

// The update request of one menu item.
class MenuCmdUI : public CCmdUI {
public:
    HMENU menu = nullptr;
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        ::EnableMenuItem(menu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int check) override { Mark(check ? MF_CHECKED : 0); }
    void SetRadio(BOOL on) override { Mark(on ? MF_CHECKED | MFT_RADIOCHECK : 0); }
    void SetText(LPCSTR text) override { Rewrite(text, State() & (MF_CHECKED | MFT_RADIOCHECK)); }

private:
    UINT State() const { return ::GetMenuState(menu, m_nIndex, MF_BYPOSITION); }
    // A tick or a radio mark, or none.
    void Mark(UINT mark) {
        CString text;
        CMenu::FromHandle(menu)->GetMenuString(m_nIndex, text, MF_BYPOSITION);
        Rewrite(text, mark);
    }
    void Rewrite(LPCSTR text, UINT mark) {
        const UINT keep = State() & (MF_GRAYED | MF_DISABLED | MF_DEFAULT);
        ::ModifyMenu(menu, m_nIndex, MF_BYPOSITION | MF_STRING | keep | mark, m_nID, text);
    }
};

}  // namespace

void UpdateMenuCommandUI(HMENU menu, CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!::IsMenu(menu) || !target) return;
    MenuCmdUI ui;
    ui.menu = menu;
    ui.m_pMenu = CMenu::FromHandle(menu);
    ui.m_nIndexMax = UINT(std::max(0, ::GetMenuItemCount(menu)));
    for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ++ui.m_nIndex) {
        const UINT id = ::GetMenuItemID(menu, int(ui.m_nIndex));
        if (id == 0 || id == 0xFFFFFFFF) continue;  // separators and pop-ups
        ui.m_nID = id;
        ui.DoUpdate(target, disableIfNoHandler);
        // The menu keeps its states between showings: an item greyed while nobody handled its
        // command comes back once somebody does.
        if (disableIfNoHandler && !ui.m_bEnableChanged) ui.Enable(TRUE);
        // A handler may have inserted items (and moved m_nIndex past them) or removed some:
        // the walk goes on after the items that carry the same command.
        const UINT count = UINT(std::max(0, ::GetMenuItemCount(menu)));
        if (count < ui.m_nIndexMax) {
            const UINT removed = ui.m_nIndexMax - count;
            ui.m_nIndex = ui.m_nIndex >= removed ? ui.m_nIndex - removed : 0;
            while (ui.m_nIndex < count && ::GetMenuItemID(menu, int(ui.m_nIndex)) == ui.m_nID)
                ++ui.m_nIndex;
        }
        ui.m_nIndexMax = count;
    }
}

}  // namespace kovanta::ui
