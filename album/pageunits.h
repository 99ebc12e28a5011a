// The album's units, in one place. Paper sizes are inches in memory; the album file's PageSize,
// the shipped page layouts and so every page's layout size and cell rectangles are micrometres.
#pragma once

#include "platform/core/wintypes.h"

#include <algorithm>
#include <cmath>

namespace kovanta {

constexpr int kMicrometresPerInch = 25400;

// Inches to micrometres, the fraction cut off toward zero (the album file's PageSize). A product
// a rounding error short of a whole micrometre counts as that micrometre, so that a size read
// from micrometres is written back as the same number.
inline LONG InchesToMicrometres(double inches) {
    constexpr double kRoundingError = 1e-6;
    const double micrometres = inches * double(kMicrometresPerInch);
    return LONG(std::trunc(micrometres + (micrometres < 0 ? -kRoundingError : kRoundingError)));
}

// Inches to the nearest micrometre: a layout made for a paper, so that reading it back gives
// the paper's own inches.
inline LONG InchesToNearestMicrometre(double inches) {
    return LONG(std::lround(inches * double(kMicrometresPerInch)));
}

inline double MicrometresToInches(LONG micrometres) {
    return micrometres / double(kMicrometresPerInch);
}

// Albums written while the layouts were measured in hundredths of an inch carry those numbers
// as their PageSize (850 1100 for letter paper). No paper is under about 5 mm on its long side,
// so a PageSize below that is read as hundredths of an inch.
constexpr int kSmallestPaperMicrometres = 5000;
constexpr int kHundredthsOfInchToMicrometres = kMicrometresPerInch / 100;

inline bool IsHundredthsOfInchPageSize(SIZE pageSize) {
    return pageSize.cx > 0 && pageSize.cy > 0 &&
           std::max(pageSize.cx, pageSize.cy) < kSmallestPaperMicrometres;
}

}  // namespace kovanta
