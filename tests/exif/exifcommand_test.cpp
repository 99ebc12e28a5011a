/*
 * Checks the Exif command at two levels: the text that FormatExifLines makes from a reader, and
 * the exit code and standard output of RunExifCommand for a given argument list. Each test writes
 * its own JPEG files first, so the expected text follows from the tags listed beside it.
 */
#include "tools/imgtool/exifcommand.h"

#include <gtest/gtest.h>

#include "tests/exif/exiftest.h"

using namespace kovanta::test;

TEST(ExifCommand, PrintsPresentExifLinesInDisplayOrder) {
    ExifLayout layout;
    layout.main.fields = {ExifShort(0x0112, 6), ExifAscii(0x0110, "Model\tX\\"),
                          ExifAscii(0x010F, "Maker")};
    layout.exif.fields = {ExifRational(0x9202, 3, 1), ExifUndefined(0x9000, "0230")};
    CImageInfo info(WriteScratch("command.jpg", ExifJpeg(layout, ExifOrder::Intel)));
    ASSERT_TRUE(info.ReadJpeg());
    info.BuildFileLines();  // file-property lines are not Exif lines
    // The tab and the backslash of the model come out escaped. Aperture 3 shows as 2^(3/2) = 2.8
    // and also fills in the f-number, whose line then has a value but no text.
    EXPECT_EQ(FormatExifLines(info),
              "Manufacturer: Maker\n"
              "MODEL: Model\\x09X\\\\\n"
              "Orientation: upper right\n"
              "F-Number: \n"
              "Aperture Value: F 2.8\n"
              "Exif Version: 0230\n");
}

TEST(ExifCommand, ExitCodes) {
    ExifLayout layout;
    layout.main.fields = {ExifAscii(0x010F, "Maker")};
    std::string good = WriteScratch("good.jpg", ExifJpeg(layout, ExifOrder::Motorola));
    std::string bad = WriteScratch("bad.jpg", "not a jpeg");
    std::string name = "exif";
    struct {
        // These point into the strings above, which must outlive the calls.
        std::vector<char*> args;
        int code;
        const char* out;
    } cases[] = {
        {{name.data()}, 2, ""},
        {{name.data(), good.data(), good.data()}, 2, ""},
        {{name.data(), good.data()}, 0, "Manufacturer: Maker\n"},
        {{name.data(), bad.data()}, 1, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunExifCommand(int(c.args.size()), c.args.data()), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
}
