// CSkinTabCtrl and CSkinTabCtrl2: the skinned two-tab strips of the image-information pane
// ("Help", "Info") and of the image properties dialog ("Property", "Metadata"). Each is a tab
// control whose items carry the page windows; the strip draws itself from the skin atlas,
// decides which tab a click hits with two fixed slanted regions (the current tab lies on top
// where they overlap), shows the page of the selected tab and hides the other, and keeps the
// pages laid out below its header. The two differ only in their constants and in whether they
// read the selection back from the control before a hit test and a keyboard change.
#pragma once

#include <memory>

#include "platform/core/cstring.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/tabctrl.h"
#include "uikit/childreflector.h"

class CFontCustom;

namespace kovanta {

// The fixed geometry and skin elements of one kind of strip.
struct SkinTabStyle {
    UINT captionIds[2];
    RECT header;
    RECT tabs[2];
    POINT regions[2][4];
    // The caption rectangles: left and top fixed; the right edge is a fixed value, or the item's
    // width plus that value, or the window's width; the bottom is the item's height.
    struct Caption {
        int left, top;
        enum Right { kFixed, kItemWidth, kWindowWidth } right;
        int rightValue;
    } captions[2];
    // The header while tab 0, tab 1 or a later one is current (none: no header).
    const char* headerElements[3];
    bool refreshSelection;         // read the current tab back from the control
};

extern const SkinTabStyle kSkinTabStyle;   // the information pane's strip
extern const SkinTabStyle kSkinTabStyle2;  // the properties dialog's strip

// The tab a client point hits: -1 outside the header; the current tab when its region holds
// the point or no region does; else tab 1, then tab 0.
int SkinTabHitTest(const SkinTabStyle& style, POINT point, int current);
// Whether either tab region holds the point.
bool SkinTabInRegions(const SkinTabStyle& style, POINT point);
// The rectangle of every page in a strip whose client area is `client`, for a WM_SIZE of cx and
// cy less the header height hh.
RECT SkinTabPageRect(const RECT& client, int cx, int cy, int hh);

}  // namespace kovanta

class CSkinTabCtrl : public CTabCtrl {
    DECLARE_DYNAMIC(CSkinTabCtrl)

public:
    static constexpr COLORREF kBackground = 0xDCB196;
    static constexpr int kHeaderHeight = 21;

    CSkinTabCtrl();
    ~CSkinTabCtrl() override;

    // Appends a tab whose item carries the page; the page moves to (4, 28) without sizing. The
    // first page shows and becomes the current page; later ones are hidden.
    void AddTab(CWnd* page, LPCSTR text, int image);
    // Shows the page of tab `index` (nothing when it is selected already); tells no one.
    BOOL SelectTab(int index);
    // An enabled flag for tab 0 or 1; a disabled tab ignores clicks but is still drawn and
    // still selectable by SelectTab.
    void SetTabFlag(int tab, BYTE enabled);
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    void Layout(UINT type, int cx, int cy);
    void SetFirstCaption(LPCSTR text) { m_strCaption[0] = text; }
    void SetSecondCaption(LPCSTR text) { m_strCaption[1] = text; }
    CWnd* GetCurrentPage() const { return m_pCurrentPage; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    LRESULT OnNcHitTest(POINT screenPoint);
    void OnLButtonDown(UINT flags, POINT point);
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);

protected:
    explicit CSkinTabCtrl(const kovanta::SkinTabStyle& style);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* PageOf(int index) const;
    int CurrentIndex();
    // The control changed its selection itself (the keyboard).
    BOOL OnSelChange(LRESULT* result);

    const kovanta::SkinTabStyle& m_style;
    CString m_strCaption[2];
    int m_nCurrent = 0;
    CWnd* m_pCurrentPage = nullptr;
    COLORREF m_crBackground = kBackground;
    std::unique_ptr<CFontCustom> m_pFont;
    int m_nHeaderHeight = kHeaderHeight;
    BYTE m_bTabEnabled[2] = {TRUE, TRUE};
    CChildReflector m_reflector;
};

// The properties dialog's strip: its own constants; the selection is the one it stored.
class CSkinTabCtrl2 : public CSkinTabCtrl {
    DECLARE_DYNAMIC(CSkinTabCtrl2)

public:
    CSkinTabCtrl2();
};
