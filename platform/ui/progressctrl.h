// CProgressCtrl: the progress bar, window class "msctls_progress32". It keeps a range (0 to 100
// at first), a position inside it and a step (10 at first), and shows the position's share of
// the range as a bar in the highlight colour on the face colour inside a sunken edge, filled
// from the left, or from the bottom with PBS_VERTICAL. Positions given outside the range are
// pulled to its nearer end; PBM_STEPIT alone wraps around: a step beyond the top starts again
// from the bottom of the range, with what went beyond.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

// Styles PBS_SMOOTH and PBS_VERTICAL: platform/res/resdefs.h.

// Each answers the position before, except where said.
constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam: low and high word; answers the range before
constexpr UINT PBM_SETPOS = WM_USER + 2;    // wParam: the position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;  // wParam: added to the position
constexpr UINT PBM_SETSTEP = WM_USER + 4;   // wParam: the step; answers the step before
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam low, lParam high; answers the range before
constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE answers the low end, else the high
constexpr UINT PBM_GETPOS = WM_USER + 8;      // answers the position

// PBM_GETRANGE fills it when lParam points to one.
struct PBRANGE {
    int iLow;
    int iHigh;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    CProgressCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper) {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(WORD(lower), WORD(upper)));
    }
    void SetRange32(int lower, int upper) {
        SendMessage(PBM_SETRANGE32, WPARAM(lower), LPARAM(upper));
    }
    void GetRange(int& lower, int& upper) const {
        PBRANGE range{0, 0};
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        lower = range.iLow;
        upper = range.iHigh;
    }
    int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
    int SetPos(int pos) { return int(SendMessage(PBM_SETPOS, WPARAM(pos))); }
    int OffsetPos(int delta) { return int(SendMessage(PBM_DELTAPOS, WPARAM(delta))); }
    int SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(step))); }
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};
