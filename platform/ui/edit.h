// CEdit: the edit control. With ES_MULTILINE the text shows one line per line break ("\r\n" or
// "\n"), up and down move between lines, Enter breaks the line when ES_WANTRETURN is set and a
// line break counts as one step for the caret keys and backspace. Without ES_AUTOHSCROLL a
// multi-line edit wraps its lines at the width of its client area (after the last blank that
// fits; a longer word is cut). Page Up and Page Down move the view and the caret by the lines
// shown; the caret is kept in view. WS_VSCROLL and WS_HSCROLL give it scroll bars (lines, and
// pixels of the widest line) that stay shown, disabled while everything fits; scrolling with
// them tells the parent EN_VSCROLL or EN_HSCROLL. Line messages: EM_GETLINECOUNT, EM_LINEINDEX,
// EM_LINEFROMCHAR, EM_GETFIRSTVISIBLELINE, EM_LINESCROLL, EM_SCROLL, EM_SCROLLCARET. Positions are byte offsets
// into the UTF-8 text, always on character boundaries (an offset inside a character moves to its
// start). Every change of the text tells the parent EN_UPDATE and then EN_CHANGE: typing,
// cutting and pasting, and also the programmatic WM_SETTEXT and EM_REPLACESEL. Typing beyond
// the limit is refused with EN_MAXTEXT; a read-only edit takes no typing, cutting or pasting but
// still changes by message; ES_NUMBER takes digits only.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // -1 as start removes the selection; -1 as end selects to the end of the text.
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        (void)noScroll;
        SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
    }
    void SetSel(DWORD selection, BOOL noScroll = FALSE) {
        SetSel(int(SHORT(LOWORD(selection))), int(SHORT(HIWORD(selection))), noScroll);
    }
    void GetSel(int& start, int& end) const {
        DWORD s = 0, e = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = int(s);
        end = int(e);
    }
    DWORD GetSel() const { return DWORD(SendMessage(EM_GETSEL)); }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, WPARAM(canUndo), reinterpret_cast<LPARAM>(text));
    }
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    void LimitText(int chars = 0) { SendMessage(EM_LIMITTEXT, WPARAM(chars)); }
    UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
    BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    BOOL CanUndo() const { return BOOL(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};
