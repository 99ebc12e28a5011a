// Painting of a window's WM_PAINT into its backing image through a CDC: BeginPaint on
// construction, EndPaint on destruction.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/ui/wnd.h"

namespace kovanta {

class WindowPaint : public CDC {
public:
    explicit WindowPaint(CWnd* wnd);
    ~WindowPaint() override;
    WindowPaint(const WindowPaint&) = delete;
    WindowPaint& operator=(const WindowPaint&) = delete;

    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

}  // namespace kovanta
