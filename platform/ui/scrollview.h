// CScrollView: a view larger than its window. It keeps the total, page and line sizes, shows
// the window's scroll bars when the total does not fit, answers the bars, the wheel and
// OnScroll by moving the picture, and shifts the device context's origin by the scroll
// position so that OnDraw draws in document coordinates. Sizes are in the text mapping mode
// (logical units are pixels), the mode the system's views use.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/ui/view.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)

public:
    static const SIZE sizeDefault;  // page: a tenth of the total; line: a tenth of the page

    CScrollView();

    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault,
                        const SIZE& line = sizeDefault);
    CPoint GetScrollPosition() const { return GetDeviceScrollPosition(); }
    CPoint GetDeviceScrollPosition() const;
    void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
    CSize GetTotalSize() const { return CSize(m_totalLog); }
    // Scrolls so that the point is at the top-left corner, within the limits.
    void ScrollToPosition(POINT pos);

    // The code's low byte is the horizontal scroll code, its high byte the vertical one (0xFF:
    // none). TRUE when the position changed (or would, without `doScroll`).
    virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
    virtual BOOL OnScrollBy(SIZE scroll, BOOL doScroll = TRUE);
    void OnPrepareDC(CDC* dc, void* printInfo = nullptr) override;

    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);

protected:
    // Shows or hides the bars for the client size and sets their ranges and pages.
    void UpdateBars();

    int m_nMapMode = 0;
    SIZE m_totalLog{0, 0};
    SIZE m_totalDev{0, 0};
    SIZE m_pageDev{0, 0};
    SIZE m_lineDev{0, 0};
    bool m_insideUpdate = false;

    DECLARE_MESSAGE_MAP()
};
