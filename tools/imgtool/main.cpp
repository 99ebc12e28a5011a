// imgtool: exercises the imaging library from the command line.
//
//   imgtool thumbs DIR               200 x 200 thumbnails of every jpg, jpeg, tif, tiff and bmp
//                                    file of DIR, one after another, as the thumbnail list
//                                    loads them; prints "<N> images in <T> ms"
//   imgtool info FILE                width, height, bits per pixel, format and resolution
//   imgtool op NAME VALUE IN OUT     loads IN, applies one operation, saves OUT (format from
//                                    OUT's extension) and prints the operation's own time
//   imgtool exif ...                 the Exif reader's command (when built in)
#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "imaging/geometry.h"
#include "imaging/imagefile.h"
#include "imaging/process.h"
#include "imaging/resample.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifdef KOVANTA_IMGTOOL_EXIF
#include "tools/imgtool/exifcommand.h"
#endif

namespace {

using namespace kovanta::imaging;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a run cannot distort the result;
// fractions of a millisecond are kept.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The answer includes the dot: "A.JPG" gives ".jpg", and a name without an extension gives an
// empty string.
std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Returns the exit code 2, so callers can leave with "return Usage()".
int Usage() {
    std::fprintf(stderr,
                 "usage: imgtool thumbs DIR\n"
                 "       imgtool info FILE\n"
                 "       imgtool op NAME VALUE IN OUT   (gamma intensity contrast hue saturation blur\n"
                 "                                       sharpen mosaic resize(WxH) rotate grey)\n"
#ifdef KOVANTA_IMGTOOL_EXIF
                 "       imgtool exif ...\n"
#endif
    );
    return 2;
}

// Collects the files first and times the loading afterwards. A file that fails is reported and
// skipped, so with one bad file out of ten it prints "9 images" and returns 1.
int Thumbs(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop and a
    // message below; the exception thrown otherwise would not be an ImagingError, the one kind
    // main catches.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string ext = LowerExtension(entry.path().string());
        if (entry.is_regular_file() &&
            (ext == ".jpg" || ext == ".jpeg" || ext == ".tif" || ext == ".tiff" || ext == ".bmp"))
            files.push_back(entry.path().string());
    }
    if (error) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting makes runs over the same folder load in the same
    // order.
    std::sort(files.begin(), files.end());
    const auto start = Clock::now();
    int loaded = 0;
    for (const std::string& file : files) {
        try {
            // As a list cell does: the file information first, then the reduced-size load.
            ReadFileInfo(file);
            ThumbnailOptions options;
            options.width = 200;
            options.height = 200;
            LoadThumbnail(file, options);
            ++loaded;
        } catch (const ImagingError& e) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
        }
    }
    std::printf("%d images in %.0f ms\n", loaded, MillisecondsSince(start));
    return loaded == int(files.size()) ? 0 : 1;
}

int Info(const std::string& file) {
    const FileInfo info = ReadFileInfo(file);
    std::printf("width %d\nheight %d\nbits per pixel %d\nformat %d\nresolution %d x %d dpi\n", info.width,
                info.height, info.bitsPerPixel, info.format, info.xDpi, info.yDpi);
    return 0;
}

// Throws for an extension it does not know, which main turns into a message and exit code 1.
int FormatForExtension(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".jpg" || ext == ".jpeg") return kFormatJpeg;
    if (ext == ".bmp") return kFormatBmp;
    if (ext == ".tif" || ext == ".tiff") return kFormatTiff;
    if (ext == ".png") return kFormatPng;
    throw ImagingError(kErrorInvalidFormat, "unknown output extension " + ext);
}

// Picks the operation into `op` before loading anything, so an unknown NAME or a malformed size
// ends in the usage text without touching the files.
int Op(const std::string& name, const std::string& value, const std::string& in, const std::string& out) {
    // Text that does not start with a number gives 0. Resize parses VALUE itself and grey ignores
    // it, though main still requires the argument.
    const int number = std::atoi(value.c_str());
    std::function<void(Bitmap&)> op;
    // These operations share one signature, so another of the same shape needs just an entry here
    // and in the usage text.
    const std::map<std::string, void (*)(Bitmap&, int)> simple = {
        {"gamma", Gamma}, {"intensity", Intensity}, {"contrast", Contrast}, {"hue", Hue},
        {"saturation", Saturation}, {"blur", Blur}, {"sharpen", Sharpen}, {"mosaic", Mosaic}};
    if (auto it = simple.find(name); it != simple.end()) {
        op = [f = it->second, number](Bitmap& b) { f(b, number); };
    } else if (name == "resize") {
        int w = 0, h = 0;
        // Both numbers must be found: "800x600" gives w 800 and h 600, while "800" fills one and
        // leads to the usage text.
        if (std::sscanf(value.c_str(), "%dx%d", &w, &h) != 2) return Usage();
        op = [w, h](Bitmap& b) { b = Resize(b, w, h, kResizeSmooth); };
    } else if (name == "rotate") {
        // Rotate is handed a hundred times VALUE, so 90 is passed as 9000.
        op = [number](Bitmap& b) { Rotate(b, number * 100); };
    } else if (name == "grey") {
        // Goes through 8-bit grey and back, so the result has the 24-bit layout the other
        // operations work on.
        op = [](Bitmap& b) { b = ConvertToBgr24(ConvertToGrey8(b)); };
    } else {
        return Usage();
    }
    // As the editor works: everything at 24 bits.
    Bitmap bitmap = LoadImageFile(in);
    if (bitmap.Layout() != PixelLayout::Bgr24) bitmap = ConvertToBgr24(bitmap);
    // The clock covers the operation alone; loading and the conversion to 24 bits are done by now,
    // and saving comes after the time is taken.
    const auto start = Clock::now();
    op(bitmap);
    const double ms = MillisecondsSince(start);
    SaveImageFile(bitmap, out, SaveOptions{FormatForExtension(out), 0, 20});
    std::printf("%s %s: %.1f ms\n", name.c_str(), value.c_str(), ms);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    try {
        // A known command with the wrong number of arguments matches none of these lines and falls
        // through to the usage text.
        if (command == "thumbs" && argc == 3) return Thumbs(argv[2]);
        if (command == "info" && argc == 3) return Info(argv[2]);
        if (command == "op" && argc == 6) return Op(argv[2], argv[3], argv[4], argv[5]);
#ifdef KOVANTA_IMGTOOL_EXIF
        // The count is left to RunExifCommand: "imgtool exif a.jpg" has argc 3 here and arrives
        // there as 2.
        if (command == "exif") return RunExifCommand(argc - 1, argv + 1);  // argv[0] "exif"
#endif
    } catch (const ImagingError& e) {
        // Errors from Info and Op end here; Thumbs catches those of single files itself so that
        // its loop can go on.
        std::fprintf(stderr, "imgtool: %s (%d)\n", e.what(), e.Code());
        return 1;
    }
    return Usage();
}
