// CFormView: a scroll view whose content is a dialog template of the current resource bundle.
// Making the view's window makes the template's controls as its children, in the template's
// font (WM_GETFONT answers it) and at positions in the template's dialog units; the scroll sizes
// are the template's size. Data exchange runs as in a dialog: UpdateData calls DoDataExchange,
// and the initial update fills the controls from the members. The view is drawn on the button
// face, as dialogs are. The focus given to the view goes on to the control that had it when the
// view was last deactivated, else to the first visible, enabled tab stop. The view has the
// dialog's keyboard (platform/ui/dlgkeyboard.h) among its controls, after the accelerators of
// the frames around it: Tab, arrows in groups, mnemonics, Enter (the default button, else
// IDOK as a command) and Escape (IDCANCEL).
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/dlgkeyboard.h"
#include "platform/ui/scrollview.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)

public:
    explicit CFormView(UINT templateId);
    ~CFormView() override;

    // FALSE when the template is missing or a control cannot be made; the view object then
    // goes with its window (as every view does).
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID context = nullptr) override;

    virtual void DoDataExchange(CDataExchange* dx);
    // TRUE: controls to members; FALSE: members to controls. FALSE when the exchange failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT GetTemplateId() const { return m_nIDHelp; }
    HFONT GetDialogFont() const { return font_; }
    // Dialog units of the template to pixels.
    void MapDialogRect(RECT* rect) const;

    BOOL OnEraseBkgnd(CDC* dc);

protected:
    UINT m_nIDHelp;  // the template

    DECLARE_MESSAGE_MAP()

private:
    void ReleaseFont();

    HFONT font_ = nullptr;
    bool ownsFont_ = false;
    SIZE baseUnits_{0, 0};
    kovanta::ui::DialogKeyboard keys_;
};
