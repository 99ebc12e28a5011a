// Scroll bars of a window's frame: their ranges, pages and positions (SCROLLINFO), showing and
// hiding them as the client area changes, and scrolling the window's picture and children.

#include <algorithm>

#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"

namespace kovanta::ui::detail {

// The highest position of a bar: the last one at which the page still fits the range.
int MaxPosition(const SCROLLINFO& i) {
    return std::max(i.nMin, i.nMax - std::max(int(i.nPage) - 1, 0));
}

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

namespace {

DWORD BarStyle(int bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// WM_SIZE for a client area that changed with a scroll bar, and the uncovered part repainted.
void ClientChanged(HWND hwnd, const QRect& before) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    LayoutBars(d);
    const QRect after = ClientQRect(d);
    if (after.size() == before.size()) return;
    ApplyChildMasks(d);
    Invalidate(d, QRegion(after) - QRegion(before), true);
    d->reportedSize = after.size();
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(WORD(after.width()), WORD(after.height())));
}

void ShowBar(HWND hwnd, int bar, bool show) {
    WindowData* d = Find(hwnd);
    if (!d) return;
    const QRect before = ClientQRect(d);
    if (show) {
        d->style |= BarStyle(bar);
        BarWidget(d, bar);
    } else {
        d->style &= ~BarStyle(bar);
    }
    ClientChanged(hwnd, before);
}

}  // namespace

// SetScrollInfo: sets a bar's range, page and position (clamped); shows or hides the bar as the
// page needs it, unless SIF_DISABLENOSCROLL keeps it shown and disabled. Answers the position.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
    WindowData* d = Find(hwnd);
    if (!d || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    SCROLLINFO& i = d->bars[bar].info;
    if (info->fMask & SIF_RANGE) {
        i.nMin = info->nMin;
        i.nMax = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
        i.nPage = UINT(std::min<long long>(info->nPage, (long long)i.nMax - i.nMin + 1));
    }
    if (info->fMask & SIF_POS) i.nPos = info->nPos;
    i.nPos = std::clamp(i.nPos, i.nMin, MaxPosition(i));
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A bar is needed while the page does not cover the whole range.
        const bool needed = i.nMax > i.nMin && (i.nPage == 0 || int(i.nPage) <= i.nMax - i.nMin);
        if (info->fMask & SIF_DISABLENOSCROLL) {
            ShowBar(hwnd, bar, true);
            if ((d = Find(hwnd)))
                SetBarEnabled(d, bar, needed && !d->bars[bar].disabled);
        } else if (needed != bool(d->style & BarStyle(bar))) {
            ShowBar(hwnd, bar, needed);
        }
    }
    if (!(d = Find(hwnd))) return 0;
    SyncBar(d, bar);
    return d->bars[bar].info.nPos;
}

// GetScrollInfo: what SCROLLINFO asks of a bar.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    WindowData* d = Find(hwnd);
    if (!d || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    const SCROLLINFO& i = d->bars[bar].info;
    if (info->fMask & SIF_RANGE) {
        info->nMin = i.nMin;
        info->nMax = i.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = i.nPage;
    if (info->fMask & SIF_POS) info->nPos = i.nPos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = i.nTrackPos;
    return TRUE;
}

// SetScrollPos: moves a bar's thumb; answers the old position.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

// GetScrollPos: a bar's position.
int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

// SetScrollRange: sets a bar's range.
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
    return SetScrollInfo(hwnd, bar, &info, redraw) >= 0 && IsWindow(hwnd);
}

// GetScrollRange: a bar's range.
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
    if (min) *min = info.nMin;
    if (max) *max = info.nMax;
    return TRUE;
}

// EnableScrollBar: enables or disables a bar (ESB_DISABLE_BOTH) or both; answers whether that
// changed.
BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows) {
    WindowData* d = Find(hwnd);
    if (!d || (int(bars) != SB_HORZ && int(bars) != SB_VERT && int(bars) != SB_BOTH)) return FALSE;
    const bool disable = arrows == ESB_DISABLE_BOTH;
    bool changed = false;
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        if (int(bars) != SB_BOTH && int(bars) != bar) continue;
        ScrollBarState& state = d->bars[bar];
        changed = changed || state.disabled != disable;
        state.disabled = disable;
        SetBarEnabled(d, bar, !disable);
    }
    return changed ? TRUE : FALSE;
}

// ShowScrollBar: shows or hides a bar or both; the client area changes with them.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!Find(hwnd)) return FALSE;
    if (bar == SB_HORZ || bar == SB_BOTH) ShowBar(hwnd, SB_HORZ, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH) ShowBar(hwnd, SB_VERT, show != FALSE);
    return TRUE;
}

// ScrollWindow: moves the picture of the client area (or of `scrollRect`) by dx, dy and invalidates
// what it uncovers; without a rectangle the children move along.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    const QRect client = ClientQRect(d);
    const QRect area = scrollRect ? ToQRect(*scrollRect) & client : client;
    const QRect clip = clipRect ? ToQRect(*clipRect) & client : client;
    const QPoint delta(dx, dy);
    if (!area.isEmpty() && (dx || dy)) {
        ScrollBackingPixels(d, area, clip, delta);
        // Pending repaints move with the picture; what it uncovered needs painting.
        const QRegion pending = d->update & QRegion(area);
        d->update = (d->update - QRegion(area)) + pending.translated(delta).intersected(area);
        Invalidate(d, (QRegion(area) - QRegion(area.translated(delta))) & QRegion(clip), true);
        CopyToScreen(d, QRegion(area.translated(ClientOrigin(d))));
    }
    if (!scrollRect && (dx || dy)) {
        for (HWND child : ChildrenOf(hwnd)) {
            if (WindowData* c = Find(child)) {
                MoveWidget(c, WidgetPos(c) + delta);
                NotifyGeometry(child);
            }
        }
    }
    return TRUE;
}
