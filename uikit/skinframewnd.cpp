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

const char* const kSkinMinButton = "IDB_SKIN_MIN_BUTTON";
const char* const kSkinMaxButton = "IDB_SKIN_MAX_BUTTON";
const char* const kSkinRestoreButton = "IDB_SKIN_RESTORE_BUTTON";
const char* const kSkinCloseButton = "IDB_SKIN_CLOSE_BUTTON";

namespace {

constexpr COLORREF kCaptionFill = 0x9A6735;
constexpr COLORREF kOuterBorder = 0xE35400;
constexpr COLORREF kMenuBarFill = 0xCD9A68;
constexpr COLORREF kFrameFill = 0xDAB299;
constexpr COLORREF kWhite = 0xFFFFFF;

constexpr int kIconLeft = 20;
constexpr int kIconSize = 16;
constexpr int kTitleLeft = kIconLeft + kIconSize + 4;
constexpr int kButtonGap = 3;
constexpr int kEdge = 2;
constexpr int kCorner = 15;
constexpr int kMenuItemPadding = 20;

CString Face(const char* base, const char* state) { return CString((std::string(base) + state).c_str()); }

void Fill(CDC* dc, int l, int t, int r, int b, COLORREF c) {
    RECT rect{l, t, r, b};
    if (r > l && b > t) dc->FillSolidRect(&rect, c);
}

}  // namespace

CSkinFrameWnd* CSkinFrameWnd::s_attached = nullptr;
int CSkinFrameWnd::s_hot = -1;
int CSkinFrameWnd::s_next = -1;

CSkinFrameWnd::CSkinFrameWnd() { ResetFaces(); }

CSkinFrameWnd::~CSkinFrameWnd() {
    if (s_attached == this) s_attached = nullptr;
}

BOOL CSkinFrameWnd::Attach(CWnd* frame) {
    if (!frame || !frame->m_hWnd) return FALSE;
    m_frame = frame;
    s_attached = this;
    ResetFaces();
    return TRUE;
}

void CSkinFrameWnd::Detach() {
    m_frame = nullptr;
    if (s_attached == this) {
        s_attached = nullptr;
        s_hot = s_next = -1;
    }
}

CSkinFrameWnd::Metrics CSkinFrameWnd::GetMetrics() {
    Metrics m;
    int bw = std::max(0, g_skinMngr.GetElementWidth(kSkinMinButton));
    int bh = std::max(0, g_skinMngr.GetElementHeight(kSkinMinButton));
    m.button = SIZE{bw, bh};
    m.captionHeight = std::max(GetSystemMetrics(SM_CYCAPTION) + 2, bh + 6);
    m.menuHeight = GetSystemMetrics(SM_CYMENU);
    m.frame = std::max(kEdge, GetSystemMetrics(SM_CXFRAME));
    return m;
}

RECT CSkinFrameWnd::ClientInset(int w, int h, const Metrics& m) {
    return RECT{m.frame, m.captionHeight + m.menuHeight, std::max(m.frame, w - m.frame),
                std::max(m.captionHeight + m.menuHeight, h - m.frame)};
}

RECT CSkinFrameWnd::ButtonRect(int hit, int w, const Metrics& m) {
    int index = hit == HTSKIN_CLOSE ? 0 : hit == HTSKIN_MAXIMIZE ? 1 : 2;
    int left = w - m.button.cx - kButtonGap - index * (m.button.cx + kButtonGap);
    int top = m.captionHeight > m.button.cy ? (m.captionHeight - m.button.cy) / 2 : 0;
    return RECT{left, top, left + m.button.cx, top + m.button.cy};
}

int CSkinFrameWnd::Classify(int px, int py, int w, int h, const Metrics& m) {
    const bool l = px <= kEdge, l15 = px <= kCorner;
    const bool r = w - kEdge <= px && px <= w, r15 = w - kCorner <= px && px <= w;
    const bool t = py <= kEdge, t15 = py <= kCorner;
    const bool b = h - kEdge <= py && py <= h, b15 = h - kCorner <= py && py <= h;
    const bool inCaption = py >= 0 && py < m.captionHeight;
    const bool inMenu = py >= m.captionHeight && py < m.captionHeight + m.menuHeight;
    if (!inCaption && !inMenu && !l && !r && !t && !b) return HTCLIENT;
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
    return HTCAPTION;
}

void CSkinFrameWnd::ResetFaces() {
    m_minFace = kSkinMinButton;
    m_maxFace = m_frame && m_frame->IsZoomed() ? kSkinRestoreButton : kSkinMaxButton;
    m_closeFace = kSkinCloseButton;
}

void CSkinFrameWnd::RepaintCaption() {
    if (m_frame) {
        RECT window;
        m_frame->GetWindowRect(&window);
        RECT caption{0, 0, window.right - window.left, GetMetrics().captionHeight};
        m_frame->InvalidateRect(&caption, FALSE);
    }
}

int CSkinFrameWnd::OnNcHitTest(int x, int y) {
    CString oldMin = m_minFace, oldMax = m_maxFace, oldClose = m_closeFace;
    ResetFaces();
    int hit = HTNOWHERE;
    if (m_frame) {
        RECT window;
        m_frame->GetWindowRect(&window);
        if (x >= window.left && x < window.right && y >= window.top && y < window.bottom) {
            hit = Classify(x - window.left, y - window.top, window.right - window.left,
                           window.bottom - window.top, GetMetrics());
        }
    }
    const char* over = "_OVER";
    if (hit == HTSKIN_CLOSE) m_closeFace = Face(kSkinCloseButton, over);
    if (hit == HTSKIN_MAXIMIZE) m_maxFace = Face(m_maxFace.GetString(), over);
    if (hit == HTSKIN_MINIMIZE) m_minFace = Face(kSkinMinButton, over);
    if (m_minFace != oldMin || m_maxFace != oldMax || m_closeFace != oldClose) RepaintCaption();
    return hit;
}

int CSkinFrameWnd::HitTestMenuBar(POINT p) const {
    for (size_t i = 0; i < m_menuItems.size(); ++i) {
        const RECT& r = m_menuItems[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return int(i);
    }
    return -1;
}

void CSkinFrameWnd::OnNcMouseMove(int hit, int x, int y) {
    if (!m_frame) return;
    m_lastMouse = POINT{x, y};
    RECT window;
    m_frame->GetWindowRect(&window);
    const Metrics m = GetMetrics();
    const POINT p{x - window.left, y - window.top};
    const bool inBar = p.y >= m.captionHeight && p.y < m.captionHeight + m.menuHeight &&
                       p.x >= 0 && p.x < window.right - window.left;
    const int item = inBar || hit == HTSYSMENU ? HitTestMenuBar(p) : -1;
    if (item < 0) {
        if (s_hot >= 0 || m_highlight >= 0) {
            DrawMenuBar(-1);
            s_hot = -1;
        }
    } else if (item != s_hot) {
        s_hot = item;
        DrawMenuBar(item);
    }
}

void CSkinFrameWnd::OnMouseMove() {
    if (s_hot >= 0 && m_menuMode == kMenuOff) {
        DrawMenuBar(-1);
        s_hot = -1;
    }
}

UINT CSkinFrameWnd::RunPopup(HMENU popup, UINT flags, int x, int y) {
    return UINT(::TrackPopupMenu(popup, flags, x, y, 0, m_frame->m_hWnd, nullptr));
}

void CSkinFrameWnd::TrackMenuBar(int item) {
    if (!m_frame) return;
    EnsureMenuItems();
    HMENU menu = ::GetMenu(m_frame->m_hWnd);
    s_hot = item;
    while (item >= 0 && item < int(m_menuItems.size()) && m_frame) {
        DrawMenuBar(item);
        s_next = -1;
        SetMenuState(kMenuOpen, item);
        if (HMENU popup = menu ? ::GetSubMenu(menu, item) : nullptr) {
            RECT window;
            m_frame->GetWindowRect(&window);
            Metrics m = GetMetrics();
            m_lastMouse = POINT{-1, -1};
            // The pop-up opens with its first command selected.
            m_frame->PostMessage(WM_KEYDOWN, VK_DOWN, 1);
            m_frame->PostMessage(WM_KEYUP, VK_DOWN, 1);
            // The bar sees the pop-up's input while it is open (Left, Right, Esc, the pointer).
            auto previous = kovanta::ui::SetMenuMessageFilter(
                [](MSG* msg) { return s_attached && s_attached->FilterMenuMessage(msg); });
            RunPopup(popup, TPM_RIGHTBUTTON, window.left + m_menuItems[size_t(item)].left,
                     window.top + m.captionHeight + m.menuHeight);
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
    DrawMenuBar(-1);
}

void CSkinFrameWnd::TrackSystemMenu() {
    if (!m_frame) return;
    HMENU menu = ::GetSystemMenu(m_frame->m_hWnd, FALSE);
    if (!menu) return;
    RECT window;
    m_frame->GetWindowRect(&window);
    UINT command = RunPopup(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, window.left + kIconLeft,
                            window.top + GetMetrics().captionHeight);
    if (command && m_frame) m_frame->PostMessage(WM_SYSCOMMAND, command, 0);
}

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
    if (m_frame) m_frame->PostMessage(WM_CANCELMODE, 0, 0);
    s_hot = s_next = item;
}

BOOL CSkinFrameWnd::FilterMenuMessage(const MSG* msg) {
    if (!m_frame) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
            if (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT) {
                int item = s_hot;
                SwitchMenuItem(StepMenuItem(&item, msg->wParam == VK_LEFT));
                return TRUE;
            }
            if (msg->wParam == VK_ESCAPE) m_escPressed = TRUE;
            return FALSE;
        case WM_MOUSEMOVE: {
            if (msg->pt.x == m_lastMouse.x && msg->pt.y == m_lastMouse.y) return FALSE;
            m_lastMouse = msg->pt;
            RECT window;
            m_frame->GetWindowRect(&window);
            int item = HitTestMenuBar(POINT{msg->pt.x - window.left, msg->pt.y - window.top});
            if (item >= 0 && item != s_hot) SwitchMenuItem(item);
            return FALSE;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            RECT window;
            m_frame->GetWindowRect(&window);
            int item = HitTestMenuBar(POINT{msg->pt.x - window.left, msg->pt.y - window.top});
            if (item >= 0 && item == s_hot) {
                // A click on the open item closes its pop-up and ends the tracking.
                SwitchMenuItem(-1);
                return TRUE;
            }
            s_hot = -1;
            m_menuMode = kMenuOff;
            return FALSE;
        }
        default:
            return FALSE;
    }
}

void CSkinFrameWnd::SetMenuState(int mode, int item) {
    if (mode == m_menuMode) return;
    if (mode == kMenuOff) {
        DrawMenuBar(-1);
        item = -1;
    }
    s_hot = item;
    m_menuMode = mode;
}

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

void CSkinFrameWnd::BuildMenuMnemonics() {
    m_mnemonics.clear();
    HMENU menu = m_frame ? ::GetMenu(m_frame->m_hWnd) : nullptr;
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        ::GetMenuString(menu, UINT(i), buffer, int(sizeof buffer), MF_BYPOSITION);
        m_mnemonics.push_back(kovanta::ui::MenuMnemonic(buffer));
    }
}

int CSkinFrameWnd::FindMenuMnemonic(unsigned ch) const {
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    if (ch == 0) return -1;
    for (size_t i = 0; i < m_mnemonics.size(); ++i)
        if (m_mnemonics[i] == ch) return int(i);
    return -1;
}

BOOL CSkinFrameWnd::HandleMenuKey(const MSG* msg) {
    // While a pop-up of the bar is open it has the keyboard (and the bar's filter sees it).
    if (!m_frame || m_menuMode == kMenuOpen) return FALSE;
    const UINT message = msg->message;
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) {
        // A click into a pane ends the keyboard mode.
        if (msg->hwnd != m_frame->m_hWnd && m_menuMode != kMenuOff) SetMenuState(kMenuOff, -1);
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
    if (HMENU menu = ::GetMenu(m_frame->m_hWnd);
        int(m_mnemonics.size()) != std::max(0, menu ? ::GetMenuItemCount(menu) : 0))
        BuildMenuMnemonics();

    const bool menuKey = key == VK_MENU || (key == VK_F10 && !shift && !control && !altContext);
    if (menuKey && message != WM_KEYUP) {
        if (message == WM_SYSKEYDOWN || message == WM_KEYDOWN) {
            // Alt released with no other key since it went down toggles the mode, as F10 does.
            const bool repeat = (msg->lParam & (LPARAM(1) << 30)) != 0;
            if (!repeat) m_altAlone = TRUE;
        } else if (m_altAlone) {
            m_altAlone = FALSE;
            ToggleMenuMode();
        }
        return TRUE;
    }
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
            m_frame->PostMessage(WM_CLOSE, 0, 0);
        } else if (int item = FindMenuMnemonic(key); item >= 0) {
            TrackMenuBar(item);
        }
        return TRUE;
    }
    if (down && m_menuMode != kMenuOff) SetMenuState(kMenuOff, -1);
    return FALSE;
}

void CSkinFrameWnd::OnDisplayChange() {
    if (!m_frame || !m_defaultLayout) return;
    RECT work;
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return;
    const int w = work.right - work.left, h = work.bottom - work.top;
    if (w <= 0 || h <= 0) return;
    m_defaultLayout(w, h);
    m_frame->SetWindowPos(nullptr, work.left, work.top, w, h,
                          SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

BOOL CSkinFrameWnd::OnNcLButtonDown(int hit, int x, int y) {
    if (m_frame && hit == HTCAPTION) {
        RECT window;
        m_frame->GetWindowRect(&window);
        Metrics m = GetMetrics();
        POINT p{x - window.left, y - window.top};
        if (p.y >= m.captionHeight && p.y < m.captionHeight + m.menuHeight) {
            // The menu bar: an item opens its pop-up; the rest of the bar moves the window.
            int item = HitTestMenuBar(p);
            if (item < 0) return FALSE;
            TrackMenuBar(item);
            return TRUE;
        }
    }
    if (m_frame && hit == HTSYSMENU) {
        TrackSystemMenu();
        return TRUE;
    }
    const char* click = "_CLICK";
    ResetFaces();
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

void CSkinFrameWnd::OnNcLButtonUp(int hit) {
    if (m_frame) {
        if (m_minPressed && hit == HTSKIN_MINIMIZE) {
            m_frame->ShowWindow(SW_MINIMIZE);
        } else if (m_maxPressed && hit == HTSKIN_MAXIMIZE) {
            if (!m_frame->IsZoomed()) {
                m_maxFace = kSkinRestoreButton;
                m_frame->ShowWindow(SW_MAXIMIZE);
            } else {
                m_maxFace = kSkinMaxButton;
                m_frame->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            }
        } else if (m_closePressed && hit == HTSKIN_CLOSE) {
            m_frame->PostMessage(WM_CLOSE, 0, 0);
        }
    }
    m_minPressed = m_maxPressed = m_closePressed = FALSE;
    ResetFaces();
    RepaintCaption();
}

void CSkinFrameWnd::Paint(CDC* dc, BOOL active) {
    if (!m_frame) return;
    m_active = active;
    RECT window;
    m_frame->GetWindowRect(&window);
    int w = window.right - window.left, h = window.bottom - window.top;
    PaintCaption(dc, w, active);
    PaintMenuBar(dc, w);
    PaintFrame(dc, w, h);
}

void CSkinFrameWnd::PaintCaption(CDC* dc, int w, BOOL active) {
    Metrics m = GetMetrics();
    const int hc = m.captionHeight;
    const bool zoomed = m_frame->IsZoomed();
    if (zoomed) {
        Fill(dc, 0, 0, w, hc, kCaptionFill);
    } else {
        Fill(dc, 0, 0, w, hc, kOuterBorder);
        Fill(dc, kEdge, kEdge, w - kEdge, hc - kEdge, kCaptionFill);
    }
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
    RECT title{kTitleLeft, 0, minButton.left - 2 - 4, hc};
    std::string text = m_frame->GetWindowText();
    dc->DrawText(text.c_str(), int(text.size()), &title,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc->SelectObject(old);
    if (zoomed)
        Fill(dc, 0, hc - 2, w, hc, kWhite);
    else
        Fill(dc, kEdge, hc - 2, w - kEdge, hc, kWhite);
}

void CSkinFrameWnd::MeasureMenuItems(CDC* dc, int top, int bottom) {
    m_menuItems.clear();
    HMENU menu = ::GetMenu(m_frame->m_hWnd);
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    if (count <= 0) return;
    if (!m_menuStyle) m_menuStyle = std::make_unique<CMenuStyle>();
    CFont* old = dc->SelectObject(m_menuStyle->GetActiveFont());
    int x = kIconLeft;
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        ::GetMenuString(menu, UINT(i), buffer, int(sizeof buffer), MF_BYPOSITION);
        std::string measured = buffer;
        if (size_t amp = measured.find('&'); amp != std::string::npos) measured.erase(amp, 1);
        RECT calc{0, 0, 0, 0};
        dc->DrawText(measured.c_str(), int(measured.size()), &calc, DT_CALCRECT | DT_NOCLIP);
        RECT item{x, top + 1, x + (calc.right - calc.left) + kMenuItemPadding, bottom - 2};
        m_menuItems.push_back(item);
        x = item.right;
    }
    dc->SelectObject(old);
}

void CSkinFrameWnd::EnsureMenuItems() {
    if (!m_frame) return;
    HMENU menu = ::GetMenu(m_frame->m_hWnd);
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    if (int(m_menuItems.size()) == std::max(0, count)) return;
    HDC hdc = ::GetWindowDC(m_frame->m_hWnd);
    if (!hdc) return;
    Metrics m = GetMetrics();
    MeasureMenuItems(CDC::FromHandle(hdc), m.captionHeight, m.captionHeight + m.menuHeight);
    ::ReleaseDC(m_frame->m_hWnd, hdc);
}

void CSkinFrameWnd::PaintMenuBar(CDC* dc, int w) {
    Metrics m = GetMetrics();
    const int top = m.captionHeight, bottom = top + m.menuHeight;
    const bool zoomed = m_frame->IsZoomed();
    if (zoomed) {
        Fill(dc, 0, top, w, bottom, kMenuBarFill);
        Fill(dc, 0, bottom - 1, w, bottom, kWhite);
    } else {
        Fill(dc, 0, top, w, bottom, kOuterBorder);
        Fill(dc, kEdge, top, w - kEdge, bottom, kMenuBarFill);
        Fill(dc, kEdge, bottom - 1, w - kEdge, bottom, kWhite);
    }
    MeasureMenuItems(dc, top, bottom);
    if (m_menuItems.empty()) return;
    HMENU menu = ::GetMenu(m_frame->m_hWnd);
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
    PaintHighlight(dc);
}

void CSkinFrameWnd::PaintHighlight(CDC* dc) {
    if (m_highlight < 0 || m_highlight >= int(m_menuItems.size())) return;
    HMENU menu = ::GetMenu(m_frame->m_hWnd);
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

void CSkinFrameWnd::RedrawMenuBar() {
    if (!m_frame || !m_frame->m_hWnd) return;
    HDC hdc = ::GetWindowDC(m_frame->m_hWnd);
    if (!hdc) return;
    RECT window;
    m_frame->GetWindowRect(&window);
    PaintMenuBar(CDC::FromHandle(hdc), window.right - window.left);
    ::ReleaseDC(m_frame->m_hWnd, hdc);
}

void CSkinFrameWnd::DrawMenuBar(int item) {
    m_highlight = item;
    RedrawMenuBar();
}

void CSkinFrameWnd::PaintFrame(CDC* dc, int w, int h) {
    Metrics m = GetMetrics();
    RECT inner = ClientInset(w, h, m);
    const int top = m.captionHeight + m.menuHeight;
    Fill(dc, 0, top, inner.left, h, kFrameFill);
    Fill(dc, inner.right, top, w, h, kFrameFill);
    Fill(dc, inner.left, inner.bottom, inner.right, h, kFrameFill);
    if (!m_frame->IsZoomed()) {
        Fill(dc, 0, top, kEdge, h, kOuterBorder);
        Fill(dc, w - kEdge, top, w, h, kOuterBorder);
        Fill(dc, 0, h - kEdge, w, h, kOuterBorder);
    }
}
