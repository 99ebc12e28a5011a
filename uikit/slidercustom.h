// CSliderCustom: the toolkit's horizontal slider. A thin track with tick marks at both ends and
// in the middle, and a small thumb below it, drawn from three bundle bitmaps (white keyed out)
// on a background colour. It keeps an integer position in a range; the thumb's left edge
// follows the pointer. The parent hears WM_HSCROLL with the slider's window handle as lParam and
// the position in the high word of wParam: SB_THUMBPOSITION (sent) on a press, SB_THUMBTRACK
// (posted) on each move while the button is held, SB_ENDSCROLL (sent) on the release.
#pragma once

#include <memory>

#include "platform/ui/wnd.h"
#include "uikit/base/dib.h"

namespace kovanta {

// The slider's arithmetic, apart from its window. The scale is range units per pixel of thumb
// travel (window width less thumb width). A window no wider than its thumb has no travel: it
// counts as one pixel wide, so the scale is never infinite or negative for a proper range.
double SliderScale(int minimum, int maximum, int windowWidth, int thumbWidth);
// The thumb's left edge for a position, kept inside the window.
int SliderThumbX(int position, int minimum, double scale, int windowWidth, int thumbWidth);
// The value a press at x selects: of the value under x and the next one, the one whose thumb
// edge lies nearer to x (a tie takes the next one).
int SliderPressValue(int x, int minimum, double scale);
// A pixel of a disabled slider that greys out: the background stays, every other colour
// becomes its grey halfway toward the background.
COLORREF SliderDisabledColour(COLORREF colour, COLORREF background);
// The value under x while dragging (no rounding).
int SliderDragValue(int x, int minimum, double scale);

}  // namespace kovanta

class CSliderCustom : public CWnd {
public:
    CSliderCustom();
    ~CSliderCustom() override;

    using CWnd::Create;
    // Loads the three bitmaps once the window exists; a missing one stays empty.
    BOOL Create();
    // Stores the range and recomputes the scale; the position is not clamped again.
    void SetRange(int nMin, int nMax);
    // Clamps to the minimum, then to the maximum, and repaints; tells the parent nothing.
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    double GetScale() const { return m_dScale; }
    BOOL IsDragging() const { return m_bDragging; }
    // The fill behind the bitmaps (white at first; the editor's pages use 0xF0F0F0).
    void SetBkColor(COLORREF color) { m_crBackground = color; }
    // A slider in place of the system's track bar greys out while disabled, as that control
    // does; otherwise it is drawn the same in both states.
    void SetGreyWhenDisabled(BOOL grey) { m_bGreyWhenDisabled = grey; }

    // Draws the whole slider into dc at (0, 0), as it paints itself.
    void Draw(CDC* dc);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    void OnEnable(BOOL bEnable);
    void OnLButtonDown(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void RecalcScale();
    int ClientWidth() const;
    // Tells the parent: sent, or posted for the drag's moves.
    void Notify(UINT code, bool post);

    std::unique_ptr<CZipTransBitmap> m_pThumb;
    std::unique_ptr<CZipTransBitmap> m_pTick;
    std::unique_ptr<CZipTransBitmap> m_pTrack;
    BOOL m_bDragging = FALSE;
    double m_dScale = 0;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nThumbWidth = 0;
    int m_nTickHeight = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    BOOL m_bGreyWhenDisabled = FALSE;
};
