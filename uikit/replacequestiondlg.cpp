/*
 * Adds a fourth button to a finished three-button message box. The base class builds and lays out
 * its row first; this class then widens the window, puts its own button into the gap after Yes and
 * shifts the remaining buttons right. Its window procedure handles the extra id itself and leaves
 * the standard ones to the base.
 */
#include "uikit/replacequestiondlg.h"

#include "data/ids/toolkit.h"
#include "platform/core/utf8.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CReplaceQuestionDlg, CMsgBoxCustom)

namespace {
constexpr int kButtonGap = 10;
}

CReplaceQuestionDlg::CReplaceQuestionDlg(const std::string& target, CWnd* pParentWnd)
    : CMsgBoxCustom(
          CString(LoadStrFilled(IDS_FILEOP_REPLACE_QUESTION, kovanta::DisplayName(target))),
          LoadStr(IDS_FILEOP_REPLACE_CAPTION), MB_YESNOCANCEL | MB_ICONQUESTION, pParentWnd) {}

CReplaceQuestionDlg::~CReplaceQuestionDlg() = default;

BOOL CReplaceQuestionDlg::OnInitDialog() {
    const BOOL result = CMsgBoxCustom::OnInitDialog();
    CBtnCustom* yes = GetButton(IDYES);
    // Without a Yes button there is nothing to align to, so the box stays as the base laid it out.
    if (!yes || !yes->GetSafeHwnd()) return result;
    // The message box laid out Yes, No and Cancel; Yes to All goes in after Yes, and the
    // window grows by one button so the row keeps its right margin.
    CRect window, yesRect;
    GetWindowRect(&window);
    yes->GetWindowRect(&yesRect);
    ScreenToClient(&yesRect);
    // One button and one gap, 67 + 10 = 77 pixels: the window's growth and the shift of No and
    // Cancel must both equal it.
    const int step = kButtonWidth + kButtonGap;
    SetWindowPos(nullptr, 0, 0, window.Width() + step, window.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pYesToAll = std::make_unique<CBtnCustom>();
    // If Yes ends at x = 87, the new button spans 97 to 164.
    if (m_pYesToAll->Create(LoadStr(IDS_FILEOP_YES_TO_ALL).GetString(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                            CRect(yesRect.right + kButtonGap, yesRect.top,
                                  yesRect.right + kButtonGap + kButtonWidth, yesRect.bottom),
                            this, kYesToAllId)) {
        m_pYesToAll->SetBitmap("IDB_MESSAGE_BOX_BUTTON");
        // In the tab order after Yes.
        m_pYesToAll->SetWindowPos(yes, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    for (const int id : {IDNO, IDCANCEL}) {
        CBtnCustom* button = GetButton(id);
        if (!button || !button->GetSafeHwnd()) continue;
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        button->MoveWindow(r.left + step, r.top, r.Width(), r.Height(), FALSE);
    }
    // The window grew to the right with its corner fixed, so it has to be centred again.
    CenterWindow();
    return result;
}

LRESULT CReplaceQuestionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND yesToAll = m_pYesToAll ? m_pYesToAll->GetSafeHwnd() : nullptr;
    if (message == WM_COMMAND && LOWORD(wParam) == kYesToAllId && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(kYesToAllId);
        return 0;
    }
    // The dialog manager asks for the default id when Enter is pressed; naming this button while
    // it has the focus makes Enter press it.
    if (message == DM_GETDEFID && yesToAll && ::GetFocus() == yesToAll)
        return MAKELRESULT(kYesToAllId, DC_HASDEFID);
    // WM_DESTROY reaches a parent before its children are destroyed, so the button object goes
    // while its window still exists.
    if (message == WM_DESTROY) m_pYesToAll.reset();
    return CMsgBoxCustom::WindowProc(message, wParam, lParam);
}
