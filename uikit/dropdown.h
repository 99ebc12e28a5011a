// What the two skinned combo boxes (the text combo and the colour picker) share: the 19-pixel
// face with its light-blue frame and arrow button, the invisible top-most window that owns the
// pop-up list so that it floats above the dialog, and where the pop-up opens: under the combo
// box, or above it when the work area has no room below.
#pragma once

#include <chrono>

#include "platform/gdi/crect.h"

class CDC;
class CWnd;

namespace kovanta {

constexpr int kComboHeight = 19;
// The arrow button element holds two 15 x 15 faces side by side: normal, then pressed.
constexpr int kComboButtonSize = 15;
// The drop-down height the combo boxes take at least (smaller values become this).
constexpr int kMinDropDownHeight = 50;

// The pop-up's rectangle for a combo box at `combo` (screen coordinates): 2 pixels narrower on
// each side, `height` high, under the combo box; above it instead when it does not fit below
// the work area and there is more room above than below.
CRect DropDownRect(const CRect& combo, int height, const CRect& workArea);

// Places `popup` for `combo` on the work area of the screen (without changing the z-order).
void PositionDropDown(const CWnd& combo, CWnd& popup, int height);

// Values from 0 to 49 become 50; negative ones pass unchanged (the test is unsigned).
int ClampDropDownHeight(int height);

// The face: the client area filled with the frame colour, white one pixel inside, and the
// arrow button in its pressed face while the list is open.
void DrawComboFace(CDC* dc, const CRect& client, const CRect& button, bool open);

// The invisible 1 x 1 top-most window that owns a pop-up list, and the pop-up itself, a hidden
// top-most pop-up of `width` x `height` owned by it. FALSE when either cannot be made.
BOOL CreateDropDownWindows(CWnd& owner, CWnd& popup, int width, int height);

// A click on the combo box while its list is open first takes the activation from the list,
// which hides itself; the click that follows must not open it again. The combo box notes when
// the list hid itself and asks, at a click, whether that was this click.
class DeactivationClick {
public:
    // The list hid itself; the pointer is where it is now.
    void ListHid();
    // True once, for the click (of the message being handled) that took the activation: just
    // after the list hid itself, where the pointer was then.
    bool ClosedByThisClick();

private:
    std::chrono::steady_clock::time_point hidAt_{};
    POINT pointer_{};
};

// Hides an open pop-up; when the focus was in it, it goes back to `combo`, as it would to the
// control that opened a list of the system's.
void HideDropDown(CWnd& popup, CWnd& combo);

// The colours a combo box's face takes while it has the focus.
COLORREF FocusBkColor();
COLORREF FocusTextColor();

}  // namespace kovanta
