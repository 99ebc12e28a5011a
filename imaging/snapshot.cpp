/*
 * Stores a bitmap with its palette, resolution, orientation and metadata as one run of bytes, and
 * keeps such snapshots as files in a private folder under the user's cache. SaveSnapshot builds
 * the bytes with WriteSnapshot and puts them in a new file; LoadSnapshot reads a file back through
 * ReadSnapshot. The writer and the reader must agree on the order of every field. File names carry
 * the process id and its start time, from which RemoveStaleSnapshots tells whether the process
 * that wrote them still runs.
 */
#include "imaging/snapshot.h"

#include "imaging/error.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kovanta::imaging {
namespace {

// The closing zero byte is part of the mark, so all 8 bytes are written and compared.
constexpr char kMagic[8] = {'K', 'V', 'S', 'N', 'A', 'P', '1', '\0'};
// The most entries ReadSnapshot takes in each metadata list, so a damaged count cannot keep it
// adding entries without end.
constexpr std::uint32_t kMaxEntries = 1u << 16;

// The enum's numbers go into the file, so renumbering PixelLayout changes what stored snapshots
// mean. ReadSnapshot also relies on Bgra32 having the highest number.
std::uint32_t LayoutCode(PixelLayout layout) { return std::uint32_t(layout); }

// The start time of a process (clock ticks after boot), 0 when it does not run.
unsigned long long StartTime(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so
    // counting starts after the last one: in "12 (a) b) S 1" the state is S.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields after the name start at 3 (state); the start time is field 22.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

// The id alone is not enough, as the system reuses ids; id and start time together name one
// process. RemoveStaleSnapshots parses this form, so the two must change together.
std::string Prefix(long pid, unsigned long long start) {
    return "pth-" + std::to_string(pid) + "-" + std::to_string(start) + "-";
}

// Closes a folder handle when it goes out of scope.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, and the second close could hit an unrelated
    // file opened since.
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Opens the folder `name` in `parent`, made with mode 0700 when missing, without following a
// link, and checks it is this user's (and with `private_` that nobody else may enter it).
int OpenOwnFolder(int parent, const std::string& name, const std::string& path, bool private_) {
    // Trying to make the folder and accepting EEXIST leaves no gap between a test and the
    // creation.
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        throw ImagingError(kErrorFileWrite, path + ": " + std::strerror(errno));
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw ImagingError(kErrorFileWrite, path + ": " + std::strerror(errno));
    struct stat st;
    // The checks ask the open handle, not the path, so they hold for the very folder that is
    // returned. Mode 0750 & 077 leaves 050 and is refused when `private_` is set; 0700 leaves 0.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (private_ && (st.st_mode & 077) != 0)) {
        ::close(fd);
        throw ImagingError(kErrorFileWrite, path + " is not a private folder");
    }
    // The caller now owns the handle and has to close it.
    return fd;
}

// The snapshot folder, open, and its path. The user's cache root is taken as it is; the folders
// below it are walked through handles without following links, so that a folder swapped for a
// link at any moment cannot place a snapshot in someone else's folder.
int OpenSnapshotFolder(std::string& path) {
    std::string base;
    // A relative value is ignored and HOME is tried instead, since it would depend on the current
    // folder.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        throw ImagingError(kErrorFileWrite, "no cache folder");
    }
    // A new user's cache folder may not exist yet, whether named or the default one: it is
    // made private, as every base folder of the user's is.
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        throw ImagingError(kErrorFileWrite, base + ": " + std::strerror(errno));
    const FolderHandle root(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0) throw ImagingError(kErrorFileWrite, base + ": " + std::strerror(errno));
    const FolderHandle kovanta(OpenOwnFolder(root.Get(), "kovanta", base + "/kovanta", false));
    path = base + "/kovanta/undo";
    // The two outer handles close themselves on return, also when this call throws; only the
    // innermost one is handed out.
    return OpenOwnFolder(kovanta.Get(), "undo", path, true);
}

}  // namespace

std::string WriteSnapshot(const Bitmap& bitmap) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    ByteWriter w;
    w.WriteBytes(kMagic, sizeof kMagic);
    w.WriteU32(std::uint32_t(bitmap.Width()));
    w.WriteU32(std::uint32_t(bitmap.Height()));
    w.WriteU32(LayoutCode(bitmap.Layout()));
    w.WriteI32(bitmap.xDpi);
    w.WriteI32(bitmap.yDpi);
    w.WriteI32(bitmap.orientation);
    // The palette's size is written even when it is 0, so the fields after it can be found.
    w.WriteU32(std::uint32_t(bitmap.Palette().size()));
    for (const PaletteEntry& e : bitmap.Palette()) {
        w.WriteU8(e.b);
        w.WriteU8(e.g);
        w.WriteU8(e.r);
    }
    // Both metadata lists have the same form, a count and then key, length and bytes for each
    // entry, which lets ReadSnapshot use one loop for the two.
    w.WriteU32(std::uint32_t(bitmap.metadata.jpegMarkers.size()));
    for (const auto& m : bitmap.metadata.jpegMarkers) {
        w.WriteU32(std::uint32_t(m.marker));
        w.WriteU32(std::uint32_t(m.data.size()));
        w.WriteBytes(m.data.data(), m.data.size());
    }
    w.WriteU32(std::uint32_t(bitmap.metadata.tiffTexts.size()));
    for (const auto& t : bitmap.metadata.tiffTexts) {
        w.WriteU32(std::uint32_t(t.tag));
        w.WriteU32(std::uint32_t(t.value.size()));
        w.WriteBytes(t.value.data(), t.value.size());
    }
    // The pixels come last and without a length, because width, height and layout determine it.
    w.WriteBytes(bitmap.Data(), bitmap.ByteSize());
    return w.Take();
}

// Takes the fields in the order WriteSnapshot puts them. Input that ends early gives
// kErrorFileRead, and values out of range give kErrorInvalidFormat.
Bitmap ReadSnapshot(const void* data, std::size_t size, std::size_t memoryLimit) {
    ByteReader r(data, size);
    char magic[8];
    if (!r.ReadBytes(magic, sizeof magic)) throw ImagingError(kErrorFileRead);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0) throw ImagingError(kErrorInvalidFormat);
    std::uint32_t width, height, layout, entries;
    std::int32_t xDpi, yDpi, orientation;
    if (!r.ReadU32(width) || !r.ReadU32(height) || !r.ReadU32(layout) || !r.ReadI32(xDpi) ||
        !r.ReadI32(yDpi) || !r.ReadI32(orientation) || !r.ReadU32(entries))
        throw ImagingError(kErrorFileRead);
    if (layout > LayoutCode(PixelLayout::Bgra32)) throw ImagingError(kErrorInvalidFormat);
    CheckSize(width, height);
    const auto pixelLayout = PixelLayout(layout);
    // Checked before the bitmap is made, so a few header bytes cannot cause a huge allocation.
    if (Bitmap::StrideFor(int(width), pixelLayout) * height > memoryLimit) throw ImagingError(kErrorNoMemory);
    if (entries > 256) throw ImagingError(kErrorInvalidFormat);
    std::vector<PaletteEntry> palette(entries);
    for (PaletteEntry& e : palette)
        if (!r.ReadU8(e.b) || !r.ReadU8(e.g) || !r.ReadU8(e.r)) throw ImagingError(kErrorFileRead);
    Metadata metadata;
    for (int list = 0; list < 2; ++list) {
        std::uint32_t count;
        if (!r.ReadU32(count)) throw ImagingError(kErrorFileRead);
        if (count > kMaxEntries) throw ImagingError(kErrorInvalidFormat);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t key, length;
            // The length is compared with what is left before the string is built, as the copy
            // would otherwise run past the end of the data.
            if (!r.ReadU32(key) || !r.ReadU32(length) || length > r.Remaining()) throw ImagingError(kErrorFileRead);
            std::string value(reinterpret_cast<const char*>(r.Current()), length);
            r.Skip(length);
            if (list == 0) metadata.jpegMarkers.push_back({int(key), std::move(value)});
            else metadata.tiffTexts.push_back({int(key), std::move(value)});
        }
    }
    Bitmap bitmap(int(width), int(height), pixelLayout);
    if (!r.ReadBytes(bitmap.Data(), bitmap.ByteSize())) throw ImagingError(kErrorFileRead);
    if (IsPaletteLayout(pixelLayout)) {
        // Gives the palette one entry for every index the layout can hold, 16 for 4 bits, so each
        // stored index has an entry. A shorter palette is filled up with default entries and a
        // longer one is cut.
        palette.resize(std::size_t(1) << BitsOf(pixelLayout));
        bitmap.Palette() = std::move(palette);
    }
    bitmap.xDpi = xDpi > 0 ? xDpi : 0;
    bitmap.yDpi = yDpi > 0 ? yDpi : 0;
    // Orientation runs from 1 to 8, and 1 means upright; anything else is read as 1.
    bitmap.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    bitmap.metadata = std::move(metadata);
    return bitmap;
}

// Asking for the path also makes the folder when it is missing, and fails in the same ways as
// saving does.
std::string SnapshotFolder() {
    std::string path;
    ::close(OpenSnapshotFolder(path));
    return path;
}

std::string SaveSnapshot(const Bitmap& bitmap) {
    // The bytes are made before any file exists, so a bitmap that cannot be written leaves nothing
    // behind.
    const std::string bytes = WriteSnapshot(bitmap);
    std::string folderPath;
    const FolderHandle folder(OpenSnapshotFolder(folderPath));
    const std::string prefix = Prefix(long(::getpid()), StartTime(long(::getpid())));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name;
    int fd = -1;
    // Only a name that is already taken leads to another try; any other failure ends the loop at
    // once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::uint32_t random[6];
        if (::getentropy(random, sizeof random) != 0) throw ImagingError(kErrorFileWrite, std::strerror(errno));
        name = prefix;
        // The size less one leaves out the string's closing zero, so one of 62 characters is
        // picked.
        for (const std::uint32_t r : random) name += kLetters[r % (sizeof kLetters - 1)];
        // O_EXCL refuses a name that exists, even as a link, so the file is always a new one,
        // readable by this user only.
        fd = ::openat(folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) throw ImagingError(kErrorFileWrite, std::strerror(errno));
    }
    if (fd < 0) throw ImagingError(kErrorFileWrite, std::strerror(EEXIST));
    std::size_t written = 0;
    // One write may take only part of the bytes, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Kept before close and unlinkat, which may change errno. The partial file is removed
            // so that no one loads it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlinkat(folder.Get(), name.c_str(), 0);
            throw ImagingError(kErrorFileWrite, std::strerror(error));
        }
        written += std::size_t(n);
    }
    ::close(fd);
    return folderPath + "/" + name;
}

// The file stays in place after loading, so it can be loaded again.
Bitmap LoadSnapshot(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) throw ImagingError(kErrorFileRead, path);
    return ReadSnapshot(bytes.data(), bytes.size());
}

int RemoveStaleSnapshots() {
    std::string folderPath;
    const int fd = OpenSnapshotFolder(folderPath);
    // On success the stream owns fd and closedir closes it; only on failure is it closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        long pid = 0;
        unsigned long long start = 0;
        char rest[64];
        // Names of any other form are left alone.
        if (std::sscanf(entry->d_name, "pth-%ld-%llu-%63s", &pid, &start, rest) != 3) continue;
        // If "pth-1234-500-..." is found and process 1234 now has start time 900, the id was
        // reused and the file goes. StartTime gives 0 for a process that is gone, so a start of 0
        // in the name must not count as a match.
        if (pid > 0 && StartTime(pid) == start && start != 0) continue;  // still running
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace kovanta::imaging
