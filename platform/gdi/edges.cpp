// The frames that controls draw around their items: the dotted focus frame and the raised,
// sunken and etched edges in the system's 3-D colours.

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"
#include "platform/gdi/syscolor.h"

namespace kovanta::gdi {
namespace {

// One ring of an edge, one logical unit wide: the left and top sides in `topLeft`, the right and
// bottom sides in `bottomRight`, each only where `flags` asks for it.
void DrawRing(HDC dc, const RECT& r, UINT flags, int topLeft, int bottomRight) {
    const HBRUSH light = ::GetSysColorBrush(topLeft);
    const HBRUSH dark = ::GetSysColorBrush(bottomRight);
    auto fill = [dc](int l, int t, int rr, int b, HBRUSH brush) {
        const RECT side{l, t, rr, b};
        ::FillRect(dc, &side, brush);
    };
    if (flags & BF_LEFT) fill(r.left, r.top, r.left + 1, r.bottom, light);
    if (flags & BF_TOP) fill(r.left, r.top, r.right, r.top + 1, light);
    if (flags & BF_RIGHT) fill(r.right - 1, r.top, r.right, r.bottom, dark);
    if (flags & BF_BOTTOM) fill(r.left, r.bottom - 1, r.right, r.bottom, dark);
}

// Moves in the sides of `flags` by one unit.
void Shrink(RECT& r, UINT flags) {
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

// The colours of one ring: {top-left, bottom-right}, or {-1, -1} when the ring is not drawn.
struct RingColours {
    int topLeft = -1;
    int bottomRight = -1;
};

RingColours Outer(UINT edge, UINT flags) {
    if (!(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER))) return {};
    if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT) return {COLOR_3DSHADOW, COLOR_3DSHADOW};
    if (edge & BDR_RAISEDOUTER) return {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {COLOR_3DSHADOW, COLOR_3DHILIGHT};
}

RingColours Inner(UINT edge, UINT flags) {
    if (!(edge & (BDR_RAISEDINNER | BDR_SUNKENINNER))) return {};
    if (flags & BF_MONO) return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT) return {COLOR_3DFACE, COLOR_3DFACE};
    if (edge & BDR_RAISEDINNER) return {COLOR_3DHILIGHT, COLOR_3DSHADOW};
    return {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    Dc* dc = FindDc(handle);
    if (!dc || !rect) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    // Every other logical pixel of the one-unit ring, starting at the top-left corner.
    QRegion dots;
    auto dot = [&](int x, int y) {
        if (((x - rect->left) + (y - rect->top)) % 2 == 0)
            dots += dc->ToDeviceRect(RECT{x, y, x + 1, y + 1});
    };
    for (int x = rect->left; x < rect->right; ++x) {
        dot(x, rect->top);
        if (rect->bottom - 1 > rect->top) dot(x, rect->bottom - 1);
    }
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        dot(rect->left, y);
        if (rect->right - 1 > rect->left) dot(rect->right - 1, y);
    }
    ApplyRop(*dc, dots, BrushSampler(), 0x55);
    return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (!FindDc(dc) || !rect) return FALSE;
    RECT r = *rect;
    for (const RingColours ring : {Outer(edge, flags), Inner(edge, flags)}) {
        if (ring.topLeft < 0) continue;
        DrawRing(dc, r, flags, ring.topLeft, ring.bottomRight);
        Shrink(r, flags);
    }
    if (flags & BF_MIDDLE) ::FillRect(dc, &r, ::GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}
