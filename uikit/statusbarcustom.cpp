#include "uikit/statusbarcustom.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"
#include "uikit/statusprogressctrl.h"

IMPLEMENT_DYNAMIC(CStatusBarCustom, CStatusBar)

BEGIN_MESSAGE_MAP(CStatusBarCustom, CStatusBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

constexpr int kFontHeight = 14;
// The space a text leaves before its pane's right line.
constexpr int kTextGap = 3;

void Line(CDC* dc, int l, int t, int r, int b, COLORREF c) {
    RECT rect{l, t, r, b};
    if (r > l && b > t) dc->FillSolidRect(&rect, c);
}

}  // namespace

CStatusBarCustom::CStatusBarCustom() : m_font(std::make_unique<CFontCustom>()) {
    m_font->SetHeight(kFontHeight);
}

CStatusBarCustom::~CStatusBarCustom() = default;

void CStatusBarCustom::StretchFirstPane() {
    int index = CommandToIndex(0);
    if (index < 0) return;
    UINT id, style;
    int width;
    GetPaneInfo(index, id, style, width);
    SetPaneInfo(index, id, style | SBPS_STRETCH, width);
}

CFont* CStatusBarCustom::GetTextFont() const {
    return m_font.get();
}

void CStatusBarCustom::OnPaint() {
    CPaintDC dc(this);
    DrawBar(&dc);
    // A loading bar follows its pane when the panes moved (the window was resized meanwhile).
    if (auto* progress = dynamic_cast<CStatusProgressCtrl*>(GetDlgItem(int(CStatusProgressCtrl::kId))))
        progress->FitIntoPane();
}

void CStatusBarCustom::DrawBar(CDC* target) {
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(target);
    CFont* oldFont = mem.SelectObject(m_font.get());
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(target, w, h);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    m_font->SetDC(mem.m_hDC);

    mem.FillSolidRect(&client, kBackground);
    Line(&mem, client.left, client.top, client.right, client.top + 1, kDarkLine);
    Line(&mem, client.left, client.top, client.left + 1, client.bottom, kDarkLine);
    Line(&mem, client.left + 1, client.top + 1, client.right, client.top + 2, kLightLine);
    Line(&mem, client.left + 1, client.top + 1, client.left + 2, client.bottom, kLightLine);

    const int parts = int(SendMessage(SB_GETPARTS, 0, 0));
    mem.SetTextColor(0);
    for (int i = 0; i < parts; ++i) {
        // A disabled pane (a lock key that is off) shows no text.
        CString text = (GetPaneStyle(i) & SBPS_DISABLED) ? CString() : GetPaneText(i);
        RECT r;
        GetItemRect(i, &r);
        if (i == parts - 1) r.right = client.right;
        r.left += 4;
        r.right += 4;
        r.top += 1;
        r.bottom += 1;
        // The lines are filled rectangles, which leave their colour as the background colour:
        // each text stands on the bar's own background.
        mem.SetBkColor(kBackground);
        // A text too long for its pane ends in an ellipsis short of the pane's right line.
        RECT inside = r;
        inside.right -= kTextGap;
        mem.DrawText(text.GetString(), text.GetLength(), &inside,
                     DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        const int x = r.right;
        Line(&mem, x, client.top + 1, x + 1, client.bottom, kDarkLine);
        Line(&mem, x + 1, client.top + 2, x + 2, client.bottom, kLightLine);
    }
    target->BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    m_font->SetDC(nullptr);
    mem.SelectObject(oldBitmap);
    mem.SelectObject(oldFont);
}
