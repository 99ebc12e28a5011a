// Reads arbitrary bytes as an image file: the section walk, the Exif directories, the file
// lines and both markup texts, through a memory file that the reader opens by path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "exif/exiftables.h"
#include "exif/imageinfodraw.h"

namespace {

// The fuzz build carries no resource bundle: every string id gets a text of its own, and the
// attribute lines their format.
const kovanta::exif::ExifTexts& FuzzTexts() {
    return kovanta::exif::ExifTexts::ForLanguage("fuzz", [](UINT id) -> std::string {
        using namespace kovanta::exif;
        if (id == kIdReadOnly || id == kIdHidden || id == kIdSystem) return "attribute: %s";
        return "text " + std::to_string(id);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("imageinfo-fuzz", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    static CImageInfoDraw reused(FuzzTexts());
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
    if (size && ::pwrite(fd, data, size, 0) != ssize_t(size)) return 0;

    // The reader's messages on the standard output would only slow the run down.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;

    CImageInfoDraw fresh(FuzzTexts());
    for (CImageInfoDraw* draw : {&fresh, &reused}) {
        draw->SetPath(path);
        draw->ReadJpeg();
        draw->BuildFileLines();
        draw->BuildMetaMarkup();
        draw->BuildPropertyMarkup();
    }
    // A reused reader must read as a fresh one does.
    if (std::string(fresh.BuildMetaMarkup()) != reused.BuildMetaMarkup()) __builtin_trap();
    return 0;
}
