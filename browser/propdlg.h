// CPropDlg: the information pane's "Help" page. It shows one section of the program's hint page
// (an HTML resource cut into sections numbered by help-topic ids): the short help index of the
// pane the user works in, whose links open topics of the help file.
#pragma once

#include "browser/richtextpage.h"
#include "uikit/base/markuptext.h"

class CPropDlg : public CRichTextPage {
    DECLARE_DYNAMIC(CPropDlg)

public:
    static constexpr UINT kTextId = 1041;

    CPropDlg();
    // Set before creation: the page loads and shows the hint sections (the pane's use).
    void SetHintMode(BOOL on) { m_bHintMode = on; }
    // Shows the section `topic`; a topic without a section leaves the page as it is.
    void ShowItem(UINT topic);

    BOOL OnInitDialog() override;
    // The main window's shortcuts work while the page has the focus.
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CMarkupText m_sections;
    BOOL m_bHintMode = FALSE;
};
