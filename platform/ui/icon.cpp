// The resource loader first: its MAKEINTRESOURCE is a function, the window layer's a macro.
#include "platform/res/resourceloader.h"
//
#include "platform/ui/icon.h"

#include <QtGui/QImage>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/bytes.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/dibimage.h"

namespace {
// Guards the maps and the handle counter below. It is not recursive, so a function that calls
// CreateIconFromImage must not hold it at that moment.
std::mutex g_mutex;
// The pixels behind each handle, for icons and cursors alike. Map nodes do not move when others
// are added, which lets IconImage hand out pointers into it.
std::map<HICON, QImage> g_icons;
// Handles are plain numbers counted up in steps of 8 and not given out again, so a destroyed
// handle cannot come to mean a later icon.
std::uintptr_t g_next = 0x30000;
// Keyed by module and by id combined with size, as LoadSharedIcon builds it. DestroyIcon leaves
// the icons listed here alone.
std::map<std::pair<HINSTANCE, UINT>, HICON> g_loaded;
// Cursors are icons with a hot spot; those of the bundles are shared as their icons are.
std::map<HICON, POINT> g_hotSpots;
std::map<std::pair<HINSTANCE, UINT>, HCURSOR> g_loadedCursors;

// A bitmap image of an icon: colour rows of the full height, then the 1-bit mask.
QImage ReadIconBitmap(std::string_view bytes) {
    // The fields read below reach up to byte 36, so a header shorter than 40 bytes is refused
    // first.
    if (bytes.size() < 40) return {};
    const auto width = LONG(kovanta::LoadLE32(bytes.data() + 4));
    // The header's height counts colour and mask rows together: a 32-pixel icon says 64. An odd or
    // non-positive value cannot be halved into an image and is refused.
    const auto doubled = LONG(kovanta::LoadLE32(bytes.data() + 8));
    const int bits = kovanta::LoadLE16(bytes.data() + 14);
    if (width <= 0 || width > 1024 || doubled <= 0 || doubled > 2048 || doubled % 2) return {};
    const LONG height = doubled / 2;
    // The DIB reader must see only the colour rows, so a copy gets the halved height; the caller's
    // bytes stay as they are.
    std::string colour(bytes);
    kovanta::StoreLE32(colour.data() + 8, std::uint32_t(height));
    QImage image = kovanta::ui::ReadPackedDib(colour);
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const std::size_t header = kovanta::LoadLE32(bytes.data());
    // Rows are padded to 4 bytes: 17 pixels of 24 bits are 408 bits, which take 13 words or 52
    // bytes.
    const std::size_t stride = ((std::size_t(width) * std::size_t(bits) + 31) / 32) * 4;
    // A colour count of 0 stands for the full palette at 8 bits or fewer, so 4 bits give 16
    // entries; deeper images then have none.
    std::size_t entries = kovanta::LoadLE32(bytes.data() + 32);
    if (entries == 0 && bits <= 8) entries = std::size_t(1) << bits;
    // The mask follows header, palette and colour rows. For 32 x 32 at 4 bits with a 40-byte
    // header that is 40 + 64 + 512 = 616, and the mask's 128 bytes end at 744.
    const std::size_t maskAt = header + entries * 4 + stride * std::size_t(height);
    const std::size_t maskStride = ((std::size_t(width) + 31) / 32) * 4;
    // An image cut off before the end of its mask is still used; without alpha of its own it is
    // then opaque.
    const bool hasMask = maskAt + maskStride * std::size_t(height) <= bytes.size();
    // A 32-bit image carries its own transparency, unless its alpha is all zero (older icons):
    // then the mask decides, as for the other depths.
    bool ownAlpha = false;
    if (bits == 32) {
        for (int y = 0; y < int(height) && !ownAlpha; ++y) {
            const auto* colourRow = reinterpret_cast<const std::uint8_t*>(bytes.data()) + header +
                                    entries * 4 + std::size_t(y) * stride;
            for (int x = 0; x < int(width) && !ownAlpha; ++x) ownAlpha = colourRow[x * 4 + 3] != 0;
        }
    }
    for (int y = 0; y < int(height); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows are stored bottom-up.
        const std::size_t rowAt = std::size_t(height - 1 - y);
        const auto* colourRow = reinterpret_cast<const std::uint8_t*>(bytes.data()) + header +
                                entries * 4 + rowAt * stride;
        const auto* maskRow = reinterpret_cast<const std::uint8_t*>(bytes.data()) + maskAt +
                              rowAt * maskStride;
        // A set mask bit means transparent, the leftmost pixel in the highest bit: x = 10 tests
        // byte 1 with 0x20.
        for (int x = 0; x < int(width); ++x) {
            int alpha = 255;
            if (ownAlpha) {
                alpha = colourRow[std::size_t(x) * 4 + 3];
            } else if (hasMask && (maskRow[x / 8] & (0x80 >> (x % 8)))) {
                alpha = 0;
            }
            // The colours come from the decoded image, which has already resolved palette and
            // depth; only the alpha is replaced.
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    return image;
}

}  // namespace

namespace kovanta::ui {

HICON CreateIconFromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    std::lock_guard lock(g_mutex);
    const auto icon = reinterpret_cast<HICON>(g_next);
    g_next += 8;
    g_icons.emplace(icon, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return icon;
}

// The pointer outlives the lock, but only until DestroyIcon erases the icon. An unknown handle
// gives null.
const QImage* IconImage(HICON icon) {
    std::lock_guard lock(g_mutex);
    auto it = g_icons.find(icon);
    return it == g_icons.end() ? nullptr : &it->second;
}

namespace {

// The image of an icon or cursor directory (type 1 or 2) nearest to `size`. A cursor's entries
// carry its hot spot where an icon's carry planes and depth; `hotSpot` gets it.
QImage ReadDirectoryImage(std::string_view bytes, int size, unsigned wanted, POINT* hotSpot) {
    if (bytes.size() < 6) return {};
    const auto* p = bytes.data();
    const unsigned type = LoadLE16(p + 2), count = LoadLE16(p + 4);
    // `wanted` 0 accepts icons and cursors; any other value must match the type exactly.
    if (LoadLE16(p) != 0 || (wanted ? type != wanted : type != 1 && type != 2) || count == 0)
        return {};
    if (6 + std::size_t(count) * 16 > bytes.size()) return {};
    int best = -1, bestDistance = 0, bestBits = 0;
    for (unsigned i = 0; i < count; ++i) {
        const char* e = p + 6 + std::size_t(i) * 16;
        // The side is one byte, so 256 is stored as 0.
        const int side = static_cast<unsigned char>(e[0]) ? static_cast<unsigned char>(e[0]) : 256;
        // A cursor's entry has no depth to prefer (the field is its hot spot).
        const int bits = type == 2 ? 0 : LoadLE16(e + 6);
        // The nearest width wins, then the greater depth, then the earlier entry. For size 32,
        // sides 16 and 48 are both 16 away, so depth decides. Size 0 takes the first entry, since
        // the loop stops after it.
        const int distance = size ? std::abs(side - size) : int(i);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = int(i);
            bestDistance = distance;
            bestBits = bits;
        }
        if (!size) break;
    }
    const char* e = p + 6 + std::size_t(best) * 16;
    const std::size_t length = LoadLE32(e + 8), offset = LoadLE32(e + 12);
    // Comparing with what remains after the offset avoids a sum that could overflow. Eight bytes
    // are needed for the signature test below.
    if (offset > bytes.size() || length > bytes.size() - offset || length < 8) return {};
    const std::string_view image = bytes.substr(offset, length);
    QImage read;
    if (image.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        read = QImage::fromData(reinterpret_cast<const uchar*>(image.data()), int(image.size()),
                                "PNG");
    } else {
        read = ReadIconBitmap(image);
    }
    if (hotSpot && !read.isNull()) {
        hotSpot->x = LONG(LoadLE16(e + 4));
        hotSpot->y = LONG(LoadLE16(e + 6));
    }
    return read;
}

}  // namespace

QImage ReadIconFile(std::string_view bytes, int size) {
    return ReadDirectoryImage(bytes, size, 0, nullptr);
}

QImage ReadCursorFile(std::string_view bytes, POINT* hotSpot, int size) {
    POINT hot{};
    QImage image = ReadDirectoryImage(bytes, size, 2, &hot);
    // The hot spot is a pixel of the image: a pointer that points outside its picture is refused.
    if (image.isNull() || hot.x >= image.width() || hot.y >= image.height()) return {};
    if (hotSpot) *hotSpot = hot;
    return image;
}

// The handle lands in both the image and the hot spot map, so a cursor can also be drawn as an
// icon.
HCURSOR CreateCursorFromImage(const QImage& image, POINT hotSpot) {
    if (image.isNull() || hotSpot.x < 0 || hotSpot.y < 0 || hotSpot.x >= image.width() ||
        hotSpot.y >= image.height())
        return nullptr;
    const HCURSOR cursor = CreateIconFromImage(image);
    std::lock_guard lock(g_mutex);
    g_hotSpots[cursor] = hotSpot;
    return cursor;
}

// Answers false for a plain icon and leaves `hotSpot` untouched.
bool CursorHotSpot(HCURSOR cursor, POINT* hotSpot) {
    std::lock_guard lock(g_mutex);
    const auto it = g_hotSpots.find(cursor);
    if (it == g_hotSpots.end()) return false;
    if (hotSpot) *hotSpot = it->second;
    return true;
}

HCURSOR LoadBundleCursor(HINSTANCE module, UINT id) {
    {
        std::lock_guard lock(g_mutex);
        if (auto it = g_loadedCursors.find({module, id}); it != g_loadedCursors.end())
            return it->second;
    }
    // The lock is released by now because CreateCursorFromImage takes it again. Failures are not
    // remembered, so a later call searches anew.
    const auto bytes = FindResourceBytes(module, ResourceType::Cursor, id);
    if (!bytes) return nullptr;
    POINT hot{};
    const QImage image = ReadCursorFile(*bytes, &hot, 32);
    const HCURSOR cursor = CreateCursorFromImage(image, hot);
    if (!cursor) return nullptr;
    std::lock_guard lock(g_mutex);
    g_loadedCursors.emplace(std::make_pair(module, id), cursor);
    return cursor;
}

}  // namespace kovanta::ui

// Shared handles report success but stay usable. Others lose image and hot spot together, and an
// unknown handle gives FALSE.
BOOL DestroyIcon(HICON icon) {
    std::lock_guard lock(g_mutex);
    for (const auto& [key, loaded] : g_loaded) {
        if (loaded == icon) return TRUE;  // shared: stays
    }
    for (const auto& [key, loaded] : g_loadedCursors) {
        if (loaded == icon) return TRUE;
    }
    g_hotSpots.erase(icon);
    return g_icons.erase(icon) ? TRUE : FALSE;
}

namespace {

// Icons of the bundles, one per module, id and size, shared for the process's life.
HICON LoadSharedIcon(HINSTANCE module, LPCSTR name, int size) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto id = UINT(reinterpret_cast<std::uintptr_t>(name));
    // Replaced before the key is made, so a null module and the resource module given by name
    // share one icon.
    if (!module) module = AfxGetResourceHandle();
    // Sizes other than the large icon's are kept apart by a key above the 16-bit ids.
    const UINT key = size == 32 ? id : id | (UINT(size) << 16);
    {
        std::lock_guard lock(g_mutex);
        if (auto it = g_loaded.find({module, key}); it != g_loaded.end()) return it->second;
    }
    const auto bytes = kovanta::FindResourceBytes(module, kovanta::ResourceType::Icon, id);
    if (!bytes) return nullptr;
    const QImage image = kovanta::ui::ReadIconFile(*bytes, size);
    if (image.isNull()) return nullptr;
    const HICON icon = kovanta::ui::CreateIconFromImage(image);
    std::lock_guard lock(g_mutex);
    g_loaded.emplace(std::make_pair(module, key), icon);
    return icon;
}

}  // namespace

HICON LoadIcon(HINSTANCE module, LPCSTR name) { return LoadSharedIcon(module, name, 32); }

// Only `cx` picks the image, with 0 meaning 32; `cy` is just checked for range.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT) {
    if (type != IMAGE_ICON || cx < 0 || cy < 0 || cx > 256 || cy > 256) return nullptr;
    return LoadSharedIcon(module, name, cx ? cx : 32);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
    const QImage* image = kovanta::ui::IconImage(icon);
    if (!image || !dc) return FALSE;
    // A size not given falls back to the image's own in logical units: 64 pixels at a ratio of 2
    // draw as 32.
    const qreal dpr = image->devicePixelRatio();
    if (cx <= 0) cx = int(image->width() / dpr);
    if (cy <= 0) cy = int(image->height() / dpr);
    return kovanta::DrawImage(dc, x, y, cx, cy, *image);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                      0, nullptr, DI_NORMAL);
}
