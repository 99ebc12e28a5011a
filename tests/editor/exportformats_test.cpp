// What Save As offers and how the file name follows the chosen type.
#include <gtest/gtest.h>

#include <string>

#include "data/ids/pictavo.h"
#include "editor/exportformats.h"
#include "imaging/formats.h"

namespace {

using namespace kovanta::editor;
namespace img = kovanta::imaging;

// Checks the tables and rules behind saving a picture under another type: the rows offered, the
// format, bit depth and quality step that a choice yields, the filter text, and the file name. The
// functions are called directly with plain values, so no dialog or file is needed. The row order
// jpg, bmp, tif ties the cases together, because row numbers, filter positions and sub-format
// indexes all count on it.
TEST(ExportFormats, TheThreeTypesWithTheirSubformats) {
    const auto rows = ExportRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0].extension, "jpg");
    EXPECT_TRUE(rows[0].quality);
    EXPECT_EQ(rows[1].subformats.size(), 8u);
    EXPECT_FALSE(rows[1].quality);
    EXPECT_EQ(rows[2].subformats.size(), 4u);
    // Row, sub-format and slider as the dialog hands them over: the format, bits and quality
    // step a save gets.
    const struct {
        // Sub-format -1 means none chosen: row 2 then gives the same 24-bit TIFF as sub-format 0.
        // The slider counts only for row 0, where 99 is held to 11; row 1 with slider 5 still gets
        // step 2.
        int row, subformat, slider;
        int format, bits, quality;
    } cases[] = {
        {0, -1, 0, img::kFormatJpeg, 24, 0},       {0, -1, 11, img::kFormatJpeg, 24, 11},
        {0, 0, 99, img::kFormatJpeg, 24, 11},       {1, 0, 5, img::kFormatBmp, 32, 2},
        {1, 1, 0, img::kFormatBmp, 24, 2},          {1, 2, 0, img::kFormatBmp, 16, 2},
        {1, 3, 0, img::kFormatBmp, 8, 2},           {1, 4, 0, img::kFormatBmpRle, 8, 2},
        {1, 5, 0, img::kFormatBmp, 4, 2},           {1, 6, 0, img::kFormatBmpRle, 4, 2},
        {1, 7, 0, img::kFormatBmp, 1, 2},           {2, 0, 0, img::kFormatTiff, 24, 2},
        {2, 1, 0, img::kFormatTiffCmyk, 32, 2},     {2, 2, 0, img::kFormatTiff, 8, 2},
        {2, 3, 0, img::kFormatTiff, 1, 2},          {2, -1, 0, img::kFormatTiff, 24, 2},
    };
    for (const auto& c : cases) {
        const ExportChoice choice = ChooseExport(c.row, c.subformat, c.slider);
        // The slider is not in this label, so the first two cases both report as 0/-1.
        const std::string what = std::to_string(c.row) + "/" + std::to_string(c.subformat);
        EXPECT_EQ(choice.format, c.format) << what;
        EXPECT_EQ(choice.bits, c.bits) << what;
        EXPECT_EQ(choice.qualityStep, c.quality) << what;
    }
}

TEST(ExportFormats, TheFilterAndTheTypeShownFirst) {
    // One-letter names stand in for the resource texts, which leaves the separators, the patterns
    // and the closing double bar plain to see.
    const std::string filter = ExportFilter([](UINT id) {
        return id == IDS_JPEG_FILE ? std::string("J") : id == IDS_EXPORT_BITMAP ? std::string("B") : std::string("T");
    });
    EXPECT_EQ(filter, "J (*.jpg)|*.jpg|B (*.bmp)|*.bmp|T (*.tif)|*.tif||");
    // These positions count from 1, while the rows below count from 0: "bmp" gives 2 here and
    // kFormatBmp gives 1 there. Unlisted or empty extensions fall back to the JPEG entry.
    const struct { const char* ext; int row; } firsts[] = {
        {"bmp", 2}, {"tif", 3}, {"tiff", 3}, {"jpg", 1}, {"png", 1}, {"", 1}};
    for (const auto& f : firsts) EXPECT_EQ(FirstExportFilter(f.ext), f.row) << f.ext;
    // kFormatTiffFax goes to the JPEG row, unlike the other three TIFF formats.
    const struct { int format, row; } byFormat[] = {
        {img::kFormatTiff, 2}, {img::kFormatTiffCmyk, 2}, {img::kFormatTiffJpeg, 2},
        {img::kFormatBmp, 1}, {img::kFormatJpeg, 0}, {img::kFormatPng, 0}, {img::kFormatTiffFax, 0}};
    for (const auto& f : byFormat) EXPECT_EQ(ExportRowForFormat(f.format), f.row) << f.format;
}

TEST(ExportFormats, QualityStepsGiveTheTwelveFactors) {
    const int factors[] = {2, 5, 10, 20, 35, 50, 80, 100, 130, 170, 210, 255};
    for (int step = 0; step < 12; ++step) EXPECT_EQ(QualityFactorForStep(step), factors[step]);
    // Steps outside 0 to 11 are held to the nearest end.
    EXPECT_EQ(QualityFactorForStep(-3), 2);
    EXPECT_EQ(QualityFactorForStep(40), 255);
}

TEST(ExportFormats, TheNameFollowsTheType) {
    // forType replaces what follows the last dot of the file name, while forSave keeps an
    // extension of one to four characters and otherwise appends the type's. A dot in a folder name
    // does not count, and an empty name stays empty until saving.
    const struct { const char* name; const char* ext; const char* forType; const char* forSave; } cases[] = {
        {"photo", "jpg", "photo.jpg", "photo.jpg"},
        {"photo.bmp", "jpg", "photo.jpg", "photo.bmp"},  // a typed extension stays on save
        {"grey.tif", "bmp", "grey.bmp", "grey.tif"},
        {"photo.jpeg", "jpg", "photo.jpg", "photo.jpeg"},
        {"scan.TIFF", "tif", "scan.tif", "scan.TIFF"},
        {"my.holiday", "jpg", "my.jpg", "my.holiday.jpg"},  // more than four after the dot
        {"v1.2", "bmp", "v1.bmp", "v1.2"},                  // any extension up to four stays
        {"name.", "bmp", "name.bmp", "name.bmp"},
        {"/home/u/a.b/photo", "jpg", "/home/u/a.b/photo.jpg", "/home/u/a.b/photo.jpg"},
        {"", "jpg", "", ".jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameForType(c.name, c.ext), c.forType) << c.name;
        EXPECT_EQ(NameForSave(c.name, c.ext), c.forSave) << c.name;
    }
}

}  // namespace
