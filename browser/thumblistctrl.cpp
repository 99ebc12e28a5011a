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
#include "platform/core/strformat.h"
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

IMPLEMENT_DYNAMIC(CThumbListCtrl, CListCtrl)

namespace {

// Private messages of the list: the worker hands over a read folder and asks for the items to
// load, each by the cancellable send from a worker.
constexpr UINT WM_THUMB_FILL_DONE = WM_USER + 1200;
constexpr UINT WM_THUMB_TAKE_PENDING = WM_USER + 1201;
// Posted after a stop request of the folder tree was answered.
constexpr UINT WM_THUMB_RESUME = WM_USER + 1202;

// Thumbnails are loaded at this size whatever the view mode; the drawing scales them.
constexpr int kThumbSide = 200;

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
struct CThumbListCtrl::FillResult {
    std::string folder;
    bool keepUnchanged = false;
    std::vector<std::shared_ptr<Row>> rows;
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
ON_MESSAGE(WM_LIST_LOADER_STOPPED, OnLoaderStopped)
ON_MESSAGE(WM_THUMB_RESUME, OnResumeLoading)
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
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnSelectionNotify)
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
    // Read here once: the job's worker fills the DPOF column with them.
    m_strDpofYes = LoadStr(IDS_BUTTON_YES).StdString();
    m_strDpofNo = LoadStr(IDS_BUTTON_NO).StdString();
    ReadColumns(TRUE);
    m_pMonitor = std::make_unique<CFolderMonitor>(GetSafeHwnd());
    SortItems(m_nSortColumn, m_bSortAscending);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, ViewModeToCommand(kovanta::BrowserServices().GetViewMode()));
    m_pJobMngr = std::make_unique<CJobMngr>(*this);
    return 0;
}

BOOL CThumbListCtrl::PreTranslateMessage(MSG* msg) {
    if (m_header.m_bButtonReleased) {
        m_header.m_bButtonReleased = FALSE;
        UpdateContainer(TRUE);
    }
    return CListCtrl::PreTranslateMessage(msg);
}

void CThumbListCtrl::OnDestroy() {
    SaveColumns(TRUE);
    // The header window goes with the control; the object lets go of it first.
    if (m_header.GetSafeHwnd()) m_header.UnsubclassWindow();
    // Joined here, while the window still exists: a worker waiting on the list gives up.
    m_pJobMngr.reset();
    kovanta::BrowserServices().EndProgress();
    CListCtrl::OnDestroy();
}

void CThumbListCtrl::OnSize(UINT, int, int) {
    Default();
    UpdateContainer(TRUE);
}

// ---- folders ------------------------------------------------------------------------------------

void CThumbListCtrl::ShowFolder(const std::string& folderText) {
    if (!m_bActive) return;
    const std::string folder = WithSlash(folderText);
    if (folder.empty()) return;
    if (folder == m_strCurrentFolder) {
        // The same folder: its items stay when its names do, and only what changed reloads.
        StartLoading(folder, true);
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
    StartLoading(folder, false);
    Watch(folder);
    m_strCurrentFolder = folder;
    kovanta::BrowserServices().UpdateStatusBar();
}

void CThumbListCtrl::StartLoading(const std::string& folder, bool keepUnchanged) {
    if (m_pJobMngr) m_pJobMngr->AddJob(folder, keepUnchanged);
}

void CThumbListCtrl::ResumeLoading() {
    if (!m_bActive || m_strCurrentFolder.empty() || !m_pJobMngr || m_pJobMngr->IsBusy()) return;
    StartLoading(m_strCurrentFolder, true);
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

void CThumbListCtrl::FillFolder(const std::string& folder, bool keepUnchanged,
                                const std::atomic<bool>& cancel) {
    FillResult result;
    result.folder = folder;
    result.keepUnchanged = keepUnchanged;
    // The print orders of the card that holds the folder, read with the folder: a card is
    // slow to read, and every job reads the orders as they are when it runs.
    const std::vector<ThumbFileStamp> files = ScanThumbnailFolder(folder);
    CDpofInfo orders;
    if (!files.empty()) orders.Load(folder.c_str());
    for (const ThumbFileStamp& file : files)
        result.rows.push_back(
            std::make_shared<Row>(MakeRow(folder, file, orders, m_strDpofYes, m_strDpofNo)));
    // A cancelled job hands nothing over: the job that replaced it fills the list.
    kovanta::ui::SendMessageFromWorker(GetSafeHwnd(), WM_THUMB_FILL_DONE, 0,
                                       reinterpret_cast<LPARAM>(&result), &cancel, nullptr);
}

LRESULT CThumbListCtrl::OnFillDone(WPARAM, LPARAM lParam) {
    FillResult& result = *reinterpret_cast<FillResult*>(lParam);
    if (result.keepUnchanged && result.folder == m_strCurrentFolder) {
        std::vector<ThumbFileStamp> shown, onDisk;
        for (const auto& row : m_rows) shown.push_back(row->stamp);
        for (const auto& row : result.rows) onDisk.push_back(row->stamp);
        const RefreshDecision decision = DecideRefresh(shown, onDisk);
        if (decision.keepItems) {
            for (const std::size_t i : decision.changed) {
                const auto fresh = std::find_if(result.rows.begin(), result.rows.end(),
                    [&](const auto& row) { return row->stamp.name == m_rows[i]->stamp.name; });
                Row& row = *m_rows[i];
                row.item = (*fresh)->item;
                row.stamp = (*fresh)->stamp;
                row.key = (*fresh)->key;
                const int index = IndexOfRow(&row);
                for (int c = 1; c < kColumnCount && index >= 0; ++c)
                    SetItemText(index, c, ColumnText(row, c).c_str());
                if (index >= 0) RedrawItems(index, index);
            }
            return 0;
        }
    }
    ShowWindow(SW_HIDE);
    DeleteAllItems();
    m_rows = std::move(result.rows);
    InsertRows();
    SortItems(m_nSortColumn, m_bSortAscending);
    ShowWindow(SW_SHOW);
    Invalidate();
    UpdateContainer(TRUE);
    kovanta::BrowserServices().UpdateStatusBar();
    return 0;
}

void CThumbListCtrl::InsertRows() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = *m_rows[i];
        const std::string label = m_nViewMode == 4 ? row.key.name : std::string("void");
        const int index = InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE, int(i), label.c_str(), 0,
                                     0, I_IMAGECALLBACK, reinterpret_cast<LPARAM>(&row));
        if (index < 0) continue;
        for (int c = 1; c < kColumnCount; ++c) SetItemText(index, c, ColumnText(row, c).c_str());
    }
}

int CThumbListCtrl::TakePendingItems(const std::atomic<bool>& cancel) {
    LRESULT taken = 0;
    m_pending.clear();
    if (!kovanta::ui::SendMessageFromWorker(GetSafeHwnd(), WM_THUMB_TAKE_PENDING, 0, 0, &cancel,
                                            &taken) ||
        taken == 0)
        return 0;
    std::unique_ptr<std::vector<std::shared_ptr<Row>>> pending(
        reinterpret_cast<std::vector<std::shared_ptr<Row>>*>(taken));
    m_pending = std::move(*pending);
    return int(m_pending.size());
}

LRESULT CThumbListCtrl::OnTakePending(WPARAM, LPARAM) {
    auto pending = std::make_unique<std::vector<std::shared_ptr<Row>>>();
    double total = 0;
    for (Row* row : RowsInDisplayOrder()) {
        if (row->item->GetLoadState() != CImageItem::LS_NOT_LOADED) continue;
        const auto owner = std::find_if(m_rows.begin(), m_rows.end(),
                                        [row](const auto& held) { return held.get() == row; });
        pending->push_back(*owner);
        total += double(row->stamp.size);
    }
    m_dTotalSize = total;
    m_dDoneSize = 0;
    m_bProgress = true;
    kovanta::BrowserServices().BeginProgress(total);
    return reinterpret_cast<LRESULT>(pending.release());
}

bool CThumbListCtrl::LoadPendingItem(int index, const std::atomic<bool>& cancel) {
    try {
        m_pending[std::size_t(index)]->item->LoadThumbnail(kThumbSide, kThumbSide, &cancel);
        return true;
    } catch (const CLeadException&) {
        // The item keeps its failure and is drawn with the error text.
        return false;
    }
}

void CThumbListCtrl::PendingItemDone(int index, const std::atomic<bool>& cancel) {
    kovanta::ui::SendMessageFromWorker(GetSafeHwnd(), ImageLoadedMessage(), 0,
                                       reinterpret_cast<LPARAM>(m_pending[std::size_t(index)].get()),
                                       &cancel, nullptr);
}

void CThumbListCtrl::JobFinished() {
    ::PostMessage(GetSafeHwnd(), ImageLoadedMessage(), 0, 0);
}

LRESULT CThumbListCtrl::OnImageLoaded(WPARAM, LPARAM lParam) {
    if (lParam != 0) {
        const Row* row = reinterpret_cast<const Row*>(lParam);
        const int index = IndexOfRow(row);
        if (index < 0) return 0;  // a row of a list that has been refilled since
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
    for (int i = 0; i < GetItemCount(); ++i)
        SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::string CThumbListCtrl::ColumnText(const Row& row, int column) {
    switch (column) {
        case kColumnName: return row.key.name;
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
    SaveColumns(TRUE);
}

void CThumbListCtrl::OnColumnClick(int column) {
    SortItems(column, column == m_nSortColumn ? !m_bSortAscending : TRUE);
}

void CThumbListCtrl::OnColumnClickNotify(NMHDR* header, LRESULT* result) {
    OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

void CThumbListCtrl::OnSelectionNotify(NMHDR*, LRESULT* result) {
    kovanta::BrowserServices().UpdateStatusBar();
    *result = 0;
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
    RECT client;
    GetClientRect(&client);
    ColumnWidths widths{};
    for (int i = 0; i < kColumnCount; ++i) widths[i] = GetColumnWidth(i);
    const auto percents = PercentsFromWidths(widths, client.right - client.left);
    if (!percents) return;
    m_percents = *percents;
    if (!save) return;
    CRegSettings reg;
    const DWORD column = DWORD(m_nSortColumn);
    const DWORD ascending = m_bSortAscending ? 1 : 0;
    reg.SetDWORD(kRowSortColumn, &column);
    reg.SetDWORD(kRowSortAscending, &ascending);
    for (int i = 0; i < kColumnCount; ++i) {
        const DWORD percent = DWORD(m_percents[i]);
        reg.SetDWORD(kRowFirstWidth + i, &percent);
    }
}

BOOL CThumbListCtrl::ReadColumns(BOOL read) {
    std::array<std::optional<unsigned>, kColumnCount> rows;
    for (int i = 0; i < kColumnCount; ++i) rows[i] = unsigned(m_percents[i]);
    if (read) {
        CRegSettings reg;
        DWORD column = 0, ascending = 0;
        if (!reg.GetDWORD(kRowSortColumn, &column) || !reg.GetDWORD(kRowSortAscending, &ascending))
            return FALSE;
        m_nSortColumn = int(column);
        m_bSortAscending = ascending != 0;
        for (int i = 0; i < kColumnCount; ++i) {
            DWORD percent = 0;
            rows[i] = reg.GetDWORD(kRowFirstWidth + i, &percent) ? std::optional<unsigned>(percent)
                                                                  : std::nullopt;
        }
    }
    RECT client;
    GetClientRect(&client);
    const ColumnLayout layout = WidthsFromRows(rows, client.right - client.left);
    m_percents = layout.percents;
    for (int i = 0; i < kColumnCount; ++i) SetColumnWidth(i, layout.widths[i]);
    return layout.usable;
}

void CThumbListCtrl::UpdateContainer(BOOL layout) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(layout ? kThumbLayoutNotify : KIT_NOTIFY_ID,
                                                   kThumbNotifyCode));
    // The header follows the columns' widths and the sort mark.
    if (m_header.GetSafeHwnd()) m_header.Invalidate();
}
