/*
 * Keeps a position in the album as a page number and a cell number and looks both up through the
 * view at each use, so it holds no pointer to a page or cell. The two snapshots are copies of item
 * flags: UpdateStates takes them, and TestState, IsPageMode and CompareTarget read them instead of
 * the live flags, so they can lag behind the items. ClampToView turns a place behind the last page
 * into that page plus a tail mark, and AdvanceFromTail turns the mark back into a page number.
 * Navigate works on a copy and leaves its own cursor unmoved.
 */
#include "album/albumcursor.h"

#include "album/albumpage.h"
#include "album/imageitem.h"
#include "platform/core/strformat.h"

#include <algorithm>
#include <cstdlib>

CAlbumCursor::CAlbumCursor() {
    Reset();
}

CAlbumCursor::CAlbumCursor(IAlbumItemList* view, POINT point) {
    Reset();
    view_ = view;
    SetAnchorPoint(point);
}

CAlbumCursor::CAlbumCursor(IAlbumItemList* view, int page, int cell) {
    Reset();
    view_ = view;
    SetImageIndex(cell);
    SetPageIndex(page);
    // Set by hand so that IsPageMode holds as soon as the page exists, although mode_ stays
    // HT_IMAGE.
    pageSnapshot_ |= HT_PAGE;
}

CAlbumCursor::CAlbumCursor(const CAlbumCursor& other)
    : CItem(),
      view_(other.view_),
      pageSnapshot_(other.pageSnapshot_),
      cellSnapshot_(other.cellSnapshot_),
      selCount_(other.selCount_),
      mode_(other.mode_) {
    // These three are inherited members, so they cannot stand in the initializer list.
    imageIndex_ = other.imageIndex_;
    pageIndex_ = other.pageIndex_;
    anchor_ = other.anchor_;
}

void CAlbumCursor::Reset() {
    view_ = nullptr;
    mode_ = HT_IMAGE;
    pageIndex_ = -1;
    imageIndex_ = -1;
    anchor_ = POINT{0, 0};
    pageSnapshot_ = 0;
    cellSnapshot_ = 0;
    selCount_ = 0;
}

void CAlbumCursor::SetImageIndex(int index) {
    imageIndex_ = index < -1 ? 0 : index;
}

void CAlbumCursor::SetPageIndex(int index) {
    if (index < -1) index = 0;
    // With 3 pages a request for 7 becomes 3, where GetPage gives nullptr. Without a view there is
    // no upper limit, so view_ has to be set first.
    if (view_) index = std::min(index, view_->GetItemCount());
    pageIndex_ = index;
}

CAlbumPage* CAlbumCursor::GetPage() const {
    return view_ ? view_->GetItem(pageIndex_) : nullptr;
}

CImageItem* CAlbumCursor::GetCell() const {
    CAlbumPage* page = GetPage();
    return page ? page->GetCell(imageIndex_) : nullptr;
}

CItem* CAlbumCursor::GetCurrentItem() const {
    if (mode_ == HT_PAGE) return GetPage();
    return GetCell();
}

DWORD CAlbumCursor::TestState(DWORD mask, DWORD mode) const {
    if (mode == 0) mode = mode_;
    // When mode has both bits, the page answers.
    if (mode & HT_PAGE) return pageSnapshot_ & mask;
    if (mode & HT_IMAGE) return cellSnapshot_ & mask;
    return 0;
}

BOOL CAlbumCursor::IsPageMode() const {
    return GetPage() && (pageSnapshot_ & HT_PAGE);
}

BOOL CAlbumCursor::IsNearStart(POINT point) const {
    const int dx = std::abs(point.x - anchor_.x);
    const int dy = std::abs(point.y - anchor_.y);
    // The larger offset decides: (5, -5) is still near, (6, 0) is not.
    return std::max(dx, dy) < 6;
}

BOOL CAlbumCursor::CompareTarget(const CAlbumCursor& other, DWORD mask) const {
    // A cell number means something only together with its page: cell 2 of page 0 and cell 2 of
    // page 1 are different targets.
    if (mask & HT_IMAGE) mask |= HT_PAGE;
    const bool samePage = pageIndex_ == other.pageIndex_;
    const bool sameCell = imageIndex_ == other.imageIndex_;
    const int dx = std::abs(anchor_.x - other.anchor_.x);
    const int dy = std::abs(anchor_.y - other.anchor_.y);
    const bool farApart = std::max(dx, dy) > 10;
    const bool sameTailPage =
        !(mask & HT_PAGE) || (pageSnapshot_ & HT_TAIL) == (other.pageSnapshot_ & HT_TAIL);
    const bool sameTailCell =
        !(mask & HT_IMAGE) || (cellSnapshot_ & HT_TAIL) == (other.cellSnapshot_ & HT_TAIL);
    bool result = true;
    if (mask & HT_IMAGE) result = result && sameCell;
    if (mask & HT_PAGE) result = result && samePage;
    // This bit asks for a difference, not a match: the anchors must lie more than 10 apart on one
    // axis, so 10 fails and 11 passes.
    if (mask & 0x800000) result = result && farApart;
    if (mask & HT_TAIL) result = result && sameTailPage && sameTailCell;
    return result;
}

// With mode 0 or without a view this returns the count stored by an earlier call.
int CAlbumCursor::GetSelCount(DWORD mode) {
    if (mode && view_) {
        if (mode & HT_PAGE) {
            selCount_ = view_->CountSelectedPages(ST_SEL | ST_FOC);
        } else if (mode & HT_IMAGE) {
            // Selection bits only: whether a cell's file exists says nothing about selection.
            selCount_ = view_->CountSelectedCells(ST_SEL | ST_FOC);
        }
    }
    return selCount_;
}

std::string CAlbumCursor::Format() {
    const std::string pageKind = GetPage() ? GetKindText(pageSnapshot_) : std::string();
    const std::string cellKind = GetCell() ? GetKindText(cellSnapshot_) : std::string();
    text_ = kovanta::StrFormat("%s{pg%d (%s) im%d (%s)}", mode_ == HT_PAGE ? "PAGE" : "IMAGE",
                               pageIndex_, pageKind.c_str(), imageIndex_, cellKind.c_str());
    return text_;
}

void CAlbumCursor::MovePage(int delta) {
    const int count = view_ ? view_->GetItemCount() : 0;
    pageIndex_ = std::clamp(pageIndex_ + delta, 0, count);
}

// With modeMask 0 only the current target changes; otherwise page and cell can both change in one
// call. The snapshots are not refreshed here.
void CAlbumCursor::SetItemState(DWORD mask, int on, DWORD modeMask) {
    if (modeMask == 0) {
        if (CItem* item = GetCurrentItem()) item->SetState(mask, on);
        return;
    }
    if (modeMask & HT_IMAGE) {
        if (CImageItem* cell = GetCell()) cell->SetState(mask, on);
    }
    if (modeMask & HT_PAGE) {
        if (CAlbumPage* page = GetPage()) page->SetState(mask, on);
    }
}

void CAlbumCursor::UpdateStates() {
    CAlbumPage* page = GetPage();
    CImageItem* cell = GetCell();
    // Replaced whole: bits set by hand, such as the tail mark, are lost unless the item carries
    // them itself.
    pageSnapshot_ = page ? page->GetFlags() : 0;
    cellSnapshot_ = cell ? cell->GetFlags() : 0;
}

void CAlbumCursor::ClampToView() {
    const int count = view_ ? view_->GetItemCount() : 0;
    // With 3 pages, position 3 becomes page 2 with the tail mark and no cell.
    if (pageIndex_ < count) return;
    pageIndex_ = count - 1;
    imageIndex_ = -1;
    pageSnapshot_ |= HT_TAIL;
    mode_ = HT_PAGE;
}

void CAlbumCursor::AdvanceFromTail(BOOL keepPage) {
    if (IsPageMode() && keepPage) return;
    if (!(pageSnapshot_ & HT_TAIL)) return;
    const int count = view_ ? view_->GetItemCount() : 0;
    // The reverse of ClampToView: a tail mark on page 2 of 3 gives 3, one on page 0 gives 1.
    SetPageIndex(pageIndex_ >= count - 1 ? count : pageIndex_ + 1);
}

int CAlbumCursor::OnNavigate(UINT command, BOOL wrap) const {
    const int p = pageIndex_;
    if (!view_) return p;
    const int n = view_->GetItemCount();
    if (n == 0) return -1;
    int wrapped = p;
    int clamped = p;
    switch (command) {
        case ID_PAGE_NEXT:
            // With 3 pages, next from page 2 wraps to (2 + 3 + 1) % 3 = 0 but clamps to 2.
            wrapped = (p + n + 1) % n;
            clamped = std::min(p + 1, n - 1);
            break;
        case ID_PAGE_PREV:
            wrapped = (p + n - 1) % n;
            clamped = std::max(p - 1, 0);
            break;
        case ID_PAGE_FIRST:
            wrapped = clamped = 0;
            break;
        case ID_PAGE_LAST:
            wrapped = clamped = n - 1;
            break;
        default:
            break;
    }
    return wrap ? wrapped : clamped;
}

CAlbumCursor CAlbumCursor::Navigate(UINT command, BOOL wrap) const {
    CAlbumCursor copy(*this);
    if (!view_) return copy;
    const int newPage = OnNavigate(command, wrap);
    copy.pageIndex_ = newPage;
    if (CAlbumPage* page = copy.GetPage()) {
        copy.imageIndex_ = page->FindNeighbourCell(imageIndex_, command);
        // This changes the page itself, not the copy, and comes before UpdateStates so that the
        // copy's snapshot shows it.
        page->SetFlags(HT_MASK, HT_ITEM | HT_PAGE);
        // On a new page the neighbour cell just found is dropped and the page becomes the target.
        if (newPage != pageIndex_) {
            copy.imageIndex_ = -1;
            copy.mode_ = HT_PAGE;
        }
        copy.UpdateStates();
    }
    return copy;
}
