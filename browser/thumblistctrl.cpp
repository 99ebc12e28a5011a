// The thumbnail list: folders, items, sorting, columns and the job's side. Drawing, view modes
// and editing are in thumblistview.cpp.
#include "browser/thumblistctrl.h"

#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "album/leadexception.h"
#include "browser/browserservices.h"
#include "browser/foldermonitor.h"
#include "browser/thumbcontainer.h"
#include "data/ids/kovanta.h"
#include "imaging/error.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/shell/fileinfo.h"
#include "platform/ui/winapi.h"
#include "uikit/base/dib.h"
#include "uikit/base/dpofinfo.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/regsettings.h"
#include "uikit/scrollbarcustom.h"
#include "uikit/spinrepeat.h"

#include <algorithm>
#include <ctime>
#include <tuple>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CThumbListCtrl, CListCtrl)

namespace {

// Private messages of the list: the worker hands over a read folder and asks for the items to
// load, each by the cancellable send from a worker.
constexpr UINT WM_THUMB_FILL_DONE = WM_USER + 1200;
constexpr UINT WM_THUMB_TAKE_PENDING = WM_USER + 1201;
// Posted after a stop request of the folder tree was answered.
constexpr UINT WM_THUMB_RESUME = WM_USER + 1202;
// Sent by the worker of a refresh: the stamps of the rows shown, if the folder is the one shown.
constexpr UINT WM_THUMB_TAKE_STAMPS = WM_USER + 1203;
// Posted once for a change of the selection; the status bar follows when it arrives.
constexpr UINT WM_THUMB_STATUS_DUE = WM_USER + 1204;

// Thumbnails are loaded at this size whatever the view mode; the drawing scales them.
constexpr int kThumbSide = 200;
// What one row's thumbnail counts against the budget: the most a 200 x 200 bitmap can take.
constexpr std::size_t kThumbBytes = std::size_t(kThumbSide) * kThumbSide * 4;

// Settings rows: column widths as percentages, then the sort column and direction.
constexpr int kRowFirstWidth = 12;
constexpr int kRowSortColumn = 18;
constexpr int kRowSortAscending = 19;

struct ColumnDef {
    UINT title;
    int format;
};
constexpr ColumnDef kColumns[kColumnCount] = {
    {IDS_THUMB_COLUMN_NAME, LVCFMT_LEFT},       {IDS_THUMB_COLUMN_SIZE, LVCFMT_RIGHT},
    {IDS_THUMB_COLUMN_TYPE, LVCFMT_RIGHT},      {IDS_THUMB_COLUMN_MODIFIED, LVCFMT_RIGHT},
    {IDS_THUMB_COLUMN_DIMENSIONS, LVCFMT_RIGHT}, {IDS_THUMB_COLUMN_DPOF, LVCFMT_LEFT},
};

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string ModifiedText(std::int64_t nanoseconds) {
    const std::time_t seconds = std::time_t(nanoseconds / 1000000000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::string();
    char text[64];
    return std::strftime(text, sizeof text, "%m/%d/%Y %I:%M %p", &local) ? text : "";
}

// A new item of the list for one file, read far enough for its columns: on the worker. The
// DPOF column says `yes` when the card's print orders name the file.
CThumbListCtrl::Row MakeRow(const std::string& folder, const ThumbFileStamp& file,
                            CDpofInfo& orders, const std::string& yes, const std::string& no) {
    CThumbListCtrl::Row row;
    const RECT unit{0, 0, 10, 10};
    row.item = std::make_shared<CImageItem>(unit, unit, unit);
    row.item->SetFilePath(folder + file.name);
    row.item->ReadExifFlag();
    const kovanta::imaging::FileInfo info = row.item->GetFileInfo();
    row.stamp = file;
    row.key.name = file.name;
    row.key.size = file.size;
    row.key.modified = file.modified;
    SHFILEINFO shell{};
    if (SHGetFileInfo((folder + file.name).c_str(), 0, &shell, sizeof shell, SHGFI_TYPENAME))
        row.key.type = shell.szTypeName;
    row.key.dimensions =
        kovanta::StrFormat("%dx%dx%db", info.width, info.height, info.bitsPerPixel);
    row.key.dpof = HasPrintOrder(orders, folder + file.name) ? yes : no;
    return row;
}

int CompareRows(LPARAM a, LPARAM b, LPARAM list) {
    const auto* self = reinterpret_cast<const CThumbListCtrl*>(list);
    return CompareThumbKeys(reinterpret_cast<const CThumbListCtrl::Row*>(a)->key,
                            reinterpret_cast<const CThumbListCtrl::Row*>(b)->key,
                            self->GetSortColumn(), self->IsSortAscending() != FALSE);
}

}  // namespace

UINT ImageLoadedMessage() {
    static const UINT message = ::RegisterWindowMessage("QMSG~IMAGE~LOADED");
    return message;
}

// What the worker read of a folder, handed to the user-interface thread in one send.
// A refresh hands over every file's stamp and new rows only for the files that came or were
// rewritten.
struct CThumbListCtrl::FillResult {
    std::string folder;
    bool refresh = false;
    std::vector<ThumbFileStamp> onDisk;
    std::vector<std::shared_ptr<Row>> rows;
};

namespace {
// The worker's question for the rows shown.
struct StampsRequest {
    std::string folder;
    std::vector<ThumbFileStamp> shown;
};
}  // namespace

// The job's side of the list: what the manager's worker calls. It holds everything it uses (the
// window's handle, the DPOF column's texts, the items it loads) and reaches the list only by
// messages to its window, never through the list's object: a worker the manager had to leave
// behind when the list went finishes its step on this object, and its messages find no window.
class CThumbListCtrl::JobSide final : public IThumbJobOwner {
public:
    JobSide(HWND list, std::string dpofYes, std::string dpofNo)
        : list_(list), dpofYes_(std::move(dpofYes)), dpofNo_(std::move(dpofNo)) {}

    void FillFolder(const std::string& folder, bool keepUnchanged,
                    const std::atomic<bool>& cancel) override;
    int TakePendingItems(const std::atomic<bool>& cancel) override;
    bool LoadPendingItem(int index, const std::atomic<bool>& cancel) override;
    void PendingItemDone(int index, const std::atomic<bool>& cancel) override;
    void JobFinished() override;

private:
    const HWND list_;
    const std::string dpofYes_, dpofNo_;
    // The job's snapshot of the items it loads: written and read on the worker thread only.
    std::vector<std::shared_ptr<Row>> pending_;
};

static const UINT s_imageLoaded = ImageLoadedMessage();

BEGIN_MESSAGE_MAP(CThumbListCtrl, CListCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_FOLDER_CHANGED, OnFolderChanged)
ON_MESSAGE(WM_THUMB_FILL_DONE, OnFillDone)
ON_MESSAGE(WM_THUMB_TAKE_PENDING, OnTakePending)
ON_MESSAGE(WM_THUMB_TAKE_STAMPS, OnTakeStamps)
ON_MESSAGE(WM_LIST_LOADER_STOPPED, OnLoaderStopped)
ON_MESSAGE(WM_THUMB_RESUME, OnResumeLoading)
ON_MESSAGE(WM_THUMB_STATUS_DUE, OnStatusDue)
ON_MESSAGE(WM_SCROLLBAR_VPOS, OnBarVPos)
ON_MESSAGE(WM_SCROLLBAR_HPOS, OnBarHPos)
ON_REGISTERED_MESSAGE(s_imageLoaded, OnImageLoaded)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDown)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClickNotify)
ON_NOTIFY_REFLECT(NM_CLICK, OnSelectionNotify)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteItem)
ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnKillFocusNotify)
END_MESSAGE_MAP()

CThumbListCtrl::CThumbListCtrl() = default;

CThumbListCtrl::~CThumbListCtrl() {
    // The job manager went with the window; the monitor and the items go now.
    m_pJobMngr.reset();
    m_pMonitor.reset();
}

// ---- creation and destruction -----------------------------------------------------------------

int CThumbListCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CListCtrl::OnCreate(cs) == -1) return -1;
    ModifyStyle(0, LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE | LVS_EDITLABELS);
    SetExtendedStyle((GetExtendedStyle() | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT) &
                     ~(LVS_EX_UNDERLINEHOT | LVS_EX_UNDERLINECOLD));
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SetBkColor(kThumbBackground);
    SetTextBkColor(kThumbBackground);
    // The image lists stay empty: they only give the icon view the cell size of each mode.
    m_imgLarge.Create(180, 180, ILC_COLOR32, 0, 10);
    m_imgMedium.Create(130, 130, ILC_COLOR32, 0, 10);
    m_imgSmall.Create(100, 100, ILC_COLOR32, 0, 10);
    SetImageList(&m_imgSmall, LVSIL_NORMAL);
    // The detail view shows the system's small file icons; the list never destroys that list.
    SHFILEINFO shell{};
    const auto systemIcons = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfo("/", 0, &shell, sizeof shell, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(systemIcons));
    for (int i = 0; i < kColumnCount; ++i)
        InsertColumn(i, LoadStr(kColumns[i].title).GetString(), kColumns[i].format, -1, i);
    ReadColumns(TRUE);
    m_pMonitor = std::make_unique<CFolderMonitor>(GetSafeHwnd());
    SortItems(m_nSortColumn, m_bSortAscending);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, ViewModeToCommand(kovanta::BrowserServices().GetViewMode()));
    // The DPOF column's texts are read here once: the job's worker fills the column with them.
    m_pJobMngr = std::make_unique<CJobMngr>(std::make_shared<JobSide>(
        GetSafeHwnd(), LoadStr(IDS_BUTTON_YES).StdString(), LoadStr(IDS_BUTTON_NO).StdString()));
    return 0;
}

BOOL CThumbListCtrl::PreTranslateMessage(MSG* msg) {
    if (m_header.m_bButtonReleased) {
        m_header.m_bButtonReleased = FALSE;
        // The user resized or moved a column: the widths are kept now.
        if (m_nViewMode == 4) {
            m_bColumnsApplied = true;
            SaveColumns(TRUE);
        }
        UpdateContainer(TRUE);
    }
    return CListCtrl::PreTranslateMessage(msg);
}

void CThumbListCtrl::OnDestroy() {
    SaveColumns(TRUE);
    // The header window goes with the control; the object lets go of it first.
    if (m_header.GetSafeHwnd()) m_header.UnsubclassWindow();
    // Stopped here, while the window still exists: a worker waiting on the list gives up.
    m_pJobMngr.reset();
    kovanta::BrowserServices().EndProgress();
    CListCtrl::OnDestroy();
}

void CThumbListCtrl::OnSize(UINT, int cx, int) {
    Default();
    // A detail view shown before the list had its size takes its widths now.
    if (m_nViewMode == 4 && !m_bColumnsApplied && cx > 0) {
        if (!ReadColumns(FALSE)) {
            ApplyDefaultColumns();
            m_bColumnsApplied = true;
        }
    }
    UpdateContainer(TRUE);
}

// ---- folders ------------------------------------------------------------------------------------

void CThumbListCtrl::ShowFolder(const std::string& folderText) {
    if (!m_bActive) return;
    const std::string folder = WithSlash(folderText);
    if (folder.empty()) return;
    if (folder == m_strCurrentFolder) {
        // The same folder: its items stay, and only the files that changed are read again.
        StartLoading(folder, ThumbJobKind::kRefresh);
        Watch(folder);
    } else {
        LoadFolder(folder);
    }
    m_strCurrentFolder = folder;
}

void CThumbListCtrl::LoadFolder(const std::string& folderText) {
    const std::string folder = WithSlash(folderText);
    if (folder.empty()) return;
    StopWatching();
    StartLoading(folder, ThumbJobKind::kFill);
    Watch(folder);
    m_strCurrentFolder = folder;
    kovanta::BrowserServices().UpdateStatusBar();
}

void CThumbListCtrl::StartLoading(const std::string& folder, ThumbJobKind kind) {
    if (m_pJobMngr) m_pJobMngr->AddJob(folder, kind);
}

void CThumbListCtrl::ResumeLoading() {
    if (!m_bActive || m_strCurrentFolder.empty() || !m_pJobMngr || m_pJobMngr->IsBusy()) return;
    // A look at the folder again: the stop may have come before its job handed it over.
    StartLoading(m_strCurrentFolder, ThumbJobKind::kRefresh);
}

void CThumbListCtrl::StopLoadingAndNotify(CWnd* window, UINT message, const std::string& folder) {
    if (!m_pJobMngr) return;
    const HWND target = window ? window->GetSafeHwnd() : nullptr;
    const HWND self = GetSafeHwnd();
    m_pJobMngr->StopAndNotify(
        [target, message, self] {
            ::PostMessage(target, message, 0, 0);
            ::PostMessage(target, WM_NULL, 0, 0);
            // A stop leaves thumbnails unloaded: once the caller is done, load them.
            ::PostMessage(self, WM_THUMB_RESUME, 0, 0);
        },
        folder);
}

LRESULT CThumbListCtrl::OnResumeLoading(WPARAM, LPARAM) {
    ResumeLoading();
    return 0;
}

void CThumbListCtrl::Watch(const std::string& folder) {
    if (m_pMonitor) m_pMonitor->Watch(folder, FWF_FILE_NAME | FWF_LAST_WRITE, FALSE);
}

void CThumbListCtrl::StopWatching() {
    if (m_pMonitor) m_pMonitor->Stop();
}

LRESULT CThumbListCtrl::OnFolderChanged(WPARAM, LPARAM) {
    MSG queued;
    while (::PeekMessage(&queued, GetSafeHwnd(), WM_FOLDER_CHANGED, WM_FOLDER_CHANGED, PM_REMOVE)) {
    }
    if (m_bActive) ShowFolder(kovanta::BrowserServices().GetWorkPath());
    return 0;
}

// ---- the job's side ----------------------------------------------------------------------------

void CThumbListCtrl::JobSide::FillFolder(const std::string& folder, bool keepUnchanged,
                                         const std::atomic<bool>& cancel) {
    FillResult result;
    result.folder = folder;
    const std::vector<ThumbFileStamp> files = ScanThumbnailFolder(folder, &cancel);
    if (cancel.load()) return;
    // A second look at the folder shown reads only the files that came or were rewritten.
    std::vector<bool> wanted(files.size(), true);
    if (keepUnchanged) {
        StampsRequest request{folder, {}};
        LRESULT shown = 0;
        if (!kovanta::ui::SendMessageFromWorker(list_, WM_THUMB_TAKE_STAMPS, 0,
                                                reinterpret_cast<LPARAM>(&request), &cancel,
                                                &shown))
            return;
        if (shown) {
            result.refresh = true;
            wanted.assign(files.size(), false);
            const FolderChanges changes = DiffFolder(request.shown, files);
            for (const std::size_t i : changes.added) wanted[i] = true;
            std::unordered_map<std::string, std::size_t> byName;
            for (std::size_t i = 0; i < files.size(); ++i) byName.emplace(files[i].name, i);
            for (const std::size_t i : changes.changed) wanted[byName.at(request.shown[i].name)] = true;
        }
    }
    // The print orders of the card that holds the folder, read with the folder: a card is
    // slow to read, and every job reads the orders as they are when it runs. A cancelled job
    // hands nothing over, so it stops reading at once.
    CDpofInfo orders;
    orders.SetCancelFlag(&cancel);
    if (std::find(wanted.begin(), wanted.end(), true) != wanted.end()) orders.Load(folder.c_str());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (cancel.load()) return;
        if (wanted[i])
            result.rows.push_back(
                std::make_shared<Row>(MakeRow(folder, files[i], orders, dpofYes_, dpofNo_)));
    }
    result.onDisk = files;
    // A cancelled job hands nothing over: the job that replaced it fills the list.
    kovanta::ui::SendMessageFromWorker(list_, WM_THUMB_FILL_DONE, 0,
                                       reinterpret_cast<LPARAM>(&result), &cancel, nullptr);
}

LRESULT CThumbListCtrl::OnTakeStamps(WPARAM, LPARAM lParam) {
    auto& request = *reinterpret_cast<StampsRequest*>(lParam);
    // Rows of another folder (shown until the job reading the new one hands it over) are no
    // base for a refresh, even where names repeat: that folder is read whole.
    if (request.folder != m_strCurrentFolder || request.folder != m_strRowsFolder) return 0;
    request.shown.reserve(m_rows.size());
    for (const auto& row : m_rows) request.shown.push_back(row->stamp);
    return 1;
}

LRESULT CThumbListCtrl::OnFillDone(WPARAM, LPARAM lParam) {
    FillResult& result = *reinterpret_cast<FillResult*>(lParam);
    if (result.refresh) {
        // A refresh of a folder the list no longer shows is stale: a newer job shows the new one.
        if (result.folder == m_strCurrentFolder && result.folder == m_strRowsFolder &&
            !ApplyRefresh(result))
            StartLoading(m_strCurrentFolder, ThumbJobKind::kRefresh);
        return 0;
    }
    ShowWindow(SW_HIDE);
    DeleteAllItems();
    m_rows = std::move(result.rows);
    m_strRowsFolder = result.folder;
    InsertRows();
    SortItems(m_nSortColumn, m_bSortAscending);
    // The job that read the folder loads what is in view: nothing is to be asked for now.
    std::tie(m_nKeptFirst, m_nKeptLast) = KeptRange();
    ShowWindow(SW_SHOW);
    Invalidate();
    UpdateContainer(TRUE);
    kovanta::BrowserServices().UpdateStatusBar();
    return 0;
}

bool CThumbListCtrl::ApplyRefresh(FillResult& result) {
    std::vector<ThumbFileStamp> shown;
    shown.reserve(m_rows.size());
    for (const auto& row : m_rows) shown.push_back(row->stamp);
    const FolderChanges changes = DiffFolder(shown, result.onDisk);
    if (changes.Empty()) return true;
    std::unordered_map<std::string, std::shared_ptr<Row>> fresh;
    for (auto& row : result.rows) fresh.emplace(row->stamp.name, row);
    // The list may have changed since the worker looked (a rename): every row to add or replace
    // must have been read, else the folder is looked at once more.
    auto freshOf = [&](const std::string& name) {
        const auto found = fresh.find(name);
        return found == fresh.end() ? nullptr : found->second;
    };
    for (const std::size_t i : changes.added)
        if (!freshOf(result.onDisk[i].name)) return false;
    for (const std::size_t i : changes.changed)
        if (!freshOf(m_rows[i]->stamp.name)) return false;
    // Rewritten files: their rows take the new items, in place.
    for (const std::size_t i : changes.changed) {
        Row& row = *m_rows[i];
        const std::shared_ptr<Row> now = freshOf(row.stamp.name);
        const double grown = double(now->stamp.size) - double(row.stamp.size);
        const int shownAt = IndexOfRow(&row);
        m_dRowBytes += grown;
        if (shownAt >= 0 && (GetItemState(shownAt, LVIS_SELECTED) & LVIS_SELECTED))
            m_dSelectedBytes += grown;
        row.item = now->item;
        row.stamp = now->stamp;
        row.key = now->key;
        const int index = shownAt;
        for (int c = 1; c < kColumnCount && index >= 0; ++c)
            SetItemText(index, c, ColumnText(row, c).c_str());
        if (index >= 0) RedrawItems(index, index);
    }
    // Files that went: their rows go, from the last one shown up.
    if (!changes.removed.empty()) {
        std::unordered_map<const Row*, int> indexOf;
        for (int i = 0; i < GetItemCount(); ++i) indexOf.emplace(RowAt(i), i);
        std::vector<int> indices;
        for (const std::size_t i : changes.removed) {
            const auto found = indexOf.find(m_rows[i].get());
            if (found != indexOf.end()) indices.push_back(found->second);
        }
        std::sort(indices.rbegin(), indices.rend());
        for (const int index : indices) DeleteItem(index);
        std::vector<bool> gone(m_rows.size(), false);
        for (const std::size_t i : changes.removed) gone[i] = true;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (!gone[i]) m_rows[kept++] = std::move(m_rows[i]);
        }
        m_rows.resize(kept);
    }
    // Files that came: new rows, then the list is sorted again.
    for (const std::size_t i : changes.added) {
        m_rows.push_back(freshOf(result.onDisk[i].name));
        InsertRow(*m_rows.back(), GetItemCount());
    }
    if (!changes.added.empty()) SortItems(m_nSortColumn, m_bSortAscending);
    if (!changes.added.empty() || !changes.removed.empty()) {
        Invalidate();
        UpdateContainer(TRUE);
    }
    FollowView(true, false);
    kovanta::BrowserServices().UpdateStatusBar();
    return true;
}

void CThumbListCtrl::InsertRows() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) InsertRow(*m_rows[i], int(i));
    // A new fill: nothing of it keeps a thumbnail yet.
    m_nKeptFirst = 0;
    m_nKeptLast = -1;
}

void CThumbListCtrl::InsertRow(Row& row, int at) {
    const std::string label =
        m_nViewMode == 4 ? kovanta::DisplayName(row.key.name) : std::string("void");
    const int index = InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE, at, label.c_str(), 0, 0,
                                 I_IMAGECALLBACK, reinterpret_cast<LPARAM>(&row));
    if (index < 0) return;
    m_dRowBytes += double(row.stamp.size);
    for (int c = 1; c < kColumnCount; ++c) SetItemText(index, c, ColumnText(row, c).c_str());
}

int CThumbListCtrl::JobSide::TakePendingItems(const std::atomic<bool>& cancel) {
    LRESULT taken = 0;
    pending_.clear();
    if (!kovanta::ui::SendMessageFromWorker(list_, WM_THUMB_TAKE_PENDING, 0, 0, &cancel,
                                            &taken) ||
        taken == 0)
        return 0;
    std::unique_ptr<std::vector<std::shared_ptr<Row>>> pending(
        reinterpret_cast<std::vector<std::shared_ptr<Row>>*>(taken));
    pending_ = std::move(*pending);
    return int(pending_.size());
}

LRESULT CThumbListCtrl::OnTakePending(WPARAM, LPARAM) {
    auto pending = std::make_unique<std::vector<std::shared_ptr<Row>>>();
    // The rows that keep thumbnails now, those in view first, then the ones below, then the
    // ones above, nearest first. This job loads them: it asks for no other.
    FollowView(true, false);
    const auto [first, last] = RowsInView();
    std::vector<int> order;
    for (int i = std::max(first, m_nKeptFirst); i <= std::min(last, m_nKeptLast); ++i) order.push_back(i);
    for (int i = std::max(last + 1, m_nKeptFirst); i <= m_nKeptLast; ++i) order.push_back(i);
    for (int i = std::min(first - 1, m_nKeptLast); i >= m_nKeptFirst; --i) order.push_back(i);
    std::unordered_map<const Row*, const std::shared_ptr<Row>*> owners;
    owners.reserve(m_rows.size());
    for (const auto& held : m_rows) owners.emplace(held.get(), &held);
    double total = 0;
    for (const int i : order) {
        const Row* row = RowAt(i);
        if (!row || row->item->GetLoadState() != CImageItem::LS_NOT_LOADED) continue;
        const auto owner = owners.find(row);
        if (owner == owners.end()) continue;
        pending->push_back(*owner->second);
        total += double(row->stamp.size);
    }
    m_dTotalSize = total;
    m_dDoneSize = 0;
    m_bProgress = true;
    kovanta::BrowserServices().BeginProgress(total);
    return reinterpret_cast<LRESULT>(pending.release());
}

bool CThumbListCtrl::JobSide::LoadPendingItem(int index, const std::atomic<bool>& cancel) {
    CImageItem& item = *pending_[std::size_t(index)]->item;
    try {
        item.LoadThumbnail(kThumbSide, kThumbSide, &cancel);
        return true;
    } catch (const CLeadException& e) {
        // A load the job's stop cut short says nothing of the file: the item is left unloaded,
        // so that the next job loads it. Any other failure is kept and drawn as the error text.
        if (e.GetErrorCode() == kovanta::imaging::kErrorStopped || cancel.load()) {
            item.FreeBitmap();
            return true;
        }
        return false;
    }
}

void CThumbListCtrl::JobSide::PendingItemDone(int index, const std::atomic<bool>& cancel) {
    kovanta::ui::SendMessageFromWorker(list_, ImageLoadedMessage(), 0,
                                       reinterpret_cast<LPARAM>(pending_[std::size_t(index)].get()),
                                       &cancel, nullptr);
}

void CThumbListCtrl::JobSide::JobFinished() {
    ::PostMessage(list_, ImageLoadedMessage(), 0, 0);
}

LRESULT CThumbListCtrl::OnImageLoaded(WPARAM, LPARAM lParam) {
    if (lParam != 0) {
        const Row* row = reinterpret_cast<const Row*>(lParam);
        const int index = IndexOfRow(row);
        if (index < 0) return 0;  // a row of a list that has been refilled since
        // The view went elsewhere while it loaded: the row gives its thumbnail up at once.
        if (index < m_nKeptFirst || index > m_nKeptLast) row->item->FreeBitmap();
        RedrawItems(index, index);
        if (m_bProgress && row->stamp.size > 0) {
            m_dDoneSize += double(row->stamp.size);
            kovanta::BrowserServices().AddProgress(double(row->stamp.size));
        }
        return 0;
    }
    m_bProgress = false;
    kovanta::BrowserServices().UpdateStatusBar();
    kovanta::BrowserServices().EndProgress();
    return 0;
}

// ---- items --------------------------------------------------------------------------------------

CThumbListCtrl::Row* CThumbListCtrl::RowAt(int index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return reinterpret_cast<Row*>(GetItemData(index));
}

int CThumbListCtrl::IndexOfRow(const Row* row) const {
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(row);
    return FindItem(&find);
}

std::vector<CThumbListCtrl::Row*> CThumbListCtrl::RowsInDisplayOrder() const {
    std::vector<Row*> rows;
    for (int i = GetNextItem(-1, LVNI_ALL); i >= 0; i = GetNextItem(i, LVNI_ALL)) {
        if (Row* row = RowAt(i)) rows.push_back(row);
    }
    return rows;
}

std::pair<int, int> CThumbListCtrl::RowsInView() const {
    const int count = GetItemCount();
    if (count == 0) return {0, -1};
    const int first = std::clamp(GetTopIndex(), 0, count - 1);
    RECT client;
    GetClientRect(&client);
    int perPage = 1;
    if (m_nViewMode == 4) {
        perPage = GetCountPerPage() + 1;
    } else {
        // Whole rows of cells, and the part rows at the top and the bottom.
        const DWORD spacing = DWORD(SendMessage(LVM_GETITEMSPACING, FALSE));
        const int across = std::max(1, int(client.right) / std::max(1, int(LOWORD(spacing))));
        const int down = int(client.bottom) / std::max(1, int(HIWORD(spacing))) + 2;
        perPage = across * down;
    }
    return {first, std::min(count - 1, first + std::max(perPage, 1) - 1)};
}

std::pair<int, int> CThumbListCtrl::KeptRange() const {
    const int count = GetItemCount();
    auto [first, last] = RowsInView();
    if (count == 0) return {0, -1};
    const int kept = int(std::min<std::size_t>(m_budgetBytes / kThumbBytes, std::size_t(count)));
    // As many rows above the view as below it; at an end of the list, the rest on the other side.
    const int spare = std::max(0, kept - (last - first + 1));
    first -= spare / 2;
    last += spare - spare / 2;
    if (first < 0) last -= first, first = 0;
    if (last > count - 1) first -= last - (count - 1), last = count - 1;
    return {std::max(first, 0), last};
}

void CThumbListCtrl::FollowView(bool all, bool ask) {
    const std::pair<int, int> kept = KeptRange();
    const int first = kept.first, last = kept.second;
    if (!all && first == m_nKeptFirst && last == m_nKeptLast) return;
    const int oldFirst = m_nKeptFirst, oldLast = m_nKeptLast;
    m_nKeptFirst = first;
    m_nKeptLast = last;
    const int count = GetItemCount();
    bool missing = false;
    auto look = [&](int i) {
        const Row* row = RowAt(i);
        if (!row) return;
        const int state = row->item->GetLoadState();
        if (i < first || i > last) {
            if (state == CImageItem::LS_LOADED) row->item->FreeBitmap();
        } else if (state == CImageItem::LS_NOT_LOADED) {
            missing = true;
        }
    };
    if (all) {
        for (int i = 0; i < count; ++i) look(i);
    } else {
        // Only the rows that entered or left the kept run.
        for (int i = std::max(oldFirst, 0); i <= std::min(oldLast, count - 1); ++i)
            if (i < first || i > last) look(i);
        for (int i = first; i <= last; ++i)
            if (i < oldFirst || i > oldLast) look(i);
    }
    if (missing && ask && m_bActive && !m_strCurrentFolder.empty())
        StartLoading(m_strCurrentFolder, ThumbJobKind::kLoad);
}

std::shared_ptr<CImageItem> CThumbListCtrl::GetItemAt(int index) const {
    const Row* row = RowAt(index);
    return row ? row->item : nullptr;
}

void CThumbListCtrl::FillExchangeData(CExchangeData& data) const {
    data.Clear();
    POSITION position = GetFirstSelectedItemPosition();
    while (position) {
        if (const Row* row = RowAt(GetNextSelectedItem(position))) row->item->ToExchange(&data);
    }
}

void CThumbListCtrl::SelectAll() {
    // Index -1 changes every item at once: one notification for the whole list.
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

CThumbListCtrl::SelectionTotals CThumbListCtrl::GetSelectionTotals() const {
    SelectionTotals totals;
    totals.items = GetItemCount();
    totals.selected = int(GetSelectedCount());
    totals.bytes = totals.items > 0 ? m_dRowBytes : 0;
    totals.selectedBytes = totals.selected > 0 ? m_dSelectedBytes : 0;
    return totals;
}

std::string CThumbListCtrl::ColumnText(const Row& row, int column) {
    switch (column) {
        case kColumnName:
            return kovanta::DisplayName(row.key.name);
        case kColumnSize: return SizeColumnText(row.key.size);
        case kColumnType: return row.key.type;
        case kColumnModified: return ModifiedText(row.key.modified);
        case kColumnDimensions: return row.key.dimensions;
        case kColumnDpof: return row.key.dpof;
        default: return std::string();
    }
}

void CThumbListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    *result = 0;
    const Row* row = reinterpret_cast<const Row*>(info->item.lParam);
    if (!(info->item.mask & LVIF_IMAGE) || !row) return;
    // The icon goes by the file's name alone, and is asked once.
    SHFILEINFO shell{};
    SHGetFileInfo(row->key.name.c_str(), 0, &shell, sizeof shell,
                  SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    info->item.iImage = shell.iIcon;
    info->item.mask |= LVIF_DI_SETITEM;
}

// ---- sorting and columns -------------------------------------------------------------------------

void CThumbListCtrl::SortItems(int column, BOOL ascending) {
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    m_header.SetSortMark(column, ascending);
    CListCtrl::SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(this));
    // Other rows are in view now: they keep the thumbnails.
    FollowView(true, true);
}

void CThumbListCtrl::OnColumnClick(int column) {
    SortItems(column, column == m_nSortColumn ? !m_bSortAscending : TRUE);
    FitSortMark();
    // The user's sort is kept at once; the widths only when the user changed them, and at exit.
    SaveSortOrder();
}

void CThumbListCtrl::SaveSortOrder() const {
    CRegSettings reg;
    const DWORD column = DWORD(m_nSortColumn);
    const DWORD ascending = m_bSortAscending ? 1 : 0;
    reg.SetDWORD(kRowSortColumn, &column);
    reg.SetDWORD(kRowSortAscending, &ascending);
}

void CThumbListCtrl::OnColumnClickNotify(NMHDR* header, LRESULT* result) {
    OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void CThumbListCtrl::OnSelectionNotify(NMHDR*, LRESULT* result) {
    RequestStatusUpdate();
    *result = 0;
}

void CThumbListCtrl::OnItemChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (!(change->uChanged & LVIF_STATE)) return;
    if (change->iItem < 0) {
        // Every item at once: all of them are selected now, or none, or the selection stayed.
        const int selected = int(GetSelectedCount());
        if (selected == 0)
            m_dSelectedBytes = 0;
        else if (selected == GetItemCount())
            m_dSelectedBytes = m_dRowBytes;
    } else if ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) {
        if (const Row* row = reinterpret_cast<const Row*>(change->lParam)) {
            const double bytes = double(row->stamp.size);
            m_dSelectedBytes += (change->uNewState & LVIS_SELECTED) ? bytes : -bytes;
        }
    } else {
        return;  // the focus alone moved
    }
    RequestStatusUpdate();
}

void CThumbListCtrl::OnDeleteItem(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Told while the item is still in the control.
    const auto* gone = reinterpret_cast<const NMLISTVIEW*>(header);
    const Row* row = reinterpret_cast<const Row*>(gone->lParam);
    if (!row) return;
    m_dRowBytes -= double(row->stamp.size);
    if (GetItemState(gone->iItem, LVIS_SELECTED) & LVIS_SELECTED) {
        m_dSelectedBytes -= double(row->stamp.size);
        RequestStatusUpdate();
    }
}

void CThumbListCtrl::OnDeleteAllItems(NMHDR*, LRESULT* result) {
    m_dRowBytes = 0;
    m_dSelectedBytes = 0;
    // No notification for each item: the totals start again from nothing.
    *result = TRUE;
}

void CThumbListCtrl::RequestStatusUpdate() {
    if (m_bStatusDue || !GetSafeHwnd()) return;
    m_bStatusDue = PostMessage(WM_THUMB_STATUS_DUE) != FALSE;
    if (!m_bStatusDue) kovanta::BrowserServices().UpdateStatusBar();
}

LRESULT CThumbListCtrl::OnStatusDue(WPARAM, LPARAM) {
    m_bStatusDue = false;
    kovanta::BrowserServices().UpdateStatusBar();
    return 0;
}

void CThumbListCtrl::OnSetFocusNotify(NMHDR*, LRESULT* result) {
    *result = 0;
    auto* container = dynamic_cast<CThumbContainer*>(GetParent());
    if (!container) return;
    container->SetScrollBarsActive(TRUE);
    kovanta::BrowserServices().SetActivePane(container);
}

void CThumbListCtrl::OnKillFocusNotify(NMHDR*, LRESULT* result) {
    *result = 0;
    if (auto* container = dynamic_cast<CThumbContainer*>(GetParent()))
        container->SetScrollBarsActive(FALSE);
}

void CThumbListCtrl::SaveColumns(BOOL save) {
    // The widths say something only while the detail view shows them at the list's real size;
    // otherwise the percentages read at the start, or taken when the view last showed, stand.
    RECT client;
    GetClientRect(&client);
    if (m_nViewMode == 4 && m_bColumnsApplied) {
        ColumnWidths widths{};
        for (int i = 0; i < kColumnCount; ++i) widths[i] = GetColumnWidth(i);
        if (const auto percents = PercentsFromWidths(widths, client.right - client.left)) {
            m_percents = *percents;
            m_bColumnsKnown = true;
        }
    }
    if (!save) return;
    SaveSortOrder();
    if (!m_bColumnsKnown) return;
    CRegSettings reg;
    for (int i = 0; i < kColumnCount; ++i) {
        const DWORD percent = StoredPercent(m_percents[i]);
        reg.SetDWORD(kRowFirstWidth + i, &percent);
    }
}

BOOL CThumbListCtrl::ReadColumns(BOOL read) {
    if (read) {
        CRegSettings reg;
        DWORD column = 0, ascending = 0;
        if (!reg.GetDWORD(kRowSortColumn, &column) || !reg.GetDWORD(kRowSortAscending, &ascending))
            return FALSE;
        m_nSortColumn = int(column);
        m_bSortAscending = ascending != 0;
        std::array<std::optional<unsigned>, kColumnCount> rows;
        for (int i = 0; i < kColumnCount; ++i) {
            DWORD percent = 0;
            rows[i] = reg.GetDWORD(kRowFirstWidth + i, &percent) ? std::optional<unsigned>(percent)
                                                                  : std::nullopt;
        }
        const ColumnLayout layout = WidthsFromRows(rows, 0);
        m_percents = layout.percents;
        m_bColumnsKnown = layout.usable;
    }
    float sum = 0;
    for (const float percent : m_percents) sum += percent;
    if (sum <= 10.0f) return FALSE;
    // The widths follow the list's width; a list without one yet takes them once it has it.
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left;
    const ColumnWidths widths = WidthsFromPercents(m_percents, width);
    for (int i = 0; i < kColumnCount; ++i) SetColumnWidth(i, widths[i]);
    m_bColumnsApplied = width > 0;
    if (m_bColumnsApplied) FitSortMark();
    return TRUE;
}

void CThumbListCtrl::ApplyDefaultColumns() {
    SetColumnWidth(0, 200);
    for (int i = 1; i < kColumnCount; ++i) SetColumnWidth(i, LVSCW_AUTOSIZE_USEHEADER);
    FitSortMark();
}

void CThumbListCtrl::FitSortMark() {
    if (m_nViewMode != 4 || !m_header.GetSafeHwnd()) return;
    const int needed = m_header.MarkedColumnWidth(m_nSortColumn);
    if (needed > 0 && GetColumnWidth(m_nSortColumn) < needed) SetColumnWidth(m_nSortColumn, needed);
}

void CThumbListCtrl::UpdateContainer(BOOL layout) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(layout ? kThumbLayoutNotify : KIT_NOTIFY_ID,
                                                   kThumbNotifyCode));
    // The header follows the columns' widths and the sort mark.
    if (m_header.GetSafeHwnd()) m_header.Invalidate();
}
