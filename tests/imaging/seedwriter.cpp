// Writes the fuzz targets' seed files: one small file per sub-format, from the fixture
// generators. Run it after changing a generator: imaging_seed_writer tests/imaging/seeds
#include "imaging/bitmap.h"
#include "imaging/snapshot.h"
#include "tests/support/imagefixtures.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace kovanta::test;

// Builds each seed in memory and writes its bytes under the one directory named on the command
// line; any other argument count exits with 2. All seeds go through the put lambda, which makes
// the format's subfolder first, so the target directory need not exist. The image files come from
// the fixture generators, while the snapshot at the end is serialised from a bitmap painted here
// pixel by pixel.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    auto put = [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps bytes that look like line ends from being translated on Windows. The
        // stream is a temporary, so the file is closed at the end of this statement, and a seed
        // from an earlier run is replaced.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    };
    put("jpeg/colour.jpg", MakeJpeg({.width = 16, .height = 8, .exifOrientation = 6, .comment = "c"}).bytes);
    put("jpeg/progressive.jpg", MakeJpeg({.width = 16, .height = 8, .progressive = true}).bytes);
    put("jpeg/grey.jpg", MakeJpeg({.width = 8, .height = 8, .components = 1}).bytes);
    put("jpeg/cmyk.jpg", MakeJpeg({.width = 8, .height = 8, .components = 4}).bytes);
    put("tiff/rgb.tif", MakeTiff({.width = 4, .height = 3, .dpi = 72, .description = "d"}).bytes);
    // TIFF tile widths are multiples of 16, so a width of 17 leaves the last tile column partly
    // padding.
    put("tiff/lzw-tiled.tif", MakeTiff({.width = 17, .height = 3, .compression = 5, .tiled = true}).bytes);
    put("tiff/palette4.tif", MakeTiff({.width = 5, .height = 2, .photometric = 3, .bits = 4, .compression = 32773}).bytes);
    // Nine 1-bit pixels spill a single bit into a second byte.
    put("tiff/fax.tif", MakeTiff({.width = 9, .height = 2, .photometric = 0, .bits = 1, .compression = 4}).bytes);
    put("tiff/cmyk.tif", MakeTiff({.width = 3, .height = 2, .photometric = 5, .compression = 8}).bytes);
    put("tiff/jpeg.tif", MakeTiff({.width = 16, .height = 8, .photometric = 6, .compression = 7}).bytes);
    put("png/rgb.png", MakePng({.width = 4, .height = 3, .dpi = 96}).bytes);
    put("png/palette.png", MakePng({.width = 5, .height = 2, .colourType = 3, .depth = 4}).bytes);
    // Adam7 interlacing works in 8 by 8 blocks, so 9 by 9 reaches one pixel into the next block
    // both ways.
    put("png/grey16-interlaced.png", MakePng({.width = 9, .height = 9, .colourType = 0, .depth = 16, .interlaced = true}).bytes);
    put("bmp/24.bmp", MakeBmp({.width = 3, .height = 2}).bytes);
    put("bmp/1.bmp", MakeBmp({.width = 9, .height = 2, .bits = 1}).bytes);
    put("bmp/rle8.bmp", MakeBmp({.width = 7, .height = 2, .bits = 8, .compression = 1}).bytes);
    put("bmp/rle4.bmp", MakeBmp({.width = 7, .height = 2, .bits = 4, .compression = 2}).bytes);
    put("bmp/16-fields.bmp", MakeBmp({.width = 3, .height = 2, .bits = 16, .compression = 3}).bytes);
    put("bmp/core.bmp", MakeBmp({.width = 3, .height = 2, .bits = 8, .coreHeader = true}).bytes);
    put("pcx/rgb.pcx", MakePcx({.width = 4, .height = 2}).bytes);
    put("pcx/ega.pcx", MakePcx({.width = 9, .height = 2, .bits = 1, .planes = 4}).bytes);
    put("pcx/256.pcx", MakePcx({.width = 3, .height = 2, .bits = 8, .planes = 1}).bytes);
    // The two pages differ in size and in bit depth.
    put("dcx/two.dcx", MakeDcx({MakePcx({.width = 3, .height = 2}).bytes, MakePcx({.width = 2, .height = 1, .bits = 1, .planes = 1}).bytes}));
    put("psd/rgb.psd", MakePsd({.width = 4, .height = 2}).bytes);
    put("psd/cmyk-raw.psd", MakePsd({.width = 3, .height = 2, .mode = 4, .compression = 0}).bytes);
    put("psd/indexed.psd", MakePsd({.width = 3, .height = 2, .mode = 2}).bytes);
    put("psd/bitmap.psd", MakePsd({.width = 9, .height = 2, .mode = 0, .depth = 1}).bytes);
    kovanta::imaging::Bitmap b(3, 2, kovanta::imaging::PixelLayout::Palette4);
    // Red takes 0, 80 or 160 and green 0 or 200, which makes six distinct colours, within the 16
    // that 4 bits can index.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) b.SetPixel(x, y, RGB(x * 80, y * 200, 7));
    b.xDpi = b.yDpi = 96;
    put("snapshot/palette4.snap", kovanta::imaging::WriteSnapshot(b));
    return 0;
}
