/*
 * Turns the imaging library's throwing calls into calls that answer a result code. Calls that take
 * a path first open it as a regular file and hand the library a name for that descriptor. A
 * process-wide atomic pointer selects the codec in use, and null stands for the built-in one.
 */
#include "album/cellcodec.h"

#include "imaging/error.h"
#include "imaging/geometry.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace imaging = kovanta::imaging;

namespace {

std::atomic<CCellCodec*> g_installed{nullptr};

// A regular file opened without blocking; the path handed to the library names the open
// descriptor, so the library reads the very file that was checked.
class RegularFile {
public:
    explicit RegularFile(const std::string& path)
        : fd_(kovanta::OpenRegularFile(path)) {}
    ~RegularFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Descriptor 7 gives "/proc/self/fd/7". The name holds only while this object lives, because
    // the destructor closes the descriptor.
    std::string DescriptorPath() const { return kovanta::StrFormat("/proc/self/fd/%d", fd_); }

private:
    int fd_;
};

// Only these two exception types become codes; any other passes through to the caller.
template <typename Call>
int ResultOf(Call&& call) {
    try {
        call();
        return imaging::kSuccess;
    } catch (const imaging::ImagingError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return imaging::kErrorNoMemory;
    }
}

}  // namespace

CCellCodec& CCellCodec::Current() {
    static CImagingCellCodec library;
    CCellCodec* installed = g_installed.load();
    return installed ? *installed : library;
}

// Ownership does not move: the caller keeps the codec alive while it is installed, and can pass
// the returned pointer back to restore the former state.
CCellCodec* CCellCodec::Install(CCellCodec* codec) {
    return g_installed.exchange(codec);
}

int CImagingCellCodec::ReadInfo(const std::string& path, imaging::FileInfo& info) {
    RegularFile file(path);
    if (!file.IsOpen()) return imaging::kErrorFileRead;
    return ResultOf([&] { info = imaging::ReadFileInfo(file.DescriptorPath()); });
}

int CImagingCellCodec::LoadThumbnail(const std::string& path, int width, int height,
                                     const std::atomic<bool>* stop, imaging::Bitmap& out) {
    RegularFile file(path);
    if (!file.IsOpen()) return imaging::kErrorFileRead;
    imaging::ThumbnailOptions options;
    options.width = width;
    options.height = height;
    // The load polls the caller's flag through this pointer, so the flag must outlive the call.
    if (stop) options.stop = [stop] { return stop->load(std::memory_order_relaxed); };
    return ResultOf([&] { out = imaging::LoadThumbnail(file.DescriptorPath(), options); });
}

int CImagingCellCodec::Rotate(imaging::Bitmap& bitmap, int hundredthsOfDegree) {
    return ResultOf([&] { imaging::Rotate(bitmap, hundredthsOfDegree); });
}
