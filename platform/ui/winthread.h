// CWinThread: a thread's message loop with the framework's idle processing. Run takes messages
// until WM_QUIT, offers each to PreTranslateMessage (the windows from the message's own up to the
// main window, then the main window), and runs OnIdle with a growing count whenever the queue
// runs empty, until OnIdle answers that it wants no more; then it waits without spinning.
#pragma once

#include "platform/ui/wnd.h"

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur{};

    virtual BOOL InitInstance() { return TRUE; }
    // Exceptions thrown by handlers leave Run, also those thrown inside a Qt event.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PumpMessage();
    // Count 0: update requests for the main window and its descendants (WM_IDLEUPDATECMDUI);
    // count 1: temporary window objects are released. TRUE asks for another pass.
    virtual BOOL OnIdle(LONG count);
    // Messages after which idle processing starts again (not paints, not repeated moves).
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

private:
    POINT lastMovePos_{-1, -1};
    UINT lastMoveMessage_ = 0;
};

// The thread object of the calling thread (the last one constructed on it), or null.
CWinThread* AfxGetThread();
