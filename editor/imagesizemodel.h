// The numbers behind the Image Size dialog, without windows: the pixel size, the document size
// and the resolution of the resized image, each shown in a unit the user picks, kept consistent
// while the user types. With "constrain proportions" the pixel size is fixed and the document
// size and the resolution move together; without it the pixels follow the document size and
// the resolution.
//
// Values are held in one unit per quantity (pixels, inches, pixels per inch) and converted for
// each shown unit. A setter with `validate` pulls a value outside its limits back to the
// nearest limit, answers false and hands out the limits in the unit the user typed in.
#pragma once

#include <string>

namespace kovanta::editor {

// Unit codes, also the item data of the dialog's unit lists.
enum SizeUnit : int {
    kUnitCurrent = 0,
    kUnitPixels = 1,
    kUnitPercent = 2,
    kUnitInches = 3,
    kUnitCm = 4,
    kUnitMm = 5,
    kUnitPixelsPerInch = 6,
    kUnitPixelsPerCm = 7,
};

// Field indexes.
enum SizeField : int {
    kFieldPixelWidth = 0,
    kFieldPixelHeight = 1,
    kFieldDocWidth = 2,
    kFieldDocHeight = 3,
    kFieldResolution = 4,
    kFieldCount = 5,
};

// An image whose resolution is unknown (0, common for BMP and PNG) is taken as this many
// pixels per inch.
constexpr int kUnknownResolutionPpi = 96;

// One quantity in its held unit, with its limits, the unit it is shown in and whether its
// edit may be rewritten.
class SizeQuantity {
public:
    enum class Kind { kPixels, kDocument, kResolution };

    SizeQuantity(Kind kind, double minimum, double maximum);

    // Stores `value` given in `unit` (kUnitCurrent: the shown unit). `limitLow` and
    // `limitHigh`, when given, receive the limits in `unit`. With `validate` a value outside
    // them becomes the nearest limit and the answer is false. `rememberUnit` makes `unit` the
    // shown unit. A unit of another quantity changes nothing and clears the editable flag.
    bool SetValue(bool validate, double value, int unit, bool rememberUnit,
                  double* limitLow = nullptr, double* limitHigh = nullptr);
    double GetValue(int unit = kUnitCurrent) const;
    // The value as the edit shows it in `unit`: "%d" of the truncated pixels, percent and
    // resolution, "%.3f" of a document size; "-1" for a unit of another quantity.
    std::string GetText(int unit = kUnitCurrent) const;
    // From the held unit to `unit`.
    double UnitFactor(int unit = kUnitCurrent) const;
    bool KnowsUnit(int unit) const;

    int Unit() const { return unit_; }
    void SetUnit(int unit);
    bool Editable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // The pixel count that 100 % stands for.
    void SetOriginal(double original) { original_ = original; }

private:
    Kind kind_;
    bool editable_ = true;
    int unit_;
    double minimum_;
    double maximum_;
    double value_ = 0;
    double original_ = 1;
};

class ImageSizeModel {
public:
    static constexpr double kPixelMin = 1;
    static constexpr double kPixelMax = 15000;
    static constexpr double kDocMin = 0.00005;
    static constexpr double kDocMax = 15000;
    static constexpr double kResolutionMin = 1;
    static constexpr double kResolutionMax = 15000;

    // The image's pixel size and resolution in pixels per inch (0: unknown).
    ImageSizeModel(unsigned width, unsigned height, unsigned resolution);

    // Back to the image's own size and resolution, in pixels, inches and pixels per inch.
    void Reset();

    // Sets one field in `unit`; false when `validate` had to correct the value (or a derived
    // one), with the field's limits in `unit` in `limitLow` and `limitHigh`. While constrained
    // the pixel fields do not change. Another field index answers true.
    bool SetField(bool validate, int field, double value, int unit = kUnitCurrent,
                  double* limitLow = nullptr, double* limitHigh = nullptr);
    double GetValue(int field, int unit = kUnitCurrent) const;
    std::string GetText(int field, int unit = kUnitCurrent) const;
    void SetUnit(int field, int unit);
    int Unit(int field) const;
    void SetEditable(int field, bool editable);
    bool IsEditable(int field) const;

    bool Constrained() const { return constrained_; }
    void SetConstrained(bool constrained) { constrained_ = constrained; }

    // After OK: the truncated pixel size and resolution in pixels per inch.
    void GetResult(int* width, int* height, int* resolution) const;
    void GetOriginal(int* width, int* height, int* resolution) const;
    // The resolution the sizes start from: the image's, or kUnknownResolutionPpi for 0.
    int StartResolution() const;

private:
    static bool PutAtLimit(SizeQuantity& document, double inches);
    SizeQuantity* Quantity(int field);
    const SizeQuantity* Quantity(int field) const;
    bool SetPixels(bool validate, int dimension, double value, int unit, double* low, double* high);
    bool SetDocument(bool validate, int dimension, double value, int unit, double* low,
                     double* high);
    bool SetResolution(bool validate, double value, int unit, double* low, double* high);

    SizeQuantity resolution_;
    SizeQuantity document_[2];
    SizeQuantity pixels_[2];
    bool constrained_ = true;
    unsigned originalWidth_;
    unsigned originalHeight_;
    unsigned originalResolution_;
};

// What an edit's text holds as a number, read as the C library reads it (the longest number at
// the start, 0 without one, in the C locale).
struct TypedNumber {
    double value = 0;
    bool twoPoints = false;  // a second '.' in the text
    bool finite = true;      // "nan", "inf" and overflows are not numbers
};
TypedNumber ReadTypedNumber(const std::string& text);

}  // namespace kovanta::editor
