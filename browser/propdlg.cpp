/*
 * Shows one section of the hint resource at a time. In hint mode, creation loads the sections and
 * connects the links; ShowItem then picks a section by topic.
 */
#include "browser/propdlg.h"

#include "data/ids/kovanta.h"
#include "platform/ui/winapp.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CPropDlg, CRichTextPage)

CPropDlg::CPropDlg() : CRichTextPage(kTextId, true) {}

BOOL CPropDlg::OnInitDialog() {
    if (!CRichTextPage::OnInitDialog()) return FALSE;
    if (!m_bHintMode) {
        m_text.ShowWindow(SW_HIDE);
        return TRUE;
    }
    m_text.SetWordWrap(TRUE, 0);
    m_sections.LoadResource(IDR_HINT_HTML);
    // The links name pages of the help file.
    m_text.SetLinkCallback(OpenHelpTopic);
    m_text.SetName("PropDlg");
    return TRUE;
}

void CPropDlg::ShowItem(UINT topic) {
    const CString text = m_sections.GetSection(topic).m_strText;
    if (text.IsEmpty()) return;
    ShowMarkup(text);
}

BOOL CPropDlg::PreTranslateMessage(MSG* msg) {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    // The main window sees the message first; the test against this keeps the page from calling
    // itself without end.
    if (main && main != this && main->PreTranslateMessage(msg)) return TRUE;
    return CRichTextPage::PreTranslateMessage(msg);
}
