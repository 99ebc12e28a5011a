// CDialogCustom: the base of the skinned modal dialogs. Its templates have no system caption or
// border, so it paints the whole window from the skin (frame, body, caption with a text set by
// code, optional inner panel), lets the user drag the window by its caption, ends with IDCANCEL
// from a skinned close button in the caption, refuses to open when memory or graphics resources
// are short (unless told to skip that guard) and raises the process-wide "skinned dialog open"
// flag while it is up.
#pragma once

#include "platform/gdi/gdiobject.h"
#include "platform/ui/dialog.h"
#include "uikit/btncustom.h"
#include "uikit/dialogguard.h"
#include "uikit/dialogskin.h"

class CDialogCustom : public CDialog {
    DECLARE_DYNAMIC(CDialogCustom)

public:
    static constexpr UINT kCloseButtonId = 1001;

    CDialogCustom(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialogCustom() override;

    // The skin paints the caption; the window carries it as its name.
    void SetCaption(const CString& text);
    const CString& GetCaption() const { return m_skin.GetCaption(); }
    int GetCaptionHeight() const { return m_skin.GetCaptionHeight(); }
    // Never below 20.
    void SetCaptionHeight(int height) { m_skin.SetCaptionHeight(height); }
    CDialogSkin* GetSkin() { return &m_skin; }
    CBtnCustom& GetCloseButton() { return m_btnClose; }
    BOOL IsPaintingEnabled() const { return m_bPaintEnabled; }

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Makes the close button and takes its faces; painting starts once both succeeded.
    BOOL CreateCloseButton();
    void PlaceCloseButton();
    void DrawSkin(CDC* pDC);

    // For a static lying over the skinned body (WM_CTLCOLORSTATIC): black text, no text
    // background, and a brush of the body's colour. Child windows paint opaquely, so filling
    // with the flat body's colour is what leaves the body showing; without that colour in the
    // skin the hollow brush.
    LRESULT BodyStaticColors(WPARAM hdc);

    // Dialogs that must open when resources are short set it before creation.
    BYTE m_bSkipGuard = FALSE;

private:
    CBtnCustom m_btnClose;
    CDialogSkin m_skin{16};
    BOOL m_bPaintEnabled = FALSE;
    CBrush m_bodyBrush;
};
