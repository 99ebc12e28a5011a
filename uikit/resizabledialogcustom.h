// CResizableDialogCustom: the skinned base of dialogs with a sizing frame. It paints like the
// skinned dialog (frame colour, body, caption with its own text, caption line, close button) plus
// a thin frame ring, answers WM_GETMINMAXINFO from its size limits (300 x 300 at least unless a
// subclass asks for more) and has neither the creation guard nor the "skinned dialog open" flag.
//
// Its pictures are laid out for a client area grown by 2 pixels on every side over the window;
// windows here have no non-client area, so the client is the window and the picture is drawn
// 2 pixels up and left of it, with the ring painted over its outer edge.
#pragma once

#include "platform/ui/dialog.h"
#include "uikit/btncustom.h"
#include "uikit/dialogskin.h"
#include "uikit/sizelimits.h"

// Asks the desktop not to draw a non-client frame around `hwnd`. Windows without a system caption
// are frameless here already, so there is nothing to switch off: 0 (success).
LONG DisableNcRendering(HWND hwnd);

class CResizableDialogCustom : public CDialog, public CSizeLimits {
    DECLARE_DYNAMIC(CResizableDialogCustom)

public:
    static constexpr UINT kCloseButtonId = 1001;
    static constexpr int kMinTrack = 300;
    // The grown client area's origin lies this far up and left of the window's.
    static constexpr int kRing = 2;

    CResizableDialogCustom(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CResizableDialogCustom() override;

    // The skin paints the caption; the window carries it as its name.
    void SetCaption(const CString& text);
    const CString& GetCaption() const { return m_skin.GetCaption(); }
    int GetCaptionHeight() const { return m_skin.GetCaptionHeight(); }
    CBtnCustom& GetCloseButton() { return m_btnClose; }
    BOOL IsPaintingEnabled() const { return m_bPaintEnabled; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL CreateCloseButton();
    void PlaceCloseButton();
    void DrawSkin(CDC* pDC);

private:
    CRect CloseRect() const;

    CBtnCustom m_btnClose;
    CDialogSkin m_skin{18};
    BYTE m_bPaintEnabled = FALSE;
};
