// CAboutDlg: the About box of both programs, branded from "about.oem" in the program folder
// (CAboutOemInfo): a background picture with the invitation, details, program name, version and
// copyright texts over it in the branding's colours, a logo, a button that opens the
// distributor's web site and an OK button. Without the branding file it says so and closes at
// once. The site button opens only http and https addresses; anything else is refused with
// "Failed to open <address>.".
#pragma once

#include <map>
#include <memory>

#include "platform/gdi/gdiobject.h"
#include "platform/ui/static.h"
#include "uikit/base/aboutoeminfo.h"
#include "uikit/base/fontcustom.h"
#include "uikit/buttoncustom.h"
#include "uikit/dialogcustom.h"

// Opens the branding's web address (http and https only); FALSE, after the message "Failed to
// open <address>.", when it is refused or fails. The Website commands use it too.
BOOL OpenBrandingSite(const CAboutOemInfo& branding);

class CAboutDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CAboutDlg)

public:
    // The window's size and the areas the pictures may take at most.
    static constexpr SIZE kWindowSize{534, 417};
    static constexpr POINT kBackgroundOrigin{2, 23};
    static constexpr SIZE kBackgroundMax{530, 392};
    static constexpr POINT kLogoOrigin{15, 374};
    static constexpr SIZE kLogoMax{517, 41};

    // `brandingFolder` empty: the program folder.
    explicit CAboutDlg(CWnd* pParentWnd = nullptr, const CString& brandingFolder = CString());
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CAboutOemInfo& GetBranding() const { return m_info; }
    CButtonCustom& GetSiteButton() { return m_btnSite; }
    CButtonCustom& GetOkButton() { return m_btnOk; }

    // Opens the branding's web address; FALSE, after the message, when it is refused or fails.
    BOOL OpenSite();

private:
    BOOL Init();
    void LoadPicture(CStatic& control, int textIndex, HBITMAP& bitmap);
    void LayOut();
    HBRUSH TextBrush(HWND control);
    void ReleaseResources();

    CButtonCustom m_btnSite;
    CButtonCustom m_btnOk;
    std::unique_ptr<CFontCustom> m_pFont;
    CAboutOemInfo m_info;
    CString m_strBrandingFolder;
    CStatic m_background;
    CStatic m_logo;
    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hLogo = nullptr;
    // The picture behind each text, which the text paints as its background.
    std::map<HWND, HBRUSH> m_textBrushes;
};
