/*
 * Keeps an item's state and hit-test bits in one flags word and works on its rectangle. Hit tests
 * and state changes both go through SetState, which also leaves a redraw request in that word when
 * selection or focus changes. The insertion mark is painted from the strip GetFrameRect cuts out
 * of the rectangle.
 */
#include "album/item.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"

DWORD CItem::HitTest(int x, int y) {
    if (x >= rect_.left && x < rect_.right && y >= rect_.top && y < rect_.bottom) {
        SetState(HT_ITEM, 1);
        return HT_ITEM;
    }
    return 0;
}

DWORD CItem::IsSelected() const { return flags_ & (ST_SEL | ST_FOC); }

void CItem::SetImageIndex(int index) { imageIndex_ = index; }

void CItem::SetPageIndex(int index) { pageIndex_ = index; }

void CItem::SetState(DWORD mask, int on) {
    DWORD before = flags_;
    if (on > 0) {
        flags_ |= mask;
    } else if (on == 0) {
        flags_ &= ~mask;
    } else if (flags_ & mask) {
        // One set bit is enough to clear the whole mask: toggling 0x11 on flags 0x10 gives 0, not
        // 0x01.
        flags_ &= ~mask;
    } else {
        flags_ |= mask;
    }
    // The XOR keeps only bits that really changed, so selecting a selected item requests no
    // redraw.
    if ((before ^ flags_) & (ST_SEL | ST_FOC)) flags_ |= ST_REFRESH;
}

std::string CItem::GetStateText() const {
    // Flags holding only bits missing from the table, such as ST_EMPTY, give an empty string, not
    // "0".
    if (flags_ == 0) return "0";
    static const struct {
        DWORD bit;
        const char* text;
    } kNames[] = {{ST_SEL, "SEL;"},         {ST_FOC, "FOC;"},   {ST_INACT, "INACT;"},
                  {ST_MARK, "MARK;"},       {ST_PAGE, "PAGE;"}, {ST_IMAGE, "IMAGE;"},
                  {ST_REFRESH, "REFRESH;"}, {ST_HASIMG, " #IMG;"}, {ST_HASTXT, "#TXT;"}};
    std::string text;
    for (const auto& name : kNames) {
        if (flags_ & name.bit) text += name.text;
    }
    return text;
}

std::string CItem::GetKindText(DWORD flags) {
    if (flags == 0) return "0";
    static const struct {
        DWORD bit;
        const char* text;
    } kNames[] = {{HT_CELL, "CELL;"}, {HT_ITEM, "ITEM;"},   {HT_PAGE, "PAGE;"}, {HT_TEXT, "TEXT;"},
                  {HT_IMAGE, "IMAGE;"}, {HT_BKND, "BKND;"}, {HT_TAIL, "TAIL;"}};
    std::string text;
    for (const auto& name : kNames) {
        if (flags & name.bit) text += name.text;
    }
    return text;
}

std::string CItem::FormatKind() const { return GetKindText(flags_); }

void CItem::FillRect(CDC* pDC, BOOL bRight) const {
    // GetFrameRect is virtual, so an override moves the mark too.
    RECT strip = GetFrameRect(bRight);
    CBrush black(RGB(0, 0, 0));
    pDC->FillRect(&strip, &black);
}

std::string CItem::GetName() const { return "CItem"; }

RECT CItem::GetFrameRect(BOOL bRight) const {
    RECT r = rect_;
    if (bRight) {
        r.left = r.right - 4;
    } else {
        r.right = r.left + 4;
    }
    return r;
}
