/*
 * Keeps the table of live drawing objects and builds the creation, query and deletion calls and
 * the class-library wrappers on it. A handle is the address of its object: creation fills a record
 * and registers it, and later calls look it up and check its kind, so a stale or mismatched handle
 * yields a failure value. Deletion depends on the use count: an object still selected is only
 * marked, and the end of its last use frees it. Stock objects and system colour brushes are made
 * on first request and refuse deletion. Wrappers and objects point at each other, and both links
 * are cut when either goes.
 */
#include "platform/gdi/gdiobject.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/gdiimpl.h"
#include "platform/gdi/syscolor.h"

namespace kovanta::gdi {
namespace {

// Every live object by handle. Drawing happens on the user-interface thread, but printing and
// worker threads may create and delete objects too, so the table is guarded.
struct Table {
    // Not recursive: a function that holds it must not call FindObject, Register or Destroy, which
    // lock it again.
    std::mutex mutex;
    // Owns the objects. The key is the object's own address, so looking up a stale handle compares
    // pointers and never reads freed memory.
    std::unordered_map<const void*, std::unique_ptr<Object>> objects;
};
Table& Objects() {
    static Table* table = new Table;  // never destroyed: stock objects outlive everything
    return *table;
}

// Takes the object out of the table under the lock but lets it die after the lock is released,
// because destroying a wrapper runs code that may use the table again. An unknown handle is
// ignored.
void Destroy(Object* object) {
    std::unique_ptr<Object> owned;
    {
        Table& t = Objects();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(object);
        if (it == t.objects.end()) return;
        owned = std::move(it->second);
        t.objects.erase(it);
    }
    // An attached wrapper belongs to someone else and outlives the object, so it is emptied
    // instead of being left with a dead handle.
    if (owned->wrapper) owned->wrapper->m_hObject = nullptr;
    // The temporary wrapper dies with the object; with its handle cleared, its destructor finds
    // nothing to delete.
    if (owned->temporaryWrapper) owned->temporaryWrapper->m_hObject = nullptr;
}

// Monochrome rows padded to 16 bits, 1 = white.
QImage MonoFromBits(int width, int height, const BYTE* bits) {
    QImage image(width, height, QImage::Format_RGB32);
    // Filled first so that a call without bits returns an all-black image rather than
    // uninitialised pixels.
    image.fill(0xFF000000u);
    if (!bits) return image;
    // Bytes per row: a width of 17 gives (32 / 16) * 2 = 4.
    const int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the high bit of its byte: x = 10 reads byte 1 with mask 0x80
            // >> 2 = 0x20.
            const bool set = bits[y * stride + x / 8] & (0x80 >> (x % 8));
            row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return image;
}

}  // namespace

Object::~Object() = default;

// The lock covers the lookup and not the use of the result, so a caller must make sure the object
// is not deleted while it works with the pointer.
Object* FindObject(const void* handle, bool selected) {
    if (!handle) return nullptr;
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end() || (it->second->deletePending && !selected)) return nullptr;
    return it->second.get();
}

void* Register(std::unique_ptr<Object> object) {
    // Read before the move below, which leaves the unique_ptr empty.
    void* handle = object.get();
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    t.objects.emplace(handle, std::move(object));
    return handle;
}

// Also finds objects whose deletion is pending, so a DC that still holds one can count another
// use, as when its state is saved.
void AddUse(void* handle) {
    if (Object* o = FindObject(handle, true)) ++o->uses;
}

// Ends one use and frees the object if it was the last and deletion is pending. With two uses left
// after DeleteObject, the first call only brings the count to 1 and the second destroys the
// object.
void EndUse(void* handle) {
    Object* o = nullptr;
    {
        Table& t = Objects();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(handle);
        if (it == t.objects.end()) return;
        o = it->second.get();
        if (o->uses > 0) --o->uses;
        if (o->uses > 0 || !o->deletePending) return;
    }
    // Called after the inner block has released the mutex, since Destroy locks it itself.
    Destroy(o);
}

// Leaves out stock objects, which are never freed. An object marked for deletion still counts
// until its last use ends.
std::size_t LiveObjectCount() {
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    std::size_t n = 0;
    for (auto& [handle, object] : t.objects) n += object->stock ? 0 : 1;
    return n;
}

QImage HatchPattern(int hatch) {
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
                // The line lies on the last row of the tile, so repeating the tile puts one line
                // in every 8 units; the vertical hatch does the same with the last column.
                case HS_HORIZONTAL: on = y == 7; break;
                case HS_VERTICAL: on = x == 7; break;
                // Runs from top left to bottom right, and HS_BDIAGONAL from top right to bottom
                // left; both meet the next tile at its corner, so the lines continue unbroken.
                case HS_FDIAGONAL: on = x == y; break;
                case HS_BDIAGONAL: on = x == 7 - y; break;
                case HS_CROSS: on = x == 7 || y == 7; break;
                case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
                default: break;
            }
            image.setPixel(x, y, on ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    return image;
}

namespace {

// Builds the object for a stock index, or returns null for an index without one, such as 9. It
// neither registers the object nor marks it as stock; Stock does both.
std::unique_ptr<Object> MakeStock(int index) {
    auto pen = [](int style, COLORREF color) {
        auto p = std::make_unique<Pen>();
        p->style = style;
        p->color = color;
        return std::unique_ptr<Object>(std::move(p));
    };
    auto brush = [](UINT style, COLORREF color) {
        auto b = std::make_unique<Brush>();
        b->style = style;
        b->color = color;
        return std::unique_ptr<Object>(std::move(b));
    };
    auto font = [](const char* face, LONG height, LONG weight) {
        auto f = std::make_unique<Font>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = weight;
        f->lf.lfCharSet = DEFAULT_CHARSET;
        // The LOGFONT starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
        // stays terminated.
        std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        return std::unique_ptr<Object>(std::move(f));
    };
    switch (index) {
        case WHITE_BRUSH: return brush(BS_SOLID, 0xFFFFFF);
        case LTGRAY_BRUSH: return brush(BS_SOLID, 0xC0C0C0);
        case GRAY_BRUSH: return brush(BS_SOLID, 0x808080);
        case DKGRAY_BRUSH: return brush(BS_SOLID, 0x404040);
        case BLACK_BRUSH: return brush(BS_SOLID, 0x000000);
        case NULL_BRUSH: return brush(BS_NULL, 0);
        case WHITE_PEN: return pen(PS_SOLID, 0xFFFFFF);
        case BLACK_PEN: return pen(PS_SOLID, 0x000000);
        case NULL_PEN: return pen(PS_NULL, 0);
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        // Negative, so an em of 13; the system font below has a positive 16, which is the height
        // of the whole cell.
        case SYSTEM_FIXED_FONT: return font("Courier New", -13, FW_NORMAL);
        case ANSI_VAR_FONT:
        case DEFAULT_GUI_FONT: return font("MS Shell Dlg", -11, FW_NORMAL);
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT: return font("MS Sans Serif", 16, FW_BOLD);
        case DEFAULT_PALETTE: {
            auto p = std::make_unique<Palette>();
            p->entries.resize(20);
            return p;
        }
        default: return nullptr;
    }
}

}  // namespace

// Creates each object once and returns the same handle from then on. Its own mutex is held across
// the creation, so two threads asking for one index cannot both register an object.
void* Stock(int index) {
    static std::mutex mutex;
    static void* handles[DEFAULT_GUI_FONT + 1] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    std::lock_guard lock(mutex);
    if (!handles[index]) {
        std::unique_ptr<Object> object = MakeStock(index);
        if (!object) return nullptr;
        // Set before the handle becomes known, so DeleteObject refuses the object from the start.
        object->stock = true;
        handles[index] = Register(std::move(object));
    }
    return handles[index];
}

// Works like Stock, with a cache of its own. The colour is read when the brush is first asked for
// and kept in it afterwards.
void* SysColorBrush(int index) {
    static std::mutex mutex;
    static void* handles[COLOR_MENUBAR + 1] = {};
    if (index < 0 || index > COLOR_MENUBAR) return nullptr;
    std::lock_guard lock(mutex);
    if (!handles[index]) {
        auto b = std::make_unique<Brush>();
        b->color = GetSysColor(index);
        b->stock = true;
        handles[index] = Register(std::move(b));
    }
    return handles[index];
}

// The empty case is tested first because a region without rectangles would otherwise be reported
// as complex.
int RegionComplexity(const QRegion& region) {
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace kovanta::gdi

using namespace kovanta::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<Pen>();
    p->style = style;
    // A negative width is taken as 0 rather than refused.
    p->width = std::max(0, width);
    p->color = color;
    return static_cast<HPEN>(Register(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    // Drops the top byte, which is no part of the colour, so GetObject returns a plain 0x00BBGGRR
    // value.
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0xFFFFFF;
    // The tile is drawn once here as a white-on-black mask; the brush colour is stored apart from
    // it.
    b->pattern = HatchPattern(hatch);
    b->monoPattern = true;
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    // Copies the pixels, so the bitmap may be deleted or drawn on afterwards without changing the
    // brush. A handle that is not a live bitmap gives null.
    Bitmap* source = Find<Bitmap>(bitmap, Kind::Bitmap);
    if (!source || source->image.isNull()) return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    // One pattern pixel per device unit, rows top-down, whatever the source's layout.
    QImage pattern(source->width(), source->height(), QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        // Picks one image row per device unit. At a dpr of 2 and 32 image rows, y = 0 and 1 read
        // rows 0 and 2, or rows 31 and 29 when the image is stored bottom-up.
        const int row = (source->flipped ? source->image.height() - 1 - y * source->dpr
                                         : y * source->dpr);
        const QRgb* in = reinterpret_cast<const QRgb*>(source->image.constScanLine(row));
        QRgb* out = reinterpret_cast<QRgb*>(pattern.scanLine(y));
        // The top byte is set so that each pattern pixel is opaque, whatever the source memory
        // holds there.
        for (int x = 0; x < pattern.width(); ++x) out[x] = in[x * source->dpr] | 0xFF000000u;
    }
    b->pattern = pattern;
    b->monoPattern = source->mono;
    // Kept as a bare value for GetObject to return; the brush does not keep the bitmap alive.
    b->patternSource = bitmap;
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(brush->lbColor);
        // Returns the shared stock brush instead of a new one, so a later DeleteObject on it
        // returns FALSE and leaves it in place.
        case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
        case BS_PATTERN:
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
        default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    auto f = std::make_unique<Font>();
    f->lf = *font;
    // The caller's record may hold an unterminated name; the last character is given up so that
    // later readers find an end.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // A null face leaves the name empty, which MapFaceName resolves to the default family.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    constexpr int kMaxSide = 1 << 15;
    // The side limit of 32768 also keeps the row size below within an int: 32768 * 4 = 131072.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1)
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    if (bitsPerPixel == 1) {
        b->image = MonoFromBits(width, height, static_cast<const BYTE*>(bits));
        b->mono = true;
        b->bitsPixel = 1;
    } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        b->image = QImage(width, height, QImage::Format_RGB32);
        if (b->image.isNull()) return nullptr;
        b->image.fill(0xFF000000u);
        if (bits) {
            // 32-bit rows are BGRA as the platform stores them; 24-bit rows are padded to 16 bits.
            const BYTE* in = static_cast<const BYTE*>(bits);
            // A 24-bit row of 5 pixels has 15 bytes and is padded to 16; 32-bit rows need no
            // padding.
            const int stride = bitsPerPixel == 32 ? width * 4 : ((width * 3 + 1) / 2) * 2;
            for (int y = 0; y < height; ++y) {
                QRgb* out = reinterpret_cast<QRgb*>(b->image.scanLine(y));
                // Widened before multiplying, because a bitmap of the largest size has offsets of
                // nearly 4 GB, beyond an int.
                const BYTE* row = in + std::size_t(y) * stride;
                const int step = bitsPerPixel / 8;
                // The input bytes come in the order blue, green, red, so red is read from offset
                // 2. qRgb makes the pixel opaque, and the fourth byte of a 32-bit pixel is not
                // used.
                for (int x = 0; x < width; ++x)
                    out[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
            }
        }
        b->bitsPixel = int(bitsPerPixel);
    } else {
        return nullptr;
    }
    if (b->image.isNull()) return nullptr;
    return static_cast<HBITMAP>(Register(std::move(b)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_unique<Region>();
    // Corners may come in either order. The right and bottom edges are excluded, so equal
    // coordinates give a valid handle to an empty region.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    r->region = QRegion(QRect(left, top, right - left, bottom - top));
    return static_cast<HRGN>(Register(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
    auto r = std::make_unique<Region>();
    r->region = RoundRectRegion(left, top, right, bottom, ellipseWidth, ellipseHeight);
    return static_cast<HRGN>(Register(std::move(r)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // An ellipse is a rounded rectangle whose corner ellipse fills the whole box: for a box of 40
    // by 20 the corners are 40 by 20 too and no straight side remains.
    return CreateRoundRectRgn(left, top, right, bottom, std::abs(right - left),
                              std::abs(bottom - top));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // An unknown fill mode is refused here and not replaced by a default.
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    auto r = std::make_unique<Region>();
    r->region = PolygonRegion(points, count, fillMode);
    return static_cast<HRGN>(Register(std::move(r)));
}

// Writes into a region that must already exist and returns its complexity. The destination may
// also be one of the sources, as the result is computed before it is assigned.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    Region* d = Find<Region>(dest, Kind::Region);
    Region* ra = Find<Region>(a, Kind::Region);
    Region* rb = mode == RGN_COPY ? nullptr : Find<Region>(b, Kind::Region);
    // Checked before the switch, so the cases may use the sources without testing them; for
    // RGN_COPY the second one is null and stays unread.
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    switch (mode) {
        case RGN_AND: d->region = ra->region.intersected(rb->region); break;
        case RGN_OR: d->region = ra->region.united(rb->region); break;
        case RGN_XOR: d->region = ra->region.xored(rb->region); break;
        case RGN_DIFF: d->region = ra->region.subtracted(rb->region); break;
        case RGN_COPY: d->region = ra->region; break;
        // An unknown mode leaves the destination unchanged.
        default: return ERROR;
    }
    return RegionComplexity(d->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Region* r = Find<Region>(region, Kind::Region);
    if (!r) return ERROR;
    r->region.translate(dx, dy);
    return RegionComplexity(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Region* r = Find<Region>(region, Kind::Region);
    return r && r->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    Region* r = Find<Region>(region, Kind::Region);
    // An empty rectangle touches nothing, so it is answered before a QRect is built from it.
    if (!r || !rect || IsRectEmpty(rect)) return FALSE;
    return r->region.intersects(
        QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
}

int GetRgnBox(HRGN region, RECT* rect) {
    Region* r = Find<Region>(region, Kind::Region);
    if (!r || !rect) return ERROR;
    const QRect box = r->region.boundingRect();
    if (box.isEmpty()) {
        SetRectEmpty(rect);
    } else {
        // QRect's right and bottom name the last pixel inside, while a RECT excludes its edge: a
        // box from 10 to 20 has right() = 19, and adding 1 restores 20.
        SetRect(rect, box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    }
    return RegionComplexity(r->region);
}

// Replaces the shape behind an existing handle, so code that holds the handle sees the new
// rectangle. Swapped corners are put in order as in CreateRectRgn.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    Region* r = Find<Region>(region, Kind::Region);
    if (!r) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    r->region = QRegion(QRect(left, top, right - left, bottom - top));
    return TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = Find<Region>(a, Kind::Region);
    Region* rb = Find<Region>(b, Kind::Region);
    // False also when either handle is not a live region, even if both are the same bad value.
    return ra && rb && ra->region == rb->region;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0) return nullptr;
    auto p = std::make_unique<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(Register(std::move(p)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    Palette* p = Find<Palette>(palette, Kind::Palette);
    if (!p) return 0;
    // Without a buffer the call reports the number of entries and ignores start and count.
    if (!entries) return UINT(p->entries.size());
    if (start >= p->entries.size()) return 0;
    // Cut to what is left: from 256 entries, start 250 and count 10 give 6. The subtraction cannot
    // wrap, since start was checked above.
    const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

HGDIOBJ GetStockObject(int index) { return Stock(index); }

// Deletes at once when the object is unused; otherwise marks it, and EndUse finishes the work.
// Either way the handle stops being valid now, so a second call finds nothing and returns FALSE.
BOOL DeleteObject(HGDIOBJ object) {
    Object* o = FindObject(object);
    if (!o || o->stock) return FALSE;
    if (o->uses > 0) {
        o->deletePending = true;
        return TRUE;
    }
    Destroy(o);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    Object* o = FindObject(object);
    if (!o) return 0;
    // Common end of each case: a null buffer asks for the size, a buffer that is too small gets
    // nothing and returns 0, and otherwise the whole record is copied.
    auto give = [&](const auto& value) -> int {
        const int needed = int(sizeof(value));
        if (!out) return needed;
        if (size < needed) return 0;
        std::memcpy(out, &value, sizeof(value));
        return needed;
    };
    switch (o->kind) {
        case Kind::Pen: {
            auto* p = static_cast<Pen*>(o);
            return give(LOGPEN{UINT(p->style), POINT{p->width, 0}, p->color});
        }
        case Kind::Brush: {
            auto* b = static_cast<Brush*>(o);
            // The field depends on the style: the hatch number, the handle the pattern was made
            // from, or 0. That handle may be stale by now and needs checking before use.
            const std::uintptr_t extra = b->style == BS_HATCHED ? std::uintptr_t(b->hatch)
                                         : b->style == BS_PATTERN
                                             ? reinterpret_cast<std::uintptr_t>(b->patternSource)
                                             : 0;
            return give(LOGBRUSH{b->style, b->color, extra});
        }
        case Kind::Font: return give(static_cast<Font*>(o)->lf);
        case Kind::Bitmap: {
            auto* b = static_cast<Bitmap*>(o);
            BITMAP bm{};
            bm.bmWidth = b->width();
            bm.bmHeight = b->height();
            bm.bmPlanes = 1;
            bm.bmBitsPixel = WORD(b->bitsPixel);
            // Rows are rounded up to 16 bits: 17 pixels take 4 bytes at 1 bit each and 52 at 24
            // bits (408 bits, so 26 words).
            bm.bmWidthBytes = b->bitsPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2
                                                : ((bm.bmWidth * b->bitsPixel + 15) / 16) * 2;
            bm.bmBits = b->dibBits ? b->dibBits.get() : nullptr;
            return give(bm);
        }
        // A palette answers with its entry count as a WORD; GetPaletteEntries delivers the
        // colours.
        case Kind::Palette: return give(WORD(static_cast<Palette*>(o)->entries.size()));
        case Kind::Region: return 0;
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ object) {
    // DC handles are tried before the object table, as DCs are not gdi::Object records.
    if (Dc* dc = FindDc(object)) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    Object* o = FindObject(object);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Pen: return OBJ_PEN;
        case Kind::Brush: return OBJ_BRUSH;
        case Kind::Font: return OBJ_FONT;
        case Kind::Bitmap: return OBJ_BITMAP;
        case Kind::Region: return OBJ_REGION;
        case Kind::Palette: return OBJ_PAL;
    }
    return 0;
}

// The class library's objects.

CGdiObject::~CGdiObject() { DeleteObject(); }

// Checks the new handle first, so a failed call keeps the old object. On success the old one is
// deleted, as the wrapper owns what it holds.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    Object* o = FindObject(object);
    if (!o) return FALSE;
    if (m_hObject) DeleteObject();
    m_hObject = object;
    // Stock objects are shared by many wrappers, so none is recorded as theirs; for other objects
    // the first wrapper attached stays the recorded one.
    if (!o->stock && !o->wrapper) o->wrapper = this;
    return TRUE;
}

// Gives up ownership without deleting. The back link is cleared only if it names this wrapper, so
// detaching a second wrapper does not disturb the first.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (Object* o = FindObject(h); o && o->wrapper == this) o->wrapper = nullptr;
    m_hObject = nullptr;
    return h;
}

// Detaches first, so the wrapper is empty even if the object lives on because it is stock or still
// selected. The result is that of the global call.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

// Returns the attached wrapper if there is one, else a temporary one that is made once, belongs to
// the object and is gone with it. Callers must not delete it or keep it beyond the object's life.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    Object* o = FindObject(object);
    if (!o) return nullptr;
    if (o->wrapper) return o->wrapper;
    if (!o->temporaryWrapper) {
        switch (o->kind) {
            case Kind::Pen: o->temporaryWrapper = std::make_unique<CPen>(); break;
            case Kind::Brush: o->temporaryWrapper = std::make_unique<CBrush>(); break;
            case Kind::Font: o->temporaryWrapper = std::make_unique<CFont>(); break;
            case Kind::Bitmap: o->temporaryWrapper = std::make_unique<CBitmap>(); break;
            case Kind::Region: o->temporaryWrapper = std::make_unique<CRgn>(); break;
            case Kind::Palette: o->temporaryWrapper = std::make_unique<CPalette>(); break;
        }
        // The temporary object only names the handle; it never deletes it.
        o->temporaryWrapper->m_hObject = object;
    }
    return o->temporaryWrapper.get();
}

// The cast turns a handle of another kind into null instead of a wrapper of the wrong type; the
// other FromHandle functions rely on the same check.
CPen* CPen::FromHandle(HPEN pen) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(pen)); }
CBrush* CBrush::FromHandle(HBRUSH brush) {
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush));
}
CFont* CFont::FromHandle(HFONT font) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(font)); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(bitmap));
}
CRgn* CRgn::FromHandle(HRGN region) { return dynamic_cast<CRgn*>(CGdiObject::FromHandle(region)); }
CPalette* CPalette::FromHandle(HPALETTE palette) {
    return dynamic_cast<CPalette*>(CGdiObject::FromHandle(palette));
}

CBrush::CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    // If the brush cannot be made, Attach receives null and returns FALSE, leaving the wrapper as
    // it was.
    return bitmap && Attach(::CreatePatternBrush(*bitmap));
}
// Makes a brush of its own instead of taking the shared one from SysColorBrush, so the wrapper can
// delete it.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(GetSysColor(index))); }

int CPalette::GetEntryCount() const {
    WORD n = 0;
    // Relies on GetObject answering a palette with a single WORD; a wrapper without a live handle
    // gives 0.
    return ::GetObject(m_hObject, sizeof(n), &n) ? n : 0;
}
