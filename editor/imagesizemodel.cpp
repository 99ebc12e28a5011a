/*
 * Keeps pixel size, document size and resolution in step, so that pixels = inches * resolution
 * holds up to rounding after an edit. Each quantity converts its input to the held unit, clamps it
 * on request and converts back for display, while the model decides which neighbour gives way. The
 * constructor loads the starting values; later edits enter through SetField, which picks one of
 * three setters. That setter stores the edited quantity first, reads it back in its held unit,
 * narrows the limits by those of the dependent quantity, and then rewrites the dependents without
 * validating them or changing their shown unit.
 */
#include "editor/imagesizemodel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/numbers.h"
#include "platform/core/strformat.h"

namespace kovanta::editor {
namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kMmPerInch = 25.4;
constexpr double kInchPerCm = 1 / kCmPerInch;
constexpr double kInchPerMm = 1 / kMmPerInch;

// Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
double Round(double value) {
    return std::floor(value + 0.5);
}

// A whole resolution near `value`, never 0, and a finite one for any input.
double WholeResolution(double value) {
    // Catches a quotient that overflowed or has no numeric result, so the callers' later division
    // by the resolution gets a finite number.
    if (!std::isfinite(value)) return ImageSizeModel::kResolutionMax;
    // A value such as 0.3 would round to 0 and make the next px / res divide by zero, so it is
    // handed back unrounded.
    const double rounded = Round(value);
    return rounded != 0 ? rounded : value;
}

}  // namespace

// Sets a document size again at a limit; whether it stayed as it was.
bool ImageSizeModel::PutAtLimit(SizeQuantity& document, double inches) {
    // The old value is read before the store, and the comparison uses the stored value, which is
    // already rounded to a thousandth of an inch. A size typed exactly at the limit therefore
    // counts as unchanged and is not reported as corrected.
    const double before = document.GetValue(kUnitInches);
    document.SetValue(false, inches, kUnitInches, false);
    return std::fabs(document.GetValue(kUnitInches) - before) < 1e-9;
}

// --- SizeQuantity -----------------------------------------------------------------------------

SizeQuantity::SizeQuantity(Kind kind, double minimum, double maximum)
    : kind_(kind),
      unit_(kind == Kind::kPixels ? kUnitPixels
            : kind == Kind::kDocument ? kUnitInches
                                      : kUnitPixelsPerInch),
      minimum_(minimum),
      maximum_(maximum) {}

// kUnitCurrent is not resolved here and answers false, so callers replace it with the shown unit
// first.
bool SizeQuantity::KnowsUnit(int unit) const {
    switch (kind_) {
        case Kind::kPixels: return unit == kUnitPixels || unit == kUnitPercent;
        case Kind::kDocument: return unit == kUnitInches || unit == kUnitCm || unit == kUnitMm;
        case Kind::kResolution: return unit == kUnitPixelsPerInch || unit == kUnitPixelsPerCm;
    }
    return false;
}

// Held value times this factor gives the shown value: with an original of 800 pixels the percent
// factor is 0.125, so 400 pixels show as 50. It does not check that the unit belongs to this
// quantity. The percent case needs a nonzero original, which Reset ensures.
double SizeQuantity::UnitFactor(int unit) const {
    if (unit == kUnitCurrent) unit = unit_;
    switch (unit) {
        case kUnitPercent: return 100 / original_;
        case kUnitCm: return kCmPerInch;
        case kUnitMm: return kMmPerInch;
        case kUnitPixelsPerCm: return kInchPerCm;
        default: return 1;
    }
}

void SizeQuantity::SetUnit(int unit) {
    if (KnowsUnit(unit)) unit_ = unit;
}

bool SizeQuantity::SetValue(bool validate, double value, int unit, bool rememberUnit,
                            double* limitLow, double* limitHigh) {
    if (unit == kUnitCurrent) unit = unit_;
    if (!KnowsUnit(unit)) {
        editable_ = false;
        return true;
    }
    // Derived values pass through here as well, so an editable flag cleared by SetEditable lasts
    // only until the next store in a known unit.
    editable_ = true;
    double held = value;
    switch (unit) {
        case kUnitPercent: held = value * original_ * 0.01; break;
        case kUnitCm: held = value * kInchPerCm; break;
        case kUnitMm: held = value * kInchPerMm; break;
        case kUnitPixelsPerCm: held = value * kCmPerInch; break;
        default: break;
    }
    // Limits are held in the base unit and scaled to the unit of this call, even when that is not
    // the shown one.
    const double factor = UnitFactor(unit);
    if (limitLow) *limitLow = minimum_ * factor;
    if (limitHigh) *limitHigh = maximum_ * factor;
    bool inRange = true;
    if (validate) {
        if (held > maximum_) {
            held = maximum_;
            inRange = false;
        } else if (held < minimum_) {
            held = minimum_;
            inRange = false;
        }
    }
    value_ = held;
    // Rounding to a thousandth of an inch comes after the clamp, so the smallest document limit,
    // 0.00005, is stored as 0; SetDocument allows for that before dividing. 10 cm is held as 3.937
    // inches and still shows as 10.000.
    if (kind_ == Kind::kDocument) value_ = std::floor(value_ * 1000 + 0.5) * 0.001;
    if (rememberUnit) unit_ = unit;
    return inRange;
}

double SizeQuantity::GetValue(int unit) const {
    if (unit == kUnitCurrent) unit = unit_;
    return KnowsUnit(unit) ? value_ * UnitFactor(unit) : -1;
}

std::string SizeQuantity::GetText(int unit) const {
    if (unit == kUnitCurrent) unit = unit_;
    if (!KnowsUnit(unit)) return "-1";
    const double shown = GetValue(unit);
    // The clamp in the last return keeps the conversion within the range of int, since values
    // stored without validation can be far larger.
    if (kind_ == Kind::kDocument) return StrFormat("%.3f", shown);
    // Truncated, as the integer conversion of the shown value; the small allowance keeps a
    // typed 10 pixels/cm, held as 25.4 pixels per inch, from showing as 9.
    return StrFormat("%d", int(std::clamp(shown + 1e-9, -2e9, 2e9)));
}

// --- ImageSizeModel ---------------------------------------------------------------------------

ImageSizeModel::ImageSizeModel(unsigned width, unsigned height, unsigned resolution)
    : resolution_(SizeQuantity::Kind::kResolution, kResolutionMin, kResolutionMax),
      document_{{SizeQuantity::Kind::kDocument, kDocMin, kDocMax},
                {SizeQuantity::Kind::kDocument, kDocMin, kDocMax}},
      pixels_{{SizeQuantity::Kind::kPixels, kPixelMin, kPixelMax},
              {SizeQuantity::Kind::kPixels, kPixelMin, kPixelMax}},
      originalWidth_(width),
      originalHeight_(height),
      originalResolution_(resolution) {
    Reset();
}

int ImageSizeModel::StartResolution() const {
    return originalResolution_ ? int(originalResolution_) : kUnknownResolutionPpi;
}

// Writes the quantities directly, because SetField would ignore the pixel fields while
// constrained. A side of 0 counts as 1 to keep the percent factor finite. For 960 x 480 pixels
// with resolution 0, the start is 96 pixels per inch and 10 x 5 inches. The constrained flag is
// left as it is.
void ImageSizeModel::Reset() {
    const double ppi = StartResolution();
    const double originals[2] = {double(std::max(originalWidth_, 1u)),
                                 double(std::max(originalHeight_, 1u))};
    for (int d = 0; d < 2; ++d) {
        pixels_[d].SetOriginal(originals[d]);
        pixels_[d].SetValue(true, originals[d], kUnitPixels, true);
        document_[d].SetValue(true, originals[d] / ppi, kUnitInches, true);
    }
    resolution_.SetValue(true, ppi, kUnitPixelsPerInch, true);
}

// Shares the lookup of the const overload; casting const away is allowed because this object is
// not const here.
SizeQuantity* ImageSizeModel::Quantity(int field) {
    return const_cast<SizeQuantity*>(std::as_const(*this).Quantity(field));
}

const SizeQuantity* ImageSizeModel::Quantity(int field) const {
    switch (field) {
        case kFieldPixelWidth: return &pixels_[0];
        case kFieldPixelHeight: return &pixels_[1];
        case kFieldDocWidth: return &document_[0];
        case kFieldDocHeight: return &document_[1];
        case kFieldResolution: return &resolution_;
        default: return nullptr;
    }
}

// The subtraction turns a field into index 0 (width) or 1 (height), so each width and height pair
// must stay adjacent and in that order in SizeField.
bool ImageSizeModel::SetField(bool validate, int field, double value, int unit, double* low,
                              double* high) {
    switch (field) {
        case kFieldPixelWidth:
        case kFieldPixelHeight:
            return SetPixels(validate, field - kFieldPixelWidth, value, unit, low, high);
        case kFieldDocWidth:
        case kFieldDocHeight:
            return SetDocument(validate, field - kFieldDocWidth, value, unit, low, high);
        case kFieldResolution: return SetResolution(validate, value, unit, low, high);
        default: return true;
    }
}

bool ImageSizeModel::SetPixels(bool validate, int d, double value, int unit, double* low,
                               double* high) {
    // Returns before the limits are written, so low and high keep what the caller put in them.
    if (constrained_) return true;
    SizeQuantity& pixels = pixels_[d];
    bool ok = pixels.SetValue(validate, value, unit, true, low, high);
    const double res = resolution_.GetValue(kUnitPixelsPerInch);
    double inches = pixels.GetValue(kUnitPixels) / res;
    if (validate) {
        const double factor = pixels.UnitFactor(unit);
        // SetValue has already filled low and high with the pixel limits; here they are narrowed
        // by the document limits at the current resolution and made whole.
        if (low) *low = Round(std::max(kDocMin * res * factor, *low));
        if (high) *high = std::floor(std::min(kDocMax * res * factor, *high));
        // Takes effect when an unvalidated edit left the resolution outside its range: at 0.5
        // pixels per inch, 10000 pixels would be 20000 inches, so the size becomes 15000 inches
        // and the pixels 7500.
        if (inches > kDocMax || inches < kDocMin) {
            inches = inches > kDocMax ? kDocMax : kDocMin;
            pixels.SetValue(false, Round(inches * res), kUnitPixels, false);
            ok = false;
        }
    }
    document_[d].SetValue(false, inches, kUnitInches, false);
    return ok;
}

bool ImageSizeModel::SetDocument(bool validate, int d, double value, int unit, double* low,
                                 double* high) {
    SizeQuantity& document = document_[d];
    bool ok = document.SetValue(validate, value, unit, true, low, high);
    const double inches = document.GetValue(kUnitInches);
    const double factor = document.UnitFactor(unit);
    if (!constrained_) {
        const double res = resolution_.GetValue(kUnitPixelsPerInch);
        double px = Round(res * inches);
        if (validate) {
            // The pixel limits, expressed as a document size: at 96 pixels per inch the upper one
            // is 15000 / 96 = 156.25 inches, or 396.875 cm.
            if (low) *low = std::max(kPixelMin / res * factor, *low);
            if (high) *high = std::min(kPixelMax / res * factor, *high);
            // The limits themselves are included, and PutAtLimit decides whether anything was
            // corrected. At 96 pixels per inch, 156.25 inches passes, while 200 inches (19200
            // pixels) is pulled back to 156.25 and answers false.
            if (px >= kPixelMax || px <= kPixelMin) {
                px = px >= kPixelMax ? kPixelMax : kPixelMin;
                // PutAtLimit stands before ok so that it still runs when ok is already false.
                ok = PutAtLimit(document, px / res) && ok;
            }
        }
        pixels_[d].SetValue(false, px, kUnitPixels, false);
        return ok;
    }
    // The pixels stay; the resolution follows the new document size.
    const double px = pixels_[d].GetValue(kUnitPixels);
    // The typed side keeps its size although the resolution is made whole: 800 pixels over 3
    // inches gives 267. A size that was rounded to 0 inches takes the highest resolution instead
    // of dividing by zero.
    double res = inches > 0 ? WholeResolution(px / inches) : kResolutionMax;
    if (validate) {
        if (low) *low = std::max(px / kResolutionMax * factor, *low);
        if (high) *high = std::min(px / kResolutionMin * factor, *high);
        if (res >= kResolutionMax || res <= kResolutionMin) {
            res = res >= kResolutionMax ? kResolutionMax : kResolutionMin;
            ok = PutAtLimit(document, px / res) && ok;
        }
    }
    resolution_.SetValue(false, res, kUnitPixelsPerInch, false);
    // The other side is computed from its own pixels and the new resolution, which preserves the
    // proportions.
    document_[1 - d].SetValue(false, pixels_[1 - d].GetValue(kUnitPixels) / res, kUnitInches,
                              false);
    return ok;
}

bool ImageSizeModel::SetResolution(bool validate, double value, int unit, double* low,
                                   double* high) {
    bool ok = resolution_.SetValue(validate, value, unit, true, low, high);
    double res = resolution_.GetValue(kUnitPixelsPerInch);
    const double factor = resolution_.UnitFactor(unit);
    if (!constrained_) {
        // The pixels follow the resolution on both sides, and each side must stay within the
        // pixel limits: the limits come from the longer and the shorter side together.
        const double width = document_[0].GetValue(kUnitInches);
        const double height = document_[1].GetValue(kUnitInches);
        const double longer = std::max(width, height), shorter = std::min(width, height);
        // For 20 x 0.3 inches the longer side allows at most 15000 / 20 = 750 and the shorter
        // needs at least 1 / 0.3, rounded up to 4. If the two demands conflict, lowest is lowered
        // to highest, so the upper pixel limit wins.
        const double highest = std::max(kResolutionMin, std::floor(kPixelMax / longer));
        const double lowest = std::min(highest, std::ceil(kPixelMin / shorter));
        if (validate) {
            if (low) *low = std::max(lowest * factor, *low);
            if (high) *high = std::min(highest * factor, *high);
            if (res > highest || res < lowest) {
                res = res > highest ? highest : lowest;
                resolution_.SetValue(false, res, kUnitPixelsPerInch, false);
                ok = false;
            }
        }
        // Uses the corrected resolution, so it must follow the block above; the document sizes
        // stay untouched.
        pixels_[0].SetValue(false, Round(width * res), kUnitPixels, false);
        pixels_[1].SetValue(false, Round(height * res), kUnitPixels, false);
        return ok;
    }
    // The pixels stay; the document size follows the resolution.
    const double px = pixels_[0].GetValue(kUnitPixels);
    double inches = px / res;
    if (validate) {
        if (low) *low = Round(std::max(px / kDocMax * factor, *low));
        if (high) *high = Round(std::min(px / kDocMin * factor, *high));
        if (inches > kDocMax || inches < kDocMin) {
            // The size is derived again from the whole resolution, so the stored pair agrees with
            // the fixed pixel width.
            res = WholeResolution(px / (inches > kDocMax ? kDocMax : kDocMin));
            inches = px / res;
            resolution_.SetValue(false, res, kUnitPixelsPerInch, false);
            ok = false;
        }
    }
    document_[0].SetValue(false, inches, kUnitInches, false);
    document_[1].SetValue(false, pixels_[1].GetValue(kUnitPixels) / res, kUnitInches, false);
    return ok;
}

double ImageSizeModel::GetValue(int field, int unit) const {
    const SizeQuantity* q = Quantity(field);
    return q ? q->GetValue(unit) : -1;
}

std::string ImageSizeModel::GetText(int field, int unit) const {
    const SizeQuantity* q = Quantity(field);
    return q ? q->GetText(unit) : "-1";
}

void ImageSizeModel::SetUnit(int field, int unit) {
    if (SizeQuantity* q = Quantity(field)) q->SetUnit(unit);
}

// An unknown field answers 0, which is kUnitCurrent and not a real unit.
int ImageSizeModel::Unit(int field) const {
    const SizeQuantity* q = Quantity(field);
    return q ? q->Unit() : 0;
}

void ImageSizeModel::SetEditable(int field, bool editable) {
    if (SizeQuantity* q = Quantity(field)) q->SetEditable(editable);
}

bool ImageSizeModel::IsEditable(int field) const {
    const SizeQuantity* q = Quantity(field);
    return q && q->Editable();
}

// Unvalidated typing can leave values out of range, so they are clamped before the conversion to
// int. Fractions are cut off: 50 % of 333 pixels is held as 166.5 and returned as 166. The three
// pointers must not be null.
void ImageSizeModel::GetResult(int* width, int* height, int* resolution) const {
    // The resized image must open again: every side within the pixel limits.
    const auto whole = [](double value, double low, double high) {
        return int(std::clamp(value, low, high));
    };
    *width = whole(pixels_[0].GetValue(kUnitPixels), kPixelMin, kPixelMax);
    *height = whole(pixels_[1].GetValue(kUnitPixels), kPixelMin, kPixelMax);
    *resolution =
        whole(resolution_.GetValue(kUnitPixelsPerInch), kResolutionMin, kResolutionMax);
}

// Gives back the constructor's values unclamped; an unknown resolution stays 0 here, unlike in
// StartResolution.
void ImageSizeModel::GetOriginal(int* width, int* height, int* resolution) const {
    *width = int(originalWidth_);
    *height = int(originalHeight_);
    *resolution = int(originalResolution_);
}

// Only reports what it found and leaves the decision to the caller: "1.2.3" reads as 1.2 with
// twoPoints set. The points are counted over the whole text, including any part after the number.
TypedNumber ReadTypedNumber(const std::string& text) {
    TypedNumber typed;
    typed.value = AtoF(text);
    typed.finite = std::isfinite(typed.value);
    const std::size_t first = text.find('.');
    typed.twoPoints = first != std::string::npos && text.find('.', first + 1) != std::string::npos;
    return typed;
}

}  // namespace kovanta::editor
