// CUndoManager: unlimited undo and redo of album changes. Before a change the document records
// the old state of the page or cell as exchange records; the commit of a user action turns its
// records into one snapshot in the binary record form, labelled with the action's name. Undo
// restores the newest snapshot (records last to first) and records the inverse into the redo
// buffer; redo does the same the other way. After every record and every step "UNDO~CHANGE" is
// posted to this process's top-level windows, so that the main frame updates its buttons.
#pragma once

#include "album/exchangedata.h"
#include "platform/core/wintypes.h"

#include <string>
#include <vector>

class CAlbumDoc;
class CAlbumPage;
class CImageItem;

struct UndoSnapshot {
    std::string block;  // the records in the binary record form
    DWORD reserved = 0;
    std::string label = "Undo ";
    int cursorCell = -1;
    int cursorPage = -1;
};

class CUndoBuffer {
public:
    // `menuFormat` holds the placeholder "[%s]" for the step's label.
    CUndoBuffer(std::string description, std::string menuFormat);
    virtual ~CUndoBuffer() = default;
    CUndoBuffer(const CUndoBuffer&) = delete;
    CUndoBuffer& operator=(const CUndoBuffer&) = delete;

    void SetPartner(CUndoBuffer* partner) { partner_ = partner; }
    void SetDocument(CAlbumDoc* doc) { doc_ = doc; }
    void SetEmptyTextId(UINT id) { emptyTextId_ = id; }

    // Nothing for a negative id; else the label := string `id` (the empty text for 0) with the
    // two numbers put in.
    void SetText(int id, int a, int b);
    const std::string& GetDescription() const { return description_; }
    // The empty text without a step, else the menu format with the label in place of "[%s]".
    std::string GetMenuText() const;
    void SetStepCursor(int cell, int page) {
        cursorCell_ = cell;
        cursorPage_ = page;
    }
    int GetCursorCell() const { return cursorCell_; }
    int GetCursorPage() const { return cursorPage_; }

    void AddCellRecord(CImageItem* cell, UINT kind);
    void AddPageRecord(CAlbumPage* page, UINT kind);
    int GetPendingCount() const { return pending_.GetCount(); }
    int GetStepCount() const { return int(snapshots_.size()); }
    const UndoSnapshot* GetTop() const { return snapshots_.empty() ? nullptr : &snapshots_.back(); }

    // The pending records become the newest step; nothing without a pending record.
    void PushSnapshot();
    void Clear();
    // Restores the newest step and makes its inverse the partner's newest step.
    virtual BOOL ApplyTop();

    static void PostUndoChange();

private:
    void ApplyCellRecord(CExchangeItem& record);
    void ApplyPageRecord(CExchangeItem& record);
    std::string EmptyText() const;

    CExchangeData pending_;
    std::vector<UndoSnapshot> snapshots_;
    CUndoBuffer* partner_ = nullptr;
    CAlbumDoc* doc_ = nullptr;
    UINT emptyTextId_ = 0;
    std::string initialText_;
    std::string description_;
    std::string menuFormat_;
    int cursorCell_ = -1;
    int cursorPage_ = -1;
};

class CUndoManager {
public:
    CUndoManager();
    virtual ~CUndoManager() = default;
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    void SetDocument(CAlbumDoc* doc);
    void SetEmptyTexts(UINT undoId, UINT redoId);

    void RecordCell(CImageItem* cell, UINT kind, BOOL commit);
    void RecordPage(CAlbumPage* page, UINT kind, BOOL commit);
    void SetUndoText(int id, int a, int b) { undo_.SetText(id, a, b); }
    void Commit() { undo_.PushSnapshot(); }
    void ClearAll();
    virtual BOOL Undo();
    virtual BOOL Redo();

    BOOL IsUndoEmpty() const { return undo_.GetStepCount() == 0; }
    BOOL IsRedoEmpty() const { return redo_.GetStepCount() == 0; }
    std::string GetUndoMenuText() const { return undo_.GetMenuText(); }
    std::string GetRedoMenuText() const { return redo_.GetMenuText(); }
    CUndoBuffer& GetUndoBuffer() { return undo_; }
    CUndoBuffer& GetRedoBuffer() { return redo_; }
    const CUndoBuffer& GetStepCursor() const { return undo_; }

private:
    CUndoBuffer undo_;
    CUndoBuffer redo_;
    CAlbumDoc* doc_ = nullptr;
};
