// The progress window of a file operation: a skinned modeless dialog with the operation's
// title, the file being worked on, a gradient progress bar and a Cancel button. Cancel (also
// Escape and the caption's close button) only marks the operation cancelled: the operation
// asks IsCancelled() between its steps and closes the window when it ends.
#pragma once

#include <string>

#include "platform/ui/static.h"
#include "uikit/base/fontcustom.h"
#include "uikit/btncustom.h"
#include "uikit/dialogcustom.h"
#include "uikit/gradientprogressctrl.h"

class CFileProgressDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CFileProgressDlg)

public:
    static constexpr UINT kFileTextId = 1010;
    static constexpr UINT kProgressId = 1011;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 130;

    explicit CFileProgressDlg(CWnd* pParentWnd = nullptr);
    ~CFileProgressDlg() override;

    // Makes and shows the window; FALSE when it cannot be made.
    BOOL Open();
    // The caption (the operation's title, else the bundle's), the file and how far it is.
    void ShowState(const std::string& title, const std::string& current, std::uint64_t done,
                   std::uint64_t total);
    BOOL IsCancelled() const { return m_bCancelled; }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CStatic& GetFileText() { return m_fileText; }
    CGradientProgressCtrl& GetProgress() { return m_progress; }
    CBtnCustom& GetCancelButton() { return m_btnCancel; }

private:
    CStatic m_fileText;
    CGradientProgressCtrl m_progress;
    CBtnCustom m_btnCancel;
    CFontCustom m_font;
    BOOL m_bCancelled = FALSE;
};

namespace kovanta {

// The bar's position from 0 to 100 for `done` of `total` (0 while the total is unknown).
int ProgressPercent(std::uint64_t done, std::uint64_t total);

}  // namespace kovanta
