/*
 * Tables of cases pin how doubles become ints and how numbers are put into a format text.
 */
#include "album/numbertext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Casting NaN or an out-of-range double to int is undefined in C++, so 1e12 must give INT_MAX and
// NaN 0.
TEST(NumberText, TruncToInt) {
    struct Case {
        double value;
        int expected;
    } cases[] = {
        {2.9, 2},          {-2.9, -2},  // toward zero
        {1e12, INT_MAX},   {-1e12, INT_MIN}, {std::numeric_limits<double>::infinity(), INT_MAX},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(kovanta::TruncToInt(c.value), c.expected) << c.value;
}

TEST(NumberText, FormatNumbersNeverHandsTheTextToPrintf) {
    struct Case {
        const char* format;
        std::string expected;
    } cases[] = {
        {"Page %d", "Page 3"},        {"%i x %i pixel[s]", "3 x -4 pixel[s]"}, {"%d%%", "3%"},
        {"Seite %s", "Seite %s"},  // a translation with a wrong conversion stays text
        {"%d %d %d", "3 -4 %d"},   // more conversions than numbers
        {"trailing %", "trailing %"},
    };
    // Each format gets the same two numbers: "%d%%" uses 3 and leaves -4 over, while a third %d
    // finds none and stays as written.
    for (const Case& c : cases)
        EXPECT_EQ(kovanta::FormatNumbers(c.format, {3, -4}), c.expected) << c.format;
}

}  // namespace
