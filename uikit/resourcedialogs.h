// The dialogs for a program running out of resources. CNoMemExitDlg is the skinned dialog shown
// after an out-of-memory or other unexpected error: "Save Changes and Exit" answers 1, "Discard
// Changes and Exit" (and the close button or Escape) answers 2. It skips the creation guard, so
// it opens however short resources are. CLackGDIResDlg is a plain warning without skin or
// owner-drawn controls, shown instead of a skinned box when painting one would need the very
// graphics resources that are missing.
#pragma once

#include <memory>

#include "platform/ui/static.h"
#include "uikit/base/fontcustom.h"
#include "uikit/buttoncustom.h"
#include "uikit/dialogcustom.h"

class CNoMemExitDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CNoMemExitDlg)

public:
    static constexpr int kSaveAndExit = 1;
    static constexpr int kDiscardAndExit = 2;

    explicit CNoMemExitDlg(CWnd* pParentWnd = nullptr);
    ~CNoMemExitDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CStatic& GetMessageStatic() { return m_message; }
    CButtonCustom& GetSaveButton() { return m_btnSave; }
    CButtonCustom& GetDiscardButton() { return m_btnDiscard; }

private:
    CStatic m_message;
    CButtonCustom m_btnSave;
    CButtonCustom m_btnDiscard;
    std::unique_ptr<CFontCustom> m_messageFont;
};

class CLackGDIResDlg : public CDialog {
    DECLARE_DYNAMIC(CLackGDIResDlg)

public:
    // A null title takes the application's title.
    explicit CLackGDIResDlg(LPCSTR pszTitle, CWnd* pParentWnd = nullptr);
    ~CLackGDIResDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    const CString& GetTitle() const { return m_strTitle; }

private:
    CString m_strTitle;
};
