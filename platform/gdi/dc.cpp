// Device contexts: their table, records and creation, saved states, the objects selected into
// them and what they tell of their device.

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

// The mutex guards the map itself and not the DC records in it, which are used after the lock is
// released.
struct DcTable {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<Dc>> dcs;
};
DcTable& Dcs() {
    // Allocated once and never freed, so the table still exists while other static objects are
    // destroyed at exit and may delete their DCs.
    static DcTable* table = new DcTable;
    return *table;
}

// The one-by-one monochrome bitmap a new memory DC holds, as on the platform.
void* DefaultBitmap() {
    static void* handle = [] {
        HBITMAP b = ::CreateBitmap(1, 1, 1, 1, nullptr);
        // The stock mark exempts this bitmap from the one-DC-at-a-time rule in SelectObject, so
        // every new memory DC can share it.
        FindObject(b)->stock = true;
        return static_cast<void*>(b);
    }();
    return handle;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
long Round(double v) { return std::lround(v); }

}  // namespace

// Returns null for a null or unregistered handle. The pointer is borrowed from the table and is
// valid only until DeleteDC is called for that handle.
Dc* FindDc(const void* handle) {
    if (!handle) return nullptr;
    DcTable& t = Dcs();
    std::lock_guard lock(t.mutex);
    auto it = t.dcs.find(handle);
    return it == t.dcs.end() ? nullptr : it->second.get();
}

void* RegisterDc(std::unique_ptr<Dc> dc) {
    // The handle is the record's address, taken before ownership moves into the table.
    void* handle = dc.get();
    // The slots are filled without counting, so the uses are added here once; ReleaseDcState ends
    // them.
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

// Finds the pixels the DC draws on at the time of the call: the caller's image, or the bitmap now
// selected into a memory DC. Other kinds have no image. The image pointer is borrowed, so fetch
// the surface again after selecting another bitmap.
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
        // Width and height are in device units, not pixels: an image 800 pixels wide at ratio 2 is
        // 400 wide.
        s.width = s.image->width() / s.dpr;
        s.height = s.image->height() / s.dpr;
    }
    return s;
}

// MM_TEXT maps one to one, and a zero window extent also gives 1 instead of dividing by zero.
// Otherwise a viewport extent of 200 over a window extent of 100 gives 2. Opposite signs give a
// negative scale, which flips the axis.
double Dc::ScaleX() const {
    if (state.mapMode == MM_TEXT || state.windowExt.cx == 0) return 1.0;
    return double(state.viewportExt.cx) / state.windowExt.cx;
}

double Dc::ScaleY() const {
    if (state.mapMode == MM_TEXT || state.windowExt.cy == 0) return 1.0;
    return double(state.viewportExt.cy) / state.windowExt.cy;
}

QTransform Dc::Mapping() const {
    // The formula is multiplied out into a scale and an offset. With window origin 10, scale 2 and
    // viewport origin 5 the offset is 5 - 20 = -15, so x = 12 maps to 24 - 15 = 9, the same as (12
    // - 10) * 2 + 5.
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

// A zero viewport extent makes the scale zero and the mapping impossible to invert; the point then
// comes back unchanged.
QPointF Dc::ToLogical(double x, double y) const {
    bool invertible = false;
    const QTransform inverse = Mapping().inverted(&invertible);
    return invertible ? inverse.map(QPointF(x, y)) : QPointF(x, y);
}

// Rounds the corners and not the size, so rectangles that touch in logical units also touch on the
// device: at scale 1.5, 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3. Minimum and maximum put the
// edges in order when an axis is flipped.
QRect Dc::ToDeviceRect(const RECT& r) const {
    QPoint a = ToDevicePoint(r.left, r.top);
    QPoint b = ToDevicePoint(r.right, r.bottom);
    const int l = std::min(a.x(), b.x()), rr = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bb = std::max(a.y(), b.y());
    return QRect(l, t, rr - l, bb - t);
}

QRegion Dc::ToDeviceRegion(const QRegion& logical) const {
    const QTransform m = Mapping();
    // With no scaling, the whole region can be shifted at once; otherwise it is mapped one
    // rectangle at a time.
    if (m.type() <= QTransform::TxTranslate)
        return logical.translated(int(Round(m.dx())), int(Round(m.dy())));
    QRegion device;
    // QRect's right and bottom are the last columns and rows inside it, while RECT's edges are
    // exclusive, hence the + 1.
    for (const QRect& r : logical)
        device += ToDeviceRect(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    return device;
}

// The clip is intersected without being mapped, so state.clip has to be in device units, like the
// surface bounds.
QRegion Dc::EffectiveClip() const {
    const Surface s = GetSurface();
    QRegion bounds(QRect(0, 0, s.width, s.height));
    return state.clip ? bounds.intersected(*state.clip) : bounds;
}

namespace {

// The new object is counted and stored before the old one's use ends, so the slot does not name an
// object whose use has been given up. Selecting the same object again changes no counts.
void Select(void*& slot, void* object) {
    if (slot == object) return;
    AddUse(object);
    void* old = slot;
    slot = object;
    EndUse(old);
}

// A saved copy holds its own use of every selected object, so each copy needs a matching
// ReleaseDcState.
DcState CopyState(const DcState& s) {
    AddUse(s.pen);
    AddUse(s.brush);
    AddUse(s.font);
    AddUse(s.bitmap);
    AddUse(s.palette);
    return s;
}

// A new DC holding the stock objects every DC starts with.
std::unique_ptr<Dc> NewDc(DcKind kind) {
    // The bitmap slot is left for the caller to fill. Uses are not counted until RegisterDc.
    auto dc = std::make_unique<Dc>();
    dc->kind = kind;
    dc->state.pen = Stock(BLACK_PEN);
    dc->state.brush = Stock(WHITE_BRUSH);
    dc->state.font = Stock(SYSTEM_FONT);
    dc->state.palette = Stock(DEFAULT_PALETTE);
    return dc;
}

// Fills in the display's size, depth and pixel ratio for DCs that have no source DC or image to
// take them from.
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

// The DC draws straight into the caller's image and keeps only a pointer to it, so the image must
// outlive the DC.
HDC CreateImageDC(QImage* image, const DeviceDescription& device) {
    if (!image || image->isNull()) return nullptr;
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied) {
        // The ratio is kept across the conversion and put back. The conversion changes the
        // caller's own image.
        const qreal ratio = image->devicePixelRatio();
        image->convertTo(QImage::Format_RGB32);
        image->setDevicePixelRatio(ratio);
    }
    auto dc = NewDc(DcKind::Image);
    dc->target = image;
    // Drawing needs a whole ratio of at least 1, so 1.5 becomes 2 and 1.25 becomes 1. The rounded
    // value is written back so that image and DC agree.
    dc->targetDpr = std::max(1, int(std::lround(image->devicePixelRatio())));
    image->setDevicePixelRatio(dc->targetDpr);
    dc->caps.technology = device.technology;
    dc->caps.dpiX = device.dpiX;
    dc->caps.dpiY = device.dpiY;
    dc->caps.horzRes = image->width() / dc->targetDpr;
    dc->caps.vertRes = image->height() / dc->targetDpr;
    // A physical size of zero means none was given, and the image's own size is used.
    dc->caps.physicalWidth = device.physicalWidth ? device.physicalWidth : dc->caps.horzRes;
    dc->caps.physicalHeight = device.physicalHeight ? device.physicalHeight : dc->caps.vertRes;
    dc->caps.physicalOffsetX = device.physicalOffsetX;
    dc->caps.physicalOffsetY = device.physicalOffsetY;
    dc->caps.bitsPixel = device.technology == DT_RASDISPLAY ? DisplayDepth() : 24;
    return static_cast<HDC>(RegisterDc(std::move(dc)));
}

HDC CreateScreenDC() {
    // An information DC has no surface: it answers questions about the screen but holds no pixels.
    auto dc = NewDc(DcKind::Info);
    DescribeScreen(*dc);
    return static_cast<HDC>(RegisterDc(std::move(dc)));
}

// The pointer refers to the image inside the bitmap object and must not be used after the bitmap
// is gone. It is null if the handle is not a bitmap.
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
    // Checked again because the conversion may fail to allocate its image.
    if (b->image.isNull()) return nullptr;
    return static_cast<HBITMAP>(Register(std::move(b)));
}

BOOL DrawImage(HDC dc, int x, int y, int cx, int cy, const QImage& image) {
    Dc* d = FindDc(dc);
    if (!d || image.isNull() || cx <= 0 || cy <= 0) return FALSE;
    gdi::DcPainter painter(*d);
    if (!painter.active()) return FALSE;
    // Scaling is smooth here whatever stretch mode the DC has set.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(x, y, cx, cy), image);
    return TRUE;
}

}  // namespace kovanta

HDC CreateCompatibleDC(HDC source) {
    Dc* src = FindDc(source);
    // A null source means the screen, but a handle that is not null and not known is an error.
    if (source && !src) return nullptr;
    auto dc = NewDc(DcKind::Memory);
    if (src) {
        dc->caps = src->caps;
        // Bitmaps made for this DC match the source's pixel density.
        dc->targetDpr = std::max(src->targetDpr, src->GetSurface().image ? src->GetSurface().dpr : 1);
    } else {
        DescribeScreen(*dc);
    }
    // The default bitmap is monochrome, so CreateCompatibleBitmap on this DC makes monochrome
    // bitmaps until a colour one is selected.
    dc->state.bitmap = DefaultBitmap();
    return static_cast<HDC>(RegisterDc(std::move(dc)));
}

HDC CreateIC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    // Only the display is supported, named either by a null driver or by "DISPLAY".
    if (driver && std::string_view(driver) != "DISPLAY") return nullptr;
    return kovanta::CreateScreenDC();
}

BOOL DeleteDC(HDC handle) {
    // The record is taken out of the table under the lock and destroyed after it is released. From
    // then on FindDc no longer finds the handle, and the clean-up below runs without holding the
    // mutex.
    std::unique_ptr<Dc> owned;
    {
        DcTable& t = Dcs();
        std::lock_guard lock(t.mutex);
        auto it = t.dcs.find(handle);
        if (it == t.dcs.end()) return FALSE;
        owned = std::move(it->second);
        t.dcs.erase(it);
    }
    // Saved states that were never restored hold uses of their own and have to be released as
    // well.
    for (DcState& s : owned->saved) ReleaseDcState(s);
    ReleaseDcState(owned->state);
    // Clearing the handles keeps the CDC destructors from deleting this DC again. The temporary
    // wrapper is destroyed together with the record when this function returns.
    if (owned->wrapper) owned->wrapper->m_hDC = nullptr;
    if (owned->temporaryWrapper) owned->temporaryWrapper->m_hDC = nullptr;
    return TRUE;
}

int SaveDC(HDC handle) {
    Dc* dc = FindDc(handle);
    if (!dc) return 0;
    dc->saved.push_back(CopyState(dc->state));
    // The result is the new depth, counted from 1, which RestoreDC accepts as a positive level.
    // Zero means failure.
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    Dc* dc = FindDc(handle);
    if (!dc) return FALSE;
    const int count = int(dc->saved.size());
    // A negative number counts back from the latest save, a positive one is the level SaveDC
    // returned. With three saves, -1 gives index 2 and 1 gives index 0; zero gives -1 and is
    // refused.
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count) return FALSE;
    ReleaseDcState(dc->state);
    dc->state = dc->saved[std::size_t(index)];
    // The restored state keeps the uses its saved copy held; the later copies are dropped.
    for (int i = count - 1; i > index; --i) ReleaseDcState(dc->saved[std::size_t(i)]);
    // The restored level goes too, so it cannot be restored a second time. Its uses are not
    // released here, because the current state has taken them over.
    dc->saved.resize(std::size_t(index));
    return TRUE;
}

// The object's kind picks the slot, and the previous object is returned so that the caller can put
// it back. Null means that nothing was selected.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Dc* dc = FindDc(handle);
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
            // Selecting the bitmap this DC already holds is allowed. Saved states count as uses
            // too, so a bitmap held only by a SaveDC copy is refused as well.
            if (dc->state.bitmap != object && b->uses > 0 && !b->stock) return nullptr;
            slot = &dc->state.bitmap;
            break;
        }
        case Kind::Region: {
            // Regions have no slot: the clip is set instead, and its region code is returned in
            // the form of a handle.
            const int result = SelectClipRgn(handle, static_cast<HRGN>(object));
            return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
        }
    }
    void* old = *slot;
    Select(*slot, object);
    return old;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    Dc* dc = FindDc(handle);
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

// No palette entries are ever remapped, so a known DC gives 0; an unknown one gives the error
// value.
UINT RealizePalette(HDC handle) { return FindDc(handle) ? 0 : UINT(-1); }

int GetDeviceCaps(HDC handle, int index) {
    Dc* dc = FindDc(handle);
    if (!dc) return 0;
    const DeviceCaps& c = dc->caps;
    switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return c.technology;
        // Pixels to millimetres at 25.4 per inch: 1920 pixels at 96 dots per inch are 508.
        case HORZSIZE: return int(std::lround(c.horzRes * 25.4 / c.dpiX));
        case VERTSIZE: return int(std::lround(c.vertRes * 25.4 / c.dpiY));
        case HORZRES: return c.horzRes;
        case VERTRES: return c.vertRes;
        case DESKTOPHORZRES: return c.horzRes;
        case DESKTOPVERTRES: return c.vertRes;
        case BITSPIXEL: return c.bitsPixel;
        case PLANES: return 1;
        // Up to 8 bits per pixel the count is a power of two, such as 256 for 8; deeper devices
        // report -1.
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
        // The physical page size and offsets are reported only for printers; other devices give 0.
        case PHYSICALWIDTH: return c.technology == DT_RASPRINTER ? c.physicalWidth : 0;
        case PHYSICALHEIGHT: return c.technology == DT_RASPRINTER ? c.physicalHeight : 0;
        case PHYSICALOFFSETX: return c.technology == DT_RASPRINTER ? c.physicalOffsetX : 0;
        case PHYSICALOFFSETY: return c.technology == DT_RASPRINTER ? c.physicalOffsetY : 0;
        case VREFRESH: return c.technology == DT_RASDISPLAY ? 60 : 0;
        default: return 0;
    }
}

