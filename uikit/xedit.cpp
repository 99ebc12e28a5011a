/*
 * Turns a child edit into an in-place editor that is shown for one text and hidden again.
 * BeginEdit opens it; Enter, Escape and the loss of focus, which the reflector picks up from the
 * edit's WM_COMMAND notifications, all lead to EndEdit. The reflector is attached once the window
 * exists and detached when it goes.
 */
#include "uikit/xedit.h"

#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"

IMPLEMENT_DYNAMIC(CXEdit, CEdit)

BEGIN_MESSAGE_MAP(CXEdit, CEdit)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CXEdit::CXEdit()
    : m_reflector([this](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
          if (message != WM_COMMAND) return FALSE;
          if (HIWORD(wParam) == EN_KILLFOCUS) EndEdit();
          if (HIWORD(wParam) == EN_SETFOCUS) m_bEditing = TRUE;
          // The parent hears its notifications as well.
          return FALSE;
      }) {}

CXEdit::~CXEdit() {
    m_reflector.Detach();
}

UINT CXEdit::DoneMessage() {
    static const UINT message = ::RegisterWindowMessage("QMSG~CXEDIT~DONE");
    return message;
}

int CXEdit::OnCreate(LPCREATESTRUCT) {
    // The edit control must finish its own creation before the reflector is attached; -1 gives up
    // the window.
    if (Default() == -1) return -1;
    m_reflector.Attach(this);
    return 0;
}

void CXEdit::OnDestroy() {
    m_reflector.Detach();
    Default();
}

void CXEdit::BeginEdit(int left, int top, int right, int bottom, LPCTSTR text,
                       const LOGFONT* font) {
    m_bEditing = TRUE;
    if (font) m_logFont = *font;
    // A positive height is a cell height, so a line fills the rectangle from top to bottom.
    m_logFont.lfHeight = bottom - top;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    MoveWindow(left, top, right - left, bottom - top, FALSE);
    ShowWindow(SW_SHOW);
    SetWindowText(text);
    SetSel(0, -1);
    SetFocus();
}

// Can run more than once for one edit, as when hiding costs the focus; repeating it changes
// nothing.
void CXEdit::EndEdit() {
    ShowWindow(SW_HIDE);
    m_bEditing = FALSE;
}

void CXEdit::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
        EndEdit();
        if (key == VK_RETURN) {
            // SendMessage returns only after the parent has handled the message, so the parent can
            // still read the text from the hidden edit.
            if (CWnd* parent = GetParent()) parent->SendMessage(DoneMessage(), 0, 0);
            EndEdit();
        }
    }
    Default();
}
