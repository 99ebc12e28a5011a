// The questions the editor asks before it saves, applies or closes: Save / Save as / Cancel,
// Apply / Apply to / Cancel, and the two closing questions that add Don't save (or Don't
// apply); and the three questions of the crop, mosaic and red-eye tools (Apply / Don't apply /
// Cancel), which are widened for the skin's font. One skinned dialog class serves all seven
// templates; it ends with the id of the button pressed (IDOK, IDC_QUERY_SAVE_AS,
// IDC_QUERY_DONT_SAVE, IDC_ADJUST_DONT_APPLY or IDCANCEL), and Enter presses the button that
// has the focus.
#pragma once

#include <memory>

#include "uikit/buttoncustom.h"
#include "uikit/dialogcustom.h"

class CFontCustom;

class CQueryDialog : public CDialogCustom {
    DECLARE_DYNAMIC(CQueryDialog)

public:
    // `templateId` is one of IDD_QUERY_SAVE, IDD_QUERY_EXIT_IMAGE, IDD_QUERY_APPLY,
    // IDD_QUERY_EXIT_ALBUM, IDD_ADJUST_CROP, IDD_ADJUST_MOSAIC and IDD_ADJUST_REDEYE.
    CQueryDialog(UINT templateId, CWnd* parent);
    ~CQueryDialog() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CButtonCustom m_buttons[5];
    std::unique_ptr<CFontCustom> m_font;
};
