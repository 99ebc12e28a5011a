// The skinned frame of a top-level window: a blue caption with the small icon, the title and
// three caption buttons cut from the skin atlas (minimise, maximise or restore, close; each with
// a normal, hover and pressed face), a blue menu bar below it and a blue sizing frame. It hooks
// the window's procedure: it makes the caption, the menu bar and the frame the window's
// non-client area (WM_NCCALCSIZE), paints them (WM_NCPAINT, WM_NCACTIVATE), answers the hit
// tests that drive the system move and resize, and handles the clicks on its buttons and its
// menu bar. Everything else goes on to the window.
#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <utility>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"
#include "uikit/subclasswnd.h"

class CDC;
class CCaptionStyle;
class CMenuStyle;

// Private hit-test codes of the caption buttons; the help button's is accepted, never produced.
constexpr int HTSKIN_HELP = 0x501;
constexpr int HTSKIN_MINIMIZE = 0x502;
constexpr int HTSKIN_MAXIMIZE = 0x503;
constexpr int HTSKIN_CLOSE = 0x504;

// Element names of the caption-button faces.
extern const char* const kSkinMinButton;
extern const char* const kSkinMaxButton;
extern const char* const kSkinRestoreButton;
extern const char* const kSkinCloseButton;

class CSkinFrameWnd : public CSubclassWnd {
public:
    // The menu bar's modes: off, keyboard (an item is highlighted, no pop-up open), a pop-up of
    // the bar is open.
    enum : int { kMenuOff = 0, kMenuKeyboard = 1, kMenuOpen = 2 };
    // Called when the display changes, with the work area's width and height: the owner
    // computes its default layout for that size and renews its minimum tracking size from it.
    using DefaultLayoutHandler = std::function<void(int cx, int cy)>;

    // The geometry every skinned frame shares.
    struct Metrics {
        int captionHeight;  // Hc
        int menuHeight;
        SIZE button;        // the size of every caption button
        int frame;          // the sizing frame's width around the client area
    };

    CSkinFrameWnd();
    ~CSkinFrameWnd() override;

    // Starts skinning `frame` (its window exists): the system caption goes, the window's
    // procedure is hooked and its client area measured again.
    BOOL Attach(CWnd* frame);
    // Puts the saved style back, unhooks and lets the window measure its client area again.
    void Detach();
    // The skinned window; null before Attach, after Detach and once the window is destroyed.
    CWnd* Frame() const { return GetHookedWnd(); }

    static Metrics GetMetrics();
    // Where the client area lies in a window of w x h: below caption and menu bar, inside the
    // frame.
    static RECT ClientInset(int w, int h, const Metrics& m);

    // The window's messages: the non-client ones are answered here, the rest go on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Paints caption, menu bar and frame into the window's DC, active or inactive as the
    // window last heard.
    virtual void OnNcPaint(HRGN region);
    // The window's activation changed: the frame is painted for the new state. Always TRUE.
    virtual BOOL OnNcActivate(BOOL active);
    // The client area: below the caption and the menu bar, inside the sizing frame.
    virtual LRESULT OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual void OnSetText(LPCTSTR text);
    virtual void OnSysColorChange();
    virtual void OnWindowPosChanged(WINDOWPOS* pos);
    // Nothing is erased: the owner paints its whole client area.
    virtual BOOL OnEraseBkgnd(HDC) { return TRUE; }
    // Whether the caption is painted active.
    BOOL IsActive() const { return m_active; }
    // The caption button of `hit` (HTSKIN_...) in a window w pixels wide.
    static RECT ButtonRect(int hit, int w, const Metrics& m);
    // The code for a window-relative point of a window of w x h: the edge and corner zones, the
    // system-menu icon, the three buttons, the caption (also the menu bar) or the client area.
    static int Classify(int px, int py, int w, int h, const Metrics& m);

    // Hit test of a point in screen coordinates; sets the hover face of the button under it and
    // the normal faces of the others.
    virtual int OnNcHitTest(int x, int y);
    // A press at (x, y) in screen coordinates: on a caption button its pressed face, on a menu-bar
    // item that item's pop-up. TRUE when the press was taken here (the system sees nothing of it).
    BOOL OnNcLButtonDown(int hit, int x, int y);
    // The pointer over the non-client area at (x, y) in screen coordinates: the menu-bar item
    // under it is highlighted; off the bar the highlight goes.
    void OnNcMouseMove(int hit, int x, int y);
    // The pointer over the client area: a highlighted item goes back to plain.
    void OnMouseMove();
    // The maximised size and place: the work area.
    void OnGetMinMaxInfo(MINMAXINFO* info);
    // The menu-bar item under a window-relative point, -1 for none (as last painted).
    int HitTestMenuBar(POINT windowPoint) const;
    // Opens the pop-up of menu-bar item `item` under it and runs the bar until no further
    // pop-up is wanted (Left and Right in a pop-up, or the pointer over another item, switch to
    // that item's pop-up); commands reach the frame.
    void TrackMenuBar(int item);
    // Opens the window's system menu under the icon; a chosen command is posted as
    // WM_SYSCOMMAND.
    void TrackSystemMenu();
    // Moves *item one menu-bar item left or right with wrap-around and answers it; -1 when the
    // bar is empty.
    int StepMenuItem(int* item, BOOL left);
    // Paints the bar with `item` highlighted (-1: plain).
    void DrawMenuBar(int item);
    // Enters `mode` with `item` hot; nothing when the mode does not change. Mode off clears
    // the highlight and the hot item.
    void SetMenuState(int mode, int item);
    // Alt or F10: keyboard mode with the first item highlighted, or back to off.
    void ToggleMenuMode();
    int GetMenuMode() const { return m_menuMode; }
    // The highlighted or open item of the frame attached last, -1 for none.
    static int GetHotItem() { return s_hot; }
    // The upper-cased mnemonics of the menu-bar items, in menu order.
    void BuildMenuMnemonics();
    // The menu-bar item whose mnemonic is `ch` (compared upper-cased), -1 for none.
    int FindMenuMnemonic(unsigned ch) const;
    // The owner's key handling of the menu bar, run before its own pre-translation: Alt and F10
    // toggle the keyboard mode; in it Left and Right move the highlight, Enter, Up and Down
    // open the highlighted item, Esc leaves it; Alt with a mnemonic opens that item, Alt+Space
    // the system menu, Alt+F4 closes the frame. TRUE when the message was used up here.
    BOOL HandleMenuKey(const MSG* msg);
    // What the bar does with the input of its open pop-up (positions in screen coordinates);
    // TRUE swallows it.
    BOOL FilterMenuMessage(const MSG* msg);

    // Installs the owner's default layout for display changes and returns the one before; a
    // frame without one leaves display changes to the window system.
    DefaultLayoutHandler SetDefaultLayoutHandler(DefaultLayoutHandler handler) {
        return std::exchange(m_defaultLayout, std::move(handler));
    }
    // After the window's own handling of WM_DISPLAYCHANGE: the owner lays its panes out for
    // the work area and the frame is made as large as the work area, at its corner.
    void OnDisplayChange();
    // The small icon drawn in the caption; null draws none. The frame does not own it.
    void SetSmallIcon(HICON icon) { m_icon = icon; }
    // The release: minimise, maximise or restore, or close when it ends over the pressed button.
    void OnNcLButtonUp(int hit);
    // Paints caption, menu bar and frame into a DC of the whole window, active or inactive.
    void Paint(CDC* dc, BOOL active);

    const CString& MinFace() const { return m_minFace; }
    const CString& MaxFace() const { return m_maxFace; }
    const CString& CloseFace() const { return m_closeFace; }

protected:
    // Runs a pop-up of the bar or the system menu at (x, y) in screen coordinates; answers the
    // chosen command with TPM_RETURNCMD.
    virtual UINT RunPopup(HMENU popup, UINT flags, int x, int y);

private:
    void SwitchMenuItem(int item);
    void EnsureMenuItems();
    void MeasureMenuItems(CDC* dc, int top, int bottom);
    void PaintHighlight(CDC* dc);
    void RedrawMenuBar();
    void ResetFaces();
    void RepaintCaption();
    // The frame measured and painted again; first made as high as the caption when it is less.
    void UpdateFrame();
    void SetFrameChanged();
    // Passes the current message on with WS_VISIBLE off for the time, so that the window
    // changes its state without painting its own frame.
    LRESULT DefaultHidden(WPARAM wParam);
    void PaintCaption(CDC* dc, int w, BOOL active);
    void PaintMenuBar(CDC* dc, int w);
    void PaintFrame(CDC* dc, int w, int h);

    BOOL m_active = FALSE;
    DWORD m_savedStyle = 0;  // the window's style before Attach
    CString m_minFace, m_maxFace, m_closeFace;
    BOOL m_closePressed = FALSE, m_maxPressed = FALSE, m_minPressed = FALSE;
    std::vector<RECT> m_menuItems;  // window coordinates, one per menu-bar item
    std::vector<unsigned> m_mnemonics;
    int m_menuMode = kMenuOff;
    int m_highlight = -1;       // the item drawn highlighted, -1 for none
    BOOL m_escPressed = FALSE;  // Esc was pressed in an open pop-up of the bar
    BOOL m_altAlone = FALSE;    // Alt is down and no other key was pressed since
    POINT m_lastMouse{-1, -1};  // the last pointer position seen in an open pop-up
    HICON m_icon = nullptr;
    DefaultLayoutHandler m_defaultLayout;
    // The frame attached last, its hot item and the item to open after a pop-up closes; one
    // tracked menu at a time.
    static CSkinFrameWnd* s_attached;
    static int s_hot;
    static int s_next;
    std::unique_ptr<CCaptionStyle> m_captionStyle;
    std::unique_ptr<CMenuStyle> m_menuStyle;
};
