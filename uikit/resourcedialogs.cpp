/*
 * Sets up and answers two dialogs for a program short of resources. The first dresses its template
 * controls in OnInitDialog, with a message font it owns until WM_DESTROY, and turns clicks on its
 * two buttons into EndDialog codes in WindowProc. The second only puts a title, chosen in the
 * constructor, on a plain template.
 */
#include "uikit/resourcedialogs.h"

#include "data/ids/toolkit.h"
#include "platform/gdi/gdidefs.h"
#include "platform/res/resdefs.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CNoMemExitDlg, CDialogCustom)
IMPLEMENT_DYNAMIC(CLackGDIResDlg, CDialog)

namespace {

// The exit buttons' faces: five states, margins top 15, bottom 6, left 15, right 8.
void SetUpExitButton(CDialog* dialog, CButtonCustom& button, int id, UINT text) {
    CWnd* item = dialog->GetDlgItem(id);
    // A missing or unattachable control leaves the button object without a window. Clicks are
    // matched by control ID in WindowProc, so the template's own button still ends the dialog.
    if (!item || !button.SubclassWindow(item->m_hWnd)) return;
    button.SetWindowText(LoadStr(text));
    button.LoadBitmaps(IDB_BUTTON_FACES, 5, 15, 6, 15, 8);
}

}  // namespace

CNoMemExitDlg::CNoMemExitDlg(CWnd* pParentWnd) : CDialogCustom(IDD_NOMEM_EXIT, pParentWnd) {
    m_bSkipGuard = TRUE;
}

CNoMemExitDlg::~CNoMemExitDlg() = default;

void CNoMemExitDlg::DoDataExchange(CDataExchange* dx) {
    CDialogCustom::DoDataExchange(dx);
    DDX_Control(dx, IDC_NOMEM_MESSAGE, m_message);
}

BOOL CNoMemExitDlg::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    CenterWindow();
    SetCaption(LoadStr(IDS_ERROR));
    SetUpExitButton(this, m_btnSave, IDC_NOMEM_SAVE_AND_EXIT, IDS_SAVE_AND_EXIT);
    SetUpExitButton(this, m_btnDiscard, IDC_NOMEM_DISCARD_AND_EXIT, IDS_DISCARD_AND_EXIT);
    // WM_SETFONT passes a handle and no ownership, so the font is kept in a member; a local one
    // would be gone when this method returns.
    m_messageFont = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
    if (m_message.GetSafeHwnd()) {
        m_message.SendMessage(WM_SETFONT, WPARAM(HFONT(*m_messageFont)), FALSE);
        m_message.SetWindowText(LoadStr(IDS_NOMEM_MESSAGE));
    }
    return TRUE;
}

LRESULT CNoMemExitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
            // The message lies over the skinned body: black text on the body's colour, as the
            // message box's statics (a static paints into its own image, so a null brush would
            // leave it white).
            if (m_message.GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_message.m_hWnd)
                return BodyStaticColors(wParam);
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                if (LOWORD(wParam) == IDC_NOMEM_SAVE_AND_EXIT) {
                    EndDialog(kSaveAndExit);
                    return 0;
                }
                // kDiscardAndExit is 2, the value of IDCANCEL, so a dialog ended with IDCANCEL
                // reads as discard to the caller.
                if (LOWORD(wParam) == IDC_NOMEM_DISCARD_AND_EXIT) {
                    EndDialog(kDiscardAndExit);
                    return 0;
                }
            }
            break;
        // The base class handles the destruction first; the font is released after it.
        case WM_DESTROY: {
            const LRESULT result = CDialogCustom::WindowProc(message, wParam, lParam);
            m_messageFont.reset();
            return result;
        }
        default:
            break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}

CLackGDIResDlg::CLackGDIResDlg(LPCSTR pszTitle, CWnd* pParentWnd)
    : CDialog(IDD_LACK_GDI_RES, pParentWnd),
      m_strTitle(pszTitle ? CString(pszTitle) : LoadStr(AFX_IDS_APP_TITLE)) {}

CLackGDIResDlg::~CLackGDIResDlg() = default;

void CLackGDIResDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
}

BOOL CLackGDIResDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    return TRUE;
}
