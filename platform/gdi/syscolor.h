// System colours and metrics in one table chosen for the suite's skin, the screen queries
// (size, work area, colour depth, device-pixel ratio) and the system parameters the toolkit
// reads.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gdi/gdidefs.h"

DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

struct NONCLIENTMETRICS {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICS) == 340);

// SPI_GETWORKAREA fills a RECT, SPI_GETNONCLIENTMETRICS a NONCLIENTMETRICS whose cbSize is set;
// anything else answers FALSE.
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);

namespace kovanta {

// The primary screen's colour depth in bits per pixel (32 where no screen is known).
int DisplayDepth();
// The primary screen's device-pixel ratio rounded to a whole number, at least 1.
int DisplayPixelRatio();

}  // namespace kovanta
