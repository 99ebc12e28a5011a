/*
 * Runs the "Static" control: one window procedure keeps a StaticState per window, and the style's
 * type bits decide whether the window shows text, a picture, a filled or framed shape, or leaves
 * the drawing to its parent. A picture arrives at WM_CREATE from a "#number" text, or later
 * through STM_SETICON and STM_SETIMAGE; either way the handle is stored first and the window then
 * sized to it. Painting reads the style afresh, so a changed style shows at the next paint. The
 * only handle deleted here is a bitmap the control loaded itself.
 */
#include "platform/ui/static.h"

#include <cstdlib>
#include <string>

#include "platform/gdi/gdiobject.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/dibimage.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/icon.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The "Static" class has to be registered before CWnd::Create names it.
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("Static", text, style, rect, parent, id);
}

namespace kovanta::ui::detail {
namespace {

// Both handles may be set at once; the style decides which one is shown. The bitmap is the
// static's own only while it equals ownBitmap.
struct StaticState : ControlState {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP ownBitmap = nullptr;  // loaded from the bundle at creation; deleted with the static
};

// The type is a number, not a set of flags: SS_ICON (3) contains the bits of SS_CENTER (1) and
// SS_RIGHT (2), so the masked value is compared whole.
DWORD PictureType(HWND hwnd) {
    const DWORD type = DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE)) & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP ? type : 0;
}

// Null for a static of another type. Callers test for that, and look the picture up again each
// time rather than keep the pointer.
const QImage* Picture(HWND hwnd, const StaticState* s) {
    const DWORD type = PictureType(hwnd);
    if (type == SS_ICON) return kovanta::ui::IconImage(s->icon);
    if (type == SS_BITMAP) return kovanta::BitmapImage(s->bitmap);
    return nullptr;
}

// An icon or bitmap static takes the size of its picture, keeping its top-left corner; with
// SS_CENTERIMAGE it keeps its size and centres the picture.
void SizeToPicture(HWND hwnd, const StaticState* s) {
    if (::GetWindowLongPtr(hwnd, GWL_STYLE) & SS_CENTERIMAGE) return;
    const QImage* picture = Picture(hwnd, s);
    if (!picture || picture->isNull()) return;
    // Pixels become window units through the image's pixel ratio: 64 pixels at a ratio of 2 give
    // 32. Fractions are cut off just as in Paint, so both work with the same size.
    const qreal dpr = picture->devicePixelRatio();
    ::SetWindowPos(hwnd, nullptr, 0, 0, int(picture->width() / dpr), int(picture->height() / dpr),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The resource number of a creation text "#123" (as a dialog template gives a picture static
// its image); 0 for any other text.
UINT ResourceNumber(LPCSTR text) {
    // strtoul would accept a space or a sign, so the first character must be a digit: "#-1" and "#
    // 5" are plain text.
    if (!text || text[0] != '#' || text[1] < '0' || text[1] > '9') return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(text + 1, &end, 10);
    // The digits must run to the end and fit 16 bits: "#123" gives 123, while "#12a", "#0" and
    // "#65536" give 0.
    return *end == '\0' && id > 0 && id <= 0xFFFF ? UINT(id) : 0;
}

// Loads the picture named at creation from the current bundle: the icon (its image nearest to
// 32 pixels) or the bitmap of that number. A missing one leaves the static empty.
void LoadPicture(HWND hwnd, StaticState* s, LPCSTR text) {
    const UINT id = ResourceNumber(text);
    const DWORD type = PictureType(hwnd);
    // A text static named "#5" keeps that as its text; only picture styles read it as a resource
    // number.
    if (!id || !type) return;
    if (type == SS_ICON) {
        s->icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(id));
    } else if (const auto bytes = kovanta::FindCurrentResource(kovanta::ResourceType::Bitmap, id)) {
        const QImage image = kovanta::ui::ReadPackedDib(*bytes);
        // Recording the bitmap in ownBitmap as well is what makes WM_DESTROY delete it. An image
        // that could not be read leaves both null.
        if (!image.isNull()) s->bitmap = s->ownBitmap = kovanta::CreateBitmapFromImage(image);
    }
    SizeToPicture(hwnd, s);
}

// Turns the static's style into DrawText flags. The later steps adjust what the alignment chose,
// so their order matters.
UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            format |= DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format |= DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            format |= DT_SINGLELINE;
            break;
        default:
            format |= DT_WORDBREAK;
            break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works only together with DT_SINGLELINE, so wrapping is taken back: SS_CENTER with
    // SS_CENTERIMAGE ends as one line centred both ways.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // SS_WORDELLIPSIS has the bits of the other two ellipsis styles, so the field is compared as a
    // whole.
    switch (style & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS:
            format |= DT_END_ELLIPSIS;
            break;
        case SS_PATHELLIPSIS:
            format |= DT_PATH_ELLIPSIS;
            break;
        case SS_WORDELLIPSIS:
            format |= DT_WORD_ELLIPSIS;
            break;
        default:
            break;
    }
    return format;
}

void Paint(HWND hwnd, StaticState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT r = paint.client();
    const auto style = DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    // Filled rectangles take system colours directly and return before the parent is asked for a
    // colour.
    if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        const int color = type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                          : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                : COLOR_WINDOW;
        ::FillRect(dc, &r, ::GetSysColorBrush(color));
        return;
    }
    // The parent may set text colours on the device context while answering, so this comes before
    // any text is drawn.
    HBRUSH background = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    ::FillRect(dc, &r, background);
    if (type == SS_BLACKFRAME) {
        CDC::FromHandle(dc)->Draw3dRect(&r, ::GetSysColor(COLOR_WINDOWFRAME),
                                        ::GetSysColor(COLOR_WINDOWFRAME));
        return;
    }
    // An etched line is a box two pixels high: the shadow colour above, the highlight below.
    if (type == SS_ETCHEDHORZ) {
        CDC::FromHandle(dc)->Draw3dRect(r.left, r.top, r.right - r.left, 2,
                                        ::GetSysColor(COLOR_BTNSHADOW),
                                        ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    if (type == SS_ICON || type == SS_BITMAP) {
        const QImage* picture = Picture(hwnd, s);
        if (!picture) return;
        const qreal dpr = picture->devicePixelRatio();
        const int w = int(picture->width() / dpr), h = int(picture->height() / dpr);
        int x = r.left, y = r.top;
        // A picture 32 wide in a window 100 wide starts at 34. One wider than the window gets a
        // negative start and loses the same amount on both sides. SS_CENTERIMAGE wins over
        // SS_RIGHTJUST.
        if (style & SS_CENTERIMAGE) {
            x = (r.right - r.left - w) / 2;
            y = (r.bottom - r.top - h) / 2;
        } else if (style & SS_RIGHTJUST) {
            x = r.right - w;
            y = r.bottom - h;
        }
        DrawImage(paint.image(), x, y, *picture);
        return;
    }
    if (type == SS_OWNERDRAW) {
        // The structure lives on the stack, which is enough because SendMessage returns only after
        // the parent has drawn. Without a parent just the background shows.
        DRAWITEMSTRUCT dis{ODT_STATIC, UINT(::GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                           ::IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED, hwnd, dc, r, 0};
        if (const HWND parent = ::GetParent(hwnd))
            ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    const std::string text = CWnd::FromHandle(hwnd)->GetWindowText();
    ::SetBkMode(dc, TRANSPARENT);
    // Set after the parent has chosen its colours, so a disabled static is grey whatever the
    // parent picked.
    if (!::IsWindowEnabled(hwnd)) ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    ::DrawText(dc, text.c_str(), int(text.size()), &r, TextFormat(style));
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<StaticState>(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    // The handling shared between controls comes first; a message it answers never reaches the
    // switch below.
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    const auto style = DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_CREATE:
            LoadPicture(hwnd, s, reinterpret_cast<const CREATESTRUCT*>(lParam)->lpszName);
            return 0;
        case WM_DESTROY:
            if (s->ownBitmap) {
                // The displayed handle is cleared before the deletion so that nothing can draw
                // with a deleted bitmap afterwards.
                if (s->bitmap == s->ownBitmap) s->bitmap = nullptr;
                ::DeleteObject(s->ownBitmap);
                s->ownBitmap = nullptr;
            }
            return 0;
        case WM_SETTEXT:
            // A new text is only stored and repainted; "#number" is read as a picture at creation
            // alone.
            result = ::DefWindowProc(hwnd, message, wParam, lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return result;
        case WM_NCHITTEST:
            // Without SS_NOTIFY the mouse passes through to the window beneath, usually the
            // parent, as if the static were not there.
            return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
            if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case STM_SETICON: {
            const HICON old = s->icon;
            s->icon = reinterpret_cast<HICON>(wParam);
            if (PictureType(hwnd) == SS_ICON) SizeToPicture(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s->icon);
        case STM_SETIMAGE:
            // Passing icons on to STM_SETICON, with the handle moved from lParam to wParam, keeps
            // storing, sizing and repainting in one place.
            if (wParam == IMAGE_ICON) return ::SendMessage(hwnd, STM_SETICON, WPARAM(lParam), 0);
            if (wParam == IMAGE_BITMAP) {
                // The old handle is returned to the caller, so ownBitmap must let go of it, or
                // WM_DESTROY would delete a bitmap the caller now holds.
                const HBITMAP old = s->bitmap;
                // A bitmap the static loaded itself goes to whoever replaces it.
                if (old == s->ownBitmap) s->ownBitmap = nullptr;
                s->bitmap = reinterpret_cast<HBITMAP>(lParam);
                if (PictureType(hwnd) == SS_BITMAP) SizeToPicture(hwnd, s);
                ::InvalidateRect(hwnd, nullptr, TRUE);
                return reinterpret_cast<LRESULT>(old);
            }
            return 0;
        case STM_GETIMAGE:
            if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(s->icon);
            if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s->bitmap);
            return 0;
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
