#include "platform/ui/labeledit.h"

#include <utility>

namespace kovanta::ui::detail {

BEGIN_MESSAGE_MAP(LabelEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

LabelEdit* LabelEdit::Make(HWND owner, const RECT& rect, HFONT font, const std::string& text,
                           std::function<void(bool)> end) {
    auto* edit = new LabelEdit;
    if (!edit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rect, CWnd::FromHandle(owner), 1)) {
        delete edit;
        return nullptr;
    }
    edit->end_ = std::move(end);
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    edit->SetWindowText(text.c_str());
    edit->SetSel(0, -1);
    return edit;
}

void LabelEdit::End(bool keep) {
    // Told once; the owner then destroys the window, which deletes this object.
    if (auto end = std::exchange(end_, nullptr)) end(keep);
}

void LabelEdit::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_RETURN || key == VK_ESCAPE) End(key == VK_RETURN);
    else Default();
}

void LabelEdit::OnChar(UINT ch, UINT, UINT) {
    // Enter and Escape end the edit at their key-down; their characters are not typed.
    if (ch != '\r' && ch != 0x1B) Default();
}

void LabelEdit::OnKillFocus(CWnd*) {
    Default();
    End(true);
}

}  // namespace kovanta::ui::detail
