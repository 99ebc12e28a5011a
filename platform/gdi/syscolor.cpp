/*
 * Answers colour, metric and parameter queries from fixed values, and asks Qt's primary screen
 * only for its size, work area, depth and pixel ratio. Screen queries go through PrimaryScreen,
 * which gives null without a GUI application, so its callers carry fallback values of their own.
 * No screen value is kept between calls, so a changed screen shows at the next query.
 * SystemParametersInfo derives its non-client sizes from GetSystemMetrics, so a metric changed
 * there changes both answers.
 */
#include "platform/gdi/syscolor.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstring>

#include "platform/gdi/gdiimpl.h"

namespace {

// The skin's greys and blues; index order as COLOR_SCROLLBAR .. COLOR_MENUBAR.
constexpr COLORREF kSysColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(51, 153, 255),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};
// The table is indexed directly by the COLOR_ constants, so a missing or extra entry would shift
// those after it. This check catches a wrong count, but not a wrong order.
static_assert(sizeof(kSysColors) / sizeof(kSysColors[0]) == COLOR_MENUBAR + 1);

QScreen* PrimaryScreen() {
    // The application instance may be null or a plain QCoreApplication; qobject_cast yields null
    // for both, so the screen is asked for only when a GUI application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

QRect ScreenRect(bool available) {
    if (QScreen* screen = PrimaryScreen())
        return available ? screen->availableGeometry() : screen->geometry();
    return QRect(0, 0, 1024, 768);
}

LOGFONT SystemFont(LONG height, LONG weight) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    // lf starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays terminated.
    std::strncpy(lf.lfFaceName, "Tahoma", LF_FACESIZE - 1);
    return lf;
}

}  // namespace

DWORD GetSysColor(int index) {
    // An index outside the table answers 0, which is also black, so a caller cannot tell the two
    // apart.
    if (index < 0 || index > COLOR_MENUBAR) return 0;
    return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
    return static_cast<HBRUSH>(kovanta::gdi::SysColorBrush(index));
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return ScreenRect(false).width();
        case SM_CYSCREEN: return ScreenRect(false).height();
        case SM_CXFULLSCREEN: return ScreenRect(true).width();
        // The 22 equals the caption height answered for SM_CYCAPTION, and the two must change
        // together. A work area 768 high gives 746.
        case SM_CYFULLSCREEN: return ScreenRect(true).height() - 22;
        case SM_CXMAXIMIZED: return ScreenRect(true).width() + 8;
        case SM_CYMAXIMIZED: return ScreenRect(true).height() + 8;
        // The virtual screen is the primary screen alone, in line with SM_CMONITORS answering 1.
        case SM_CXVIRTUALSCREEN: return ScreenRect(false).width();
        case SM_CYVIRTUALSCREEN: return ScreenRect(false).height();
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return 17;
        case SM_CYCAPTION: return 22;
        case SM_CYSMCAPTION: return 17;
        case SM_CYMENU: return 20;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
        case SM_CXSIZE:
        case SM_CYSIZE: return 18;
        case SM_CXMIN: return 112;
        case SM_CYMIN: return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
        case SM_CXDRAG:
        case SM_CYDRAG: return 4;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK: return 13;
        case SM_CMOUSEBUTTONS: return 3;
        case SM_CMONITORS: return 1;
        default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (!out) return FALSE;
    if (action == SPI_GETWORKAREA) {
        // QRect's right() and bottom() are the last pixels inside, while a RECT's edges are
        // exclusive, hence the + 1: a width of 1024 from 0 has right() 1023 and becomes 1024.
        const QRect r = ScreenRect(true);
        *static_cast<RECT*>(out) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return TRUE;
    }
    if (action == SPI_GETNONCLIENTMETRICS) {
        auto* m = static_cast<NONCLIENTMETRICS*>(out);
        // The caller must set cbSize first; any other size is refused before a field is written.
        if (m->cbSize != sizeof(NONCLIENTMETRICS)) return FALSE;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
        // One less than the metric, as for the small caption and the menu below: 22 gives 21, 17
        // gives 16 and 20 gives 19.
        m->iCaptionWidth = m->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
        m->lfCaptionFont = SystemFont(-11, FW_BOLD);
        m->iSmCaptionWidth = m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
        m->lfSmCaptionFont = SystemFont(-11, FW_BOLD);
        m->iMenuWidth = m->iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
        m->lfMenuFont = SystemFont(-11, FW_NORMAL);
        m->lfStatusFont = SystemFont(-11, FW_NORMAL);
        m->lfMessageFont = SystemFont(-11, FW_NORMAL);
        return TRUE;
    }
    return FALSE;
}

namespace kovanta {

int DisplayDepth() {
    QScreen* screen = PrimaryScreen();
    const int depth = screen ? screen->depth() : 0;
    return depth > 0 ? depth : 32;
}

int DisplayPixelRatio() {
    QScreen* screen = PrimaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // A ratio of 1.25 gives 1 and 1.5 gives 2; the lower bound keeps a ratio that rounds to 0 from
    // reaching callers that multiply or divide by it.
    return std::max(1, int(std::lround(ratio)));
}

}  // namespace kovanta
