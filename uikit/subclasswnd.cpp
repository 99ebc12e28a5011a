/*
 * Lets objects that are not windows intercept the messages of an existing window. The map keeps
 * the newest hook of each window, and the hooks link to the older ones through m_pNext.
 * HookWndProc receives each message, records it as the thread's current message and hands it to
 * the newest hook; the base WindowProc passes it down the chain and finally to the window's own
 * procedure.
 */
#include "uikit/subclasswnd.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

CSubclassWnd::~CSubclassWnd() {
    // A hook that dies while hooked would leave a dangling link in its window's chain.
    if (m_pWndHooked) HookWindow(nullptr);
}

BOOL CSubclassWnd::HookWindow(CWnd* pWnd) {
    if (pWnd) {
        // A hook sits in one chain only.
        if (m_pWndHooked) HookWindow(nullptr);
        m_pWndHooked = pWnd;
        CSubclassWndMap::GetHookMap().Add(pWnd->m_hWnd, this);
    } else if (m_pWndHooked) {
        // Remove finds the chain through m_pWndHooked, so that pointer is cleared only afterwards,
        // below.
        CSubclassWndMap::GetHookMap().Remove(this);
        m_pOldWndProc = nullptr;
        m_pNext = nullptr;
    }
    m_pWndHooked = pWnd;
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pNext) return m_pNext->WindowProc(message, wParam, lParam);
    if (!m_pWndHooked || !m_pOldWndProc) return 0;
    return ::CallWindowProc(m_pOldWndProc, m_pWndHooked->m_hWnd, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default() {
    const MSG& cur = AfxGetThreadState()->m_msgCur;
    // The qualified call skips the override; a virtual call would bring an override that uses
    // Default back into itself without end.
    return CSubclassWnd::WindowProc(cur.message, cur.wParam, cur.lParam);
}

CSubclassWndMap& CSubclassWndMap::GetHookMap() {
    static CSubclassWndMap map;
    return map;
}

void CSubclassWndMap::Add(HWND hwnd, CSubclassWnd* hook) {
    hook->m_pNext = Lookup(hwnd);
    m_map[hwnd] = hook;
    if (hook->m_pNext) {
        // The window already has HookWndProc installed. Asking the window for its procedure here
        // would return that one, and messages would loop, so the original is copied from the older
        // hook.
        hook->m_pOldWndProc = hook->m_pNext->m_pOldWndProc;
    } else {
        hook->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookWndProc)));
    }
}

void CSubclassWndMap::Remove(CSubclassWnd* hook) {
    if (!hook->m_pWndHooked) return;
    const HWND hwnd = hook->m_pWndHooked->m_hWnd;
    CSubclassWnd* head = Lookup(hwnd);
    if (head == hook) {
        if (!hook->m_pNext) {
            m_map.erase(hwnd);
            // The last hook has gone, so the window gets its own procedure back, unless it no
            // longer exists.
            if (::IsWindow(hwnd))
                ::SetWindowLongPtr(hwnd, GWLP_WNDPROC,
                                   reinterpret_cast<LONG_PTR>(hook->m_pOldWndProc));
        } else {
            m_map[hwnd] = hook->m_pNext;
        }
        return;
    }
    for (CSubclassWnd* p = head; p; p = p->m_pNext) {
        if (p->m_pNext == hook) {
            p->m_pNext = hook->m_pNext;
            return;
        }
    }
}

// Each HookWindow(nullptr) takes the head off the chain, which is what ends the loop.
void CSubclassWndMap::RemoveAll(HWND hwnd) {
    while (CSubclassWnd* hook = Lookup(hwnd)) hook->HookWindow(nullptr);
}

CSubclassWnd* CSubclassWndMap::Lookup(HWND hwnd) const {
    const auto it = m_map.find(hwnd);
    return it == m_map.end() ? nullptr : it->second;
}

LRESULT CSubclassWndMap::HookWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG& cur = AfxGetThreadState()->m_msgCur;
    // Handling a message can send another one to a hooked window. Restoring the record afterwards
    // lets the outer handler's Default still pass on its own message.
    const MSG saved = cur;
    cur.hwnd = hwnd;
    cur.message = message;
    cur.wParam = wParam;
    cur.lParam = lParam;

    CSubclassWndMap& map = GetHookMap();
    LRESULT result = 0;
    CSubclassWnd* head = map.Lookup(hwnd);
    if (!head) {
        result = ::DefWindowProc(hwnd, message, wParam, lParam);
    } else if (message == WM_NCDESTROY) {
        // Read before RemoveAll, which clears m_pOldWndProc in every hook. The hooks are released
        // without seeing WM_NCDESTROY, and the window's own procedure still gets it.
        const WNDPROC old = head->m_pOldWndProc;
        map.RemoveAll(hwnd);
        result = ::CallWindowProc(old, hwnd, message, wParam, lParam);
    } else {
        result = head->WindowProc(message, wParam, lParam);
    }
    cur = saved;
    return result;
}
