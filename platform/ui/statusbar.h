// CStatusBar: the bar of indexed panes at the bottom of a frame. Each pane has a command id
// (0 for a plain pane), a style (SBPS_STRETCH takes the room the others leave; the first such
// pane only), a width for its text and the text itself. SetIndicators sizes each pane with an
// id from the string of that id in the current bundle and shows that string until the pane's
// text is set. The window's own text is the text of the pane whose id is 0. Panes are laid out
// from the left; the message interface of the bar's window class (SB_GETPARTS, SB_GETRECT,
// SB_GETTEXT, SB_SETTEXT) answers for the same panes. During idle processing the panes with an
// id ask the owner's update handlers for their state (enable, text).
#pragma once

#include <string>

#include "platform/core/cstring.h"
#include "platform/gdi/crect.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr DWORD CBRS_BOTTOM = 0x8000;

class CStatusBar : public CWnd {
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar() = default;

    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const;
    int CommandToIndex(UINT id) const;  // -1 when no pane has the id
    UINT GetItemID(int index) const;    // 0 for an index out of range
    void GetItemRect(int index, RECT* rect) const;
    CString GetPaneText(int index) const;
    void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);

    // The bar's size: the width given (or its parent's client width) and the height of one
    // line of text with the borders.
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // Places the bar along the bottom of its parent's client area and answers its height.
    int PlaceAtBottom();

    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler);

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
