// The four questions the editor asks before it saves, applies or closes: Save / Save as /
// Cancel, Apply / Apply to / Cancel, and the two closing questions that add Don't save (or
// Don't apply). One skinned dialog class serves all four templates; it ends with the id of the
// button pressed (IDOK, IDC_QUERY_SAVE_AS, IDC_QUERY_DONT_SAVE or IDCANCEL), and Enter presses
// the button that has the focus.
#pragma once

#include <memory>

#include "uikit/buttoncustom.h"
#include "uikit/dialogcustom.h"

class CFontCustom;

class CQueryDialog : public CDialogCustom {
    DECLARE_DYNAMIC(CQueryDialog)

public:
    // `templateId` is one of IDD_QUERY_SAVE, IDD_QUERY_EXIT_IMAGE, IDD_QUERY_APPLY and
    // IDD_QUERY_EXIT_ALBUM.
    CQueryDialog(UINT templateId, CWnd* parent);
    ~CQueryDialog() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CButtonCustom m_buttons[4];
    std::unique_ptr<CFontCustom> m_font;
};
