// Pens, brushes, fonts, bitmaps, regions and palettes: the handle functions of the platform and
// the class library's object classes over them. Handles stay valid until DeleteObject; an
// object deleted while selected into a device context lives on until it is deselected. Palettes
// are accepted and kept but change nothing: every surface holds true colour.
#pragma once

#include <memory>

#include "platform/gdi/crect.h"
#include "platform/gdi/gdidefs.h"

// Declares drawing objects in two layers: free functions that make and query raw handles, and
// classes that hold one such handle in m_hObject. The inline Create members call the free function
// of the same purpose and give its result to Attach, whose BOOL they return. Query members pass
// the held handle back to the free functions. Each typed class also converts to its own handle
// type, so an object can stand where a handle is asked for. Until something is attached the handle
// is null, and queries pass that null on.
class CDC;

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// A device-dependent bitmap: 1 bit per pixel (monochrome) or colour; `bits` (may be null)
// holds rows padded to 16 bits, as the platform lays them out.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL EqualRgn(HRGN a, HRGN b);
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP, or a WORD entry count for
// a palette) into `out` when it is large enough; returns the bytes copied, or the bytes needed
// when `out` is null, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);
DWORD GetObjectType(HGDIOBJ object);

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    // A copy would put the same handle into a second object, and the class keeps no count of
    // holders. Deleting the copy operations also leaves no move, so these objects are passed by
    // pointer or reference.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means that no object is held. The member is public, so code outside the class can read
    // or change it without going through Attach and Detach.
    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    // "Safe" covers an object that holds no handle, for which this returns null; it still reads a
    // member, so it must be called on a real object.
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // The member hides the free function of the same name, so the :: is needed to reach it. A null
    // `out` asks for the size.
    int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    // Makes nothing new: it attaches the shared handle that GetStockObject returns for `index`.
    BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
    // Does no work beyond telling whether a handle is held; palettes change nothing here, so there
    // is no mapping to reset.
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
    // The object attached to the handle, or a temporary one that lives as long as the handle.
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The BOOL from CreatePen is dropped here. Code that must know whether creation worked can
    // default-construct the pen and call CreatePen itself.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // Without the :: this would call itself endlessly, because the member takes the same
    // parameters as the free function. The other Create wrappers with matching parameters depend
    // on it in the same way.
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    // Returns what GetObject returns: the bytes copied, 0 on failure, or the bytes needed when
    // `pen` is null.
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    // The cast checks nothing at run time. Attach takes any HGDIOBJ, so whoever attaches a handle
    // here must make sure that it is a pen; the same goes for the other typed classes.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
};

// Declared early because CBrush takes CBitmap pointers before that class is defined. Inline code
// in CBrush therefore can't look inside a bitmap.
class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, so that a plain number is not silently turned into a brush where one is expected.
    // A bare literal 0 fits both this constructor and the CBitmap* one and is ambiguous; a value
    // of type COLORREF picks this one.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap);
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    // The style arguments are BYTE here but DWORD in the free function. They widen on the way
    // down, but a value above 255 has already lost its high bits at this call: 256 arrives as 0.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic,
                                   underline, strikeOut, charSet, outPrecision, clipPrecision,
                                   quality, pitchAndFamily, face));
    }
    // A font of pointSize / 10 points for the DC (the screen when null).
    BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    // CDC is only declared in this header, so a body that uses `dc` can't be written inline here.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    // `w` and `h` are the full width and height of the corner ellipse, not radii: 20 and 20 round
    // each corner with a radius of 10.
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(const RECT* rect) {
        return Attach(::CreateEllipticRgnIndirect(rect));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
        return Attach(::CreatePolygonRgn(points, count, mode));
    }
    // Writes into the region this object already holds and attaches nothing, so create a region
    // first, even an empty one. A null `a` or `b` becomes a null handle instead of being
    // dereferenced.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
    }
    // RGN_COPY reads only the first source, so the second can be null.
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    BOOL RectInRegion(const RECT* rect) const { return ::RectInRegion(*this, rect); }
    int GetRgnBox(RECT* rect) const { return ::GetRgnBox(*this, rect); }
    // Changes the held region in place and keeps its handle. The free function's BOOL is dropped,
    // so a failure is not reported.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    // A null `other` compares as unequal without a call, and the && reduces the answer to 0 or 1.
    BOOL EqualRgn(const CRgn* other) const { return other && ::EqualRgn(*this, *other); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region);
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
        return ::GetPaletteEntries(*this, start, count, entries);
    }
    int GetEntryCount() const;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE palette);
};
