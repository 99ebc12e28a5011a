// What the toolkit's owner-drawn buttons draw: which of the five faces shows for a state, a face
// cut from a skin element, and faces of a bitmap strip scaled to the button by keeping their
// corners and stretching edges and centre, drawn with a key colour left transparent.
#pragma once

#include <array>
#include <string>

#include "platform/core/cstring.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"

class CDC;

namespace kovanta {

// The faces of a button strip, left to right.
enum ButtonFace {
    kFaceNormal = 0,
    kFacePressed = 1,
    kFaceFocused = 2,
    kFaceDisabled = 3,
    kFaceHover = 4
};
constexpr int kButtonFaceCount = 5;

// Owner-draw item states the choice reads.
constexpr UINT kItemSelected = 0x0001;
constexpr UINT kItemDisabled = 0x0004;
constexpr UINT kItemFocus = 0x0010;

struct FaceChoice {
    int face = kFaceNormal;
    bool grey = false;     // the caption in the grey-text colour
    bool shifted = false;  // the caption moves 5 pixels right
};
// The pressed look wins over every state, then focus (pressed when selected, else hover or
// focused), then disabled, then hover or normal.
FaceChoice ChooseButtonFace(BOOL pressedLook, UINT itemState, BOOL hover);

constexpr int kPressedTextShift = 5;

// The caption of an owner-drawn button: transparent, in the grey-text colour for a grey choice
// else in `color`, centred on one line in `rect` (moved right for a shifted choice).
void DrawButtonCaption(CDC* pDC, CFont* font, COLORREF color, const std::string& text, CRect rect,
                       const FaceChoice& choice);

// Draws face `face` of a skin element whose faces are `faceWidth` x `faceHeight`, side by side,
// into a bitmap of the client size and copies it to the target at (0, 0). Faces outside 0 to 4
// and an empty element name draw nothing.
void DrawSkinFace(CDC* target, const CString& element, int faceWidth, int faceHeight, int face,
                  const CRect& client);

// Rows and columns kept unscaled at each side of a face.
struct FaceMargins {
    int top = 8;
    int bottom = 8;
    int left = 8;
    int right = 17;
};

// One copy of the nine: a target rectangle and the source rectangle in the strip.
struct SliceCopy {
    CRect dst;
    CRect src;
    bool stretch;  // the four corners are copied one to one
};
// The nine copies that scale face `index` of a strip (`faceWidth` wide, `stripHeight` high) to
// `clientWidth` x `clientHeight`: the four corners (top-left, bottom-left, top-right,
// bottom-right), then centre, top, bottom, left and right. Margins are clamped so that no size
// is negative: each at least 0, and left plus right (top plus bottom) at most the smaller of
// the face's and the client's width (height), shared in proportion.
std::array<SliceCopy, 9> NineSlice(int index, int faceWidth, int stripHeight, int clientWidth,
                                   int clientHeight, FaceMargins margins);
FaceMargins ClampMargins(FaceMargins margins, int faceWidth, int faceHeight, int clientWidth,
                         int clientHeight);

// Cuts face `index` of the strip selected into `strip` to the client size into `face` (made
// anew, compatible with `reference`). False when a corner copy failed.
bool CutStripFace(CDC* reference, CDC* strip, int stripWidth, int stripHeight, int faceCount,
                  int index, int clientWidth, int clientHeight, const FaceMargins& margins,
                  CBitmap* face);

// Copies `face` (client size) onto the target at (0, 0); pixels of exactly `key` keep what the
// target held.
void DrawKeyedFace(CDC* target, CBitmap* face, int width, int height, COLORREF key);

}  // namespace kovanta
