// CInfoViewEx: the main window's image-information pane, below the folder tree. A skinned tab
// strip holds two pages: "Help", the short help index of the pane the user works in, and
// "Info", the Exif lines of the last image clicked in the thumbnails. The pane reads a file again
// only when it is another file, or the same file changed on disk (size or modification time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exif/imageinfodraw.h"
#include "platform/ui/view.h"
#include "uikit/skintabctrl.h"

class CPropDlg;
class CInfoMetaDlg;

class CInfoViewEx : public CView {
    DECLARE_DYNCREATE(CInfoViewEx)

public:
    static constexpr UINT kTabId = 1006;
    static constexpr SIZE kTabItemSize{80, 21};

    CInfoViewEx();
    ~CInfoViewEx() override;

    // Shows the Exif lines of `path` on the "Info" page; the tab shown does not change. An
    // empty path empties the page; a file that cannot be read leaves the page as it is.
    void ShowFileInfo(const std::string& path);
    // The "Help" page shows the hint section of help topic `topic`.
    void ShowHelpTopic(UINT topic);
    // The tab shown: 0 "Help", 1 "Info".
    int GetCurrentTab() const;
    CSkinTabCtrl& GetTabCtrl() { return m_tab; }
    CPropDlg* GetHintPage() const { return m_pHintPage.get(); }
    CInfoMetaDlg* GetMetaPage() const { return m_pMetaPage.get(); }
    const std::string& GetShownPath() const { return m_strPath; }

    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // What tells a changed file from the one shown.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;  // nanoseconds of the file clock
        bool operator==(const FileStamp&) const = default;
    };
    static bool ReadStamp(const std::string& path, FileStamp& stamp);

    CSkinTabCtrl m_tab;
    std::unique_ptr<CInfoMetaDlg> m_pMetaPage;
    std::unique_ptr<CPropDlg> m_pHintPage;
    std::string m_strPath;
    FileStamp m_stamp;
    CImageInfoDraw m_info;
};
