/*
 * Converts column widths to percentages of the list's width and back; rounding happens only where
 * a percentage is stored or a width is applied.
 */
#include "browser/thumbcolumns.h"

#include <cmath>

std::optional<ColumnPercents> PercentsFromWidths(const ColumnWidths& widths, int listWidth) {
    if (listWidth <= 0) return std::nullopt;
    ColumnPercents percents{};
    for (int i = 0; i < kColumnCount; ++i)
        percents[i] = float(widths[i]) / float(listWidth) * 100.0f;
    return percents;
}

unsigned StoredPercent(float percent) {
    // Zero and negative percentages give 0, so the cast never meets a negative value; 33.4 is
    // stored as 33.
    return percent > 0.0f ? unsigned(std::lround(percent)) : 0u;
}

int WidthFromPercent(float percent, int listWidth) {
    return int(std::lround(double(percent) / 100.0 * double(listWidth)));
}

ColumnWidths WidthsFromPercents(const ColumnPercents& percents, int listWidth) {
    ColumnWidths widths{};
    for (int i = 0; i < kColumnCount; ++i) widths[i] = WidthFromPercent(percents[i], listWidth);
    return widths;
}

ColumnLayout WidthsFromRows(const std::array<std::optional<unsigned>, kColumnCount>& rows,
                            int listWidth) {
    ColumnLayout layout;
    float previous = 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < kColumnCount; ++i) {
        const float percent = rows[i] ? float(*rows[i]) : previous;
        layout.percents[i] = percent;
        layout.widths[i] = WidthFromPercent(percent, listWidth);
        previous = percent;
        // Repeated percentages count as well: a first row of 6 followed by one missing row already
        // sums to 12, which is usable.
        sum += percent;
    }
    layout.usable = sum > 10.0f;
    return layout;
}
