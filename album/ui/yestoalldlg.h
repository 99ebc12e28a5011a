// The question before a read-only file is deleted: the question text and the buttons "Yes",
// "Yes To All", "No" and "Cancel". DoModal answers 1, 2, 3 or 4 for them; Escape, the close
// button and every other way of closing the dialog answer 4 ("Cancel"). The button with the
// keyboard focus is the default button, so Enter presses the focused button.
//
// The labels come from the dialog template of the current bundle (English when it is missing),
// the caption from the string table ("Warning").
#pragma once

#include "platform/core/cstring.h"

class CWnd;

class CYesToAllDlg {
public:
    enum Result { kYes = 1, kYesToAll = 2, kNo = 3, kCancel = 4 };

    explicit CYesToAllDlg(const CString& question, CWnd* parent = nullptr);

    // Shows the question modally: one of the results, or -1 when no dialog can be shown (the
    // process has no widget application).
    int DoModal();

private:
    CString m_question;
    CWnd* m_parent;
};
