// The question before a read-only file is deleted: a skinned dialog with the question text, a
// picture and the skinned buttons "Yes", "Yes To All", "No" and "Cancel". DoModal answers 1, 2, 3
// or 4 for them; Escape, the caption's close button and every other way of closing the dialog
// answer 4 ("Cancel"). The button with the keyboard focus is the default button, so Enter
// presses the focused button.
//
// The labels come from the dialog template of the current bundle, the caption ("Warning") from
// its string table.
#pragma once

#include <memory>

#include "platform/core/cstring.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/static.h"
#include "uikit/base/fontcustom.h"
#include "uikit/buttoncustom.h"
#include "uikit/dialogcustom.h"

class CYesToAllDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CYesToAllDlg)

public:
    enum Result { kYes = 1, kYesToAll = 2, kNo = 3, kCancel = 4 };

    explicit CYesToAllDlg(const CString& question, CWnd* parent = nullptr);
    ~CYesToAllDlg() override;

    // One of the results, or -1 when the dialog cannot be shown (the process has no widget
    // application, the template is missing, or resources are too short for a dialog).
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CString& GetQuestion() const { return m_question; }
    // The skinned button of a control id (1004, 1001, 1002, IDCANCEL), null for another id.
    CButtonCustom* GetButton(int id);

private:
    CString m_question;
    CButtonCustom m_btnYes;
    CButtonCustom m_btnYesToAll;
    CButtonCustom m_btnNo;
    CButtonCustom m_btnCancel;
    CBitmap m_picture;
    std::unique_ptr<CFontCustom> m_textFont;
};
