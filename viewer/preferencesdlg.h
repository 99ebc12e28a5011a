// CPreferencesDlg: the Preferences dialog. It edits seven settings of the viewer and the editor
// in the settings table: the size of the recent-file list, the folder the browser opens in, the
// picture-editing program, and the editor's default makeup and mosaic sizes. Save writes all of
// them and has the application take them at once; a write that fails is reported and the dialog
// stays open. Cancel and Reset write nothing. The dialog makes every control itself.
#pragma once

#include <array>
#include <memory>

#include "platform/gdi/gdiobject.h"
#include "platform/ui/static.h"
#include "platform/ui/button.h"
#include "uikit/btncustom.h"
#include "uikit/dialogcustom.h"
#include "uikit/editcustom2.h"
#include "uikit/groupboxcustom.h"
#include "uikit/slidercustom.h"

class CPreferencesDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CPreferencesDlg)

public:
    enum : UINT {
        IDC_PREF_MRU = 2001,
        IDC_PREF_OPEN_LAST = 2002,
        IDC_PREF_OPEN_IN = 2003,
        IDC_PREF_FOLDER = 2004,
        IDC_PREF_BROWSE_FOLDER = 2005,
        IDC_PREF_MAKEUP = 2006,
        IDC_PREF_MOSAIC = 2007,
        IDC_PREF_USE_PROGRAM = 2008,
        IDC_PREF_PROGRAM = 2009,
        IDC_PREF_BROWSE_PROGRAM = 2010,
        IDC_PREF_USE_DEFAULT = 2011,
        IDC_PREF_RESET = 2012,
        IDC_PREF_SAVE = 2013,
        IDC_PREF_CANCEL = 2014,
        IDC_PREF_MAKEUP_SLIDER = 1024,
        IDC_PREF_MOSAIC_SLIDER = 1025,
    };
    static constexpr SIZE kSize{495, 490};
    // The makeup sizes the slider's positions 1 to 4 stand for.
    static constexpr std::array<int, 4> kMakeupSizes{5, 7, 10, 15};

    explicit CPreferencesDlg(CWnd* parent = nullptr);
    ~CPreferencesDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The labels and radios lie on the white panel: black text on white.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Writes the seven settings; FALSE when any write failed (the others are still written).
    BOOL SaveValues();
    // Fills the controls from the settings; a missing value leaves its controls as they are.
    void LoadValues();
    // The controls take the defaults; nothing is written.
    void LoadDefaults();

    CEditCustom2& MruEdit() { return m_edits[0]; }
    CEditCustom2& FolderEdit() { return m_edits[1]; }
    CEditCustom2& MakeupEdit() { return m_edits[2]; }
    CEditCustom2& MosaicEdit() { return m_edits[3]; }
    CEditCustom2& ProgramEdit() { return m_edits[4]; }
    CSliderCustom& MakeupSlider() { return m_makeupSlider; }
    CSliderCustom& MosaicSlider() { return m_mosaicSlider; }
    CButton& Radio(UINT id);
    CBtnCustom& Button(UINT id);

protected:
    void OnRadioOpenLast();
    void OnRadioOpenIn();
    void OnRadioUseProgram();
    void OnRadioUseDefault();
    void OnChangeMru();
    void OnChangeMakeup();
    void OnChangeMosaic();
    void OnKillFocusMru();
    void OnKillFocusMakeup();
    void OnKillFocusMosaic();
    void OnBrowseFolder();
    void OnBrowseProgram();
    void OnReset();
    void OnSave();
    void OnCancelButton();
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    LRESULT OnHelpInfo(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateControls();
    // Writes `value` into `edit` without validating the change it raises.
    void CorrectEdit(CEditCustom2& edit, int value);
    static void SetNumber(CEditCustom2& edit, int value);
    static bool ReadNumber(CEditCustom2& edit, int* value);
    void SelectRadios(UINT on, UINT off);

    std::array<CBtnCustom, 5> m_buttons;      // Browse, Browse, Reset, Save, Cancel
    std::array<CButton, 4> m_radios;          // 2002, 2003, 2008, 2011
    std::array<CGroupBoxCustom, 3> m_groups;  // Viewer, Editor, Image Edition Program
    std::array<CEditCustom2, 5> m_edits;      // 2001, 2004, 2006, 2007, 2009
    std::array<CStatic, 5> m_labels;          // four labels and the separator
    CSliderCustom m_makeupSlider;
    CSliderCustom m_mosaicSlider;
    CFont m_font;
    CBrush m_panelBrush;
    // TRUE: the next EN_CHANGE of a number edit is validated; FALSE: it was our own correction.
    BYTE m_bChangeGuard = TRUE;
    // The last valid makeup size typed; the default size until one is.
    int m_nLastMakeup = 10;
};
