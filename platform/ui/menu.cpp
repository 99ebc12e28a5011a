// The resource loader first: its MAKEINTRESOURCE is a function, the window layer's a macro.
#include "platform/res/resourceloader.h"
//
#include "platform/ui/menu.h"

#include <QtCore/QPointer>
#include <QtGui/QActionGroup>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/dibimage.h"
#include "platform/ui/messagequeue.h"

namespace {

// One entry of a menu. A non-null sub marks a pop-up, whose id stays 0; the search by command
// tells pop-ups from commands by sub, not by MF_POPUP.
struct Item {
    UINT id = 0;
    UINT flags = 0;  // MF_ state and type bits as GetMenuState reports them
    std::string text;
    // A handle rather than a pointer, so it may outlive the menu it names; each use looks it up
    // again with Find and copes with null.
    HMENU sub = nullptr;
    QImage icon;
};

struct Menu {
    bool popup = false;
    // Set for the menus GetSystemMenu makes. TrackPopupMenu reads it to post WM_SYSCOMMAND in
    // place of WM_COMMAND.
    bool system = false;
    std::vector<Item> items;
};

// Guards the maps and the menus in them. It is recursive because functions that hold it call
// public ones that take it again, as GetSystemMenu does with AppendMenu. Find, Locate, Destroy and
// MakeItem take no lock themselves, so their callers must hold it.
std::recursive_mutex g_mutex;
std::map<HMENU, std::unique_ptr<Menu>> g_menus;
// Handles are plain numbers, 0x40000, then 0x40008 and so on. They are not handed out again after
// a menu is destroyed, so a stale handle fails in Find instead of naming a newer menu.
std::uintptr_t g_next = 0x40000;
// An entry can outlast its menu, since destroying a menu does not touch this map; GetMenu checks
// the handle before it returns it.
std::map<HWND, HMENU> g_bars;
std::map<HWND, HMENU> g_systemMenus;

// The two masks keep apart what an extended template stores in separate state and type fields.
// Bits outside them, such as MF_BYPOSITION, say how a call is meant and must not be stored in an
// item.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kTypeBits =
    MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MFT_RADIOCHECK | MF_HELP;

HMENU NewMenu(bool popup) {
    std::lock_guard lock(g_mutex);
    const auto handle = reinterpret_cast<HMENU>(g_next);
    g_next += 8;
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    g_menus.emplace(handle, std::move(menu));
    return handle;
}

// The pointer is good only while the lock is held and the menu is not destroyed. Adding other
// menus does not move it, as each Menu has its own allocation.
Menu* Find(HMENU menu) {
    auto it = g_menus.find(menu);
    return it == g_menus.end() ? nullptr : it->second.get();
}

// Where Locate found an item: the menu that holds it, which may be a sub-menu of the one searched,
// and its index there. Inserting or erasing items makes the index and the result of item() stale.
struct Place {
    Menu* menu = nullptr;
    HMENU handle = nullptr;
    std::size_t index = 0;
    Item* item() const { return &menu->items[index]; }
};

// By position, or by command searching pop-ups depth first.
bool Locate(HMENU handle, UINT item, UINT flags, Place* out, int depth = 0) {
    Menu* menu = Find(handle);
    // The depth limit ends the search when pop-ups contain each other in a circle, which
    // AppendMenu does not prevent.
    if (!menu || depth > 32) return false;
    // A position counts in this menu alone; sub-menus are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return false;
        *out = Place{menu, handle, item};
        return true;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const Item& it = menu->items[i];
        // A pop-up is never matched by command itself, only its contents are. They are searched
        // before the items after it: with a pop-up holding command 5 followed by a plain command
        // 5, the one in the pop-up is found.
        if (it.sub) {
            if (Locate(it.sub, item, flags, out, depth + 1)) return true;
        } else if (it.id == item && !(it.flags & MF_SEPARATOR)) {
            *out = Place{menu, handle, i};
            return true;
        }
    }
    return false;
}

// Destroys a menu and the sub-menus under it. The caller holds the lock.
void Destroy(HMENU handle, int depth = 0) {
    auto it = g_menus.find(handle);
    if (it == g_menus.end() || depth > 32) return;
    // The menu leaves the map before its sub-menus are visited, so a menu reached a second time is
    // no longer found and the recursion ends. The local pointer keeps the items alive for the
    // loop.
    std::unique_ptr<Menu> menu = std::move(it->second);
    g_menus.erase(it);
    for (const Item& item : menu->items) {
        if (item.sub) Destroy(item.sub, depth + 1);
    }
}

// An item made from AppendMenu's arguments; false for a pop-up that is no menu.
bool MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text, Item* out) {
    Item item;
    // Only lasting bits are kept; MF_BYPOSITION and MF_BITMAP, for example, are dropped here.
    item.flags = flags & (kStateBits | kTypeBits | MF_POPUP);
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(idOrPopup);
        // The sub-menu must exist when it is attached. On failure *out is left untouched, so
        // callers can give up without having changed a menu.
        if (!Find(item.sub)) return false;
        Find(item.sub)->popup = true;
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = UINT(idOrPopup);
    }
    // For separators, bitmaps and owner-drawn items the argument need not point to a string, so it
    // must not be read as one.
    if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) item.text = text;
    *out = std::move(item);
    return true;
}

// Turns a parsed template into live menus, one call for each level, and returns the new handle.
HMENU Build(const std::vector<kovanta::MenuItem>& items, bool extended, bool popup) {
    const HMENU handle = NewMenu(popup);
    for (const kovanta::MenuItem& source : items) {
        Item item;
        item.text = source.text;
        item.id = source.id;
        // An extended template has type and state in two fields; the older form mixes both in
        // flags, so one field is masked with both sets.
        if (extended) {
            item.flags = (source.flags & kTypeBits) | (source.state & kStateBits);
        } else {
            item.flags = source.flags & (kStateBits | kTypeBits);
        }
        if (source.popup) {
            // The sub-menu is complete before its parent gets the item. No lock is held here; it
            // is taken below just for the push.
            item.sub = Build(source.items, extended, true);
            item.flags |= MF_POPUP;
            item.id = 0;
        }
        std::lock_guard lock(g_mutex);
        // Find is used without a null check because the handle has not yet been returned to anyone
        // who could destroy the menu.
        Find(handle)->items.push_back(std::move(item));
    }
    return handle;
}

}  // namespace

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

// Takes the attached sub-menus along. A second call with the same handle returns FALSE, because
// the first removed it from the map.
BOOL DestroyMenu(HMENU menu) {
    std::lock_guard lock(g_mutex);
    if (!Find(menu)) return FALSE;
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard lock(g_mutex);
    return Find(menu) ? TRUE : FALSE;
}

HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;  // bundles know resources by number only
    const auto id = UINT(reinterpret_cast<std::uintptr_t>(name));
    // Without a module the lookup uses the current MFC resource handle, which is what
    // CMenu::LoadMenu relies on when it passes null.
    const auto bytes = kovanta::FindResourceBytes(module ? module : AfxGetResourceHandle(),
                                                  kovanta::ResourceType::Menu, id);
    if (!bytes) return nullptr;
    const auto menu = kovanta::ReadMenu(*bytes);
    if (!menu) return nullptr;
    return Build(menu->items, menu->extended, false);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(g_mutex);
    const Menu* m = Find(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(g_mutex);
    const Menu* m = Find(menu);
    if (!m || position < 0 || std::size_t(position) >= m->items.size()) return 0xFFFFFFFF;
    const Item& item = m->items[std::size_t(position)];
    // 0xFFFFFFFF stands both for a pop-up and for a position that does not exist; GetSubMenu tells
    // the two apart.
    return item.sub ? 0xFFFFFFFF : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(g_mutex);
    const Menu* m = Find(menu);
    if (!m || position < 0 || std::size_t(position) >= m->items.size()) return nullptr;
    return m->items[std::size_t(position)].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, item, flags, &place)) return 0xFFFFFFFF;
    const Item& it = *place.item();
    if (it.sub) {
        const Menu* sub = Find(it.sub);
        // A pop-up reports its item count in the bits above the low byte, capped at 255, and its
        // flags in the low byte. A greyed pop-up with 3 items gives 3 << 8 | MF_POPUP | MF_GRAYED,
        // which is 0x311. Flags above the low byte are lost in this form.
        const auto count = UINT(sub ? std::min<std::size_t>(sub->items.size(), 255) : 0);
        return (count << 8) | ((it.flags | MF_POPUP) & 0xFF);
    }
    return it.flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, item, flags, &place)) return 0;
    const std::string& text = place.item()->text;
    // Without a buffer the result is the full length in bytes, without the terminator.
    // CMenu::GetMenuString uses this to size its buffer.
    if (!buffer || max <= 0) return int(text.size());
    // One byte is kept for the terminator. If the cut falls inside a UTF-8 sequence, the loop
    // below steps back to its start: a two-byte character with max 2 starts at n = 1, ends at n =
    // 0 and yields an empty string.
    std::size_t n = std::min(text.size(), std::size_t(max - 1));
    // Whole characters only.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, item, flags, &place)) return 0xFFFFFFFF;
    Item& it = *place.item();
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing MF_ENABLED, which is 0, clears them. The result
    // is the state before the call, or 0xFFFFFFFF if there is no such item; 0 means it was
    // enabled.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, item, flags, &place)) return 0xFFFFFFFF;
    Item& it = *place.item();
    const UINT old = it.flags & MF_CHECKED;
    // Only MF_CHECKED changes. An MFT_RADIOCHECK bit stays, so an item checked again keeps its
    // radio mark.
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard lock(g_mutex);
    Place a, b, c;
    if (!Locate(menu, first, flags, &a) || !Locate(menu, last, flags, &b) ||
        !Locate(menu, check, flags, &c))
        return FALSE;
    // Searching by command may find the three items in different sub-menus; a range makes sense
    // only within one.
    if (a.menu != b.menu || a.menu != c.menu) return FALSE;
    // The ends may come in either order. With first at index 5 and last at 2 the range is 2 to 5,
    // both included.
    const std::size_t from = std::min(a.index, b.index), to = std::max(a.index, b.index);
    if (c.index < from || c.index > to) return FALSE;
    for (std::size_t i = from; i <= to; ++i) {
        Item& it = a.menu->items[i];
        if (it.sub || (it.flags & MF_SEPARATOR)) continue;
        if (i == c.index) {
            it.flags |= MF_CHECKED | MFT_RADIOCHECK;
        } else {
            // MFT_RADIOCHECK is left set here; ApplyState looks at it only when the item is
            // checked.
            it.flags &= ~MF_CHECKED;
        }
    }
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    std::lock_guard lock(g_mutex);
    Menu* m = Find(menu);
    Item item;
    // MakeItem runs before anything is added, so a bad sub-menu handle leaves the menu as it was.
    if (!m || !MakeItem(flags, idOrPopup, text, &item)) return FALSE;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    std::lock_guard lock(g_mutex);
    Item item;
    if (!Find(menu) || !MakeItem(flags, idOrPopup, text, &item)) return FALSE;
    Place place;
    // By command, the match may lie in a sub-menu, and the new item then goes in front of it
    // there, not into the menu passed in.
    if (Locate(menu, position, flags & MF_BYPOSITION, &place)) {
        place.menu->items.insert(place.menu->items.begin() + std::ptrdiff_t(place.index),
                                 std::move(item));
        return TRUE;
    }
    // A position past the end (or -1) appends; a missing command fails.
    if (!(flags & MF_BYPOSITION)) return FALSE;
    Find(menu)->items.push_back(std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    std::lock_guard lock(g_mutex);
    Place place;
    Item item;
    if (!Locate(menu, position, flags & MF_BYPOSITION, &place) ||
        !MakeItem(flags, idOrPopup, text, &item))
        return FALSE;
    Item& old = *place.item();
    // The pop-up being replaced is destroyed with its contents, unless the new item carries the
    // same handle and so still needs it.
    if (old.sub && old.sub != item.sub) Destroy(old.sub);
    // The arguments carry no icon, so the one set by SetMenuItemIcon is carried over to the new
    // item.
    item.icon = old.icon;
    old = std::move(item);
    return TRUE;
}

namespace {
BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, position, flags & MF_BYPOSITION, &place)) return FALSE;
    // The handle is read before the erase, after which the item no longer exists.
    const HMENU sub = place.item()->sub;
    place.menu->items.erase(place.menu->items.begin() + std::ptrdiff_t(place.index));
    if (destroy && sub) Destroy(sub);
    return TRUE;
}
}  // namespace

// Takes the item out but leaves its sub-menu alive, so that its handle can be attached elsewhere
// or destroyed later.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}

// Like RemoveMenu, but an attached sub-menu is destroyed with the item and its handle becomes
// invalid.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}

// ---- the menu bar model and the system menu ------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!::IsWindow(hwnd) || (menu && !IsMenu(menu))) return FALSE;
    std::lock_guard lock(g_mutex);
    // Null takes the bar away. The menu that was set before is not destroyed in either case, so
    // its handle stays usable.
    if (menu) {
        g_bars[hwnd] = menu;
    } else {
        g_bars.erase(hwnd);
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    auto it = g_bars.find(hwnd);
    if (it == g_bars.end() || !Find(it->second)) return nullptr;
    return it->second;
}

// Sends the window WM_NCPAINT at once, with 1 in place of a region, which stands for the whole
// frame. Changes to the items do not cause this by themselves.
BOOL DrawMenuBar(HWND hwnd) {
    if (!::IsWindow(hwnd)) return FALSE;
    ::SendMessage(hwnd, WM_NCPAINT, 1, 0);
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!::IsWindow(hwnd)) return nullptr;
    std::lock_guard lock(g_mutex);
    // A reference into the map: a window's first call adds a null entry, which is filled below.
    HMENU& menu = g_systemMenus[hwnd];
    // A revert drops the program's changes by destroying the menu; the block below then builds the
    // default one, so the result is a fresh menu and not null.
    if (revert && menu) {
        Destroy(menu);
        menu = nullptr;
    }
    // The Find catches a system menu that was destroyed through DestroyMenu and left its stale
    // handle here.
    if (!menu || !Find(menu)) {
        menu = NewMenu(true);
        Find(menu)->system = true;
        ::AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
        ::AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
        ::AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
        ::AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        ::AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    // The states are worked out again on every call, also for a menu that already exists, so they
    // follow the window's present state. For a maximized window Restore and Minimize are enabled,
    // while Move, Size and Maximize are grey.
    const bool zoomed = ::IsZoomed(hwnd), iconic = ::IsIconic(hwnd);
    const auto style = DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
    const auto grey = [&](UINT id, bool off) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (off ? MF_GRAYED : MF_ENABLED));
    };
    grey(SC_RESTORE, !zoomed && !iconic);
    grey(SC_MOVE, zoomed || iconic);
    grey(SC_SIZE, zoomed || iconic || !(style & WS_THICKFRAME));
    grey(SC_MINIMIZE, iconic);
    grey(SC_MAXIMIZE, zoomed);
    return menu;
}

// ---- icons and mnemonics ---------------------------------------------------------------

namespace kovanta::ui {

// The icon goes to the first item Locate finds for the command. A null image removes it, as Fill
// skips null icons.
bool SetMenuItemIcon(HMENU menu, UINT command, const QImage& icon) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, command, MF_BYCOMMAND, &place)) return false;
    place.item()->icon = icon;
    return true;
}

QImage MenuItemIcon(HMENU menu, UINT command) {
    std::lock_guard lock(g_mutex);
    Place place;
    if (!Locate(menu, command, MF_BYCOMMAND, &place)) return {};
    return place.item()->icon;
}

// Gives commands in the menu the images of a tool bar resource. Returns how many items got one, or
// -1 if the template or bitmap cannot be loaded or has no usable size.
int SetMenuIconsFromToolbar(HMENU menu, UINT toolbarId) {
    const auto toolbar = kovanta::LoadToolbarTemplate(toolbarId);
    const auto bytes = kovanta::FindCurrentResource(kovanta::ResourceType::Bitmap, toolbarId);
    if (!toolbar || !bytes || toolbar->width == 0 || toolbar->height == 0) return -1;
    QImage strip = ReadPackedDib(*bytes);
    if (strip.isNull()) return -1;
    // The tool bar's face colour is transparent in the icons.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb face = qRgb(192, 192, 192);
    for (int y = 0; y < strip.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // The comparison leaves out alpha, and 0 is fully transparent. The rows can be read as
            // QRgb only because of the conversion to ARGB32 above.
            if ((row[x] & 0xFFFFFF) == (face & 0xFFFFFF)) row[x] = 0;
        }
    }
    int image = 0, set = 0;
    for (std::uint16_t command : toolbar->commands) {
        if (command == 0) continue;  // a separator has no image
        // Images lie side by side without gaps for separators. For commands 101, 0, 102 and a
        // width of 16, x is 0 for 101 and 16 for 102. A command the menu lacks still uses up its
        // image, which keeps the rest aligned.
        const int x = image++ * toolbar->width;
        // The strip holds no whole image for this command, and so none for those after it.
        if (x + toolbar->width > strip.width()) break;
        const QImage icon = strip.copy(x, 0, toolbar->width, std::min<int>(toolbar->height, strip.height()));
        if (SetMenuItemIcon(menu, command, icon)) ++set;
    }
    return set;
}

// The character after the first single '&', ASCII letters in upper case, or 0 if there is none.
// "Save && E&xit" gives 'X': the pair is skipped as a literal ampersand. A '&' at the very end
// marks nothing.
unsigned MenuMnemonic(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        return c < 0x80 ? unsigned(std::toupper(c)) : c;
    }
    return 0;
}

// The text as it reads on screen: "Save && E&xit" becomes "Save & Exit", and a lone '&' at the end
// disappears.
std::string StripMnemonic(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
            ++i;
            // The index now stands on the character after the '&'. The second of a pair is not
            // added, since the line above has already written one ampersand.
            if (i < text.size() && text[i] != '&') out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace {
// One filter for each thread, like the tracking state below, so a menu is filtered only by what
// its own thread installed.
thread_local MenuMessageFilter t_filter;
}

// Returns the filter that was set, so that a caller can put it back when done.
MenuMessageFilter SetMenuMessageFilter(MenuMessageFilter filter) {
    MenuMessageFilter old = std::move(t_filter);
    t_filter = std::move(filter);
    return old;
}

}  // namespace kovanta::ui

// ---- tracking ---------------------------------------------------------------------------

namespace {

// Non-null exactly while TrackPopupMenu runs its menu on this thread. It refuses a second menu,
// lets EndMenu find the open one and tells Refresh that tracking is over.
thread_local QMenu* t_tracking = nullptr;
thread_local HWND t_owner = nullptr;
// The owner's own procedure, to which TrackingOwnerProc hands on messages while it takes its
// place.
thread_local WNDPROC t_ownerProc = nullptr;

UINT VirtualKeyOf(int key) {
    switch (key) {
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Tab: return VK_TAB;
        case Qt::Key_F10: return VK_F10;
        case Qt::Key_Alt: return VK_MENU;
        default:
            // For letters and digits Qt's key codes and the virtual keys are the same numbers, the
            // upper-case ASCII codes, so the key passes through unchanged.
            if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
                return UINT(key);
            return 0;
    }
}

// Set while a mnemonic chooses its item with an Enter of its own, which no filter sees.
thread_local bool t_choosing = false;

// The character a key press names as a mnemonic: an upper-case ASCII letter or a digit; 0 for
// any other key and for keys held with Ctrl or Meta.
unsigned MnemonicOf(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return 0;
    const QString text = key.text();
    // The typed text comes first, so that the keyboard layout decides. If it is not a single ASCII
    // letter or digit, the key code below is tried.
    if (text.size() == 1 && text[0].unicode() < 0x80 && text[0].isLetterOrNumber())
        return text[0].toUpper().unicode();
    const int k = key.key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return unsigned(k);
    return 0;
}

// A mnemonic typed in an open menu: the first item with that mnemonic that can be chosen runs
// (or opens its sub-menu), as the owner-drawn menus' own mnemonic search answers; grey items
// are passed over. A mnemonic of no item that can be chosen does nothing. FALSE: not a
// mnemonic key.
bool ChooseByMnemonic(QMenu* menu, const QKeyEvent& key) {
    const unsigned mnemonic = menu ? MnemonicOf(key) : 0;
    if (!mnemonic) return false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
        // The action keeps the item's text with its '&', so the mnemonic can be read from it.
        if (kovanta::ui::MenuMnemonic(action->text().toStdString()) != mnemonic) continue;
        // Chosen as Enter chooses the selected item, so that tracking ends the usual way.
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The Enter passes through MenuInput on its way to the menu. The flag lets it by, so that
        // the message filter does not see a key the user never pressed.
        t_choosing = true;
        QCoreApplication::sendEvent(menu, &enter);
        t_choosing = false;
        break;
    }
    // Reported as handled even without a match, so the key does not go on to the menu's own
    // handling.
    return true;
}

// Hands the input of the tracked menus to the thread's menu message filter, then chooses items
// by their mnemonics.
class MenuInput : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (t_choosing) return false;
        MSG msg{};
        msg.hwnd = t_owner;
        msg.time = 0;
        switch (e->type()) {
            case QEvent::KeyPress: {
                const UINT vk = VirtualKeyOf(static_cast<QKeyEvent*>(e)->key());
                // A key without a virtual key here goes straight to Qt, past both the filter and
                // the mnemonics.
                if (!vk) return false;
                msg.message = WM_KEYDOWN;
                msg.wParam = vk;
                msg.lParam = 1;
                break;
            }
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(e);
                const QPointF g = me->globalPosition();
                // Screen coordinates; lParam carries the same point cut to 16 bits for each axis.
                msg.pt = POINT{int(g.x()), int(g.y())};
                msg.lParam = MAKELPARAM(WORD(msg.pt.x), WORD(msg.pt.y));
                if (e->type() == QEvent::MouseMove) {
                    msg.message = WM_MOUSEMOVE;
                } else {
                    // Any button other than the right one is reported as the left.
                    msg.message = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
                }
                break;
            }
            default:
                return QObject::eventFilter(watched, e);
        }
        // A copy: the filter may install another one.
        kovanta::ui::MenuMessageFilter filter = kovanta::ui::SetMenuMessageFilter(nullptr);
        kovanta::ui::SetMenuMessageFilter(filter);
        // A filter that returns true swallows the event: neither the mnemonics nor the menu get
        // it.
        if (filter && filter(&msg)) return true;
        return e->type() == QEvent::KeyPress &&
               ChooseByMnemonic(qobject_cast<QMenu*>(watched), *static_cast<QKeyEvent*>(e));
    }
};

// The menu key of a virtual key that moves in or leaves an open menu; 0 for others.
int MenuKeyOf(WPARAM vk) {
    switch (vk) {
        case VK_UP: return Qt::Key_Up;
        case VK_DOWN: return Qt::Key_Down;
        case VK_LEFT: return Qt::Key_Left;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_RETURN: return Qt::Key_Return;
        case VK_ESCAPE: return Qt::Key_Escape;
        default: return 0;
    }
}

// The owner's procedure while it tracks a menu: WM_CANCELMODE closes the menu, and the moving
// keys the owner is sent or posted meanwhile go to the open menu, as keys taken from the
// thread's queue go to a tracked menu (posting Down selects the first item).
LRESULT TrackingOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message still goes on to the owner's own procedure below.
    if (message == WM_CANCELMODE) EndMenu();
    if (message == WM_KEYDOWN && t_tracking) {
        // The active popup is the innermost open sub-menu, so the key works where the user is. It
        // is sent as a Qt event and meets MenuInput there like a pressed key. The owner itself
        // does not get it.
        QWidget* popup = QApplication::activePopupWidget();
        if (const int key = MenuKeyOf(wParam); key && popup) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(popup, &press);
            return 0;
        }
    }
    return ::CallWindowProc(t_ownerProc, hwnd, message, wParam, lParam);
}

// Declared ahead because AddPopup and Fill need each other: each level is filled when it opens.
void Fill(QMenu* qmenu, HMENU handle, MenuInput* input, HWND owner, bool notify);

// Which menu of the model a QMenu shows, and its place in the menu it opens from.
constexpr char kMenuHandle[] = "kovantaMenu";
constexpr char kMenuIndex[] = "kovantaIndex";

void Bind(QMenu* qmenu, HMENU handle, int index) {
    qmenu->setProperty(kMenuHandle, QVariant::fromValue(reinterpret_cast<quintptr>(handle)));
    qmenu->setProperty(kMenuIndex, index);
}

// Returns a copy, so that Qt and the owner's handlers run without the lock and may change the menu
// meanwhile. A destroyed menu gives an empty list.
std::vector<Item> ItemsOf(HMENU handle) {
    std::lock_guard lock(g_mutex);
    const Menu* m = Find(handle);
    return m ? m->items : std::vector<Item>{};
}

// An item's state on its action: enabled, and for a command checked or not (a radio check in
// a group of its own, so that it shows as a radio mark).
void ApplyState(QAction* action, UINT flags) {
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    if (action->menu() || action->isSeparator()) return;
    const bool checked = flags & MF_CHECKED;
    // The group belongs to the action and goes with it. The test for an existing one keeps Refresh
    // from adding another each time.
    if (checked && (flags & MFT_RADIOCHECK) && !action->actionGroup()) {
        auto* group = new QActionGroup(action);
        group->addAction(action);
    }
    // A command is checkable only while it is checked, so choosing an unchecked one does not set a
    // mark by itself; the model's flags decide.
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    } else {
        action->setChecked(false);
        action->setCheckable(false);
    }
}

// Brings an open menu and its open sub-menus up to date: the owner hears WM_INITMENUPOPUP for
// each again, as when it opened, and the items show their new states in place, so that what
// the pointer or the keys have selected stays. A menu whose items changed in number is left as
// it is until it opens again.
void Refresh(QMenu* qmenu, bool system) {
    // The message sent below runs the owner's code, which may close or destroy this menu; the
    // guard then turns null.
    QPointer<QMenu> guard(qmenu);
    if (!qmenu || !qmenu->isVisible() || !::IsWindow(t_owner)) return;
    const auto handle = reinterpret_cast<HMENU>(qmenu->property(kMenuHandle).value<quintptr>());
    const int index = qmenu->property(kMenuIndex).toInt();
    ::SendMessage(t_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle),
                  MAKELPARAM(WORD(index), system ? TRUE : FALSE));
    if (!guard || !t_tracking) return;
    // Read after the message, so that it includes what the owner has just changed.
    const std::vector<Item> items = ItemsOf(handle);
    const QList<QAction*> actions = qmenu->actions();
    // Items and actions are paired by index. This works because Fill makes exactly one action for
    // each item, separators included.
    if (std::size_t(actions.size()) != items.size()) return;
    // Guarded pointers again, since refreshing one sub-menu sends messages that may destroy the
    // next. Closed sub-menus are sorted out by the visibility check at the top of Refresh.
    std::vector<QPointer<QMenu>> open;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        ApplyState(actions[i], items[std::size_t(i)].flags);
        if (QMenu* sub = actions[i]->menu()) open.emplace_back(sub);
    }
    for (const QPointer<QMenu>& sub : open) Refresh(sub, false);
}

// A pop-up's QMenu is filled from the model each time it opens, after its owner has had
// WM_INITMENUPOPUP to update it.
void AddPopup(QMenu* parent, HMENU sub, int index, const std::string& text, MenuInput* input,
              HWND owner, bool notify) {
    QMenu* child = parent->addMenu(QString::fromStdString(text));
    Bind(child, sub, index);
    // An open sub-menu receives its own input events, so the filter on the parent would not see
    // them. The filter object must outlive the child.
    child->installEventFilter(input);
    QObject::connect(child, &QMenu::aboutToShow, child, [=] {
        if (notify && ::IsWindow(owner))
            ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                          MAKELPARAM(WORD(index), FALSE));
        // Removes the actions of an earlier opening, which would otherwise show twice.
        child->clear();
        Fill(child, sub, input, owner, notify);
    });
}

void Fill(QMenu* qmenu, HMENU handle, MenuInput* input, HWND owner, bool notify) {
    // Works on a copy taken once; the menu passed in must be empty, or the new actions would be
    // added after the old.
    const std::vector<Item> items = ItemsOf(handle);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        if (item.sub) {
            AddPopup(qmenu, item.sub, int(i), item.text, input, owner, notify);
            // addMenu has just put the sub-menu's action at the end of the list.
            ApplyState(qmenu->actions().back(), item.flags);
            continue;
        }
        QAction* action = qmenu->addAction(QString::fromStdString(item.text));
        // The id travels in the action's data, where TrackPopupMenu reads it once the menu closes.
        action->setData(item.id);
        ApplyState(action, item.flags);
        if (!item.icon.isNull()) action->setIcon(QIcon(QPixmap::fromImage(item.icon)));
        if (item.flags & MF_DEFAULT) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
    }
}

}  // namespace

// Closes the menu this thread tracks; FALSE if there is none. TrackPopupMenu returns only after
// its exec has ended.
BOOL EndMenu() {
    if (!t_tracking) return FALSE;
    // The whole stack of open pop-ups closes, the tracked menu last.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        // Popups that were open beneath the tracked menu are left alone.
        if (popup == t_tracking) break;
    }
    if (t_tracking && t_tracking->isVisible()) t_tracking->close();
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // Just one menu can be tracked on a thread at a time, as the tracking variables have room for
    // one.
    if (!IsMenu(menu) || !::IsWindow(owner) || t_tracking) return FALSE;
    bool system = false;
    {
        std::lock_guard lock(g_mutex);
        system = Find(menu)->system;
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                      MAKELPARAM(0, system ? TRUE : FALSE));
        // The owner's handler has run and may have destroyed the menu or its own window.
        if (!IsMenu(menu) || !::IsWindow(owner)) return FALSE;
    }
    // Declared before the QMenu, so it is destroyed after it and outlives the menus it filters.
    MenuInput input;
    QMenu qmenu;
    Bind(&qmenu, menu, 0);
    qmenu.installEventFilter(&input);
    Fill(&qmenu, menu, &input, owner, notify);
    // With nothing to show the call ends here, before the owner's procedure is replaced and would
    // need restoring.
    if (qmenu.actions().isEmpty()) return FALSE;

    // The size depends on the items, so it is asked for after Fill. With x = 500 and a width of
    // 120, right alignment puts the left edge at 380 and centring at 440.
    const QSize size = qmenu.sizeHint();
    int left = x, top = y;
    if (flags & TPM_RIGHTALIGN) {
        left = x - size.width();
    } else if (flags & TPM_CENTERALIGN) {
        left = x - size.width() / 2;
    }
    if (flags & TPM_BOTTOMALIGN) {
        top = y - size.height();
    } else if (flags & TPM_VCENTERALIGN) {
        top = y - size.height() / 2;
    }

    // While the menu runs, WM_CANCELMODE to the owner closes it.
    t_tracking = &qmenu;
    t_owner = owner;
    t_ownerProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(owner, GWLP_WNDPROC));
    ::SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrackingOwnerProc));
    // What the program does meanwhile (a load that ends) shows in the open menu at once.
    kovanta::ui::detail::ThreadQueue& queue = kovanta::ui::detail::CurrentQueue();
    std::function<void()> before = std::move(queue.afterMessages);
    // A moved-from function holds an unspecified value, so it is cleared explicitly; with
    // TPM_NONOTIFY nothing else is assigned.
    queue.afterMessages = nullptr;
    if (notify) queue.afterMessages = [system] { Refresh(t_tracking, system); };
    // Runs its own event loop until the menu closes, and gives null if nothing was chosen. The
    // owner and the program go on receiving messages meanwhile.
    QAction* chosen = qmenu.exec(QPoint(left, top));
    queue.afterMessages = std::move(before);
    if (::IsWindow(owner) &&
        ::GetWindowLongPtr(owner, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TrackingOwnerProc))
        ::SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t_ownerProc));
    t_tracking = nullptr;
    t_owner = nullptr;
    t_ownerProc = nullptr;

    // 0 means that nothing was chosen, so an item whose id is 0 cannot be told from a dismissed
    // menu.
    const UINT command = chosen ? chosen->data().toUInt() : 0;
    // The id itself is the result and no message is posted.
    if (flags & TPM_RETURNCMD) return BOOL(command);
    // Posted rather than sent, so the owner handles the command after this call has cleared its
    // tracking state, and may track another menu from there.
    if (command && ::IsWindow(owner))
        ::PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, command, 0);
    return command ? TRUE : FALSE;
}

// ---- CMenu ------------------------------------------------------------------------------

namespace {
// A temporary object lets go of its handle before it goes, so that it destroys nothing.
struct TempMenu {
    std::unique_ptr<CMenu> menu;
    TempMenu() = default;
    TempMenu(TempMenu&&) = default;
    TempMenu& operator=(TempMenu&&) = default;
    ~TempMenu() {
        if (menu) menu->m_hMenu = nullptr;
    }
    CMenu* get() const { return menu.get(); }
};
thread_local std::map<HMENU, TempMenu> t_tempMenus;
// The objects that own a handle, from Attach to Detach. Like the temporaries it is kept for each
// thread, so another thread's FromHandle does not find them.
std::map<HMENU, CMenu*>& Permanent() {
    thread_local std::map<HMENU, CMenu*> map;
    return map;
}
}  // namespace

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
    // Destroys the menu still attached; call Detach first to keep it.
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu || !IsMenu(menu)) return nullptr;
    // An attached object wins over a temporary, so callers get back the very object that owns the
    // menu.
    if (auto it = Permanent().find(menu); it != Permanent().end()) return it->second;
    // Temporaries of menus destroyed since are dropped first.
    for (auto it = t_tempMenus.begin(); it != t_tempMenus.end();) {
        if (!IsMenu(it->first)) {
            it = t_tempMenus.erase(it);
        } else {
            ++it;
        }
    }
    // Makes an empty entry on the first call for this menu. Later calls return the same object
    // until the menu is destroyed and a sweep drops it, so the pointer should not be kept.
    TempMenu& temp = t_tempMenus[menu];
    if (!temp.menu) {
        temp.menu = std::make_unique<CMenu>();
        // Set directly and not through Attach, which would enter the temporary as an owner.
        temp.menu->m_hMenu = menu;
    }
    return temp.get();
}

BOOL CMenu::Attach(HMENU menu) {
    // Null is refused, which lets LoadMenu pass on a failed load as FALSE. An object that already
    // has a menu keeps it.
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    Permanent()[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    if (menu) {
        auto it = Permanent().find(menu);
        // The entry goes only if it still names this object; another one may have attached the
        // same handle since.
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT id) {
    return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(id)));
}

BOOL CMenu::LoadMenu(LPCSTR name) {
    return Attach(::LoadMenu(nullptr, name));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // A temporary object only borrows the handle.
    if (auto it = t_tempMenus.find(m_hMenu); it != t_tempMenus.end() && it->second.get() == this) {
        return FALSE;
    }
    // Detach runs first, so the map of owners has no entry left for the handle once the menu is
    // gone.
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // The first call measures and the second copies, with one byte more for the terminator, which
    // the resize then cuts off. A missing item gives 0 and an empty text.
    const int length = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    std::string buffer(std::size_t(length) + 1, '\0');
    const int n = ::GetMenuString(m_hMenu, item, buffer.data(), length + 1, flags);
    buffer.resize(std::size_t(n));
    text = CString(buffer);
    return n;
}
