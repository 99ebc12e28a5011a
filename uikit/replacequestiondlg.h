// The question of a copy or move that meets an existing file: the skinned message box with the
// question icon and the buttons Yes, Yes to All, No and Cancel. DoModal answers IDYES,
// kYesToAllId, IDNO or IDCANCEL (Escape and the caption's close button too); Enter presses the
// focused button.
#pragma once

#include <memory>

#include "uikit/msgboxcustom.h"

class CReplaceQuestionDlg : public CMsgBoxCustom {
    DECLARE_DYNAMIC(CReplaceQuestionDlg)

public:
    static constexpr int kYesToAllId = 1004;

    // `target`: the file that is there already.
    explicit CReplaceQuestionDlg(const std::string& target, CWnd* pParentWnd = nullptr);
    ~CReplaceQuestionDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CBtnCustom* GetYesToAllButton() { return m_pYesToAll.get(); }

private:
    std::unique_ptr<CBtnCustom> m_pYesToAll;
};
