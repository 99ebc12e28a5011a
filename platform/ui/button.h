// CButton: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons. The
// window class "Button" draws them and runs their actions: a click (mouse or space bar, or
// BM_CLICK) toggles an automatic check box, checks an automatic radio button and clears the
// others of its group, and then tells the parent BN_CLICKED. Setting the check by message
// tells nobody. An owner-drawn button asks its parent to draw it (WM_DRAWITEM); a parent that
// leaves the message unhandled lets the button's own object draw (DrawItem).
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    CButton() = default;

    using CWnd::Create;
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, WPARAM(highlight)); }
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) {
        SendMessage(BM_SETSTYLE, WPARAM(style), LPARAM(redraw));
    }
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
    }
    HICON SetIcon(HICON icon) {
        return reinterpret_cast<HICON>(
            SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }

    // Draws an owner-drawn button whose parent does not.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};
