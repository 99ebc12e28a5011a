// Size limits a resizable window answers WM_GETMINMAXINFO with: each limit is imposed only once
// it has been set, so the others stay as the system filled them.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/ui/winmsg.h"

class CSizeLimits {
public:
    CSizeLimits() = default;
    virtual ~CSizeLimits() = default;

    void SetMinTrackSize(const CSize& size);
    void ClearMinTrackSize() { m_bMinTrack = FALSE; }
    void SetMaxTrackSize(const CSize& size);
    void ClearMaxTrackSize() { m_bMaxTrack = FALSE; }
    void SetMaxRect(const CRect& rect);
    void ClearMaxRect() { m_bMaxRect = FALSE; }
    void FillMinMaxInfo(MINMAXINFO* info) const;

private:
    BOOL m_bMaxTrack = FALSE;
    BOOL m_bMinTrack = FALSE;
    BOOL m_bMaxRect = FALSE;
    CSize m_minTrack;
    CSize m_maxTrack;
    CPoint m_maxPos;
    CSize m_maxSize;
};
