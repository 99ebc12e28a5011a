// CInfoDlgEx: the "Image Properties" dialog of one image file: its Exif lines and its file
// properties on two tabs. The metadata tab cannot be chosen for a file without Exif data, which
// opens on the file properties. The dialog keeps the file's path, never the list item it was
// opened from, so the list may change while it runs.
#pragma once

#include <memory>
#include <string>

#include "exif/imageinfodraw.h"
#include "uikit/btncustom.h"
#include "uikit/resizabledialogcustom.h"
#include "uikit/skintabctrl.h"

class CInfoMetaDlg;
class CInfoPropDlg;

class CInfoDlgEx : public CResizableDialogCustom {
    DECLARE_DYNAMIC(CInfoDlgEx)

public:
    static constexpr SIZE kMinSize{378, 300};
    static constexpr SIZE kStartSize{400, 300};
    static constexpr UINT kTabId = 1006;
    static constexpr SIZE kOkSize{67, 20};

    CInfoDlgEx(const std::string& path, CWnd* parent);
    ~CInfoDlgEx() override;

    BOOL OnInitDialog() override;

    CSkinTabCtrl2& GetTabCtrl() { return m_tab; }
    CBtnCustom& GetOkButton() { return m_btnOk; }
    CInfoMetaDlg* GetMetaPage() const { return m_pMetaPage.get(); }
    CInfoPropDlg* GetPropPage() const { return m_pPropPage.get(); }
    const CImageInfoDraw& GetInfo() const { return m_info; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void LayOut(int cx, int cy);

    CBtnCustom m_btnOk;
    CSkinTabCtrl2 m_tab;
    CImageInfoDraw m_info;
    std::string m_strPath;
    std::unique_ptr<CInfoMetaDlg> m_pMetaPage;
    std::unique_ptr<CInfoPropDlg> m_pPropPage;
};

namespace kovanta {
// Runs the image properties dialog of `path` modally over `parent`.
void ShowImageProperties(const std::string& path, CWnd* parent);
}  // namespace kovanta
