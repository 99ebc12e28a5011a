/*
 * Builds JPEG files with known Exif content, reads them with CImageInfo and compares the display
 * lines, the error text, the Exif flag and the number of sections kept. A file grows in stages: an
 * ExifLayout becomes a TIFF block, the block an APP1 section, and the section part of a JPEG file.
 * A test can therefore damage one stage and leave the others well formed. Tables of cases drive
 * the larger tests, and those about tags and directories run in both byte orders, because the
 * order of the bytes must not change what a line shows.
 */
#include "exif/imageinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "exif/exiftables.h"
#include "tests/exif/exiftest.h"

using namespace kovanta::test;
using kovanta::test::ExifOrder;

namespace {

constexpr ExifOrder kOrders[] = {ExifOrder::Intel, ExifOrder::Motorola};

// II and MM are the byte-order marks that open a TIFF header; here they tell the two runs of a
// case apart in failure traces and file names.
const char* OrderName(ExifOrder order) {
    return order == ExifOrder::Intel ? "II" : "MM";
}

// The line of `tag` among the display lines; fails the test when there is none.
const CImageInfoItem& LineOf(const CImageInfo& info, WORD tag) {
    for (int i = 0; i < info.GetLineCount(); ++i) {
        if (info.GetItem(i).tag == tag) return info.GetItem(i);
    }
    // ADD_FAILURE does not stop the test, so the caller still needs a line to look at. The static
    // default line keeps the returned reference valid after the return.
    ADD_FAILURE() << "no line for tag " << tag;
    static const CImageInfoItem none;
    return none;
}

// A camera file with a value in most lines, a thumbnail directory and an interoperability
// directory.
ExifLayout CameraLayout() {
    ExifLayout layout;
    layout.main.fields = {
        ExifAscii(0x010E, "Lake at dawn"),
        ExifAscii(0x010F, "Kovanta Test Camera"),
        ExifAscii(0x0110, "Model 7"),
        ExifShort(0x0112, 6),
        ExifRational(0x011A, 72, 1),
        ExifRational(0x011B, 72, 1),
        ExifShort(0x0128, 2),
        ExifAscii(0x0131, "fw 1.0"),
        ExifAscii(0x013B, "A. Person"),
        ExifShort(0x0213, 2),
        ExifAscii(0x8298, "(c) 2026"),
    };
    // A user comment starts with an eight-byte character code, so the 13 bytes here are "ASCII",
    // three NULs and the five letters of "hello". The explicit length is needed because a string
    // made from the bare literal would end at the first NUL.
    layout.exif.fields = {
        ExifRational(0x829A, 1, 125),
        ExifRational(0x829D, 28, 10),
        ExifShort(0x8822, 2),
        ExifShort(0x8827, 200),
        ExifUndefined(0x9000, "0230"),
        ExifAscii(0x9003, "2026:12:17 01:02:03"),
        ExifAscii(0x9004, "2026:12:17 01:02:04"),
        ExifSRational(0x9201, 7, 1),
        ExifRational(0x9202, 3, 1),
        ExifSRational(0x9204, -2, 3),
        ExifRational(0x9205, 3, 1),
        ExifShort(0x9207, 5),
        ExifShort(0x9208, 1),
        ExifShort(0x9209, 0x19),
        ExifRational(0x920A, 50, 1),
        ExifUndefined(0x9286, std::string("ASCII\0\0\0hello", 13)),
        ExifUndefined(0xA000, "0100"),
        ExifShort(0xA001, 1),
        ExifRational(0xA20E, 4000, 1),
        ExifRational(0xA20F, 4000, 1),
        ExifShort(0xA210, 2),
        ExifShort(0xA217, 2),
        ExifUndefined(0xA300, "\x03"),
        ExifShort(0xA403, 0),
    };
    layout.interop.fields = {ExifAscii(0x0001, "R98")};
    // The same resolution tags stand in the main directory with 72, so the value a line ends up
    // with tells which directory was stored last.
    layout.thumbnail.fields = {ExifRational(0x011A, 180, 1), ExifRational(0x011B, 180, 1),
                               ExifShort(0x0128, 2)};
    return layout;
}

}  // namespace

TEST(ImageInfoLines, TableGivesTheLinesInDisplayOrder) {
    CImageInfo info;
    ASSERT_EQ(info.GetLineCount(), 48);
    EXPECT_EQ(info.GetFileSourceLine(), 38);
    struct Expected {
        int index;
        WORD tag;
        int kind;
        const char* label;
        int section;
    };
    const Expected expected[] = {
        {0, 0x0001, 1, "FILE", 0},
        {1, 0x9286, 3, "Comments", 0},
        {2, 0x0002, 1, "CAMERA", 2},
        {13, 0x8822, 3, "Exposure Program", 2},
        {14, 0x0003, 1, "Image", 14},
        {31, 0x9208, 3, "Light Source", 14},
        {34, 0x8298, 3, "Copyright", 14},
        {35, 0x0004, 1, "MISCELLANEOUS", 35},
        {38, 0xA300, 3, "File Source", 35},
        {39, 0x0005, 4, "File Location", 35},
        {44, 0x000B, 4, "Attributes", 35},
        {45, 0x000C, 4, "                 ", 35},
        {47, 0x0000, 0, "", 35},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        const CImageInfoItem& line = info.GetItem(e.index);
        EXPECT_EQ(line.tag, e.tag);
        EXPECT_EQ(line.kind, e.kind);
        EXPECT_EQ(line.label, e.label);
        EXPECT_EQ(line.section, e.section);
        EXPECT_FALSE(line.present);
    }
    // Every line but the end row has its label, every value row but the last its text.
    for (int i = 0; i + 1 < info.GetLineCount(); ++i) EXPECT_NE(info.GetItem(i).label, "") << i;
    const auto& rows = kovanta::exif::ExifTexts::Current().ValueRows();
    ASSERT_EQ(rows.size(), 69u);
    // The bound leaves out the last row, which has no text to check.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_NE(rows[i].text, "") << i;
    // Out of range: the default line.
    EXPECT_EQ(&info.GetItem(-1), &info.GetItem(48));
    EXPECT_EQ(info.GetItem(-1).label, "");
}

TEST(ImageInfoRead, IntelAndMotorolaFilesGiveTheSameLines) {
    std::string dumps[2];
    for (ExifOrder order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        CImageInfo info(WriteScratch(std::string("camera-") + OrderName(order) + ".jpg",
                                     ExifJpeg(CameraLayout(), order)));
        ASSERT_TRUE(info.ReadJpeg());
        EXPECT_TRUE(info.HasExif()) << info.GetErrorText();
        EXPECT_EQ(info.IsMotorolaOrder(), order == ExifOrder::Motorola);
        // The comparison serves as the index: 0 for Intel, 1 for Motorola.
        dumps[order == ExifOrder::Motorola] = DumpLines(info);

        struct Shown {
            WORD tag;
            const char* text;
        };
        // Fractions show as stored and are not reduced, so 28/10 stays "28/10". Shutter speed and
        // aperture are stored as powers of two and are converted: shutter 7 gives 1/2^7 = 1/128
        // sec, and aperture 3 gives 2^(3/2) = 2.83, shown as F 2.8. Flash 0x19 has its lowest bit
        // set, which means that the flash fired.
        const Shown shown[] = {
            {0x010E, "Lake at dawn"},
            {0x010F, "Kovanta Test Camera"},
            {0x0110, "Model 7"},
            {0x0112, "upper right"},
            {0x011A, "180/1"},  // the thumbnail directory's value replaces the main one's
            {0x0128, "inches"},
            {0x0213, "co-sited"},
            {0x0131, "fw 1.0"},
            {0x9209, "Flash"},
            {0x8827, "ISO-200"},
            {0x8822, "program normal"},
            {0x829A, "1/125"},
            {0x829D, "28/10"},
            {0x9003, "2026:12:17 01:02:03"},
            {0x9201, "1/128 sec"},
            {0x9202, "F 2.8"},
            {0x9204, "-2/3"},
            {0x9207, "Pattern"},
            {0x920A, "50/1"},
            {0xA001, "sRGB"},
            {0xA210, "inch"},
            {0xA217, "One-chip color area sensor"},
            {0xA403, "Auto white balance"},
            {0x9208, "Daylight"},
            {0x9286, "hello"},
            {0x9000, "0230"},
            {0xA000, "0100"},
            {0xA300, "DSC"},
        };
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.tag);
            EXPECT_TRUE(LineOf(info, s.tag).present);
            EXPECT_EQ(LineOf(info, s.tag).text, s.text);
        }
        EXPECT_DOUBLE_EQ(LineOf(info, 0x829D).value, 2.8);
        EXPECT_DOUBLE_EQ(LineOf(info, 0x011A).value, 180);
        // File-property lines are filled only on request.
        EXPECT_FALSE(LineOf(info, 0x0005).present);
    }
    // The dump holds the state of every line, so a byte-order slip also shows in a tag that the
    // list above leaves out.
    EXPECT_EQ(dumps[0], dumps[1]);
}

// One directory entry (or a few) and what the line of one tag shows afterwards.
struct TagCase {
    const char* name;
    std::vector<ExifField> fields;
    WORD tag;
    std::string text;
    // The number the line keeps beside its text. Text tags keep 0, while an undefined value keeps
    // its first byte, such as 77 for the "M" of "Ma" or 48 for the "0" of a version. NaN here
    // means that NaN is expected.
    double value;
    // The default means that the read must leave no error text.
    const char* error = "";
};

// Pins down how a stored value turns into a line's text and number. A text that is too long is
// cut, never refused: 31 characters for the make, 39 for the model, 19 for a date and 34 for a
// text from the value table. A number without a row in that table gives "Not found" or the tag's
// own fallback, such as "Other" for sensing method 5. An ASCII user comment loses its trailing
// spaces, and when nothing remains its first byte shows as a number, 65 for "A".
TEST(ImageInfoRead, TagValuesBecomeTheirTexts) {
    // Five bytes with no NUL after them, shorter than the eight-byte character code of a user
    // comment.
    const std::string ascii = "ASCII";
    // Some numbers are converted on the way. ISO 25 is kept as 25 * 200 = 5000, while ISO 50 stays
    // 50. Flash keeps its lowest bit alone, so 0x10 gives 0 and 0x19 gives 1. Units become inches:
    // a centimetre is 1/2.54 = 0.39370078. A shutter value of 6 gives 1/2^6 = 1/64, and the
    // divisor in its text stays between 0 and 2147483647 however extreme the value is. A zero
    // denominator gives the number 0 but keeps its text "72/0".
    const TagCase cases[] = {
        {"orientation 1", {ExifShort(0x0112, 1)}, 0x0112, "upper left", 1},
        {"orientation 2", {ExifShort(0x0112, 2)}, 0x0112, "upper right", 2},
        {"orientation 3", {ExifShort(0x0112, 3)}, 0x0112, "lower right", 3},
        {"orientation 4", {ExifShort(0x0112, 4)}, 0x0112, "lower left", 4},
        {"orientation 5", {ExifShort(0x0112, 5)}, 0x0112, "Underfined", 5},
        {"orientation 6", {ExifShort(0x0112, 6)}, 0x0112, "upper right", 6},
        {"orientation 7", {ExifShort(0x0112, 7)}, 0x0112, "Underfined", 7},
        {"orientation 8", {ExifShort(0x0112, 8)}, 0x0112, "lower left", 8},
        {"orientation 9",
         {ExifShort(0x0112, 9)},
         0x0112,
         "Underfined",
         0,
         "Undefined rotation value"},
        {"metering 2", {ExifShort(0x9207, 2)}, 0x9207, "Center Weighted Average", 2},
        {"metering 9 has no row", {ExifShort(0x9207, 9)}, 0x9207, "Not found", 9},
        {"sensing 5 falls back", {ExifShort(0xA217, 5)}, 0xA217, "Other", 5},
        {"flash 0x10", {ExifShort(0x9209, 0x10)}, 0x9209, "No Flash", 0},
        {"flash 0x19", {ExifShort(0x9209, 0x19)}, 0x9209, "Flash", 1},
        {"ISO 25", {ExifShort(0x8827, 25)}, 0x8827, "ISO-25", 5000},
        {"ISO 50", {ExifShort(0x8827, 50)}, 0x8827, "ISO-50", 50},
        {"ISO as a long past 2^31", {ExifLong(0x8827, 3000000000u)}, 0x8827, "ISO-3000000000", 3e9},
        {"shutter 6.0", {ExifSRational(0x9201, 6, 1)}, 0x9201, "1/64 sec", 6},
        {"shutter far too fast",
         {ExifSRational(0x9201, 1000000, 1)},
         0x9201,
         "1/2147483647 sec",
         1e6},
        {"shutter far too slow", {ExifSRational(0x9201, -1000000, 1)}, 0x9201, "1/0 sec", -1e6},
        {"shutter not a number",
         {ExifDouble(0x9201, std::nan(""))},
         0x9201,
         "1/0 sec",
         std::nan("")},
        {"aperture 3.0", {ExifRational(0x9202, 3, 1)}, 0x9202, "F 2.8", 3},
        {"max aperture as a double", {ExifDouble(0x9205, 4.0)}, 0x9205, "F 4.0", 4},
        {"aperture fills in the f-number",
         {ExifRational(0x9202, 3, 1)},
         0x829D,
         "",
         std::pow(2.0, 1.5)},
        {"f-number present keeps its value",
         {ExifRational(0x829D, 28, 10), ExifRational(0x9202, 3, 1)},
         0x829D,
         "28/10",
         2.8},
        {"shutter fills in the exposure time", {ExifSRational(0x9201, 6, 1)}, 0x829A, "", 1.0 / 64},
        {"zero denominator", {ExifRational(0x011A, 72, 0)}, 0x011A, "72/0", 0},
        {"unsigned rational past 2^31",
         {ExifRational(0x011A, 3000000000u, 1)},
         0x011A,
         "3000000000/1",
         3e9},
        {"signed rational", {ExifSRational(0x9204, -2, 3)}, 0x9204, "-2/3", -2.0 / 3},
        {"signed short", {ExifNumbers(0x9204, 8, {-3})}, 0x9204, "-3", -3},
        {"signed byte", {ExifNumbers(0x9204, 6, {-1})}, 0x9204, "-1", -1},
        {"signed long without a row", {ExifSLong(0xA001, -5)}, 0xA001, "Not found", -5},
        {"float", {ExifFloat(0x920A, 50.5f)}, 0x920A, "50.500", 50.5},
        {"resolution unit 3", {ExifShort(0x0128, 3)}, 0x0128, "centimeters", 0.39370078},
        {"focal-plane unit 5", {ExifShort(0xA210, 5)}, 0xA210, "Not found", 3.937008e-5},
        {"colour space 65535", {ExifShort(0xA001, 65535)}, 0xA001, "Uncalibrated", 65535},
        {"light source 3 keeps its space",
         {ExifShort(0x9208, 3)},
         0x9208,
         "Tungsten (incandescent light) ",
         3},
        {"light source text cut to 34 characters",
         {ExifShort(0x9208, 13)},
         0x9208,
         "Day white fluorescent (N 4600 - 54",
         13},
        {"file source as undefined", {ExifUndefined(0xA300, "\x01")}, 0xA300, "Other", 1},
        {"ASCII user comment",
         {ExifUndefined(0x9286, std::string("ASCII\0\0\0word   ", 15))},
         0x9286,
         "word",
         65},
        {"ASCII user comment with nothing after it",
         {ExifUndefined(0x9286, std::string("ASCII\0\0\0     ", 13))},
         0x9286,
         "65",
         65},
        // The value ends after "ASCII"; the make's bytes that follow it are not its text.
        {"ASCII user comment ends with its value",
         {ExifUndefined(0x9286, ascii), ExifAscii(0x010F, "Maker")},
         0x9286,
         "65",
         65},
        {"other user comment",
         {ExifUndefined(0x9286, std::string("UNICODE\0A\0", 10))},
         0x9286,
         "UNICODE",
         85},
        {"make cut to 31 characters",
         {ExifAscii(0x010F, std::string(40, 'm'))},
         0x010F,
         std::string(31, 'm'),
         0},
        {"make cut at a character, not a byte",
         {ExifAscii(0x010F,
                    [] {
                        std::string s;
                        // Each character takes two bytes in UTF-8, so the make is 40 characters in
                        // 80 bytes. A cut after 31 bytes would split the sixteenth character.
                        for (int i = 0; i < 40; ++i) s += "\xC3\xA9";
                        return s;
                    }())},
         0x010F,
         [] {
             std::string s;
             // The expected text is 31 whole characters in 62 bytes.
             for (int i = 0; i < 31; ++i) s += "\xC3\xA9";
             return s;
         }(),
         0},
        {"make ends at its NUL",
         {ExifUndefined(0x010F, std::string("Ma\0ker", 6))},
         0x010F,
         "Ma",
         77},
        {"model cut to 39 characters",
         {ExifAscii(0x0110, std::string(50, 'x'))},
         0x0110,
         std::string(39, 'x'),
         0},
        {"date cut to 19 characters",
         {ExifAscii(0x9003, "2026:12:17 01:02:03 extra")},
         0x9003,
         "2026:12:17 01:02:03",
         0},
        {"version of three bytes", {ExifUndefined(0x9000, "021")}, 0x9000, "021", 48},
    };
    for (const TagCase& c : cases) {
        for (ExifOrder order : kOrders) {
            SCOPED_TRACE(std::string(c.name) + " " + OrderName(order));
            ExifLayout layout;
            // All fields go into the main directory, also those that a camera keeps in the Exif
            // directory; the reader must take a tag from either.
            layout.main.fields = c.fields;
            CImageInfo info(WriteScratch("tag.jpg", ExifJpeg(layout, order)));
            ASSERT_TRUE(info.ReadJpeg());
            // Holds for the rows with an error text too: orientation 9 is reported, but the rest
            // of the Exif data stays usable.
            EXPECT_TRUE(info.HasExif());
            const CImageInfoItem& line = LineOf(info, c.tag);
            EXPECT_TRUE(line.present);
            EXPECT_EQ(line.text, c.text);
            // NaN compares unequal to everything, itself included, so the comparison by distance
            // below would fail on it.
            if (std::isnan(c.value)) {
                EXPECT_TRUE(std::isnan(line.value));
            } else {
                // The tolerance grows with the value: 1e-6 up to 1, and 3000 for 3e9.
                EXPECT_NEAR(line.value, c.value, 1e-6 * std::max(1.0, std::fabs(c.value)));
            }
            EXPECT_EQ(info.GetErrorText(), c.error);
        }
    }
}

TEST(ImageInfoRead, StringLinesRecordTheirLength) {
    ExifLayout layout;
    layout.main.fields = {ExifAscii(0x010F, "Maker"), ExifAscii(0x0110, "Model"),
                          ExifAscii(0x9003, "2026:01:01 00:00:00"), ExifUndefined(0x9286, "text")};
    CImageInfo info(WriteScratch("lengths.jpg", ExifJpeg(layout, ExifOrder::Intel)));
    ASSERT_TRUE(info.ReadJpeg());
    // The recorded length is the most characters that the line can show, not the length of this
    // text: "Maker" has 5 characters, and its line records 31.
    EXPECT_EQ(LineOf(info, 0x010F).length, 31);
    EXPECT_EQ(LineOf(info, 0x0110).length, 39);
    EXPECT_EQ(LineOf(info, 0x9003).length, 19);
    EXPECT_EQ(LineOf(info, 0x9286).length, 199);
    // Formats 2 and 7 are the TIFF codes for ASCII and undefined bytes.
    EXPECT_EQ(LineOf(info, 0x010F).format, 2);
    EXPECT_EQ(LineOf(info, 0x9286).format, 7);
}

// A file and how its read ends.
struct FileCase {
    const char* name;
    std::string bytes;
    // What ReadJpeg returns. It reports on the walk over the sections alone, so a file with a
    // broken Exif block still gives true.
    bool result;
    bool exif;
    // May be empty for a failed read as well: a file that is no JPEG at all gives false without a
    // text.
    const char* error;
    // Sections kept by the walk. When it fails, those read before the failure still count.
    int sections;
};

// An otherwise empty JpegFile yields five sections, and the counts below build on that. APP0
// sections, APP1 sections that are not Exif, and comments after the first are dropped and do not
// count. The mixed case therefore gives 5 + 1 comment + 14 APP2 = 20, which is the limit. With 16
// APP2 sections there would be 21, so the read fails with 20 kept.
TEST(ImageInfoRead, SectionWalkEndsAsTheFileSays) {
    const std::string soi = "\xFF\xD8";
    const std::string comment = JpegSection(0xFE, "a note");
    const std::string app2 = JpegSection(0xE2, "ICC_PROFILE");
    const std::string xmp = JpegSection(0xE1, "http://ns.example/xmp/");
    const std::string app0 = JpegSection(0xE0, std::string("JFIF\0", 5));
    ExifLayout camera;
    camera.main.fields = {ExifAscii(0x010F, "Maker")};
    const std::string exif = ExifApp1(BuildExifTiff(camera, ExifOrder::Intel));
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // Overwrites bytes of a good TIFF header before it is wrapped: the alignment mark is at 0, the
    // start value at 2 and the offset of the first directory at 4. The block is in Intel order, so
    // one byte at 4 changes the low byte of the offset, and "\x0A" turns it into 10.
    auto tiffWith = [&](std::size_t at, std::string_view bytes) {
        std::string tiff = BuildExifTiff(camera, ExifOrder::Intel);
        tiff.replace(at, bytes.size(), bytes);
        return JpegFile({ExifApp1(tiff)});
    };
    // The strings with a length argument contain NULs that a bare literal would lose. A section's
    // length counts its own two bytes, so 1 is invalid, and 0x40 promises 62 bytes of data where
    // the truncated case has 3. In the fill-byte cases the marker's own 0xFF counts as well: five
    // added bytes make six, the most that is accepted.
    const FileCase cases[] = {
        {"no Exif section", JpegFile({app0, comment}), true, false, "", 6},
        {"Exif section", JpegFile({app0, exif}), true, true, "", 6},
        {"other APP1 and later comments are dropped", JpegFile({comment, xmp, comment, comment}),
         true, false, "", 6},
        {"six fill bytes", soi + "\xFF\xFF\xFF\xFF\xFF" + JpegFile({}).substr(2), true, false, "",
         5},
        {"seven fill bytes", soi + "\xFF\xFF\xFF\xFF\xFF\xFF" + JpegFile({}).substr(2), false,
         false, "", 0},
        {"marker without its 0xFF", soi + JpegFile({comment}).substr(3), true, false, "", 6},
        {"TIFF file", std::string("II*\0\x08\0\0\0\0\0", 10), false, false, "", 0},
        {"empty file", "", false, false, "", 0},
        {"start of image only", soi, false, false, "invalid marker", 0},
        {"section length 1", soi + std::string("\xFF\xFE\x00\x01", 4), false, false,
         "invalid marker", 0},
        {"length cut off", soi + "\xFF\xFE\x00", false, false, "invalid marker", 0},
        {"truncated section", soi + comment + "\xFF\xFE\x00\x40" + "abc", false, false,
         "Premature end of file?", 1},
        {"end of image before the scan", soi + comment + std::string("\xFF\xD9\x00\x02", 4), false,
         false, "", 1},
        {"end of image at the end of the file", soi + comment + "\xFF\xD9", false, false,
         "invalid marker", 1},
        {"no start of scan", soi + comment + app2, false, false, "invalid marker", 2},
        {"20 sections end with the scan", JpegFile({repeat(app2, 15)}), true, false, "", 20},
        {"21 sections", JpegFile({repeat(app2, 16)}), false, false, "Too many sections in jpg file",
         20},
        {"dropped sections do not count",
         JpegFile({repeat(app0, 10), repeat(xmp, 10), repeat(comment, 5), repeat(app2, 14)}), true,
         false, "", 20},
        {"APP1 of two bytes", JpegFile({JpegSection(0xE1, "Ex")}), true, false, "", 5},
        {"APP1 of just Exif", JpegFile({JpegSection(0xE1, "Exif")}), true, false,
         "Incorrect Exif header", 6},
        {"APP1 with a short TIFF header",
         JpegFile({JpegSection(0xE1, std::string("Exif\0\0II*\0", 10))}), true, false,
         "Incorrect Exif header", 6},
        {"APP1 with the TIFF header only",
         JpegFile({JpegSection(0xE1, std::string("Exif\0\0II*\0\x08\0\0\0", 14))}), true, false,
         "Illegally sized directory", 6},
        {"Exif header without its NULs",
         JpegFile({JpegSection(0xE1, std::string("Exif\0\1II*\0\x08\0\0\0\0\0", 16))}), true, false,
         "Incorrect Exif header", 6},
        {"alignment IM", tiffWith(0, "IM"), true, false, "Invalid Exif alignment marker.", 6},
        {"start 0x2B", tiffWith(2, "\x2B"), true, false, "Invalid Exif start (1)", 6},
        {"first offset 10 reads at 8", tiffWith(4, "\x0A"), true, true, "", 6},
        {"first offset 20", tiffWith(4, "\x14"), true, false,
         "Suspicious offset of first IFD value", 6},
        {"first offset 7", tiffWith(4, "\x07"), true, false, "Suspicious offset of first IFD value",
         6},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImageInfo info(WriteScratch("file.jpg", c.bytes));
        EXPECT_EQ(info.ReadJpeg(), c.result);
        EXPECT_EQ(info.HasExif(), c.exif);
        EXPECT_EQ(info.GetErrorText(), c.error);
        EXPECT_EQ(info.GetSectionCount(), c.sections);
        // A rejected Exif block must not leave a make behind, even where the file contains one.
        if (!c.exif) {
            EXPECT_FALSE(LineOf(info, 0x010F).present);
        }
    }
}

// No path, a path without a file and a folder all fail in the same way: the read returns false and
// leaves no error text, so a caller has to look at the result.
TEST(ImageInfoRead, MissingFilesAndFoldersReadAsNothing) {
    CImageInfo empty;
    EXPECT_FALSE(empty.ReadJpeg());
    CImageInfo missing(ScratchPath("missing.jpg"));
    EXPECT_FALSE(missing.ReadJpeg());
    CImageInfo folder(Folders().scratch);
    EXPECT_FALSE(folder.ReadJpeg());
    for (const CImageInfo* info : {&empty, &missing, &folder}) {
        EXPECT_FALSE(info->HasExif());
        EXPECT_EQ(info->GetErrorText(), "");
    }
}

// A malformed Exif block, written in both byte orders, and how its walk ends.
struct ExifCase {
    const char* name;
    ExifLayout layout;
    // Changes the finished TIFF block before it is wrapped. It gets the byte order because numbers
    // must be written as the block stores them. Null leaves the block as built.
    std::function<void(std::string& tiff, ExifOrder order)> patch;
    // Stands apart from the error: a block can report a bad link and still count as Exif, as when
    // the Exif directory links back to the main one.
    bool exif;
    const char* error;
    // Zero skips the check, here and in the next field.
    WORD filled = 0;  // a tag whose line is still filled
    WORD empty = 0;   // a tag whose line stays empty
};

namespace {

// Overwrites bytes that already exist; the string must reach to at + bytes. The value 0x400 in two
// bytes becomes 00 04 in Intel order and 04 00 in Motorola order.
void PutAt(std::string& s, std::size_t at, std::uint64_t v, int bytes, ExifOrder order) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = order == ExifOrder::Intel ? 8 * i : 8 * (bytes - 1 - i);
        s[at + i] = char((v >> shift) & 0xFF);
    }
}

ExifLayout Main(std::vector<ExifField> fields) {
    ExifLayout layout;
    layout.main.fields = std::move(fields);
    return layout;
}

}  // namespace

// Each block lies about a count, an offset or a link. The walk must stop with the expected error
// without reading outside the block or going round in circles, and lines filled before the bad
// entry keep their values.
TEST(ImageInfoRead, MalformedExifEndsWithItsErrorAndNoOverRead) {
    const ExifField make = ExifAscii(0x010F, "Maker");
    ExifLayout backToMain = Main({make});
    // The main directory starts at offset 8, directly after the TIFF header, so a link with the
    // value 8 leads back to it. Tag 0x8769 is the link to the Exif directory.
    backToMain.exif.fields = {ExifRational(0x829A, 1, 60), ExifRaw(0x8769, 4, 1, 8)};
    ExifLayout selfNext = Main({make});
    selfNext.main.next = 8;
    ExifLayout thumbToMain = Main({make});
    thumbToMain.thumbnail.fields = {ExifRational(0x011A, 96, 1)};
    thumbToMain.thumbnail.next = 8;
    ExifLayout farNext = Main({make});
    // Sixteen bytes further on is past the largest signed 32-bit number, so a check in signed
    // arithmetic would go wrong.
    farNext.main.next = 0x7FFFFFF0;
    ExifLayout farNextInExif = Main({make});
    farNextInExif.exif.fields = {ExifRational(0x829A, 1, 60)};
    // Adding 16 to this offset wraps to 0 in 32 bits and would look like a valid place.
    farNextInExif.exif.next = 0xFFFFFFF0;

    // Several rows are chosen so that 32-bit arithmetic would wrap to a harmless number. A
    // rational takes 8 bytes, and 0x20000000 * 8 is 2^32, which wraps to 0. Offset 0xFFFFFFF8 plus
    // 16 bytes wraps to 8, and offset 1 plus count 0xFFFFFFFF to 0. Formats 0 and 13 lie just
    // outside the valid codes 1 to 12. A directory entry takes 12 bytes, so a count of 0x400 asks
    // for 12288 bytes.
    const ExifCase cases[] = {
        {"directory count past the data", Main({make}),
         [](std::string& t, ExifOrder o) { PutAt(t, 8, 0x400, 2, o); }, false,
         "Illegally sized directory", 0, 0x010F},
        {"format 0", Main({make, ExifRaw(0x0110, 0, 1, 0)}), nullptr, false,
         "Illegal format code in EXIF dir", 0x010F, 0x0110},
        {"format 13", Main({ExifRaw(0x0110, 13, 1, 0)}), nullptr, false,
         "Illegal format code in EXIF dir", 0, 0x0110},
        {"count past the data", Main({ExifRaw(0x010F, 2, 200, 8)}), nullptr, false,
         "Illegal pointer offset value in EXIF.", 0, 0x010F},
        {"rational count whose bytes wrap 32 bits", Main({ExifRaw(0x829A, 5, 0x20000000, 8)}),
         nullptr, false, "Illegal pointer offset value in EXIF.", 0, 0x829A},
        {"huge count", Main({ExifRaw(0x010F, 2, 0xFFFFFFFF, 1)}), nullptr, false,
         "Illegal pointer offset value in EXIF.", 0, 0x010F},
        {"offset near 2^32", Main({ExifRaw(0x010F, 2, 16, 0xFFFFFFF8)}), nullptr, false,
         "Illegal pointer offset value in EXIF.", 0, 0x010F},
        {"rational without a value", Main({ExifRaw(0x011A, 5, 0, 0), make}), nullptr, true, "",
         0x010F, 0x011A},
        {"truncated Exif block", Main({ExifAscii(0x010F, "A long maker name")}),
         [](std::string& t, ExifOrder) { t.resize(t.size() - 4); }, false,
         "Illegal pointer offset value in EXIF.", 0, 0x010F},
        {"sub-directory past the data", Main({make, ExifRaw(0x8769, 4, 1, 0xFFFFFFFE)}), nullptr,
         false, "Illegal subdirectory link", 0x010F, 0},
        {"directory that links to itself", Main({make, ExifRaw(0x8769, 4, 1, 8)}), nullptr, false,
         "Illegal subdirectory link", 0x010F, 0},
        {"Exif directory links back to the main one", backToMain, nullptr, true,
         "Illegal subdirectory link", 0x829A, 0},
        {"next directory is itself", selfNext, nullptr, false, "Illegal subdirectory link", 0x010F,
         0},
        {"thumbnail links back to the main directory", thumbToMain, nullptr, true,
         "Illegal subdirectory link", 0x011A, 0},
        {"next directory past the data", farNext, nullptr, false, "Illegal subdirectory link",
         0x010F, 0},
        {"next directory past the data in the Exif directory", farNextInExif, nullptr, true,
         "Illegal subdirectory link", 0x829A, 0},
        {"chain of 40 directories", Main({}),
         [](std::string& t, ExifOrder o) {
             // Keeps just the eight-byte header; the loop then writes the directories behind it.
             t.resize(8);
             for (int i = 0; i < 40; ++i) {
                 // An empty directory is six bytes: a two-byte entry count of zero and a four-byte
                 // link to the next one.
                 t.append(6, '\0');
                 // After the append, the link is the last four bytes, and the end of the string is
                 // where the next directory will start. The first one lies at 8 and links to 14.
                 // No link is out of range or repeated, yet the walk must still give up before the
                 // fortieth directory.
                 PutAt(t, t.size() - 4, i == 39 ? 0 : t.size() + 0, 4, o);
             }
         },
         true, "Illegal subdirectory link", 0, 0},
    };
    for (const ExifCase& c : cases) {
        for (ExifOrder order : kOrders) {
            SCOPED_TRACE(std::string(c.name) + " " + OrderName(order));
            std::string tiff = BuildExifTiff(c.layout, order);
            if (c.patch) c.patch(tiff, order);
            // Wrapping comes after the patch, so that the section length fits the changed block
            // and the fault stays inside the Exif data.
            CImageInfo info(WriteScratch("hostile.jpg", JpegFile({ExifApp1(tiff)})));
            // Damaged Exif data does not make the file unreadable.
            EXPECT_TRUE(info.ReadJpeg());
            EXPECT_EQ(info.HasExif(), c.exif);
            EXPECT_EQ(info.GetErrorText(), c.error);
            if (c.filled) {
                EXPECT_TRUE(LineOf(info, c.filled).present);
            }
            if (c.empty) {
                EXPECT_FALSE(LineOf(info, c.empty).present);
            }
        }
    }
}

// A reader may be given one file after another, and nothing of the first may show in the second.
// The first file therefore fills most lines and leaves an error text.
TEST(ImageInfoRead, ReusedReaderReadsAsAFreshOne) {
    ExifLayout first = CameraLayout();
    first.main.fields.push_back(ExifShort(0x0112, 9));  // leaves an error text
    first.main.fields.push_back(ExifShort(0x4746, 5));  // a tag without a display line
    ExifLayout second;
    second.main.fields = {ExifAscii(0x010F, "Other maker")};
    // Without exposure time and f-number: both are filled in from these.
    second.exif.fields = {ExifSRational(0x9201, 8, 1), ExifRational(0x9202, 4, 1)};
    const std::string firstPath = WriteScratch("first.jpg", ExifJpeg(first, ExifOrder::Motorola));
    const std::string secondPath = WriteScratch("second.jpg", ExifJpeg(second, ExifOrder::Intel));
    const std::string plainPath = WriteScratch("plain.jpg", JpegFile({}));

    // The plain file has no Exif data that could overwrite old lines, so whatever the reader
    // failed to clear would show there.
    for (const std::string& path : {secondPath, plainPath}) {
        SCOPED_TRACE(path);
        CImageInfo reused(firstPath);
        ASSERT_TRUE(reused.ReadJpeg());
        // Fills the file-property lines too, since the next read has to clear these as well for
        // the dumps to agree.
        reused.BuildFileLines();
        reused.SetPath(path);
        ASSERT_TRUE(reused.ReadJpeg());
        CImageInfo fresh(path);
        ASSERT_TRUE(fresh.ReadJpeg());
        EXPECT_EQ(DumpLines(reused), DumpLines(fresh));
    }
    CImageInfo fresh(secondPath);
    ASSERT_TRUE(fresh.ReadJpeg());
    // A line filled in from another tag has a number but no text. Shutter 8 gives 1/2^8 = 1/256,
    // and aperture 4 gives 2^(4/2) = 4.
    EXPECT_EQ(LineOf(fresh, 0x829A).text, "");
    EXPECT_DOUBLE_EQ(LineOf(fresh, 0x829A).value, 1.0 / 256);
    EXPECT_DOUBLE_EQ(LineOf(fresh, 0x829D).value, 4.0);
}
