// CAddPageDlg: the modal "Add Page" dialog through which the album document makes a page. The
// user chooses the paper (only for an album's first page: later pages keep the album's paper,
// shown grey), the orientation and a layout among the previews of the layouts made for that
// paper and orientation; a double click on a layout acts as OK. The last choice (layout, paper
// and orientation) is kept for the whole program, so the next run starts from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "album/albumservices.h"
#include "album/layoutlist.h"
#include "album/papersize.h"
#include "albumview/layoutlistctrl.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/static.h"
#include "platform/ui/xshadebutton.h"
#include "uikit/base/fontcustom.h"
#include "uikit/btncustom.h"
#include "uikit/combobox2custom.h"
#include "uikit/dialogcustom.h"
#include "uikit/scrollbarcustom.h"

class CAddPageDlg : public CDialogCustom, public IPageChooser {
    DECLARE_DYNAMIC(CAddPageDlg)

public:
    explicit CAddPageDlg(CWnd* parent = nullptr);
    ~CAddPageDlg() override;

    // ---- IPageChooser ----
    void SetLayoutList(CLayoutList* list) override { m_pLayouts = list; }
    // Runs modally for an album's first page or a later one with the album's paper key (empty:
    // "letter"); IDOK or IDCANCEL.
    int Run(BOOL firstPage, const std::string& paperKey, CView* parent) override;
    void GetLastPaperSize(double& width, double& height) override;
    std::string GetChosenPaperKey() override { return s_paperKey; }
    BYTE GetChosenOrientation() override { return s_portrait ? 0 : 1; }
    const CLayout* GetChosenLayout() override { return s_chosenLayout; }

    // The paper-size file the dialogs read; empty (the default): "StdPaperSize.xml" of the
    // program's data files.
    static void SetPaperFile(const std::string& path) { s_paperFile = path; }
    // The class-wide choice, as tests and the next run see it.
    static void ResetChoice();
    static BOOL IsPortraitChosen() { return s_portrait; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The paper combo's selection change arrives as the kit's own message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;

    // The controls, for tests and screenshots.
    CComboBox2Custom& PaperCombo() { return m_paperCombo; }
    CLayoutListCtrl& LayoutList() { return m_list; }
    CxShadeButton& PortraitButton() { return m_btnPortrait; }
    CxShadeButton& LandscapeButton() { return m_btnLandscape; }
    CScrollBarCustom* ScrollBar() { return m_pScrollBar.get(); }
    const std::vector<CPaperSize>& Papers() const { return m_papers; }

protected:
    void OnPortrait();
    void OnLandscape();
    void OnLayoutDblClk(NMHDR* header, LRESULT* result);
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    LRESULT OnPaperSizeText(WPARAM, LPARAM);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnSize(UINT type, int cx, int cy);

    // Shows an orientation: its picture, its button on, the other off, the list refilled.
    void ShowOrientation(BOOL portrait);
    // The paper of combo row `row` becomes the paper the layouts are filtered by.
    void ApplyPaperRow(int row);
    // Fills the paper combo from the paper-size file; remembers why it stayed empty.
    void FillPapers();
    void PlaceScrollBar();
    void SyncScrollBar();
    // SyncScrollBar once the messages already queued (the list's own bar update) are handled.
    void SyncScrollBarLater();

    CLayoutListCtrl m_list;
    CxShadeButton m_btnPortrait;
    CxShadeButton m_btnLandscape;
    CBtnCustom m_btnOk;
    CBtnCustom m_btnCancel;
    CStatic m_picture;
    CComboBox2Custom m_paperCombo{80};
    std::unique_ptr<CScrollBarCustom> m_pScrollBar;
    std::unique_ptr<CFontCustom> m_pFont;
    CBitmap m_bmpPortrait;
    CBitmap m_bmpLandscape;
    CLayoutList* m_pLayouts = nullptr;
    std::unique_ptr<CLayoutList> m_ownLayouts;
    std::vector<CPaperSize> m_papers;
    // Why the paper list is empty (the message OK shows), empty when it is not.
    std::string m_paperProblem;
    std::string m_paperName;
    BOOL m_bInitialised = FALSE;

    static const CLayout* s_chosenLayout;
    static double s_lastWidth;
    static double s_lastHeight;
    static BOOL s_firstPage;
    static BOOL s_portrait;
    static std::string s_paperKey;
    static std::string s_paperFile;

    DECLARE_MESSAGE_MAP()
};
