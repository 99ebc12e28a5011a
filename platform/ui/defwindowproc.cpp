// The default window procedure: what a window does with a message its own procedure leaves
// alone (texts, erasing, hit-testing, system commands, size and move reports, activation), and
// the caption and border drags it starts.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"

namespace kovanta::ui::detail {

Qt::Edges EdgesOf(int hit) {
    switch (hit) {
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

namespace {

// A caption or border press: once the pointer is dragged (DragSizeMove), the window manager
// moves or resizes the window when there is one; otherwise the window follows the mouse until
// the button comes up. With `keyboard` (the system menu's Move and Size) the arrow keys drive it
// instead (KeySizeMove). A maximized or minimized window keeps its place.
void BeginSizeMove(HWND hwnd, int hit, POINT start, bool keyboard) {
    WindowData* d = Find(hwnd);
    if (!d || (d->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    ThreadQueue& q = *d->queue;
    if (q.sizeMove.hwnd) return;
    const MINMAXINFO mmi = MinMaxInfo(hwnd);
    // The window manager holds the least size too when it takes the drag over.
    OfferMinimumSize(hwnd, mmi);
    ::SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    if (!(d = Find(hwnd))) return;
    RECT rect;
    GetWindowRect(hwnd, &rect);
    q.sizeMove = ThreadQueue::SizeMove{
        hwnd,      hit,   start,    rect, mmi.ptMinTrackSize, mmi.ptMaxTrackSize,
        !keyboard, false, keyboard, {}};
}

// The border a keyboard size moves: the first arrow of each direction picks the edge on its
// side (left or right, top or bottom), as a hit-test code of the edges picked so far.
int PickEdge(int hit, UINT vk) {
    Qt::Edges edges = EdgesOf(hit);
    if (vk == VK_LEFT && !(edges & Qt::RightEdge)) edges |= Qt::LeftEdge;
    if (vk == VK_RIGHT && !(edges & Qt::LeftEdge)) edges |= Qt::RightEdge;
    if (vk == VK_UP && !(edges & Qt::BottomEdge)) edges |= Qt::TopEdge;
    if (vk == VK_DOWN && !(edges & Qt::TopEdge)) edges |= Qt::BottomEdge;
    static constexpr struct {
        Qt::Edges edges;
        int hit;
    } kCodes[] = {{Qt::LeftEdge, HTLEFT},
                  {Qt::RightEdge, HTRIGHT},
                  {Qt::TopEdge, HTTOP},
                  {Qt::BottomEdge, HTBOTTOM},
                  {Qt::TopEdge | Qt::LeftEdge, HTTOPLEFT},
                  {Qt::TopEdge | Qt::RightEdge, HTTOPRIGHT},
                  {Qt::BottomEdge | Qt::LeftEdge, HTBOTTOMLEFT},
                  {Qt::BottomEdge | Qt::RightEdge, HTBOTTOMRIGHT}};
    for (const auto& c : kCodes)
        if (c.edges == edges) return c.hit;
    return hit;
}

}  // namespace

void KeySizeMove(ThreadQueue& q, UINT vk, bool fine) {
    ThreadQueue::SizeMove& m = q.sizeMove;
    const int step = fine ? 1 : kKeySizeMoveStep;
    int dx = 0, dy = 0;
    switch (vk) {
        case VK_LEFT:
            dx = -step;
            break;
        case VK_RIGHT:
            dx = step;
            break;
        case VK_UP:
            dy = -step;
            break;
        case VK_DOWN:
            dy = step;
            break;
        case VK_RETURN:
            FinishSizeMove(q);
            return;
        case VK_ESCAPE: {
            // Cancelled: the window goes back to where it was.
            const HWND hwnd = m.hwnd;
            const RECT r = m.startRect;
            AtQtBoundary([&] {
                SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            });
            FinishSizeMove(q);
            return;
        }
        default:
            return;
    }
    if (m.hit != HTCAPTION) {
        // Sizing: the first arrow towards a side picks that side's border and moves nothing.
        const int picked = PickEdge(m.hit, vk);
        if (picked != m.hit) {
            m.hit = picked;
            return;
        }
    }
    m.keyOffset.x += dx;
    m.keyOffset.y += dy;
    TrackSizeMove(q, QPoint(m.start.x + m.keyOffset.x, m.start.y + m.keyOffset.y));
}

void DragSizeMove(ThreadQueue& q, const QPoint& global) {
    ThreadQueue::SizeMove& m = q.sizeMove;
    if (std::abs(global.x() - m.start.x) <= kDragDistance &&
        std::abs(global.y() - m.start.y) <= kDragDistance)
        return;
    m.waitingForDrag = false;
    WindowData* d = Find(m.hwnd);
    if (d && StartSystemSizeMove(d, m.hit)) {
        m.systemPending = true;
        return;
    }
    TrackSizeMove(q, global);
}

void TrackSizeMove(ThreadQueue& q, const QPoint& global) {
    const ThreadQueue::SizeMove& m = q.sizeMove;
    const int dx = global.x() - m.start.x, dy = global.y() - m.start.y;
    RECT r = m.startRect;
    if (m.hit == HTCAPTION) {
        ::OffsetRect(&r, dx, dy);
    } else {
        const Qt::Edges edges = EdgesOf(m.hit);
        if (edges & Qt::LeftEdge) r.left += dx;
        if (edges & Qt::RightEdge) r.right += dx;
        if (edges & Qt::TopEdge) r.top += dy;
        if (edges & Qt::BottomEdge) r.bottom += dy;
        // The tracking limits hold; the edge that does not move stays where it was.
        const LONG width = std::clamp<LONG>(r.right - r.left, m.minTrack.x, m.maxTrack.x);
        const LONG height = std::clamp<LONG>(r.bottom - r.top, m.minTrack.y, m.maxTrack.y);
        if (edges & Qt::LeftEdge) {
            r.left = r.right - width;
        } else {
            r.right = r.left + width;
        }
        if (edges & Qt::TopEdge) {
            r.top = r.bottom - height;
        } else {
            r.bottom = r.top + height;
        }
    }
    const HWND hwnd = m.hwnd;
    AtQtBoundary([&] {
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void FinishSizeMove(ThreadQueue& q) {
    const HWND hwnd = q.sizeMove.hwnd;
    q.sizeMove = ThreadQueue::SizeMove{};
    AtQtBoundary([hwnd] { ::SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0); });
}

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

// DefWindowProc: the default handling of a message that a window procedure passes on.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowData* d = Find(hwnd);
    if (!d) return 0;
    switch (message) {
        case WM_NCCREATE:
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_ERASEBKGND: {
            // The class's background brush; a small number is a system colour plus one.
            HBRUSH brush = d->classBackground;
            if (!brush || !wParam) return 0;
            const auto value = reinterpret_cast<std::uintptr_t>(brush);
            if (value <= 64) brush = GetSysColorBrush(int(value) - 1);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            d->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            if (!d->parent) SetWidgetTitle(d, d->text);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<char*>(lParam);
            const size_t room = wParam;
            if (!out || room == 0) return 0;
            size_t n = std::min(d->text.size(), room - 1);
            // Never cut a character in half.
            while (n > 0 && n < d->text.size() &&
                   (static_cast<unsigned char>(d->text[n]) & 0xC0) == 0x80)
                --n;
            std::memcpy(out, d->text.data(), n);
            out[n] = '\0';
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(d->text.size());
        case WM_SETCURSOR: {
            if (d->parent && ::SendMessage(d->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            if (LOWORD(lParam) == HTCLIENT)
                ::SetCursor(d->classCursor ? d->classCursor : LoadCursor(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_NCHITTEST: {
            RECT r;
            GetWindowRect(hwnd, &r);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return HTNOWHERE;
            // The frame around the client area (and its scroll bars) is a border.
            const QRect inside =
                QRect(0, 0, r.right - r.left, r.bottom - r.top).marginsRemoved(d->frame);
            return inside.contains(x - r.left, y - r.top) ? HTCLIENT : HTBORDER;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Children pass these on to their parent.
            return d->parent ? ::SendMessage(d->parent, message, wParam, lParam) : 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    ::SendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                case SC_MOVE:
                case SC_SIZE:
                    // From the system menu: the arrow keys move the window or a border.
                    if (!d->parent) {
                        const POINT at = PointerPos();
                        BeginSizeMove(hwnd, (wParam & 0xFFF0) == SC_MOVE ? HTCAPTION : 0, at, true);
                    }
                    break;
                default:
                    break;
            }
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            const QSize size = ClientQRect(d).size();  // WM_SIZE tells the client area
            const QPoint pos(wp->x, wp->y);
            const UINT kind = IsZoomed(hwnd)   ? SIZE_MAXIMIZED
                              : IsIconic(hwnd) ? SIZE_MINIMIZED
                                               : SIZE_RESTORED;
            // Maximized or restored in place is a new size too (a minimized window keeps its
            // size and hears nothing).
            const bool newKind = kind != SIZE_MINIMIZED && kind != d->reportedSizeKind;
            if (size != d->reportedSize || newKind) {
                d->reportedSize = size;
                if (kind != SIZE_MINIMIZED) d->reportedSizeKind = kind;
                ::SendMessage(hwnd, WM_SIZE, kind,
                              MAKELPARAM(WORD(size.width()), WORD(size.height())));
            }
            d = Find(hwnd);
            if (d && pos != d->reportedPos) {
                d->reportedPos = pos;
                ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(wp->x), WORD(wp->y)));
            }
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                // Back from another application, the focus returns to the window inside that
                // had it; otherwise the window takes it (and passes it on itself).
                ThreadQueue& q = *d->queue;
                const HWND lost = std::exchange(q.lostFocus, nullptr);
                const bool back = lost && IsChild(hwnd, lost) && IsWindowVisible(lost) &&
                                  IsWindowEnabled(lost);
                ::SetFocus(back ? lost : hwnd);
            }
            return 0;
        case WM_NCACTIVATE:
            // The frame shows the new state; a window without WS_VISIBLE for the moment
            // changes its state without painting.
            if (d->style & WS_VISIBLE) MarkFrameDirty(d);
            return TRUE;
        case WM_NCLBUTTONDOWN: {
            const int hit = int(wParam);
            const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
            if (!d->parent && (hit == HTCAPTION || sizing)) {
                BeginSizeMove(hwnd, hit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, false);
            }
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            // A double click on the caption maximizes a window that has the box for it, or
            // restores it.
            if (!d->parent && wParam == HTCAPTION && (d->style & WS_MAXIMIZEBOX)) {
                ::SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE,
                              lParam);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            // A child lets its parent decide first.
            if (d->parent) {
                if (const LRESULT answer = ::SendMessage(d->parent, WM_MOUSEACTIVATE, wParam, lParam))
                    return answer;
            }
            return MA_ACTIVATE;
        default:
            return 0;
    }
}
