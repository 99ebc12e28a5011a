// How a page shows itself in the album view: the card with its shadow, outline and tab, the
// selection frame around the paper, the cells, the label (or the placeholder page's texts) and
// the drop marks; how it answers hit tests and marks drop targets; and how it prints itself. The numbers come from
// pagegeometry.h; this file turns them into drawing on whatever device context it is given.
#include "album/albumcursor.h"
#include "album/albumpage.h"
#include "album/albumstrings.h"
#include "album/leadexception.h"
#include "album/numbertext.h"
#include "album/pageowner.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/scrollview.h"
#include "uikit/base/fontcustom.h"

#include <algorithm>

using kovanta::TruncToInt;

namespace {

constexpr COLORREF kCardOutline = 0xB6B6B6;
// A COLORREF holds red in its low byte, so 0xE4C4B0 is red 0xB0, green 0xC4 and blue 0xE4, a light
// blue, and the focus frame's 0x0000FF is pure red.
constexpr COLORREF kInnerFrame = 0xE4C4B0;
constexpr COLORREF kPlaceholderInnerFrame = 0xB6B6B6;
constexpr COLORREF kShadow = 0xE6E6E6;
constexpr COLORREF kSelectionFrame = 0xE4C4B0;
constexpr COLORREF kFocusFrame = 0x0000FF;
constexpr COLORREF kEmptyPageText = 0xB6B6B6;
constexpr COLORREF kDropMark = 0x000000;

// Merges the rounded body, the rounded tab and a triangle into one region. Because the parts are
// united, FrameRgn later outlines the whole silhouette and draws no lines where they overlap.
// `region` must not own a GDI region yet, since it is created here.
void MakeCardRegion(CRgn& region, const kovanta::CardRegionShape& shape) {
    const RECT& b = shape.body;
    const RECT& t = shape.tabBody;
    region.CreateRoundRectRgn(b.left, b.top, b.right, b.bottom, shape.corner, shape.corner);
    CRgn tab, slope;
    tab.CreateRoundRectRgn(t.left, t.top, t.right, t.bottom, shape.corner, shape.corner);
    slope.CreatePolygonRgn(shape.slope, 3, WINDING);
    region.CombineRgn(&region, &tab, RGN_OR);
    region.CombineRgn(&region, &slope, RGN_OR);
}

// A font of the toolkit's default face at weight 600, the page's texts.
void CreatePageFont(CFont& font, int height) {
    LOGFONT logFont = {};
    // A positive height asks GDI for the cell height of the font, internal leading included; a
    // negative one would mean the character height.
    logFont.lfHeight = height;
    logFont.lfWeight = 600;
    logFont.lfCharSet = 1;
    kovanta::CopyFaceName(logFont.lfFaceName, GetTextDefaults().face.GetString());
    font.CreateFontIndirect(&logFont);
}

// FrameRect draws a border one unit thick just inside `rect`, so a thicker frame needs several
// nested calls, as the rings in Draw do.
void FrameSolid(CDC* dc, const RECT& rect, COLORREF colour) {
    CBrush brush(colour);
    dc->FrameRect(&rect, &brush);
}

}  // namespace

// The owner's paper size replaces the page's own when there is an owner. Either output pointer may
// be null.
void CAlbumPage::GetPreviewScale(double* width, double* height) const {
    double paperWidth = paperWidth_, paperHeight = paperHeight_;
    if (owner_) owner_->GetPaperSize(paperWidth, paperHeight);
    double w = 0, h = 0;
    kovanta::PagePreviewExtent(paperWidth, paperHeight, w, h);
    if (width) *width = w;
    if (height) *height = h;
}

// Draw and LayoutCells both go through here, so drawing and hit testing share the same rectangles.
// When the geometry is not valid the stored rectangles keep their earlier values, and callers must
// stop there.
kovanta::PageGeometry CAlbumPage::LayOut() {
    const kovanta::PageGeometry page = kovanta::ComputePageGeometry(rect_, paperWidth_, paperHeight_);
    if (!page.valid) return page;
    const kovanta::PaperFrame frame = kovanta::ComputePaperFrame(page.paper);
    paperRect_ = page.paper;
    centredPaperRect_ = frame.centred;
    frameRect_ = frame.frame;
    return page;
}

// Reads paperRect_, so LayOut must have run first. With a paper 300 pixels wide and a layout 100
// units wide the result is 3.0. The cast keeps the division from truncating, and a layout without
// width gives 0.
double CAlbumPage::CellScaleX() const {
    return layoutSize_.cx > 0 ? double(paperRect_.right - paperRect_.left) / layoutSize_.cx : 0.0;
}

double CAlbumPage::CellScaleY() const {
    return layoutSize_.cy > 0 ? double(paperRect_.bottom - paperRect_.top) / layoutSize_.cy : 0.0;
}

void CAlbumPage::LayoutCells() {
    if (!LayOut().valid) return;
    for (auto& cell : cells_) {
        if (cell) cell->SetScaledRects(paperRect_.left, paperRect_.top, CellScaleX(), CellScaleY());
    }
}

// Paints from back to front: card, selection rings, cells, texts, drop marks. An early return
// leaves ST_REFRESH set, because it is cleared only after the page has been painted.
void CAlbumPage::Draw(CDC* dc) {
    RECT clip, common;
    dc->GetClipBox(&clip);
    if (!IntersectRect(&common, &rect_, &clip)) return;
    const kovanta::PageGeometry page = LayOut();
    if (!page.valid) return;
    DrawCard(dc, page);

    // Four one-pixel rings around the paper, from the outermost inwards. On a page that is
    // selected and focused the last ring is painted twice, so the focus colour replaces the
    // selection colour next to the paper.
    for (int i = 4; i >= 1; --i) {
        CRect ring(paperRect_);
        ring.InflateRect(i, i);
        if (TestState(ST_SEL)) FrameSolid(dc, ring, kSelectionFrame);
        if (i == 1 && TestState(ST_FOC)) FrameSolid(dc, ring, kFocusFrame);
    }
    DrawCells(dc);
    if (TestState(ST_EMPTY))
        DrawEmptyPageTexts(dc);
    else
        DrawLabel(dc, page.tab);
    SetState(ST_REFRESH, 0);

    CBrush mark(kDropMark);
    if (TestState(ST_IMAGE) && dropShown_) {
        if (const CImageItem* cell = GetCell(dropCell_)) cell->FillRect(dc, FALSE);
    }
    // The page bar depends on ST_PAGE alone, while the cell mark above also needs dropShown_.
    if (TestState(ST_PAGE)) {
        const RECT bar = GetFrameRect(dropRight_);
        dc->FillRect(&bar, &mark);
    }
}

void CAlbumPage::DrawCard(CDC* dc, const kovanta::PageGeometry& page) const {
    CRgn card, extended, shadow, inner;
    MakeCardRegion(card, kovanta::ComputeCardRegion(page, 0, 0, 0));
    // The shadow is the card reaching half a unit further down, less the card.
    MakeCardRegion(extended, kovanta::ComputeCardRegion(page, 0, 0, -0.5));
    // CombineRgn needs a destination that already exists, hence the empty region made first.
    shadow.CreateRectRgn(0, 0, 0, 0);
    shadow.CombineRgn(&extended, &card, RGN_DIFF);
    CBrush shadowBrush(kShadow);
    dc->FillRgn(&shadow, &shadowBrush);
    CBrush outline(kCardOutline);
    dc->FrameRgn(&card, &outline, 1, 1);
    MakeCardRegion(inner, kovanta::ComputeCardRegion(page, 0.3, 0.3, 0.3));
    CBrush innerBrush(TestState(ST_EMPTY) ? kPlaceholderInnerFrame : kInnerFrame);
    dc->FrameRgn(&inner, &innerBrush, 2, 2);
}

// Needs the paper rectangle of a completed LayOut. Exceptions are caught cell by cell, so one
// unreadable image does not keep the cells after it from being drawn.
void CAlbumPage::DrawCells(CDC* dc) {
    const double sx = CellScaleX(), sy = CellScaleY();
    for (auto& cell : cells_) {
        if (!cell) continue;
        try {
            cell->DrawOnScreen(dc, paperRect_.left, paperRect_.top, sx, sy, cell->GetFlags());
        } catch (const CLeadException&) {
            // The failure is kept in the cell; drawing it again without the image cannot fail.
            cell->DrawFailedOnScreen(dc, paperRect_.left, paperRect_.top, sx, sy, cell->GetFlags());
        }
    }
}

void CAlbumPage::DrawLabel(CDC* dc, const RECT& tab) const {
    const std::string title = owner_ ? owner_->GetAlbumTitle() : std::string();
    const std::string label = kovanta::PageLabelText(title, pageIndex_);
    RECT rect = kovanta::PageLabelRect(tab, frameRect_);
    CFont font;
    // The text takes 60 percent of the tab's height: a tab 20 pixels high gives a font height of
    // 12.
    CreatePageFont(font, TruncToInt(0.6 * (tab.bottom - tab.top)));
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // DT_NOPREFIX keeps an ampersand in the album title from being read as an underline mark.
    dc->DrawText(label, &rect, DT_RIGHT | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    // The old font goes back before `font` is destroyed, since a GDI object must not be deleted
    // while it is selected into a DC.
    dc->SelectObject(oldFont);
}

// Sizes follow the height of the page's box. For a box from 0 to 600 the large text starts at 200
// with font height 90, and the hint starts at 300, a quarter of the remaining 400 further down,
// with font height 24.
void CAlbumPage::DrawEmptyPageTexts(CDC* dc) const {
    RECT rect = rect_;
    const int h = rect.bottom - rect.top;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(kEmptyPageText);

    rect.top = TruncToInt(rect.top + h * 0.3333333333333333);
    CFont large;
    CreatePageFont(large, TruncToInt(0.15 * h));
    CFont* oldFont = dc->SelectObject(&large);
    dc->DrawText(kovanta::AlbumString(IDS_EMPTY_PAGE), &rect, DT_CENTER | DT_NOPREFIX);

    rect.top = TruncToInt(rect.top + 0.25 * (rect.bottom - rect.top));
    const std::string hint = kovanta::EmptyPageHintText(
        kovanta::AlbumString(IDS_EMPTY_PAGE_HINT), kovanta::AlbumString(IDS_EMPTY_PAGE_HINT_MORE));
    // The hint wraps within the width of the centred paper rather than the whole box; only its top
    // comes from the running rectangle.
    RECT hintRect = centredPaperRect_;
    hintRect.top = rect.top;
    CFont small;
    CreatePageFont(small, TruncToInt(0.04 * h));
    dc->SelectObject(&small);
    dc->DrawText(hint, &hintRect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);

    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

RECT CAlbumPage::GetPartRect(DWORD kind) const { return kind == HT_ITEM ? frameRect_ : rect_; }

RECT CAlbumPage::GetFrameRect(BOOL bRight) const {
    return kovanta::PageDropBar(frameRect_, paperRect_, bRight);
}

// Bits are only added here; a miss leaves the page's flags as they were.
DWORD CAlbumPage::HitTest(int x, int y) {
    if (!kovanta::PagePointHit(frameRect_, x, y)) return FALSE;
    SetState(HT_PAGE, 1);
    return TRUE;
}

DWORD CAlbumPage::HitTestCell(int x, int y, int* cell) {
    *cell = -1;
    // Tested before the page itself, so a point beyond the right edge leaves TAIL in the flags
    // even when the function returns 0.
    if (x >= frameRect_.right) SetState(HT_TAIL, 1);
    if (!HitTest(x, y)) return 0;
    SetState(HT_ITEM | HT_PAGE, 1);
    for (int i = 0; i < GetCellCount(); ++i) {
        CImageItem* candidate = GetCell(i);
        // The first cell in slot order wins where places overlap.
        if (candidate && candidate->HitTestPlace(x, y)) {
            SetState(HT_IMAGE, 1);
            *cell = i;
            break;
        }
    }
    return GetFlags() & HT_MASK;
}

// Without a cursor nothing changes. Without a view the marks are still recorded for the next Draw,
// and only the invalidation is skipped.
void CAlbumPage::MarkDropTarget(CScrollView* view, const CAlbumCursor* cursor, BOOL show,
                                UINT mode) {
    if (!cursor) return;
    dropShown_ = show;
    const DWORD level = (mode || cursor->IsPageMode()) ? HT_PAGE : HT_IMAGE;
    dropRight_ = cursor->TestState(HT_TAIL, level) ? TRUE : FALSE;
    const int i = cursor->GetImageIndex();
    dropCell_ = i;
    RECT area = {};
    // A cell is marked only when `mode` is zero and the cursor names a cell; otherwise the page's
    // bar is marked.
    if (mode == 0 && i >= 0) {
        SetState(ST_IMAGE, show ? 1 : 0);
        if (const CImageItem* cell = GetCell(i)) area = cell->GetFrameRect(FALSE);
    } else {
        SetState(ST_PAGE, show ? 1 : 0);
        area = GetFrameRect(dropRight_);
        // InflateRect adds the amount on both sides, so a 4-pixel bar widened by 20 invalidates 44
        // pixels. With a non-zero mode, a frame margin of 5 gives 15 and a margin of 10 gives 20.
        const int widen = mode ? std::max(15, 2 * kovanta::FrameMargin(frameRect_)) : 20;
        InflateRect(&area, widen, 0);
    }
    if (!view) return;
    const CPoint scroll = view->GetScrollPosition();
    // Page rectangles include the scrolled distance, while the view invalidates in window
    // coordinates: a left edge of 500 scrolled by 300 becomes 200.
    OffsetRect(&area, -scroll.x, -scroll.y);
    view->InvalidateRect(&area, TRUE);
}

// ST_REFRESH is read but not cleared here.
void CAlbumPage::InvalidateRefreshedCells(CScrollView* view) const {
    if (!view) return;
    const CPoint scroll = view->GetScrollPosition();
    for (const auto& cell : cells_) {
        if (!cell || !cell->TestState(ST_REFRESH)) continue;
        RECT area = cell->GetRect();
        OffsetRect(&area, -scroll.x, -scroll.y);
        view->InvalidateRect(&area, TRUE);
    }
}

kovanta::PrintPlacement CAlbumPage::GetPrintPlacement(double pixelsPerInchX,
                                                      double pixelsPerInchY,
                                                      POINT physicalOffset) const {
    std::vector<RECT> places;
    for (const auto& cell : cells_) {
        // Missing cells are skipped, so an index into `places` can differ from the slot index.
        if (cell) places.push_back(cell->GetRect(CImageItem::RK_PLACE));
    }
    return kovanta::ComputePrintPlacement(paperWidth_, paperHeight_, layoutSize_, pixelsPerInchX,
                                          pixelsPerInchY, physicalOffset, places);
}

BOOL CAlbumPage::PrintPage(CDC* dc, PRINTDLG* pd, std::vector<std::string>* unprinted) {
    pd->devMode.orientation = orientation_ ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (!dc->ResetDC(&pd->devMode)) return FALSE;
    // Read after ResetDC because a change of orientation changes these measures. The check that
    // follows keeps the divisions below away from zero.
    const int widthMm = dc->GetDeviceCaps(HORZSIZE), heightMm = dc->GetDeviceCaps(VERTSIZE);
    if (widthMm <= 0 || heightMm <= 0) return FALSE;
    // The size in millimetres is turned into inches: 6000 pixels over 254 mm, or 10 inches, give
    // 600 pixels per inch.
    const double pixelsPerInchX = dc->GetDeviceCaps(HORZRES) / (widthMm / 25.4);
    const double pixelsPerInchY = dc->GetDeviceCaps(VERTRES) / (heightMm / 25.4);
    const POINT physicalOffset{dc->GetDeviceCaps(PHYSICALOFFSETX),
                               dc->GetDeviceCaps(PHYSICALOFFSETY)};
    const kovanta::PrintPlacement placement =
        GetPrintPlacement(pixelsPerInchX, pixelsPerInchY, physicalOffset);
    // Every earlier failure returns before a page is open, so no EndPage is owed. From here on,
    // failing cells are handled inside the loop and the page goes on to EndPage.
    if (dc->StartPage() <= 0) return FALSE;
    const POINT origin = placement.origin;
    for (auto& cell : cells_) {
        if (!cell) continue;
        try {
            cell->Print(dc, origin.x, origin.y, placement.sx, placement.sy);
        } catch (const CLeadException&) {
            cell->PrintFailed(dc, origin.x, origin.y, placement.sx, placement.sy);
            if (unprinted) unprinted->push_back(cell->GetFilePath());
        }
    }
    return dc->EndPage() > 0;
}
