// The detail view's column widths as percentages of the list's width, so that they come back
// in proportion at the next start whatever the window's size. Kept in the settings rows 12 to
// 17 as whole numbers; rows 18 and 19 hold the sort column and direction. Stored and applied to
// the nearest whole number, so that a width that goes to the settings and back keeps its value
// however often it makes the round.
#pragma once

#include "browser/thumbsort.h"

#include <array>
#include <optional>

using ColumnWidths = std::array<int, kColumnCount>;
using ColumnPercents = std::array<float, kColumnCount>;

// Each width as a percentage of `listWidth`; nothing while the list has no width.
std::optional<ColumnPercents> PercentsFromWidths(const ColumnWidths& widths, int listWidth);

// The whole number a percentage is stored as.
unsigned StoredPercent(float percent);
// The width of a column at `percent` of `listWidth`.
int WidthFromPercent(float percent, int listWidth);
ColumnWidths WidthsFromPercents(const ColumnPercents& percents, int listWidth);

// Widths back from the stored rows: a missing row repeats the column before it (0 for the
// first); each width is its percentage of `listWidth`. `usable` is false when the
// percentages add up to 10 or less (the view then takes its default widths).
struct ColumnLayout {
    ColumnWidths widths{};
    ColumnPercents percents{};
    bool usable = false;
};
ColumnLayout WidthsFromRows(const std::array<std::optional<unsigned>, kColumnCount>& rows,
                            int listWidth);
