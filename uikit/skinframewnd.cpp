/*
 * Draws and runs the caption, menu bar and sizing border of a window by hooking its messages.
 * WindowProc hands the non-client messages to handlers: OnNcCalcSize reserves the space, Paint
 * fills it, and Classify turns a pointer position into the hit code that the mouse handlers act
 * on. ClientInset and ButtonRect give painting and hit testing the same geometry. TrackMenuBar
 * opens pop-ups in a loop that FilterMenuMessage steers through the shared s_hot and s_next, while
 * HandleMenuKey serves the keyboard when no pop-up is open. Attach must come first, since the
 * handlers work on the window it hooks.
 */
#include "uikit/skinframewnd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/syscolor.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "uikit/base/captionstyle.h"
#include "uikit/base/skinmngr.h"
#include "uikit/resizabledialogcustom.h"

// Base names of the button faces. Face appends a state such as _OVER, and OnWindowPosChanged tests
// m_maxFace by prefix, so the maximize and restore names must not begin with each other.
const char* const kSkinMinButton = "IDB_SKIN_MIN_BUTTON";
const char* const kSkinMaxButton = "IDB_SKIN_MAX_BUTTON";
const char* const kSkinRestoreButton = "IDB_SKIN_RESTORE_BUTTON";
const char* const kSkinCloseButton = "IDB_SKIN_CLOSE_BUTTON";

namespace {

// A COLORREF holds blue above green above red: 0x9A6735 is red 0x35, green 0x67, blue 0x9A.
constexpr COLORREF kCaptionFill = 0x9A6735;
constexpr COLORREF kOuterBorder = 0xE35400;
constexpr COLORREF kMenuBarFill = 0xCD9A68;
constexpr COLORREF kFrameFill = 0xDAB299;
constexpr COLORREF kWhite = 0xFFFFFF;

constexpr int kIconLeft = 20;
constexpr int kIconSize = 16;
// 20 + 16 + 4 = 40: the title starts four pixels after the icon.
constexpr int kTitleLeft = kIconLeft + kIconSize + 4;
constexpr int kButtonGap = 3;
// kEdge is both the thickness of the painted outer border and the reach of the sizing zones in
// Classify; kCorner is how far the diagonal zones extend along a side.
constexpr int kEdge = 2;
constexpr int kCorner = 15;
// The padding of a whole item; centred text gets half of it, 10 pixels, on each side.
constexpr int kMenuItemPadding = 20;

CString Face(const char* base, const char* state) { return CString((std::string(base) + state).c_str()); }

void Fill(CDC* dc, int l, int t, int r, int b, COLORREF c) {
    RECT rect{l, t, r, b};
    // An empty or inverted rectangle is skipped: in a window 3 wide, the strip from kEdge to w -
    // kEdge would run from 2 to 1.
    if (r > l && b > t) dc->FillSolidRect(&rect, c);
}

}  // namespace

// Shared by all instances: the object attached last, which the pop-up filter calls; the current
// menu item; and the item TrackMenuBar opens after the present pop-up closes. -1 stands for no
// item.
CSkinFrameWnd* CSkinFrameWnd::s_attached = nullptr;
int CSkinFrameWnd::s_hot = -1;
int CSkinFrameWnd::s_next = -1;

CSkinFrameWnd::CSkinFrameWnd() { ResetFaces(); }

CSkinFrameWnd::~CSkinFrameWnd() {
    // Keeps the pop-up filter from calling a destroyed object.
    if (s_attached == this) s_attached = nullptr;
}

// Answers FALSE when there is no window to take over. The whole style is saved first, because
// Detach needs it to tell whether there was a border bit to put back.
BOOL CSkinFrameWnd::Attach(CWnd* frame) {
    if (!frame || !frame->m_hWnd) return FALSE;
    DisableNcRendering(frame->m_hWnd);
    m_savedStyle = frame->GetStyle();
    // Without its border bit the window has no system caption; the sizing frame stays.
    if (m_savedStyle & WS_BORDER)
        ::SetWindowLongPtr(frame->m_hWnd, GWL_STYLE, LONG_PTR(m_savedStyle & ~WS_BORDER));
    s_attached = this;
    HookWindow(frame);
    ResetFaces();
    // WM_NCACTIVATE reports only later changes, so the starting state is read here.
    m_active = ::GetActiveWindow() == frame->m_hWnd;
    // The window measures its client area again, now through this hook.
    SetFrameChanged();
    return TRUE;
}

// Undoes Attach. The border bit is added to the style the window has now, not to the saved one, so
// other style changes made in between survive.
void CSkinFrameWnd::Detach() {
    if (CWnd* frame = Frame()) {
        const HWND hwnd = frame->m_hWnd;
        if (::IsWindow(hwnd) && (m_savedStyle & WS_BORDER))
            ::SetWindowLongPtr(hwnd, GWL_STYLE, ::GetWindowLongPtr(hwnd, GWL_STYLE) | WS_BORDER);
        // Unhooked before the SWP_FRAMECHANGED below, so that the window measures its own frame
        // again.
        HookWindow(nullptr);
        if (::IsWindow(hwnd))
            ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED |
                               SWP_NOACTIVATE);
    }
    // Another object may have attached since; its shared state is then left alone.
    if (s_attached == this) {
        s_attached = nullptr;
        s_hot = s_next = -1;
    }
}

// A message takes one of three ways: it is answered here alone, as WM_NCHITTEST is; it is handled
// here and also passed on; or the handler itself passes it on with Default or DefaultHidden, and
// then it must not be forwarded a second time here.
LRESULT CSkinFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST:
            return OnNcHitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        case WM_SETTEXT:
            OnSetText(reinterpret_cast<LPCTSTR>(lParam));
            return TRUE;
        case WM_ERASEBKGND:
            return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            OnSysColorChange();
            return 0;
        case WM_GETMINMAXINFO:
            // Filled before the message is passed on, so the window can still replace these values
            // with its own.
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_DISPLAYCHANGE:
            // The window hears of the new display before OnDisplayChange calls the layout callback
            // and resizes it.
            CSubclassWnd::WindowProc(message, wParam, lParam);
            OnDisplayChange();
            return 1;
        case WM_NCCALCSIZE:
            return OnNcCalcSize(BOOL(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        case WM_NCPAINT:
            OnNcPaint(reinterpret_cast<HRGN>(wParam));
            return 0;
        case WM_NCACTIVATE:
            return OnNcActivate(BOOL(wParam));
        case WM_NCMOUSEMOVE:
            OnNcMouseMove(int(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        case WM_NCLBUTTONDOWN:
            // A press taken here is not seen by the window: no system move starts.
            if (OnNcLButtonDown(int(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
                return 0;
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        case WM_NCLBUTTONUP:
            OnNcLButtonUp(int(wParam));
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        case WM_MOUSEMOVE:
            OnMouseMove();
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        case WM_EXITSIZEMOVE:
            UpdateFrame();
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        default:
            return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
}

// Shrinks the proposed window rectangle to the client area. The window's own answer comes first;
// the max and min below then move the sides inward only, so a wider border chosen by the window
// stays.
LRESULT CSkinFrameWnd::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    // Without calcValidRects the message carries the window rectangle alone.
    RECT* client = calcValidRects ? &params->rgrc[0] : reinterpret_cast<RECT*>(params);
    // Copied now, because Default may overwrite the rectangle with the window's own client area.
    const RECT window = *client;
    const LRESULT result = Default();
    CWnd* frame = Frame();
    if (!frame) return result;
    const Metrics m = GetMetrics();
    // The sizing frame on the left, right and bottom, as a sizing-frame window has it.
    const RECT inset = ClientInset(window.right - window.left, window.bottom - window.top, m);
    client->left = std::max(client->left, window.left + inset.left);
    client->right = std::min(client->right, window.left + inset.right);
    client->bottom = std::min(client->bottom, window.top + inset.bottom);
    // A window with a title gets the caption and the menu bar on top; so does any window whose
    // client area had a width before.
    const bool hadWidth = !calcValidRects || params->rgrc[2].left != params->rgrc[2].right;
    if (!frame->GetWindowText().empty() && hadWidth) {
        // The top is set outright, whatever the window left there. In a very low window the bottom
        // is then pushed down to it, which gives an empty client area and not an inverted one.
        client->top = window.top + m.captionHeight + m.menuHeight;
        client->bottom = std::max(client->bottom, client->top);
    }
    return result;
}

// Lets the window handle the message, then draws the whole skin. The region passed in is ignored,
// so the frame is painted completely each time.
void CSkinFrameWnd::OnNcPaint(HRGN) {
    CWnd* frame = Frame();
    if (!frame) return;
    const HWND hwnd = frame->m_hWnd;
    // The window's own painting gets the client area alone, so it paints none of the frame.
    RECT client;
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    HRGN region = ::CreateRectRgn(origin.x, origin.y, origin.x + client.right,
                                  origin.y + client.bottom);
    // Default forwards the thread's current message, so the smaller region is handed over by
    // changing wParam there for the length of the call.
    MSG& current = AfxGetThreadState()->m_msgCur;
    const WPARAM saved = current.wParam;
    current.wParam = reinterpret_cast<WPARAM>(region);
    Default();
    current.wParam = saved;
    ::DeleteObject(region);
    // The window may have been destroyed while it handled the message.
    if (!::IsWindow(hwnd)) return;
    HDC dc = ::GetWindowDC(hwnd);
    if (!dc) return;
    Paint(CDC::FromHandle(dc), m_active);
    ::ReleaseDC(hwnd, dc);
}

// Passes the current message on with WS_VISIBLE cleared, because the default handling of
// WM_SETTEXT and WM_NCACTIVATE would otherwise paint a system caption over the skin. Only the
// style bit changes, so nothing disappears from the screen. Frame() must exist, which the callers
// check, and the call makes sense only while that message is being handled.
LRESULT CSkinFrameWnd::DefaultHidden(WPARAM wParam) {
    const HWND hwnd = Frame()->m_hWnd;
    const LONG_PTR style = ::GetWindowLongPtr(hwnd, GWL_STYLE);
    const bool visible = (style & WS_VISIBLE) != 0;
    if (visible) ::SetWindowLongPtr(hwnd, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
    const MSG& current = AfxGetThreadState()->m_msgCur;
    const LRESULT result = CSubclassWnd::WindowProc(current.message, wParam, current.lParam);
    // The style is read again, since other bits may have changed during the call; a window that
    // was hidden before stays hidden.
    if (visible && ::IsWindow(hwnd))
        ::SetWindowLongPtr(hwnd, GWL_STYLE, ::GetWindowLongPtr(hwnd, GWL_STYLE) | WS_VISIBLE);
    return result;
}

BOOL CSkinFrameWnd::OnNcActivate(BOOL active) {
    CWnd* frame = Frame();
    if (!frame) return TRUE;
    SetFrameChanged();
    // A disabled window, such as the owner of a modal dialog, is drawn as inactive.
    if (!frame->IsWindowEnabled()) active = FALSE;
    if (bool(active) != bool(m_active)) {
        // The window hears the new state without painting a frame of its own.
        DefaultHidden(WPARAM(active));
        // Stored before WM_NCPAINT is sent, since OnNcPaint picks the caption font by it.
        m_active = active;
        if (!::IsWindow(frame->m_hWnd)) return TRUE;
        if (frame->IsZoomed()) m_maxFace = kSkinRestoreButton;
        frame->SendMessage(WM_NCPAINT, 0, 0);
    }
    return TRUE;
}

void CSkinFrameWnd::OnSetText(LPCTSTR) {
    if (!Frame()) return;
    // The title changes without the window painting; then the caption shows it.
    DefaultHidden(AfxGetThreadState()->m_msgCur.wParam);
    // Painting alone would not do: OnNcCalcSize reserves the caption according to whether the
    // title is empty, so a new title can change the client area.
    UpdateFrame();
}

void CSkinFrameWnd::OnSysColorChange() {
    Default();
    UpdateFrame();
}

void CSkinFrameWnd::OnWindowPosChanged(WINDOWPOS* pos) {
    Default();
    constexpr UINT kQuietMove = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // Only a change that carries all three flags refreshes the frame. The calls in UpdateFrame and
    // SetFrameChanged leave out SWP_NOOWNERZORDER, so their own messages do not start another
    // refresh.
    if (pos && (pos->flags & kQuietMove) == kQuietMove) UpdateFrame();
    // However the window was maximized or restored (its button, a double click on the caption,
    // the system menu, the window manager), the button shows the state it goes to next.
    CWnd* frame = Frame();
    if (!frame || !::IsWindow(frame->m_hWnd)) return;
    const char* face = frame->IsZoomed() ? kSkinRestoreButton : kSkinMaxButton;
    // A prefix test, so a hover or pressed face counts as the same button:
    // IDB_SKIN_MAX_BUTTON_OVER is kept while the window is not zoomed and replaced once it is.
    if (m_maxFace.StdString().rfind(face, 0) != 0) {
        m_maxFace = face;
        RepaintCaption();
    }
}

// Maximizes to the work area, so the taskbar is not covered. If the work area cannot be read, the
// system's values stay.
void CSkinFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
    RECT work;
    if (!info || !::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return;
    info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    info->ptMaxPosition = POINT{work.left, work.top};
}

// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE although size and position stay as they
// are.
void CSkinFrameWnd::SetFrameChanged() {
    CWnd* frame = Frame();
    if (!frame || !::IsWindow(frame->m_hWnd)) return;
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void CSkinFrameWnd::UpdateFrame() {
    CWnd* frame = Frame();
    if (!frame || !::IsWindow(frame->m_hWnd)) return;
    RECT window;
    frame->GetWindowRect(&window);
    const int hc = GetMetrics().captionHeight;
    // A window is never less high than its caption.
    if (window.bottom - window.top < hc)
        ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, window.right - window.left, hc,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    SetFrameChanged();
}

CSkinFrameWnd::Metrics CSkinFrameWnd::GetMetrics() {
    Metrics m;
    // A negative answer from the skin becomes 0, so the button rectangles can be empty but not
    // inverted.
    int bw = std::max(0, g_skinMngr.GetElementWidth(kSkinMinButton));
    int bh = std::max(0, g_skinMngr.GetElementHeight(kSkinMinButton));
    m.button = SIZE{bw, bh};
    // The larger of the system caption plus 2 and the button plus 6: a system height of 23 and a
    // button of 21 give max(25, 27) = 27.
    m.captionHeight = std::max(GetSystemMetrics(SM_CYCAPTION) + 2, bh + 6);
    m.menuHeight = GetSystemMetrics(SM_CYMENU);
    m.frame = std::max(kEdge, GetSystemMetrics(SM_CXFRAME));
    return m;
}

// Returns the client area's edges in window coordinates, not margins: 800 by 600 with frame 4,
// caption 27 and menu 20 gives left 4, top 47, right 796, bottom 596. In a tiny window right and
// bottom stop at left and top.
RECT CSkinFrameWnd::ClientInset(int w, int h, const Metrics& m) {
    return RECT{m.frame, m.captionHeight + m.menuHeight, std::max(m.frame, w - m.frame),
                std::max(m.captionHeight + m.menuHeight, h - m.frame)};
}

// Counts from the right edge: close is 0, maximize 1, and whatever else is passed 2. With w 800
// and buttons 30 wide the left edges are 767, 734 and 701; a button 21 high in a caption of 27
// gets top 3.
RECT CSkinFrameWnd::ButtonRect(int hit, int w, const Metrics& m) {
    int index = hit == HTSKIN_CLOSE ? 0 : hit == HTSKIN_MAXIMIZE ? 1 : 2;
    int left = w - m.button.cx - kButtonGap - index * (m.button.cx + kButtonGap);
    int top = m.captionHeight > m.button.cy ? (m.captionHeight - m.button.cy) / 2 : 0;
    return RECT{left, top, left + m.button.cx, top + m.button.cy};
}

// Takes a point relative to the window's corner. The order of the tests matters: the interior, the
// plain sides, the corners, and only then the icon and buttons, so sizing wins where zones
// overlap. In a window of 800 by 600, (1, 300) is HTLEFT, while (1, 10) and (10, 1) are both
// HTTOPLEFT.
int CSkinFrameWnd::Classify(int px, int py, int w, int h, const Metrics& m) {
    const bool l = px <= kEdge, l15 = px <= kCorner;
    const bool r = w - kEdge <= px && px <= w, r15 = w - kCorner <= px && px <= w;
    const bool t = py <= kEdge, t15 = py <= kCorner;
    const bool b = h - kEdge <= py && py <= h, b15 = h - kCorner <= py && py <= h;
    const bool inCaption = py >= 0 && py < m.captionHeight;
    const bool inMenu = py >= m.captionHeight && py < m.captionHeight + m.menuHeight;
    if (!inCaption && !inMenu && !l && !r && !t && !b) {
        // The sizing frame is wider than its edge zones: its inner part is a plain border, so
        // that a press there never reaches the client area.
        const RECT client = ClientInset(w, h, m);
        // The top needs no test, as points in the caption and menu bands were ruled out above.
        const bool inClient = px >= client.left && px < client.right && py < client.bottom;
        return inClient ? HTCLIENT : HTBORDER;
    }
    if (l && !t15 && !b15) return HTLEFT;
    if (r && !t15 && !b15) return HTRIGHT;
    if (t && !l15 && !r15) return HTTOP;
    if (b && !l15 && !r15) return HTBOTTOM;
    if ((l && t15) || (l15 && t)) return HTTOPLEFT;
    if ((r && t15) || (r15 && t)) return HTTOPRIGHT;
    if ((l && b15) || (l15 && b)) return HTBOTTOMLEFT;
    if ((r && b15) || (r15 && b)) return HTBOTTOMRIGHT;
    if (inCaption) {
        if (px >= kIconLeft && px <= kIconLeft + kIconSize) return HTSYSMENU;
        // The button columns span the caption's whole height.
        for (int hit : {HTSKIN_CLOSE, HTSKIN_MAXIMIZE, HTSKIN_MINIMIZE}) {
            RECT button = ButtonRect(hit, w, m);
            if (px >= button.left && px <= button.right) return hit;
        }
    }
    // What remains is the free part of the caption and the whole menu bar; OnNcLButtonDown tells
    // the two apart by height.
    return HTCAPTION;
}

// Drops the hover and pressed looks. Code that appends a state to m_maxFace calls this first, or
// the suffixes would pile up.
void CSkinFrameWnd::ResetFaces() {
    m_minFace = kSkinMinButton;
    m_maxFace = Frame() && Frame()->IsZoomed() ? kSkinRestoreButton : kSkinMaxButton;
    m_closeFace = kSkinCloseButton;
}

// Draws straight into the window DC, so a button changes its look at once, without measuring the
// frame again.
void CSkinFrameWnd::RepaintCaption() {
    CWnd* frame = Frame();
    if (!frame || !::IsWindow(frame->m_hWnd)) return;
    HDC dc = ::GetWindowDC(frame->m_hWnd);
    if (!dc) return;
    RECT window;
    frame->GetWindowRect(&window);
    PaintCaption(CDC::FromHandle(dc), window.right - window.left, m_active);
    ::ReleaseDC(frame->m_hWnd, dc);
}

// Takes screen coordinates. The system hit-tests before it delivers mouse messages, so the hover
// look is worked out afresh here as the pointer moves.
int CSkinFrameWnd::OnNcHitTest(int x, int y) {
    CString oldMin = m_minFace, oldMax = m_maxFace, oldClose = m_closeFace;
    ResetFaces();
    int hit = HTNOWHERE;
    if (Frame()) {
        RECT window;
        Frame()->GetWindowRect(&window);
        if (x >= window.left && x < window.right && y >= window.top && y < window.bottom) {
            hit = Classify(x - window.left, y - window.top, window.right - window.left,
                           window.bottom - window.top, GetMetrics());
        }
    }
    const char* over = "_OVER";
    if (hit == HTSKIN_CLOSE) m_closeFace = Face(kSkinCloseButton, over);
    if (hit == HTSKIN_MAXIMIZE) m_maxFace = Face(m_maxFace.GetString(), over);
    if (hit == HTSKIN_MINIMIZE) m_minFace = Face(kSkinMinButton, over);
    // Hit tests come far more often than face changes, and painting at each one would flicker.
    if (m_minFace != oldMin || m_maxFace != oldMax || m_closeFace != oldClose) RepaintCaption();
    return hit;
}

// Takes window coordinates and relies on the rectangles of the last MeasureMenuItems; before the
// first one it answers -1.
int CSkinFrameWnd::HitTestMenuBar(POINT p) const {
    for (size_t i = 0; i < m_menuItems.size(); ++i) {
        const RECT& r = m_menuItems[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return int(i);
    }
    return -1;
}

void CSkinFrameWnd::OnNcMouseMove(int hit, int x, int y) {
    if (!Frame()) return;
    m_lastMouse = POINT{x, y};
    RECT window;
    Frame()->GetWindowRect(&window);
    const Metrics m = GetMetrics();
    const POINT p{x - window.left, y - window.top};
    const bool inBar = p.y >= m.captionHeight && p.y < m.captionHeight + m.menuHeight &&
                       p.x >= 0 && p.x < window.right - window.left;
    const int item = inBar || hit == HTSYSMENU ? HitTestMenuBar(p) : -1;
    if (item < 0) {
        // m_highlight is tested too, because an item can still be drawn lit after s_hot has been
        // reset.
        if (s_hot >= 0 || m_highlight >= 0) {
            DrawMenuBar(-1);
            s_hot = -1;
        }
    } else if (item != s_hot) {
        s_hot = item;
        DrawMenuBar(item);
    }
}

// The pointer is now in the client area, so a hover highlight left on the bar goes. In the menu
// modes the highlight marks the chosen item and stays.
void CSkinFrameWnd::OnMouseMove() {
    if (s_hot >= 0 && m_menuMode == kMenuOff) {
        DrawMenuBar(-1);
        s_hot = -1;
    }
}

// Does not return until the pop-up closes. The result is a command only when flags holds
// TPM_RETURNCMD; otherwise the frame gets the command as WM_COMMAND.
UINT CSkinFrameWnd::RunPopup(HMENU popup, UINT flags, int x, int y) {
    return UINT(::TrackPopupMenu(popup, flags, x, y, 0, Frame()->m_hWnd, nullptr));
}

// Opens one pop-up after another until no next item is asked for. Each pass first clears s_next;
// the filter sets it through SwitchMenuItem, which also closes the pop-up. With item 1 of several
// open, Right sets s_next to 2, RunPopup returns and the loop opens item 2. After a command s_next
// is still -1 and the loop ends.
void CSkinFrameWnd::TrackMenuBar(int item) {
    if (!Frame()) return;
    EnsureMenuItems();
    HMENU menu = ::GetMenu(Frame()->m_hWnd);
    s_hot = item;
    // Frame() is tested on each pass, since the window can go away while a pop-up is open.
    while (item >= 0 && item < int(m_menuItems.size()) && Frame()) {
        DrawMenuBar(item);
        s_next = -1;
        SetMenuState(kMenuOpen, item);
        // An item without a pop-up is only highlighted; s_next stays -1 and the loop ends.
        if (HMENU popup = menu ? ::GetSubMenu(menu, item) : nullptr) {
            RECT window;
            Frame()->GetWindowRect(&window);
            Metrics m = GetMetrics();
            m_lastMouse = POINT{-1, -1};
            // The pop-up opens with its first command selected.
            Frame()->PostMessage(WM_KEYDOWN, VK_DOWN, 1);
            // Posted ahead of time, because RunPopup blocks: the keys wait in the queue until the
            // menu's own message loop reads them.
            Frame()->PostMessage(WM_KEYUP, VK_DOWN, 1);
            // The bar sees the pop-up's input while it is open (Left, Right, Esc, the pointer).
            auto previous = kovanta::ui::SetMenuMessageFilter(
                [](MSG* msg) { return s_attached && s_attached->FilterMenuMessage(msg); });
            RunPopup(popup, TPM_RIGHTBUTTON, window.left + m_menuItems[size_t(item)].left,
                     window.top + m.captionHeight + m.menuHeight);
            // Restored after each pop-up, so the bar's filter does not act on menus opened
            // elsewhere.
            kovanta::ui::SetMenuMessageFilter(std::move(previous));
        }
        if (m_escPressed) {
            s_hot = -1;
            m_escPressed = FALSE;
            SetMenuState(kMenuOff, -1);
        }
        s_hot = s_next;
        item = s_next;
    }
    // A chosen command or a click elsewhere ends the menu mode too: the bar is plain again.
    SetMenuState(kMenuOff, -1);
    // Needed besides the call above, which returns without drawing when a click has already set
    // the mode to off.
    DrawMenuBar(-1);
}

// Asks for the command as a return value, because entries of the system menu must reach the window
// as WM_SYSCOMMAND.
void CSkinFrameWnd::TrackSystemMenu() {
    if (!Frame()) return;
    HMENU menu = ::GetSystemMenu(Frame()->m_hWnd, FALSE);
    if (!menu) return;
    RECT window;
    Frame()->GetWindowRect(&window);
    UINT command = RunPopup(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, window.left + kIconLeft,
                            window.top + GetMetrics().captionHeight);
    // Zero means that the menu was left without a choice.
    if (command && Frame()) Frame()->PostMessage(WM_SYSCOMMAND, command, 0);
}

// Moves one item and wraps at both ends: of 4 items, left from 0 gives 3 and right from 3 gives 0.
// From -1, left gives 3 and right gives 0. An empty bar gives -1.
int CSkinFrameWnd::StepMenuItem(int* item, BOOL left) {
    EnsureMenuItems();
    const int count = int(m_menuItems.size());
    if (count == 0) {
        *item = -1;
        return -1;
    }
    if (left)
        *item = *item <= 0 ? count - 1 : *item - 1;
    else
        *item = *item >= count - 1 || *item < 0 ? 0 : *item + 1;
    return *item;
}

void CSkinFrameWnd::SwitchMenuItem(int item) {
    // Closing the open pop-up ends its tracking; the bar then opens `item`'s (none for -1).
    if (Frame()) Frame()->PostMessage(WM_CANCELMODE, 0, 0);
    // s_next tells TrackMenuBar what to open; s_hot moves as well, so a second arrow key that
    // comes before the pop-up has closed steps on from the new item.
    s_hot = s_next = item;
}

// TRUE keeps the message from the open pop-up. msg->pt is in screen coordinates and is made
// relative to the window before HitTestMenuBar.
BOOL CSkinFrameWnd::FilterMenuMessage(const MSG* msg) {
    if (!Frame()) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
            if (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT) {
                int item = s_hot;
                SwitchMenuItem(StepMenuItem(&item, msg->wParam == VK_LEFT));
                return TRUE;
            }
            // Only noted: the menu must still get Esc to close itself, and TrackMenuBar reads the
            // flag afterwards.
            if (msg->wParam == VK_ESCAPE) m_escPressed = TRUE;
            return FALSE;
        case WM_MOUSEMOVE: {
            // Windows can send WM_MOUSEMOVE without any movement; a repeated position must not
            // switch items.
            if (msg->pt.x == m_lastMouse.x && msg->pt.y == m_lastMouse.y) return FALSE;
            m_lastMouse = msg->pt;
            RECT window;
            Frame()->GetWindowRect(&window);
            int item = HitTestMenuBar(POINT{msg->pt.x - window.left, msg->pt.y - window.top});
            if (item >= 0 && item != s_hot) SwitchMenuItem(item);
            return FALSE;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            RECT window;
            Frame()->GetWindowRect(&window);
            int item = HitTestMenuBar(POINT{msg->pt.x - window.left, msg->pt.y - window.top});
            if (item >= 0 && item == s_hot) {
                // A click on the open item closes its pop-up and ends the tracking.
                SwitchMenuItem(-1);
                return TRUE;
            }
            // Any other press drops the menu mode without drawing, as TrackMenuBar redraws the bar
            // at its end. The menu still gets the press.
            s_hot = -1;
            m_menuMode = kMenuOff;
            return FALSE;
        }
        default:
            return FALSE;
    }
}

// An unchanged mode returns at once, so while TrackMenuBar goes from one open item to the next it
// sets s_hot itself. For kMenuOff the item is ignored and the highlight removed; for other modes
// the caller does the drawing.
void CSkinFrameWnd::SetMenuState(int mode, int item) {
    if (mode == m_menuMode) return;
    if (mode == kMenuOff) {
        DrawMenuBar(-1);
        item = -1;
    }
    s_hot = item;
    m_menuMode = mode;
}

// Switches between no menu mode and the keyboard mode, which lights item 0 without opening it.
void CSkinFrameWnd::ToggleMenuMode() {
    DrawMenuBar(-1);
    if (m_menuMode == kMenuOff) {
        m_menuMode = kMenuKeyboard;
        s_hot = 0;
        DrawMenuBar(0);
    } else if (m_menuMode == kMenuKeyboard) {
        m_menuMode = kMenuOff;
        s_hot = -1;
    }
}

// Stores an entry for each item, so that an index here is a menu position and HandleMenuKey can
// compare the two counts.
void CSkinFrameWnd::BuildMenuMnemonics() {
    m_mnemonics.clear();
    HMENU menu = Frame() ? ::GetMenu(Frame()->m_hWnd) : nullptr;
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        ::GetMenuString(menu, UINT(i), buffer, int(sizeof buffer), MF_BYPOSITION);
        m_mnemonics.push_back(kovanta::ui::MenuMnemonic(buffer));
    }
}

// Lower-case letters are compared as capitals: 'f' (102) becomes 102 - 32 = 70, 'F'. Zero is
// refused, so it cannot match an entry that holds zero. The first matching item wins.
int CSkinFrameWnd::FindMenuMnemonic(unsigned ch) const {
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    if (ch == 0) return -1;
    for (size_t i = 0; i < m_mnemonics.size(); ++i)
        if (m_mnemonics[i] == ch) return int(i);
    return -1;
}

// TRUE means that the message was used here. The tests run in a fixed order: mouse buttons, Alt or
// F10 alone, the keys of the keyboard mode, Alt combinations, and last the remaining keys, which
// end the mode.
BOOL CSkinFrameWnd::HandleMenuKey(const MSG* msg) {
    // While a pop-up of the bar is open it has the keyboard (and the bar's filter sees it).
    if (!Frame() || m_menuMode == kMenuOpen) return FALSE;
    const UINT message = msg->message;
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) {
        // A click into a pane ends the keyboard mode.
        if (msg->hwnd != Frame()->m_hWnd && m_menuMode != kMenuOff) SetMenuState(kMenuOff, -1);
        return FALSE;
    }
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_KEYUP &&
        message != WM_SYSKEYUP)
        return FALSE;
    const UINT key = UINT(msg->wParam);
    const bool shift = (msg->lPrivate & MSGPRIV_SHIFT) || ::GetKeyState(VK_SHIFT) < 0;
    const bool control = (msg->lPrivate & MSGPRIV_CONTROL) || ::GetKeyState(VK_CONTROL) < 0;
    const bool altContext = (msg->lParam & KF_ALTDOWN_LPARAM) != 0;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // The menu may have been set or replaced since the mnemonics were collected.
    if (HMENU menu = ::GetMenu(Frame()->m_hWnd);
        int(m_mnemonics.size()) != std::max(0, menu ? ::GetMenuItemCount(menu) : 0))
        BuildMenuMnemonics();

    // F10 counts only without Shift, Ctrl or Alt, so a combination such as Shift+F10 keeps its own
    // meaning.
    const bool menuKey = key == VK_MENU || (key == VK_F10 && !shift && !control && !altContext);
    if (menuKey && message != WM_KEYUP) {
        if (message == WM_SYSKEYDOWN || message == WM_KEYDOWN) {
            // Alt released with no other key since it went down toggles the mode, as F10 does.
            const bool repeat = (msg->lParam & (LPARAM(1) << 30)) != 0;
            // Auto-repeat must not arm the flag again: in Alt+F the F clears it, and a repeated
            // Alt would otherwise make the release toggle the mode.
            if (!repeat) m_altAlone = TRUE;
        } else if (m_altAlone) {
            m_altAlone = FALSE;
            ToggleMenuMode();
        }
        return TRUE;
    }
    // Another key went down before the release, so that release must not toggle the mode.
    if (down) m_altAlone = FALSE;
    if (down && m_menuMode == kMenuKeyboard) {
        switch (key) {
            case VK_RETURN:
            case VK_UP:
            case VK_DOWN:
                TrackMenuBar(s_hot);
                return TRUE;
            case VK_ESCAPE:
                SetMenuState(kMenuOff, -1);
                return TRUE;
            case VK_LEFT:
            case VK_RIGHT: {
                int item = s_hot;
                StepMenuItem(&item, key == VK_LEFT);
                s_hot = item;
                DrawMenuBar(item);
                return TRUE;
            }
            default:
                break;
        }
    }
    // Ctrl with Alt makes an ordinary key (the accelerators use it).
    if (message == WM_SYSKEYDOWN && !control) {
        if (key == VK_SPACE) {
            TrackSystemMenu();
        } else if (key == VK_F4) {
            Frame()->PostMessage(WM_CLOSE, 0, 0);
        } else if (int item = FindMenuMnemonic(key); item >= 0) {
            TrackMenuBar(item);
        }
        // Alt with a key is used up here even when no item has that mnemonic, so the system's own
        // menu handling does not see it.
        return TRUE;
    }
    // A key without a use in the bar ends the keyboard mode and still goes on to the window.
    if (down && m_menuMode != kMenuOff) SetMenuState(kMenuOff, -1);
    return FALSE;
}

// Without a layout callback or a usable work area the window keeps its place. Otherwise the
// callback gets the new width and height first, and then the window is resized to fill the work
// area.
void CSkinFrameWnd::OnDisplayChange() {
    if (!Frame() || !m_defaultLayout) return;
    RECT work;
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return;
    const int w = work.right - work.left, h = work.bottom - work.top;
    if (w <= 0 || h <= 0) return;
    m_defaultLayout(w, h);
    Frame()->SetWindowPos(nullptr, work.left, work.top, w, h,
                          SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

BOOL CSkinFrameWnd::OnNcLButtonDown(int hit, int x, int y) {
    if (Frame() && hit == HTCAPTION) {
        RECT window;
        Frame()->GetWindowRect(&window);
        Metrics m = GetMetrics();
        POINT p{x - window.left, y - window.top};
        // Classify answers HTCAPTION for the menu bar as well, so the height decides which of the
        // two was pressed.
        if (p.y >= m.captionHeight && p.y < m.captionHeight + m.menuHeight) {
            // The menu bar: an item opens its pop-up; the rest of the bar moves the window.
            int item = HitTestMenuBar(p);
            if (item < 0) return FALSE;
            TrackMenuBar(item);
            return TRUE;
        }
    }
    if (Frame() && hit == HTSYSMENU) {
        TrackSystemMenu();
        return TRUE;
    }
    const char* click = "_CLICK";
    // Starting from plain faces leaves one button at most with a pressed look and gives m_maxFace
    // a single suffix.
    ResetFaces();
    // The press only arms a button; OnNcLButtonUp does the action.
    switch (hit) {
        case HTSKIN_MINIMIZE:
            m_minFace = Face(kSkinMinButton, click);
            m_minPressed = TRUE;
            break;
        case HTSKIN_MAXIMIZE:
            m_maxFace = Face(m_maxFace.GetString(), click);
            m_maxPressed = TRUE;
            break;
        case HTSKIN_CLOSE:
            m_closeFace = Face(kSkinCloseButton, click);
            m_closePressed = TRUE;
            break;
        default:
            return FALSE;
    }
    RepaintCaption();
    return TRUE;
}

// A button acts only if press and release hit the same one, so sliding off before letting go
// cancels it.
void CSkinFrameWnd::OnNcLButtonUp(int hit) {
    if (Frame()) {
        if (m_minPressed && hit == HTSKIN_MINIMIZE) {
            Frame()->ShowWindow(SW_MINIMIZE);
        } else if (m_maxPressed && hit == HTSKIN_MAXIMIZE) {
            if (!Frame()->IsZoomed()) {
                m_maxFace = kSkinRestoreButton;
                Frame()->ShowWindow(SW_MAXIMIZE);
            } else {
                m_maxFace = kSkinMaxButton;
                Frame()->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            }
        } else if (m_closePressed && hit == HTSKIN_CLOSE) {
            // Posted, so the window closes after this handler has finished with it.
            Frame()->PostMessage(WM_CLOSE, 0, 0);
        }
    }
    // Cleared whatever was hit, so an old press cannot pair with a later release.
    m_minPressed = m_maxPressed = m_closePressed = FALSE;
    ResetFaces();
    RepaintCaption();
}

// The DC must have its origin at the window's corner, not the client area's, since all rectangles
// here are in window coordinates.
void CSkinFrameWnd::Paint(CDC* dc, BOOL active) {
    if (!Frame()) return;
    RECT window;
    Frame()->GetWindowRect(&window);
    int w = window.right - window.left, h = window.bottom - window.top;
    PaintCaption(dc, w, active);
    PaintMenuBar(dc, w);
    PaintFrame(dc, w, h);
}

void CSkinFrameWnd::PaintCaption(CDC* dc, int w, BOOL active) {
    Metrics m = GetMetrics();
    const int hc = m.captionHeight;
    const bool zoomed = Frame()->IsZoomed();
    // A zoomed window has no outer border. Otherwise the strip is filled with the border colour
    // and the caption colour is laid inside it, 2 pixels in from each side.
    if (zoomed) {
        Fill(dc, 0, 0, w, hc, kCaptionFill);
    } else {
        Fill(dc, 0, 0, w, hc, kOuterBorder);
        Fill(dc, kEdge, kEdge, w - kEdge, hc - kEdge, kCaptionFill);
    }
    // Centred in height: a caption of 27 puts the icon at (27 - 16) / 2 = 5. Without an icon its
    // space stays empty, as the title still starts at 40.
    if (m_icon) ::DrawIconEx(dc->m_hDC, kIconLeft, (hc - kIconSize) / 2, m_icon, kIconSize, kIconSize,
                             0, nullptr, DI_NORMAL);
    for (auto [hit, face] : {std::pair{HTSKIN_CLOSE, &m_closeFace},
                             std::pair{HTSKIN_MAXIMIZE, &m_maxFace},
                             std::pair{HTSKIN_MINIMIZE, &m_minFace}}) {
        RECT r = ButtonRect(hit, w, m);
        g_skinMngr.DrawElement(dc, *face, r.left, r.top);
    }
    if (!m_captionStyle) m_captionStyle = std::make_unique<CCaptionStyle>();
    CFont* font = active ? m_captionStyle->GetActiveFont() : m_captionStyle->GetInactiveFont();
    CFont* old = dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kWhite);
    RECT minButton = ButtonRect(HTSKIN_MINIMIZE, w, m);
    // Stops 6 pixels before the minimize button, at 695 when that starts at 701; a longer title
    // ends in an ellipsis there.
    RECT title{kTitleLeft, 0, minButton.left - 2 - 4, hc};
    std::string text = Frame()->GetWindowText();
    // The title is the album's name as it is: an "&" in it is no mnemonic.
    dc->DrawText(text.c_str(), int(text.size()), &title,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc->SelectObject(old);
    if (zoomed)
        Fill(dc, 0, hc - 2, w, hc, kWhite);
    else
        Fill(dc, kEdge, hc - 2, w - kEdge, hc, kWhite);
}

// Sets the rectangles that both painting and hit testing use. Without a menu the list stays empty.
void CSkinFrameWnd::MeasureMenuItems(CDC* dc, int top, int bottom) {
    m_menuItems.clear();
    HMENU menu = ::GetMenu(Frame()->m_hWnd);
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    if (count <= 0) return;
    // Created only when there are items, so a non-empty m_menuItems means that m_menuStyle exists;
    // PaintMenuBar and PaintHighlight rely on this.
    if (!m_menuStyle) m_menuStyle = std::make_unique<CMenuStyle>();
    CFont* old = dc->SelectObject(m_menuStyle->GetActiveFont());
    int x = kIconLeft;
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        ::GetMenuString(menu, UINT(i), buffer, int(sizeof buffer), MF_BYPOSITION);
        std::string measured = buffer;
        // The mnemonic mark takes no width when drawn, so the first one is left out of the
        // measurement.
        if (size_t amp = measured.find('&'); amp != std::string::npos) measured.erase(amp, 1);
        RECT calc{0, 0, 0, 0};
        dc->DrawText(measured.c_str(), int(measured.size()), &calc, DT_CALCRECT | DT_NOCLIP);
        // Items touch: a text 30 wide makes the first item run from 20 to 70, and the next starts
        // at 70. Ending 2 pixels above the bottom keeps a highlight off the white line there.
        RECT item{x, top + 1, x + (calc.right - calc.left) + kMenuItemPadding, bottom - 2};
        m_menuItems.push_back(item);
        x = item.right;
    }
    dc->SelectObject(old);
}

// The keyboard can reach the bar before it was ever painted, so the items are measured here when
// their number differs from the menu's.
void CSkinFrameWnd::EnsureMenuItems() {
    if (!Frame()) return;
    HMENU menu = ::GetMenu(Frame()->m_hWnd);
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    if (int(m_menuItems.size()) == std::max(0, count)) return;
    HDC hdc = ::GetWindowDC(Frame()->m_hWnd);
    if (!hdc) return;
    Metrics m = GetMetrics();
    MeasureMenuItems(CDC::FromHandle(hdc), m.captionHeight, m.captionHeight + m.menuHeight);
    ::ReleaseDC(Frame()->m_hWnd, hdc);
}

void CSkinFrameWnd::PaintMenuBar(CDC* dc, int w) {
    Metrics m = GetMetrics();
    const int top = m.captionHeight, bottom = top + m.menuHeight;
    const bool zoomed = Frame()->IsZoomed();
    if (zoomed) {
        Fill(dc, 0, top, w, bottom, kMenuBarFill);
        Fill(dc, 0, bottom - 1, w, bottom, kWhite);
    } else {
        Fill(dc, 0, top, w, bottom, kOuterBorder);
        Fill(dc, kEdge, top, w - kEdge, bottom, kMenuBarFill);
        Fill(dc, kEdge, bottom - 1, w - kEdge, bottom, kWhite);
    }
    // Measured at each paint, so the rectangles follow a change in the menu's texts.
    MeasureMenuItems(dc, top, bottom);
    if (m_menuItems.empty()) return;
    HMENU menu = ::GetMenu(Frame()->m_hWnd);
    CFont* old = dc->SelectObject(m_menuStyle->GetActiveFont());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kWhite);
    for (size_t i = 0; i < m_menuItems.size(); ++i) {
        char buffer[256] = {};
        ::GetMenuString(menu, UINT(i), buffer, int(sizeof buffer), MF_BYPOSITION);
        // Drawn with its "&", so that the mnemonic is underlined.
        RECT item = m_menuItems[i];
        dc->DrawText(buffer, int(std::strlen(buffer)), &item,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc->SelectObject(old);
    // Comes last, because it covers the plain text already drawn for the same item.
    PaintHighlight(dc);
}

void CSkinFrameWnd::PaintHighlight(CDC* dc) {
    // -1 means no highlight; the upper check covers a menu that has lost items since one was lit.
    if (m_highlight < 0 || m_highlight >= int(m_menuItems.size())) return;
    HMENU menu = ::GetMenu(Frame()->m_hWnd);
    RECT item = m_menuItems[size_t(m_highlight)];
    // A white box with the item's text in black.
    Fill(dc, item.left, item.top, item.right, item.bottom, kWhite);
    char buffer[256] = {};
    ::GetMenuString(menu, UINT(m_highlight), buffer, int(sizeof buffer), MF_BYPOSITION);
    CFont* old = dc->SelectObject(m_menuStyle->GetActiveFont());
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(kWhite);
    dc->SetTextColor(0);
    dc->DrawText(buffer, int(std::strlen(buffer)), &item, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

// Paints at once instead of invalidating, so the highlight keeps up with the pointer and keys.
void CSkinFrameWnd::RedrawMenuBar() {
    if (!Frame() || !Frame()->m_hWnd) return;
    HDC hdc = ::GetWindowDC(Frame()->m_hWnd);
    if (!hdc) return;
    RECT window;
    Frame()->GetWindowRect(&window);
    PaintMenuBar(CDC::FromHandle(hdc), window.right - window.left);
    ::ReleaseDC(Frame()->m_hWnd, hdc);
}

void CSkinFrameWnd::DrawMenuBar(int item) {
    // Remembered, so that a later WM_NCPAINT draws the same item lit.
    m_highlight = item;
    RedrawMenuBar();
}

// Uses the same ClientInset as OnNcCalcSize, so the painted border ends where the client area
// begins.
void CSkinFrameWnd::PaintFrame(CDC* dc, int w, int h) {
    Metrics m = GetMetrics();
    RECT inner = ClientInset(w, h, m);
    const int top = m.captionHeight + m.menuHeight;
    // The side bands run down to h and include the corners, so the bottom band only fills the
    // space between them.
    Fill(dc, 0, top, inner.left, h, kFrameFill);
    Fill(dc, inner.right, top, w, h, kFrameFill);
    Fill(dc, inner.left, inner.bottom, inner.right, h, kFrameFill);
    // Painted over the bands, so that the outer border of the caption and menu bar continues
    // around the window; a zoomed window has none.
    if (!Frame()->IsZoomed()) {
        Fill(dc, 0, top, kEdge, h, kOuterBorder);
        Fill(dc, w - kEdge, top, w, h, kOuterBorder);
        Fill(dc, 0, h - kEdge, w, h, kOuterBorder);
    }
}
