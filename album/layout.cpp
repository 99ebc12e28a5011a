/*
 * Describes a page as a size and a list of places, and scales those places for drawing. The list
 * comes from an array given to the constructor or from records: LoadFromItem first, because it
 * empties the list, then AddPlace for each place.
 */
#include "album/layout.h"

#include "album/exchangeitem.h"
#include "album/numbertext.h"
#include "platform/gdi/dc.h"

CLItem::CLItem(const RECT& image, const RECT& text) : flags_(kImage), image_(image), text_(text) {}

CLItem::CLItem(CExchangeItem& record) {
    if (const CXProp* image = record.GetProps().Find(XPID_IMAGERECT); image && image->IsSet()) {
        image_ = image->GetRect();
        flags_ |= kImage;
    }
    if (const CXProp* text = record.GetProps().Find(XPID_TEXTRECT); text && text->IsSet()) {
        text_ = text->GetRect();
        flags_ |= kText;
    }
}

CLayout::CLayout(const CLItem* places, int cx, int cy) : size_{cx, cy}, landscape_(cx > cy) {
    // The array has no count: an empty element must end it, and a null pointer gives no places.
    for (; places && !places->IsEmpty(); ++places) places_.push_back(*places);
}

BOOL CLayout::LoadFromItem(CExchangeItem& record) {
    places_.clear();
    try {
        // Only the orientation's type is checked; landscape_ follows from the size, so a square
        // page is not landscape.
        if (const CXProp* orientation = record.GetProps().Find(XPID_ORIENTATION))
            orientation->CheckType(XP_STR);
        name_ = record.GetProp(XPID_NAME).GetStr();
        const SIZE size = record.GetProp(XPID_SIZE).GetSize();
        // Places are scaled by the size's inverse: a size of 0 or less has no layout units.
        if (size.cx <= 0 || size.cy <= 0) return FALSE;
        size_ = size;
        label_ = record.GetProp(XPID_PAPERTYPE).GetStr();
    } catch (const CXProp::CXPropErr&) {
        return FALSE;
    }
    landscape_ = size_.cx > size_.cy;
    return TRUE;
}

BOOL CLayout::AddPlace(CExchangeItem& record) {
    CLItem place(record);
    if (place.IsEmpty()) return FALSE;
    places_.push_back(place);
    return TRUE;
}

const CLItem& CLayout::GetPlace(int i) const {
    // An index out of range yields this shared empty place, so callers need no bounds check. A
    // reference to a real place may dangle once AddPlace grows the vector.
    static const CLItem empty;
    return i >= 0 && i < GetPlaceCount() ? places_[std::size_t(i)] : empty;
}

RECT CLayout::GetScaledPlaceRect(int i, UINT which, double sx, double sy) const {
    const CLItem& place = GetPlace(i);
    const RECT& r =
        (which & CLItem::kImage) || which == 0 ? place.GetImageRect() : place.GetTextRect();
    using kovanta::TruncToInt;
    // Each edge is scaled by itself, not the width, so places that share a layout edge still meet
    // after rounding.
    return RECT{TruncToInt(r.left * sx), TruncToInt(r.top * sy), TruncToInt(r.right * sx),
                TruncToInt(r.bottom * sy)};
}

void CLayout::DrawPreview(CDC& dc) const {
    // Separate factors stretch any page to fill the square preview; both need a size other than 0.
    const double sx = double(kPreviewSide) / size_.cx;
    const double sy = double(kPreviewSide) / size_.cy;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush white(RGB(255, 255, 255));
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(0, 0, kPreviewSide, kPreviewSide);
    CBrush grey(0x636363);
    dc.SelectObject(&grey);
    for (int i = 0; i < GetPlaceCount(); ++i) {
        const RECT image = GetScaledPlaceRect(i, CLItem::kImage, sx, sy);
        dc.Rectangle(&image);
        const RECT text = GetScaledPlaceRect(i, CLItem::kText, sx, sy);
        dc.Rectangle(&text);
    }
    // The first brush and pen go back in before the local ones are destroyed, since a GDI object
    // must not be deleted while selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
