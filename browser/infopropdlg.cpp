/*
 * Builds the file-property text once, while the page is created, so the reader must be filled and
 * set before that.
 */
#include "browser/infopropdlg.h"

#include "exif/imageinfodraw.h"

IMPLEMENT_DYNAMIC(CInfoPropDlg, CRichTextPage)

CInfoPropDlg::CInfoPropDlg() : CRichTextPage(kTextId, false) {}

BOOL CInfoPropDlg::OnInitDialog() {
    if (!CRichTextPage::OnInitDialog()) return FALSE;
    m_text.SetName("InfoPropDlg");
    if (m_pInfo) {
        ShowMarkup(m_pInfo->BuildPropertyMarkup());
        AlignTabbedValues();
    }
    return TRUE;
}
