/*
 * Shows the Exif markup of a reader it shares with its owner; the page starts empty, and ShowInfo
 * fills it only once its window exists.
 */
#include "browser/infometadlg.h"

#include "exif/imageinfodraw.h"

IMPLEMENT_DYNAMIC(CInfoMetaDlg, CRichTextPage)

CInfoMetaDlg::CInfoMetaDlg() : CRichTextPage(kTextId, true) {}

BOOL CInfoMetaDlg::OnInitDialog() {
    if (!CRichTextPage::OnInitDialog()) return FALSE;
    m_text.SetName("InfoMetaDlg");
    m_text.Clear();
    return TRUE;
}

void CInfoMetaDlg::ShowInfo() {
    if (m_pInfo) ShowMarkup(m_pInfo->BuildMetaMarkup());
}

void CInfoMetaDlg::ClearInfo() {
    if (!m_text.m_hWnd) return;
    m_text.Clear();
    UpdateScrollBar();
}
