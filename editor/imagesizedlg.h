// The Image Size dialog: the new pixel size of the image, in pixels or percent, set directly or
// through the document size (inches, cm, mm) and the resolution (pixels per inch or per cm).
// Every field follows as the user types (ImageSizeModel keeps them consistent); a field the
// user changed is checked against its limits when the focus leaves it and on OK, with a
// message and the nearest limit put in. The units and the check box are remembered in the
// settings (rows 50 to 55).
#pragma once

#include <memory>

#include "editor/imagesizemodel.h"
#include "editor/transbmpstaticctrl.h"
#include "platform/ui/static.h"
#include "uikit/btncustom.h"
#include "uikit/combobox2custom.h"
#include "uikit/dialogcustom.h"
#include "uikit/editcustom2.h"
#include "uikit/groupboxcustom.h"
#include "platform/ui/xshadebutton.h"

class CFontCustom;

// The editor dialogs' check boxes: shaded buttons, lighter while checked, with white text in
// the dialog's font on a blue face.
void StyleCheckButton(CxShadeButton& button, CFontCustom& font);

class CImageSizeDlg : public CDialogCustom {
    DECLARE_DYNAMIC(CImageSizeDlg)

public:
    // Control ids.
    enum : UINT {
        kHelpButton = 9,
        kGroupPixels = 2004,
        kGroupDocument = 2005,
        kUnitFirst = 2006,  // 2006 .. 2010: the unit lists of the five fields
        kEditFirst = 2011,  // 2011 .. 2015: the five edits
        kConstrain = 2016,
        kLabelFirst = 2017,  // 2017 .. 2021
        kFixedWidth = 2022,  // the pixel size shown while constrained
        kFixedHeight = 2023,
        kFixedWidthUnit = 2024,
        kFixedHeightUnit = 2025,
        kLink = 2026,  // the link picture shown while constrained
    };
    static constexpr SIZE kSize{465, 305};

    explicit CImageSizeDlg(CWnd* parent = nullptr);
    ~CImageSizeDlg() override;

    // The image's pixel size and resolution in pixels per inch (0: unknown); before DoModal.
    void CreateModel(int width, int height, int resolution);
    // After OK: the pixel size and resolution in pixels per inch.
    void GetResult(int* width, int* height, int* resolution) const;
    void GetOriginal(int* width, int* height, int* resolution) const;
    kovanta::editor::ImageSizeModel* Model() { return m_model.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // What the user does, as the controls report it.
    void OnUnitChanged(UINT comboId);
    void OnEditChange(UINT editId);
    void OnEditSetFocus(UINT editId);
    void OnConstrainProportions();
    void Reset();

private:
    BOOL CreateControls();
    void FillUnitLists();
    void LoadSettings();
    BOOL SaveSettings();
    void UpdateConstrainUI();
    void RefreshEdits();
    // Checks the remembered edit when the user changed it; FALSE after the correction message.
    BOOL Validate();
    int SelectedUnit(int field) const;
    bool IsConstrainChecked() const;
    void ShowHelp();

    CComboBox2Custom m_units[kovanta::editor::kFieldCount];
    CEditCustom2 m_edits[kovanta::editor::kFieldCount];
    CBtnCustom m_buttons[4];
    CGroupBoxCustom m_groups[2];
    CxShadeButton m_constrain;
    CStatic m_labels[5];
    CStatic m_fixed[4];  // pixel width and height, and their units, while constrained
    std::unique_ptr<CFontCustom> m_font;
    CTransBmpStaticCtrl m_link;
    std::unique_ptr<kovanta::editor::ImageSizeModel> m_model;
    int m_remembered = -1;  // the field whose edit last had the focus
    // Which fields the user typed into since they were last checked: only those are checked,
    // so that a rounded text read back never changes a value the user did not touch.
    bool m_typed[kovanta::editor::kFieldCount] = {};
    bool m_reacting = true;
    bool m_validateOnFocus = true;
};
