/*
 * Lays out and updates a small modeless dialog that reports on a running operation. Open creates
 * and shows it, OnInitDialog builds the file text, bar and button in code, and ShowState then
 * refreshes only what has changed. Cancelling just sets a flag for the operation to read; the
 * window itself goes when its owner destroys the object or its window.
 */
#include "uikit/fileprogressdlg.h"

#include <algorithm>

#include "data/ids/toolkit.h"
#include "platform/core/utf8.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CFileProgressDlg, CDialogCustom)

namespace kovanta {

// Rounds down and caps at 100: 999 of 1000 gives 99, and 1200 of 1000 gives 100, so the bar is
// full only when done has reached total.
int ProgressPercent(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return 0;
    return int(std::min<std::uint64_t>(done, total) * 100 / total);
}

}  // namespace kovanta

namespace {
constexpr int kMargin = 14;
constexpr int kButtonWidth = 67;
constexpr int kButtonHeight = 20;
}  // namespace

// The empty skinned template the message box lays out by itself serves here too.
CFileProgressDlg::CFileProgressDlg(CWnd* pParentWnd) : CDialogCustom(IDD_MSGBOX, pParentWnd) {
    m_font.SetHeight(14);
    // The window must show while resources are short too: it is the only way to cancel.
    m_bSkipGuard = TRUE;
}

CFileProgressDlg::~CFileProgressDlg() {
    // The window goes while the child controls, which are members, still exist.
    if (m_hWnd) DestroyWindow();
}

BOOL CFileProgressDlg::Open() {
    if (!Create(IDD_MSGBOX, m_pParentWnd)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFileProgressDlg::OnInitDialog() {
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!CDialogCustom::OnInitDialog()) return FALSE;
    SetCaption(LoadStr(IDS_FILEOP_PROGRESS_CAPTION));
    // The caption's height is read after the base class has set the dialog up, and everything
    // below is placed from it.
    const int top = GetCaptionHeight() + 12;
    const int width = kWidth - 2 * kMargin;
    m_fileText.Create("", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                      CRect(kMargin, top, kMargin + width, top + 18), this, kFileTextId);
    m_fileText.SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), FALSE);
    m_progress.Create(WS_CHILD | WS_VISIBLE, CRect(kMargin, top + 26, kMargin + width, top + 42),
                      this, kProgressId);
    m_progress.SetRange(0, 100);
    // The button is placed from the bottom right corner: its top is 130 - 20 - 12 = 98, and it
    // spans 279 to 346, ending flush with the text and the bar.
    const int buttonTop = kHeight - kButtonHeight - 12;
    if (m_btnCancel.Create(LoadStr(IDS_BUTTON_CANCEL).GetString(),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                           CRect(kWidth - kMargin - kButtonWidth, buttonTop, kWidth - kMargin,
                                 buttonTop + kButtonHeight),
                           this, IDCANCEL)) {
        m_btnCancel.SetBitmap("IDB_MESSAGE_BOX_BUTTON");
        GotoDlgCtrl(&m_btnCancel);
    }
    CenterWindow();
    return FALSE;  // the focus is on Cancel
}

void CFileProgressDlg::ShowState(const std::string& title, const std::string& current,
                                 std::uint64_t done, std::uint64_t total) {
    if (!m_hWnd) return;
    const CString caption = title.empty() ? LoadStr(IDS_FILEOP_PROGRESS_CAPTION) : CString(title);
    // This runs at every progress step, so the caption, text and bar are touched only on a change,
    // which spares needless repainting.
    if (caption.StdString() != GetCaption().StdString()) {
        SetCaption(caption);
        Invalidate(FALSE);
    }
    // The file being worked on is only shown: a control character in its name shows escaped.
    const std::string shown = kovanta::DisplayName(current);
    if (m_fileText.GetWindowText() != shown) m_fileText.SetWindowText(shown.c_str());
    const int percent = kovanta::ProgressPercent(done, total);
    if (m_progress.GetStoredPos() != percent) m_progress.SetPos(percent);
}

void CFileProgressDlg::OnCancel() {
    // The window stays until the operation has stopped.
    m_bCancelled = TRUE;
    // The base class's OnCancel is not called, so the dialog stays open; the disabled button shows
    // that the request was taken.
    m_btnCancel.EnableWindow(FALSE);
}

LRESULT CFileProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // For this message lParam is the control's handle, so only the file text gets the body colours
    // here; other controls keep the base class's handling.
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == m_fileText.m_hWnd)
        return BodyStaticColors(wParam);
    return CDialogCustom::WindowProc(message, wParam, lParam);
}
