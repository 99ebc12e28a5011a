// CThumbListCtrl: the list of the thumbnail pane. It shows one item per image file (jpg, jpeg,
// tif, tiff, bmp) of the folder the browser shows, as large, medium or small thumbnails that it
// draws itself, or as a detail view with six columns (Name, Size, Type, Modified, Dimensions,
// DPOF). It never reads a folder or decodes an image on the user-interface thread: each folder
// goes to the job manager, whose worker reads it, hands the finished items over in one message,
// and then loads the thumbnails, the ones in view first. A change in the folder shown changes
// only the rows of the files that came, went or were rewritten.
//
// Thumbnail memory follows the view, not the folder: the rows nearest the view keep their
// bitmaps within a budget (by default 192 MB, counted at 200 x 200 x 4 bytes a row, so about
// 1,250 rows centred on the view); the rows beyond give theirs up, and load again, the ones in
// view first, when the view comes back to them.
//
// Items are shared (std::shared_ptr): the list holds them while it shows them, and a running
// job, a paint or a dialog holds the ones it uses, so a refill never frees an item in use.
//
// The control's own notifications come back to it reflected from its parent (the thumbnail
// container), which only sees the two it acts on itself: the start of a drag and a right click.
#pragma once

#include "browser/jobmngr.h"
#include "browser/thumbcolumns.h"
#include "browser/thumbfolder.h"
#include "browser/thumbsort.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/listctrl.h"
#include "uikit/headerctrlcustom.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFolderMonitor;
class CImageItem;
class CExchangeData;
class CZipTransBitmap;

// Sent by the job manager's worker and posted at a job's end (lParam 0); the list advances or
// ends its progress.
UINT ImageLoadedMessage();
// Posted by the job manager when the stop the Delete key asked for is complete.
constexpr UINT WM_LIST_LOADER_STOPPED = WM_USER + 134;
// The list's background, also under the detail view's texts.
constexpr COLORREF kThumbBackground = 0xF0F0F0;
// WM_COMMAND from the list to its parent (high word kThumbNotifyCode): after a key press or a
// deletion the bars follow the list (low word KIT_NOTIFY_ID); after a refill or a size change the
// parent lays the list out again (low word kThumbLayoutNotify).
constexpr WORD kThumbNotifyCode = 3333;
constexpr WORD kThumbLayoutNotify = 1112;

class CThumbListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CThumbListCtrl)

public:
    // One shown file: its item and what the columns and the refresh need of it.
    struct Row {
        std::shared_ptr<CImageItem> item;
        ThumbFileStamp stamp;
        ThumbSortKey key;
    };

    CThumbListCtrl();
    ~CThumbListCtrl() override;

    // After the user resized or dragged a column of the detail view's header, the next message
    // for the list or its children lays the pane out again.
    BOOL PreTranslateMessage(MSG* msg) override;

    // ---- folders ---------------------------------------------------------------------------
    // When active: shows `folder`; the folder already shown keeps its items when its file names
    // are the same, and only its rewritten files load again.
    void ShowFolder(const std::string& folder);
    // Reads the folder anew through a new job.
    void LoadFolder(const std::string& folder);
    // The bytes of thumbnails the rows nearest the view may keep (at least the rows in view).
    void SetThumbnailBudget(std::size_t bytes) { m_budgetBytes = bytes; }
    std::size_t GetThumbnailBudget() const { return m_budgetBytes; }
    // The rows, in display order, that keep their thumbnails now: [first, second].
    std::pair<int, int> GetKeptRows() const { return {m_nKeptFirst, m_nKeptLast}; }
    void SetActive(BOOL active) { m_bActive = active; }
    BOOL IsActive() const { return m_bActive; }
    const std::string& GetCurrentFolder() const { return m_strCurrentFolder; }
    // The folder tree asks to hear when no job of `folder` runs any more; loading what is not
    // loaded resumes once it was told.
    void StopLoadingAndNotify(CWnd* window, UINT message, const std::string& folder);
    void Watch(const std::string& folder);
    void StopWatching();

    // ---- items -----------------------------------------------------------------------------
    int GetRowCount() const { return int(m_rows.size()); }
    // The item of control item `index` (held for as long as the caller keeps it), or null.
    std::shared_ptr<CImageItem> GetItemAt(int index) const;
    // The selected items' files into `data` (emptied first).
    void FillExchangeData(CExchangeData& data) const;
    // Selects every item in one change: one notification and one status update for the list.
    void SelectAll();
    // The files shown and the selected ones, as the status bar describes them. Kept up to date
    // as rows come, go, are rewritten and are selected, so that no question walks the rows.
    struct SelectionTotals {
        int items = 0;
        int selected = 0;
        double bytes = 0;          // every shown file
        double selectedBytes = 0;  // the selected files
    };
    SelectionTotals GetSelectionTotals() const;
    void SortItems(int column, BOOL ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bSortAscending; }
    void OnColumnClick(int column);
    // The texts of control item `index` in the six columns.
    static std::string ColumnText(const Row& row, int column);

    // ---- views -----------------------------------------------------------------------------
    void SetViewMode(int mode);
    void CycleViewMode();
    int GetViewMode() const { return m_nViewMode; }
    static UINT ViewModeToCommand(int mode);
    // The skinned header, joined to the control's header while the detail view shows.
    const CHeaderCtrlCustom& GetCustomHeader() const { return m_header; }
    // Takes the percentages from the detail view's columns when it shows them at the list's real
    // size; with `save` writes them (when known) and the sort order to the settings.
    void SaveColumns(BOOL save);
    BOOL ReadColumns(BOOL read);
    // The widths a detail view takes when none are kept: the name 200 pixels, the others their
    // titles'.
    void ApplyDefaultColumns();
    // Widens the sort column when it is too narrow for its title and the sort mark: widths
    // from whole percentages, or a column sized to its title, would otherwise hide the mark.
    void FitSortMark();

    // ---- editing ---------------------------------------------------------------------------
    void OpenSelectedInEditor();
    // Starts editing the first selected item's label.
    void RenameSelected();
    // The answer to a finished label edit: TRUE when the file now has `text` as its name.
    BOOL RenameItem(int index, const std::string& text);
    // Asks the job manager to stop, then deletes the selected files to the trash.
    void DeleteSelected();

    // ---- the control's own notifications, reflected --------------------------------------
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnKeyDown(NMHDR* header, LRESULT* result);
    void OnDblClk(NMHDR* header, LRESULT* result);
    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnColumnClickNotify(NMHDR* header, LRESULT* result);
    // A click or a change of the selection: the status bar describes it once the change is
    // complete (one update for a change of many items).
    void OnSelectionNotify(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnDeleteItem(NMHDR* header, LRESULT* result);
    void OnDeleteAllItems(NMHDR* header, LRESULT* result);
    // The container's bars take their active look and it becomes the frame's active pane.
    void OnSetFocusNotify(NMHDR* header, LRESULT* result);
    void OnKillFocusNotify(NMHDR* header, LRESULT* result);

    // Message handlers.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnFolderChanged(WPARAM, LPARAM);
    LRESULT OnImageLoaded(WPARAM, LPARAM item);
    LRESULT OnFillDone(WPARAM, LPARAM result);
    LRESULT OnTakePending(WPARAM, LPARAM);
    LRESULT OnTakeStamps(WPARAM, LPARAM);
    LRESULT OnLoaderStopped(WPARAM, LPARAM);
    LRESULT OnResumeLoading(WPARAM, LPARAM);
    LRESULT OnStatusDue(WPARAM, LPARAM);
    // The pane's bars moved to a position (the whole 32-bit value): the list scrolls there.
    LRESULT OnBarVPos(WPARAM position, LPARAM);
    LRESULT OnBarHPos(WPARAM position, LPARAM);

private:
    struct FillResult;
    // The job's side of the list, on the worker thread.
    class JobSide;
    // The rows shown in display order.
    std::vector<Row*> RowsInDisplayOrder() const;
    Row* RowAt(int index) const;
    int IndexOfRow(const Row* row) const;
    void InsertRows();
    // A second look at the folder shown: only the rows of the files that came, went or were
    // rewritten change. False when the result no longer fits the list (read the folder again).
    bool ApplyRefresh(FillResult& result);
    void InsertRow(Row& row, int index);
    // The rows in view, and the wider run of rows that keep their thumbnails within the budget.
    std::pair<int, int> RowsInView() const;
    std::pair<int, int> KeptRange() const;
    // Follows the view: the rows that left the kept run give up their thumbnails, and with `ask`
    // a job loads those in it that have none (a job that reads the folder takes them itself).
    // `all` looks at every row (after a refill or a sort), otherwise only at the rows that
    // entered or left the run since the last look.
    void FollowView(bool all, bool ask);
    void SetItemLabels(BOOL names);
    void SetListViewStyle(DWORD view);
    void DrawThumbnailItem(int index, CDC* dc);
    void StartLoading(const std::string& folder, ThumbJobKind kind);
    // Loads what is not loaded yet in the folder shown (after a stop request was answered).
    void ResumeLoading();
    void UpdateContainer(BOOL layout);
    // Asks for one status update after the messages already queued (a change of many items
    // notifies once per item).
    void RequestStatusUpdate();
    void SaveSortOrder() const;

    BYTE m_bActive = 0;
    int m_nEditItem = -1;
    int m_nSortColumn = 0;
    BOOL m_bSortAscending = TRUE;
    int m_nViewMode = 3;
    ColumnPercents m_percents{};
    // The percentages are worth keeping: read from the settings or taken from the detail view at
    // the list's real size (never from columns that were never shown).
    bool m_bColumnsKnown = false;
    // The widths were set from the percentages at the list's real width.
    bool m_bColumnsApplied = false;
    std::size_t m_budgetBytes = std::size_t(192) << 20;
    int m_nKeptFirst = 0, m_nKeptLast = -1;
    double m_dTotalSize = 0;
    double m_dDoneSize = 0;
    bool m_bProgress = false;
    // The file sizes of the rows in the control and of the selected ones.
    double m_dRowBytes = 0;
    double m_dSelectedBytes = 0;
    bool m_bStatusDue = false;
    std::string m_strCurrentFolder;
    // The folder the rows were read from (the one shown once its job handed it over).
    std::string m_strRowsFolder;
    std::vector<std::shared_ptr<Row>> m_rows;
    CImageList m_imgLarge, m_imgMedium, m_imgSmall;
    // Subclasses the control's header in the detail view; keeps the sort mark in every view.
    CHeaderCtrlCustom m_header;
    std::unique_ptr<CFolderMonitor> m_pMonitor;
    std::unique_ptr<CZipTransBitmap> m_pExifBadge;
    std::unique_ptr<CJobMngr> m_pJobMngr;

protected:
    DECLARE_MESSAGE_MAP()
};
