// The geometry of an album page as the album view shows it: a card with the paper on it, a tab
// below the card's right part that carries the page label, the frame the page is selected and
// hit-tested by, and the bars that mark where a dragged item would land. Everything here is a
// pure function of the page box (device pixels) and the paper (inches), so it is tested without
// a display and the same numbers serve the screen at any scale.
#pragma once

#include "platform/core/wintypes.h"

#include <string>
#include <vector>

namespace kovanta {

// Width and height in inches of the box one page of an album needs, for the album's paper
// (width x height in inches, either orientation): the long side plus a margin of a tenth of the
// short side on both sides across, and a tenth of the short side more down for the tab. Portrait
// and landscape pages share it.
void PagePreviewExtent(double paperWidth, double paperHeight, double& width, double& height);

// The card of a page laid out in its box.
struct PageGeometry {
    bool valid = false;  // false for an empty box or a paper without area: nothing is drawn
    int x[6] = {};       // X0..X5: card left, paper left, paper right, card right, tab left, slope start
    int y[5] = {};       // Y0..Y4: card top, paper top, paper bottom, card bottom, tab bottom
    RECT card = {};
    RECT paper = {};
    RECT tab = {};
    POINT outline[7] = {};  // the sheet with its tab, closed
};

// The page in box `box` for its paper of width x height inches (the page's own orientation).
PageGeometry ComputePageGeometry(const RECT& box, double paperWidth, double paperHeight);

// One part of the card's region: the union of the two rounded rectangles (corner ellipses
// `corner` x `corner`) and the triangle between them.
struct CardRegionShape {
    RECT body = {};
    RECT tabBody = {};
    int corner = 0;
    POINT slope[3] = {};
};
// The card's region drawn with insets p (sides), q (top) and t (bottom) in twentieths of the
// card's width; a negative t reaches below the card (the shadow).
CardRegionShape ComputeCardRegion(const PageGeometry& page, double p, double q, double t);

// The paper's rectangle centred on the laid-out paper rect, and the frame around it that
// selection and hit tests use.
struct PaperFrame {
    RECT centred = {};
    RECT frame = {};
};
PaperFrame ComputePaperFrame(const RECT& paper);

// A twentieth of the smaller side of the frame (integer division): the unit of the label's
// offset and of the drop bar's gap.
int FrameMargin(const RECT& frame);

// The page drop bar: 4 pixels wide, as high as the paper, a gap away from the paper's left or
// right side; the gap is twice the frame margin, at least 8 pixels.
RECT PageDropBar(const RECT& frame, const RECT& paper, BOOL right);

// Whether a point hits the page: inside the frame, or inside the tab area below the frame's
// right part.
bool PagePointHit(const RECT& frame, int x, int y);

// The label of a page in its tab: the album's title cut to 6 characters (with "..." when it
// was longer), an underscore and the page number counted from 1.
std::string PageLabelText(const std::string& albumTitle, int pageIndex);

// The tab's label rectangle: the tab moved left by the frame margin.
RECT PageLabelRect(const RECT& tab, const RECT& frame);

// The second text of the placeholder page: `first` + " " + `second` with each pair of blanks
// made one, in one pass from the left.
std::string EmptyPageHintText(const std::string& first, const std::string& second);

// Where a page's cells go on a printer page.
struct PrintPlacement {
    double sx = 0;         // device pixels per layout unit across
    double sy = 0;         // and down
    POINT origin = {};     // the cells' origin on the device: minus the used physical offset
};
// `paperWidth` x `paperHeight` inches of the page in its orientation, the layout's size, the
// device's pixels per inch, its physical offset (the unprintable margin) and the cells' place
// rectangles in layout units. When the offset is larger than where the first cell starts, the
// cells move so that the first one starts one pixel inside the printable area.
PrintPlacement ComputePrintPlacement(double paperWidth, double paperHeight, SIZE layout,
                                     double pixelsPerInchX, double pixelsPerInchY,
                                     POINT physicalOffset, const std::vector<RECT>& places);

}  // namespace kovanta
