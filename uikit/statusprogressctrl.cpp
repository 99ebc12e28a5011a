/*
 * Shows a progress bar inside the main window's status bar, to the right of a caption that is
 * ordinary pane text. The status bar is looked up again on each use and never stored, so placement
 * does nothing when it is missing. Changes of caption, width or pane size all meet in FitIntoPane,
 * which writes and measures the caption, computes the rectangle and moves the window. Range, step
 * and position calls have no effect until Create has succeeded.
 */
#include "uikit/statusprogressctrl.h"

#include <algorithm>
#include <string>

#include "data/ids/toolkit.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/winapi.h"
#include "uikit/base/appservices.h"
#include "uikit/base/programsettings.h"
#include "uikit/statusbarcustom.h"

namespace kovanta {

RECT StatusProgressRect(const RECT& pane, int captionWidth, int blankWidth, int percent) {
    RECT r{};
    r.left = pane.left + captionWidth + 4 * blankWidth;
    // With a pane from 0 to 400, a caption of 60, a blank of 4 and 50 percent, left is 76 and
    // right is 76 + 324 * 50 / 100 = 238. A caption wider than the pane makes the product
    // negative, and max then leaves a bar of zero width.
    r.right = std::max(r.left, r.left + (pane.right - r.left) * percent / 100);
    const int h = pane.bottom - pane.top;
    r.top = pane.top + h / 10;
    r.bottom = pane.bottom - h / 10;
    return r;
}

}  // namespace kovanta

namespace {

// The bar and its caption stand in the pane whose indicator id is 0, the status bar's stretched
// pane (the first pane when no indicator has that id).
int BarPane(CStatusBarCustom& bar) {
    const int index = bar.CommandToIndex(0);
    return index < 0 ? 0 : index;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatusProgressCtrl, CGradientProgressCtrl)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStatusProgressCtrl::~CStatusProgressCtrl() {
    Hide();
}

CStatusBarCustom* CStatusProgressCtrl::GetStatusBar() {
    const HWND main = kovanta::ApplicationMainWindow();
    if (!main) return nullptr;
    const HWND bar = ::GetDlgItem(main, AFX_IDW_STATUS_BAR);
    return bar ? dynamic_cast<CStatusBarCustom*>(CWnd::FromHandlePermanent(bar)) : nullptr;
}

BOOL CStatusProgressCtrl::Create(const CString& caption, int widthPercent, int range) {
    if (!m_bCreated) {
        CStatusBarCustom* bar = GetStatusBar();
        if (!bar) return FALSE;
        if (!CProgressCtrl::Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, bar, kId))
            return FALSE;
        // Set before the calls below, because SetRange and SetStep return at once while it is
        // FALSE.
        m_bCreated = TRUE;
    }
    SetRange(0, range, 1);
    SetStep(1);
    m_strCaption = caption;
    m_nWidthPercent = widthPercent;
    FitIntoPane();
    SetStartColor(kStartColor);
    SetEndColor(kEndColor);
    return TRUE;
}

void CStatusProgressCtrl::Hide() {
    if (!GetSafeHwnd()) return;
    // FitIntoPane writes the caption only while this style is set, so clearing it keeps a later
    // call from overwriting the ready text.
    ModifyStyle(WS_VISIBLE, 0);
    ShowWindow(SW_HIDE);
    if (CStatusBarCustom* bar = GetStatusBar())
        bar->SetPaneText(BarPane(*bar), LoadStr(IDS_STATUS_READY).GetString());
}

void CStatusProgressCtrl::SetText(const CString& caption) {
    m_strCaption = caption;
    FitIntoPane();
}

void CStatusProgressCtrl::SetSize(int widthPercent) {
    m_nWidthPercent = widthPercent;
    FitIntoPane();
}

void CStatusProgressCtrl::SetRange(int lower, int upper, int step) {
    if (!m_bCreated) return;
    SetRange32(lower, upper);
    CGradientProgressCtrl::SetStep(step);
}

int CStatusProgressCtrl::SetPos(int position) {
    if (!GetSafeHwnd() || !m_bCreated) return 0;
    return CGradientProgressCtrl::SetPos(position);
}

int CStatusProgressCtrl::OffsetPos(int delta) {
    if (!m_bCreated) return 0;
    return CGradientProgressCtrl::SetPos(GetStoredPos() + delta);
}

int CStatusProgressCtrl::SetStep(int step) {
    return m_bCreated ? CGradientProgressCtrl::SetStep(step) : 0;
}

int CStatusProgressCtrl::StepIt() {
    return m_bCreated ? CGradientProgressCtrl::StepIt() : 0;
}

void CStatusProgressCtrl::FitIntoPane() {
    CStatusBarCustom* bar = GetStatusBar();
    if (!GetSafeHwnd() || !bar) return;
    if (GetStyle() & WS_VISIBLE) {
        bar->SetPaneText(BarPane(*bar), m_strCaption.GetString());
        // Paints the new caption now instead of when the thread next reaches its message loop.
        bar->UpdateWindow();
    }
    CClientDC dc(bar);
    // The caption is measured in the font DrawBar draws it with; another font would put the bar
    // over the text or too far from it.
    CFont* old = dc.SelectObject(bar->GetTextFont());
    const int captionWidth = dc.GetTextExtent(m_strCaption.StdString()).cx;
    const int blankWidth = dc.GetTextExtent(std::string(" ")).cx;
    dc.SelectObject(old);
    RECT pane{};
    bar->GetItemRect(BarPane(*bar), &pane);
    const RECT placed = kovanta::StatusProgressRect(pane, captionWidth, blankWidth, m_nWidthPercent);
    // This runs on every erase and every paint of the status bar. Moving only on a change keeps
    // the repaint that MoveWindow asks for from causing the next move.
    if (SameRect(placed, m_lastRect)) return;
    MoveWindow(&placed, TRUE);
    m_lastRect = placed;
}

BOOL CStatusProgressCtrl::OnEraseBkgnd(CDC* dc) {
    FitIntoPane();
    return CGradientProgressCtrl::OnEraseBkgnd(dc);
}
