// Pictavo's main frame: a skinned window laid out by hand, with the skinned tool bar across the
// top, the places of the adjustment and original-image panels on the left (the panels come with
// their own parts), and on the right the image container holding the image view. It keeps the
// skinned menu bar usable from the keyboard, opens dropped files, reacts to the settings
// watchers and to an image saved under a new name, and records the window placement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/framewnd.h"
#include "uikit/framecustomwnd.h"
#include "uikit/skinframewnd.h"
#include "uikit/toolbarcustom.h"

class CImageContainer;
class CBaseImageView;
class COleDropTarget;
class CPictavoView;
class CAdjustPanel;
class COriginalPanel;
class CMakeupPalette;

class CEditorFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CEditorFrame)

public:
    // Further dropped files up to this many start their editors without a question.
    static constexpr size_t kDropsWithoutQuestion = 3;

    CEditorFrame();
    ~CEditorFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The adjustment panel's tab commands go to the panel only; every other command takes the
    // framework's route (the image view, its document, the frame, the application).
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    CImageContainer* GetContainer() const { return m_container; }
    CBaseImageView* GetImageView() const { return m_view; }

    // The editing tools' panes and palette.
    CPictavoView* GetPictavoView() const;
    CAdjustPanel* GetAdjustPanel() const { return m_adjustPanel; }
    COriginalPanel* GetOriginalPanel() const { return m_originalPanel; }
    CMakeupPalette* GetMakeupPalette() const { return m_palette.get(); }
    // Shows the makeup palette (made at its first showing, its buttons reset) or hides it;
    // hiding ends the makeup tool.
    void ShowMakeupPalette(BOOL show);
    // After the first colour pick: the palette presses the finger of the default dab size,
    // which tells the view, and takes clicks from then on.
    void SelectMakeupFinger();
    CToolBarCustom& ToolBar() { return m_toolBar; }
    RECT ImageArea() const { return m_rcImageArea; }
    // The main menu with the tool bar's icons; the caller owns the handle.
    HMENU BuildMenu();
    // The first file opens here; each further one in an editor of its own (more than a few ask
    // first); nothing waits for those editors.
    void OpenDroppedFiles(const std::vector<std::string>& paths);

    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnDestroy();
    void OnClose();
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    LRESULT OnRegistryChanged(WPARAM wParam, LPARAM);
    LRESULT OnImageSaved(WPARAM wParam, LPARAM lParam);
    void OnHelp();
    void OnHelpContents();
    void OnHelpIndex();
    void OnHelpSearch();
    void OnUpdateAlbumOnly(CCmdUI* ui);
    void OnAppAbout();
    void OnWebsite();

private:
    void AttachSkin();
    BOOL CreateToolBar();
    void PlacePanes();

    CSkinFrameWnd m_skin;
    std::unique_ptr<CFrameCustomWnd> m_border;
    CToolBarCustom m_toolBar;
    std::vector<UINT> m_buttonCommands;  // per tool-bar entry, 0 for a separator
    CImageContainer* m_container = nullptr;
    CBaseImageView* m_view = nullptr;
    std::unique_ptr<COleDropTarget> m_frameDrop;
    std::unique_ptr<COleDropTarget> m_viewDrop;
    CAdjustPanel* m_adjustPanel = nullptr;
    COriginalPanel* m_originalPanel = nullptr;
    std::unique_ptr<CMakeupPalette> m_palette;
    RECT m_rcToolBar{5, 5, 720, 50};
    RECT m_rcAdjustPanel{15, 65, 245, 275};
    RECT m_rcOriginalPanel{15, 310, 223, 495};
    RECT m_rcImageArea{270, 65, 720, 495};

protected:
    DECLARE_MESSAGE_MAP()
};
