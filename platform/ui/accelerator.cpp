/*
 * Keeps accelerator tables by handle and matches key messages against them. TranslateAccelerator
 * looks up the table, takes the first entry that Matches accepts and sends its command to the
 * window. One mutex guards the tables and the handle counter.
 */
#include "platform/ui/accelerator.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::map<HACCEL, std::vector<ACCEL>> g_tables;
// Handles are counted up in steps of 8 (0x20000, 0x20008, ...) and not given out again, so the
// handle of a destroyed table does not come to name a newer one.
std::uintptr_t g_next = 0x20000;

// The keypad's + and - also stand for the main keyboard's keys that type them: the "=+" key
// (with or without the Shift that + needs on many layouts) and the "-" key. Menus name these
// shortcuts "Ctrl++" and "Ctrl+-", which a user types on either.
bool SameKey(WORD entry, WORD pressed, bool* anyShift) {
    *anyShift = false;
    if (entry == pressed) return true;
    if (entry == VK_ADD && pressed == VK_OEM_PLUS) {
        *anyShift = true;
        return true;
    }
    // The minus key leaves anyShift false, so unlike plus it still needs the entry's exact Shift
    // state.
    return entry == VK_SUBTRACT && pressed == VK_OEM_MINUS;
}

bool Matches(const ACCEL& a, const MSG& msg) {
    if (a.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        bool anyShift = false;
        if (!SameKey(a.key, WORD(msg.wParam), &anyShift)) return false;
        // With anyShift the entry's own flag stands in for the pressed state, so the Shift
        // comparison below holds either way.
        const bool shift = anyShift ? bool(a.fVirt & FSHIFT) : bool(msg.lPrivate & MSGPRIV_SHIFT);
        const bool control = msg.lPrivate & MSGPRIV_CONTROL;
        const bool alt = (msg.lPrivate & MSGPRIV_ALT) || (msg.lParam & KF_ALTDOWN_LPARAM);
        // Modifiers must match exactly: Ctrl+Shift+S does not trigger an entry for Ctrl+S.
        return shift == bool(a.fVirt & FSHIFT) && control == bool(a.fVirt & FCONTROL) &&
               alt == bool(a.fVirt & FALT);
    }
    // A character entry matches the character itself; Alt must match too.
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    const bool alt = (msg.lParam & KF_ALTDOWN_LPARAM) != 0;
    // FSHIFT and FCONTROL are not looked at for a character entry.
    return a.key == WORD(msg.wParam) && alt == bool(a.fVirt & FALT);
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    std::lock_guard lock(g_mutex);
    const auto table = reinterpret_cast<HACCEL>(g_next);
    g_next += 8;
    g_tables[table].assign(entries, entries + count);
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard lock(g_mutex);
    return g_tables.erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* out, int count) {
    std::lock_guard lock(g_mutex);
    auto it = g_tables.find(table);
    if (it == g_tables.end()) return 0;
    if (!out) return int(it->second.size());
    const int n = std::min<int>(count, int(it->second.size()));
    for (int i = 0; i < n; ++i) out[i] = it->second[size_t(i)];
    return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!hwnd || !msg) return 0;
    // A separate flag marks the match below, since 0 can be an entry's command.
    WORD command = 0;
    {
        // The lock ends with this block, before SendMessage: the window's handler may create, copy
        // or destroy tables, which would deadlock on a mutex still held here.
        std::lock_guard lock(g_mutex);
        auto it = g_tables.find(table);
        if (it == g_tables.end()) return 0;
        bool found = false;
        for (const ACCEL& a : it->second) {
            if (Matches(a, *msg)) {
                command = a.cmd;
                found = true;
                break;
            }
        }
        if (!found) return 0;
    }
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
