// CSpinCustom: the toolkit's numeric spin box, a framed window holding a digits-only edit and
// two skinned arrows stacked at its right edge. It keeps no value: it tells its parent that an
// arrow was pressed (again and again while held) and, one second after the user stopped typing
// a number, that the text changed; the parent reads and writes the text.
#pragma once

#include <memory>

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"
#include "uikit/advedit.h"
#include "uikit/spinrepeat.h"
#include "uikit/windowtimer.h"

class CButtonCustomExSpin;
class CDataExchange;
class CFontCustom;

// To the parent, wParam the spin box's control id, lParam 0.
constexpr UINT WM_SPIN_CHANGED = WM_USER + 141;
constexpr UINT WM_SPIN_DOWN = WM_USER + 143;
constexpr UINT WM_SPIN_UP = WM_USER + 144;
// From the arrows, lParam the arrow object.
constexpr UINT WM_SPINBTN_CLICK = WM_USER + 145;

namespace kovanta {

// The change notice's timing: the first change after construction and each change the program
// makes are not reported; a change to text that reads as a number (re)starts a one-second
// timer, and the notice goes when it runs out. Other text leaves a running timer alone.
class SpinChangeDelay {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kDelayMs = 1000;

    explicit SpinChangeDelay(SpinRepeat::Timer* timer) : timer_(timer) {}
    // The next change is the program's own.
    void Disarm() { armed_ = false; }
    void OnTextChanged(const char* text);
    // The timer ran out: true when the parent is to hear of the change.
    bool OnTimer();
    bool Pending() const { return pending_; }

private:
    SpinRepeat::Timer* timer_;
    bool armed_ = false;
    bool pending_ = false;
};

// Whether the text reads as a number: as an integer in any base C knows, or else as a float.
bool SpinTextIsNumber(const char* text);

}  // namespace kovanta

class CSpinCustom : public CWnd {
    DECLARE_DYNAMIC(CSpinCustom)

public:
    static constexpr UINT kDownId = 1001;
    static constexpr UINT kUpId = 1002;
    static constexpr UINT kEditId = 1003;
    static constexpr COLORREF kFrameColor = 0xDCB196;

    CSpinCustom();
    ~CSpinCustom() override;

    // The program sets the text: no change notice follows.
    void SetText(LPCSTR text);
    void GetText(CString& text) const;

    CAdvEdit& GetEdit() { return m_edit; }
    CButtonCustomExSpin* GetUpButton() const { return m_pUp.get(); }
    CButtonCustomExSpin* GetDownButton() const { return m_pDown.get(); }
    BOOL IsCreated() const { return m_bCreated; }

    // The children's rectangles in a client area of w x h: up arrow, down arrow, edit.
    static RECT UpRect(int w, int h);
    static RECT DownRect(int w, int h);
    static RECT EditRect(int w, int h);

    // A control of a dialog template makes its children here, when it has a size.
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnEditChange();
    void OnEditUpdate() {}
    LRESULT OnSpinButtonClick(WPARAM, LPARAM lParam);
    void OnLButtonDown(UINT, POINT) {}
    void OnRButtonDown(UINT, POINT) {}
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* old);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_STATIC; }
    void OnTimer(UINT_PTR id);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateControls();
    void Notify(UINT message);

    std::unique_ptr<CButtonCustomExSpin> m_pUp;
    std::unique_ptr<CButtonCustomExSpin> m_pDown;
    std::unique_ptr<CFontCustom> m_pFont;
    CAdvEdit m_edit;
    BOOL m_bCreated = FALSE;
    kovanta::WindowTimer m_timer;  // the change notice's timer
    kovanta::SpinChangeDelay m_change;
};

// Dialog data exchange of the spin box `id`'s number: saving reads the text as a decimal long
// (strtol), loading writes "%d"; nothing happens when the dialog has no such control.
void DDX_SpinCustom(CDataExchange* dx, int id, int& value);
// On saving: outside nMin..nMax the user is told and the exchange fails.
void DDV_SpinMinMax(CDataExchange* dx, int value, int nMin, int nMax);
