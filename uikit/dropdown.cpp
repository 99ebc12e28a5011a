/*
 * Works out where a combo box's pop-up opens, creates and hides its windows, paints the face, and
 * tells a click that just closed the list from one meant to open it. PositionDropDown gathers the
 * screen figures and DropDownRect does the arithmetic. DeactivationClick compares a click with the
 * time and pointer that ListHid recorded, so ListHid has to come first.
 */
#include "uikit/dropdown.h"

#include <cstdlib>

#include "platform/gdi/syscolor.h"
#include "platform/ui/wnd.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dropdownlist.h"

namespace kovanta {

CRect DropDownRect(const CRect& combo, int height, const CRect& workArea) {
    CRect below(combo.left + 2, combo.bottom, combo.right - 2, combo.bottom + height);
    const int roomBelow = workArea.bottom - combo.bottom;
    const int roomAbove = combo.top - workArea.top;
    // A list that fits on neither side takes the roomier one at full height; a tie goes below.
    // With the combo box from 681 to 700, a work area from 0 to 768 and a height of 150, there are
    // 68 pixels below and 681 above, so the list spans 531 to 681.
    if (height <= roomBelow || roomAbove <= roomBelow) return below;
    return CRect(below.left, combo.top - height, below.right, combo.top);
}

void PositionDropDown(const CWnd& combo, CWnd& popup, int height) {
    CRect window;
    combo.GetWindowRect(&window);
    RECT work{};
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, 1 << 20, 1 << 20};
    const CRect r = DropDownRect(window, height, CRect(work));
    popup.SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

int ClampDropDownHeight(int height) {
    return unsigned(height) < unsigned(kMinDropDownHeight) ? kMinDropDownHeight : height;
}

void DrawComboFace(CDC* dc, const CRect& client, const CRect& button, bool open) {
    dc->FillSolidRect(&client, kDropDownFrameColor);
    CRect inside = client;
    inside.DeflateRect(1, 1);
    dc->FillSolidRect(&inside, 0xFFFFFF);
    // Only the one face: the element's whole width from the second face would carry the
    // atlas's next element over the frame at the right.
    g_skinMngr.DrawElement(dc, CString("IDB_COMBO_BUTTON"), button.left, button.top,
                           kComboButtonSize, kComboButtonSize, open ? kComboButtonSize : 0, 0);
}

BOOL CreateDropDownWindows(CWnd& owner, CWnd& popup, int width, int height) {
    if (!owner.m_hWnd &&
        !owner.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr))
        return FALSE;
    return popup.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP, 2, kComboHeight, width, height,
                          owner.m_hWnd, nullptr);
}

void DeactivationClick::ListHid() {
    hidAt_ = std::chrono::steady_clock::now();
    ::GetCursorPos(&pointer_);
}

bool DeactivationClick::ClosedByThisClick() {
    // The press that took the activation is handled at once after it, in the same turn of the
    // message loop.
    constexpr auto kSameClick = std::chrono::milliseconds(300);
    // This is the pointer's place when the message was posted, not now. The SHORT casts keep
    // coordinates negative on a screen left of or above the primary one.
    const DWORD at = ::GetMessagePos();
    const bool same = std::chrono::steady_clock::now() - hidAt_ < kSameClick &&
                      std::abs(SHORT(LOWORD(at)) - pointer_.x) <= 2 &&
                      std::abs(SHORT(HIWORD(at)) - pointer_.y) <= 2;
    // Forgetting the time uses the answer up, so a second click within 300 ms can open the list
    // again.
    hidAt_ = {};
    return same;
}

void HideDropDown(CWnd& popup, CWnd& combo) {
    // Read before hiding, because hiding a window that holds the focus can move it.
    const HWND focus = ::GetFocus();
    const bool hadFocus = focus && (focus == popup.m_hWnd || ::IsChild(popup.m_hWnd, focus));
    popup.ShowWindow(SW_HIDE);
    if (hadFocus && combo.IsWindowEnabled()) combo.SetFocus();
}

COLORREF FocusBkColor() {
    return ::GetSysColor(COLOR_ACTIVECAPTION);
}

COLORREF FocusTextColor() {
    return ::GetSysColor(COLOR_CAPTIONTEXT);
}

}  // namespace kovanta
