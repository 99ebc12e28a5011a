// The toolkit's tool bar: a child window holding a small grid of skinned tool-bar buttons, each
// with its skin element, tooltip and click function, with separators between groups, on a flat
// background; it sizes itself to what it holds. Kovanta's bar has rounded corners and can host
// the album-view switch after its last button; the switch comes from a factory its owner
// installs.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"
#include "uikit/buttoncustomextoolbar.h"

class CToolBarCustom : public CWnd {
    DECLARE_DYNCREATE(CToolBarCustom)

public:
    // One entry: a button or a separator (no button).
    struct ButtonParam {
        int x = 0, y = 0;
        int column = 0, row = 0;
        BOOL separator = FALSE;
        std::unique_ptr<CButtonCustomExToolBar> button;
        char caption[32] = {};
    };
    // Makes the album-view switch as a child of the bar in `rect` with control id `id`; null
    // when it cannot be created. The bar owns the object it answers.
    using ViewSwitchFactory = CWnd* (*)(CWnd* parent, const RECT& rect, UINT id);
    static constexpr UINT kViewSwitchId = 1234;

    CToolBarCustom();
    ~CToolBarCustom() override;

    void SetButtonSize(int cx, int cy);
    // The space before each button and the width of a separator (25 unless set); before the
    // first entry is added.
    void SetGap(int gap) { m_gap = gap; }
    // Pictavo's bar: 8 pixels around its entries, its own background, a mark drawn on each
    // separator, and a rectangular window. Before the first entry is added.
    void SetEditorLook();
    void SetTextColor(COLORREF color) { m_textColor = color; }
    // Adds an entry at the grid cell (column, row); the index, or -1 when the button's window
    // cannot be created. Captions longer than 31 bytes are cut.
    int AddButton(BOOL separator, LPCSTR caption, int column, int row, const CString& element,
                  CButtonCustomExToolBar::ClickFunction click, LPCSTR tooltip);
    CButtonCustomExToolBar* GetButton(int index) const;
    int GetButtonCount() const { return int(m_entries.size()); }
    const ButtonParam& GetEntry(int index) const { return *m_entries[size_t(index)]; }
    void GetSize(int* cx, int* cy) const;
    // Gives the window its rounded outline.
    void UpdateRegion();
    // The album-view switch right of the last entry, made by the installed factory; FALSE when
    // the bar is empty, no factory is installed or the factory makes nothing.
    BOOL CreateViewSwitch();
    CWnd* GetViewSwitch() const { return m_viewSwitch.get(); }
    static void SetViewSwitchFactory(ViewSwitchFactory factory);
    void InvalidateButtons(BOOL erase);

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<ButtonParam>> m_entries;
    int m_buttonWidth = 0, m_buttonHeight = 0;
    int m_gap = 25;  // the toolkit's column gap
    int m_right = 0, m_bottom = 0;
    COLORREF m_textColor = 0;
    COLORREF m_background = 0xF0F0F0;
    BOOL m_bEditorLook = FALSE;
    std::unique_ptr<CWnd> m_viewSwitch;
};
