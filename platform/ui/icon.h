// Icons: images with transparency behind an HICON handle. Icons made here live until
// DestroyIcon; the controls draw them scaled to their backing image's pixel ratio.
#pragma once

#include <string_view>

#include "platform/core/wintypes.h"
#include "platform/ui/ctrldefs.h"

class QImage;

namespace kovanta::ui {

// An icon holding a copy of `image` (its device-pixel ratio kept); null for an empty image.
HICON CreateIconFromImage(const QImage& image);
// The image of an icon made here, or null.
const QImage* IconImage(HICON icon);

// The image of an icon file (an icon directory and its images: PNG, or a device-independent
// bitmap of twice the height with its transparency mask). Picks the image whose size is nearest
// to `size` (the first image for 0), the deeper one of equal sizes. A null image when the bytes
// hold no readable icon: a short directory, an image outside the bytes, an unreadable bitmap.
QImage ReadIconFile(std::string_view bytes, int size = 0);

// The image of a cursor file (a directory as an icon file's, whose entries carry the hot spot
// in place of planes and depth) and its hot spot, picked as ReadIconFile picks. A null image
// when the bytes hold no readable cursor (an icon file included) or the hot spot lies outside
// the image.
QImage ReadCursorFile(std::string_view bytes, POINT* hotSpot, int size = 0);
// A cursor: an icon holding a copy of `image` with the pixel that points; null for an empty
// image or a hot spot outside it. Windows show it with its transparency; DrawIcon draws it.
HCURSOR CreateCursorFromImage(const QImage& image, POINT hotSpot);
// The hot spot of a cursor made here; false for any other handle (the standard cursors too).
bool CursorHotSpot(HCURSOR cursor, POINT* hotSpot);
// The cursor `id` of a bundle, its image nearest to 32 pixels, shared for the process's life
// (LoadCursor with a module); null when it is missing or unreadable.
HCURSOR LoadBundleCursor(HINSTANCE module, UINT id);

}  // namespace kovanta::ui

BOOL DestroyIcon(HICON icon);
// An icon of the module's bundle (null: the current one) by id, its image nearest to 32 pixels;
// null when it is missing or unreadable. Such icons live as long as the process (the system
// shares them), so DestroyIcon is not needed.
HICON LoadIcon(HINSTANCE module, LPCSTR name);

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
// An icon of the module's bundle (null: the current one) by id with the image nearest to
// cx x cy (IMAGE_ICON only; 0 for the system's large icon size); null when it is missing or
// unreadable. Such icons live as long as the process.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
// Draws the icon with its transparency at (x, y), scaled to cx x cy (0: its own size); the
// step and the flicker-free brush are not used. FALSE for no icon or no DC.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH brush,
                UINT flags);
// Draws the icon with its transparency at (x, y) at the system's large icon size
// (SM_CXICON x SM_CYICON). FALSE for no icon or no DC.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
