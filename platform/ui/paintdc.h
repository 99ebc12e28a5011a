// Device contexts of windows: CPaintDC for WM_PAINT (BeginPaint to EndPaint), CClientDC and
// CWindowDC for drawing outside it. All draw into the window's backing image.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/ui/wnd.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// The whole window, its non-client frame included, in window coordinates.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
