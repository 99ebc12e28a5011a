// Window hooks: an object that is not a window sees, changes or swallows the messages of a
// window that already exists (and is already bound to its own CWnd). Any number of hooks may
// sit on one window; they form a chain per window, newest first. The map installs one hook
// procedure on each hooked window and puts the window's own procedure back when the last hook
// goes or the window is destroyed.
#pragma once

#include <unordered_map>

#include "platform/ui/wnd.h"

class CSubclassWnd : public CObject {
    DECLARE_DYNAMIC(CSubclassWnd)

public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: joins that window's chain as its newest hook. With null: leaves the chain
    // of the window it hooks. Always TRUE.
    BOOL HookWindow(CWnd* pWnd);
    BOOL IsHooked() const { return m_pWndHooked != nullptr; }
    CWnd* GetHookedWnd() const { return m_pWndHooked; }

    // The default passes the message on: to the hook installed before this one, else to the
    // window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Passes the message being handled (the thread's current-message record) on through this
    // hook's base WindowProc.
    LRESULT Default();

private:
    friend class CSubclassWndMap;

    CWnd* m_pWndHooked = nullptr;
    WNDPROC m_pOldWndProc = nullptr;  // shared by every hook of the chain
    CSubclassWnd* m_pNext = nullptr;  // the hook installed before this one
};

// The chains of all hooked windows: window -> its newest hook.
class CSubclassWndMap {
public:
    static CSubclassWndMap& GetHookMap();

    void Add(HWND hwnd, CSubclassWnd* pSubclassWnd);
    void Remove(CSubclassWnd* pSubclassWnd);
    void RemoveAll(HWND hwnd);
    CSubclassWnd* Lookup(HWND hwnd) const;

    // The procedure installed on every hooked window.
    static LRESULT HookWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    CSubclassWndMap() = default;
    std::unordered_map<HWND, CSubclassWnd*> m_map;
};
