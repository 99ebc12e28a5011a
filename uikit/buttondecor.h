// What both kinds of skinned push button carry besides their faces: a tooltip window with the
// kit's settings, and the caption's font with its colour.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/cstring.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/pptooltip.h"

class CDC;
class CFont;
class CFontCustom;

namespace kovanta {

class ButtonDecor {
public:
    ButtonDecor();
    ~ButtonDecor();

    // Makes the tooltip window for `button` when there is none (style word 0x107, direction 1,
    // behaviour word 1 for all tools); TRUE when it exists afterwards.
    BOOL CreateTooltip(CWnd* button);
    BOOL HasTooltip() const { return m_bTooltipCreated; }
    // Registers the whole button as a tool with this text; nothing without a tooltip.
    void SetTooltip(CWnd* button, const CString& text);
    // Relays a message to the tooltip while the button's window family is in front.
    void Relay(CWnd* button, MSG* msg);
    CPPToolTip& Tooltip() { return m_tooltip; }

    // The caption colour (shown at the next repaint).
    void SetTextColor(CWnd* button, COLORREF color);
    // A new caption font from the given font's LOGFONT; the old one goes.
    void SetFont(CFont* font);
    CFontCustom* Font() const { return m_pFont.get(); }

    // The owner-drawn item: a memory DC over the client area, the face chosen by the pressed
    // look, the item state and hover (drawn by `drawFace`), then the caption in this font.
    void DrawItem(CWnd* button, LPDRAWITEMSTRUCT item, int pressedLook, BOOL hover,
                  const std::function<void(CDC*, int)>& drawFace);
    // Hover tracking: the first move while the family is in front sets `hover`, asks for the
    // leave notification and repaints; the leave clears it.
    void OnMouseMove(CWnd* button, BOOL& hover);
    void OnMouseLeave(CWnd* button, BOOL& hover);

private:
    CPPToolTip m_tooltip;
    BOOL m_bTooltipCreated = FALSE;
    std::unique_ptr<CFontCustom> m_pFont;
};

}  // namespace kovanta
