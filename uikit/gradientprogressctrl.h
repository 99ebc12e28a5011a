// CGradientProgressCtrl: a progress bar that paints its filled part as a colour gradient in
// bands on a flat background. The colours run along the whole bar; the position only decides
// how many bands show, the last one always whole. It keeps its own range, step and position and
// forwards every change to the progress control underneath. Vertical (PBS_VERTICAL) bars fill
// from the top.
#pragma once

#include "platform/ui/progressctrl.h"

namespace kovanta {

// The number of bands between two colours: the largest difference of a component; for equal
// colours the largest component of the start colour, 255 when it is black.
int GradientBandCount(COLORREF start, COLORREF end);
// The colour of band i of `count` (each component start + i * its share of the difference, in
// single precision, kept to its low 8 bits).
COLORREF GradientBandColor(COLORREF start, COLORREF end, int band);
// Where band i starts and ends along a bar of `length` pixels cut into `count` bands.
int GradientBandEdge(int length, int count, int edge);
// How far the bar is filled for a position (position / upper bound of the length, the lower
// bound taking no part); -1 when nothing is drawn: the position at or below the lower bound,
// above the upper one, or an upper bound that is not positive.
int GradientFillLength(int position, int lower, int upper, int length);

}  // namespace kovanta

class CGradientProgressCtrl : public CProgressCtrl {
public:
    CGradientProgressCtrl() = default;
    ~CGradientProgressCtrl() override;

    // Both bounds; the position becomes the lower bound. Forwarded to the control.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    // Each stores and forwards; SetPos answers the position before.
    int SetPos(int nPos);
    int SetStep(int nStep);
    // Adds the step to the stored position without any limit (the control wraps by its own rule).
    int StepIt();
    void SetStartColor(COLORREF color) { m_clrStart = color; }
    void SetEndColor(COLORREF color) { m_clrEnd = color; }
    COLORREF GetStartColor() const { return m_clrStart; }
    COLORREF GetEndColor() const { return m_clrEnd; }
    int GetStoredPos() const { return m_nPos; }

    // The bands up to `fill` pixels along rc (the last band whole) and the background after it.
    void DrawGradient(CDC* dc, const RECT& rc, int fill, bool vertical);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    COLORREF m_clrStart = 0xC8C832;
    COLORREF m_clrEnd = 0x00C800;
    COLORREF m_clrBkGround = 0xE9E9E9;
};
