/*
 * Draws a button's whole face itself: a shaded or noisy background, edges, a picture or state
 * mark, the text and a focus frame. The setters only store values and, once a window exists,
 * invalidate it, so they can be called before creation. WindowProc catches WM_PAINT and runs
 * Paint, which reads the stored values together with the control's live state, check, font and
 * text. Paint fills the pixels through Shade first and draws everything else on top, so that order
 * matters.
 */
#include "platform/ui/xshadebutton.h"

#include <QtGui/QImage>

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/icon.h"

CxShadeButton::~CxShadeButton() {
    // The window goes first, because it may still hold font_ through WM_SETFONT.
    DestroyWindow();
    if (font_) ::DeleteObject(font_);
}

void CxShadeButton::SetShade(UINT shade, BYTE granularity, BYTE highlight, BYTE coloring,
                             COLORREF color) {
    shade_ = shade;
    granularity_ = granularity;
    highlight_ = highlight;
    // Capping at 100 percent keeps the blend in Shade between the base colour and the tint.
    coloring_ = std::min<BYTE>(coloring, 100);
    tint_ = color;
    if (m_hWnd) Invalidate();
}

void CxShadeButton::SetIcon(UINT icon, UINT align, UINT iconDown, UINT) {
    SetIcon(::LoadIcon(nullptr, MAKEINTRESOURCE(icon)), align,
            iconDown ? ::LoadIcon(nullptr, MAKEINTRESOURCE(iconDown)) : nullptr);
}

// The handles are kept as given and never destroyed here, so they must stay valid for as long as
// Paint may draw them.
void CxShadeButton::SetIcon(HICON icon, UINT align, HICON iconDown) {
    icon_ = icon;
    iconDown_ = iconDown;
    // BS_CENTER is BS_LEFT and BS_RIGHT combined, so the mask keeps just the horizontal bits:
    // BS_LEFT | BS_TOP becomes BS_LEFT. With neither bit set, Paint centres the picture.
    iconAlign_ = align & BS_CENTER;
    if (m_hWnd) Invalidate();
}

void CxShadeButton::SetTextColor(COLORREF color) {
    text_ = color;
    if (m_hWnd) Invalidate();
}

void CxShadeButton::SetBkColor(COLORREF color) {
    background_ = color;
    if (m_hWnd) Invalidate();
}

void CxShadeButton::SetTextAlign(UINT align) {
    // The same mask as for icons, but here a result of 0 makes Paint draw the text at the left.
    textAlign_ = align & BS_CENTER;
    if (m_hWnd) Invalidate();
}

// Builds a font that this object owns. A null description or a failed creation leaves the current
// font in place.
void CxShadeButton::SetFont(const LOGFONT* font) {
    if (!font) return;
    HFONT made = ::CreateFontIndirect(font);
    if (!made) return;
    // The control gets the new font before the old one is deleted, so it never holds a dead
    // handle.
    if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (font_) ::DeleteObject(font_);
    font_ = made;
}

namespace {

int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

// How many rows, from the first to the last that is not wholly transparent, a picture shows.
int VisibleRows(const QImage& picture) {
    // The conversion guarantees 32-bit pixels, which the QRgb row pointer below relies on.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int first = -1, last = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    // Visible rows 4 to 27 give 24; a wholly transparent picture gives 0 and so is never shrunk by
    // Paint.
    return first < 0 ? 0 : last - first + 1;
}

// The shaded face into `image` (device pixels of the client area).
void Shade(QImage* image, int width, int height, UINT shade, COLORREF base, int granularity,
           int lighten, int coloring, COLORREF tint, HWND seed) {
    // Moves each channel `coloring` percent of the way to the tint: base 200, tint 100 and 25
    // percent give 175.
    const int r = GetRValue(base) + (GetRValue(tint) - GetRValue(base)) * coloring / 100;
    const int g = GetGValue(base) + (GetGValue(tint) - GetGValue(base)) * coloring / 100;
    const int b = GetBValue(base) + (GetBValue(tint) - GetBValue(base)) * coloring / 100;
    // A fixed pattern per button, so that repaints look the same.
    std::uint32_t state = std::uint32_t(reinterpret_cast<std::uintptr_t>(seed)) | 1u;
    const qreal dpr = image->devicePixelRatio();
    // The client size is in logical units and the image in device pixels, so it is scaled by the
    // ratio, then limited to the image so that no write runs past a row.
    const int pw = std::min(image->width(), int(width * dpr));
    const int ph = std::min(image->height(), int(height * dpr));
    for (int y = 0; y < ph; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < pw; ++x) {
            int delta = lighten;
            if (shade == SHS_NOISE) {
                // One sequence runs on through all rows, so the pattern depends on the width as
                // well as the seed. The upper bits are used because the low bits of such a
                // generator repeat quickly.
                state = state * 1664525u + 1013904223u;
                // Spreads the noise around zero: granularity 20 gives -10 to 10.
                if (granularity > 0) delta += int((state >> 16) % unsigned(granularity + 1)) - granularity / 2;
            } else {
                // Light at the top (or top-left) to dark at the bottom.
                const int span = shade == SHS_DIAGSHADE ? pw + ph : (shade == SHS_HSHADE ? pw : ph);
                const int at = shade == SHS_DIAGSHADE ? x + y : (shade == SHS_HSHADE ? x : y);
                // Falls from about +granularity to -granularity across the span: with granularity
                // 30 and 20 rows, row 0 gets +30, row 10 gets 0 and row 19 gets -27.
                delta += granularity * 2 * (span / 2 - at) / std::max(1, span);
            }
            // Without the clamp a channel would wrap, since qRgb keeps just the low 8 bits: 280
            // would come out as 24.
            row[x] = qRgb(Clamp(r + delta), Clamp(g + delta), Clamp(b + delta));
        }
    }
}

}  // namespace

void CxShadeButton::Paint() {
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    QImage* image = kovanta::ui::BackingImage(m_hWnd);
    RECT client;
    GetClientRect(&client);
    if (!image) {
        ::EndPaint(m_hWnd, &ps);
        // BeginPaint and EndPaint still ran, which validates the window; otherwise WM_PAINT would
        // keep coming.
        return;
    }
    const UINT state = GetState();
    const bool down = (state & BST_PUSHED) || GetCheck() == BST_CHECKED;
    // 0xFFFFFFFF means no colour of its own, so the system's button face is used.
    const COLORREF base = background_ == 0xFFFFFFFF ? ::GetSysColor(COLOR_BTNFACE) : background_;
    Shade(image, client.right, client.bottom, shade_, base, granularity_, down ? highlight_ : 0,
          coloring_, tint_, m_hWnd);

    HDC dc = kovanta::CreateImageDC(image);
    // The button types are numbers, not flags, so they are masked out and compared whole.
    const DWORD type = GetStyle() & BS_TYPEMASK;
    const bool pushKind = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
    if (pushKind) {
        CDC::FromHandle(dc)->Draw3dRect(&client,
                                        ::GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                                        ::GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    }
    const bool checkKind = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                           type == BS_AUTO3STATE;
    const bool radioKind = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if ((checkKind || radioKind) && icon_ && GetCheck() == BST_CHECKED) {
        // A check box or radio button with a picture of its own is pressed in while checked,
        // two rings deep: the lighter face alone does not tell it from its neighbours.
        RECT ring = client;
        CDC::FromHandle(dc)->Draw3dRect(&ring, ::GetSysColor(COLOR_3DDKSHADOW),
                                        ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::InflateRect(&ring, -1, -1);
        CDC::FromHandle(dc)->Draw3dRect(&ring, ::GetSysColor(COLOR_BTNSHADOW),
                                        ::GetSysColor(COLOR_3DLIGHT));
    }
    RECT content = client;
    ::InflateRect(&content, -3, -2);
    const HICON shown = down && iconDown_ ? iconDown_ : icon_;
    if (const QImage* picture = kovanta::ui::IconImage(shown)) {
        const qreal dpr = picture->devicePixelRatio();
        int w = int(picture->width() / dpr), h = int(picture->height() / dpr);
        // A picture whose visible part is taller than the button's inside is drawn smaller, so
        // that it shows whole; one that fits (its transparent rows aside) keeps its size.
        const int room = content.bottom - content.top;
        const int shownHeight = int(VisibleRows(*picture) / dpr);
        if (shownHeight > room && room > 0) {
            // Scales by the visible height, not the full one: a 32 by 32 picture with 24 visible
            // rows in a room of 18 becomes 24 by 24, and its visible part 18 high.
            w = std::max(1, w * room / shownHeight);
            h = std::max(1, h * room / shownHeight);
        }
        int x = content.left + (content.right - content.left - w) / 2;
        if (iconAlign_ == BS_LEFT) x = content.left;
        if (iconAlign_ == BS_RIGHT) x = content.right - w;
        // The height may still exceed the room through transparent rows; the offset is then
        // negative and they spill over evenly.
        kovanta::ui::detail::DrawImage(image, QRect(x, content.top + (room - h) / 2, w, h),
                                       *picture);
        // Text starts 4 units past a left picture. A centred one reserves no space.
        if (iconAlign_ == BS_LEFT) content.left = x + w + 4;
        if (iconAlign_ == BS_RIGHT) content.right = x - 4;
    }
    // A check box or radio button without a picture of its own shows its state in a small box
    // (a tick) or circle (a dot) before the text: the lighter face alone is hard to tell apart.
    if ((checkKind || radioKind) && !icon_) {
        constexpr int kMark = 11;
        const int top = content.top + (content.bottom - content.top - kMark) / 2;
        const RECT mark{content.left + 2, top, content.left + 2 + kMark, top + kMark};
        const COLORREF ink = IsWindowEnabled() ? text_ : ::GetSysColor(COLOR_GRAYTEXT);
        HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // The null brush leaves the shaded face visible inside the outline.
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        if (checkKind) {
            ::Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
        } else {
            ::Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
        }
        if (GetCheck() == BST_CHECKED) {
            if (checkKind) {
                const POINT tick[] = {{mark.left + 2, mark.top + 5}, {mark.left + 4, mark.top + 8},
                                      {mark.left + 9, mark.top + 2}};
                // Each temporary pen or brush is selected out of the DC before deletion, as GDI
                // requires.
                HPEN thick = ::CreatePen(PS_SOLID, 2, ink);
                ::SelectObject(dc, thick);
                ::Polyline(dc, tick, 3);
                ::SelectObject(dc, pen);
                ::DeleteObject(thick);
            } else {
                HBRUSH dot = ::CreateSolidBrush(ink);
                ::SelectObject(dc, dot);
                ::Ellipse(dc, mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3);
                ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
                ::DeleteObject(dot);
            }
        }
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
        // Right-aligned text keeps the full width, as it is laid out from the other edge.
        if (textAlign_ != BS_RIGHT) content.left = mark.right + 5;
    }
    // WM_GETFONT returns null when no font was set, hence the stock fallback.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    ::SelectObject(dc, font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, IsWindowEnabled() ? text_ : ::GetSysColor(COLOR_GRAYTEXT));
    const std::string text = GetWindowText();
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (textAlign_ == BS_CENTER) format |= DT_CENTER;
    if (textAlign_ == BS_RIGHT) format |= DT_RIGHT;
    // Only the text shifts, since the picture is already drawn, and only while pressed, not while
    // merely checked.
    if (pushKind && (state & BST_PUSHED)) ::OffsetRect(&content, 1, 1);
    ::DrawText(dc, text.c_str(), int(text.size()), &content, format);
    if (state & BST_FOCUS) {
        HPEN pen = ::CreatePen(PS_DOT, 1, text_);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    ::DeleteDC(dc);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CxShadeButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }
    // CButton still handles input and keeps the pressed, checked and focus states that Paint reads
    // back.
    return CButton::WindowProc(message, wParam, lParam);
}
