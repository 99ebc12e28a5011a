/*
 * Draws a progress bar and answers its messages. Creating the control registers the window classes
 * and makes a window of the progress bar's class; after that ProgressProc does the work on a
 * ProgressState belonging to that window. New positions, whether set, added or stepped, end in
 * MoveTo, which holds them inside the range and asks for a repaint only on a change. Painting
 * reads the same state and turns the position into a filled share of the client area.
 */
#include "platform/ui/progressctrl.h"

#include <algorithm>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Comes first because a window can only be created from a class that is already registered.
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("msctls_progress32", nullptr, style, rect, parent, id);
}

namespace kovanta::ui::detail {
namespace {

struct ProgressState : ControlState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

LRESULT RangeWords(const ProgressState* s) {
    return LRESULT(MAKELONG(WORD(s->low), WORD(s->high)));
}

// Moves the bar to `pos` (pulled into the range) and answers the position before.
LRESULT MoveTo(HWND hwnd, ProgressState* s, long long pos) {
    const int before = s->pos;
    // The range may be given reversed, and std::clamp needs its lower bound first, hence the min
    // and max. The 64-bit argument lets callers pass a sum that an int could not hold.
    s->pos = int(std::clamp<long long>(pos, std::min(s->low, s->high), std::max(s->low, s->high)));
    if (s->pos != before) ::InvalidateRect(hwnd, nullptr, FALSE);
    return before;
}

LRESULT SetRange(HWND hwnd, ProgressState* s, int low, int high) {
    const LRESULT before = RangeWords(s);
    if (low != s->low || high != s->high) {
        s->low = low;
        s->high = high;
        // Pulls the old position into the new range: 80 in 0 to 100 becomes 50 in 0 to 50. The
        // repaint after it is needed even when the position stays, since its share of the range
        // has changed.
        MoveTo(hwnd, s, s->pos);
        ::InvalidateRect(hwnd, nullptr, FALSE);
    }
    return before;
}

// A step beyond either end of the range comes back in from the other, keeping what went beyond.
LRESULT StepIt(HWND hwnd, ProgressState* s) {
    const long long span = (long long)s->high - s->low;
    long long pos = (long long)s->pos + s->step;
    // In 0 to 100, 95 plus a step of 10 gives 105 and lands on 5. Exactly 100 is not beyond the
    // end and stays, so a full bar can be seen.
    if (span > 0 && pos > s->high) pos = (pos - s->low) % span + s->low;
    // The remainder keeps the minus sign, so it counts down from the high end: 5 with a step of
    // -10 gives -5 and lands on 95.
    if (span > 0 && pos < s->low) pos = (pos - s->low) % span + s->high;
    return MoveTo(hwnd, s, pos);
}

void Paint(HWND hwnd, ProgressState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT r = paint.client();
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    CDC::FromHandle(dc)->Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW),
                                    ::GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT bar{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const long long span = (long long)s->high - s->low;
    // An empty or reversed range shows the edge without a bar, and the divisions below never meet
    // a zero span.
    if (span <= 0 || bar.right <= bar.left || bar.bottom <= bar.top) return;
    // Kept in 64 bits, as the product with the bar's length can exceed an int. Position 25 of 0 to
    // 100 fills 50 of 200 pixels.
    const long long done = (long long)s->pos - s->low;
    if (::GetWindowLongPtr(hwnd, GWL_STYLE) & PBS_VERTICAL)
        bar.top = bar.bottom - LONG(done * (bar.bottom - bar.top) / span);
    else
        bar.right = bar.left + LONG(done * (bar.right - bar.left) / span);
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_HIGHLIGHT));
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<ProgressState>(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case PBM_SETRANGE:
            return SetRange(hwnd, s, LOWORD(lParam), HIWORD(lParam));
        case PBM_SETRANGE32:
            return SetRange(hwnd, s, int(wParam), int(lParam));
        case PBM_GETRANGE:
            if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = {s->low, s->high};
            return wParam ? s->low : s->high;
        case PBM_SETPOS:
            return MoveTo(hwnd, s, int(wParam));
        case PBM_DELTAPOS:
            // The cast to int restores the sign of a negative delta, and the sum is widened before
            // MoveTo clamps it.
            return MoveTo(hwnd, s, (long long)s->pos + int(wParam));
        case PBM_GETPOS:
            return s->pos;
        case PBM_SETSTEP: {
            const int before = s->step;
            s->step = int(wParam);
            return before;
        }
        case PBM_STEPIT:
            return StepIt(hwnd, s);
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
