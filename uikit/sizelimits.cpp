/*
 * Keeps each limit beside a flag and copies into the system's MINMAXINFO just the limits whose
 * flag is set.
 */
#include "uikit/sizelimits.h"

void CSizeLimits::SetMinTrackSize(const CSize& size) {
    m_minTrack = size;
    m_bMinTrack = TRUE;
}

void CSizeLimits::SetMaxTrackSize(const CSize& size) {
    m_maxTrack = size;
    m_bMaxTrack = TRUE;
}

void CSizeLimits::SetMaxRect(const CRect& rect) {
    // A rectangle from (10, 20) to (110, 220) becomes position (10, 20) and size 100 by 200.
    m_maxPos = CPoint(rect.left, rect.top);
    m_maxSize = CSize(rect.Width(), rect.Height());
    m_bMaxRect = TRUE;
}

void CSizeLimits::FillMinMaxInfo(MINMAXINFO* info) const {
    if (!info) return;
    if (m_bMinTrack) info->ptMinTrackSize = POINT{m_minTrack.cx, m_minTrack.cy};
    if (m_bMaxTrack) info->ptMaxTrackSize = POINT{m_maxTrack.cx, m_maxTrack.cy};
    if (m_bMaxRect) {
        info->ptMaxPosition = POINT{m_maxPos.x, m_maxPos.y};
        info->ptMaxSize = POINT{m_maxSize.cx, m_maxSize.cy};
    }
}
