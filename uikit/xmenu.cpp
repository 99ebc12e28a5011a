/*
 * Mirrors one menu level in m_items, with m_idMap finding an item by its command id. Load fills
 * both from the current menu, and Merge or MarkPresent then compares them with another model by
 * setting kPresent. Prepare applies those marks to the real menu but leaves the model as it is, so
 * Load is needed to read the result back.
 */
#include "uikit/xmenu.h"

#include "platform/res/resdefs.h"

namespace {

constexpr int kMaxMenuText = 1024;

}  // namespace

CXMenu::CXMenu(LPCTSTR menuName, int subMenu) : m_pOwnMenu(std::make_unique<BCMenu>()) {
    m_pMenu = m_pOwnMenu.get();
    if (menuName) {
        LoadMenu(menuName, subMenu);
    } else {
        m_pMenu->CreatePopupMenu();
        m_pCurrent = m_pMenu;
    }
}

CXMenu::CXMenu(CMenu* menu) : m_pMenu(menu) {
    Load(menu);
}

CXMenu::~CXMenu() {
    if (m_pOwnMenu) m_pOwnMenu->DestroyMenu();
}

BOOL CXMenu::LoadMenu(LPCTSTR menuName, int subMenu) {
    // The old handle is released before the same object takes the new menu.
    m_pMenu->DestroyMenu();
    const BOOL loaded = m_pMenu->LoadMenu(menuName);
    Load(loaded ? m_pMenu->GetSubMenu(subMenu) : nullptr);
    return loaded;
}

void CXMenu::Load(CMenu* menu) {
    m_items.clear();
    m_idMap.clear();
    // A missing submenu falls back to the whole menu. After a failed load that menu has no handle,
    // and the model stays empty.
    m_pCurrent = menu ? menu : m_pMenu;
    if (!m_pCurrent || !m_pCurrent->GetSafeHmenu()) return;
    const int count = int(m_pCurrent->GetMenuItemCount());
    for (int position = 0; position < count; ++position) {
        CItem item;
        item.m_nId = m_pCurrent->GetMenuItemID(position);
        char text[kMaxMenuText + 1] = {};
        m_pCurrent->GetMenuString(UINT(position), text, kMaxMenuText, MF_BYPOSITION);
        item.m_strMenuText = text;
        item.m_dwFlags = m_pCurrent->GetMenuState(UINT(position), MF_BYPOSITION) | kPresent;
        Append(item);
    }
}

void CXMenu::Append(const CItem& item) {
    m_items.push_back(item);
    // The size after the push is the index plus 1. Ids can repeat, as separators have id 0 and
    // submenus UINT(-1); the last item added then holds the map's entry.
    m_idMap[item.m_nId] = int(m_items.size());
}

// With 5 items, 4 is the last item, 5 gives null and 6 is looked up as a command id. The pointer
// holds only until items are added or reloaded, since the vector may move them.
CXMenu::CItem* CXMenu::GetItem(UINT idOrIndex) {
    if (idOrIndex > m_items.size()) {
        const auto found = m_idMap.find(idOrIndex);
        return found == m_idMap.end() ? nullptr : &m_items[size_t(found->second - 1)];
    }
    return idOrIndex < m_items.size() ? &m_items[idOrIndex] : nullptr;
}

void CXMenu::SetTexts(const TextEntry* table) {
    for (; table && table->id != 0; ++table) {
        const auto found = m_idMap.find(table->id);
        // Only the model's text changes; the real menu keeps its own.
        if (found != m_idMap.end()) m_items[size_t(found->second - 1)].m_strText = table->text;
    }
}

int CXMenu::Merge(CXMenu& other, BOOL insert) {
    for (const CItem& theirs : other.m_items) {
        const auto found = m_idMap.find(theirs.m_nId);
        if (found != m_idMap.end()) {
            m_items[size_t(found->second - 1)].m_dwFlags |= kPresent;
        } else if (insert) {
            CItem item = theirs;
            item.m_dwFlags |= kPresent;
            Append(item);
            if (m_pCurrent && m_pCurrent->GetSafeHmenu()) {
                const UINT kind = (theirs.m_dwFlags & MF_SEPARATOR) ? MF_SEPARATOR : MF_STRING;
                m_pCurrent->InsertMenu(0, MF_BYPOSITION | kind, theirs.m_nId, theirs.m_strMenuText);
            }
        }
    }
    return other.GetCount();
}

void CXMenu::MarkPresent(CXMenu& other) {
    // Old marks are cleared first, because Merge only ever sets them.
    for (CItem& item : m_items) item.m_dwFlags &= ~kPresent;
    Merge(other, FALSE);
}

// Take A, separator, B, C, separator, D with only B marked. Removal drops A, the first separator
// (nothing marked came before it), C and D; B and the second separator remain.
void CXMenu::Prepare(DWORD mode) {
    UINT position = 0;
    bool seen = false;
    for (const CItem& item : m_items) {
        const bool present = (item.m_dwFlags & kPresent) != 0;
        const bool separator = (item.m_dwFlags & MF_SEPARATOR) != 0;
        if (present) seen = true;
        const bool act = !present && (!separator || !seen);
        bool removed = false;
        if (act && m_pCurrent) {
            if (mode == kRemoveMissing) {
                m_pCurrent->RemoveMenu(position, MF_BYPOSITION);
                removed = true;
            } else if (mode == kGrayMissing) {
                m_pCurrent->EnableMenuItem(position, MF_BYPOSITION | MF_GRAYED);
            }
        }
        if (separator) seen = false;
        // After a removal the next item slides into the same position, so the counter advances
        // only past items that stay.
        if (!removed) ++position;
    }
}

BOOL CXMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect) {
    if (!m_pCurrent || !m_pCurrent->GetSafeHmenu()) return FALSE;
    return m_pCurrent->TrackPopupMenu(flags, x, y, wnd, rect);
}

CMenu* FindMenuOwner(CMenu* menu, UINT id) {
    if (!menu || !menu->GetSafeHmenu()) return nullptr;
    const int count = int(menu->GetMenuItemCount());
    for (int position = 0; position < count; ++position) {
        // An entry that opens a submenu is searched, not compared, so its own id is never matched.
        if (CMenu* sub = menu->GetSubMenu(position)) {
            if (CMenu* owner = FindMenuOwner(sub, id)) return owner;
        } else if (menu->GetMenuItemID(position) == id) {
            return CMenu::FromHandle(menu->GetSafeHmenu());
        }
    }
    return nullptr;
}
