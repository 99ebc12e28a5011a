// CAlbumCursor: a position in the album as the album view sees it: a page, optionally a cell of
// it, and whether the page itself or the cell is the target. The view keeps one as its current
// position, makes temporary ones for mouse hits and drag targets, moves them with the page and
// cell navigation commands and compares them to see whether a drag target changed. The cursor
// reads pages and cells through the view's item list and owns nothing.
#pragma once

#include "album/item.h"
#include "platform/core/wintypes.h"

#include <string>

class CAlbumPage;
class CImageItem;

// Page navigation commands.
enum : UINT {
    ID_PAGE_NEXT = 32906,
    ID_PAGE_PREV = 32907,
    ID_PAGE_FIRST = 32908,
    ID_PAGE_LAST = 32909
};

// What the cursor needs of the album view: its item list (the album's pages) and the counts of
// selected pages and cells.
class IAlbumItemList {
public:
    virtual int GetItemCount() const = 0;
    // Item i (a page), nullptr out of range.
    virtual CAlbumPage* GetItem(int i) const = 0;
    // The pages with at least one bit of `mask` set.
    virtual int CountSelectedPages(DWORD mask) const = 0;
    // The sum over the pages of the page's CountCells(mask).
    virtual int CountSelectedCells(DWORD mask) const = 0;

protected:
    ~IAlbumItemList() = default;
};

class CAlbumCursor : public CItem {
public:
    CAlbumCursor();
    CAlbumCursor(IAlbumItemList* view, POINT point);
    CAlbumCursor(IAlbumItemList* view, int page, int cell);
    // The copy's own flags start at 0 and its text empty.
    CAlbumCursor(const CAlbumCursor& other);
    CAlbumCursor& operator=(const CAlbumCursor& other) = default;
    ~CAlbumCursor() override = default;

    DWORD IsSelected() const override { return TestState(ST_SEL | ST_FOC, 0); }
    // Below -1 counts as 0.
    void SetImageIndex(int index) override;
    // Below -1 counts as 0; at most the view's item count (the place past the last page).
    void SetPageIndex(int index) override;

    IAlbumItemList* GetView() const { return view_; }
    CAlbumPage* GetPage() const;
    CImageItem* GetCell() const;
    CItem* GetCurrentItem() const;
    DWORD GetPageSnapshot() const { return pageSnapshot_; }
    DWORD GetCellSnapshot() const { return cellSnapshot_; }
    void SetPageSnapshot(DWORD flags) { pageSnapshot_ = flags; }
    void SetCellSnapshot(DWORD flags) { cellSnapshot_ = flags; }
    void SetMode(DWORD mode) { mode_ = mode; }

    // Mode 0 is the cursor's own mode.
    DWORD TestState(DWORD mask, DWORD mode) const;
    using CItem::TestState;
    BOOL IsPageMode() const;
    DWORD GetModeFlags(DWORD mask = 0) const { return mask ? (mode_ & mask) : mode_; }
    // Whether `point` is still within the square where a drag does not start yet.
    BOOL IsNearStart(POINT point) const;
    BOOL CompareTarget(const CAlbumCursor& other, DWORD mask) const;
    int GetSelCount(DWORD mode);
    std::string Format();

    void Reset();
    void MovePage(int delta);
    void SetItemState(DWORD mask, int on, DWORD modeMask);
    void UpdateStates();
    void ClampToView();
    void AdvanceFromTail(BOOL keepPage);
    int OnNavigate(UINT command, BOOL wrap) const;
    CAlbumCursor Navigate(UINT command, BOOL wrap) const;

private:
    IAlbumItemList* view_ = nullptr;
    DWORD pageSnapshot_ = 0;
    DWORD cellSnapshot_ = 0;
    int selCount_ = 0;
    std::string text_;
    DWORD mode_ = HT_IMAGE;
};
