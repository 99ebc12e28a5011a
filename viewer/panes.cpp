/*
 * Paints a pane as one white rectangle over its whole client area; OnPaint opens the paint DC and
 * hands it to OnDraw.
 */
#include "viewer/panes.h"

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"

IMPLEMENT_DYNAMIC(CPaneView, CView)

BEGIN_MESSAGE_MAP(CPaneView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kPaneBody = RGB(0xFF, 0xFF, 0xFF);
}

void CPaneView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CPaneView::OnDraw(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kPaneBody);
}
