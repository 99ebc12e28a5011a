// The Image Size dialog's numbers without windows: typing into each field in each unit, with
// the proportions constrained or not, the limits and their corrections.
#include <gtest/gtest.h>

#include <string>

#include "editor/imagesizemodel.h"

namespace {

using namespace kovanta::editor;

struct Shown {
    std::string pxW, pxH, docW, docH, res;
};

Shown ShownTexts(const ImageSizeModel& m) {
    return {m.GetText(kFieldPixelWidth), m.GetText(kFieldPixelHeight), m.GetText(kFieldDocWidth),
            m.GetText(kFieldDocHeight), m.GetText(kFieldResolution)};
}

void ExpectShown(const ImageSizeModel& m, const Shown& want, const std::string& what) {
    const Shown got = ShownTexts(m);
    EXPECT_EQ(got.pxW, want.pxW) << what;
    EXPECT_EQ(got.pxH, want.pxH) << what;
    EXPECT_EQ(got.docW, want.docW) << what;
    EXPECT_EQ(got.docH, want.docH) << what;
    EXPECT_EQ(got.res, want.res) << what;
}

TEST(ImageSizeModel, StartsFromTheImageAndResetsToIt) {
    ImageSizeModel m(1600, 1200, 72);
    EXPECT_TRUE(m.Constrained());
    ExpectShown(m, {"1600", "1200", "22.222", "16.667", "72"}, "start");
    m.SetField(false, kFieldResolution, 300);
    m.SetUnit(kFieldDocWidth, kUnitCm);
    m.Reset();
    ExpectShown(m, {"1600", "1200", "22.222", "16.667", "72"}, "reset");
    int w = 0, h = 0, r = 0;
    m.GetOriginal(&w, &h, &r);
    EXPECT_EQ(w * 10000 + h, 1600 * 10000 + 1200);
    EXPECT_EQ(r, 72);
}

// An unknown resolution (0) is taken as 96 pixels per inch: no division by zero, and the
// result carries a real resolution.
TEST(ImageSizeModel, AnUnknownResolutionCountsAsNinetySix) {
    ImageSizeModel m(960, 480, 0);
    ExpectShown(m, {"960", "480", "10.000", "5.000", "96"}, "unknown resolution");
    int w = 0, h = 0, r = 0;
    m.GetResult(&w, &h, &r);
    EXPECT_EQ(r, 96);
    m.GetOriginal(&w, &h, &r);
    EXPECT_EQ(r, 0);
}

// Typing (no validation) into every field in every unit, constrained or not.
TEST(ImageSizeModel, TypingUpdatesTheOtherFields) {
    const struct {
        bool constrained;
        int field;
        double value;
        int unit;
        Shown want;  // in pixels, inches and pixels per inch
    } cases[] = {
        // Constrained: the pixels stay, the document size and resolution move together.
        {true, kFieldResolution, 144, kUnitPixelsPerInch, {"1600", "1200", "11.111", "8.333", "144"}},
        {true, kFieldResolution, 50, kUnitPixelsPerCm, {"1600", "1200", "12.598", "9.449", "50"}},
        {true, kFieldDocWidth, 10, kUnitInches, {"1600", "1200", "10.000", "7.500", "160"}},
        {true, kFieldDocWidth, 20, kUnitCm, {"1600", "1200", "20.000", "5.911", "203"}},
        {true, kFieldDocHeight, 254, kUnitMm, {"1600", "1200", "13.333", "254.000", "120"}},
        {true, kFieldPixelWidth, 800, kUnitPixels, {"1600", "1200", "22.222", "16.667", "72"}},
        {true, kFieldPixelHeight, 50, kUnitPercent, {"1600", "1200", "22.222", "16.667", "72"}},
        // Not constrained: the pixels follow; the other dimension keeps its size.
        {false, kFieldDocWidth, 10, kUnitInches, {"720", "1200", "10.000", "16.667", "72"}},
        {false, kFieldDocHeight, 2.54, kUnitCm, {"1600", "72", "22.222", "2.540", "72"}},
        {false, kFieldDocWidth, 127, kUnitMm, {"360", "1200", "127.000", "16.667", "72"}},
        {false, kFieldPixelWidth, 800, kUnitPixels, {"800", "1200", "11.111", "16.667", "72"}},
        {false, kFieldPixelWidth, 50, kUnitPercent, {"50", "1200", "11.111", "16.667", "72"}},
        {false, kFieldPixelHeight, 25, kUnitPercent, {"1600", "25", "22.222", "4.167", "72"}},
        {false, kFieldResolution, 144, kUnitPixelsPerInch, {"3200", "2400", "22.222", "16.667", "144"}},
        {false, kFieldResolution, 10, kUnitPixelsPerCm, {"564", "423", "22.222", "16.667", "10"}},
    };
    for (const auto& c : cases) {
        ImageSizeModel m(1600, 1200, 72);
        m.SetConstrained(c.constrained);
        EXPECT_TRUE(m.SetField(false, c.field, c.value, c.unit));
        const std::string what = "field " + std::to_string(c.field) + " = " +
                                 std::to_string(c.value) + " unit " + std::to_string(c.unit) +
                                 (c.constrained ? " constrained" : " free");
        ExpectShown(m, c.want, what);
        // The typed unit becomes the field's; constrained pixel fields do not change at all.
        EXPECT_EQ(m.Unit(c.field),
                  c.constrained && c.field < kFieldDocWidth ? int(kUnitPixels) : c.unit)
            << what;
    }
}

TEST(ImageSizeModel, TextsInEachUnit) {
    ImageSizeModel m(1600, 1200, 72);
    const struct {
        int field, unit;
        const char* text;
    } cases[] = {
        {kFieldPixelWidth, kUnitPercent, "100"}, {kFieldDocWidth, kUnitCm, "56.444"},
        {kFieldDocWidth, kUnitMm, "564.439"},    {kFieldResolution, kUnitPixelsPerCm, "28"},
        {kFieldResolution, kUnitInches, "-1"},   {kFieldDocHeight, kUnitPixels, "-1"},
        {7, kUnitPixels, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(m.GetText(c.field, c.unit), c.text) << c.field << "/" << c.unit;
    m.SetConstrained(false);
    m.SetField(false, kFieldPixelWidth, 0, kUnitInches);  // another quantity's unit
    EXPECT_FALSE(m.IsEditable(kFieldPixelWidth));
}

// Validation pulls a value back into its limits and answers them in the unit typed in.
TEST(ImageSizeModel, ValidationCorrectsToTheNearestLimit) {
    const struct {
        bool constrained;
        int field;
        double value;
        int unit;
        double low, high;  // the limits handed out
        Shown want;
    } cases[] = {
        // Pixel width 20000: 1 .. 15000 pixels.
        {false, kFieldPixelWidth, 20000, kUnitPixels, 1, 15000, {"15000", "1200", "208.333", "16.667", "72"}},
        {false, kFieldPixelWidth, 0, kUnitPixels, 1, 15000, {"1", "1200", "0.014", "16.667", "72"}},
        // In percent the limits are percent of the original 1600.
        {false, kFieldPixelWidth, 5000, kUnitPercent, 0, 937, {"937", "1200", "208.333", "16.667", "72"}},
        // Document width without constraint: as many inches as 1 .. 15000 pixels give.
        {false, kFieldDocWidth, 300, kUnitInches, 1.0 / 72, 15000.0 / 72, {"15000", "1200", "208.333", "16.667", "72"}},
        // Constrained document width: limited by the resolution 1 .. 15000.
        {true, kFieldDocWidth, 2000, kUnitInches, 1600.0 / 15000, 1600, {"1600", "1200", "1600.000", "1200.000", "1"}},
        {true, kFieldResolution, 0, kUnitPixelsPerInch, 1, 15000, {"1600", "1200", "1600.000", "1200.000", "1"}},
        {true, kFieldResolution, 90000, kUnitPixelsPerInch, 1, 15000, {"1600", "1200", "0.107", "0.080", "15000"}},
    };
    for (const auto& c : cases) {
        ImageSizeModel m(1600, 1200, 72);
        m.SetConstrained(c.constrained);
        double low = -1, high = -1;
        const std::string what = "field " + std::to_string(c.field) + " = " + std::to_string(c.value);
        EXPECT_FALSE(m.SetField(true, c.field, c.value, c.unit, &low, &high)) << what;
        EXPECT_NEAR(low, c.low, 1e-3) << what;
        EXPECT_NEAR(high, c.high, 1e-3) << what;
        ExpectShown(m, c.want, what);
    }
}

TEST(ImageSizeModel, ValuesWithinTheLimitsPassValidation) {
    ImageSizeModel m(1600, 1200, 72);
    double low = 0, high = 0;
    EXPECT_TRUE(m.SetField(true, kFieldResolution, 300, kUnitPixelsPerInch, &low, &high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 15000);
    m.SetConstrained(false);
    EXPECT_TRUE(m.SetField(true, kFieldPixelWidth, 50, kUnitPercent));
    EXPECT_EQ(m.GetText(kFieldPixelWidth), "50");
    EXPECT_EQ(m.GetText(kFieldPixelWidth, kUnitPixels), "800");
    EXPECT_EQ(int(m.GetValue(kFieldPixelWidth, kUnitPixels)), 800);
}

// Without the constraint a new resolution sizes both sides: a tall image is limited by its
// height as well as its width, so that no side passes 15000 pixels.
TEST(ImageSizeModel, AFreeResolutionIsLimitedByBothSides) {
    const struct {
        unsigned w, h;
        double typed;
        int unit;
        double high;
        int wantRes, wantW, wantH;
    } cases[] = {
        // 4000 pixels at 72 are 55.556 inches: at most 269 pixels per inch for 15000 pixels.
        {1000, 4000, 1000, kUnitPixelsPerInch, 269, 269, 3736, 14945},
        {4000, 1000, 1000, kUnitPixelsPerInch, 269, 269, 14945, 3736},
        {1000, 4000, 200, kUnitPixelsPerCm, 269 / 2.54, 269, 3736, 14945},  // typed 508 ppi
    };
    for (const auto& c : cases) {
        ImageSizeModel m(c.w, c.h, 72);
        m.SetConstrained(false);
        double low = 0, high = 0;
        EXPECT_FALSE(m.SetField(true, kFieldResolution, c.typed, c.unit, &low, &high)) << c.w;
        EXPECT_NEAR(high, c.high, 1e-3) << c.w;
        int w = 0, h = 0, r = 0;
        m.GetResult(&w, &h, &r);
        EXPECT_EQ(r, c.wantRes) << c.w;
        EXPECT_EQ(w, c.wantW) << c.w;
        EXPECT_EQ(h, c.wantH) << c.w;
        EXPECT_LE(std::max(w, h), 15000);
    }
}

TEST(ImageSizeModel, ATypedDocumentSizeIsKeptToThreeDecimals) {
    ImageSizeModel m(1600, 1200, 72);
    m.SetConstrained(false);
    m.SetField(false, kFieldDocWidth, 1.23456, kUnitInches);
    EXPECT_EQ(m.GetText(kFieldDocWidth), "1.235");
    EXPECT_EQ(m.GetText(kFieldPixelWidth), "89");
}

// A constrained document size that rounds to 0 inches while typing gives the highest
// resolution, never a division by zero.
TEST(ImageSizeModel, AZeroDocumentSizeWhileTypingStaysFinite) {
    ImageSizeModel m(1600, 1200, 72);
    m.SetField(false, kFieldDocWidth, 0.0001, kUnitCm);
    int w = 0, h = 0, r = 0;
    m.GetResult(&w, &h, &r);
    EXPECT_EQ(r, 15000);
    EXPECT_EQ(m.GetText(kFieldResolution), "15000");
}

TEST(ReadTypedNumber, NumbersPointsAndNonNumbers) {
    const struct {
        const char* text;
        double value;
        bool twoPoints, finite;
    } cases[] = {
        {"12.5", 12.5, false, true}, {"1.2.3", 1.2, true, true}, {"", 0, false, true},
        {"abc", 0, false, true},     {"7cm", 7, false, true},    {"nan", 0, false, false},
        {"inf", 0, false, false},    {"-INF", 0, false, false},  {"1e999", 0, false, false},
        {"1,5", 1, false, true},
    };
    for (const auto& c : cases) {
        const TypedNumber n = ReadTypedNumber(c.text);
        EXPECT_EQ(n.finite, c.finite) << c.text;
        EXPECT_EQ(n.twoPoints, c.twoPoints) << c.text;
        if (c.finite) EXPECT_EQ(n.value, c.value) << c.text;
    }
}

}  // namespace
