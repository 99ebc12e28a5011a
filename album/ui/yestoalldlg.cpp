#include "album/ui/yestoalldlg.h"

#include <QtWidgets/QApplication>

#include <iterator>

#include "data/ids/kovanta.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/dib.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CYesToAllDlg, CDialogCustom)

CYesToAllDlg::CYesToAllDlg(const CString& question, CWnd* parent)
    : CDialogCustom(IDD_YES_TO_ALL, parent), m_question(question) {}

CYesToAllDlg::~CYesToAllDlg() = default;

INT_PTR CYesToAllDlg::DoModal() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
    return CDialogCustom::DoModal();
}

CButtonCustom* CYesToAllDlg::GetButton(int id) {
    switch (id) {
        case IDC_YES_TO_ALL_YES:
            return &m_btnYes;
        case IDC_YES_TO_ALL_ALL:
            return &m_btnYesToAll;
        case IDC_YES_TO_ALL_NO:
            return &m_btnNo;
        case IDCANCEL:
            return &m_btnCancel;
        default:
            return nullptr;
    }
}

BOOL CYesToAllDlg::OnInitDialog() {
    // The template's buttons are taken before the caption's close button exists: it gets the
    // id of "Yes To All" too.
    static constexpr int kButtonIds[] = {IDC_YES_TO_ALL_YES, IDC_YES_TO_ALL_ALL, IDC_YES_TO_ALL_NO,
                                         IDCANCEL};
    HWND items[std::size(kButtonIds)] = {};
    for (size_t i = 0; i < std::size(kButtonIds); ++i) items[i] = ::GetDlgItem(m_hWnd, kButtonIds[i]);

    SetCaption(LoadStr(IDS_WARNING));
    CDialogCustom::OnInitDialog();
    CenterWindow();

    // The template's push buttons become skinned buttons: five faces cut from the button strip
    // with margins top 15, bottom 6, left 15, right 8.
    for (size_t i = 0; i < std::size(kButtonIds); ++i) {
        CButtonCustom* button = GetButton(kButtonIds[i]);
        if (!items[i] || !button->SubclassWindow(items[i])) continue;
        button->ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        button->LoadBitmaps(IDB_BUTTON_FACES, 5, 15, 6, 15, 8);
    }

    m_textFont = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
    m_textFont->SetHeight(16);
    if (CWnd* text = GetDlgItem(IDC_YES_TO_ALL_TEXT)) {
        text->SendMessage(WM_SETFONT, WPARAM(HFONT(*m_textFont)), FALSE);
        text->SetWindowText(m_question);
    }

    // The picture goes into the template's bitmap static; without the bitmap it stays empty.
    CDib dib;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if ((::GetWindowLongPtr(h, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) continue;
        if (dib.ReadFromResource(IDB_YES_TO_ALL)) {
            CClientDC dc(this);
            if (m_picture.Attach(dib.MakeBitmap(dc)))
                ::SendMessage(h, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(m_picture.GetSafeHandle()));
        }
        break;
    }

    GotoDlgCtrl(&m_btnYes);
    return FALSE;
}

BOOL CYesToAllDlg::PreTranslateMessage(MSG* pMsg) {
    // Enter presses the focused button itself: asked by id, the default button 1001 would be
    // found as the caption's close button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        for (CButtonCustom* button : {&m_btnYes, &m_btnYesToAll, &m_btnNo, &m_btnCancel}) {
            if (button->GetSafeHwnd() && button->GetSafeHwnd() == ::GetFocus()) {
                SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                            LPARAM(button->GetSafeHwnd()));
                return TRUE;
            }
        }
    }
    return CDialogCustom::PreTranslateMessage(pMsg);
}

void CYesToAllDlg::OnCancel() {
    EndDialog(kCancel);
}

LRESULT CYesToAllDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            switch (LOWORD(wParam)) {
                case IDC_YES_TO_ALL_YES:
                    EndDialog(kYes);
                    return 0;
                case IDC_YES_TO_ALL_ALL:
                    // The caption's close button shares this id; closing the question is
                    // "Cancel", not "Yes To All".
                    EndDialog(reinterpret_cast<HWND>(lParam) == GetCloseButton().GetSafeHwnd()
                                  ? kCancel
                                  : kYesToAll);
                    return 0;
                case IDC_YES_TO_ALL_NO:
                    EndDialog(kNo);
                    return 0;
                case IDCANCEL:
                    EndDialog(kCancel);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_CTLCOLORSTATIC:
            // The question and the picture lie over the skinned body.
            return BodyStaticColors(wParam);
        case DM_GETDEFID: {
            // The default button is the one with the focus: Enter presses it.
            const HWND focus = ::GetFocus();
            for (CButtonCustom* button : {&m_btnYes, &m_btnYesToAll, &m_btnNo, &m_btnCancel}) {
                if (focus && button->GetSafeHwnd() == focus)
                    return MAKELRESULT(WORD(button->GetDlgCtrlID()), DC_HASDEFID);
            }
            return MAKELRESULT(0xFFFF, DC_HASDEFID);
        }
        case WM_DESTROY: {
            const LRESULT result = CDialogCustom::WindowProc(message, wParam, lParam);
            m_textFont.reset();
            return result;
        }
        default:
            break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}
