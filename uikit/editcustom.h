// CEditCustom: a rounded text display: a read-only CAdvEdit inside a window with round corners,
// filled with the edit's background colour. Created like any child window; Init then makes the
// edit part and the rounded shape.
#pragma once

#include "platform/ui/wnd.h"
#include "uikit/advedit.h"

class CEditCustom : public CWnd {
    DECLARE_DYNAMIC(CEditCustom)

public:
    // The edit part's control id, and the room it leaves left and right.
    static constexpr UINT kEditId = 1;
    static constexpr int kMargin = 10;
    // The corner ellipse of the window's shape.
    static constexpr int kCorner = 20;

    CEditCustom();
    ~CEditCustom() override;

    // Makes the edit part (black on white) and the rounded shape; FALSE when the edit part
    // cannot be made.
    BOOL Init();
    // The edit part, where the owner sets colours and reads and writes the text.
    CAdvEdit& GetEdit() { return m_edit; }

    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetShape(int cx, int cy);

    CAdvEdit m_edit;
    int m_margin = kMargin;
};
