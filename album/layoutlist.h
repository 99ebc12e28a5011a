// CLayoutList: the page layouts of "Layouts.xml", read once, each with an 80 x 80 preview, and
// the filter that picks the layouts suiting a paper and an orientation. The album document owns
// one; the Add Page dialog shows the filtered layouts.
#pragma once

#include "album/layout.h"
#include "platform/core/wintypes.h"

#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CExchangeData;
class CImageList;
class CListCtrl;

class CLayoutList {
public:
    CLayoutList();
    ~CLayoutList();
    CLayoutList(const CLayoutList&) = delete;
    CLayoutList& operator=(const CLayoutList&) = delete;

    // Once: reads the layouts of the data file named by string `fileNameId` and draws their
    // previews; shows "Layout List is Empty!" when no layout was read. A file that cannot be
    // read throws std::system_error and leaves the list not loaded.
    void LoadLayouts(UINT fileNameId);
    // The same with the layout file, "Layouts.xml".
    void LoadLayouts();
    // The same with the file's path.
    void LoadLayoutFile(const std::string& path);
    // Appends the layouts of the data file; throws std::system_error when it cannot be read.
    void ReadLayouts(UINT fileNameId);
    // Appends the layouts of a file in the text form.
    void ReadLayoutFile(const std::string& path);
    // Appends the layouts of items read: each Layout item makes a layout (also one that does
    // not read whole), each Image item after it a place of it; other items are skipped.
    void AddLayouts(CExchangeData& data);
    // Draws the preview of every layout that has places (once).
    void CreatePreviews();
    BOOL IsLoaded() const { return loaded_; }

    int GetCount() const { return int(layouts_.size()); }
    // The layout at `index`, nullptr when out of range.
    CLayout* GetLayout(int index) const;
    // A preview by a layout's preview index; nullptr when there is none.
    HBITMAP GetPreview(int index) const;
    int GetPreviewCount() const { return int(previews_.size()); }

    // Paper filter from a size in inches: only whether it is 0 x 0 (no filter) matters.
    void SetPaperFilter(double width, double height);
    void SetPaperName(const std::string& name) { paperName_ = name; }
    // 0 portrait, 1 landscape; a negative value keeps the current one.
    void SetOrientationFilter(int orientation);
    int GetOrientationFilter() const { return orientation_; }
    void SetPreselectedName(const std::string& name) { preselected_ = name; }
    const std::string& GetPreselectedName() const { return preselected_; }

    // A layout is shown when it has places, has the orientation of the filter and, with a paper
    // filter set, carries the paper name as its label (compared without regard to case).
    BOOL IsShown(int index) const;
    // The indexes of the layouts shown, in list order.
    std::vector<int> GetShownLayouts() const;

    // Shows the layouts in `list` (not owned; it must outlive its attachment): the previews
    // become its normal image list and the list is filled for the current orientation.
    void AttachList(CListCtrl* list);
    CListCtrl* GetAttachedList() const { return list_; }
    // Fills the attached list with the layouts shown for `orientation` (0 portrait,
    // 1 landscape; a negative value keeps the filter's), each with its name, its preview and
    // the layout as its data. The layout of the preselected name is selected and focused when
    // it is shown, else the first item.
    void FillList(int orientation);

    // The path of the data file named `name`: beside the program when it is there, else in the
    // program folder's parent.
    static std::string GetDataFilePath(UINT nameId);
    static std::string GetDataFilePath(const std::string& name);
    static std::string FindDataFile(const std::string& programFolder, const std::string& name);

private:
    std::vector<std::unique_ptr<CLayout>> layouts_;
    std::string preselected_;
    std::vector<std::unique_ptr<CBitmap>> previews_;
    std::unique_ptr<CImageList> previewList_;
    CListCtrl* list_ = nullptr;
    BOOL previewsMade_ = FALSE;
    BOOL loaded_ = FALSE;
    SIZE paperFilter_ = {0, 0};
    std::string paperName_;
    int orientation_ = 0;
};
