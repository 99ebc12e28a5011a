// CXEdit: an edit shown over another window to edit one text in place. BeginEdit places it over
// a rectangle with a font as tall as the rectangle, selects the text and takes the focus; Enter
// ends the editing and tells the parent with the registered message "QMSG~CXEDIT~DONE" (wParam
// and lParam 0); Escape or the loss of the focus ends it without a word.
#pragma once

#include "platform/gdi/gdiobject.h"
#include "platform/ui/edit.h"
#include "uikit/childreflector.h"

class CXEdit : public CEdit {
    DECLARE_DYNAMIC(CXEdit)

public:
    CXEdit();
    ~CXEdit() override;

    // The message the parent receives when the user confirms with Enter.
    static UINT DoneMessage();

    // `font` NULL: the font given to SetLogFont (or the one of the previous edit).
    void BeginEdit(int left, int top, int right, int bottom, LPCTSTR text,
                   const LOGFONT* font = nullptr);
    void SetLogFont(const LOGFONT& font) { m_logFont = font; }
    void EndEdit();
    BOOL IsEditing() const { return m_bEditing; }

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    LOGFONT m_logFont{};
    BOOL m_bEditing = FALSE;
    CChildReflector m_reflector;
};
