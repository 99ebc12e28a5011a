/*
 * Converts adjustment values between what a page shows, what a slider holds and what the document
 * stores. Gamma has a scale of its own for each, with rounding that hides the error of binary
 * fractions; the other values are integers multiplied by a factor from one table. The functions
 * keep no state between calls.
 */
#include "editor/adjustvalues.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kovanta::editor {

namespace {

constexpr double kGammaMin = 0.01;
constexpr double kGammaMax = 100.0;

// Each entry is type, minimum, maximum and stored scale. The limits set the slider range and,
// except for gamma, whose limits are slider positions, also the range of typed numbers.
constexpr AdjustControl kControls[] = {
    {kValueGamma, -100, 200, 100},  {kValueBrightness, -100, 100, 10},
    {kValueContrast, -100, 100, 10}, {kValueHue, -180, 180, 1},
    {kValueSaturation, -100, 100, 10}, {kValueLightness, -100, 100, 10},
    {kValueBlur, 0, 100, 1},         {kValueSharpen, -100, 100, 10},
};

}  // namespace

// The result points into a constant table, so it stays valid and must not be freed.
const AdjustControl* FindAdjustControl(int valueType) {
    for (const AdjustControl& c : kControls)
        if (c.valueType == valueType) return &c;
    return nullptr;
}

// Up to 0 a step is worth 0.01, above it 0.5: -50 gives 0.5, 0 gives 1 and 4 gives 3. The clamp
// matters at the ends, where -100 would give 0 and 200 would give 101.
double SliderToGamma(int position) {
    const double g = position > 0 ? (position + 2) * 0.5 : (position + 100) * 0.01;
    return std::clamp(g, kGammaMin, kGammaMax);
}

int GammaToSlider(double gamma) {
    // The ends are caught first because the formulas below would give -99 for 0.01 and 199 for
    // 100.
    if (gamma <= kGammaMin) return -100;
    if (gamma >= kGammaMax) return 200;
    // Truncated after rounding to three decimals: 0.29 x 100 is 28.999... in doubles, and the
    // slider would land one step below the position that set 0.29.
    const auto truncated = [](double v) { return int(std::trunc(RoundGamma(v) + 1e-9)); };
    if (gamma > 1) return truncated(2 * gamma) - 1;
    return truncated(100 * gamma) - 100;
}

// 0.3456 becomes 345.6, then 346 after adding a half and taking the floor, so 0.346.
double RoundGamma(double gamma) {
    return std::floor(gamma * 1000 + 0.5) * 0.001;
}

double ClampGamma(double gamma) {
    if (!(gamma <= kGammaMax)) gamma = kGammaMax;  // also NaN
    if (gamma < kGammaMin) gamma = kGammaMin;
    return RoundGamma(gamma);
}

// From exactly 1, up gives 1.5 and down gives 0.99. Rounding at the end keeps errors from repeated
// steps of 0.01 from adding up.
double StepGamma(double gamma, bool up) {
    if (up)
        gamma += gamma >= 1 ? 0.5 : 0.01;
    else
        gamma -= gamma > 1 ? 0.5 : 0.01;
    return ClampGamma(gamma);
}

double ReadGammaText(const std::string& text) {
    if (text.empty()) return 1.0;
    // Text that is no number reads as 0 and so becomes 0.01.
    return ClampGamma(std::strtod(text.c_str(), nullptr));
}

std::string GammaText(double gamma) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", gamma);
    return buffer;
}

// Further digits are cut off, not rounded: 1.239 is stored as 123.
int GammaToStored(double gamma) {
    // The rounding to three decimals keeps 2.5 at 250 where 2.5 x 100 would land just below.
    return int(std::trunc(RoundGamma(gamma * 100) + 1e-9));
}

int ReadIntText(const std::string& text, int minimum, int maximum) {
    if (text.empty()) return std::clamp(0, minimum, maximum);
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // The clamp works on long before narrowing to int, so a number too long for strtol, which
    // returns the limit of long, still ends at the minimum or maximum.
    return int(std::clamp<long>(v, minimum, maximum));
}

// The divisors mirror storedScale in kControls and must change with it. Integer division cuts
// toward zero, so 255 gives 25 and -255 gives -25. Entries of unknown type are skipped.
PageValues PageValuesFor(const std::vector<AdjustValue>& values) {
    PageValues p;
    for (const AdjustValue& v : values) {
        switch (v.type) {
            case kValueGamma: p.gamma = v.value * 0.01; break;
            case kValueBrightness: p.brightness = v.value / 10; break;
            case kValueContrast: p.contrast = v.value / 10; break;
            case kValueHue: p.hue = v.value; break;
            case kValueSaturation: p.saturation = v.value / 10; break;
            case kValueLightness: p.lightness = v.value / 10; break;
            case kValueBlur: p.blur = v.value; break;
            case kValueSharpen: p.sharpen = v.value / 10; break;
            default: break;
        }
    }
    return p;
}

}  // namespace kovanta::editor
