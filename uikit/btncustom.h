// CBtnCustom: the skinned push button whose five faces (normal, pressed, focused, disabled,
// hover) are cut side by side from one skin element. It shows the hover face while the pointer
// is over it (only while its window family is in front), can be forced to look pressed by
// WM_BTN_SETPRESSED, carries a tooltip, and can be told to swallow all input but painting
// while a skinned dialog is open.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/button.h"
#include "uikit/buttondecor.h"

class CDC;
class CFont;

constexpr UINT WM_BTN_SETPRESSED = WM_USER + 130;

class CBtnCustom : public CButton {
    DECLARE_DYNAMIC(CBtnCustom)

public:
    CBtnCustom();
    ~CBtnCustom() override;

    // Takes the faces from a skin element; FALSE (and nothing changed) when the skin lacks it.
    BOOL SetBitmap(const CString& element);
    void SetTooltip(const CString& text) { m_decor.SetTooltip(this, text); }
    void SetTextColor(COLORREF color) { m_decor.SetTextColor(this, color); }
    void SetFont(CFont* pFont) { m_decor.SetFont(pFont); }
    void EnableDraw(BOOL bEnable) { m_bDrawEnabled = bEnable; }
    // Stores bit 0 as the pressed look without repainting.
    void SetPressed(BOOL bPressed) { m_nPressed = bPressed & 1; }
    void DrawFace(CDC* pDC, int nFace);

    int GetFaceWidth() const { return m_nFaceWidth; }
    int GetFaceHeight() const { return m_nFaceHeight; }
    int GetPressed() const { return m_nPressed; }
    BOOL IsHover() const { return m_bHover; }
    BOOL HasTooltip() const { return m_decor.HasTooltip(); }
    CPPToolTip& GetTooltip() { return m_decor.Tooltip(); }
    const CString& GetElement() const { return m_strElement; }
    CFontCustom* GetTextFont() const { return m_decor.Font(); }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    // Whether the window family of `wnd` is in front: the foreground window is its top-level
    // parent or a pop-up owned by it.
    static bool InForeground(const CWnd* wnd);
    // Leave tracking for a hovered button: TrackLeave starts polling the pointer on a timer of
    // the window; PollLeave, called with that timer's ticks, sends WM_MOUSELEAVE once the
    // pointer is off the window.
    static constexpr UINT_PTR kLeaveTimer = 0x4C56;
    static void TrackLeave(CWnd* wnd);
    static void PollLeave(CWnd* wnd);

protected:
    static constexpr UINT kLeavePollMs = 50;

    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return FALSE; }
    int OnCreate(LPCREATESTRUCT lpCreate);
    LRESULT OnSetPressed(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT nFlags, POINT point);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    void OnTimer(UINT_PTR nIDEvent);

    int m_nFaces = 5;
    BOOL m_bDrawEnabled = TRUE;
    int m_nPressed = 0;
    int m_nFaceWidth = 1;
    int m_nFaceHeight = 1;
    BOOL m_bHover = FALSE;
    CString m_strElement;
    kovanta::ButtonDecor m_decor;  // tooltip and caption font
    BOOL m_bBlockWhileDialogOpen = FALSE;

    DECLARE_MESSAGE_MAP()
};
