// CXMenu: a model of a menu. It keeps the items of one menu (command id, text, state) in their
// order, can merge in the items of another model, give items texts from a table, and remove or
// grey the items that another model does not have; it shows its menu as a pop-up.
// FindMenuOwner finds the menu or submenu that holds a command (the owner-drawn menus measure
// their items through it).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/bcmenu.h"

class CXMenu {
public:
    // An item's mark: the other model of the last MarkPresent or Merge has it.
    static constexpr DWORD kPresent = 0x10000;
    // Prepare's modes.
    static constexpr DWORD kRemoveMissing = 0x20000;
    static constexpr DWORD kGrayMissing = 0x40000;

    class CItem {
    public:
        UINT m_nId = 0;
        CString m_strText;      // the text SetTexts gave it
        CString m_strMenuText;  // the text read from the menu
        DWORD m_dwFlags = 0;    // GetMenuState's bits and kPresent
    };
    struct TextEntry {
        UINT id;  // 0 ends a table
        LPCTSTR text;
    };

    // With a name: submenu `subMenu` of that menu resource; without: an empty pop-up menu.
    explicit CXMenu(LPCTSTR menuName = nullptr, int subMenu = 0);
    // The items of an existing menu, which stays its owner's.
    explicit CXMenu(CMenu* menu);
    virtual ~CXMenu();

    CXMenu(const CXMenu&) = delete;
    CXMenu& operator=(const CXMenu&) = delete;

    // Loads the resource into the menu, makes submenu `subMenu` current and reads it; FALSE when
    // the resource does not load.
    BOOL LoadMenu(LPCTSTR menuName, int subMenu);
    // Reads the items of `menu` (NULL: the whole menu), which becomes current.
    void Load(CMenu* menu = nullptr);

    // A value above the item count is a command id (NULL when no item has it); otherwise an
    // index (NULL past the end).
    CItem* GetItem(UINT idOrIndex);
    int GetCount() const { return int(m_items.size()); }
    CMenu* GetCurrentMenu() const { return m_pCurrent; }

    void SetTexts(const TextEntry* table);
    // Marks the items that `other` has too; with `insert`, the others of `other` are added (to
    // the model's end and the menu's top) and marked. Answers `other`'s item count.
    int Merge(CXMenu& other, BOOL insert);
    // Marks exactly the items that `other` has.
    void MarkPresent(CXMenu& other);
    // Removes (kRemoveMissing) or greys (kGrayMissing) the unmarked items of the menu; an unmarked
    // separator goes when no marked item came since the previous one.
    void Prepare(DWORD mode);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);

private:
    void Append(const CItem& item);

    std::unique_ptr<BCMenu> m_pOwnMenu;  // the menu this model made, if any
    CMenu* m_pMenu = nullptr;
    CMenu* m_pCurrent = nullptr;
    std::vector<CItem> m_items;
    std::unordered_map<UINT, int> m_idMap;  // command id -> index + 1
};

// The menu or submenu of `menu` that holds the command `id`, searched depth first in position
// order; NULL when none does. The answer is a temporary object for that menu's handle.
CMenu* FindMenuOwner(CMenu* menu, UINT id);
