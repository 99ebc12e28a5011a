// The album view's clipboard and drag and drop: pages and cells leave as exchange records in the
// page or image format, and pages, cells and file lists come back in through pastes and drops,
// each change recorded by the document's undo manager and closed as one step by the caller.
//
// Moves (the source pages or cells go once the copy is in place) are honoured only for drags
// this view started: a record from another process names indexes of its own album, never of
// this one, so it is always a copy.

#include <algorithm>

#include "album/albumdoc.h"
#include "album/albummessage.h"
#include "album/albumpage.h"
#include "album/albumservices.h"
#include "album/albumstrings.h"
#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "albumview/albumview.h"
#include "data/ids/kovanta.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/winapi.h"

namespace {

// Which of the view's formats a data object (null: the clipboard) offers.
struct OfferedFormats {
    bool page = false, image = false, files = false;
    bool Any() const { return page || image || files; }
};

OfferedFormats FormatsOf(COleDataObject* data) {
    CAlbumView::EnsureExchangeFormats();
    if (data)
        return {data->IsDataAvailable(CExchangeData::PageFormat()) != FALSE,
                data->IsDataAvailable(CExchangeData::ImageFormat()) != FALSE,
                data->IsDataAvailable(CF_HDROP) != FALSE};
    return {::IsClipboardFormatAvailable(CExchangeData::PageFormat()) != FALSE,
            ::IsClipboardFormatAvailable(CExchangeData::ImageFormat()) != FALSE,
            ::IsClipboardFormatAvailable(CF_HDROP) != FALSE};
}

// The cell an item goes into on `page` at slot `i`: a file of a file list takes the i-th image
// place, anything else slot i (as CAlbumPage::PutItemIntoCell chooses).
CImageItem* TargetCell(const CAlbumPage& page, const CExchangeItem& item, int i) {
    if (i < 0 || i >= page.GetPlaceCount()) return nullptr;
    return item.GetFormat() == CF_HDROP ? page.GetNthImagePlace(i) : page.GetCell(i);
}

}  // namespace

void CAlbumView::EnsureExchangeFormats() {
    if (CExchangeData::PageFormat() == 0 || CExchangeData::ImageFormat() == 0)
        CExchangeData::RegisterFormats();
}

CAlbumCursor CAlbumView::SettledCursor(BOOL keepPage) const {
    CAlbumCursor cursor(m_cursor);
    cursor.AdvanceFromTail(keepPage);
    return cursor;
}

// ---- copying out -----------------------------------------------------------------------------

std::vector<CAlbumView::SelectedCell> CAlbumView::SelectedCells() const {
    std::vector<SelectedCell> cells;
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int p = 0; doc && p < doc->GetPageCount(); ++p) {
        const CAlbumPage* page = doc->GetPage(p);
        for (int c = 0; page && c < page->GetCellCount(); ++c) {
            CImageItem* cell = page->GetCell(c);
            if (cell && cell->TestState(CItem::ST_SEL | CItem::ST_FOC)) cells.push_back({cell, p, c});
        }
    }
    return cells;
}

int CAlbumView::CopySelectedPages(CExchangeData& data) {
    data.Clear();
    data.AddItem(XPID_ALBUM);
    int stored = 0;
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int i = 0; doc && i < doc->GetPageCount(); ++i) {
        CAlbumPage* page = doc->GetPage(i);
        if (!page || !page->TestState(CItem::ST_SEL | CItem::ST_FOC)) continue;
        page->StoreToExchange(&data);
        ++stored;
    }
    if (stored == 0) data.Clear();
    return stored;
}

int CAlbumView::CopySelectedImages(CExchangeData& data, std::vector<CImageItem*>* copied) {
    CAlbumView::EnsureExchangeFormats();
    data.SetFormat(CExchangeData::ImageFormat());
    data.Clear();
    data.AddItem(XPID_ALBUM);
    int stored = 0;
    for (const SelectedCell& selected : SelectedCells()) {
        CImageItem* cell = selected.cell;
        if (!((cell->HasImage() && cell->FileExists()) || cell->IsTextPlace())) continue;
        cell->SetPageIndex(selected.page);
        cell->SetImageIndex(selected.slot);
        cell->SaveProps(&data.AddItem(XPID_IMAGE));
        if (copied) copied->push_back(cell);
        ++stored;
    }
    if (stored == 0) data.Clear();
    return stored;
}

// ---- pasting in ------------------------------------------------------------------------------

CAlbumPage* CAlbumView::InsertPageAt(CExchangeItem* item, int index) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return nullptr;
    index = std::clamp(index, 0, doc->GetPageCount());
    if (!item) {
        // The Add Page dialog, run by the document; cancelled or failed: no page.
        if (!doc->DoCreatePage(this, index)) return nullptr;
    } else {
        auto page = std::make_unique<CAlbumPage>(doc);
        try {
            page->LoadFromItem(item);
        } catch (const std::exception& error) {
            kovanta::AlbumMessageBox(error.what());
            return nullptr;
        }
        doc->InsertPage(this, index, page.release());
    }
    CAlbumPage* page = doc->GetPage(index);
    if (page) page->SetState(CItem::ST_REFRESH, 1);
    RefreshItems();
    return page;
}

CAlbumPage* CAlbumView::GetOrCreateTargetPage(CAlbumCursor& cursor) {
    if (CAlbumPage* page = cursor.GetPage()) return page;
    const int index = std::max(cursor.GetPageIndex(), 0);
    m_dropCursor = CAlbumCursor(this, -1, -1);
    CAlbumPage* page = InsertPageAt(nullptr, index);
    if (page) cursor.SetPageIndex(FindItem(page));
    return page;
}

CImageItem* CAlbumView::FindSourceCell(const CExchangeItem& item) const {
    const CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return nullptr;
    if (const CAlbumPage* page = doc->GetPage(item.GetPageIndex())) {
        CImageItem* cell = page->GetCell(item.GetImageIndex());
        if (cell && cell->GetUniqueId() == item.GetUniqueId()) return cell;
    }
    for (int p = 0; p < doc->GetPageCount(); ++p) {
        const CAlbumPage* page = doc->GetPage(p);
        for (int c = 0; page && c < page->GetCellCount(); ++c) {
            CImageItem* cell = page->GetCell(c);
            if (cell && cell->GetUniqueId() == item.GetUniqueId()) return cell;
        }
    }
    return nullptr;
}

void CAlbumView::SwapIntoSource(CExchangeData& record, int pageIndex, int cellIndex) {
    CAlbumView::EnsureExchangeFormats();
    if (pageIndex < 0 || cellIndex < 0 || record.GetCount() >= 3 ||
        record.GetFormat() != CExchangeData::ImageFormat())
        return;
    const CAlbumDoc* doc = GetAlbumDoc();
    const CAlbumPage* targetPage = doc ? doc->GetPage(pageIndex) : nullptr;
    CImageItem* target = targetPage ? targetPage->GetCell(cellIndex) : nullptr;
    CExchangeItem* moved = record.FindKind(XPID_IMAGE);
    if (!target || !moved) return;
    // The source must be a cell of this album: every index the record names is checked.
    CAlbumPage* sourcePage = doc->GetPage(moved->GetPageIndex());
    if (!sourcePage || !sourcePage->GetCell(moved->GetImageIndex())) return;
    CExchangeItem previous(XPID_IMAGE);
    target->SaveProps(&previous);
    previous.SetFormat(CExchangeData::ImageFormat());
    sourcePage->PutItemIntoCell(&previous, moved->GetImageIndex());
}

int CAlbumView::PastePageRecord(CExchangeData& record, const CAlbumCursor* target) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return 0;
    const CAlbumCursor cursor = target ? *target : SettledCursor(TRUE);
    int pageIndex = std::max(cursor.GetPageIndex(), 0);
    // Cells fill only the pages this paste makes: a record's cells never overwrite a page
    // that was there (such writes would not be recorded for undo).
    CAlbumPage* page = nullptr;
    int cell = 0, inserted = 0;
    for (int i = 0; i < record.GetCount(); ++i) {
        CExchangeItem& item = record.GetAt(i);
        if (item.IsKind(XPID_PAGE)) {
            page = InsertPageAt(&item, pageIndex);
            if (!page) break;
            ++pageIndex;
            ++inserted;
            cell = 0;
        } else if (item.IsKind(XPID_IMAGE) && page) {
            page->SetCellFromItem(&item, cell++);
            page->SetState(CItem::ST_REFRESH, 1);
        }
    }
    doc->RefreshPages(CAlbumDoc::REFRESH_INDEX, 0);
    Invalidate();
    UpdateContainer(TRUE);
    return inserted;
}

int CAlbumView::PastePages(COleDataObject* data, const std::string& albumPath,
                           const CAlbumCursor* target) {
    CAlbumView::EnsureExchangeFormats();
    CExchangeData record(XCHG_FMT_PAGE);
    record.SetFormat(CExchangeData::PageFormat());
    if (!albumPath.empty()) {
        // A file that is missing or no album is told; the clipboard is never a stand-in for it.
        if (!kovanta::FileExists(albumPath)) {
            kovanta::AlbumMessageBox(
                kovanta::StrFormat("\"%s\" %s", kovanta::DisplayName(albumPath).c_str(),
                                   kovanta::AlbumString(IDS_ALBUM_NOT_OPENED).c_str()));
            return 0;
        }
        if (!CExchangeData::IsAlbumFile(albumPath)) {
            kovanta::AlbumMessageBox(
                kovanta::StrFormat("\"%s\"\n%s", kovanta::DisplayName(albumPath).c_str(),
                                   kovanta::AlbumString(IDS_INVALID_ALBUM).c_str()));
            return 0;
        }
        try {
            record.LoadFile(albumPath, TRUE);
        } catch (const std::exception& error) {
            kovanta::AlbumMessageBox(kovanta::StrFormat(
                "\"%s\" %s\n%s", kovanta::DisplayName(albumPath).c_str(),
                kovanta::AlbumString(IDS_ALBUM_NOT_OPENED).c_str(), error.what()));
            return 0;
        }
    } else {
        record.Paste(data);
    }
    return PastePageRecord(record, target);
}

int CAlbumView::PasteImageRecord(CExchangeData& record, const CAlbumCursor* target, BOOL move) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return 0;
    doc->RefreshPages(CAlbumDoc::REFRESH_INDEX, 0);
    CAlbumCursor cursor = target ? *target : SettledCursor(TRUE);
    CAlbumPage* page = GetOrCreateTargetPage(cursor);
    if (!page) return 0;
    int pageIndex = FindItem(page);
    int cell = std::max(cursor.GetImageIndex(), 0);
    if (move) SwapIntoSource(record, pageIndex, cell);
    for (int p = 0; p < doc->GetPageCount(); ++p)
        if (CAlbumPage* each = doc->GetPage(p)) each->SetCellsState(CItem::ST_MARK, FALSE);

    int placed = 0;
    for (int i = 0; i < record.GetCount(); ++i) {
        CExchangeItem& item = record.GetAt(i);
        if (!item.IsKind(XPID_IMAGE)) continue;
        CImageItem* source = FindSourceCell(item);
        if (!TargetCell(*page, item, cell)) {
            // The page is full: one further page through the Add Page dialog; cancelled, the
            // paste ends here and what was placed stays.
            page = InsertPageAt(nullptr, ++pageIndex);
            if (!page) break;
            cell = 0;
            if (!TargetCell(*page, item, cell)) break;
        }
        if (page->PutItemIntoCell(&item, cell)) {
            page->SetState(CItem::ST_REFRESH, 1);
            ++placed;
        }
        if (source) source->SetState(CItem::ST_MARK, 1);
        ++cell;
    }
    doc->RefreshPages(CAlbumDoc::REFRESH_INDEX, 0);
    UpdateContainer(TRUE);
    return placed;
}

int CAlbumView::PasteImages(COleDataObject* data, const CAlbumCursor* target, BOOL move) {
    CExchangeData record(XCHG_FMT_HDROP | XCHG_FMT_IMAGE);
    record.Paste(data);
    return PasteImageRecord(record, target, move);
}

// ---- removing --------------------------------------------------------------------------------

void CAlbumView::DeleteSelectedPages(CAlbumCursor& cursor) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    const int cursorPage = cursor.GetPageIndex();
    for (int i = doc->GetPageCount() - 1; i >= 0; --i) {
        const CAlbumPage* page = doc->GetPage(i);
        if (!page || !page->TestState(CItem::ST_SEL | CItem::ST_FOC)) continue;
        doc->DeletePage(this, i);
        if (i < cursorPage) cursor.MovePage(-1);
    }
    RefreshItems();
    UpdateContainer(TRUE);
}

void CAlbumView::EmptyCells(const std::vector<CImageItem*>& cells) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    for (int p = 0; p < doc->GetPageCount(); ++p) {
        CAlbumPage* page = doc->GetPage(p);
        bool emptied = false;
        for (int c = 0; page && c < page->GetCellCount(); ++c) {
            CImageItem* cell = page->GetCell(c);
            if (!cell || std::find(cells.begin(), cells.end(), cell) == cells.end()) continue;
            doc->ChangeCell(this, p, c, std::string(), FALSE);
            cell->SetFilePath(std::string());
            cell->ResetFileInfo();
            // A text place's content is its text.
            if (cell->IsTextPlace()) cell->SetText(std::string());
            emptied = true;
        }
        if (emptied) InvalidateDocRect(page->GetRect(), TRUE);
    }
}

void CAlbumView::DeleteSelectedCells(DWORD mask) {
    std::vector<CImageItem*> cells;
    for (const SelectedCell& selected : SelectedCells())
        if (mask == 0 || selected.cell->TestState(mask)) cells.push_back(selected.cell);
    EmptyCells(cells);
}

// ---- what the commands ask -------------------------------------------------------------------

BOOL CAlbumView::CanPaste() const {
    return IsActiveView() && FormatsOf(nullptr).Any();
}

BOOL CAlbumView::CanPastePage() const {
    return FormatsOf(nullptr).page;
}

void CAlbumView::PasteFiles() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc || !FormatsOf(nullptr).files) return;
    const int before = doc->GetPageCount();
    doc->StopAlbumWatching();
    const int placed = PasteImages(nullptr, nullptr, FALSE);
    doc->StartAlbumWatching();
    doc->CommitUndo(IDS_UNDO_PASTE_IMAGES, &m_cursor);
    if (placed > 0) CExchangeData::CompleteCut();
    if (doc->GetPageCount() != before) UpdateScrollSizes();
    RefreshItems();
    Invalidate();
    UpdateContainer(TRUE);
    doc->UpdateAlbumList();
}

// ---- drag and drop ---------------------------------------------------------------------------

void CAlbumView::ShowDropFeedback(const CAlbumCursor& target, BOOL pageData) {
    CAlbumCursor cursor(target);
    cursor.ClampToView();
    const DWORD mask = pageData ? (CItem::HT_PAGE | CItem::HT_TAIL)
                                : (CItem::HT_PAGE | CItem::HT_IMAGE);
    if (cursor.CompareTarget(m_feedbackCursor, mask)) return;
    // Images over a page's margin keep the cell they marked.
    if (!pageData && cursor.GetPage() && m_feedbackCursor.GetPage() && cursor.GetImageIndex() < 0)
        return;
    const int count = GetItemCount();
    if (cursor.GetPageIndex() == count && m_feedbackCursor.GetPageIndex() >= count - 1) return;
    // The old mark comes off in the mode it was made in: a page's bar put up by a page drag is
    // not a cell's, whatever data the call that ends the drag names.
    if (CAlbumPage* old = m_feedbackCursor.GetPage())
        old->MarkDropTarget(this, &m_feedbackCursor, FALSE, m_bFeedbackPageData);
    if (CAlbumPage* page = cursor.GetPage()) {
        page->MarkDropTarget(this, &cursor, TRUE, pageData);
        m_dropCursor = cursor;
    }
    m_feedbackCursor = cursor;
    m_bFeedbackPageData = pageData;
}

void CAlbumView::OnBeginDrag(UINT, POINT) {
    kovanta::AlbumAppServices().EnableStatusTracking(FALSE);
    SetViewFlag(VF_DRAGGING, TRUE);
    m_ptPress = CPoint(0, 0);
    if (TestViewFlags(VF_PAGES)) {
        CExchangeData data(XCHG_FMT_PAGE);
        if (CopySelectedPages(data) > 0) data.DragItems(POINT{0, 0});
    } else {
        CExchangeData data(XCHG_FMT_IMAGE);
        if (CopySelectedImages(data) > 0) data.DragItems(POINT{0, 0});
    }
    // A drag that ended elsewhere leaves no mark that a later drop could take for ours.
    SetViewFlag(VF_DRAGGING, FALSE);
    ShowDropFeedback(CAlbumCursor(this, -1, -1), FALSE);
    kovanta::AlbumAppServices().EnableStatusTracking(TRUE);
}

DROPEFFECT CAlbumView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
    return OnDragOver(data, keyState, point);
}

DROPEFFECT CAlbumView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    const OfferedFormats offered = FormatsOf(data);
    if (!data || !offered.Any()) return DROPEFFECT_NONE;
    CAlbumCursor cursor = HitTestCursor(0, point.x, point.y);
    cursor.ClampToView();
    ShowDropFeedback(cursor, offered.page);
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CAlbumView::OnDragLeave() {
    ShowDropFeedback(CAlbumCursor(this, -1, -1), FALSE);
}

BOOL CAlbumView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) {
    // Only a drag of this view may move: read before the drag state ends.
    const BOOL ownDrag = TestViewFlags(VF_DRAGGING) != 0;
    SetViewFlag(VF_DRAGGING, FALSE);
    m_ptPress = CPoint(0, 0);
    ShowDropFeedback(CAlbumCursor(this, -1, -1), FALSE);
    const OfferedFormats offered = FormatsOf(data);
    if (data && offered.page) {
        CExchangeData record(XCHG_FMT_PAGE);
        record.SetFormat(CExchangeData::PageFormat());
        record.Paste(data);
        DropRecord(record, effect, ownDrag);
    } else if (data && (offered.image || offered.files)) {
        CExchangeData record(XCHG_FMT_HDROP | XCHG_FMT_IMAGE);
        record.Paste(data);
        DropRecord(record, effect, ownDrag);
    }
    m_dropCursor = CAlbumCursor(this, -1, -1);
    // The source is told that nothing was dropped: a move inside the album is done here.
    return FALSE;
}

void CAlbumView::DropRecord(CExchangeData& record, DROPEFFECT effect, BOOL ownDrag) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc || record.GetCount() == 0) return;
    EnsureExchangeFormats();
    CAlbumCursor target(m_dropCursor);
    target.AdvanceFromTail(TestViewFlags(VF_IMAGES) != 0);
    const int before = doc->GetPageCount();
    const BOOL move = ownDrag && (effect & (DROPEFFECT_MOVE | DROPEFFECT_LINK)) != 0;
    UINT label = IDS_UNDO_DRAG_IMAGES;
    if (record.GetFormat() == CExchangeData::PageFormat()) {
        PastePageRecord(record, &target);
        // The dragged pages are still selected; the pasted copies are not.
        if (move) DeleteSelectedPages(target);
        label = IDS_UNDO_DRAG_PAGES;
    } else if (record.GetFormat() == CExchangeData::ImageFormat()) {
        PasteImageRecord(record, &target, move);
        if (move) DeleteSelectedCells(CItem::ST_MARK);
    } else {
        PasteImageRecord(record, &target, FALSE);
    }
    doc->CommitUndo(label, &target);
    AfterPagesChanged(before);
    doc->UpdateAlbumList();
    doc->StopAlbumWatching();
    doc->StartAlbumWatching();
    SelectAtCursor(MK_LBUTTON, target, FALSE);
    PostMessage(WM_SETFOCUS);
}

void CAlbumView::AfterPagesChanged(int pageCountBefore) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    doc->RefreshPages(CAlbumDoc::REFRESH_INDEX, 0);
    if (doc->GetPageCount() != pageCountBefore) {
        UpdateScrollSizes();
        UpdateContainer(TRUE);
    }
    RecalcLayout();
    RefreshItems();
    Invalidate();
}
