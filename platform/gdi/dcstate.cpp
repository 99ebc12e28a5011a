// The state a device context keeps for drawing: its clipping region, its mapping of logical to
// device units, and its attributes (colours, modes, brush origin).

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdiimpl.h"

using namespace kovanta::gdi;

// Clipping.

int SelectClipRgn(HDC handle, HRGN region) {
    // Returns the complexity of the clip that results, not of the region passed in, and ERROR for
    // an unknown DC or region, in which case the old clip stays.
    Dc* dc = FindDc(handle);
    if (!dc) return ERROR;
    if (!region) {
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    Region* r = Find<Region>(region, Kind::Region);
    if (!r) return ERROR;
    dc->state.clip = r->region;  // a copy: the caller may delete the region at once
    return RegionComplexity(dc->EffectiveClip());
}

// Narrows the clip to a rectangle in logical units. The rectangle is converted with the mapping in
// force now and kept in device units, so a later change of mapping does not move the clip.
// Starting from EffectiveClip gives a region to cut even when no clip has been selected.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(handle);
    if (!dc) return ERROR;
    const QRect r = dc->ToDeviceRect(RECT{left, top, right, bottom});
    dc->state.clip = dc->EffectiveClip().intersected(r);
    return RegionComplexity(*dc->state.clip);
}

// Works like IntersectClipRect but cuts the rectangle out. The subtraction needs a starting area,
// which is why it begins with EffectiveClip and not with state.clip, which may be unset.
int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(handle);
    if (!dc) return ERROR;
    const QRect r = dc->ToDeviceRect(RECT{left, top, right, bottom});
    dc->state.clip = dc->EffectiveClip().subtracted(r);
    return RegionComplexity(*dc->state.clip);
}

int GetClipBox(HDC handle, RECT* rect) {
    Dc* dc = FindDc(handle);
    if (!dc || !rect) return ERROR;
    QRegion clip = dc->EffectiveClip();
    // An information DC is measured by its device capabilities, so its clip is replaced by the
    // full resolution before the box is taken.
    if (dc->kind == DcKind::Info)
        clip = QRegion(QRect(0, 0, dc->caps.horzRes, dc->caps.vertRes));
    const QRect box = clip.boundingRect();
    if (box.isEmpty()) {
        SetRectEmpty(rect);
        return NULLREGION;
    }
    const QPointF a = dc->ToLogical(box.left(), box.top());
    // QRect's right and bottom are inclusive, so one is added to get the outer edge. The mapping
    // may reverse an axis, hence the min and max below.
    const QPointF b = dc->ToLogical(box.right() + 1, box.bottom() + 1);
    // Rounding outwards makes the logical box enclose the whole device box. The tiny tolerance
    // absorbs floating-point noise: 2.9999999999 counts as 3 for the left side instead of dropping
    // to 2.
    rect->left = LONG(std::floor(std::min(a.x(), b.x()) + 1e-9));
    rect->top = LONG(std::floor(std::min(a.y(), b.y()) + 1e-9));
    rect->right = LONG(std::ceil(std::max(a.x(), b.x()) - 1e-9));
    rect->bottom = LONG(std::ceil(std::max(a.y(), b.y()) - 1e-9));
    return RegionComplexity(clip);
}

BOOL PtVisible(HDC handle, int x, int y) {
    Dc* dc = FindDc(handle);
    return dc && dc->EffectiveClip().contains(dc->ToDevicePoint(x, y));
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    Dc* dc = FindDc(handle);
    if (!dc || !rect || IsRectEmpty(rect)) return FALSE;
    return dc->EffectiveClip().intersects(dc->ToDeviceRect(*rect));
}

// Mapping.

int SetMapMode(HDC handle, int mode) {
    Dc* dc = FindDc(handle);
    if (!dc || (mode != MM_TEXT && mode != MM_ANISOTROPIC && mode != MM_ISOTROPIC)) return 0;
    const int old = dc->state.mapMode;
    dc->state.mapMode = mode;
    // Text mode is one to one, so both extents return to 1. The origins are kept, and SetPair
    // refuses to change the extents while this mode lasts.
    if (mode == MM_TEXT) {
        dc->state.windowExt = SIZE{1, 1};
        dc->state.viewportExt = SIZE{1, 1};
    }
    return old;
}

int GetMapMode(HDC handle) {
    Dc* dc = FindDc(handle);
    return dc ? dc->state.mapMode : 0;
}

namespace {

// The isotropic mode keeps one scale on both axes: the viewport extent gives way.
void AdjustIsotropic(Dc& dc) {
    if (dc.state.mapMode != MM_ISOTROPIC) return;
    SIZE& w = dc.state.windowExt;
    SIZE& v = dc.state.viewportExt;
    // A zero extent has no scale and would divide by zero below.
    if (w.cx == 0 || w.cy == 0 || v.cx == 0 || v.cy == 0) return;
    const double sx = std::abs(double(v.cx) / w.cx), sy = std::abs(double(v.cy) / w.cy);
    // The smaller scale wins, so the picture fits on both axes. A window of 100 x 100 with a
    // viewport of 200 x 50 has scales 2 and 0.5, and the viewport becomes 50 x 50. Signs survive,
    // which keeps a reversed axis reversed. The size first asked for is not remembered, so later
    // calls start from the reduced one.
    const double s = std::min(sx, sy);
    v.cx = LONG((v.cx < 0 ? -1 : 1) * std::lround(s * std::abs(w.cx)));
    v.cy = LONG((v.cy < 0 ? -1 : 1) * std::lround(s * std::abs(w.cy)));
}

// Shared body of the four origin and extent setters; `field` picks the member and `extent` turns
// on the rules for extents. The old value is handed out before those rules are tested, so `old` is
// filled even when the new pair is then ignored or refused.
template <class U>
BOOL SetPair(HDC handle, U DcState::*field, int x, int y, U* old, bool extent) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    U& value = dc->state.*field;
    if (old) *old = value;
    if (extent) {
        if (dc->state.mapMode == MM_TEXT) return TRUE;  // extents are fixed in text mode
        if (x == 0 || y == 0) return FALSE;
    }
    value = U{x, y};
    // Either extent can upset the common scale, so the adjustment follows both setters.
    if (extent) AdjustIsotropic(*dc);
    return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
    return SetPair(dc, &DcState::windowOrg, x, y, old, false);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
    return SetPair(dc, &DcState::windowExt, x, y, old, true);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    return SetPair(dc, &DcState::viewportOrg, x, y, old, false);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
    return SetPair(dc, &DcState::viewportExt, x, y, old, true);
}
// Adds to the current origin and leaves the write to SetViewportOrgEx, so `old` receives the
// origin from before the move.
BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, POINT* old) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    const POINT o = dc->state.viewportOrg;
    return SetViewportOrgEx(handle, o.x + dx, o.y + dy, old);
}
BOOL OffsetWindowOrgEx(HDC handle, int dx, int dy, POINT* old) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    const POINT o = dc->state.windowOrg;
    return SetWindowOrgEx(handle, o.x + dx, o.y + dy, old);
}
namespace {
// Shared body of the getters below. On failure `out` is left as it was.
template <class T>
BOOL ReadState(HDC handle, T DcState::*field, T* out) {
    Dc* dc = FindDc(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}
}  // namespace

BOOL GetWindowOrgEx(HDC dc, POINT* out) { return ReadState(dc, &DcState::windowOrg, out); }
BOOL GetWindowExtEx(HDC dc, SIZE* out) { return ReadState(dc, &DcState::windowExt, out); }
BOOL GetViewportOrgEx(HDC dc, POINT* out) { return ReadState(dc, &DcState::viewportOrg, out); }
BOOL GetViewportExtEx(HDC dc, SIZE* out) { return ReadState(dc, &DcState::viewportExt, out); }
BOOL GetCurrentPositionEx(HDC dc, POINT* out) { return ReadState(dc, &DcState::current, out); }
BOOL LPtoDP(HDC handle, POINT* points, int count) {
    Dc* dc = FindDc(handle);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i) {
        const QPoint p = dc->ToDevicePoint(points[i].x, points[i].y);
        points[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}
BOOL DPtoLP(HDC handle, POINT* points, int count) {
    Dc* dc = FindDc(handle);
    if (!dc || !points) return FALSE;
    // The results are rounded to the nearest logical unit, so a trip through LPtoDP and back can
    // lose detail when the scale is not one to one.
    for (int i = 0; i < count; ++i) {
        const QPointF p = dc->ToLogical(points[i].x, points[i].y);
        points[i] = POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
    }
    return TRUE;
}

// Attributes.

namespace {
// Stores a value and returns the previous one, or `failed` for an unknown DC. It checks nothing
// else, so the callers test the range first.
template <class T>
T SetField(HDC handle, T DcState::*field, T value, T failed) {
    Dc* dc = FindDc(handle);
    if (!dc) return failed;
    T old = dc->state.*field;
    dc->state.*field = value;
    return old;
}
template <class T>
T GetField(HDC handle, T DcState::*field, T failed) {
    Dc* dc = FindDc(handle);
    return dc ? dc->state.*field : failed;
}
}  // namespace

int SetBkMode(HDC dc, int mode) {
    // Zero is neither of the two modes, so it can report failure without being mistaken for an old
    // mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SetField(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return GetField(dc, &DcState::bkMode, 0); }
COLORREF SetBkColor(HDC dc, COLORREF c) {
    // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID, which
    // GetBkColor returns for an unknown DC.
    return SetField(dc, &DcState::bkColor, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return GetField(dc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC dc, COLORREF c) {
    return SetField(dc, &DcState::textColor, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return GetField(dc, &DcState::textColor, CLR_INVALID); }
int SetROP2(HDC dc, int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return SetField(dc, &DcState::rop2, rop2, 0);
}
int GetROP2(HDC dc) { return GetField(dc, &DcState::rop2, 0); }
int SetStretchBltMode(HDC dc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    // HALFTONE is the mode that makes DrawImage in dib.cpp filter a plain copy smoothly.
    return SetField(dc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return GetField(dc, &DcState::stretchMode, 0); }
int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return SetField(dc, &DcState::polyFillMode, mode, 0);
}
// Zero is a valid alignment, so failure is reported as all bits set.
UINT SetTextAlign(HDC dc, UINT align) { return SetField(dc, &DcState::textAlign, align, UINT(-1)); }
UINT GetTextAlign(HDC dc) { return GetField(dc, &DcState::textAlign, UINT(-1)); }
BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* old) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.brushOrg;
    dc->state.brushOrg = POINT{x, y};
    return TRUE;
}
