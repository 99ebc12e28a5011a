/*
 * Reads page layouts from a data file, draws a small bitmap for each that has places, and fills a
 * list control with those that pass the filters. Loading runs from a path through AddLayouts into
 * layouts_; CreatePreviews then fills previews_ and tells each layout its position there.
 * AttachList puts those bitmaps into an image list and calls FillList, which inserts a row for
 * each layout that IsShown accepts. The previews must therefore exist before the first AttachList,
 * and the layouts must outlive the rows that point to them.
 */
#include "album/layoutlist.h"

#include "album/albummessage.h"
#include "album/albumstrings.h"
#include "album/exchangedata.h"
#include "album/numbertext.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/gdi/dc.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/listctrl.h"

#include <cmath>

CLayoutList::CLayoutList() = default;
CLayoutList::~CLayoutList() = default;

void CLayoutList::LoadLayouts() {
    LoadLayouts(IDS_LAYOUT_FILE);
}

void CLayoutList::LoadLayouts(UINT fileNameId) {
    if (!loaded_) LoadLayoutFile(GetDataFilePath(fileNameId));
}

// loaded_ is set only after reading and drawing, so an exception from the file leaves it FALSE and
// a later call tries again. A file without layouts still counts as loaded: its message appears
// once and further calls return at once.
void CLayoutList::LoadLayoutFile(const std::string& path) {
    if (loaded_) return;
    ReadLayoutFile(path);
    CreatePreviews();
    loaded_ = TRUE;
    if (layouts_.empty()) kovanta::AlbumMessageBox(kovanta::AlbumString(IDS_LAYOUT_LIST_EMPTY));
}

void CLayoutList::ReadLayouts(UINT fileNameId) {
    ReadLayoutFile(GetDataFilePath(fileNameId));
}

void CLayoutList::ReadLayoutFile(const std::string& path) {
    // A raw property file: the items keep their properties as read.
    CExchangeData data(XCHG_FMT_RAW);
    data.LoadFile(path, TRUE);
    AddLayouts(data);
}

void CLayoutList::AddLayouts(CExchangeData& data) {
    CLayout* current = nullptr;
    try {
        for (int i = 0; i < data.GetCount(); ++i) {
            CExchangeItem& item = data.GetAt(i);
            if (item.IsKind(XPID_LAYOUT)) {
                auto layout = std::make_unique<CLayout>();
                layout->LoadFromItem(item);
                current = layout.get();
                // Moving the unique_ptr does not move the CLayout, so `current` stays valid here
                // and when the vector grows.
                layouts_.push_back(std::move(layout));
            } else if (item.IsKind(XPID_IMAGE) && current) {
                current->AddPlace(item);
            }
        }
    } catch (...) {
        // The layouts read so far stay.
    }
}

void CLayoutList::CreatePreviews() {
    if (previewsMade_) return;
    previewsMade_ = TRUE;
    CDC screen;
    screen.Attach(kovanta::CreateScreenDC());
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    for (auto& layout : layouts_) {
        if (layout->HasNoPlaces()) continue;
        auto bitmap = std::make_unique<CBitmap>();
        if (!bitmap->CreateCompatibleBitmap(&screen, CLayout::kPreviewSide, CLayout::kPreviewSide))
            continue;
        CBitmap* old = memory.SelectObject(bitmap.get());
        layout->DrawPreview(memory);
        // GDI lets a bitmap be selected into only one DC at a time, so it is released here before
        // the image list needs it.
        memory.SelectObject(old);
        // Taken before push_back, the size is the bitmap's own position. Layouts without places
        // use no slot: if only layouts 0 and 2 have places, they get indexes 0 and 1.
        layout->SetPreviewIndex(int(previews_.size()));
        previews_.push_back(std::move(bitmap));
    }
}

// With a null list nothing is filled. The image list is built on the first attachment and reused,
// so previews made after that are not added to it.
void CLayoutList::AttachList(CListCtrl* list) {
    list_ = list;
    if (!list_) return;
    if (!previewList_) {
        // The previews in preview-index order, blue showing through as in the drawings' masks.
        previewList_ = std::make_unique<CImageList>();
        previewList_->Create(CLayout::kPreviewSide, CLayout::kPreviewSide, ILC_COLOR24 | ILC_MASK,
                             1, 16);
        for (auto& preview : previews_) previewList_->Add(preview.get(), RGB(0, 0, 255));
    }
    // The previews belong to this list and outlive every control they are shown in.
    list_->ModifyStyle(0, LVS_SHAREIMAGELISTS);
    list_->SetImageList(previewList_.get(), LVSIL_NORMAL);
    FillList(-1);
}

// The filter is stored even with no list attached, so a later AttachList, which passes -1, shows
// the orientation asked for last.
void CLayoutList::FillList(int orientation) {
    SetOrientationFilter(orientation);
    if (!list_) return;
    list_->DeleteAllItems();
    int selected = -1;
    for (const int i : GetShownLayouts()) {
        CLayout* layout = layouts_[std::size_t(i)].get();
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = list_->GetItemCount();
        item.pszText = const_cast<char*>(layout->GetName().c_str());
        item.iImage = layout->GetPreviewIndex();
        item.lParam = reinterpret_cast<LPARAM>(layout);
        const int row = list_->InsertItem(&item);
        // Among layouts of the same name the first row inserted wins; a failed insert returns -1
        // and is not chosen.
        if (row >= 0 && selected < 0 && !preselected_.empty() && layout->GetName() == preselected_)
            selected = row;
    }
    if (list_->GetItemCount() == 0) return;
    if (selected < 0) selected = 0;
    list_->SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list_->EnsureVisible(selected, FALSE);
}

CLayout* CLayoutList::GetLayout(int index) const {
    return index >= 0 && index < GetCount() ? layouts_[std::size_t(index)].get() : nullptr;
}

HBITMAP CLayoutList::GetPreview(int index) const {
    return index >= 0 && index < GetPreviewCount() ? HBITMAP(*previews_[std::size_t(index)])
                                                   : nullptr;
}

// Example: 8.268 inches gives 2100.072, which is cut to 2100 and stored as 210000. A side below
// 1/254 inch becomes 0, and two such sides mean no filter.
void CLayoutList::SetPaperFilter(double width, double height) {
    // Micrometres, truncated to whole hundredths of a millimetre.
    paperFilter_ = SIZE{kovanta::TruncToInt(std::trunc(width * 254.0) * 100.0),
                        kovanta::TruncToInt(std::trunc(height * 254.0) * 100.0)};
}

void CLayoutList::SetOrientationFilter(int orientation) {
    if (orientation >= 0) orientation_ = orientation;
}

BOOL CLayoutList::IsShown(int index) const {
    const CLayout* layout = GetLayout(index);
    if (!layout || layout->HasNoPlaces()) return FALSE;
    // The BOOL is reduced to exactly 0 or 1, so any other filter value matches no layout.
    if ((layout->IsLandscape() ? 1 : 0) != orientation_) return FALSE;
    if (paperFilter_.cx == 0 && paperFilter_.cy == 0) return TRUE;
    return kovanta::AsciiEqualNoCase(layout->GetLabel(), paperName_);
}

std::vector<int> CLayoutList::GetShownLayouts() const {
    std::vector<int> shown;
    for (int i = 0; i < GetCount(); ++i) {
        if (IsShown(i)) shown.push_back(i);
    }
    return shown;
}

std::string CLayoutList::GetDataFilePath(UINT nameId) {
    return GetDataFilePath(kovanta::AlbumString(nameId));
}

std::string CLayoutList::GetDataFilePath(const std::string& name) {
    return FindDataFile(kovanta::ProgramFolder(), name);
}

// The parent path is returned without a check, so a file found in neither place fails only when
// the path is opened.
std::string CLayoutList::FindDataFile(const std::string& programFolder, const std::string& name) {
    std::string beside = kovanta::JoinPath(programFolder, name);
    if (kovanta::FileExists(beside)) return beside;
    return kovanta::JoinPath(kovanta::JoinPath(programFolder, ".."), name);
}
