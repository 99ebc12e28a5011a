// The edit control over an item's label while the list or tree view edits it: Enter ends the
// edit keeping the text, Escape cancels it, and losing the focus ends it keeping the text. The
// edit tells its owner once, then lives until its window goes (it deletes itself). Internal to
// the list and tree views.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/edit.h"

namespace kovanta::ui::detail {

class LabelEdit : public CEdit {
public:
    // Creates the edit, hidden, over `rect` of `owner` with `text` selected; `end` is called
    // with true (keep) or false (cancel) at the first Enter, Escape or loss of focus. Null when
    // the window cannot be made.
    static LabelEdit* Make(HWND owner, const RECT& rect, HFONT font, const std::string& text,
                           std::function<void(bool)> end);
    // Ends without telling the owner (the owner ends the edit itself).
    void Forget() { end_ = nullptr; }

    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newFocus);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL; }
    DECLARE_MESSAGE_MAP()

protected:
    void PostNcDestroy() override { delete this; }

private:
    void End(bool keep);
    std::function<void(bool)> end_;
};

}  // namespace kovanta::ui::detail
