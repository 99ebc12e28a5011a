/*
 * Runs a thread's message loop and keeps a per-thread pointer to its CWinThread object. While the
 * queue is empty, Run gives OnIdle its passes; then PumpMessage fetches one message, offers it to
 * PreTranslateMessage and dispatches it. IsIdleMessage decides whether that message earns a fresh
 * idle round. These steps share m_msgCur, and ExitInstance reads the exit code from it after
 * WM_QUIT.
 */
#include "platform/ui/winthread.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
thread_local CWinThread* t_thread = nullptr;
}  // namespace

CWinThread* AfxGetThread() {
    return t_thread;
}

CWinThread::CWinThread() {
    t_thread = this;
}

CWinThread::~CWinThread() {
    // A later object on the same thread may hold the slot by now, so only the current holder
    // clears it.
    if (t_thread == this) t_thread = nullptr;
}

int CWinThread::Run() {
    kovanta::ui::MessageLoopScope loop;
    // Puts the previous filter back on every way out of Run, also when a handler throws, so the
    // lambda that captured this does not stay installed.
    struct FilterScope {
        kovanta::ui::MessageFilter previous;
        ~FilterScope() { kovanta::ui::SetThreadMessageFilter(std::move(previous)); }
    } filter{kovanta::ui::SetThreadMessageFilter(
        [this](MSG* msg) { return PreTranslateMessage(msg) != FALSE; })};
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            // With the base OnIdle, pass 0 answers TRUE and pass 1 answers FALSE, after which
            // GetMessage blocks.
            if (!OnIdle(idleCount++)) idle = FALSE;
        }
        do {
            if (!PumpMessage()) {
                kovanta::ui::ShutDownMessageQueue();
                return ExitInstance();
            }
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    AfxGetThreadState()->m_msgCur = m_msgCur;
    // Handlers may run loops of their own that overwrite m_msgCur.
    MSG msg = m_msgCur;
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    CWnd* main = GetMainWnd();
    const HWND mainHwnd = main ? main->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(mainHwnd, msg)) return TRUE;
    // A window outside the main window's tree (a modeless dialog) still gets the main window's
    // translation, such as its accelerators.
    if (mainHwnd && msg->hwnd != mainHwnd && !::IsChild(mainHwnd, msg->hwnd))
        return main->PreTranslateMessage(msg);
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG count) {
    if (count <= 0) {
        CWnd* main = GetMainWnd();
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else if (count == 1) {
        CWnd::DeleteTempMap();
    }
    return count < 1 ? TRUE : FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    if (msg->message == WM_PAINT) return FALSE;
    // A move counts only if its kind or position changed: two WM_MOUSEMOVE in a row at (10, 20)
    // restart idle work once at most.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        const bool same = msg->message == lastMoveMessage_ && msg->pt.x == lastMovePos_.x &&
                          msg->pt.y == lastMovePos_.y;
        lastMoveMessage_ = msg->message;
        lastMovePos_ = msg->pt;
        return same ? FALSE : TRUE;
    }
    return TRUE;
}

int CWinThread::ExitInstance() {
    return int(m_msgCur.wParam);
}
