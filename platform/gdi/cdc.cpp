// The class library's device context (CDC) over the device-context calls.

#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"

using namespace kovanta::gdi;

// A CDC that still holds a handle deletes that DC. Call Detach first if the DC must outlive the
// object.
CDC::~CDC() {
    if (m_hDC) DeleteDC();
}

// The first CDC attached to a DC becomes its registered wrapper, the one FromHandle returns. Later
// ones share the handle without replacing it. An unknown handle leaves this object unchanged.
BOOL CDC::Attach(HDC handle) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    m_hDC = m_hAttribDC = handle;
    if (!dc->wrapper) dc->wrapper = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    // The link is cleared only if it points to this object, so detaching a second CDC does not
    // unregister the first.
    if (Dc* dc = FindDc(h); dc && dc->wrapper == this) dc->wrapper = nullptr;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

// If creation fails, Attach receives a null handle, finds no DC and returns FALSE.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach runs before the platform call, so by the time the record is destroyed m_hDC is null
    // and this object can be deleted or attached again without a second delete.
    return ::DeleteDC(Detach());
}

// Prefers the attached wrapper and otherwise makes one temporary CDC per DC, which later calls
// reuse. The DC owns the temporary, so the pointer must not be kept after the DC is deleted.
CDC* CDC::FromHandle(HDC handle) {
    Dc* dc = FindDc(handle);
    if (!dc) return nullptr;
    if (dc->wrapper) return dc->wrapper;
    if (!dc->temporaryWrapper) {
        dc->temporaryWrapper = std::make_unique<CDC>();
        // The handles are set directly instead of through Attach, which would register the
        // temporary as the wrapper and keep a later CDC from taking that place.
        dc->temporaryWrapper->m_hDC = dc->temporaryWrapper->m_hAttribDC = handle;
    }
    return dc->temporaryWrapper.get();
}

// Returns the wrapper of the pen that was selected before, so the caller can select it back. The
// brush, font and bitmap overloads work the same way.
CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? HGDIOBJ(*pen) : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(
        static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? HGDIOBJ(*brush) : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? HGDIOBJ(*font) : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? HGDIOBJ(*bitmap) : nullptr)));
}
// A region sets the clip area, so the result is SelectClipRgn's region code and not a previous
// object.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
// The forceBackground flag is passed on, but the platform function here ignores it.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, palette ? HPALETTE(*palette) : nullptr, forceBackground));
}
// The current-object getters read the DC's slot without changing the selection.
CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

namespace {
// Calls a platform function that reports an old or current value through its last argument.
template <class T, class Fn>
T Reported(Fn fn) {
    // The value starts zeroed, so a call that fails without writing it gives zeros. The success
    // flag of the call is dropped.
    T value{};
    fn(&value);
    return value;
}
}  // namespace

// The setters for origins and extents return the value that was in force before, which the caller
// can pass back to undo the change.
CPoint CDC::SetWindowOrg(int x, int y) {
    return Reported<POINT>([&](POINT* o) { SetWindowOrgEx(m_hDC, x, y, o); });
}
CSize CDC::SetWindowExt(int x, int y) {
    return Reported<SIZE>([&](SIZE* o) { SetWindowExtEx(m_hDC, x, y, o); });
}
CPoint CDC::SetViewportOrg(int x, int y) {
    return Reported<POINT>([&](POINT* o) { SetViewportOrgEx(m_hDC, x, y, o); });
}
CSize CDC::SetViewportExt(int x, int y) {
    return Reported<SIZE>([&](SIZE* o) { SetViewportExtEx(m_hDC, x, y, o); });
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    return Reported<POINT>([&](POINT* o) { OffsetViewportOrgEx(m_hDC, dx, dy, o); });
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    return Reported<POINT>([&](POINT* o) { OffsetWindowOrgEx(m_hDC, dx, dy, o); });
}
CPoint CDC::GetWindowOrg() const {
    return Reported<POINT>([&](POINT* o) { GetWindowOrgEx(m_hDC, o); });
}
CSize CDC::GetWindowExt() const {
    return Reported<SIZE>([&](SIZE* o) { GetWindowExtEx(m_hDC, o); });
}
CPoint CDC::GetViewportOrg() const {
    return Reported<POINT>([&](POINT* o) { GetViewportOrgEx(m_hDC, o); });
}
CSize CDC::GetViewportExt() const {
    return Reported<SIZE>([&](SIZE* o) { GetViewportExtEx(m_hDC, o); });
}
CPoint CDC::SetBrushOrg(int x, int y) {
    return Reported<POINT>([&](POINT* o) { SetBrushOrgEx(m_hDC, x, y, o); });
}
// Returns the position before the move, not the new one.
CPoint CDC::MoveTo(int x, int y) {
    return Reported<POINT>([&](POINT* o) { MoveToEx(m_hDC, x, y, o); });
}
CPoint CDC::GetCurrentPosition() const {
    return Reported<POINT>([&](POINT* o) { GetCurrentPositionEx(m_hDC, o); });
}

// Also leaves the DC's background colour set to the fill colour, which affects later text and
// monochrome transfers. This happens even when the rectangle is empty and nothing is drawn.
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    Dc* dc = FindDc(m_hDC);
    if (!dc || !rect) return;
    ::SetBkColor(m_hDC, color);
    if (IsRectEmpty(rect)) return;
    // 0xF0 is the PATCOPY operation: the solid pattern replaces the destination whatever it held.
    // The rectangle is mapped to device units first, because ApplyRop works in those.
    ApplyRop(*dc, dc->ToDeviceRect(*rect), BrushSampler::Solid(color, dc->GetSurface().mono), 0xF0);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect) return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

// Draws a frame one unit thick, inside the rectangle. At 0,0 with size 10 by 5, the top covers
// columns 0 to 8 and the left side rows 0 to 3; then the right side fills column 9 and the bottom
// row 4, both in full. The top right and bottom left corners therefore get bottomRight, which also
// remains as the background colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    if (cx <= 0 || cy <= 0) return;
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
    // Zeroed first, so a measurement that fails without writing gives an empty size.
    SIZE s{0, 0};
    GetTextExtentPoint32(m_hDC, text, length, &s);
    return s;
}
