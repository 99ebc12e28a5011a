/*
 * Turns a page's box and paper size into the rectangles, outline and region shapes for drawing,
 * hit-testing and printing it. ComputePageGeometry lays out grid lines in inches and scales them
 * to pixels, and ComputeCardRegion works from the lines it returns. FrameMargin, PageDropBar,
 * PagePointHit and PageLabelRect measure from a frame such as ComputePaperFrame makes.
 * ComputePrintPlacement stands apart and maps layout units to printer pixels. No state is kept
 * between calls.
 */
#include "album/pagegeometry.h"

#include "album/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/gdi/crect.h"

#include <algorithm>
#include <cstdio>

namespace kovanta {

namespace {

// The margin and tab units of a paper: g a twentieth of the short side, b a tenth.
struct PaperUnits {
    double g = 0, b = 0, longSide = 0, shortSide = 0;
};

PaperUnits UnitsOf(double paperWidth, double paperHeight) {
    PaperUnits u;
    u.longSide = std::max(paperWidth, paperHeight);
    u.shortSide = std::min(paperWidth, paperHeight);
    u.g = u.shortSide / 20;
    u.b = u.shortSide / 10;
    return u;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Letter paper, 8.5 x 11, has g = 0.425 and b = 0.85, so the extent is 11 + 4 * 0.425 = 12.7 wide
// and 13.55 high, whichever way the paper is turned.
void PagePreviewExtent(double paperWidth, double paperHeight, double& width, double& height) {
    const PaperUnits u = UnitsOf(paperWidth, paperHeight);
    width = 2 * u.g + u.longSide + 2 * u.g;
    height = width + u.b;
}

// Each axis has its own scale, so a box without the proportions of PagePreviewExtent stretches the
// page.
PageGeometry ComputePageGeometry(const RECT& box, double paperWidth, double paperHeight) {
    PageGeometry page;
    // A box without area or a paper without size has no scale: nothing to lay out.
    if (box.right <= box.left || box.bottom <= box.top || !(paperWidth > 0) || !(paperHeight > 0))
        return page;
    const PaperUnits u = UnitsOf(paperWidth, paperHeight);
    const double g = u.g, b = u.b, a = 4 * b;
    double extentWidth = 0, extentHeight = 0;
    PagePreviewExtent(paperWidth, paperHeight, extentWidth, extentHeight);
    const double sx = Width(box) / extentWidth;
    const double sy = Height(box) / extentHeight;
    // Centres the paper across the box; the card stays at the top.
    const double dx = (extentWidth - paperWidth) / 2 - g - g;

    // For upright letter paper dx is (12.7 - 8.5) / 2 - 0.85 = 1.25, which puts the paper's left
    // edge at 1.25 + 0.85 = 2.1 inches. Turned on its side, the paper fills the width between the
    // margins and dx is 0.
    double across[6];
    across[0] = g;
    across[1] = g + g;
    across[2] = across[1] + paperWidth;
    across[3] = across[2] + g;
    across[4] = across[3] - a;
    across[5] = across[4] - b;
    double down[5];
    down[0] = g;
    down[1] = g + g;
    down[2] = down[1] + paperHeight;
    down[3] = down[2] + g;
    down[4] = down[3] + b;
    // Each edge is truncated once and then shared, so the card and its tab meet without a gap.
    for (int i = 0; i < 6; ++i) page.x[i] = TruncToInt((dx + across[i]) * sx + box.left);
    for (int i = 0; i < 5; ++i) page.y[i] = TruncToInt(down[i] * sy + box.top);

    const int* x = page.x;
    const int* y = page.y;
    page.card = RECT{x[0], y[0], x[3], y[3]};
    page.paper = RECT{x[1], y[1], x[2], y[2]};
    page.tab = RECT{x[4], y[3], x[3], y[4]};
    const POINT outline[7] = {{x[0], y[0]}, {x[0], y[3]}, {x[5], y[3]}, {x[4], y[4]},
                              {x[3], y[4]}, {x[3], y[0]}, {x[0], y[0]}};
    std::copy(std::begin(outline), std::end(outline), page.outline);
    page.valid = true;
    return page;
}

// On a card 400 pixels wide r is 20, so p = 0.5 insets the sides by 10 and leaves a corner of 10.
// The + 1 keeps the pixels at x[3] and y[3] inside when there is no inset, since a RECT excludes
// its right and bottom edges.
CardRegionShape ComputeCardRegion(const PageGeometry& page, double p, double q, double t) {
    const int* x = page.x;
    const int* y = page.y;
    const int r = (x[3] - x[0]) / 20;
    const int rp = TruncToInt(r * p);
    const int rq = TruncToInt(r * q);
    const int rt = TruncToInt(r * t);
    CardRegionShape shape;
    shape.body = RECT{x[0] + rp, y[0] + rq, x[3] + 1 - rp, y[3] + 1 - rt};
    // This starts at the card's top, not the tab's, so that it overlaps the body and their union
    // has no seam.
    shape.tabBody = RECT{TruncToInt(x[4] + rp - 0.28 * r), y[0] + rq, x[3] + 1 - rp, y[4] + 1 - rt};
    shape.corner = r - rp;
    shape.slope[0] = POINT{x[5] + rp, y[3] - rt};
    shape.slope[1] = POINT{x[4] + rp, y[3] - rt};
    shape.slope[2] = POINT{x[4] + rp, y[4] + 1 - rt};
    return shape;
}

// Halving drops an odd pixel: a paper of 101 x 201 at the origin gives a centred rectangle of 100
// x 200, grow = 5 and a frame from -5, -5 to 105, 205.
PaperFrame ComputePaperFrame(const RECT& paper) {
    const CRect laid(paper);
    const CPoint centre = laid.CenterPoint();
    const int halfWidth = Width(paper) / 2;
    const int halfHeight = Height(paper) / 2;
    PaperFrame result;
    result.centred = RECT{centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                          centre.y + halfHeight};
    const int grow = std::min(Width(result.centred), Height(result.centred)) / 20;
    result.frame = result.centred;
    InflateRect(&result.frame, grow, grow);
    return result;
}

int FrameMargin(const RECT& frame) { return std::min(Width(frame), Height(frame)) / 20; }

RECT PageDropBar(const RECT& frame, const RECT& paper, BOOL right) {
    const int twice = 2 * FrameMargin(frame);
    // The margin is in whole pixels: a frame whose smaller side is 99 has margin 4 and gap 8, one
    // of 100 has margin 5 and gap 10.
    const int gap = twice > 8 ? twice : 8;
    if (right) return RECT{paper.right + gap, paper.top, paper.right + gap + 4, paper.bottom};
    return RECT{paper.left - gap - 4, paper.top, paper.left - gap, paper.bottom};
}

bool PagePointHit(const RECT& frame, int x, int y) {
    const POINT p{x, y};
    if (PtInRect(&frame, p)) return true;
    const int u = std::min(Width(frame), Height(frame)) / 10;
    const RECT tabArea{frame.right - 5 * u, frame.bottom, frame.right, frame.bottom + u};
    return PtInRect(&tabArea, p) != FALSE;
}

std::string PageLabelText(const std::string& albumTitle, int pageIndex) {
    constexpr std::size_t kTitleCharacters = 6;
    std::string title(Utf8CutChars(albumTitle, kTitleCharacters));
    // Fewer bytes than the full title mean that it was cut: "Holidays" with page index 0 becomes
    // "Holida..._1".
    if (title.size() < albumTitle.size()) title += "...";
    char number[16];
    std::snprintf(number, sizeof number, "_%d", pageIndex + 1);
    return title + number;
}

RECT PageLabelRect(const RECT& tab, const RECT& frame) {
    RECT label = tab;
    OffsetRect(&label, -FrameMargin(frame), 0);
    return label;
}

std::string EmptyPageHintText(const std::string& first, const std::string& second) {
    const std::string joined = first + " " + second;
    std::string text;
    text.reserve(joined.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        text += joined[i];
        // The skipped blank is not looked at again, so three or four blanks in a row become two.
        if (joined[i] == ' ' && i + 1 < joined.size() && joined[i + 1] == ' ') ++i;
    }
    return text;
}

PrintPlacement ComputePrintPlacement(double paperWidth, double paperHeight, SIZE layout,
                                     double pixelsPerInchX, double pixelsPerInchY,
                                     POINT physicalOffset, const std::vector<RECT>& places) {
    PrintPlacement placement;
    if (layout.cx <= 0 || layout.cy <= 0) return placement;
    placement.sx = paperWidth * pixelsPerInchX / layout.cx;
    placement.sy = paperHeight * pixelsPerInchY / layout.cy;
    // Where the first cell starts on the device, across and down.
    double firstX = layout.cx, firstY = layout.cy;
    for (const RECT& place : places) {
        firstX = std::min(firstX, place.left * placement.sx);
        firstY = std::min(firstY, place.top * placement.sy);
    }
    const POINT first{TruncToInt(firstX), TruncToInt(firstY)};
    POINT offset = physicalOffset;
    // One axis over the limit replaces both: with offset 30, 30 and the first cell at 20, 50 the
    // offset becomes 19, 49, and the cell lands at 1, 1.
    if (offset.x > first.x || offset.y > first.y) offset = POINT{first.x - 1, first.y - 1};
    placement.origin = POINT{-offset.x, -offset.y};
    return placement;
}

}  // namespace kovanta
