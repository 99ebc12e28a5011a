/*
 * Two buffers, each the other's partner, hold the steps for undo and for redo. Records gather in a
 * buffer's pending list until PushSnapshot packs them into one block; ApplyTop unpacks the newest
 * block into that same list and restores it, while the partner records the present state and then
 * commits it as its own step. A document must be set before a step can be applied. Because the
 * list serves both recording and replay, ApplyTop leaves it empty, and records not yet committed
 * do not outlive it.
 */
#include "album/undomanager.h"

#include "album/albumdoc.h"
#include "album/albummessage.h"
#include "album/albumpage.h"
#include "album/albumstrings.h"
#include "album/imageitem.h"
#include "album/numbertext.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winmsg.h"

#include <algorithm>
#include <memory>

// ---- CUndoBuffer ----------------------------------------------------------------------------

CUndoBuffer::CUndoBuffer(std::string description, std::string menuFormat)
    : initialText_(description),
      description_(std::move(description)),
      menuFormat_(std::move(menuFormat)) {}

// A text id of 0, or one whose string comes back empty, falls back to the text given to the
// constructor.
std::string CUndoBuffer::EmptyText() const {
    if (emptyTextId_ != 0) {
        std::string text = kovanta::AlbumString(emptyTextId_);
        if (!text.empty()) return text;
    }
    return initialText_;
}

// The label is copied when the step is committed, so it has to be set before PushSnapshot. It is
// not reset by the commit: a later step without its own SetText carries the same label.
void CUndoBuffer::SetText(int id, int a, int b) {
    if (id < 0) return;
    if (id == 0) {
        description_ = EmptyText();
        return;
    }
    description_ = kovanta::FormatNumbers(kovanta::AlbumString(UINT(id)), {a, b});
}

// The brackets belong to the placeholder and go with it: "&Undo [%s] \tCtrl+Z" with the label
// "Rotate" gives "&Undo Rotate \tCtrl+Z".
std::string CUndoBuffer::GetMenuText() const {
    if (snapshots_.empty()) return EmptyText();
    std::string text = menuFormat_;
    const std::size_t at = text.find("[%s]");
    if (at != std::string::npos) text.replace(at, 4, description_);
    return text;
}

void CUndoBuffer::AddCellRecord(CImageItem* cell, UINT kind) {
    if (!cell) return;
    CExchangeItem& record = pending_.AddItem(XPID_IMAGE);
    cell->SaveProps(&record);
    record.GetProp(XPID_OPID).SetInt(INT(kind));
    record.SetChangeKind(kind);
    PostUndoChange();
}

// The cells are recorded before their page because replay runs backwards. For a page of three
// cells the records are cell 0, 1, 2, page; a deleted page is thus inserted first and its cells
// are filled in afterwards.
void CUndoBuffer::AddPageRecord(CAlbumPage* page, UINT kind) {
    if (!page) return;
    for (int i = 0; i < page->GetCellCount(); ++i) {
        CImageItem* cell = page->GetCell(i);
        if (!cell) continue;
        cell->SetPageIndex(page->GetPageIndex());
        cell->SetImageIndex(i);
        CExchangeItem& record = pending_.AddItem(XPID_IMAGE);
        cell->SaveProps(&record);
        record.GetProp(XPID_OPID).SetInt(INT(kind));
        record.SetChangeKind(kind);
    }
    CExchangeItem& record = pending_.AddItem(XPID_PAGE);
    page->StorePageProps(&record);
    record.SetPageIndex(page->GetPageIndex());
    record.GetProp(XPID_OPID).SetInt(INT(kind));
    record.SetChangeKind(kind);
    PostUndoChange();
}

void CUndoBuffer::PushSnapshot() {
    if (pending_.GetCount() == 0) return;
    pending_.SetFormat(CExchangeData::PageFormat());
    // This item holds nothing to restore; ApplyTop passes over it. It is added after the count
    // check, so it cannot make a step on its own.
    pending_.AddItem(XPID_ALBUM);
    UndoSnapshot snapshot;
    snapshot.block = pending_.SaveToGlobal();
    snapshot.label = description_;
    snapshot.cursorCell = cursorCell_;
    snapshot.cursorPage = cursorPage_;
    snapshots_.push_back(std::move(snapshot));
    pending_.Clear();
}

void CUndoBuffer::Clear() {
    pending_.Clear();
    SetText(0, 0, 0);
    cursorCell_ = -1;
    cursorPage_ = -1;
    snapshots_.clear();
}

BOOL CUndoBuffer::ApplyTop() {
    if (!doc_) {
        kovanta::AlbumMessageBox("m_pDoc not Set!");
        return FALSE;
    }
    if (snapshots_.empty() || snapshots_.back().block.empty()) return FALSE;

    // The partner gets this step's label and cursor before both are overwritten below, since its
    // PushSnapshot copies them. With the steps A and B, undoing B gives redo the label B and
    // leaves A as the label here.
    if (partner_) {
        partner_->SetStepCursor(cursorCell_, cursorPage_);
        partner_->description_ = description_;
    }
    const UndoSnapshot& top = snapshots_.back();
    cursorCell_ = top.cursorCell;
    cursorPage_ = top.cursorPage;
    if (snapshots_.size() > 1) description_ = snapshots_[snapshots_.size() - 2].label;

    pending_.LoadFromGlobal(top.block);
    int maxPage = -1;
    for (int i = pending_.GetCount() - 1; i >= 0; --i) {
        CExchangeItem& record = pending_.GetAt(i);
        if (record.IsKind(XPID_IMAGE)) {
            ApplyCellRecord(record);
        } else if (record.IsKind(XPID_PAGE)) {
            ApplyPageRecord(record);
        } else {
            continue;
        }
        maxPage = std::max(maxPage, record.GetPageIndex());
    }
    if (maxPage >= 0) {
        for (int p = maxPage; p < doc_->GetPageCount(); ++p) {
            if (CAlbumPage* page = doc_->GetPage(p)) page->SetState(CItem::ST_REFRESH, 1);
        }
    }
    snapshots_.pop_back();
    pending_.Clear();
    if (partner_) partner_->PushSnapshot();
    PostUndoChange();
    return TRUE;
}

// Cell records of an inserted page are skipped: replaying that page's own record has already
// deleted it, and the index may now name another page.
void CUndoBuffer::ApplyCellRecord(CExchangeItem& record) {
    CAlbumPage* page = doc_->GetPage(record.GetPageIndex());
    if (!page) return;
    const UINT kind = record.GetChangeKind();
    if (kind != XCHG_IMAGE_CHG && kind != XCHG_PAGE_DEL) return;
    // The present cell must be recorded before SetCellFromItem overwrites it, or the inverse step
    // would hold the restored state.
    if (CImageItem* cell = page->GetCell(record.GetImageIndex()); cell && partner_)
        partner_->AddCellRecord(cell, XCHG_IMAGE_CHG);
    page->SetCellFromItem(&record, record.GetImageIndex());
    page->SetState(CItem::ST_REFRESH, 1);
}

void CUndoBuffer::ApplyPageRecord(CExchangeItem& record) {
    switch (record.GetChangeKind()) {
        case XCHG_PAGE_DEL: {
            auto page = std::make_unique<CAlbumPage>(doc_);
            page->LoadFromItem(&record);
            CAlbumPage* inserted = page.get();
            doc_->InsertPageAt(record.GetPageIndex(), page.release());
            if (partner_) partner_->AddPageRecord(inserted, XCHG_PAGE_INS);
            inserted->SetState(CItem::ST_REFRESH, 1);
            break;
        }
        case XCHG_PAGE_INS: {
            CAlbumPage* page = doc_->GetPage(record.GetPageIndex());
            if (!page) return;
            // Recorded while the page still exists; after DeletePageAt its cells could no longer
            // be saved.
            if (partner_) partner_->AddPageRecord(page, XCHG_PAGE_DEL);
            doc_->DeletePageAt(record.GetPageIndex());
            // The pages after it take their new numbers at once: a later record of this step names
            // a page by the number it has after this deletion.
            doc_->RefreshPages(CAlbumDoc::REFRESH_INDEX, record.GetPageIndex());
            break;
        }
        default:
            break;
    }
}

// Posted rather than sent, so a receiver runs from its message loop and not in the middle of a
// change. The message number is registered once; 0 means that registration failed.
void CUndoBuffer::PostUndoChange() {
    static const UINT message = ::RegisterWindowMessage("UNDO~CHANGE");
    if (message != 0) ::PostMessage(HWND_BROADCAST, message, 0, 0);
}

// ---- CUndoManager ---------------------------------------------------------------------------

CUndoManager::CUndoManager()
    : undo_("Undo buffer empty", "&Undo [%s] \tCtrl+Z"),
      redo_("Redo buffer empty", "&Redo [%s] \tCtrl+Y") {
    undo_.SetPartner(&redo_);
    redo_.SetPartner(&undo_);
}

// Steps already recorded are kept; ClearAll is what drops them.
void CUndoManager::SetDocument(CAlbumDoc* doc) {
    doc_ = doc;
    undo_.SetDocument(doc);
    redo_.SetDocument(doc);
}

void CUndoManager::SetEmptyTexts(UINT undoId, UINT redoId) {
    undo_.SetEmptyTextId(undoId);
    redo_.SetEmptyTextId(redoId);
}

// A new change ends the redo chain, whose steps build on the state before it. Calls with `commit`
// FALSE followed by one with TRUE form a single step. Replay records straight into the partner
// buffer instead of coming through here, so redoing one step keeps the remaining ones.
void CUndoManager::RecordCell(CImageItem* cell, UINT kind, BOOL commit) {
    if (redo_.GetStepCount() > 0) redo_.Clear();
    undo_.AddCellRecord(cell, kind);
    if (commit) undo_.PushSnapshot();
}

void CUndoManager::RecordPage(CAlbumPage* page, UINT kind, BOOL commit) {
    if (redo_.GetStepCount() > 0) redo_.Clear();
    undo_.AddPageRecord(page, kind);
    if (commit) undo_.PushSnapshot();
}

void CUndoManager::ClearAll() {
    undo_.Clear();
    redo_.Clear();
}

// TRUE whether or not a step was applied; IsUndoEmpty tells beforehand if there is one.
BOOL CUndoManager::Undo() {
    undo_.ApplyTop();
    return TRUE;
}

BOOL CUndoManager::Redo() {
    redo_.ApplyTop();
    return TRUE;
}
