// Image lists: the pictures of a list are kept apart, each an ARGB image of the cell's size times
// its source's pixel ratio, and drawn through the DC's own image drawing (DrawImage), which
// scales them into the cell in logical units.
#include "platform/res/resourceloader.h"
//
#include "platform/ui/imagelist.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtGui/QIcon>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/dibimage.h"
#include "platform/ui/icon.h"

namespace {

// The state behind one HIMAGELIST. An overlay slot holds a picture index, or -1 while it names
// none, and overlay number n sits in slot n - 1. The index of a picture is its place in `images`,
// so erasing one shifts those after it. A list marked `system` is refused by ImageList_Destroy.
struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 4;
    COLORREF background = CLR_NONE;
    std::vector<QImage> images;
    int overlays[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool system = false;
};

// Live lists by handle, so that a stale or foreign handle fails instead of being used.
std::mutex g_mutex;
// The map owns the lists. Callers hold g_mutex while they touch it.
std::map<HIMAGELIST, std::unique_ptr<ImageList>>& Lists() {
    static std::map<HIMAGELIST, std::unique_ptr<ImageList>> lists;
    return lists;
}

// The lock covers the lookup alone: the pointer is used after it is released, so a list must not
// be destroyed or changed on another thread while a caller works with it.
ImageList* Find(HIMAGELIST handle) {
    std::lock_guard lock(g_mutex);
    const auto it = Lists().find(handle);
    return it == Lists().end() ? nullptr : it->second.get();
}

// The handle is the list's own address, read before the move hands ownership to the map. It stays
// unique for as long as the list lives.
HIMAGELIST Register(std::unique_ptr<ImageList> list) {
    std::lock_guard lock(g_mutex);
    const auto handle = reinterpret_cast<HIMAGELIST>(list.get());
    Lists()[handle] = std::move(list);
    return handle;
}

// The whole-number pixel ratio of an image (1 at least).
int RatioOf(const QImage& image) {
    // Rounds to the nearest whole number, so 1.5 gives 2 and 1.25 gives 1. The lower bound keeps
    // the divisions by the ratio elsewhere from dividing by zero.
    return std::max(1, int(std::lround(image.devicePixelRatio())));
}

// Room for the next picture: the list grows by its growth count when it is full.
void MakeRoom(ImageList* list) {
    // With 8 pictures in a full list and a growth count of 4, room for at least 12 is reserved.
    // This may move the pictures, so references into `images` do not survive it.
    if (list->images.size() == list->images.capacity())
        list->images.reserve(list->images.size() + std::size_t(list->grow));
}

// Cell `index` of a strip, as an ARGB picture of the list's cell size at the strip's ratio.
QImage Cell(const ImageList* list, const QImage& strip, int index) {
    // List sizes are logical and strip offsets are pixels, hence the factor r. With cx 16 and
    // ratio 2, cell 3 is copied from x = 96 and is 32 pixels wide.
    const int r = RatioOf(strip);
    QImage cell(list->cx * r, list->cy * r, QImage::Format_ARGB32);
    // A strip lower than the cell fills just the top rows, and the rest stays transparent. A
    // higher strip is cut off at the cell's height.
    cell.fill(Qt::transparent);
    const QImage part = strip.copy(index * list->cx * r, 0, list->cx * r,
                                   std::min(list->cy * r, strip.height()))
                            .convertToFormat(QImage::Format_ARGB32);
    // A picture without its own transparency is opaque unless a mask says otherwise.
    const bool ownAlpha = (list->flags & 0xFE) == ILC_COLOR32 && strip.hasAlphaChannel();
    for (int y = 0; y < part.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(cell.scanLine(y));
        // Alpha is kept only for a 32-bit list and a strip with an alpha channel. The 0xFE above
        // strips the ILC_MASK bit before the depth is compared: flags 0x21 give 0x20 and pass,
        // while 0x19 gives 0x18 and every pixel is forced opaque.
        for (int x = 0; x < part.width(); ++x) to[x] = ownAlpha ? from[x] : (from[x] | 0xFF000000u);
    }
    cell.setDevicePixelRatio(r);
    return cell;
}

// Makes transparent the pixels of `cell` whose mask pixel is white, or whose colour is `colour`.
void ApplyMask(QImage& cell, const QImage* mask, int index, int cx, const COLORREF* colour) {
    // A mask bitmap takes precedence over the colour: when there is one, `colour` is not looked
    // at. Both `index` and `cx` address the mask as they do the strip, so the mask must be laid
    // out in the same cells.
    const int r = RatioOf(cell);
    QImage maskCell;
    if (mask) {
        // The mask may have another pixel ratio than the picture. Its cell is cut out in its own
        // pixels, then scaled to the picture's size so that the two can be walked pixel by pixel.
        const int mr = RatioOf(*mask);
        maskCell = mask->copy(index * cx * mr, 0, cx * mr, cell.height() / r * mr)
                       .convertToFormat(QImage::Format_RGB32)
                       .scaled(cell.size());
    }
    // COLORREF keeps red in the low byte and QRgb keeps blue there, so the colour is rebuilt: red
    // 0x000000FF becomes 0xFFFF0000. The comparison below leaves out the alpha byte.
    const QRgb key = colour ? qRgb(GetRValue(*colour), GetGValue(*colour), GetBValue(*colour)) : 0;
    for (int y = 0; y < cell.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
        const auto* maskRow =
            maskCell.isNull() ? nullptr : reinterpret_cast<const QRgb*>(maskCell.constScanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            // Mask pixels are judged by brightness, with 128 and above counting as white.
            const bool masked = maskRow ? qGray(maskRow[x]) >= 128
                                        : colour && (row[x] & 0xFFFFFF) == (key & 0xFFFFFF);
            if (masked) row[x] = 0;
        }
    }
}

// Shared by ImageList_Add and ImageList_AddMasked, which pass a mask bitmap or a colour. Each cell
// becomes a picture of its own, so the bitmaps may be deleted afterwards.
int AddStrip(HIMAGELIST handle, HBITMAP bitmap, HBITMAP maskBitmap, const COLORREF* colour) {
    ImageList* list = Find(handle);
    const QImage* strip = kovanta::BitmapImage(bitmap);
    if (!list || !strip || strip->isNull()) return -1;
    // Whole cells in logical units: a strip 70 pixels wide at ratio 1 with cx 16 gives 4 pictures,
    // and the last 6 pixels are dropped. A strip narrower than one cell fails.
    const int count = strip->width() / RatioOf(*strip) / list->cx;
    if (count <= 0) return -1;
    const QImage* mask = maskBitmap ? kovanta::BitmapImage(maskBitmap) : nullptr;
    const bool masks = (list->flags & ILC_MASK) != 0;
    const int first = int(list->images.size());
    for (int i = 0; i < count; ++i) {
        QImage cell = Cell(list, *strip, i);
        // Without ILC_MASK both the mask bitmap and the mask colour are ignored.
        if (masks && (mask || colour)) ApplyMask(cell, mask, i, list->cx, colour);
        MakeRoom(list);
        list->images.push_back(std::move(cell));
    }
    return first;
}

// The picture tinted by `amount` (0 to 1) of `tint` where it shows.
QImage Blend(const QImage& image, COLORREF tint, double amount) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const int tr = GetRValue(tint), tg = GetGValue(tint), tb = GetBValue(tint);
    // Linear mix, with 0.5 added so that the cut to int rounds: 200 mixed with 100 at 0.25 is
    // 175.5 before the cut and gives 175. Alpha is left alone below, so transparent pixels stay
    // transparent.
    auto mix = [amount](int a, int b) { return int(a * (1 - amount) + b * amount + 0.5); };
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(mix(qRed(p), tr), mix(qGreen(p), tg), mix(qBlue(p), tb), qAlpha(p));
        }
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

// Black where the picture shows, white elsewhere.
QImage MaskPicture(const QImage& image) {
    // Alpha is read from the top byte of 32-bit pixels, so stored pictures must stay in such a
    // format. Any alpha above 0 counts as showing. The result is opaque throughout, and drawing it
    // covers the whole cell.
    QImage out(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = qAlpha(from[x]) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    // At least 1, so that MakeRoom asks for more than the list already holds.
    list->grow = std::max(1, grow);
    // `initial` is a hint for memory and no limit on the count. The clamp stops a negative or huge
    // value from turning into a huge reservation.
    list->images.reserve(std::size_t(std::clamp(initial, 0, 4096)));
    return Register(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
    // The lock is held from the lookup to the erase. Find is not used here because it takes the
    // same mutex, which cannot be locked twice by one thread.
    std::lock_guard lock(g_mutex);
    const auto it = Lists().find(handle);
    if (it == Lists().end() || it->second->system) return FALSE;
    Lists().erase(it);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    const ImageList* list = Find(handle);
    return list ? int(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    const ImageList* list = Find(handle);
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
    const ImageList* list = Find(handle);
    if (!list || !info || index < 0 || index >= int(list->images.size())) return FALSE;
    *info = IMAGEINFO{nullptr, nullptr, 0, 0, RECT{0, 0, list->cx, list->cy}};
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    return AddStrip(list, image, mask, nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    return AddStrip(list, image, nullptr, &mask);
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
    ImageList* list = Find(handle);
    const QImage* image = kovanta::ui::IconImage(icon);
    // -1 is let through as the request to append; anything lower fails, as does an index past the
    // end.
    if (!list || !image || index < -1 || index >= int(list->images.size())) return -1;
    const int r = RatioOf(*image);
    // The icon is stretched to the cell without keeping its proportions. An icon at ratio 2 in a
    // 16 x 16 list is stored as 32 x 32 pixels. Its own alpha is kept whatever the list's flags
    // say.
    QImage cell = image->convertToFormat(QImage::Format_ARGB32)
                      .scaled(list->cx * r, list->cy * r, Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
    cell.setDevicePixelRatio(r);
    if (index >= 0) {
        list->images[std::size_t(index)] = std::move(cell);
        return index;
    }
    MakeRoom(list);
    list->images.push_back(std::move(cell));
    return int(list->images.size()) - 1;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
    ImageList* list = Find(handle);
    if (!list || index < -1 || index >= int(list->images.size())) return FALSE;
    if (index == -1)
        list->images.clear();
    else
        list->images.erase(list->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF colour) {
    ImageList* list = Find(handle);
    // A bad handle gives the same answer as a list that had no background colour.
    if (!list) return CLR_NONE;
    const COLORREF previous = list->background;
    list->background = colour;
    return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
    const ImageList* list = Find(handle);
    return list ? list->background : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
    ImageList* list = Find(handle);
    if (!list || overlay < 1 || overlay > 15 || image < -1 || image >= int(list->images.size()))
        return FALSE;
    // An `image` of -1 clears the overlay, since drawing skips negative entries.
    list->overlays[overlay - 1] = image;
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC dc, int x, int y, int cx, int cy,
                      COLORREF background, COLORREF foreground, UINT style) {
    const ImageList* list = Find(handle);
    if (!list || !dc || index < 0 || index >= int(list->images.size())) return FALSE;
    if (cx <= 0) cx = list->cx;
    if (cy <= 0) cy = list->cy;
    const QImage& picture = list->images[std::size_t(index)];
    // The mask style ends the call here: background, tint and overlay are not drawn.
    if (style & ILD_MASK) return kovanta::DrawImage(dc, x, y, cx, cy, MaskPicture(picture));
    const COLORREF fill = background == CLR_DEFAULT ? list->background : background;
    // The cell is filled before the picture is drawn, so that the colour shows through the
    // transparent pixels.
    if (!(style & ILD_TRANSPARENT) && fill != CLR_NONE) {
        const RECT cell{x, y, x + cx, y + cy};
        const HBRUSH brush = ::CreateSolidBrush(fill);
        ::FillRect(dc, &cell, brush);
        ::DeleteObject(brush);
    }
    // CLR_NONE as the foreground also gives the highlight colour.
    const COLORREF tint = foreground == CLR_DEFAULT || foreground == CLR_NONE
                              ? ::GetSysColor(COLOR_HIGHLIGHT)
                              : foreground;
    // ILD_BLEND50 is tested first and wins when both blend bits are set.
    if (style & ILD_BLEND50)
        kovanta::DrawImage(dc, x, y, cx, cy, Blend(picture, tint, 0.5));
    else if (style & ILD_BLEND25)
        kovanta::DrawImage(dc, x, y, cx, cy, Blend(picture, tint, 0.25));
    else
        kovanta::DrawImage(dc, x, y, cx, cy, picture);
    // The field gives 0 to 15, where 0 means no overlay. INDEXTOOVERLAYMASK(2) is 0x200, which
    // comes back as 2 and reads slot 1.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay) {
        const int image = list->overlays[overlay - 1];
        // Checked again at drawing time, because pictures may have been removed since the overlay
        // was set. The overlay is drawn over the same rectangle, without the tint.
        if (image >= 0 && image < int(list->images.size()))
            kovanta::DrawImage(dc, x, y, cx, cy, list->images[std::size_t(image)]);
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

namespace kovanta::ui {
namespace {

// `byName` maps a theme name to its picture's index, so pictures of this list must keep their
// places. std::less<> lets it be searched with a string_view without building a string.
struct SystemList {
    HIMAGELIST handle = nullptr;
    std::map<std::string, int, std::less<>> byName;
};

// A list of `size` x `size` icons that belongs to the system: never destroyed.
HIMAGELIST MakeSystemList(int size) {
    // Filled in directly rather than through ImageList_Create, so that `system` is already set
    // when the handle becomes known.
    auto data = std::make_unique<ImageList>();
    data->cx = data->cy = size;
    data->flags = ILC_COLOR32 | ILC_MASK;
    data->grow = 16;
    data->system = true;
    return Register(std::move(data));
}

SystemList& System() {
    // Built on first use, once for the process.
    static SystemList list = [] {
        SystemList s;
        s.handle = MakeSystemList(16);
        return s;
    }();
    return list;
}

// A plain stand-in when the icon theme has neither the icon nor the generic one: a folder or a
// sheet of paper drawn in the system's colours, at ratio 2.
QImage DrawnIcon(bool folder) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    if (folder) {
        p.setBrush(QColor(0xE8, 0xB8, 0x4A));
        p.drawRect(QRectF(3, 9, 26, 19));
        p.drawRect(QRectF(3, 5, 11, 4));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 18, 26));
    }
    p.end();
    // Set after painting: the shapes above are placed in the image's 32 x 32 pixels, and a painter
    // on an image of ratio 2 would double their coordinates. From here on the image counts as 16 x
    // 16.
    image.setDevicePixelRatio(2);
    return image;
}

// Where the platform gives no icon theme (no desktop session, the offscreen platform), the
// themes of the XDG data folders stand in, the desktop's usual one first.
void FindIconThemes() {
    // The static makes the search run once, on the first call. Existing search paths stay ahead of
    // the ones added.
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = data + QStringLiteral("/icons");
            if (!paths.contains(icons) && QDir(icons).exists()) paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        // Without a desktop session the platform names no theme, or only the bare "hicolor".
        const QString theme = QIcon::themeName();
        if (theme.isEmpty() || theme == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        // A fallback theme that is already set is kept.
        if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        return true;
    }();
    (void)done;
}

// The theme's icon of `size` x `size` logical pixels, drawn at ratio 2.
QImage ThemeIcon(std::string_view name, int size = 16) {
    // Three steps: the named icon, then the theme's generic folder or text icon, then the drawn
    // one. The search paths must be set up before the first lookup.
    FindIconThemes();
    const bool folder = name.substr(0, 6) == "folder";
    QIcon icon = QIcon::fromTheme(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (icon.isNull())
        icon = QIcon::fromTheme(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
    const int pixels = 2 * size;
    // DrawnIcon is 32 pixels wide, which fits size 16 at ratio 2 as it is. Size 32 needs 64 pixels
    // and is scaled up.
    auto drawn = [&] {
        QImage d = DrawnIcon(folder);
        return size == 16 ? d : d.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    if (icon.isNull()) return drawn();
    // Twice the size, so that the icon stays sharp at ratio 2.
    QImage image = icon.pixmap(QSize(pixels, pixels)).toImage();
    if (image.isNull()) return drawn();
    // The theme may hand out a pixmap smaller than asked for, so it is brought to the wanted pixel
    // size here.
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    return image;
}

}  // namespace

QImage ImageListPicture(HIMAGELIST handle, int index) {
    const ImageList* list = Find(handle);
    if (!list || index < 0 || index >= int(list->images.size())) return {};
    // The caller gets a QImage of its own: changing it does not change the list's picture.
    return list->images[std::size_t(index)];
}

HIMAGELIST SystemSmallImageList() {
    return System().handle;
}

int SystemSmallIconIndex(std::string_view themeName) {
    SystemList& s = System();
    if (const auto it = s.byName.find(themeName); it != s.byName.end()) return it->second;
    // Not checked for null, as ImageList_Destroy refuses this list.
    ImageList* list = Find(s.handle);
    MakeRoom(list);
    list->images.push_back(ThemeIcon(themeName));
    const int index = int(list->images.size()) - 1;
    s.byName.emplace(std::string(themeName), index);
    return index;
}

HIMAGELIST NumberedSystemImageList(bool small, int count,
                                   const std::function<std::string(int)>& nameOf) {
    // Both lists are made on the first call, whichever is asked for. They are separate from the
    // list by name, whose indices follow the order of first use.
    static const HIMAGELIST smallList = MakeSystemList(16);
    static const HIMAGELIST largeList = MakeSystemList(32);
    const HIMAGELIST handle = small ? smallList : largeList;
    ImageList* list = Find(handle);
    // Adds just what is missing: with 5 pictures and a `count` of 8, nameOf is asked for 5, 6 and
    // 7. A smaller `count` adds nothing. Since pictures are not renewed, nameOf should give the
    // same name for a number on every call.
    while (int(list->images.size()) < count) {
        MakeRoom(list);
        list->images.push_back(ThemeIcon(nameOf(int(list->images.size())), list->cx));
    }
    return handle;
}

}  // namespace kovanta::ui

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    // The old list goes first, so a failed Create leaves the object without one.
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    DeleteImageList();
    const auto bytes = kovanta::FindCurrentResource(kovanta::ResourceType::Bitmap, bitmapId);
    if (!bytes) return FALSE;
    const QImage strip = kovanta::ui::ReadPackedDib(*bytes);
    if (strip.isNull() || cx <= 0) return FALSE;
    // The depth is 24 bits, so any alpha in the resource is ignored and the mask colour alone
    // decides what is transparent.
    m_hImageList = ImageList_Create(cx, strip.height(), ILC_COLOR24 | ILC_MASK, 0, grow);
    const HBITMAP bitmap = kovanta::CreateBitmapFromImage(strip);
    // Fails when the bitmap is narrower than `cx`; the empty list is then destroyed again. The
    // temporary bitmap can go either way, as the list holds its own pictures.
    const bool added = ImageList_AddMasked(m_hImageList, bitmap, mask) >= 0;
    ::DeleteObject(bitmap);
    if (!added) DeleteImageList();
    return added;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // The handle is dropped even when the destroy is refused, so an object attached to a system
    // list lets go of it and answers FALSE.
    const BOOL ok = ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return ok;
}

BOOL CImageList::Attach(HIMAGELIST list) {
    // Refuses to replace a list it already holds, which would otherwise be lost. After success
    // this object destroys the list, unless Detach is called.
    if (m_hImageList || !list) return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    // Ownership passes to the caller, who must destroy the list.
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
    return dc && ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, style);
}
