/*
 * Answers the status tracker's questions from the application's main window and carries its texts
 * back to it. The window and its panes are looked up afresh at every call and nothing about them
 * is kept, so a question asked while a pane is missing gets the default answer. Clicked paths
 * travel by posted message: PostItemClicked stores a copy in a pending list, the message carries
 * the copy's address, and TakeClickedPath exchanges that address for the text. StatusTracker joins
 * the panes to the one tracker.
 */
#include "viewer/statuspanes.h"

#include <list>
#include <memory>

#include "album/albumpage.h"
#include "album/imageitem.h"
#include "browser/thumblistctrl.h"
#include "platform/shell/freespace.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"
#include "uikit/base/programsettings.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/viewersettings.h"

namespace kovanta::viewer {

namespace {

// The cast turns a main window of another class into null, and IsWindow rules out a frame object
// whose window is not created yet or is already destroyed. Callers therefore need to test for null
// and nothing more.
CMainFrame* Frame() {
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    return frame && ::IsWindow(frame->m_hWnd) ? frame : nullptr;
}

// Takes null as well, so a chain of lookups can end in one test. A window object can outlive its
// window, which is why the pointer alone is not enough.
bool Live(const CWnd* wnd) {
    return wnd && ::IsWindow(wnd->m_hWnd);
}

CThumbListCtrl* ThumbList() {
    CMainFrame* frame = Frame();
    CThumbContainer* thumbs = frame ? frame->GetThumbContainer() : nullptr;
    CThumbListCtrl* list = thumbs ? thumbs->GetListCtrl() : nullptr;
    return Live(list) ? list : nullptr;
}

CAlbumView* AlbumView() {
    CMainFrame* frame = Frame();
    CAlbumView* view = frame ? frame->GetAlbumView() : nullptr;
    return Live(view) ? view : nullptr;
}

bool IsPageMode(const CAlbumView& view) {
    return view.TestViewFlags(CItemsListView::VF_PAGES) != 0;
}

// The one cell of the album marked selected or focused; null when none or several are.
const CImageItem* OnlyMarkedCell(const CAlbumView& view) {
    const CImageItem* found = nullptr;
    for (int i = 0; i < view.GetItemCount(); ++i) {
        const CAlbumPage* page = view.GetItem(i);
        for (int c = 0; page && c < page->GetCellCount(); ++c) {
            const CImageItem* cell = page->GetCell(c);
            if (!cell || !cell->TestState(CItem::ST_SEL | CItem::ST_FOC)) continue;
            // The second marked cell settles the answer, so the rest of the album is not walked.
            if (found) return nullptr;
            found = cell;
        }
    }
    return found;
}

}  // namespace

bool CFrameStatusPanes::HasLiveFrame() {
    return Frame() != nullptr;
}

ActivePane CFrameStatusPanes::GetActivePane() {
    CMainFrame* frame = Frame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!Live(view)) return ActivePane::kMissing;
    // The first cast that fits decides. A pane class that derives from another one in this chain
    // has to be tried before its base, or it would be reported as the base.
    if (dynamic_cast<CThumbContainer*>(view)) return ActivePane::kThumbs;
    if (dynamic_cast<CInfoViewEx*>(view)) return ActivePane::kInfo;
    if (dynamic_cast<CTreeShellCustom*>(view)) return ActivePane::kFolders;
    if (dynamic_cast<CAlbumView*>(view)) return ActivePane::kAlbumView;
    if (dynamic_cast<CAlbumContainer*>(view)) return ActivePane::kAlbumContainer;
    return ActivePane::kOther;
}

int CFrameStatusPanes::GetInfoTab() {
    CMainFrame* frame = Frame();
    CInfoViewEx* info = frame ? frame->GetInfoView() : nullptr;
    return Live(info) ? info->GetCurrentTab() : 0;
}

ThumbListFacts CFrameStatusPanes::GetThumbFacts() {
    ThumbListFacts facts;
    // Without a live list the defaults stand: no items, nothing selected, selection mark -1.
    if (CThumbListCtrl* list = ThumbList()) {
        facts.selectedCount = int(list->GetSelectedCount());
        facts.itemCount = list->GetItemCount();
        facts.selectionMark = list->GetSelectionMark();
    }
    return facts;
}

ThumbSelection CFrameStatusPanes::GetThumbSelection() {
    ThumbSelection summary;
    CThumbListCtrl* list = ThumbList();
    if (!list) return summary;
    const CThumbListCtrl::SelectionTotals totals = list->GetSelectionTotals();
    summary.itemCount = totals.items;
    summary.selectedCount = totals.selected;
    summary.totalBytes = totals.bytes;
    summary.selectedBytes = totals.selectedBytes;
    // Starting at -1 makes the search begin with the first row, so it finds the one selected row.
    // If that row has no item, the name and path stay empty although selectedCount is 1; the
    // tracker tests the path for that reason before it posts a click.
    if (totals.selected == 1) {
        if (const std::shared_ptr<CImageItem> item =
                list->GetItemAt(list->GetNextItem(-1, LVNI_SELECTED))) {
            summary.name = item->GetName();
            summary.path = item->GetFilePath();
            summary.dimension = item->GetFileText(CImageItem::FT_PIXEL_SIZE);
        }
    }
    return summary;
}

AlbumFacts CFrameStatusPanes::GetAlbumFacts() {
    AlbumFacts facts;
    CAlbumView* view = AlbumView();
    if (!view) return facts;
    // A copy: counting the selection updates the cursor's own count.
    CAlbumCursor cursor = view->GetCursor();
    facts.pageMode = IsPageMode(*view);
    // pageMode has to be filled first: this count and the focus index below are both chosen by it.
    facts.selectedCount = cursor.GetSelCount(facts.pageMode ? CItem::HT_PAGE : CItem::HT_IMAGE);
    facts.focusIndex = facts.pageMode ? cursor.GetPageIndex() : cursor.GetImageIndex();
    facts.pageCount = view->GetItemCount();
    return facts;
}

std::vector<AlbumPageStats> CFrameStatusPanes::GetAlbumPages() {
    std::vector<AlbumPageStats> pages;
    CAlbumView* view = AlbumView();
    if (!view) return pages;
    for (int i = 0; i < view->GetItemCount(); ++i) {
        const CAlbumPage* page = view->GetItem(i);
        // Skipped pages leave the result shorter than the view's item count, and the tracker shows
        // the size of this result as the number of pages.
        if (!page) continue;
        AlbumPageStats stats;
        int last = -1;
        page->GetImageStats(&stats.selectedCells, &stats.selectedBytes, &stats.totalBytes, &last);
        stats.selected = page->TestState(CItem::ST_SEL | CItem::ST_FOC) != 0;
        pages.push_back(stats);
    }
    return pages;
}

AlbumCursorPage CFrameStatusPanes::GetCursorPage() {
    AlbumCursorPage result;
    CAlbumView* view = AlbumView();
    const CAlbumPage* page = view ? view->GetCursor().GetPage() : nullptr;
    if (!page) return result;
    // While exists is false the tracker leaves its texts empty and does not read the other fields.
    result.exists = true;
    result.name = page->GetName();
    result.widthInches = page->GetPaperWidth();
    result.heightInches = page->GetPaperHeight();
    for (int i = 0; i < page->GetCellCount(); ++i) {
        const CImageItem* cell = page->GetCell(i);
        if (cell && cell->HasImage()) result.imageBytes += cell->GetFileSize();
    }
    return result;
}

AlbumCursorCell CFrameStatusPanes::GetCursorCell() {
    AlbumCursorCell result;
    CAlbumView* view = AlbumView();
    const CImageItem* cell = view ? view->GetCursor().GetCell() : nullptr;
    // An album just opened or changed by another view may mark a cell before the cursor
    // reaches it: the one marked cell is the one to describe.
    if (!cell && view) cell = OnlyMarkedCell(*view);
    if (!cell) return result;
    // Set before the photo test, so a caption cell counts as found. The tracker then shows a size
    // of 0.00 for it and posts no click, because the path is empty.
    result.exists = true;
    // A cell without a photo of its own (a caption) names none.
    if (!cell->HasImage()) return result;
    result.name = cell->GetName();
    result.size = cell->GetFileSize();
    result.dimension = cell->GetFileText(CImageItem::FT_PIXEL_SIZE);
    result.path = cell->GetFilePath();
    return result;
}

std::string CFrameStatusPanes::GetCurrentFolder() {
    return g_settings.GetCurrentFolderText().StdString();
}

bool CFrameStatusPanes::GetFreeBytes(const std::string& folder, std::uint64_t& bytes) {
    return kovanta::GetDiskFreeBytes(folder, bytes);
}

void CFrameStatusPanes::SetPaneText(UINT indicator, const std::string& text) {
    if (CMainFrame* frame = Frame()) frame->SetPaneTextById(indicator, CString(text));
}

void CFrameStatusPanes::ResetPaneTexts() {
    if (CMainFrame* frame = Frame()) frame->ResetPaneTexts();
}

void CFrameStatusPanes::SetFolderText(const std::string& text) {
    if (CMainFrame* frame = Frame()) frame->SetFolderText(text.c_str());
}

void CFrameStatusPanes::ShowHelpTopic(UINT topic) {
    CMainFrame* frame = Frame();
    CInfoViewEx* info = frame ? frame->GetInfoView() : nullptr;
    if (Live(info)) info->ShowHelpTopic(topic);
}

// The message is posted, not sent: it is handled later from the message loop, when the caller's
// string may be gone. That is why it carries a copy of the path.
void CFrameStatusPanes::PostItemClicked(const std::string& path) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    const LPARAM copy = PackClickedPath(path);
    // When the post fails no handler will collect the copy, so it is taken back here; otherwise it
    // would stay in the pending list until the process ends.
    if (!frame->PostMessage(ItemClickedMessage(), 0, copy)) {
        std::string dropped;
        TakeClickedPath(copy, dropped);
    }
}

void CFrameStatusPanes::OpenHelpTopic(const std::string& topic) {
    ::OpenHelpTopic(topic.c_str(), kHelpShowTopic, 0);
}

CStatusTracker& StatusTracker() {
    // The panes are built before the tracker, which keeps a reference to them. Statics are
    // destroyed in reverse order, so the reference holds for the tracker's whole life.
    static CFrameStatusPanes panes;
    static CStatusTracker tracker(panes);
    return tracker;
}

UINT ItemClickedMessage() {
    static const UINT message = ::RegisterWindowMessage("QMSG~ITEM~CLICKED");
    return message;
}

// Filled during static initialisation. Another source file's static initialiser may run earlier
// and find 0 here, so such code has to call ItemClickedMessage() instead.
const UINT kItemClickedMessage = ItemClickedMessage();

namespace {
// The copies the posted messages own until they are handled; one that is never handled (its
// window went first) goes with the process.
std::list<std::unique_ptr<std::string>>& PendingPaths() {
    // No lock guards this list, so packing and taking have to happen on the same thread.
    static std::list<std::unique_ptr<std::string>> paths;
    return paths;
}
}  // namespace

// The address of the stored string serves as the ticket. Each string has its own allocation, so
// its address stays the same while other entries come and go.
LPARAM PackClickedPath(const std::string& path) {
    auto& pending = PendingPaths();
    pending.push_back(std::make_unique<std::string>(path));
    return reinterpret_cast<LPARAM>(pending.back().get());
}

// The lParam is compared with the addresses of the pending copies and is not dereferenced itself,
// so a value that matches none just ends the search: the answer is false and `path` keeps its
// text.
bool TakeClickedPath(LPARAM lParam, std::string& path) {
    auto& pending = PendingPaths();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (reinterpret_cast<LPARAM>(it->get()) != lParam) continue;
        // The text is moved out before the erase, which destroys the string.
        path = std::move(**it);
        pending.erase(it);
        return true;
    }
    return false;
}

}  // namespace kovanta::viewer
