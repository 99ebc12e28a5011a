// Image lists: numbered pictures of one cell size behind an HIMAGELIST, as the list view, the tree
// view and the tab strip draw them. A list keeps each picture with its transparency: a mask
// bitmap, a mask colour (with ILC_MASK) or the picture's own alpha decides it. Adding a bitmap
// wider than the cell adds one picture per whole cell of its width. Pictures keep the pixel ratio
// of their source, so a list drawn into a backing image of ratio 2 stays sharp when its
// pictures are.
//
// The system's small image list holds the icon theme's 16-pixel icons, each added once on first
// use by its theme name; it belongs to the system and ImageList_Destroy refuses it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/wintypes.h"
#include "platform/gdi/gdiobject.h"

class CDC;
class CWnd;
class QImage;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT overlay) {
    return overlay << 8;
}

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
    HBITMAP hbmImage;  // null: the list keeps its pictures apart, not in one strip
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;  // the picture's cell: (0, 0, cx, cy)
};

// A list of pictures of cx x cy; `initial` and `grow` are counts of pictures the list makes room
// for at once and each time it fills up. Null for a cell of no area.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// FALSE for no list or the system's list.
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// Appends the pictures of `image` (one per whole cell of its width); with a mask bitmap its
// white pixels are transparent. Answers the index of the first picture added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same, with the pixels of colour `mask` transparent when the list has ILC_MASK.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Replaces picture `index` with the icon's image scaled to the cell, or appends it for -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}
// Removes picture `index` (the later ones move down), or every picture for -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list) {
    return ImageList_Remove(list, -1);
}
// The colour that ILD_NORMAL fills a picture's cell with; CLR_NONE draws transparently.
// Answers the previous one.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Makes picture `image` overlay number `overlay` (1 to 15), drawn over another picture by
// INDEXTOOVERLAYMASK(overlay) in the drawing style.
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// Draws picture `index` with its cell's top left at (x, y): ILD_NORMAL on the background
// colour, ILD_TRANSPARENT without it, ILD_BLEND25 or ILD_BLEND50 tinted with the highlight
// colour, ILD_MASK as its mask (black where the picture shows), then the overlay the style
// names.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// The same scaled into cx x cy (0: the cell's size), with the given background colour
// (CLR_DEFAULT: the list's own) and the highlight blended in `foreground` (CLR_DEFAULT: the
// highlight colour).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int cx, int cy,
                      COLORREF background, COLORREF foreground, UINT style);

namespace kovanta::ui {

// The system's list of 16 x 16 icons.
HIMAGELIST SystemSmallImageList();
// The index in that list of the icon theme's icon `themeName` ("folder", "image-x-generic",
// ...), added on first use; an icon the theme lacks gives the generic file icon (or the folder
// icon for names that begin with "folder").
int SystemSmallIconIndex(std::string_view themeName);

// The system's lists as the folder namespace numbers its icons: picture i of the small (16 x 16)
// or large (32 x 32) list is the theme's icon nameOf(i), added when a caller first asks for a
// `count` that reaches it; an index keeps its picture for the life of the process. Both
// belong to the system, as the list above does.
HIMAGELIST NumberedSystemImageList(bool small, int count,
                                   const std::function<std::string(int)>& nameOf);

// Picture `index` of the list as it keeps it (with its transparency and pixel ratio); a null
// image for no such picture.
QImage ImageListPicture(HIMAGELIST list, int index);

}  // namespace kovanta::ui

// ---- drag images --------------------------------------------------------------------------
// One drag image at a time for the process: a picture of a list that follows the pointer in a
// top-level window of its own, half transparent, which the pointer's input passes through.
// Coordinates are relative to the top left of the lock window's frame (screen coordinates
// without one). The hot spot is the point of the picture that stays under the pointer.
// Starts a drag with picture `index` (ending one that runs); FALSE for no such picture.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspotX, int hotspotY);
// Shows the image with the hot spot at (x, y) of `lock`'s frame.
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
// Shows or hides the image without ending the drag (while the window under it repaints).
BOOL ImageList_DragShowNolock(BOOL show);
// Hides the image; the drag goes on.
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The running drag's image window: where the hot spot stands in screen coordinates (`at`) and
// the hot spot in the picture; null without a drag. Not the list itself: the drag keeps a copy.
HIMAGELIST ImageList_GetDragImage(POINT* at, POINT* hotspot);

// The class library's image list: owns its list unless detached.
class CImageList {
public:
    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The bitmap resource `bitmapId` of the current bundle cut into cells `cx` wide (as high as
    // the bitmap), the pixels of `mask` transparent.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* image, CBitmap* mask) {
        return ImageList_Add(m_hImageList, image ? HBITMAP(*image) : nullptr,
                             mask ? HBITMAP(*mask) : nullptr);
    }
    int Add(CBitmap* image, COLORREF mask) {
        return ImageList_AddMasked(m_hImageList, image ? HBITMAP(*image) : nullptr, mask);
    }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL SetOverlayImage(int image, int overlay) {
        return ImageList_SetOverlayImage(m_hImageList, image, overlay);
    }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const {
        return ImageList_GetImageInfo(m_hImageList, index, info);
    }
    BOOL Draw(CDC* dc, int index, POINT point, UINT style);

    BOOL BeginDrag(int index, POINT hotspot) {
        return ImageList_BeginDrag(m_hImageList, index, hotspot.x, hotspot.y);
    }
    static BOOL DragEnter(CWnd* lock, POINT point);
    static BOOL DragMove(POINT point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL DragLeave(CWnd* lock);
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
    static void EndDrag() { ImageList_EndDrag(); }
};
