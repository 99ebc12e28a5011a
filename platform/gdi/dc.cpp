#include "platform/gdi/dc.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/dcpainter.h"
#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/rasterop.h"
#include "platform/gdi/syscolor.h"

namespace kovanta::gdi {
namespace {

struct DcTable {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<Dc>> dcs;
};
DcTable& Dcs() {
    static DcTable* table = new DcTable;
    return *table;
}

// The one-by-one monochrome bitmap a new memory DC holds, as on the platform.
void* DefaultBitmap() {
    static void* handle = [] {
        HBITMAP b = ::CreateBitmap(1, 1, 1, 1, nullptr);
        FindObject(b)->stock = true;
        return static_cast<void*>(b);
    }();
    return handle;
}

long Round(double v) { return std::lround(v); }

}  // namespace

Dc* FindDc(const void* handle) {
    if (!handle) return nullptr;
    DcTable& t = Dcs();
    std::lock_guard lock(t.mutex);
    auto it = t.dcs.find(handle);
    return it == t.dcs.end() ? nullptr : it->second.get();
}

void* RegisterDc(std::unique_ptr<Dc> dc) {
    void* handle = dc.get();
    AddUse(dc->state.pen);
    AddUse(dc->state.brush);
    AddUse(dc->state.font);
    AddUse(dc->state.bitmap);
    AddUse(dc->state.palette);
    DcTable& t = Dcs();
    std::lock_guard lock(t.mutex);
    t.dcs.emplace(handle, std::move(dc));
    return handle;
}

void ReleaseDcState(DcState& state) {
    EndUse(state.pen);
    EndUse(state.brush);
    EndUse(state.font);
    EndUse(state.bitmap);
    EndUse(state.palette);
}

Surface Dc::GetSurface() const {
    Surface s;
    if (kind == DcKind::Image) {
        s.image = target;
        s.dpr = targetDpr;
    } else if (kind == DcKind::Memory) {
        if (Bitmap* b = Find<Bitmap>(state.bitmap, Kind::Bitmap, true)) {
            s.image = &b->image;
            s.dpr = b->dpr;
            s.flipped = b->flipped;
            s.mono = b->mono;
        }
    }
    if (s.image) {
        s.width = s.image->width() / s.dpr;
        s.height = s.image->height() / s.dpr;
    }
    return s;
}

double Dc::ScaleX() const {
    if (state.mapMode == MM_TEXT || state.windowExt.cx == 0) return 1.0;
    return double(state.viewportExt.cx) / state.windowExt.cx;
}

double Dc::ScaleY() const {
    if (state.mapMode == MM_TEXT || state.windowExt.cy == 0) return 1.0;
    return double(state.viewportExt.cy) / state.windowExt.cy;
}

QTransform Dc::Mapping() const {
    const double sx = ScaleX(), sy = ScaleY();
    // device = (logical - window origin) * scale + viewport origin
    return QTransform(sx, 0, 0, sy, state.viewportOrg.x - state.windowOrg.x * sx,
                      state.viewportOrg.y - state.windowOrg.y * sy);
}

QPointF Dc::ToDevice(double x, double y) const { return Mapping().map(QPointF(x, y)); }

QPoint Dc::ToDevicePoint(int x, int y) const {
    const QPointF p = ToDevice(x, y);
    return QPoint(int(Round(p.x())), int(Round(p.y())));
}

QPointF Dc::ToLogical(double x, double y) const {
    bool invertible = false;
    const QTransform inverse = Mapping().inverted(&invertible);
    return invertible ? inverse.map(QPointF(x, y)) : QPointF(x, y);
}

QRect Dc::ToDeviceRect(const RECT& r) const {
    QPoint a = ToDevicePoint(r.left, r.top);
    QPoint b = ToDevicePoint(r.right, r.bottom);
    const int l = std::min(a.x(), b.x()), rr = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bb = std::max(a.y(), b.y());
    return QRect(l, t, rr - l, bb - t);
}

QRegion Dc::EffectiveClip() const {
    const Surface s = GetSurface();
    QRegion bounds(QRect(0, 0, s.width, s.height));
    return state.clip ? bounds.intersected(*state.clip) : bounds;
}

namespace {

Dc* Get(HDC dc) { return FindDc(dc); }

void Select(void*& slot, void* object) {
    if (slot == object) return;
    AddUse(object);
    void* old = slot;
    slot = object;
    EndUse(old);
}

DcState CopyState(const DcState& s) {
    AddUse(s.pen);
    AddUse(s.brush);
    AddUse(s.font);
    AddUse(s.bitmap);
    AddUse(s.palette);
    return s;
}

// Pixels of a thin line from a to b, the end point left out, as the platform draws lines.
std::vector<QPoint> LinePixels(QPoint a, QPoint b) {
    std::vector<QPoint> out;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        out.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

// The region of a set of pixels, each taken once, built row by row with runs merged.
QRegion RegionOfPixels(std::vector<QPoint> pixels) {
    std::sort(pixels.begin(), pixels.end(), [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    std::vector<QRect> rects;
    for (const QPoint& p : pixels) {
        if (!rects.empty() && rects.back().top() == p.y() && rects.back().right() + 1 == p.x()) {
            rects.back().setRight(p.x());
        } else {
            rects.emplace_back(p, QSize(1, 1));
        }
    }
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

// Dash patterns of thin styled pens, in pixels on and off.
std::vector<int> DashPattern(int style) {
    switch (style) {
        case PS_DASH: return {18, 6};
        case PS_DOT: return {3, 3};
        case PS_DASHDOT: return {9, 6, 3, 6};
        case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
        default: return {};
    }
}

BYTE PenRop(const Dc& dc) { return Rop2ToRop3(dc.state.rop2); }

// Device width of the selected pen: 0 for a null pen.
int PenDeviceWidth(const Dc& dc, const Pen* pen) {
    if (!pen || pen->style == PS_NULL) return 0;
    if (pen->width <= 1) return 1;
    return std::max(1, int(Round(pen->width * std::abs(dc.ScaleX()))));
}

// Draws a thin polyline in device units with the pen's colour, style and the DC's ROP2.
void DrawThinPolyline(const Dc& dc, const Pen* pen, const std::vector<QPoint>& points, bool closed) {
    const bool mono = dc.GetSurface().mono;
    const std::vector<int> dashes = DashPattern(pen->style);
    std::vector<QPoint> onPixels, offPixels;
    int dashIndex = 0, dashLeft = dashes.empty() ? 0 : dashes[0];
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        for (const QPoint& p : LinePixels(points[i], points[(i + 1) % n])) {
            const bool draw = dashes.empty() || dashIndex % 2 == 0;
            (draw ? onPixels : offPixels).push_back(p);
            if (!dashes.empty() && --dashLeft == 0) {
                dashIndex = (dashIndex + 1) % int(dashes.size());
                dashLeft = dashes[std::size_t(dashIndex)];
            }
        }
    }
    ApplyRop(dc, RegionOfPixels(std::move(onPixels)), BrushSampler::Solid(pen->color, mono),
             PenRop(dc));
    if (!offPixels.empty() && dc.state.bkMode == OPAQUE) {
        ApplyRop(dc, RegionOfPixels(std::move(offPixels)),
                 BrushSampler::Solid(dc.state.bkColor, mono), PenRop(dc));
    }
}

QPainter::CompositionMode CompositionFor(int rop2) {
    switch (rop2) {
        case R2_NOT: return QPainter::RasterOp_NotDestination;
        case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
        case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
        case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
        case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

// Draws a wide line through logical points with the painter (round ends and joins, as
// geometric pens draw), centred on the device units the points name.
void DrawWidePath(const Dc& dc, const Pen* pen, const POINT* points, int count, bool closed) {
    DcPainter p(dc, false);
    if (!p.active()) return;
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const QPointF d = dc.ToDevice(points[i].x, points[i].y) + QPointF(0.5, 0.5);
        if (i == 0) {
            path.moveTo(d);
        } else {
            path.lineTo(d);
        }
    }
    if (closed) path.closeSubpath();
    QRgb colour = ToRgb(pen->color);
    if (p.mono()) colour = ToMono(colour);
    QPen qpen{QColor(colour)};
    qpen.setWidth(PenDeviceWidth(dc, pen));
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    p->setCompositionMode(CompositionFor(dc.state.rop2));
    p->setPen(qpen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
}

// The outline and inside of a closed shape: a fill with the brush, then the pen's ring.
void DrawShape(const Dc& dc, const QRegion& outer, const QRegion& inner) {
    const Brush* brush = Find<Brush>(dc.state.brush, Kind::Brush, true);
    const Pen* pen = Find<Pen>(dc.state.pen, Kind::Pen, true);
    const BYTE rop = PenRop(dc);
    ApplyRop(dc, inner, BrushSampler(dc, brush), rop);
    if (pen && pen->style != PS_NULL) {
        const bool mono = dc.GetSurface().mono;
        ApplyRop(dc, outer.subtracted(inner), BrushSampler::Solid(pen->color, mono), rop);
    }
}

// The device rectangle of a shape's bounds; the platform draws shapes one unit smaller right
// and down when the pen is null.
bool ShapeBounds(const Dc& dc, int l, int t, int r, int b, QRect* out) {
    if (r <= l || b <= t) return false;
    *out = dc.ToDeviceRect(RECT{l, t, r, b});
    const Pen* pen = Find<Pen>(dc.state.pen, Kind::Pen, true);
    if (!pen || pen->style == PS_NULL) out->adjust(0, 0, -1, -1);
    return !out->isEmpty();
}

// A new DC holding the stock objects every DC starts with.
std::unique_ptr<Dc> NewDc(DcKind kind) {
    auto dc = std::make_unique<Dc>();
    dc->kind = kind;
    dc->state.pen = Stock(BLACK_PEN);
    dc->state.brush = Stock(WHITE_BRUSH);
    dc->state.font = Stock(SYSTEM_FONT);
    dc->state.palette = Stock(DEFAULT_PALETTE);
    return dc;
}

void DescribeScreen(Dc& dc) {
    dc.caps.horzRes = GetSystemMetrics(SM_CXSCREEN);
    dc.caps.vertRes = GetSystemMetrics(SM_CYSCREEN);
    dc.caps.physicalWidth = dc.caps.horzRes;
    dc.caps.physicalHeight = dc.caps.vertRes;
    dc.caps.bitsPixel = kovanta::DisplayDepth();
    dc.targetDpr = kovanta::DisplayPixelRatio();
}

}  // namespace
}  // namespace kovanta::gdi

using namespace kovanta::gdi;

namespace kovanta {

HDC CreateImageDC(QImage* image, const DeviceDescription& device) {
    if (!image || image->isNull()) return nullptr;
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied) {
        const qreal ratio = image->devicePixelRatio();
        image->convertTo(QImage::Format_RGB32);
        image->setDevicePixelRatio(ratio);
    }
    auto dc = NewDc(DcKind::Image);
    dc->target = image;
    dc->targetDpr = std::max(1, int(std::lround(image->devicePixelRatio())));
    image->setDevicePixelRatio(dc->targetDpr);
    dc->caps.technology = device.technology;
    dc->caps.dpiX = device.dpiX;
    dc->caps.dpiY = device.dpiY;
    dc->caps.horzRes = image->width() / dc->targetDpr;
    dc->caps.vertRes = image->height() / dc->targetDpr;
    dc->caps.physicalWidth = device.physicalWidth ? device.physicalWidth : dc->caps.horzRes;
    dc->caps.physicalHeight = device.physicalHeight ? device.physicalHeight : dc->caps.vertRes;
    dc->caps.physicalOffsetX = device.physicalOffsetX;
    dc->caps.physicalOffsetY = device.physicalOffsetY;
    dc->caps.bitsPixel = device.technology == DT_RASDISPLAY ? DisplayDepth() : 24;
    return static_cast<HDC>(RegisterDc(std::move(dc)));
}

HDC CreateScreenDC() {
    auto dc = NewDc(DcKind::Info);
    DescribeScreen(*dc);
    return static_cast<HDC>(RegisterDc(std::move(dc)));
}

const QImage* BitmapImage(HBITMAP bitmap) {
    Bitmap* b = Find<Bitmap>(bitmap, Kind::Bitmap);
    return b ? &b->image : nullptr;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->dpr = std::max(1, int(std::lround(image.devicePixelRatio())));
    b->image = image.convertToFormat(QImage::Format_RGB32);
    b->image.setDevicePixelRatio(b->dpr);
    if (b->image.isNull()) return nullptr;
    return static_cast<HBITMAP>(Register(std::move(b)));
}

BOOL DrawImage(HDC dc, int x, int y, int cx, int cy, const QImage& image) {
    Dc* d = FindDc(dc);
    if (!d || image.isNull() || cx <= 0 || cy <= 0) return FALSE;
    gdi::DcPainter painter(*d);
    if (!painter.active()) return FALSE;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(x, y, cx, cy), image);
    return TRUE;
}

}  // namespace kovanta

HDC CreateCompatibleDC(HDC source) {
    Dc* src = FindDc(source);
    if (source && !src) return nullptr;
    auto dc = NewDc(DcKind::Memory);
    if (src) {
        dc->caps = src->caps;
        // Bitmaps made for this DC match the source's pixel density.
        dc->targetDpr = std::max(src->targetDpr, src->GetSurface().image ? src->GetSurface().dpr : 1);
    } else {
        DescribeScreen(*dc);
    }
    dc->state.bitmap = DefaultBitmap();
    return static_cast<HDC>(RegisterDc(std::move(dc)));
}

HDC CreateIC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (driver && std::string_view(driver) != "DISPLAY") return nullptr;
    return kovanta::CreateScreenDC();
}

BOOL DeleteDC(HDC handle) {
    std::unique_ptr<Dc> owned;
    {
        DcTable& t = Dcs();
        std::lock_guard lock(t.mutex);
        auto it = t.dcs.find(handle);
        if (it == t.dcs.end()) return FALSE;
        owned = std::move(it->second);
        t.dcs.erase(it);
    }
    for (DcState& s : owned->saved) ReleaseDcState(s);
    ReleaseDcState(owned->state);
    if (owned->wrapper) owned->wrapper->m_hDC = nullptr;
    if (owned->temporaryWrapper) owned->temporaryWrapper->m_hDC = nullptr;
    return TRUE;
}

int SaveDC(HDC handle) {
    Dc* dc = Get(handle);
    if (!dc) return 0;
    dc->saved.push_back(CopyState(dc->state));
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    const int count = int(dc->saved.size());
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count) return FALSE;
    ReleaseDcState(dc->state);
    dc->state = dc->saved[std::size_t(index)];
    // The restored state keeps the uses its saved copy held; the later copies are dropped.
    for (int i = count - 1; i > index; --i) ReleaseDcState(dc->saved[std::size_t(i)]);
    dc->saved.resize(std::size_t(index));
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Dc* dc = Get(handle);
    Object* o = FindObject(object);
    if (!dc || !o) return nullptr;
    void** slot = nullptr;
    switch (o->kind) {
        case Kind::Pen: slot = &dc->state.pen; break;
        case Kind::Brush: slot = &dc->state.brush; break;
        case Kind::Font: slot = &dc->state.font; break;
        case Kind::Palette: slot = &dc->state.palette; break;
        case Kind::Bitmap: {
            if (dc->kind != DcKind::Memory) return nullptr;
            // A bitmap can be selected into one memory DC at a time.
            Bitmap* b = static_cast<Bitmap*>(o);
            if (dc->state.bitmap != object && b->uses > 0 && !b->stock) return nullptr;
            slot = &dc->state.bitmap;
            break;
        }
        case Kind::Region: {
            const int result = SelectClipRgn(handle, static_cast<HRGN>(object));
            return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
        }
    }
    void* old = *slot;
    Select(*slot, object);
    return old;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    Dc* dc = Get(handle);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN: return dc->state.pen;
        case OBJ_BRUSH: return dc->state.brush;
        case OBJ_FONT: return dc->state.font;
        case OBJ_BITMAP: return dc->state.bitmap;
        case OBJ_PAL: return dc->state.palette;
        default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    return static_cast<HPALETTE>(SelectObject(dc, palette));
}

UINT RealizePalette(HDC handle) { return Get(handle) ? 0 : UINT(-1); }

int GetDeviceCaps(HDC handle, int index) {
    Dc* dc = Get(handle);
    if (!dc) return 0;
    const DeviceCaps& c = dc->caps;
    switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return c.technology;
        case HORZSIZE: return int(std::lround(c.horzRes * 25.4 / c.dpiX));
        case VERTSIZE: return int(std::lround(c.vertRes * 25.4 / c.dpiY));
        case HORZRES: return c.horzRes;
        case VERTRES: return c.vertRes;
        case DESKTOPHORZRES: return c.horzRes;
        case DESKTOPVERTRES: return c.vertRes;
        case BITSPIXEL: return c.bitsPixel;
        case PLANES: return 1;
        case NUMCOLORS: return c.bitsPixel > 8 ? -1 : 1 << c.bitsPixel;
        case SIZEPALETTE:
        case NUMRESERVED: return 0;
        case COLORRES: return 24;
        case LOGPIXELSX: return c.dpiX;
        case LOGPIXELSY: return c.dpiY;
        case ASPECTX:
        case ASPECTY: return 36;
        case ASPECTXY: return 51;
        case CLIPCAPS: return 1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB;
        case PHYSICALWIDTH: return c.technology == DT_RASPRINTER ? c.physicalWidth : 0;
        case PHYSICALHEIGHT: return c.technology == DT_RASPRINTER ? c.physicalHeight : 0;
        case PHYSICALOFFSETX: return c.technology == DT_RASPRINTER ? c.physicalOffsetX : 0;
        case PHYSICALOFFSETY: return c.technology == DT_RASPRINTER ? c.physicalOffsetY : 0;
        case VREFRESH: return c.technology == DT_RASDISPLAY ? 60 : 0;
        default: return 0;
    }
}

// Clipping.

int SelectClipRgn(HDC handle, HRGN region) {
    Dc* dc = Get(handle);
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

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = Get(handle);
    if (!dc) return ERROR;
    const QRect r = dc->ToDeviceRect(RECT{left, top, right, bottom});
    dc->state.clip = dc->EffectiveClip().intersected(r);
    return RegionComplexity(*dc->state.clip);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = Get(handle);
    if (!dc) return ERROR;
    const QRect r = dc->ToDeviceRect(RECT{left, top, right, bottom});
    dc->state.clip = dc->EffectiveClip().subtracted(r);
    return RegionComplexity(*dc->state.clip);
}

int GetClipBox(HDC handle, RECT* rect) {
    Dc* dc = Get(handle);
    if (!dc || !rect) return ERROR;
    QRegion clip = dc->EffectiveClip();
    if (dc->kind == DcKind::Info)
        clip = QRegion(QRect(0, 0, dc->caps.horzRes, dc->caps.vertRes));
    const QRect box = clip.boundingRect();
    if (box.isEmpty()) {
        SetRectEmpty(rect);
        return NULLREGION;
    }
    const QPointF a = dc->ToLogical(box.left(), box.top());
    const QPointF b = dc->ToLogical(box.right() + 1, box.bottom() + 1);
    rect->left = LONG(std::floor(std::min(a.x(), b.x()) + 1e-9));
    rect->top = LONG(std::floor(std::min(a.y(), b.y()) + 1e-9));
    rect->right = LONG(std::ceil(std::max(a.x(), b.x()) - 1e-9));
    rect->bottom = LONG(std::ceil(std::max(a.y(), b.y()) - 1e-9));
    return RegionComplexity(clip);
}

BOOL PtVisible(HDC handle, int x, int y) {
    Dc* dc = Get(handle);
    return dc && dc->EffectiveClip().contains(dc->ToDevicePoint(x, y));
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    Dc* dc = Get(handle);
    if (!dc || !rect || IsRectEmpty(rect)) return FALSE;
    return dc->EffectiveClip().intersects(dc->ToDeviceRect(*rect));
}

// Mapping.

int SetMapMode(HDC handle, int mode) {
    Dc* dc = Get(handle);
    if (!dc || (mode != MM_TEXT && mode != MM_ANISOTROPIC && mode != MM_ISOTROPIC)) return 0;
    const int old = dc->state.mapMode;
    dc->state.mapMode = mode;
    if (mode == MM_TEXT) {
        dc->state.windowExt = SIZE{1, 1};
        dc->state.viewportExt = SIZE{1, 1};
    }
    return old;
}

int GetMapMode(HDC handle) {
    Dc* dc = Get(handle);
    return dc ? dc->state.mapMode : 0;
}

namespace {

// The isotropic mode keeps one scale on both axes: the viewport extent gives way.
void AdjustIsotropic(Dc& dc) {
    if (dc.state.mapMode != MM_ISOTROPIC) return;
    SIZE& w = dc.state.windowExt;
    SIZE& v = dc.state.viewportExt;
    if (w.cx == 0 || w.cy == 0 || v.cx == 0 || v.cy == 0) return;
    const double sx = std::abs(double(v.cx) / w.cx), sy = std::abs(double(v.cy) / w.cy);
    const double s = std::min(sx, sy);
    v.cx = LONG((v.cx < 0 ? -1 : 1) * std::lround(s * std::abs(w.cx)));
    v.cy = LONG((v.cy < 0 ? -1 : 1) * std::lround(s * std::abs(w.cy)));
}

template <class U>
BOOL SetPair(HDC handle, U DcState::*field, int x, int y, U* old, bool extent) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    U& value = dc->state.*field;
    if (old) *old = value;
    if (extent) {
        if (dc->state.mapMode == MM_TEXT) return TRUE;  // extents are fixed in text mode
        if (x == 0 || y == 0) return FALSE;
    }
    value = U{x, y};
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
BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, POINT* old) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    const POINT o = dc->state.viewportOrg;
    return SetViewportOrgEx(handle, o.x + dx, o.y + dy, old);
}
BOOL OffsetWindowOrgEx(HDC handle, int dx, int dy, POINT* old) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    const POINT o = dc->state.windowOrg;
    return SetWindowOrgEx(handle, o.x + dx, o.y + dy, old);
}
namespace {
template <class T>
BOOL ReadState(HDC handle, T DcState::*field, T* out) {
    Dc* dc = Get(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}
}  // namespace

BOOL GetWindowOrgEx(HDC dc, POINT* out) { return ReadState(dc, &DcState::windowOrg, out); }
BOOL GetWindowExtEx(HDC dc, SIZE* out) { return ReadState(dc, &DcState::windowExt, out); }
BOOL GetViewportOrgEx(HDC dc, POINT* out) { return ReadState(dc, &DcState::viewportOrg, out); }
BOOL GetViewportExtEx(HDC dc, SIZE* out) { return ReadState(dc, &DcState::viewportExt, out); }
BOOL LPtoDP(HDC handle, POINT* points, int count) {
    Dc* dc = Get(handle);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i) {
        const QPoint p = dc->ToDevicePoint(points[i].x, points[i].y);
        points[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}
BOOL DPtoLP(HDC handle, POINT* points, int count) {
    Dc* dc = Get(handle);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i) {
        const QPointF p = dc->ToLogical(points[i].x, points[i].y);
        points[i] = POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
    }
    return TRUE;
}

// Attributes.

namespace {
template <class T>
T SetField(HDC handle, T DcState::*field, T value, T failed) {
    Dc* dc = Get(handle);
    if (!dc) return failed;
    T old = dc->state.*field;
    dc->state.*field = value;
    return old;
}
template <class T>
T GetField(HDC handle, T DcState::*field, T failed) {
    Dc* dc = Get(handle);
    return dc ? dc->state.*field : failed;
}
}  // namespace

int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SetField(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return GetField(dc, &DcState::bkMode, 0); }
COLORREF SetBkColor(HDC dc, COLORREF c) {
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
    return SetField(dc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return GetField(dc, &DcState::stretchMode, 0); }
int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return SetField(dc, &DcState::polyFillMode, mode, 0);
}
UINT SetTextAlign(HDC dc, UINT align) { return SetField(dc, &DcState::textAlign, align, UINT(-1)); }
UINT GetTextAlign(HDC dc) { return GetField(dc, &DcState::textAlign, UINT(-1)); }
BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* old) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.brushOrg;
    dc->state.brushOrg = POINT{x, y};
    return TRUE;
}

// Drawing.

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = Get(handle);
    if (!dc || !rect) return FALSE;
    // A system colour index plus one stands for that colour's brush.
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(int(value - 1));
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!b) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    ApplyRop(*dc, dc->ToDeviceRect(*rect), BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = Get(handle);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!dc || !rect || !b) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    const QRect r = dc->ToDeviceRect(*rect);
    const QRegion ring = QRegion(r).subtracted(r.adjusted(1, 1, -1, -1));
    ApplyRop(*dc, ring, BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    Dc* dc = Get(handle);
    if (!dc || !rect) return FALSE;
    if (!IsRectEmpty(rect)) ApplyRop(*dc, dc->ToDeviceRect(*rect), BrushSampler(), 0x55);
    return TRUE;
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
    Dc* dc = Get(handle);
    Region* r = Find<Region>(region, Kind::Region);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!dc || !r || !b) return FALSE;
    ApplyRop(*dc, r->region, BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

BOOL FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
    Dc* dc = Get(handle);
    Region* r = Find<Region>(region, Kind::Region);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (!dc || !r || !b || width < 0 || height < 0) return FALSE;
    // The frame is the part of the region within width (height) units of its outside.
    QRegion inner = r->region;
    for (int d = 1; d <= width; ++d)
        inner &= r->region.translated(d, 0) & r->region.translated(-d, 0);
    for (int d = 1; d <= height; ++d)
        inner &= r->region.translated(0, d) & r->region.translated(0, -d);
    ApplyRop(*dc, r->region.subtracted(inner), BrushSampler(*dc, b), 0xF0);
    return TRUE;
}

BOOL PaintRgn(HDC handle, HRGN region) {
    Dc* dc = Get(handle);
    Region* r = Find<Region>(region, Kind::Region);
    if (!dc || !r) return FALSE;
    ApplyRop(*dc, r->region, BrushSampler(*dc, Find<Brush>(dc->state.brush, Kind::Brush, true)),
             PenRop(*dc));
    return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN region) {
    Dc* dc = Get(handle);
    Region* r = Find<Region>(region, Kind::Region);
    if (!dc || !r) return FALSE;
    ApplyRop(*dc, r->region, BrushSampler(), 0x55);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    QRect outer;
    if (!ShapeBounds(*dc, left, top, right, bottom, &outer)) return TRUE;
    const int w = PenDeviceWidth(*dc, Find<Pen>(dc->state.pen, Kind::Pen, true));
    DrawShape(*dc, outer, outer.adjusted(w, w, -w, -w));
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    QRect r;
    if (!ShapeBounds(*dc, left, top, right, bottom, &r)) return TRUE;
    const int ew = int(std::lround(std::abs(width * dc->ScaleX())));
    const int eh = int(std::lround(std::abs(height * dc->ScaleY())));
    const int w = PenDeviceWidth(*dc, Find<Pen>(dc->state.pen, Kind::Pen, true));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right() + 1, y2 = r.bottom() + 1;
    DrawShape(*dc, RoundRectRegion(x1, y1, x2, y2, ew, eh),
              RoundRectRegion(x1 + w, y1 + w, x2 - w, y2 - w, ew - 2 * w, eh - 2 * w));
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    QRect r;
    if (!ShapeBounds(*dc, left, top, right, bottom, &r)) return TRUE;
    const int w = PenDeviceWidth(*dc, Find<Pen>(dc->state.pen, Kind::Pen, true));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right() + 1, y2 = r.bottom() + 1;
    DrawShape(*dc, RoundRectRegion(x1, y1, x2, y2, x2 - x1, y2 - y1),
              RoundRectRegion(x1 + w, y1 + w, x2 - w, y2 - w, x2 - x1 - 2 * w, y2 - y1 - 2 * w));
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    Dc* dc = Get(handle);
    if (!dc || !points || count < 2) return FALSE;
    std::vector<QPointF> device;
    std::vector<QPoint> rounded;
    for (int i = 0; i < count; ++i) {
        device.push_back(dc->ToDevice(points[i].x, points[i].y));
        rounded.push_back(dc->ToDevicePoint(points[i].x, points[i].y));
    }
    const QRegion inside = PolygonRegionF(device.data(), count, dc->state.polyFillMode);
    ApplyRop(*dc, inside, BrushSampler(*dc, Find<Brush>(dc->state.brush, Kind::Brush, true)),
             PenRop(*dc));
    const Pen* pen = Find<Pen>(dc->state.pen, Kind::Pen, true);
    if (!pen || pen->style == PS_NULL) return TRUE;
    if (PenDeviceWidth(*dc, pen) <= 1) {
        DrawThinPolyline(*dc, pen, rounded, true);
    } else {
        DrawWidePath(*dc, pen, points, count, true);
    }
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    Dc* dc = Get(handle);
    if (!dc || !points || count < 2) return FALSE;
    const Pen* pen = Find<Pen>(dc->state.pen, Kind::Pen, true);
    if (!pen || pen->style == PS_NULL) return TRUE;
    if (PenDeviceWidth(*dc, pen) <= 1) {
        std::vector<QPoint> rounded;
        for (int i = 0; i < count; ++i) rounded.push_back(dc->ToDevicePoint(points[i].x, points[i].y));
        DrawThinPolyline(*dc, pen, rounded, false);
    } else {
        DrawWidePath(*dc, pen, points, count, false);
    }
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.current;
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    Dc* dc = Get(handle);
    if (!dc) return FALSE;
    const POINT line[2] = {dc->state.current, POINT{x, y}};
    Polyline(handle, line, 2);
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* out) { return ReadState(dc, &DcState::current, out); }

COLORREF GetPixel(HDC handle, int x, int y) {
    Dc* dc = Get(handle);
    if (!dc) return CLR_INVALID;
    const QPoint p = dc->ToDevicePoint(x, y);
    if (!dc->EffectiveClip().contains(p)) return CLR_INVALID;
    const Surface s = dc->GetSurface();
    return ToColorRef(s.Row(p.y() * s.dpr)[p.x() * s.dpr]);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    Dc* dc = Get(handle);
    if (!dc) return CLR_INVALID;
    const QPoint p = dc->ToDevicePoint(x, y);
    if (!dc->EffectiveClip().contains(p)) return CLR_INVALID;
    const Surface s = dc->GetSurface();
    ApplyRop(*dc, QRect(p, QSize(1, 1)), BrushSampler::Solid(color, s.mono), 0xF0);
    return ToColorRef(s.Row(p.y() * s.dpr)[p.x() * s.dpr]);
}

// Block transfers.

namespace kovanta::gdi {
namespace {

// The source pixels of a transfer in the destination's terms: a top-down image of the
// destination's pixel size, monochrome sources and targets converted with the DCs' colours.
QImage SourcePixels(const Dc& src, QRect srcDevice, bool mirrorX, bool mirrorY, const Dc& dst,
                    QSize dstPixels) {
    const Surface s = src.GetSurface();
    const Surface d = dst.GetSurface();
    QImage out(srcDevice.width() * s.dpr, srcDevice.height() * s.dpr, QImage::Format_RGB32);
    if (out.isNull()) return out;
    out.fill(0xFF000000u);
    const QRgb srcBk = ToRgb(src.state.bkColor) | 0xFF000000u;
    const QRgb textColour = ToRgb(dst.state.textColor), bkColour = ToRgb(dst.state.bkColor);
    for (int y = 0; y < out.height(); ++y) {
        const int sy = srcDevice.top() * s.dpr + y;
        if (!s.image || sy < 0 || sy >= s.image->height()) continue;
        const QRgb* in = s.Row(sy);
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int sx = srcDevice.left() * s.dpr + x;
            if (sx < 0 || sx >= s.image->width()) continue;
            QRgb v = in[sx] | 0xFF000000u;
            if (s.mono && !d.mono) {
                v = (v & 0xFFFFFF) ? bkColour : textColour;
            } else if (!s.mono && d.mono) {
                v = v == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
            }
            row[x] = v;
        }
    }
    if (mirrorX || mirrorY) out = out.mirrored(mirrorX, mirrorY);
    if (out.size() != dstPixels && !dstPixels.isEmpty()) {
        out = out.scaled(dstPixels, Qt::IgnoreAspectRatio,
                         dst.state.stretchMode == HALFTONE ? Qt::SmoothTransformation
                                                           : Qt::FastTransformation);
    }
    return out;
}

BOOL Transfer(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int xs, int ys,
              int ws, int hs, DWORD rop) {
    Dc* dst = Get(dstHandle);
    if (!dst || width == 0 || height == 0) return dst != nullptr;
    const BYTE code = BYTE((rop >> 16) & 0xFF);
    const Brush* brush = Find<Brush>(dst->state.brush, Kind::Brush, true);
    const BrushSampler pattern(*dst, brush);
    const QPointF a = dst->ToDevice(x, y), b = dst->ToDevice(double(x) + width, double(y) + height);
    const QRect dstDevice(QPoint(int(std::lround(std::min(a.x(), b.x()))),
                                 int(std::lround(std::min(a.y(), b.y())))),
                          QPoint(int(std::lround(std::max(a.x(), b.x()))) - 1,
                                 int(std::lround(std::max(a.y(), b.y()))) - 1));
    if (dstDevice.isEmpty()) return TRUE;
    if (!UsesSource(code)) {
        ApplyRop(*dst, dstDevice, pattern, code);
        return TRUE;
    }
    Dc* src = Get(srcHandle);
    if (!src) return FALSE;
    const QPointF sa = src->ToDevice(xs, ys), sb = src->ToDevice(double(xs) + ws, double(ys) + hs);
    const QRect srcDevice(QPoint(int(std::lround(std::min(sa.x(), sb.x()))),
                                 int(std::lround(std::min(sa.y(), sb.y())))),
                          QPoint(int(std::lround(std::max(sa.x(), sb.x()))) - 1,
                                 int(std::lround(std::max(sa.y(), sb.y()))) - 1));
    if (srcDevice.isEmpty()) return TRUE;
    const bool mirrorX = (b.x() < a.x()) != (sb.x() < sa.x());
    const bool mirrorY = (b.y() < a.y()) != (sb.y() < sa.y());
    const int dpr = dst->GetSurface().dpr;
    const QImage source = SourcePixels(*src, srcDevice, mirrorX, mirrorY, *dst,
                                       dstDevice.size() * dpr);
    if (source.isNull()) return FALSE;
    ApplyRop(*dst, dstDevice, pattern, code, &source, dstDevice.topLeft() * dpr);
    return TRUE;
}

}  // namespace
}  // namespace kovanta::gdi

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return Transfer(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
    return Transfer(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (UsesSource(BYTE((rop >> 16) & 0xFF))) return FALSE;
    return Transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    Dc* dc = Get(handle);
    if (!dc || width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15)) return nullptr;
    const Surface s = dc->GetSurface();
    // A memory DC makes bitmaps like the one it holds: monochrome while it has its first one.
    if (dc->kind == DcKind::Memory && s.mono) return CreateBitmap(width, height, 1, 1, nullptr);
    const int dpr = dc->kind == DcKind::Memory ? std::max(s.dpr, dc->targetDpr)
                                               : std::max(1, dc->targetDpr);
    QImage image(width * dpr, height * dpr, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(0xFF000000u);
    image.setDevicePixelRatio(dpr);
    return kovanta::CreateBitmapFromImage(image);
}

// The class library's device context.

CDC::~CDC() {
    if (m_hDC) DeleteDC();
}

BOOL CDC::Attach(HDC handle) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    m_hDC = m_hAttribDC = handle;
    if (!dc->wrapper) dc->wrapper = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (Dc* dc = FindDc(h); dc && dc->wrapper == this) dc->wrapper = nullptr;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC handle) {
    Dc* dc = FindDc(handle);
    if (!dc) return nullptr;
    if (dc->wrapper) return dc->wrapper;
    if (!dc->temporaryWrapper) {
        dc->temporaryWrapper = std::make_unique<CDC>();
        dc->temporaryWrapper->m_hDC = dc->temporaryWrapper->m_hAttribDC = handle;
    }
    return dc->temporaryWrapper.get();
}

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
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, palette ? HPALETTE(*palette) : nullptr, forceBackground));
}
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
    T value{};
    fn(&value);
    return value;
}
}  // namespace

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
CPoint CDC::MoveTo(int x, int y) {
    return Reported<POINT>([&](POINT* o) { MoveToEx(m_hDC, x, y, o); });
}
CPoint CDC::GetCurrentPosition() const {
    return Reported<POINT>([&](POINT* o) { GetCurrentPositionEx(m_hDC, o); });
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    Dc* dc = Get(m_hDC);
    if (!dc || !rect) return;
    ::SetBkColor(m_hDC, color);
    if (IsRectEmpty(rect)) return;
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

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    if (cx <= 0 || cy <= 0) return;
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
    SIZE s{0, 0};
    GetTextExtentPoint32(m_hDC, text, length, &s);
    return s;
}
