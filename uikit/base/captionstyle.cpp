/*
 * Keeps one shared caption font and one shared menu font, each made from the system's current
 * metrics when it is asked for while it has no handle.
 */
#include "uikit/base/captionstyle.h"

namespace {

// Makes `font` anew from one of the system's non-client fonts.
BOOL CreateFromMetrics(CFont& font, LOGFONT NONCLIENTMETRICS::*which) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return FALSE;
    // Deleted only once the metrics are in hand, so a failed query leaves the old font usable.
    font.DeleteObject();
    return font.CreateFontIndirect(&(metrics.*which));
}

}  // namespace

CFont* CCaptionFont::Get() {
    static CCaptionFont font;
    if (!font.m_hObject) font.Create();
    return &font;
}

BOOL CCaptionFont::Create() {
    return CreateFromMetrics(*this, &NONCLIENTMETRICS::lfCaptionFont);
}

CFont* CMenuFont::Get() {
    static CMenuFont font;
    if (!font.m_hObject) font.Create();
    return &font;
}

BOOL CMenuFont::Create() {
    return CreateFromMetrics(*this, &NONCLIENTMETRICS::lfMenuFont);
}
