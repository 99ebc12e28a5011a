/*
 * Draws the strip as one skin picture chosen by the selected tab, with the captions placed over
 * it, and finds the clicked tab by geometry. m_nSelected indexes the picture, caption and position
 * tables, so it must stay between 0 and 2; both places that set it keep it there. A click stores
 * the tab, repaints and notifies the parent, while SetSelected only stores and repaints.
 */
#include "editor/adjusttabs.h"

#include "data/ids/pictavo.h"
#include "uikit/base/programsettings.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/skinmngr.h"

BEGIN_MESSAGE_MAP(CAdjustTabs, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr const char* kFaces[CAdjustTabs::kTabs] = {"IDB_TAB_EDITOR_1", "IDB_TAB_EDITOR_2",
                                                    "IDB_TAB_EDITOR_3"};
constexpr UINT kCaptions[CAdjustTabs::kTabs] = {IDS_TAB_LEVEL, IDS_TAB_COLOR, IDS_TAB_EFFECT};
// Where the captions sit, by the selected tab (the one in front is wider).
constexpr RECT kCaptionRects[CAdjustTabs::kTabs][CAdjustTabs::kTabs] = {
    {{0, 15, 67, 28}, {75, 15, 125, 28}, {137, 15, 187, 28}},
    {{0, 15, 58, 28}, {60, 15, 127, 28}, {137, 15, 187, 28}},
    {{0, 15, 58, 28}, {60, 15, 115, 28}, {122, 15, 187, 28}},
};
constexpr COLORREF kSelectedCaption = 0xF0F0F0, kOtherCaption = 0xCCCCCC;
constexpr int kTabStep = 59;

// The tab's outline: a slanted trapezoid, each tab 59 pixels right of the one before.
bool InTab(POINT p, int tab) {
    // Shifts the point so that one outline serves every tab.
    const double x = p.x - tab * kTabStep, y = p.y;
    if (y < 4 || y >= 30 || x < 3) return false;
    // The right edge runs from (60, 4) to (78, 30).
    const double right = 60 + (y - 4) * (78 - 60) / 26.0;
    return x < right;
}

}  // namespace

CAdjustTabs::CAdjustTabs() = default;

CAdjustTabs::~CAdjustTabs() = default;

// Created on first use and owned by the strip; callers must not delete it.
CFontCustom* CAdjustTabs::Font() {
    if (!m_font) {
        m_font = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
        m_font->SetHeight(16);
    }
    return m_font.get();
}

int CAdjustTabs::TabAt(POINT point, int selected) {
    if (selected >= 0 && selected < kTabs && InTab(point, selected)) return selected;
    // Among the tabs behind, the middle one wins an overlap. Point (65, 17) lies in tabs 0 and 1:
    // with tab 2 selected the result is 1, with tab 0 selected it is 0.
    for (int tab : {1, 0, 2})
        if (tab != selected && InTab(point, tab)) return tab;
    return -1;
}

void CAdjustTabs::SetSelected(int index) {
    if (index < 0 || index >= kTabs || index == m_nSelected) return;
    m_nSelected = index;
    if (m_hWnd) Invalidate(FALSE);
}

void CAdjustTabs::OnLButtonDown(UINT, POINT point) {
    if (point.x < 0 || point.y < 0 || point.x >= kWidth || point.y >= kHeight) return;
    int tab = TabAt(point, m_nSelected);
    // A click within the strip but outside every outline, such as above y 4, counts as a click on
    // the selected tab.
    if (tab < 0) tab = m_nSelected;
    m_nSelected = tab;
    Invalidate(FALSE);
    // Sent after m_nSelected is set, so a parent that asks GetSelected gets the new tab.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_ADJUST_TAB, WPARAM(tab), 0);
}

void CAdjustTabs::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, 0xFFFFFF);
    g_skinMngr.DrawElement(&dc, kFaces[m_nSelected], 0, 0);
    CFont* oldFont = dc.SelectObject(Font());
    dc.SetBkMode(TRANSPARENT);
    for (int tab = 0; tab < kTabs; ++tab) {
        // A copy, because DrawText takes a writable rectangle and the table is constant.
        RECT r = kCaptionRects[m_nSelected][tab];
        dc.SetTextColor(tab == m_nSelected ? kSelectedCaption : kOtherCaption);
        const CString caption = LoadStr(kCaptions[tab]);
        dc.DrawText(caption.GetString(), -1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    }
    dc.SelectObject(oldFont);
}
