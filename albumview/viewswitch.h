// The two view switches: a 37 x 24 control of a big button that steps to the next display mode
// at once and a narrow arrow button that drops down the matching "View" menu. CThumbViewSwitch
// sits in the main frame's switch box and steps the thumbnail list through its four view modes;
// CAlbumViewSwitch sits in the album tool bar and steps the album view through its seven zoom
// modes. The switches hold no mode: they ask the frame through IViewSwitchHost, which the
// viewer installs at start-up. Their buttons ignore clicks while a skinned dialog is open.
#pragma once

#include <memory>

#include "platform/ui/wnd.h"
#include "uikit/buttoncustomextoolbar.h"

class IViewSwitchHost {
public:
    // The window whose handlers set the modes (the menus' commands go to it); null when none.
    virtual CWnd* GetMainWindow() = 0;
    // The thumbnail list's view mode (1 large, 2 medium, 3 small, 4 detail), 0 without a list.
    virtual int GetThumbnailViewMode() = 0;
    virtual void SetThumbnailViewMode(int mode) = 0;
    // Steps the album view to its next zoom mode; FALSE without an album view.
    virtual BOOL CycleAlbumZoom() = 0;
    // The frame's layout box `index` in screen coordinates (1 the switch box, 6 the album tool
    // bar); FALSE when there is none.
    virtual BOOL GetFrameBox(int index, RECT* rect) = 0;

protected:
    ~IViewSwitchHost() = default;
};

namespace kovanta {
// Installs `host` (nullptr: a stand-in without frame) and answers the one installed before.
IViewSwitchHost* SetViewSwitchHost(IViewSwitchHost* host);
IViewSwitchHost& ViewSwitchHost();
// The next thumbnail view mode after `mode`: 1, 2, 3, 4, then 1 again.
int NextThumbnailViewMode(int mode);
}  // namespace kovanta

class CViewSwitch : public CWnd {
public:
    static constexpr int kWidth = 37, kHeight = 24;
    static constexpr UINT kBigButtonId = 1111, kArrowButtonId = 1112;

    ~CViewSwitch() override;
    // Makes the two buttons once the switch's window exists; FALSE when one cannot be made.
    BOOL Init();
    CButtonCustomExToolBar* GetBigButton() const { return m_pBigButton.get(); }
    CButtonCustomExToolBar* GetArrowButton() const { return m_pArrowButton.get(); }

protected:
    struct Look {
        UINT tooltipId;
        const char* bigElement;
        const char* arrowElement;
        CButtonCustomExToolBar::ClickFunction bigClick;
        CButtonCustomExToolBar::ClickFunction arrowClick;
    };
    explicit CViewSwitch(const Look& look) : m_look(look) {}

    Look m_look;
    std::unique_ptr<CButtonCustomExToolBar> m_pBigButton;
    std::unique_ptr<CButtonCustomExToolBar> m_pArrowButton;
};

class CThumbViewSwitch : public CViewSwitch {
public:
    CThumbViewSwitch();
    static void OnBigClick();
    static void OnArrowClick();
};

class CAlbumViewSwitch : public CViewSwitch {
public:
    CAlbumViewSwitch();
    static void OnBigClick();
    static void OnArrowClick();
    // The album tool bar's factory (CToolBarCustom::SetViewSwitchFactory).
    static CWnd* Make(CWnd* parent, const RECT& rect, UINT id);
};
