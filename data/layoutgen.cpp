// Writes the shipped data files "Layouts.xml" and "StdPaperSize.xml" into the folder given on
// the command line, in the album's text record form. The papers are those of the built-in
// table (letter the default); every paper gets the same set of layouts in both orientations,
// measured in micrometres of that paper (the album's layout unit), with margins except on
// borderless papers.
//
//   build/asan/data/layoutgen data
#include "album/exchangedata.h"
#include "album/pageunits.h"
#include "album/papersize.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The four values are edges in page units; right and bottom are coordinates, not a width and a
// height.
struct Area {
    int left, top, right, bottom;
};

// One slot of a layout. A rectangle counts only when its flag is set, and main writes out only
// flagged ones.
struct Place {
    bool hasImage = false;
    Area image{};
    bool hasText = false;
    Area text{};
};

Place ImagePlace(Area a) {
    return Place{true, a, false, {}};
}
Place TextPlace(Area a) {
    return Place{false, {}, true, a};
}
Place CaptionedPlace(Area a, int gap) {
    // The picture takes the upper 82 percent and the caption starts half a gap below it. With top
    // 1000, bottom 11000 and gap 200, the split is 1000 + 8200 = 9200 and the text begins at 9300.
    // Multiplying before dividing matters, as 82 / 100 alone is 0 in integers.
    const int split = a.top + (a.bottom - a.top) * 82 / 100;
    return Place{
        true, {a.left, a.top, a.right, split}, true, {a.left, split + gap / 2, a.right, a.bottom}};
}

// The content area cut into `columns` x `rows` cells with `gap` between them.
std::vector<Area> Grid(Area content, int columns, int rows, int gap) {
    std::vector<Area> cells;
    const int width = content.right - content.left;
    const int height = content.bottom - content.top;
    // Cells come out row by row, left to right. LayoutsFor picks some by index, so this order
    // decides which cell holds the text.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The added gap makes every column one equal step of cell plus gap. For width 1000,
            // gap 100 and two columns the step is 550, giving cells 0 to 450 and 550 to 1000.
            // Computing each edge from the full width keeps rounding from adding up, so the last
            // cell ends exactly at the content edge.
            const int left = content.left + (width + gap) * c / columns;
            const int right = content.left + (width + gap) * (c + 1) / columns - gap;
            const int top = content.top + (height + gap) * r / rows;
            const int bottom = content.top + (height + gap) * (r + 1) / rows - gap;
            cells.push_back(Area{left, top, right, bottom});
        }
    }
    return cells;
}

struct Layout {
    std::string name;
    std::vector<Place> places;
};

std::vector<Layout> LayoutsFor(int width, int height, bool borderless) {
    const int shortSide = std::min(width, height);
    // Taken from the short side, so both orientations of a paper get the same margin. Letter's
    // 215900 micrometres give a margin of 10795 and a gap of 5397.
    const int margin = borderless ? 0 : shortSide / 20;
    const int gap = borderless ? 0 : margin / 2;
    const Area content{margin, margin, width - margin, height - margin};
    // A square page counts as portrait.
    const bool landscape = width > height;
    // Splits along the long side: side by side on a landscape page, stacked on a portrait one.
    const auto along = [&](int n) {
        return landscape ? Grid(content, n, 1, gap) : Grid(content, 1, n, gap);
    };
    std::vector<Layout> layouts;
    // Turns each area into a place through `make`, which is either ImagePlace or TextPlace, or a
    // lambda that carries the gap along for the captions.
    auto add = [&](std::string name, const std::vector<Area>& areas, auto make) {
        Layout layout{std::move(name), {}};
        for (const Area& a : areas) layout.places.push_back(make(a));
        layouts.push_back(std::move(layout));
    };
    add("1 Photo", {content}, ImagePlace);
    add("1 Photo with Caption", {content}, [gap](Area a) { return CaptionedPlace(a, gap); });
    add("2 Photos", along(2), ImagePlace);
    add("2 Photos with Captions", along(2), [gap](Area a) { return CaptionedPlace(a, gap); });
    add("3 Photos", along(3), ImagePlace);
    add("4 Photos", Grid(content, 2, 2, gap), ImagePlace);
    add("6 Photos", landscape ? Grid(content, 3, 2, gap) : Grid(content, 2, 3, gap), ImagePlace);
    add("Text Page", {content}, TextPlace);
    {
        // The first half is the left one on a landscape page and the upper one on a portrait page.
        const std::vector<Area> halves = along(2);
        layouts.push_back(Layout{"Photo and Text", {ImagePlace(halves[0]), TextPlace(halves[1])}});
    }
    {
        // The title takes the top sixth of the content. On portrait letter the content runs from
        // 10795 to 268605, so the band ends at 10795 + 42968 = 53763 and the photo starts a gap
        // lower, at 59160.
        const int band = content.top + (content.bottom - content.top) / 6;
        layouts.push_back(
            Layout{"Title and Photo",
                   {TextPlace({content.left, content.top, content.right, band}),
                    ImagePlace({content.left, band + gap, content.right, content.bottom})}});
    }
    {
        // A large photo and two smaller ones with a text beside them.
        const std::vector<Area> halves = along(2);
        // The second half is cut across the first split: three rows in the right half of a
        // landscape page, three columns in the lower half of a portrait one. The third cell takes
        // the text.
        const std::vector<Area> small =
            landscape ? Grid(halves[1], 1, 3, gap) : Grid(halves[1], 3, 1, gap);
        layouts.push_back(Layout{"3 Photos and Text",
                                 {ImagePlace(halves[0]), ImagePlace(small[0]), ImagePlace(small[1]),
                                  TextPlace(small[2])}});
    }
    return layouts;
}

bool Save(const std::string& path, const std::string& bytes) {
    if (!kovanta::WriteWholeFile(path, bytes)) {
        // errno is read right after the failed write, before another call can change it.
        std::fprintf(stderr, "layoutgen: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: layoutgen <folder>\n");
        // Exit status 2 means wrong arguments, 1 a file that could not be written, 0 success.
        return 2;
    }
    const std::string folder = argv[1];

    CExchangeData layouts(XCHG_FMT_RAW);
    // The table has no count: an entry whose printer paper code is zero ends it.
    for (const CPaperSize* paper = CPaperSize::StdPaperSizes(); paper->GetPrinterPaperCode();
         ++paper) {
        // The key decides: a name containing "Borderless", or this one further key, gives layouts
        // without margin or gap.
        const bool borderless = paper->GetKey().find("Borderless") != std::string::npos ||
                                paper->GetKey() == "HagakiWideMargin";
        // Sorting the sides makes the result independent of how the table states the paper, so the
        // portrait pass always gets the short side as its width.
        const int shortSide = int(
            kovanta::InchesToNearestMicrometre(std::min(paper->GetWidth(), paper->GetHeight())));
        const int longSide = int(
            kovanta::InchesToNearestMicrometre(std::max(paper->GetWidth(), paper->GetHeight())));
        for (bool landscape : {false, true}) {
            const int width = landscape ? longSide : shortSide;
            const int height = landscape ? shortSide : longSide;
            for (const Layout& layout : LayoutsFor(width, height, borderless)) {
                CExchangeItem& item = layouts.AddItem(XPID_LAYOUT);
                item.GetProp(XPID_NAME).SetStr(layout.name);
                item.GetProp(XPID_SIZE).SetSize(width, height);
                item.GetProp(XPID_ORIENTATION).SetStr(landscape ? "Landscape" : "Portrait");
                item.GetProp(XPID_PAPERTYPE).SetStr(paper->GetKey());
                for (const Place& place : layout.places) {
                    // Images go into the same list directly after their layout item, and nothing
                    // written here names the layout they belong to, so this order has to stay.
                    CExchangeItem& image = layouts.AddItem(XPID_IMAGE);
                    // A rectangle that is not set is left out rather than written as zeros.
                    if (place.hasImage)
                        image.GetProp(XPID_IMAGERECT)
                            .SetRect(place.image.left, place.image.top, place.image.right,
                                     place.image.bottom);
                    if (place.hasText)
                        image.GetProp(XPID_TEXTRECT)
                            .SetRect(place.text.left, place.text.top, place.text.right,
                                     place.text.bottom);
                }
            }
        }
    }
    // A failure here ends the program before the paper file is begun.
    if (!Save(folder + "/Layouts.xml", layouts.WriteText())) return 1;

    // This object lives until main returns, so it spans both the building and the writing of the
    // papers. It is created only after the layouts have been written.
    kovanta::PropVocabularyScope paperWords(false);
    CExchangeData papers(XCHG_FMT_RAW);
    papers.AddItem(XPID_PAPERSIZELIST);
    for (const CPaperSize* paper = CPaperSize::StdPaperSizes(); paper->GetPrinterPaperCode();
         ++paper) {
        CExchangeItem& item = papers.AddItem(XPID_PAPERSIZE);
        item.GetProp(XPID_NAME).SetStr(paper->GetDisplayName());
        item.GetProp(XPID_PAPERTYPE).SetStr(paper->GetKey());
        // Exactly the key "letter" is marked "1"; other papers get "0".
        item.GetProp(XPID_DEFAULT).SetStr(paper->GetKey() == "letter" ? "1" : "0");
        // FSIZE has no typed setter: its value text is parsed.
        CXProp& size = item.GetProp(XPID_PAPERSIZE_WH);
        size.Lookup(FALSE);
        // Inches with three decimals, in the table's own order of width and height and not sorted
        // as above: letter gives "8.500 11.000". The text has to be set before ConvertValue parses
        // it.
        size.SetValueText(kovanta::StrFormat("%.3f %.3f", paper->GetWidth(), paper->GetHeight()));
        size.ConvertValue(TRUE);
    }
    if (!Save(folder + "/" + kovanta::kPaperSizeFileName, papers.WriteText())) return 1;
    return 0;
}
