/*
 * Relayed mouse messages decide which tool the pointer is on and start the timers; the timer
 * messages then come back through WindowProc, which shows the tip, hides it or gives the tool up.
 * The state shared between these paths is current_, an index into tools_ or -1, and suppressed_,
 * which holds a tip back until the pointer leaves. Showing measures the marked-up text to size the
 * window, and painting lays out the same text again to draw it. Create has to succeed before
 * events are relayed, because RelayEvent does nothing without a window.
 */
#include "platform/ui/pptooltip.h"

#include <QtWidgets/QWidget>

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/tipmarkup.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// While the pointer is on a tool: notices that it left (the tool's own leave message does not
// come through the relay) and that the application lost the activation.
constexpr UINT_PTR kWatchTimer = 3;
constexpr UINT kWatchMs = 100;
constexpr int kPadding = 4;
// How far below the pointer a tip shows.
constexpr int kBelowPointer = 20;

// The tip that shows now on this thread: one at a time, whichever tool it belongs to.
thread_local CPPToolTip* t_shownTip = nullptr;

// The fonts of one run: the GUI font, bold, italic or underlined as the run asks.
HFONT RunFont(const kovanta::ui::TipRun& run) {
    // Starts from the GUI font so that face and size match plain text, then changes only what the
    // run asks for. The caller owns the new font and has to delete it.
    LOGFONT lf{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    if (run.bold) lf.lfWeight = 700;
    lf.lfItalic = run.italic ? 1 : 0;
    lf.lfUnderline = run.underline ? 1 : 0;
    return ::CreateFontIndirect(&lf);
}

// Measures (and with a drawing DC draws) the lines; answers the size they take.
SIZE Layout(HDC dc, const std::vector<kovanta::ui::TipLine>& lines, bool draw) {
    // Show calls this to measure and Paint to draw, so both passes must advance x and the height
    // alike or the text would not fit its window. Two lines of 40x13 and 60x13 give 60x26; Show
    // then adds the padding on both sides, making a window of 68x34.
    SIZE total{0, 0};
    for (const kovanta::ui::TipLine& line : lines) {
        int x = 0, height = 0;
        for (const kovanta::ui::TipRun& run : line) {
            HFONT font = RunFont(run);
            HGDIOBJ old = ::SelectObject(dc, font);
            SIZE extent{0, 0};
            ::GetTextExtentPoint32(dc, run.text.c_str(), int(run.text.size()), &extent);
            if (draw) {
                ::SetTextColor(dc, run.coloured ? run.colour : ::GetSysColor(COLOR_INFOTEXT));
                ::TextOut(dc, kPadding + x, kPadding + total.cy, run.text.c_str(),
                          int(run.text.size()));
            }
            ::SelectObject(dc, old);
            ::DeleteObject(font);
            x += extent.cx;
            height = std::max<int>(height, extent.cy);
        }
        // A blank line has no run to measure, so it takes the height of the GUI font; otherwise it
        // would collapse to nothing.
        if (line.empty()) {
            TEXTMETRIC tm{};
            ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
            ::GetTextMetrics(dc, &tm);
            height = tm.tmHeight;
        }
        total.cx = std::max<LONG>(total.cx, x);
        total.cy += height;
    }
    return total;
}

}  // namespace

CPPToolTip::~CPPToolTip() {
    // Cleared before the window goes, so that the next tip to show does not call HideTooltip on a
    // destroyed object.
    if (t_shownTip == this) t_shownTip = nullptr;
    DestroyWindow();
}

BOOL CPPToolTip::Create(CWnd* parent, BOOL) {
    if (!parent || !parent->m_hWnd) return FALSE;
    // The 10x10 size is only a start; Show sets the real place and size each time.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP, RECT{0, 0, 10, 10},
                  parent, 0))
        return FALSE;
    if (QWidget* w = kovanta::ui::WindowWidget(m_hWnd)) {
        // A tip never takes the activation from the window it explains.
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    }
    return TRUE;
}

void CPPToolTip::AddTool(CWnd* wnd, LPCSTR text, HICON, const RECT* rect, UINT id) {
    if (!wnd || !wnd->m_hWnd) return;
    // Window and id together name a tool, so adding the same pair again replaces the earlier
    // entry. If there was one, RemoveTool also hides the tip that shows.
    RemoveTool(wnd, id);
    Tool tool;
    tool.hwnd = wnd->m_hWnd;
    tool.id = id;
    tool.whole = rect == nullptr;
    if (rect) tool.rect = *rect;
    tool.text = text ? text : "";
    tools_.push_back(std::move(tool));
}

void CPPToolTip::RemoveTool(CWnd* wnd, UINT id) {
    if (!wnd) return;
    const auto gone = std::remove_if(tools_.begin(), tools_.end(), [&](const Tool& t) {
        return t.hwnd == wnd->m_hWnd && t.id == id;
    });
    if (gone != tools_.end()) {
        tools_.erase(gone, tools_.end());
        // Erasing shifts the later tools down, so current_ might now point at another tool;
        // LeaveTool resets it to -1.
        LeaveTool();
    }
}

void CPPToolTip::RemoveAllTools() {
    tools_.clear();
    LeaveTool();
}

void CPPToolTip::UpdateTipText(LPCSTR text, CWnd* wnd, UINT id) {
    if (!wnd) return;
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        Tool& t = tools_[i];
        if (t.hwnd != wnd->m_hWnd || t.id != id) continue;
        t.text = text ? text : "";
        // The window was sized for the old text, so a visible tip has to be laid out again.
        if (int(i) == current_ && IsWindowVisible()) Show();
    }
}

void CPPToolTip::SetDelayTime(DWORD kind, UINT milliseconds) {
    // A delay of zero is raised to one millisecond. Kinds other than these two change nothing.
    if (kind == TTDT_INITIAL) initial_ = std::max(1u, milliseconds);
    if (kind == TTDT_AUTOPOP) autopop_ = std::max(1u, milliseconds);
}

void CPPToolTip::SetStyles(DWORD styles, int) {
    styles_ = styles;
}
void CPPToolTip::SetDirection(UINT direction, int) {
    direction_ = direction;
}
void CPPToolTip::SetBehaviour(UINT behaviour, int) {
    behaviour_ = behaviour;
}

// Answers the index of the first match, so where tools overlap the one added earlier wins. Right
// and bottom edges are outside: a rectangle from 0 to 10 covers 0 through 9. A whole-window tool
// reads the client area now, so it follows a resize.
int CPPToolTip::ToolAt(HWND hwnd, POINT client) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const Tool& t = tools_[i];
        if (t.hwnd != hwnd) continue;
        RECT r = t.rect;
        if (t.whole) ::GetClientRect(hwnd, &r);
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom)
            return int(i);
    }
    return -1;
}

bool CPPToolTip::OwnerActive() const {
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    const HWND active = ::GetActiveWindow();
    return active && (active == owner || active == m_hWnd);
}

void CPPToolTip::RelayEvent(MSG* msg) {
    if (!msg || !m_hWnd) return;
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            const POINT client{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            const int tool = ToolAt(msg->hwnd, client);
            if (tool != current_) {
                // Has to come before the assignment below, because LeaveTool sets current_ to -1.
                LeaveTool();
                current_ = tool;
                if (tool >= 0) {
                    SetTimer(kShowTimer, initial_);
                    SetTimer(kWatchTimer, kWatchMs);
                }
            } else if (tool >= 0 && !IsWindowVisible() && !suppressed_) {
                SetTimer(kShowTimer, initial_);  // resting again restarts the delay
            }
            POINT screen = client;
            ::ClientToScreen(msg->hwnd, &screen);
            // Kept in screen coordinates, since Show places the tip by the last point the pointer
            // rested on.
            lastPoint_ = screen;
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_MOUSEWHEEL:
            // Also stops a pending show timer, so a click before the delay ends cancels the tip.
            // current_ stays, which keeps the suppression tied to this tool.
            HideTooltip();
            suppressed_ = true;
            break;
        case WM_MOUSELEAVE:
            LeaveTool();
            break;
        default:
            break;
    }
}

// Leaves current_, suppressed_ and the watch timer alone, so that the pointer leaving the tool is
// still noticed while no tip shows.
void CPPToolTip::HideTooltip() {
    if (t_shownTip == this) t_shownTip = nullptr;
    if (!m_hWnd) return;
    KillTimer(kShowTimer);
    KillTimer(kPopTimer);
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
    shownText_.clear();
}

void CPPToolTip::LeaveTool() {
    HideTooltip();
    current_ = -1;
    suppressed_ = false;
    if (m_hWnd) KillTimer(kWatchTimer);
}

// Asks for the cursor's position now instead of using lastPoint_, which goes stale once the
// pointer is outside the window and no more moves are relayed.
bool CPPToolTip::PointerOnTool() const {
    if (current_ < 0 || std::size_t(current_) >= tools_.size()) return false;
    const Tool& tool = tools_[std::size_t(current_)];
    if (!::IsWindow(tool.hwnd) || !::IsWindowVisible(tool.hwnd)) return false;
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(tool.hwnd, &p);
    return ToolAt(tool.hwnd, p) == current_;
}

void CPPToolTip::Show() {
    if (current_ < 0 || std::size_t(current_) >= tools_.size() || !OwnerActive()) return;
    const Tool& tool = tools_[std::size_t(current_)];
    if (tool.text.empty() || !::IsWindow(tool.hwnd)) return;
    // One tip at a time: another tool's tip that still shows goes first.
    if (t_shownTip && t_shownTip != this) t_shownTip->HideTooltip();
    NMHDR header{m_hWnd, 0, PPTTN_SHOW};
    if (const HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    // The parent's handler ran inside SendMessage and may have destroyed this window.
    if (!m_hWnd) return;
    // Paint draws from this copy, so what it draws is what was measured here.
    shownText_ = tool.text;
    HDC dc = kovanta::CreateScreenDC();
    const SIZE size = Layout(dc, kovanta::ui::ParseTipMarkup(shownText_), false);
    ::DeleteDC(dc);
    // Below and to the right of the pointer, kept on the work area: moved left at its right
    // edge, above the pointer at its bottom.
    const int width = size.cx + 2 * kPadding, height = size.cy + 2 * kPadding;
    const RECT work = kovanta::ui::WorkAreaAt(lastPoint_);
    // With a work area of 1920x1040, the pointer at (1900, 1030) and a 100x30 tip, x becomes 1820;
    // y would be 1050 and end at 1080, so it flips to 1000. The outer max keeps the left and top
    // edges in view when the tip is larger than the area.
    int x = std::max<int>(work.left, std::min<int>(lastPoint_.x, work.right - width));
    int y = lastPoint_.y + kBelowPointer;
    if (y + height > work.bottom) y = lastPoint_.y - height;
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(&wndTopMost, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A tip that is already visible may keep its size, and its new text still has to be painted.
    Invalidate();
    t_shownTip = this;
    SetTimer(kPopTimer, autopop_);
    SetTimer(kWatchTimer, kWatchMs);
}

void CPPToolTip::Paint() {
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    // Draws into the window's backing image; without one nothing is drawn, but BeginPaint and
    // EndPaint still complete the paint request.
    if (QImage* image = kovanta::ui::BackingImage(m_hWnd)) {
        HDC dc = kovanta::CreateImageDC(image);
        RECT client;
        GetClientRect(&client);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
        HBRUSH frame = ::CreateSolidBrush(::GetSysColor(COLOR_INFOTEXT));
        ::FrameRect(dc, &client, frame);
        ::DeleteObject(frame);
        ::SetBkMode(dc, TRANSPARENT);
        Layout(dc, kovanta::ui::ParseTipMarkup(shownText_), true);
        ::DeleteDC(dc);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CPPToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the whole client area itself, so no separate erase is needed.
            return 1;
        case WM_MOUSEACTIVATE:
            return 3;  // MA_NOACTIVATE
        case WM_NCHITTEST:
            // Lets mouse messages pass to the window below, so a tip under the pointer does not
            // take them from the tool.
            return HTTRANSPARENT;
        case WM_TIMER:
            if (wParam == kShowTimer) {
                // Timers repeat until killed; this one should fire once per rest.
                KillTimer(kShowTimer);
                if (!PointerOnTool()) {
                    LeaveTool();
                } else if (!suppressed_) {
                    Show();
                }
            } else if (wParam == kPopTimer) {
                HideTooltip();
                // Without this, the next small move on the same tool would bring the timed-out tip
                // back.
                suppressed_ = true;
            } else if (wParam == kWatchTimer) {
                if (!PointerOnTool()) {
                    LeaveTool();
                } else if (!OwnerActive()) {
                    // The tool stays current and is not suppressed, so a later move on it can
                    // start the delay again.
                    HideTooltip();
                }
            }
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}
