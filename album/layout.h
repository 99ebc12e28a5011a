// Page layouts: a CLayout is a named arrangement of places (CLItem) in layout units, made for
// one paper key; each place has an image area, a text area or both. Pages of an album are
// built from them.
#pragma once

#include "album/pageunits.h"
#include "platform/core/wintypes.h"

#include <string>
#include <vector>

class CDC;
class CExchangeItem;

// Layouts measure the paper in micrometres.
constexpr int kLayoutUnitsPerInch = kovanta::kMicrometresPerInch;

class CLItem {
public:
    enum : UINT { kImage = 0x400, kText = 0x800, kKindMask = 0xC00 };

    CLItem() = default;
    // An image place.
    CLItem(const RECT& image, const RECT& text);
    // A place from an Image element: ImageRect and TextRect, each when present.
    explicit CLItem(CExchangeItem& record);

    BOOL IsImage() const { return (flags_ & kKindMask) == kImage; }
    BOOL IsText() const { return (flags_ & kKindMask) == kText; }
    BOOL IsEmpty() const { return flags_ == 0; }
    UINT GetFlags() const { return flags_; }
    const RECT& GetImageRect() const { return image_; }
    const RECT& GetTextRect() const { return text_; }

private:
    UINT flags_ = 0;
    RECT image_ = {0, 0, 0, 0};
    RECT text_ = {0, 0, 0, 0};
};

class CLayout {
public:
    static constexpr int kPreviewSide = 80;

    CLayout() = default;
    // From places ended by an empty place, and a size.
    CLayout(const CLItem* places, int cx, int cy);

    // Reads a Layout element: name, size and paper key. FALSE on a missing or mistyped
    // property, or a size that is not positive, with the fields read before it kept. The size
    // decides the orientation.
    BOOL LoadFromItem(CExchangeItem& record);
    // Appends the place of an Image element; FALSE (nothing appended) when it has no area.
    BOOL AddPlace(CExchangeItem& record);
    void AddPlace(const CLItem& place) { places_.push_back(place); }

    const std::string& GetName() const { return name_; }
    const std::string& GetLabel() const { return label_; }
    SIZE GetSize() const { return size_; }
    int GetPlaceCount() const { return int(places_.size()); }
    // The place i; an empty place when i is out of range.
    const CLItem& GetPlace(int i) const;
    BOOL IsLandscape() const { return landscape_; }
    BOOL HasNoPlaces() const { return places_.empty(); }
    int GetPreviewIndex() const { return previewIndex_; }
    void SetPreviewIndex(int index) { previewIndex_ = index; }

    // The image rectangle of place i when `which` has 0x400 or is 0, else its text rectangle,
    // each coordinate scaled and truncated toward zero.
    RECT GetScaledPlaceRect(int i, UINT which, double sx, double sy) const;

    // Draws the 80 x 80 preview: a white square with a black border, the places filled grey.
    void DrawPreview(CDC& dc) const;

private:
    std::string name_;
    std::string label_;
    SIZE size_ = {100, 100};
    std::vector<CLItem> places_;
    int previewIndex_ = 0;
    BOOL landscape_ = FALSE;
};
