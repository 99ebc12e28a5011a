// Internal records behind the handles of the drawing layer: every HGDIOBJ and HDC points to one
// of these. Only platform/gdi includes this header.
#pragma once

#include <QImage>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/gdiobject.h"

namespace kovanta::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind kind;
    bool stock = false;
    int uses = 0;                // selections into DCs and their saved states
    bool deletePending = false;  // deleted while in use: freed when the last use ends
    CGdiObject* wrapper = nullptr;                // the class-library object attached to it
    std::unique_ptr<CGdiObject> temporaryWrapper;  // made by FromHandle when none is attached
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern;  // hatch masks and pattern bitmaps, one pixel per device unit
    bool monoPattern = false;
    HBITMAP patternSource = nullptr;  // for GetObject only; never dereferenced
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONT lf{};
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    QImage image;  // RGB32; for a DIB section a view of `dibBits`
    int dpr = 1;   // image pixels per device unit
    bool mono = false;
    bool flipped = false;  // a bottom-up DIB section: image row 0 is the bottom row
    int bitsPixel = 32;
    std::unique_ptr<uchar[]> dibBits;  // the pixel memory of a DIB section
    int width() const { return image.width() / dpr; }
    int height() const { return image.height() / dpr; }
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    QRegion region;
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

// Returns the live object behind a handle, or null for anything else (stale or foreign). A
// deleted object that a DC still holds is found only when `selected` is set: it may be drawn
// with but is no longer a valid handle.
Object* FindObject(const void* handle, bool selected = false);
template <class T>
T* Find(const void* handle, Kind kind, bool selected = false) {
    Object* o = FindObject(handle, selected);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
// Takes ownership and hands out the handle.
void* Register(std::unique_ptr<Object> object);
// Marks a use (selection) and ends one; ending the last use of a deleted object frees it.
void AddUse(void* handle);
void EndUse(void* handle);
// Stock objects, created on first use and never freed.
void* Stock(int index);
void* SysColorBrush(int index);

// Region shapes in device units, each pixel taken when its centre lies inside.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
QRegion PolygonRegion(const POINT* points, int count, int fillMode);
QRegion PolygonRegionF(const QPointF* points, int count, int fillMode);
int RegionComplexity(const QRegion& region);

// A pattern image of 8 x 8 for a hatch style: white where the hatch lines run.
QImage HatchPattern(int hatch);

enum class DcKind { Memory, Image, Info };

struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    int dpiX = 96;
    int dpiY = 96;
    int horzRes = 0;  // device units across and down
    int vertRes = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int bitsPixel = 32;
};

struct DcState {
    void* pen = nullptr;
    void* brush = nullptr;
    void* font = nullptr;
    void* bitmap = nullptr;
    void* palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    std::optional<QRegion> clip;  // device units; none = the whole surface
    POINT current{0, 0};
    POINT brushOrg{0, 0};
    int justifyExtra = 0;
    int justifyCount = 0;
};

struct Surface {
    QImage* image = nullptr;
    int dpr = 1;
    bool flipped = false;
    bool mono = false;
    int width = 0;  // device units
    int height = 0;
    QRgb* Row(int imageRow) const {
        return reinterpret_cast<QRgb*>(
            image->scanLine(flipped ? image->height() - 1 - imageRow : imageRow));
    }
};

// What a printer DC holds beyond the drawing state (printdc.cpp).
struct PrinterState {
    virtual ~PrinterState() = default;
};

struct Dc {
    DcKind kind = DcKind::Memory;
    QImage* target = nullptr;  // the image an image DC draws into, owned by the caller
    int targetDpr = 1;
    DeviceCaps caps;
    DcState state;
    std::vector<DcState> saved;
    CDC* wrapper = nullptr;
    std::unique_ptr<CDC> temporaryWrapper;
    std::unique_ptr<PrinterState> printer;  // printer DCs only

    Surface GetSurface() const;
    QTransform Mapping() const;  // logical to device units
    QPointF ToDevice(double x, double y) const;
    QPoint ToDevicePoint(int x, int y) const;  // rounded to whole device units
    QPointF ToLogical(double x, double y) const;
    // A logical rectangle in device units, normalised.
    QRect ToDeviceRect(const RECT& r) const;
    // A region of logical units in device units: each of its rectangles mapped as
    // ToDeviceRect maps it.
    QRegion ToDeviceRegion(const QRegion& logical) const;
    // The clip region in device units intersected with the surface.
    QRegion EffectiveClip() const;
    double ScaleX() const;
    double ScaleY() const;
};

Dc* FindDc(const void* handle);
void* RegisterDc(std::unique_ptr<Dc> dc);
void ReleaseDcState(DcState& state);

// Colour conversions at the painter: COLORREF is 0x00BBGGRR, QRgb 0xAARRGGBB.
inline QRgb ToRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF ToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
// The nearest of black and white, as a one-bit-per-pixel surface keeps it.
inline QRgb ToMono(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c) >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Whether the objects deleted with DeleteObject are gone, for tests of the handle table.
std::size_t LiveObjectCount();

}  // namespace kovanta::gdi
