/*
 * Runs a small pop-up of five picture buttons, of which at most one is shown pressed. One table
 * gives each button its hit area, face, images and command, and m_nPressed links clicks, selection
 * from outside and painting. Clicks are ignored until Arm has been called, while SelectButton
 * works at any time. Both ways end in Send, which passes the command on to the target window.
 */
#include "editor/makeuppalette.h"

#include "data/ids/pictavo.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "uikit/base/skinmngr.h"

BEGIN_MESSAGE_MAP(CMakeupPalette, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// A COLORREF holds blue, green and red from the high byte down: here red 0x35, green 0x67, blue
// 0x9A.
constexpr COLORREF kFrameColour = 0x9A6735;
constexpr COLORREF kFaceColour = 0xF4C8B2;

struct Button {
    RECT hit;  // client, without the frame
    POINT face;
    const char* normal;
    const char* pressed;
    UINT command;
};

// Right edges are excluded, so columns 13, 28 and 44 belong to no button, while column 68 belongs
// to the last one only.
constexpr Button kButtonTable[CMakeupPalette::kButtons] = {
    {{0, 0, 13, 22}, {4, 9}, "IDB_MAKEUP_FINGER1", "IDB_MAKEUP_FINGER1_CLICK", ID_MAKEUP_COMMAND_1},
    {{14, 0, 28, 22}, {17, 8}, "IDB_MAKEUP_FINGER2", "IDB_MAKEUP_FINGER2_CLICK", ID_MAKEUP_COMMAND_2},
    {{29, 0, 44, 22}, {31, 6}, "IDB_MAKEUP_FINGER3", "IDB_MAKEUP_FINGER3_CLICK", ID_MAKEUP_COMMAND_3},
    {{45, 0, 68, 22}, {48, 4}, "IDB_MAKEUP_FINGER4", "IDB_MAKEUP_FINGER4_CLICK", ID_MAKEUP_COMMAND_4},
    {{68, 0, 92, 22}, {68, 0}, "IDB_MAKEUP_COLOR", "IDB_MAKEUP_COLOR_CLICK", ID_MAKEUP_COMMAND_5},
};
constexpr RECT kSeparators[] = {{14, 3, 15, 20}, {29, 3, 30, 20}, {46, 3, 47, 20}};

}  // namespace

CMakeupPalette::CMakeupPalette() = default;

CMakeupPalette::~CMakeupPalette() = default;

BOOL CMakeupPalette::CreatePalette(CWnd* owner, int x, int y) {
    // Without WS_VISIBLE the pop-up starts hidden.
    return CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, x, y, kWidth, kHeight,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

int CMakeupPalette::ButtonAt(POINT p) {
    for (int i = 0; i < kButtons; ++i) {
        const RECT& r = kButtonTable[i].hit;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
    }
    return -1;
}

int CMakeupPalette::ButtonForSize(int size) {
    switch (size) {
        case 15: return 3;
        case 10: return 2;
        case 7: return 1;
        default: return 0;
    }
}

void CMakeupPalette::Reset() {
    // Presses the colour picker in looks only; no command is sent.
    m_nPressed = kButtons - 1;
    m_bArmed = FALSE;
    if (m_hWnd) Invalidate(FALSE);
}

void CMakeupPalette::SelectButton(int index) {
    if (index < 0 || index >= kButtons) return;
    // Set before sending, because SendMessage returns only after the target has handled the
    // command, and a handler may ask for PressedButton.
    m_nPressed = index;
    Send(index);
    if (m_hWnd) Invalidate(FALSE);
}

void CMakeupPalette::Send(int index) {
    // Sent as the palette's own notification (its window in lParam): the finger the palette
    // presses after the first colour pick must reach the view before the brush is ready, while
    // the finger commands' update handlers still disable them.
    if (m_pTarget && m_pTarget->m_hWnd)
        m_pTarget->SendMessage(WM_COMMAND, kButtonTable[index].command, LPARAM(m_hWnd));
}

void CMakeupPalette::OnLButtonDown(UINT, POINT point) {
    if (!m_bArmed) return;
    // A click between two buttons only releases them all.
    const int index = ButtonAt(POINT{point.x - kBorder, point.y - kBorder});
    m_nPressed = index;
    if (index >= 0) Send(index);
    Invalidate(FALSE);
}

void CMakeupPalette::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // The frame is what stays visible of this fill once the face is painted 3 pixels inside it.
    dc.FillSolidRect(&client, kFrameColour);
    const RECT face{kBorder, kBorder, client.right - kBorder, client.bottom - kBorder};
    dc.FillSolidRect(&face, kFaceColour);
    for (int i = 0; i < kButtons; ++i) {
        const Button& b = kButtonTable[i];
        g_skinMngr.DrawElement(&dc, i == m_nPressed ? b.pressed : b.normal, kBorder + b.face.x,
                               kBorder + b.face.y);
    }
    // Drawn after the buttons, so that their images cannot cover the lines.
    for (const RECT& s : kSeparators) {
        const RECT r{s.left + kBorder, s.top + kBorder, s.right + kBorder, s.bottom + kBorder};
        dc.FillSolidRect(&r, kFrameColour);
    }
}
