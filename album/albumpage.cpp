/*
 * Keeps one album page: its cells in slot order, its orientation, and the paper size it takes from
 * its owner. A layout or a page record sets the layout size and the place count; SetCellFromItem
 * then accepts cell records only for slots below that count, so the page record has to be loaded
 * first. Storing goes the same way, the page record before those of its cells. The cells'
 * rectangles share the units of the layout size, and both are scaled together. The rest counts
 * cells, sums up file sizes and finds the cell that a movement command leads to.
 */
#include "album/albumpage.h"

#include "album/albummessage.h"
#include "album/albumstrings.h"
#include "album/exchangedata.h"
#include "album/layout.h"
#include "album/leadexception.h"
#include "album/numbertext.h"
#include "album/pageowner.h"
#include "imaging/error.h"
#include "platform/core/utf8.h"
#include "platform/gdi/crect.h"
#include "sync/isyncmgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kovanta {
std::string LoadAlbumErrorText() {
    return "Load Album Error!";
}
}  // namespace kovanta

// Reset sets the paper to 1.0 by 1.0, so the owner's paper is taken after it; a page without an
// owner keeps the 1.0 by 1.0.
CAlbumPage::CAlbumPage(IPageOwner* owner) {
    SetUniqueId(CImageItem::NextUid());
    Reset();
    owner_ = owner;
    TakePaperFromOwner();
}

CAlbumPage::~CAlbumPage() = default;

// Leaves the cells, the place count, the orientation and the owner alone. The index -1 stands for
// a page that has no position in an album yet.
void CAlbumPage::Reset() {
    SetState(ST_REFRESH, 1);
    layoutSize_ = SIZE{100, 100};
    pageIndex_ = -1;
    imageIndex_ = -1;
    paperWidth_ = 1.0;
    paperHeight_ = 1.0;
    dropCell_ = -1;
    dropShown_ = FALSE;
    dropRight_ = FALSE;
}

void CAlbumPage::PaperForOrientation(double width, double height, BYTE orientation,
                                     double& pageWidth, double& pageHeight) {
    const double longSide = width > height ? width : height;
    const double shortSide = width < height ? width : height;
    pageWidth = orientation ? longSide : shortSide;
    pageHeight = orientation ? shortSide : longSide;
}

void CAlbumPage::TakePaperFromOwner() {
    if (!owner_) return;
    double width = 0, height = 0;
    owner_->GetPaperSize(width, height);
    PaperForOrientation(width, height, orientation_, paperWidth_, paperHeight_);
}

void CAlbumPage::BuildFromLayout(const CLayout* layout, BYTE orientation, IPageOwner* owner) {
    Reset();
    if (owner) owner_ = owner;
    // Must be set before TakePaperFromOwner, which reads it to decide which side is the width.
    orientation_ = orientation;
    TakePaperFromOwner();
    if (!layout) return;
    placeCount_ = layout->GetPlaceCount();
    layoutSize_ = layout->GetSize();
    // The list only grows here: a layout with fewer places leaves the further cells in their
    // slots. New slots start as null pointers, and the loop below fills them.
    if (cells_.size() < std::size_t(placeCount_)) cells_.resize(std::size_t(placeCount_));
    for (int i = 0; i < placeCount_; ++i) {
        const RECT image = layout->GetScaledPlaceRect(i, CLItem::kImage, 1.0, 1.0);
        RECT text = layout->GetScaledPlaceRect(i, CLItem::kText, 1.0, 1.0);
        RECT place;
        UnionRect(&place, &image, &text);
        const UINT kind = layout->GetPlace(i).GetFlags() & CLItem::kKindMask;
        // A place for text alone gives its whole area to the text.
        if (kind == CLItem::kText) text = place;
        auto& cell = cells_[std::size_t(i)];
        // A cell that is already there stays with its content and rectangles; only its kind flags
        // are set anew.
        if (!cell) cell = std::make_unique<CImageItem>(place, image, text);
        cell->SetFlags(0xC00, kind);
    }
}

CImageItem* CAlbumPage::GetCell(int i) const {
    return i >= 0 && i < GetCellCount() ? cells_[std::size_t(i)].get() : nullptr;
}

CImageItem* CAlbumPage::EnsureCell(int i) {
    // No slot is ever left empty: the writer and every count walk all slots.
    while (cells_.size() <= std::size_t(i)) cells_.push_back(std::make_unique<CImageItem>());
    auto& cell = cells_[std::size_t(i)];
    if (!cell) cell = std::make_unique<CImageItem>();
    return cell.get();
}

// `n` counts image places, not slots, because it is decremented only at a cell that has one. With
// the slots text, image, image, n = 1 gives slot 2. A negative `n` finds nothing.
CImageItem* CAlbumPage::GetNthImagePlace(int n) const {
    for (const auto& cell : cells_) {
        if (cell && cell->TestState(ST_HASIMG) && n-- == 0) return cell.get();
    }
    return nullptr;
}

void CAlbumPage::SetPageIndex(int index) {
    // An unchanged index returns before the cells are numbered. Cells added since the last change
    // get their numbers from SetCellFromItem or StoreToExchange.
    if (index == pageIndex_) return;
    SetState(ST_REFRESH, 1);
    pageIndex_ = index;
    for (int i = 0; i < GetCellCount(); ++i) {
        if (CImageItem* cell = GetCell(i)) {
            cell->SetPageIndex(index);
            cell->SetImageIndex(i);
        }
    }
}

std::string CAlbumPage::GetName() const {
    return kovanta::FormatNumbers(kovanta::AlbumString(IDS_PAGE_NAME), {pageIndex_ + 1});
}

// ---- Records ----------------------------------------------------------------------------------

void CAlbumPage::StorePageProps(CExchangeItem* item) const {
    if (!item) return;
    item->GetProp(XPID_LAYOUTSIZE).SetSize(layoutSize_);
    // The orientation is stored as a word from the string table, so IsLandscapeText has to
    // recognise that same word when the record is read.
    item->GetProp(XPID_ORIENTATION)
        .SetStr(kovanta::AlbumString(orientation_ ? IDS_LANDSCAPE : IDS_PORTRAIT));
    item->GetProp(XPID_PLACECOUNT).SetInt(placeCount_);
    item->GetProp(XPID_AUID).SetTriple(int(GetUniqueId()), imageIndex_, pageIndex_);
}

void CAlbumPage::StoreToExchange(CExchangeData* data) {
    if (!data) return;
    StorePageProps(&data->AddItem(XPID_PAGE));
    for (int i = 0; i < GetCellCount(); ++i) {
        CImageItem* cell = GetCell(i);
        if (!cell) continue;
        CExchangeItem& item = data->AddItem(XPID_IMAGE);
        // Both indexes are brought up to date before SaveProps, since the cell may have been added
        // or the page moved after the last numbering.
        cell->SetPageIndex(pageIndex_);
        cell->SetImageIndex(i);
        cell->SaveProps(&item);
    }
}

// Accepts the fixed English word as well as the one from the string table; any other text, the
// empty one included, means portrait.
BOOL CAlbumPage::IsLandscapeText(const std::string& text) {
    return kovanta::AsciiEqualNoCase(text, "Landscape") ||
           kovanta::AsciiEqualNoCase(text, kovanta::AlbumString(IDS_LANDSCAPE));
}

// Scales the layout size and all three rectangles of each cell by one factor, which keeps their
// proportions as long as nothing is clamped. The product is formed in 64 bits: 300,000,000 times
// 10 would overflow 32 bits and becomes 2,147,483,647.
void CAlbumPage::ScaleLayoutUnits(int factor) {
    const auto scale = [factor](LONG v) {
        const long long scaled = (long long)v * factor;
        return LONG(std::clamp<long long>(scaled, INT32_MIN, INT32_MAX));
    };
    const auto scaleRect = [&](RECT r) {
        return RECT{scale(r.left), scale(r.top), scale(r.right), scale(r.bottom)};
    };
    layoutSize_ = SIZE{scale(layoutSize_.cx), scale(layoutSize_.cy)};
    for (auto& cell : cells_) {
        if (!cell) continue;
        for (const UINT kind : {CImageItem::RK_PLACE, CImageItem::RK_IMAGE, CImageItem::RK_TEXT})
            cell->SetRect(scaleRect(cell->GetRect(kind)), kind);
    }
    SetState(ST_REFRESH, 1);
}

void CAlbumPage::LoadFromItem(CExchangeItem* item) {
    if (!item) return;
    // The fields are read in the order size, orientation, place count. A property error ends the
    // reading there, so the later fields keep their earlier values.
    try {
        const SIZE size = item->GetProp(XPID_LAYOUTSIZE).GetSize();
        // Cells are scaled by the inverse of the layout size.
        if (size.cx <= 0 || size.cy <= 0)
            throw CLeadException(kovanta::imaging::kErrorInvalidFormat,
                                 kovanta::LoadAlbumErrorText());
        // Assigned only after the check, so a refused size leaves the old one in place.
        layoutSize_ = size;
        orientation_ = IsLandscapeText(item->GetProp(XPID_ORIENTATION).GetStr()) ? 1 : 0;
        TakePaperFromOwner();
        // A record without a place count keeps the page's present count. A count of 0 is accepted,
        // and SetCellFromItem then refuses every cell.
        if (const CXProp* count = item->GetProps().Find(XPID_PLACECOUNT); count && count->IsSet()) {
            const int places = count->GetInt();
            if (places < 0)
                throw CLeadException(kovanta::imaging::kErrorInvalidFormat,
                                     kovanta::LoadAlbumErrorText());
            placeCount_ = places;
        }
    } catch (const CXProp::CXPropErr&) {
        // What was read stays.
    }
}

BOOL CAlbumPage::SetCellFromItem(CExchangeItem* item, int i) {
    // The bound also limits how far EnsureCell can grow the list.
    if (!item || i < 0 || i >= placeCount_) return FALSE;
    CImageItem* cell = EnsureCell(i);
    cell->LoadProps(item);
    // State and indexes are set after LoadProps, so they hold whatever the record brought with it.
    cell->SetState(ST_SEL | ST_FOC, 0);
    cell->SetPageIndex(pageIndex_);
    cell->SetImageIndex(i);
    return TRUE;
}

BOOL CAlbumPage::PutItemIntoCell(CExchangeItem* item, int i) {
    if (!item || i < 0 || i >= placeCount_) return FALSE;
    // Checked before the owner is called, so a refused item changes neither the cell nor the
    // album.
    if (CImageItem::HasUnusableFileName(*item)) {
        kovanta::AlbumMessageBox(kovanta::InvalidFileNameText());
        return FALSE;
    }
    // A file from the file system goes into the i-th image place, anything else into slot i.
    CImageItem* target =
        item->GetFormat() == CF_HDROP ? GetNthImagePlace(i) : GetCell(i);
    if (!target) return FALSE;
    // For a dropped file `i` counts image places, so the real slot has to be searched for. The
    // loop ends because `target` came from this page's own cells.
    int slot = 0;
    while (GetCell(slot) != target) ++slot;
    // Called before LoadProps, while the cell still holds its old content for the owner to record.
    // `target` is used again afterwards, so the owner must leave the cell object in place.
    if (owner_) owner_->ChangeCell(pageIndex_, slot, std::string(), !item->IsTextPlace());
    target->LoadProps(item);
    target->SetState(ST_SEL | ST_FOC, 0);
    target->SetState(ST_REFRESH, 1);
    return TRUE;
}

// ---- Cells ------------------------------------------------------------------------------------

void CAlbumPage::SetCellsState(UINT mask, BOOL on) {
    for (auto& cell : cells_) {
        if (!cell) continue;
        cell->SetState(mask, on ? 1 : 0);
        // Taking ST_EXISTS away also deselects a cell that has no image.
        if (!on && (mask & ST_EXISTS) && !cell->HasImage()) cell->SetState(ST_SEL, 0);
    }
}

// A cell with neither a text nor an image area is not counted, even when its state matches.
int CAlbumPage::CountCells(UINT mask) const {
    int count = 0;
    for (const auto& cell : cells_) {
        if (!cell || !cell->TestState(mask)) continue;
        // A place with a text area counts as it is, the caption under a photo included; one
        // with only an image area counts for an existing file only when `mask` asks for one.
        if (cell->TestState(ST_HASTXT)) {
            ++count;
        } else if (cell->TestState(ST_HASIMG)) {
            if ((mask & ST_EXISTS) && cell->GetFilePath().empty()) continue;
            ++count;
        }
    }
    return count;
}

// The total covers all cells, selected or not. A selected cell without an image raises the count
// but adds 0 bytes. `lastSelected` becomes -1 when nothing is selected, and null outputs are
// skipped.
void CAlbumPage::GetImageStats(int* count, double* selectedBytes, double* totalBytes,
                               int* lastSelected) const {
    int selected = 0;
    double selectedSize = 0, totalSize = 0;
    int last = -1;
    for (int i = 0; i < GetCellCount(); ++i) {
        const CImageItem* cell = GetCell(i);
        if (!cell) continue;
        const double size = cell->HasImage() ? cell->GetFileSize() : 0.0;
        totalSize += size;
        if (cell->IsSelected()) {
            ++selected;
            selectedSize += size;
            last = i;
        }
    }
    if (count) *count = selected;
    if (selectedBytes) *selectedBytes = selectedSize;
    if (totalBytes) *totalBytes = totalSize;
    if (lastSelected) *lastSelected = last;
}

void CAlbumPage::RecheckCellFiles() {
    for (auto& cell : cells_) {
        if (cell) cell->CheckFile();
    }
}

void CAlbumPage::AddPathsToSyncMgr(ISyncMgr* mgr) const {
    if (!mgr) return;
    for (const auto& cell : cells_) {
        if (!cell) continue;
        const std::string path = cell->GetFilePath();
        if (!path.empty()) mgr->Add(path.c_str());
    }
    // Called once after all paths have been added, and also when there were none.
    mgr->Publish();
}

// Returns the index of the cell that the command leads to, or `start` when no cell qualifies. On a
// page without cells the result is 0, which names no cell, so callers must check it.
int CAlbumPage::FindNeighbourCell(int start, UINT command) const {
    const int count = GetCellCount();
    if (start < 0 || start >= count) {
        start = 0;
        // Without a valid start there is no direction to go in, so a directional command becomes a
        // search for the first cell. The range test relies on the command ids lying together.
        if (command >= ID_IMAGE_LEFT && command <= ID_IMAGE_DOWN) command = ID_IMAGE_START;
    }
    const CImageItem* from = GetCell(start);
    if (!from) return start;
    const RECT c = from->GetRect(CImageItem::RK_PLACE);
    const float width = float(layoutSize_.cx);
    const float height = float(layoutSize_.cy);

    // The strip beside the start cell in the command's direction, and the point distances in
    // it are measured from.
    RECT strip = {0, 0, 0, 0};
    POINT ref = {c.left, c.top};
    switch (command) {
        case ID_IMAGE_LEFT:
            strip = RECT{0, c.top, c.left, c.bottom};
            break;
        case ID_IMAGE_RIGHT:
            strip = RECT{c.right, c.top, layoutSize_.cx, c.bottom};
            // Distances to the right run from the start cell's right edge: with that edge at 40
            // and a neighbour's left edge at 50 on the same top, the distance is 10.
            ref = POINT{c.right, c.top};
            break;
        case ID_IMAGE_UP:
        case ID_IMAGE_TOP:
            strip = RECT{c.left, 0, c.right, c.top};
            break;
        case ID_IMAGE_DOWN:
        case ID_IMAGE_BOTTOM:
            strip = RECT{c.left, c.bottom, c.right, layoutSize_.cy};
            ref = POINT{c.left, c.bottom};
            break;
        default:
            break;
    }

    // A distance counts only when it is greater than 1.0: a cell at the origin (or touching the
    // reference point) is where the search stands, not a step away. Running minima start at the
    // page's longer side, so a cell farther than that never counts; ties keep the lower index.
    constexpr float kMinDistance = 1.0f;
    const float longest = float(std::max(layoutSize_.cx, layoutSize_.cy));
    float nearOrigin = longest, nearEnd = longest, nearStrip = longest, farStrip = kMinDistance;
    int originIndex = start, endIndex = start, nearIndex = start, farIndex = start;
    for (int i = 0; i < count; ++i) {
        const CImageItem* cell = GetCell(i);
        if (!cell) continue;
        const RECT p = cell->GetRect(CImageItem::RK_PLACE);
        const float toOrigin = std::hypot(float(p.left), float(p.top));
        if (toOrigin > kMinDistance && toOrigin < nearOrigin) {
            nearOrigin = toOrigin;
            originIndex = i;
        }
        // Measured between the bottom right corners of cell and page: on a 100 by 100 layout, a
        // cell ending at 97, 96 is hypot(3, 4) = 5 away.
        const float toEnd = std::hypot(width - float(p.right), height - float(p.bottom));
        if (toEnd > kMinDistance && toEnd < nearEnd) {
            nearEnd = toEnd;
            endIndex = i;
        }
        RECT common;
        // A cell needs to share only some area with the strip, so one that is not aligned with the
        // start cell counts too. For ID_IMAGE_START and ID_IMAGE_END the strip is empty and
        // nothing passes.
        if (i == start || !IntersectRect(&common, &strip, &p)) continue;
        const float d = std::hypot(float(p.left - ref.x), float(p.top - ref.y));
        if (d <= kMinDistance) continue;
        if (d < nearStrip) {
            nearStrip = d;
            nearIndex = i;
        }
        if (d > farStrip) {
            farStrip = d;
            farIndex = i;
        }
    }
    // Up and top search the same strip but take the nearest and the farthest cell, as down and
    // bottom do. With three stacked cells whose tops are at 0, 40 and 80 on a 100 by 120 layout,
    // starting from the last, the distances are 80 and 40: up gives index 1, top gives index 0.
    switch (command) {
        case ID_IMAGE_START:
            return originIndex;
        case ID_IMAGE_END:
            return endIndex;
        case ID_IMAGE_TOP:
        case ID_IMAGE_BOTTOM:
            return farIndex;
        default:
            return nearIndex;
    }
}
