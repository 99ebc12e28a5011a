// CStatusProgressCtrl: a gradient progress bar that lives inside the main window's status bar.
// It sits in the first pane, right of a caption ("Loading...") written into that pane, and
// takes a share of the room the caption leaves. It places itself again whenever it is erased,
// so it follows the status bar's size. Everything runs on the user-interface thread.
#pragma once

#include "platform/core/cstring.h"
#include "uikit/gradientprogressctrl.h"

class CStatusBarCustom;

namespace kovanta {

// Where the bar goes in a pane: left of it the caption and four blanks, then `percent` of the
// rest of the pane (never left of its own left edge), a tenth of the pane's height off at the
// top and at the bottom. Integer arithmetic throughout.
RECT StatusProgressRect(const RECT& pane, int captionWidth, int blankWidth, int percent);

}  // namespace kovanta

class CStatusProgressCtrl : public CGradientProgressCtrl {
public:
    static constexpr UINT kId = 2001;
    static constexpr COLORREF kStartColor = 0xFAC832;
    static constexpr COLORREF kEndColor = 0x96C832;

    CStatusProgressCtrl() = default;
    // Hides the bar (the pane says "Ready" again) before the window goes.
    ~CStatusProgressCtrl() override;

    // Makes the bar a child of the main window's status bar with the range 0..`range` and step
    // 1, writes the caption and places the bar. FALSE when there is no main window with a
    // status bar, or the window cannot be made.
    BOOL Create(const CString& caption, int widthPercent, int range);
    // Removes the bar from view and writes "Ready" into the first pane.
    void Hide();
    void SetText(const CString& caption);
    void SetSize(int widthPercent);
    void SetRange(int lower, int upper, int step);
    // Only once the bar is made; the position before, else 0.
    int SetPos(int position);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();

    // The main window's status bar, or null.
    static CStatusBarCustom* GetStatusBar();
    // Writes the caption into the first pane (while the bar shows) and moves the bar where
    // StatusProgressRect says, when that changed.
    void FitIntoPane();
    const RECT& GetLastRect() const { return m_lastRect; }
    BOOL IsCreated() const { return m_bCreated; }

    BOOL OnEraseBkgnd(CDC* dc);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bCreated = FALSE;
    int m_nWidthPercent = 0;
    CString m_strCaption;
    RECT m_lastRect{0, 0, 0, 0};
};
