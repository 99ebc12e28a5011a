// Menus: menu bars and pop-up menus as handles (HMENU) with the platform's calls and the class
// library's CMenu over them, built in code or from the menus of the resource bundles. Items are
// found by command (searching the pop-ups too) or by position; they can be enabled, greyed,
// checked (with a tick or a radio mark), inserted, changed and removed, and carry icons (taken
// from a tool bar's bitmap strip by command). TrackPopupMenu shows a pop-up as a real menu
// window and runs it modally; a window's menu bar (SetMenu) is only a model that a frame which
// draws its own caption paints itself, opening each pop-up with TrackPopupMenu.
#pragma once

#include "platform/res/resdefs.h"

#include <functional>
#include <string>

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"

class QImage;

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// WM_MENUCHAR answers (high word).
constexpr UINT MNC_IGNORE = 0;
constexpr UINT MNC_CLOSE = 1;
constexpr UINT MNC_EXECUTE = 2;
constexpr UINT MNC_SELECT = 3;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A menu of the module's bundle (null: the current one) by id; null when it has none.
HMENU LoadMenu(HINSTANCE module, LPCSTR name);

int GetMenuItemCount(HMENU menu);  // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a pop-up or no item
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ bits; for a pop-up the low byte holds them and the high byte its item count;
// 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the text (with its "&") like GetWindowText; answers its length, 0 when missing.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags);
// Each answers the item's previous state bits (MF_GRAYED | MF_DISABLED, or MF_CHECKED), or
// 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Checks `check` with a radio mark and clears the marks of the other items from `first` to
// `last` (commands or positions of one menu).
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// `idOrPopup` is the command, or the HMENU of a pop-up with MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a pop-up alive
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a pop-up

// Shows the pop-up at (x, y) in screen coordinates, placed by the alignment flags, and runs it
// until the user chooses or cancels. The owner gets WM_INITMENUPOPUP for the menu and for each
// pop-up as it opens (unless TPM_NONOTIFY), and WM_CANCELMODE to the owner closes the menu;
// Up, Down, Left, Right, Enter and Esc sent or posted to the owner meanwhile act in the menu.
// With TPM_RETURNCMD answers the chosen command (0 for none); otherwise posts WM_COMMAND (or
// WM_SYSCOMMAND for a system menu) to the owner and answers whether something was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);
// Closes the menu this thread is tracking, if any.
BOOL EndMenu();

// The menu-bar model of a window.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Asks the window to repaint its menu bar (WM_NCPAINT).
BOOL DrawMenuBar(HWND hwnd);
// The window's system menu (restore, move, size, minimise, maximise, close), greyed by the
// window's state; `revert` makes it afresh.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

namespace kovanta::ui {

// The icon shown beside an item (found by command, searching pop-ups); an empty image removes
// it. False when there is no such item.
bool SetMenuItemIcon(HMENU menu, UINT command, const QImage& icon);
// The icon of an item, or an empty image.
QImage MenuItemIcon(HMENU menu, UINT command);
// Gives every item of the menu whose command is a button of the tool bar `toolbarId` (of the
// current bundle) the image of that button from the tool bar's bitmap strip. Answers how many
// items got an icon; -1 when the tool bar or its bitmap is missing or unreadable.
int SetMenuIconsFromToolbar(HMENU menu, UINT toolbarId);

// The mnemonic of a menu text: the character after the first single "&", upper-cased (ASCII),
// 0 for none.
unsigned MenuMnemonic(const std::string& text);
// The text without its mnemonic marks ("&&" stays one "&").
std::string StripMnemonic(const std::string& text);

// Sees the input of a tracked pop-up before the menu does (key downs, pointer moves and
// button presses, positions in screen coordinates, `hwnd` the owner); true swallows it. One
// filter per thread; answers the previous one.
using MenuMessageFilter = std::function<bool(MSG*)>;
MenuMessageFilter SetMenuMessageFilter(MenuMessageFilter filter);

}  // namespace kovanta::ui

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    // The object of a handle: the one attached to it, or a temporary that lives as long as the
    // menu (null for no menu).
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCSTR name);
    BOOL DestroyMenu();

    UINT GetMenuItemCount() const { return UINT(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuString(UINT item, LPSTR buffer, int max, UINT flags) const {
        return ::GetMenuString(m_hMenu, item, buffer, max, flags);
    }
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
    UINT CheckMenuItem(UINT item, UINT flags) { return UINT(::CheckMenuItem(m_hMenu, item, flags)); }
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
        return ::CheckMenuRadioItem(m_hMenu, first, last, check, flags);
    }
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
        return ::AppendMenu(m_hMenu, flags, id, text);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
        return ::InsertMenu(m_hMenu, position, flags, id, text);
    }
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
        return ::ModifyMenu(m_hMenu, position, flags, id, text);
    }
    BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr) {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
    }
};
