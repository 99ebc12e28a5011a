// CStatic: text, icon and bitmap labels. The style's low bits pick the kind and the alignment
// (SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP, SS_SIMPLE; SS_CENTERIMAGE centres one line
// of text or the picture vertically); SS_NOPREFIX shows "&" as it is; SS_NOTIFY reports clicks
// (STN_CLICKED, STN_DBLCLK). The parent may choose the colours through WM_CTLCOLORSTATIC.
// An SS_ICON or SS_BITMAP static created with the text "#<number>" (as a dialog template names
// its picture) loads that icon or bitmap from the current bundle. A picture static takes the
// size of its picture when it gets one, unless SS_CENTERIMAGE keeps its size and centres it.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic() = default;

    using CWnd::Create;
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

    // Each answers the picture it replaces.
    HICON SetIcon(HICON icon) {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
    }
};
