// CDialog: modal and modeless dialogs made from the dialog templates of the resource bundles, or
// from nothing for dialogs that create their controls in code.
//
// A template's positions and sizes are dialog units: a horizontal unit is a quarter of the
// average character width of the template's font, a vertical unit an eighth of its height. The
// font is the template's face (mapped through the face table) at its point size on the screen;
// a template without a font uses the GUI font. Every control is created by its class name and
// gets the dialog's font.
//
// The dialog's keyboard (IsDialogMessage, offered by PreTranslateMessage) is the one of
// platform/ui/dlgkeyboard.h: Tab, arrows in groups, mnemonics, Enter and Escape.
// IDOK runs OnOK (UpdateData(TRUE), then EndDialog(IDOK)), IDCANCEL and WM_CLOSE run OnCancel
// (EndDialog(IDCANCEL)).
#pragma once

class QWidget;

#include <memory>
#include <optional>

#include "platform/core/cstring.h"
#include "platform/res/restemplates.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/dlgkeyboard.h"
#include "platform/ui/wnd.h"

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The exchange between a dialog's controls and its members, run by UpdateData.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control `id` of the dialog, remembered for Fail; null when the dialog has none.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange: UpdateData answers FALSE and puts the focus on the last control.
    [[noreturn]] void Fail();

    struct Failure {};
};

// Text of a control and a string or an integer. Saving an integer that the text does not hold
// (or one outside the range of int) tells the user and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
// A check box's state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* dx, int id, int& value);
// A group of radio buttons, `id` its first: the index of the checked one in the group, -1 for
// none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Binds `control` to the dialog's control `id` once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    // No template: DoModal and Create make an empty dialog that OnInitDialog fills and sizes.
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : m_nIDHelp(templateId), m_pParentWnd(parent), templateId_(templateId) {}
    ~CDialog() override;

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    // A template given as a record instead of an id of the current bundle.
    void InitModalIndirect(const kovanta::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);

    // Disables the owner (the parent given, else the main window), runs the dialog until
    // EndDialog and answers its code; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // A modeless dialog; shown when its template has WS_VISIBLE.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const kovanta::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    using CWnd::Create;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Ends a modal dialog with `result` once its current message is handled (also from
    // OnInitDialog, before the dialog's loop starts); hides a modeless one.
    void EndDialog(int result);

    virtual void DoDataExchange(CDataExchange* dx);
    // TRUE: controls to members; FALSE: members to controls. FALSE when the exchange failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    DWORD GetDefID() const;
    void SetDefID(UINT id);

    // The next (or previous) tab stop after `control` (null: from the start), wrapping.
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    // The next (or previous) control of `control`'s group, wrapping within the group.
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl();
    void PrevDlgCtrl();

    // Dialog units to pixels with the dialog's font.
    void MapDialogRect(RECT* rect) const;
    // The pixel size of four horizontal and eight vertical dialog units.
    SIZE GetBaseUnits() const { return baseUnits_; }
    HFONT GetDialogFont() const { return font_; }

    BOOL IsDialogMessage(MSG* msg);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Dialogs are drawn on the button face, as the controls on them are.
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnGetDefID(WPARAM, LPARAM);
    LRESULT OnSetDefID(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(const kovanta::DialogTemplate* dialogTemplate, CWnd* owner);
    // Makes the Qt dialog `owner` (running modally) this modal dialog's owner.
    void OwnByWidget(QWidget* owner);
    std::optional<kovanta::DialogTemplate> ResolveTemplate(UINT templateId) const;
    void SetFont(const kovanta::DialogTemplate* dialogTemplate);
    void ReleaseFont();

    UINT templateId_ = 0;
    std::optional<kovanta::DialogTemplate> indirect_;
    HFONT font_ = nullptr;
    bool ownsFont_ = false;
    SIZE baseUnits_{0, 0};
    UINT defId_ = 0;
    kovanta::ui::DialogKeyboard keys_;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = -1;
};
