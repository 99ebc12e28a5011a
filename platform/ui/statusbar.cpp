/*
 * Keeps a row of text panes along the bottom of a parent window and draws them. The panes live in
 * a StatusState found from the window handle through StatusOf; window messages and CStatusBar
 * methods work on that same list, so each sees the other's changes. Layout computes the pane
 * rectangles on demand and nothing stores them, so painting, queries and partial repaints agree.
 * On idle the bar walks its panes and, through CStatusCmdUI, lets command handlers set their text
 * and state.
 */
#include "platform/ui/statusbar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"

namespace kovanta::ui::detail {
namespace {

constexpr int kBorder = 2;    // around the panes
constexpr int kPadding = 4;   // on each side of a pane's text
constexpr int kGap = 2;       // between panes

// A pane is sized either by its width plus padding or by a fixed right edge, which overrides the
// width in Layout.
struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;      // room for the text
    // A third value, -2, makes the pane run to the right edge of the client area.
    int right = -1;     // a right edge set through SB_SETPARTS (-1: laid out from the width)
    std::string text;
};

struct StatusState : ControlState {
    std::vector<Pane> panes;
};

// Each pane's rectangle in client coordinates.
std::vector<RECT> Layout(HWND hwnd, const StatusState* s) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    std::vector<RECT> rects;
    int total = kBorder;
    // With a client width of 200 and text widths of 40 and 30, total is 2 + 50 + 40 = 92. The last
    // pane has no gap after it, so one gap is given back below: extra is 200 - 2 - 92 + 2 = 108.
    for (const Pane& p : s->panes) total += p.width + 2 * kPadding + kGap;
    const int extra = std::max(0, int(client.right) - kBorder - total + kGap);
    bool stretched = false;
    int x = kBorder;
    for (const Pane& p : s->panes) {
        int width = p.width + 2 * kPadding;
        // Only the first stretching pane takes the spare room. In the example it spans 2 to 158
        // and the next pane 160 to 198, which leaves the border free at the right.
        if ((p.style & SBPS_STRETCH) && !stretched) {
            width += extra;
            stretched = true;
        }
        RECT r{x, client.top + kBorder, x + width, client.bottom - 1};
        // An edge left of the pane's start gives an empty pane rather than a reversed rectangle.
        if (p.right >= 0) r.right = std::max(x, p.right);
        if (p.right == -2) r.right = client.right;
        rects.push_back(r);
        x = r.right + kGap;
    }
    return rects;
}

void Paint(HWND hwnd, StatusState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT r = paint.client();
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    const std::vector<RECT> rects = Layout(hwnd, s);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Pane& p = s->panes[i];
        RECT pane = rects[i];
        if (!(p.style & SBPS_NOBORDERS)) {
            const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
            const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            // Draw3dRect takes the top-left colour first: dark there looks sunken, light there
            // looks raised.
            const bool out = p.style & SBPS_POPOUT;
            CDC::FromHandle(dc)->Draw3dRect(&pane, out ? light : dark, out ? dark : light);
        }
        // A disabled pane keeps its border and its text in memory; the text is just not drawn.
        if (p.style & SBPS_DISABLED) continue;
        pane.left += kPadding;
        ::DrawText(dc, p.text.c_str(), int(p.text.size()), &pane,
                   DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// When several panes share an id, the first one is found.
int IndexOfId(const StatusState* s, UINT id) {
    for (std::size_t i = 0; i < s->panes.size(); ++i) {
        if (s->panes[i].id == id) return int(i);
    }
    return -1;
}

bool SetText(HWND hwnd, StatusState* s, int index, const char* text, bool update) {
    if (index < 0 || std::size_t(index) >= s->panes.size()) return false;
    std::string value = text ? text : "";
    Pane& p = s->panes[std::size_t(index)];
    // Command updates set the same text again and again; returning here spares a repaint each
    // time. It still counts as success.
    if (p.text == value) return true;
    p.text = std::move(value);
    if (update) {
        // Layout does not depend on the text, so the pane's rectangle covers both the old and the
        // new text and the other panes need no repaint.
        const std::vector<RECT> rects = Layout(hwnd, s);
        ::InvalidateRect(hwnd, &rects[std::size_t(index)], TRUE);
    }
    return true;
}

}  // namespace

// Null when the window has no state, for example before creation; the CStatusBar methods then
// mostly answer as for an empty bar.
StatusState* StatusOf(HWND hwnd) {
    return State<StatusState>(hwnd);
}

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StatusOf(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_SETTEXT: {
            // The text of the pane with id 0.
            ::DefWindowProc(hwnd, message, wParam, lParam);
            const int index = IndexOfId(s, 0);
            if (index < 0) return FALSE;
            return SetText(hwnd, s, index, reinterpret_cast<const char*>(lParam), true);
        }
        case SB_SETPARTS: {
            const int count = int(wParam);
            const auto* rights = reinterpret_cast<const int*>(lParam);
            // The limit of 256 matches SB_SETTEXT, which carries the pane index in one byte.
            if (count <= 0 || count > 256 || !rights) return FALSE;
            // Resizing keeps the ids, styles and texts of the panes that remain; new ones start
            // with the defaults.
            s->panes.resize(std::size_t(count));
            for (int i = 0; i < count; ++i) {
                s->panes[std::size_t(i)].width = 0;
                // A negative edge asks for the rest of the bar. It is stored as -2 because -1
                // already means "laid out from the width".
                s->panes[std::size_t(i)].right = rights[i] < 0 ? -2 : rights[i];
            }
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case SB_GETPARTS: {
            const auto count = int(s->panes.size());
            // The full count is returned even when the array is shorter or null, so a caller can
            // ask for the count first and then for the edges.
            if (auto* rights = reinterpret_cast<int*>(lParam)) {
                const std::vector<RECT> rects = Layout(hwnd, s);
                for (int i = 0; i < std::min(count, int(wParam)); ++i)
                    rights[i] = rects[std::size_t(i)].right;
            }
            return count;
        }
        case SB_GETRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            // wParam is unsigned, so a negative index arrives as a huge one and fails here too.
            if (!rect || wParam >= s->panes.size()) return FALSE;
            *rect = Layout(hwnd, s)[wParam];
            return TRUE;
        }
        case SB_SETTEXT:
            return SetText(hwnd, s, int(LOBYTE(LOWORD(wParam))),
                           reinterpret_cast<const char*>(lParam), true)
                       ? TRUE
                       : FALSE;
        case SB_GETTEXTLENGTH:
        case SB_GETTEXT: {
            if (wParam >= s->panes.size()) return 0;
            const std::string& text = s->panes[wParam].text;
            if (message == SB_GETTEXT && lParam) {
                // The copy includes the terminating zero, so the buffer needs one byte more than
                // SB_GETTEXTLENGTH reports.
                std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            }
            return MAKELONG(WORD(std::min<std::size_t>(text.size(), 0xFFFF)), 0);
        }
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail

using kovanta::ui::detail::StatusOf;

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

BEGIN_MESSAGE_MAP(CStatusBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    kovanta::ui::RegisterControlClasses();
    RECT rect{0, 0, 0, 0};
    // CBRS_BOTTOM is a control bar flag rather than a window style, so it is removed here. The
    // empty rectangle does not matter: PlaceAtBottom sets the real size.
    if (!CWnd::Create("msctls_statusbar32", "", (style & ~CBRS_BOTTOM) | WS_CHILD, rect, parent,
                      id))
        return FALSE;
    PlaceAtBottom();
    return TRUE;
}

// Rebuilds the whole list, which also drops edges set through SB_SETPARTS. It needs an existing
// window, since the panes are kept with it.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    auto* s = StatusOf(m_hWnd);
    if (!s || count < 0 || (count > 0 && !ids)) return FALSE;
    s->panes.clear();
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i) {
        kovanta::ui::detail::Pane p;
        p.id = ids[i];
        if (p.id != ID_SEPARATOR) {
            if (CString text; text.LoadString(p.id)) {
                p.text = text.StdString();
                // The width is measured once, from the resource string. A longer text set later
                // does not widen the pane and is clipped, so the string should be as wide as the
                // longest text expected.
                p.width = kovanta::ui::detail::TextMeasure(s).Width(p.text);
            } else {
                // The pane is added all the same, so the indexes still match the caller's array.
                ok = FALSE;  // an indicator without its string has no width
            }
        } else {
            // A separator has no text of its own, so it takes just the padding: 8 pixels plus the
            // gap.
            p.style = SBPS_NOBORDERS;
        }
        s->panes.push_back(std::move(p));
    }
    Invalidate();
    return ok;
}

int CStatusBar::GetCount() const {
    auto* s = StatusOf(m_hWnd);
    return s ? int(s->panes.size()) : 0;
}

int CStatusBar::CommandToIndex(UINT id) const {
    auto* s = StatusOf(m_hWnd);
    return s ? kovanta::ui::detail::IndexOfId(s, id) : -1;
}

UINT CStatusBar::GetItemID(int index) const {
    auto* s = StatusOf(m_hWnd);
    if (!s || index < 0 || std::size_t(index) >= s->panes.size()) return 0;
    return s->panes[std::size_t(index)].id;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    auto* s = StatusOf(m_hWnd);
    if (!s || index < 0 || std::size_t(index) >= s->panes.size()) return;
    *rect = kovanta::ui::detail::Layout(m_hWnd, s)[std::size_t(index)];
}

CString CStatusBar::GetPaneText(int index) const {
    auto* s = StatusOf(m_hWnd);
    if (!s || index < 0 || std::size_t(index) >= s->panes.size()) return CString();
    return CString(s->panes[std::size_t(index)].text.c_str());
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
    auto* s = StatusOf(m_hWnd);
    return s && kovanta::ui::detail::SetText(m_hWnd, s, index, text, update != FALSE) ? TRUE
                                                                                     : FALSE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    auto* s = StatusOf(m_hWnd);
    if (!s || index < 0 || std::size_t(index) >= s->panes.size()) {
        // An index out of range gives zeros in all three, which GetPaneStyle passes on as style 0.
        id = style = 0;
        width = 0;
        return;
    }
    const auto& p = s->panes[std::size_t(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    auto* s = StatusOf(m_hWnd);
    if (!s || index < 0 || std::size_t(index) >= s->panes.size()) return;
    auto& p = s->panes[std::size_t(index)];
    p.id = id;
    p.style = style;
    // The width is room for the text alone; Layout adds the padding. A negative one counts as 0.
    p.width = std::max(0, width);
    Invalidate();
}

UINT CStatusBar::GetPaneStyle(int index) const {
    UINT id = 0, style = 0;
    int width = 0;
    GetPaneInfo(index, id, style, width);
    return style;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    auto* s = StatusOf(m_hWnd);
    if (!s || index < 0 || std::size_t(index) >= s->panes.size()) return;
    // Idle updates write the style over and over; without this test each pass would repaint the
    // bar.
    if (s->panes[std::size_t(index)].style == style) return;
    s->panes[std::size_t(index)].style = style;
    Invalidate();
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    auto* s = StatusOf(m_hWnd);
    RECT parent{0, 0, 0, 0};
    if (CWnd* p = GetParent()) p->GetClientRect(&parent);
    // The height is the text height plus 8: a text 15 high gives a bar of 23, of which the panes
    // take 20 between the edges Layout leaves.
    return CSize(parent.right - parent.left,
                 kovanta::ui::detail::TextMeasure(s).Height() + 2 * kovanta::ui::detail::kBorder + 4);
}

// Spans the parent's client width at its lower edge and returns the height taken, 0 without a
// parent. It has to run again when the parent changes size.
int CStatusBar::PlaceAtBottom() {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    RECT client;
    parent->GetClientRect(&client);
    const CSize size = CalcFixedLayout(TRUE, TRUE);
    MoveWindow(client.left, client.bottom - size.cy, client.right - client.left, size.cy);
    return size.cy;
}

namespace {
// The update request of one pane: enable shows or hides its text, SetText sets it, a check
// pops it out.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        // The bit is cleared first and then set only when needed, so the pane's other style bits
        // survive.
        const UINT style = bar->GetPaneStyle(int(m_nIndex)) & ~SBPS_DISABLED;
        bar->SetPaneStyle(int(m_nIndex), on ? style : style | SBPS_DISABLED);
    }
    void SetCheck(int check) override {
        const UINT style = bar->GetPaneStyle(int(m_nIndex)) & ~SBPS_POPOUT;
        bar->SetPaneStyle(int(m_nIndex), check ? style | SBPS_POPOUT : style);
    }
    void SetText(LPCSTR text) override { bar->SetPaneText(int(m_nIndex), text); }
};
}  // namespace

void CStatusBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
    CStatusCmdUI ui;
    ui.bar = this;
    ui.m_nIndexMax = UINT(GetCount());
    // One request object serves the panes in turn; its index and id must both be set before
    // DoUpdate, since the overrides find their pane by m_nIndex.
    for (int i = 0; i < GetCount(); ++i) {
        ui.m_nIndex = UINT(i);
        ui.m_nID = GetItemID(i);
        // Separators stand for no command, so no handler is asked about them and their text stays
        // as it was set.
        if (ui.m_nID == ID_SEPARATOR) continue;
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

LRESULT CStatusBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    CWnd* owner = GetOwner();
    // wParam tells whether panes without a handler are to be disabled. A hidden bar is skipped, so
    // its panes may be out of date until the first idle pass after it is shown.
    if (owner && IsWindowVisible()) OnUpdateCmdUI(owner, BOOL(wParam));
    return 0;
}
