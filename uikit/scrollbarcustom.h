// The toolkit's own scroll bar: a plain child window drawn from skin elements, vertical or
// horizontal, with a 16-pixel arrow cell at each end and a track with a thumb between them.
// Every position change made through the bar is reported to the notify window as WM_VSCROLL
// or WM_HSCROLL with SB_THUMBPOSITION, followed by a posted WM_SCROLLBAR_VPOS or
// WM_SCROLLBAR_HPOS that carries the whole 32-bit position. While the left button is held on
// an arrow, a timer on the window's own thread steps the position every 50 ms, one step at
// once; it stops at the release and when the bar loses the mouse capture.
#pragma once

#include "platform/ui/wnd.h"

class CDC;

constexpr UINT WM_SCROLLBAR_VPOS = WM_USER + 131;
constexpr UINT WM_SCROLLBAR_HPOS = WM_USER + 132;

class CScrollBarCustom : public CWnd {
    DECLARE_DYNCREATE(CScrollBarCustom)

public:
    static constexpr int kArrowCell = 16;
    static constexpr UINT kStepMs = 50;
    static constexpr UINT_PTR kStepTimer = 0x5CB;

    // The class's dynamic creation makes a vertical bar.
    explicit CScrollBarCustom(BOOL bVertical = TRUE);
    ~CScrollBarCustom() override;

    // Lays the bar out (arrow cells, scale, thickness 16) and stores the window; call it after
    // the bar window exists.
    void SetNotifyWnd(HWND hwnd);
    // The third argument is not used; the position is not re-clamped.
    void SetScrollRange(int nMin, int nMax, BOOL bRedraw = TRUE);
    void GetScrollRange(int* pMin, int* pMax) const;
    // Cut to the range's span when larger.
    void SetPageSize(int nPage);
    int GetPageSize() const { return m_nPage; }
    // Clamps into the range and stores; with bNotify and a notify window sends the
    // notifications. Does not repaint.
    void SetScrollPos(int nPos, BOOL bNotify);
    int GetScrollPos() const { return m_nPos; }
    int GetLineSize() const { return m_nLine; }
    void SetLineSize(int nLine) { m_nLine = nLine; }
    void Enable(BOOL bEnable);
    void SetActive(BOOL bActive);
    BOOL IsActive() const { return m_bActive; }
    BOOL IsArrowHeld() const { return m_bArrowHeld; }

    // Position plus or minus one line, with notification, then a repaint.
    static void StepLine(BOOL bDecrement, CScrollBarCustom* pBar);

    // Geometry, in pixels along the bar.
    int GetTrackLength() const;
    int GetThumbLength() const { return m_nThumbLength; }
    double GetScale() const { return m_dScale; }
    // Where the thumb starts in the track for the current position and thumb length.
    int GetThumbOffset() const;
    // The position a press at `offset` (client coordinates along the bar) in the track asks
    // for: the thumb's middle under the pointer.
    int PositionAt(int offset) const;

    // The thumb length for a track, a range span and a page: the track's share of the page,
    // raised to `minLength` (both caps and one middle piece) when shorter than the grip plus 10,
    // in which case no grip is drawn. A span or page of 0 or less gives the minimal thumb.
    static int ThumbLengthFor(int trackLength, int span, int page, int gripLength, int minLength,
                              bool* drawGrip);

    // Draws the whole bar at the DC's origin; also recomputes the thumb length.
    void DrawBar(CDC* pDC);

protected:
    void Relayout();
    void RecalcScale();
    int BarLength() const;
    void DrawButtons(CDC* pDC);
    void DrawTrack(CDC* pDC);
    void StartArrow(BOOL bStepDown);
    void StopArrow();
    void PositionFromPointer(POINT point);

    void OnPaint();
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return FALSE; }
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnLButtonUp(UINT nFlags, POINT point);
    void OnMouseMove(UINT nFlags, POINT point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnTimer(UINT_PTR nIDEvent);
    void OnCaptureChanged(CWnd* pWnd);
    void OnDestroy();

    int m_nThumbLength = 48;
    int m_nPos = 0;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nLine = 1;
    int m_nPage = 15;
    BOOL m_bVertical;
    int m_nArrowWidth = kArrowCell;
    int m_nArrowHeight = kArrowCell;
    double m_dScale = 0.0;
    HWND m_hNotifyWnd = nullptr;
    BOOL m_bEnabled = TRUE;
    BOOL m_bActive = FALSE;
    BOOL m_bArrowHeld = FALSE;
    BOOL m_bStepDown = TRUE;

    DECLARE_MESSAGE_MAP()
};
