// Painting: the update region of a window, WM_PAINT and WM_NCPAINT, and the device contexts
// that draw into the window's backing image (BeginPaint, GetDC, GetWindowDC). Qt only copies
// that image to the screen.

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/msgtrace.h"
#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"

namespace kovanta::ui::detail {

// The non-client area needs painting (once the window shows).
void MarkFrameDirty(WindowData* d) {
    if (d->frame.isNull()) return;
    d->frameDirty = true;
    CopyToScreen(d);
    d->queue->Wake();
}

void Invalidate(WindowData* d, const QRegion& region, bool erase) {
    const QRegion clipped = region.intersected(ClientQRect(d));
    if (clipped.isEmpty()) return;
    d->update += clipped;
    d->erase = d->erase || erase;
    d->queue->Wake();
}

bool NeedsPaint(const WindowData* d) {
    return !d->update.isEmpty() || d->frameDirty;
}

void PaintFrame(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || !d->frameDirty || d->destroying || !Visible(d)) return;
    d->frameDirty = false;
    if (TraceOn(TraceChannel::Paint))
        TraceLine(TraceChannel::Paint, "frame %s", WindowName(hwnd).c_str());
    ::SendMessage(hwnd, WM_NCPAINT, 1, 0);  // 1: the whole frame
}

void ValidateAfterPaint(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d || d->update.isEmpty()) return;
    // Nobody painted: validate as the default painting would, so the message does not repeat.
    PAINTSTRUCT ps;
    ::BeginPaint(hwnd, &ps);
    ::EndPaint(hwnd, &ps);
}

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (kovanta::TraceOn(kovanta::TraceChannel::Paint)) {
        const QRect r = rect ? ToQRect(*rect) : ClientQRect(d);
        kovanta::TraceLine(kovanta::TraceChannel::Paint, "InvalidateRect %s (%d,%d %dx%d) erase=%d",
                           kovanta::ui::WindowName(hwnd).c_str(), r.x(), r.y(), r.width(),
                           r.height(), erase ? 1 : 0);
    }
    Invalidate(d, rect ? QRegion(ToQRect(*rect)) : QRegion(ClientQRect(d)), erase != FALSE);
    return TRUE;
}

// ValidateRect: takes a rectangle (all for null) out of the update region.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (rect) {
        d->update -= QRegion(ToQRect(*rect));
    } else {
        d->update = QRegion();
    }
    if (d->update.isEmpty()) d->erase = false;
    return TRUE;
}

namespace {

// A region handle with the shape of a QRegion.
HRGN RegionHandle(const QRegion& region) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (const QRect& r : region) {
        HRGN part = CreateRectRgn(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        CombineRgn(result, result, part, RGN_OR);
        DeleteObject(part);
    }
    return result;
}

// A device context on the client area's part of the backing image, clipped to `clip` (client
// coordinates) when it is not empty.
HDC BackingDC(WindowData* d, const QRegion& clip) {
    HDC dc = kovanta::CreateImageDC(ClientImage(d));
    if (dc && !clip.isEmpty()) {
        HRGN region = RegionHandle(clip);
        SelectClipRgn(dc, region);
        DeleteObject(region);
    }
    return dc;
}

}  // namespace

namespace kovanta::ui::detail {

void ClipToPainting(HWND hwnd, HDC dc) {
    const WindowData* d = Find(hwnd);
    if (!d || !dc) return;
    HRGN region = RegionHandle(d->painting.translated(ClientOrigin(d)));
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

}  // namespace kovanta::ui::detail

// GetUpdateRect: the bounds of the update region; with `erase`, sends the pending WM_ERASEBKGND.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (rect) *rect = d->update.isEmpty() ? RECT{0, 0, 0, 0} : ToRect(d->update.boundingRect());
    if (erase && d->erase && !d->update.isEmpty()) {
        d->erase = false;
        HDC dc = BackingDC(d, d->update);
        ::SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc), 0);
        if (dc) DeleteDC(dc);
    }
    d = Find(hwnd);
    return d && !d->update.isEmpty() ? TRUE : FALSE;
}

// UpdateWindow: paints the frame and the update region now, when the window shows.
BOOL UpdateWindow(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    PaintFrame(hwnd);
    if (!(d = Find(hwnd))) return FALSE;
    if (!d->update.isEmpty() && Visible(d)) {
        ::SendMessage(hwnd, WM_PAINT, 0, 0);
        ValidateAfterPaint(hwnd);
    }
    return TRUE;
}

// RedrawWindow: invalidates, validates and paints as the RDW_ flags say, children too with
// RDW_ALLCHILDREN.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE)) MarkFrameDirty(d);
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & RDW_ALLCHILDREN) {
        for (HWND child : ChildrenOf(hwnd)) RedrawWindow(child, nullptr, nullptr, flags);
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}


// BeginPaint: starts a WM_PAINT: takes the update region, erases when asked and answers a device
// context on the backing image clipped to that region.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowData* d = Find(hwnd);
    if (!d || !ps) return nullptr;
    const QRegion region = d->update;
    const bool erase = d->erase;
    d->update = QRegion();
    d->erase = false;
    d->painting = region;
    if (d->paintDC) DeleteDC(d->paintDC);  // a paint that never ended
    d->paintDC = BackingDC(d, region);
    // An empty region paints nothing.
    if (region.isEmpty() && d->paintDC) IntersectClipRect(d->paintDC, 0, 0, 0, 0);
    ps->hdc = d->paintDC;
    ps->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : ToRect(region.boundingRect());
    ps->fErase = FALSE;
    if (kovanta::TraceOn(kovanta::TraceChannel::Paint)) {
        const RECT& r = ps->rcPaint;
        kovanta::TraceLine(kovanta::TraceChannel::Paint, "BeginPaint %s (%d,%d)-(%d,%d) erase=%d",
                           kovanta::ui::WindowName(hwnd).c_str(), int(r.left), int(r.top),
                           int(r.right), int(r.bottom), erase ? 1 : 0);
    }
    if (erase) ps->fErase = ::SendMessage(hwnd, WM_ERASEBKGND, WPARAM(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

// EndPaint: ends a WM_PAINT: the painted part goes to the screen.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
    WindowData* d = Find(hwnd);
    if (!d) return FALSE;
    if (d->paintDC) {
        DeleteDC(d->paintDC);
        d->paintDC = nullptr;
    }
    // The paint event copies what was painted to the screen.
    if (!InPaintEvent(d) && !d->painting.isEmpty())
        CopyToScreen(d, d->painting.translated(ClientOrigin(d)));
    d->painting = QRegion();
    return TRUE;
}

// GetDC: a device context on the client area of the backing image.
HDC GetDC(HWND hwnd) {
    WindowData* d = Find(hwnd);
    return d ? BackingDC(d, QRegion()) : nullptr;
}

// GetWindowDC: a device context on the whole window, frame included.
HDC GetWindowDC(HWND hwnd) {
    WindowData* d = Find(hwnd);
    if (!d) return nullptr;
    EnsureBacking(d);
    return kovanta::CreateImageDC(&d->backing);
}

// ReleaseDC: frees a device context of GetDC or GetWindowDC; what it drew goes to the screen.
int ReleaseDC(HWND hwnd, HDC dc) {
    WindowData* d = Find(hwnd);
    if (!d || !dc) return 0;
    DeleteDC(dc);
    CopyToScreen(d);
    return 1;
}
