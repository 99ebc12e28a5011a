// CItem: the base of everything the album view and the thumbnail list show as a list item (album
// pages, cells and thumbnail items, the album cursor). One flags word combines the display state
// (low 16 bits) with the result of the last hit test (kind bits 16 to 22).
#pragma once

#include "platform/core/wintypes.h"

class CDC;

#include <string>

class CItem {
public:
    // State bits.
    enum : DWORD {
        ST_SEL = 0x1,
        ST_FOC = 0x10,
        ST_EMPTY = 0x20,  // placeholder page or cell
        ST_INACT = 0x80,
        ST_PAGE = 0x100,   // drop mark at the page's side
        ST_IMAGE = 0x200,  // drop mark at a cell's left edge
        ST_HASIMG = 0x400,
        ST_HASTXT = 0x800,
        ST_REFRESH = 0x1000,
        ST_EXISTS = 0x4000,  // the cell's image file exists
        ST_MARK = 0x8000
    };
    // Kind bits, written by the hit tests.
    enum : DWORD {
        HT_CELL = 0x10000,
        HT_ITEM = 0x20000,
        HT_PAGE = 0x40000,
        HT_TEXT = 0x80000,
        HT_IMAGE = 0x100000,
        HT_BKND = 0x200000,
        HT_TAIL = 0x400000,
        HT_MASK = 0x7F0000
    };

    CItem() = default;
    CItem(const CItem&) = default;
    CItem& operator=(const CItem&) = default;
    virtual ~CItem() = default;

    // ITEM (0x20000) when the point lies in the item rectangle (right and bottom exclusive),
    // which also sets ITEM in the flags; else 0.
    virtual DWORD HitTest(int x, int y);
    // The flags ANDed with SEL|FOC.
    virtual DWORD IsSelected() const;
    virtual void SetImageIndex(int index);
    virtual void SetPageIndex(int index);
    // "SEL;" "FOC;" ... for the set state bits; "0" when the flags word is 0.
    virtual std::string GetStateText() const;
    // "CELL;" "ITEM;" ... for the set kind bits; "0" when the flags word is 0.
    virtual std::string FormatKind() const;
    virtual std::string GetName() const;
    // A strip 4 pixels wide inside the item rectangle, at its right edge or its left edge.
    virtual RECT GetFrameRect(BOOL bRight) const;

    DWORD GetFlags() const { return flags_; }
    DWORD TestState(DWORD mask) const { return flags_ & mask; }
    // on 1 sets, 0 clears, negative toggles the mask bits (set when none is set, else clear).
    // REFRESH is set as well when SEL or FOC changes.
    void SetState(DWORD mask, int on);
    // The bits selected by `mask` take their values from `value`.
    void SetFlags(DWORD mask, DWORD value) { flags_ = (flags_ & ~mask) | (value & mask); }

    int GetImageIndex() const { return imageIndex_; }
    int GetPageIndex() const { return pageIndex_; }
    const RECT& GetRect() const { return rect_; }
    void SetFrameRect(int left, int top, int right, int bottom) {
        rect_ = RECT{left, top, right, bottom};
    }
    const POINT& GetAnchorPoint() const { return anchor_; }
    void SetAnchorPoint(POINT point) { anchor_ = point; }
    UINT GetUniqueId() const { return uniqueId_; }
    void SetUniqueId(UINT id) { uniqueId_ = id; }

    // Fills the GetFrameRect strip with solid black: the insertion mark a page draws.
    void FillRect(CDC* pDC, BOOL bRight) const;

    // The texts of a flags word's kind bits.
    static std::string GetKindText(DWORD flags);

protected:
    DWORD flags_ = 0;
    RECT rect_ = {0, 0, 0, 0};
    POINT anchor_ = {0, 0};
    int imageIndex_ = -1;
    int pageIndex_ = -1;
    UINT uniqueId_ = 0;
};
