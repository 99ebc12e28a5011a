/*
 * Draws and drives a tab control that shows two skin-styled tabs and switches the page windows
 * attached to its items. A style table supplies the tab shapes, caption boxes and header images,
 * and the hit test, layout and painting work from it. A click goes through the hit test to
 * SelectTab, while selection changes that the control reports itself arrive as TCN_SELCHANGE in
 * OnSelChange; both swap the visible page and invalidate the control. Painting refreshes the
 * cached selection and then composes the whole control in a memory DC.
 */
#include "uikit/skintabctrl.h"

#include "data/ids/kovanta.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/res/resdefs.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/memdc.h"
#include "uikit/base/skinmngr.h"

namespace kovanta {

using Caption = SkinTabStyle::Caption;

// The two polygons overlap at the slanted edge: the first reaches x = 97 at the bottom, the second
// starts at x = 88. The null third header means that no header image is drawn when neither tab 0
// nor tab 1 is selected.
const SkinTabStyle kSkinTabStyle = {
    {IDS_HELP, IDS_TAB_INFO},
    {0, 0, 200, 21},
    {{1, 1, 86, 19}, {87, 1, 172, 19}},
    {{{1, 1}, {1, 19}, {97, 19}, {80, 1}}, {{88, 1}, {88, 19}, {199, 19}, {179, 1}}},
    {{30, 5, Caption::kItemWidth, 0}, {118, 5, Caption::kItemWidth, 118}},
    {"IDB_TAB_HEADER_1", "IDB_TAB_HEADER_2", nullptr},
    true,
};

// With the last field false, CurrentIndex answers the selection cached by the last paint instead
// of asking the control.
const SkinTabStyle kSkinTabStyle2 = {
    {IDS_TAB_PROPERTY, IDS_TAB_METADATA},
    {0, 0, 333, 21},
    {{1, 1, 166, 19}, {168, 1, 333, 19}},
    {{{1, 1}, {1, 19}, {177, 19}, {160, 1}}, {{167, 1}, {167, 19}, {337, 19}, {319, 1}}},
    {{10, 5, Caption::kFixed, 175}, {185, 5, Caption::kWindowWidth, 0}},
    {"IDB_TAB_2_HEADER_1", "IDB_TAB_2_HEADER_2", "IDB_TAB_2_HEADER_2"},
    false,
};

namespace {

// Any index other than 0 or 1 is rejected before the arrays are read, so callers may pass -1 for
// no selection or the index of a further item.
bool InRegion(const SkinTabStyle& style, int tab, POINT point) {
    if (tab < 0 || tab > 1) return false;
    CRgn region;
    region.CreatePolygonRgn(style.regions[tab], 4, WINDING);
    return region.PtInRegion(point.x, point.y) != FALSE;
}

}  // namespace

// The current tab is tested first and so wins where the shapes overlap. In kSkinTabStyle the point
// (90, 15) lies in both polygons and answers 0 when tab 0 is current, 1 when tab 1 is. A header
// point in neither shape answers `current`, which SelectTab then treats as no change.
int SkinTabHitTest(const SkinTabStyle& style, POINT point, int current) {
    if (!::PtInRect(&style.header, point)) return -1;
    if (InRegion(style, current, point)) return current;
    for (int tab : {1, 0})
        if (tab != current && InRegion(style, tab, point)) return tab;
    return current;
}

bool SkinTabInRegions(const SkinTabStyle& style, POINT point) {
    return InRegion(style, 0, point) || InRegion(style, 1, point);
}

// The header height is added to the top and taken off the height, so the bottom edge stays at top
// + cy when client.left is 0: cx 200, cy 300 and hh 21 give {0, 21, 200, 300}.
RECT SkinTabPageRect(const RECT& client, int cx, int cy, int hh) {
    const int left = client.left, top = client.top + hh;
    return RECT{left, top, left + cx - 2 * client.left, top + cy - 2 * client.left - hh};
}

}  // namespace kovanta

namespace {

// The captions' colours: the current tab's, and the other's.
constexpr COLORREF kCurrentCaptionBk = 0xF0F0F0;
constexpr COLORREF kCurrentCaptionText = 0x000000;
constexpr COLORREF kOtherCaptionBk = 0xCCCCCC;
constexpr COLORREF kOtherCaptionText = 0x606060;
// Where AddTab puts a page.
constexpr int kPageX = 4;
constexpr int kPageY = 28;

// A null name counts as absent, so optional entries of a style need no check of their own.
bool HasElement(const char* name) {
    return name && g_skinMngr.FindElement(CString(name)) >= 0;
}

// The element stretched to w x h at (x, y).
void StretchElement(CDC* dc, const char* name, int x, int y, int h) {
    // Only the height is stretched; the width stays the element's own.
    const int ew = g_skinMngr.GetElementWidth(CString(name));
    const int eh = g_skinMngr.GetElementHeight(CString(name));
    CDC scratch;
    scratch.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, ew, eh);
    CBitmap* old = scratch.SelectObject(&bitmap);
    g_skinMngr.DrawElement(&scratch, CString(name), 0, 0);
    dc->StretchBlt(x, y, ew, h, &scratch, 0, 0, ew, eh, SRCCOPY);
    // The bitmap is destroyed before the scratch DC, and GDI does not delete a bitmap that is
    // still selected into a DC, so the old one goes back first.
    scratch.SelectObject(old);
}

}  // namespace

IMPLEMENT_DYNAMIC(CSkinTabCtrl, CTabCtrl)
IMPLEMENT_DYNAMIC(CSkinTabCtrl2, CSkinTabCtrl)

BEGIN_MESSAGE_MAP(CSkinTabCtrl, CTabCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CSkinTabCtrl::CSkinTabCtrl() : CSkinTabCtrl(kovanta::kSkinTabStyle) {}

CSkinTabCtrl2::CSkinTabCtrl2() : CSkinTabCtrl(kovanta::kSkinTabStyle2) {}

CSkinTabCtrl::CSkinTabCtrl(const kovanta::SkinTabStyle& style)
    : m_style(style),
      m_pFont(std::make_unique<CFontCustom>()),
      m_reflector([this](UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
          if (message != WM_NOTIFY) return FALSE;
          const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          return header->code == TCN_SELCHANGE ? OnSelChange(result) : FALSE;
      }) {
    for (int i = 0; i < 2; ++i) m_strCaption[i].LoadString(style.captionIds[i]);
}

// The window is destroyed here, while the members that its message handlers use still exist.
// Detach may run a second time from OnDestroy on this path, so it must tolerate repetition.
CSkinTabCtrl::~CSkinTabCtrl() {
    m_reflector.Detach();
    DestroyWindow();
}

int CSkinTabCtrl::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    // The items are as large as the drawn tabs, so that the captions placed by the item's size
    // fit them whatever the items' own texts.
    ModifyStyle(0, TCS_FIXEDWIDTH);
    const RECT& tab = m_style.tabs[0];
    // The tab rectangle's right edge counts as inside, hence the + 1: the first style gives 86 - 1
    // + 1 = 86, the second 166.
    SetItemSize(SIZE{tab.right - tab.left + 1, m_nHeaderHeight});
    m_reflector.Attach(this);
    return 0;
}

void CSkinTabCtrl::OnDestroy() {
    m_reflector.Detach();
    Default();
}

// Answers null for a negative index, a failed lookup or an item added without a page; callers rely
// on this when nothing is selected.
CWnd* CSkinTabCtrl::PageOf(int index) const {
    TCITEM item{};
    item.mask = TCIF_PARAM;
    if (index < 0 || !GetItem(index, &item)) return nullptr;
    return reinterpret_cast<CWnd*>(item.lParam);
}

int CSkinTabCtrl::CurrentIndex() {
    if (m_style.refreshSelection) m_nCurrent = GetCurSel();
    return m_nCurrent;
}

// The page pointer is kept in the item's lParam, where PageOf finds it. The text goes to the item
// only, as DrawItem draws the captions loaded from the style's string ids. Only the first item's
// page starts visible; the size comes later from Layout.
void CSkinTabCtrl::AddTab(CWnd* page, LPCSTR text, int image) {
    const int index = GetItemCount();
    InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, index, text, image,
               reinterpret_cast<LPARAM>(page));
    if (!page) return;
    page->SetWindowPos(nullptr, kPageX, kPageY, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    if (index == 0) {
        page->ShowWindow(SW_SHOW);
        m_pCurrentPage = page;
    } else {
        page->ShowWindow(SW_HIDE);
    }
}

// SetCurSel sends no TCN_SELCHANGE, so the pages must be swapped here. The tab flags are not
// consulted and the focus is not moved.
BOOL CSkinTabCtrl::SelectTab(int index) {
    const int selected = GetCurSel();
    if (index == selected) return TRUE;
    if (CWnd* page = PageOf(selected)) page->ShowWindow(SW_HIDE);
    SetCurSel(index);
    Invalidate();
    if (CWnd* page = PageOf(index)) {
        page->ShowWindow(SW_SHOW);
        m_pCurrentPage = page;
    }
    return TRUE;
}

void CSkinTabCtrl::SetTabFlag(int tab, BYTE enabled) {
    if (tab == 0 || tab == 1) m_bTabEnabled[tab] = enabled;
}

BOOL CSkinTabCtrl::OnSelChange(LRESULT* result) {
    const int selected = GetCurSel();
    if (m_style.refreshSelection) m_nCurrent = selected;
    Invalidate();
    // The control already reports the new selection at this point, so the page to hide is known
    // only from m_pCurrentPage.
    if (m_pCurrentPage) m_pCurrentPage->ShowWindow(SW_HIDE);
    if (CWnd* page = PageOf(selected)) {
        page->ShowWindow(SW_SHOW);
        m_pCurrentPage = page;
        page->SetFocus();
    }
    *result = 0;
    return TRUE;
}

void CSkinTabCtrl::Layout(UINT, int cx, int cy) {
    CRect client;
    GetClientRect(&client);
    const RECT rect = kovanta::SkinTabPageRect(client, cx, cy, m_nHeaderHeight);
    const int count = GetItemCount();
    // Hidden pages are sized too, so switching tabs later needs only ShowWindow.
    for (int i = 0; i < count; ++i)
        if (CWnd* page = PageOf(i)) page->MoveWindow(&rect, TRUE);
}

void CSkinTabCtrl::OnSize(UINT type, int cx, int cy) {
    Default();
    Layout(type, cx, cy - m_nHeaderHeight);
}

void CSkinTabCtrl::OnSetFocus(CWnd*) {
    Default();
    if (m_pCurrentPage) m_pCurrentPage->SetFocus();
}

LRESULT CSkinTabCtrl::OnNcHitTest(POINT screenPoint) {
    POINT point = screenPoint;
    ScreenToClient(&point);
    // The native control answers HTTRANSPARENT away from its items, which would send clicks past
    // it. Claiming the header and both shapes as client area lets OnLButtonDown see them.
    if (::PtInRect(&m_style.header, point) || kovanta::SkinTabInRegions(m_style, point))
        return HTCLIENT;
    return Default();
}

// The click is not passed to Default, so the native control never selects a tab by its own item
// rectangles.
void CSkinTabCtrl::OnLButtonDown(UINT, POINT point) {
    const int hit = kovanta::SkinTabHitTest(m_style, point, CurrentIndex());
    if (hit < 0) return;
    // Only tabs 0 and 1 have a flag; a higher index can come back from the hit test as the current
    // item and must not index the array.
    if (hit < 2 && !m_bTabEnabled[hit]) return;
    SelectTab(hit);
}

void CSkinTabCtrl::OnPaint() {
    CPaintDC dc(this);
    const int count = GetItemCount();
    m_nCurrent = GetCurSel();
    for (int i = 0; i < count; ++i) {
        DRAWITEMSTRUCT item{ODT_TAB, UINT(GetDlgCtrlID()), UINT(i), ODA_DRAWENTIRE,
                            i == m_nCurrent ? ODS_SELECTED : 0U, m_hWnd, dc.GetSafeHdc(), {}, 0};
        GetItemRect(i, &item.rcItem);
        DrawItem(&item);
    }
}

// Each call paints the whole client area; the item supplies only the DC and the tab size, and the
// selection comes from m_nCurrent.
void CSkinTabCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* target = CDC::FromHandle(item->hDC);
    CRect window;
    GetClientRect(&window);
    const int w = window.Width(), h = window.Height();
    const int itemW = item->rcItem.right - item->rcItem.left;
    const int itemH = item->rcItem.bottom - item->rcItem.top;
    CMemDC mem(target, window);
    CFont* oldFont = mem.SelectObject(m_pFont.get());
    m_pFont->SetDC(mem.GetSafeHdc());

    mem.FillSolidRect(0, 0, w, h, m_crBackground);
    if (HasElement("IDB_TAB_BACKGROUND")) {
        // The page area takes the colour of the background element's first pixel.
        g_skinMngr.DrawElement(&mem, CString("IDB_TAB_BACKGROUND"), 0, itemH, 1, 1);
        mem.FillSolidRect(0, itemH, w, h - itemH, mem.GetPixel(0, itemH));
    }
    const int current = m_nCurrent;
    // Selections other than 0 and 1, including -1, use the third header element.
    const char* headerElement = m_style.headerElements[current == 0 ? 0 : current == 1 ? 1 : 2];
    if (HasElement(headerElement))
        g_skinMngr.DrawElement(&mem, CString(headerElement), 0, 0, 0, itemH);

    for (int tab = 0; tab < 2; ++tab) {
        const kovanta::SkinTabStyle::Caption& c = m_style.captions[tab];
        // With items 86 wide, the first style's boxes end at 86 + 0 = 86 and 86 + 118 = 204. In
        // the second style they end at the fixed 175 and at the window's width.
        const int right = c.right == kovanta::SkinTabStyle::Caption::kFixed ? c.rightValue
                          : c.right == kovanta::SkinTabStyle::Caption::kItemWidth
                              ? itemW + c.rightValue
                              : w;
        RECT rc{c.left, c.top, right, itemH};
        // Any selection other than 0 marks the second caption as current, so exactly one caption
        // is always highlighted.
        const bool isCurrent = (current == 0 ? 0 : 1) == tab;
        // Each caption is drawn on its own opaque box: light for the current tab, grey for
        // the other.
        mem.SetBkMode(OPAQUE);
        mem.SetBkColor(isCurrent ? kCurrentCaptionBk : kOtherCaptionBk);
        mem.SetTextColor(isCurrent ? kCurrentCaptionText : kOtherCaptionText);
        mem.DrawText(m_strCaption[tab], -1, &rc, DT_VCENTER);
    }

    if (HasElement("IDB_TAB_LEFT")) StretchElement(&mem, "IDB_TAB_LEFT", 0, itemH, h);
    if (HasElement("IDB_TAB_RIGHT")) {
        const int ew = g_skinMngr.GetElementWidth(CString("IDB_TAB_RIGHT"));
        StretchElement(&mem, "IDB_TAB_RIGHT", w - ew, itemH, h);
    }
    const struct {
        const char* name;
        bool right, bottom;
    } corners[] = {{"IDB_TAB_TOP_RIGHT", true, false},
                   {"IDB_TAB_BOTTOM_LEFT", false, true},
                   {"IDB_TAB_BOTTOM_RIGHT", true, true}};
    // Each corner is optional on its own; a missing element is skipped and the others are still
    // drawn.
    for (const auto& corner : corners) {
        if (!HasElement(corner.name)) continue;
        const int ew = g_skinMngr.GetElementWidth(CString(corner.name));
        const int eh = g_skinMngr.GetElementHeight(CString(corner.name));
        g_skinMngr.DrawElement(&mem, CString(corner.name), corner.right ? w - ew : 0,
                               corner.bottom ? h - itemH - eh + 1 : itemH);
    }
    // The font object outlives the local memory DC, so it is unbound from that DC before the
    // function returns.
    m_pFont->SetDC(nullptr);
    mem.SelectObject(oldFont);
}
