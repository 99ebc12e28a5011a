// Which files of a folder the thumbnail list shows, and what a second look at a folder it
// already shows has to reload. Both run on the job's worker thread: reading a folder may be
// slow (a network mount), so the user-interface thread never does it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CDpofInfo;

// Whether the list shows a file of this name: its extension (the text after the last dot) is
// jpg, jpeg, tif, tiff or bmp in any ASCII case. A name without a dot has no extension.
bool IsThumbnailFileName(const std::string& name);

// One shown file as the folder reported it.
struct ThumbFileStamp {
    std::string name;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::uint64_t size = 0;
};

// The files of `folder` (ending in a slash) that the list shows: regular files (links followed)
// in the order the folder lists them. Empty when the folder cannot be read; what was read until
// then when `cancel` is raised meanwhile.
std::vector<ThumbFileStamp> ScanThumbnailFolder(const std::string& folder,
                                                const std::atomic<bool>* cancel = nullptr);

// Whether the camera print orders `orders` name the file at `path` (any kind of order), found
// by the file's canonical path as the orders record it.
bool HasPrintOrder(CDpofInfo& orders, const std::string& path);

// What a second look at a folder the list shows found, names compared exactly: the files that
// came, the shown files that went and the shown files rewritten since (another modification time
// or size). A refresh changes only those rows and keeps every other row with its thumbnail.
struct FolderChanges {
    std::vector<std::size_t> added;    // indices into `onDisk`
    std::vector<std::size_t> removed;  // indices into `shown`
    std::vector<std::size_t> changed;  // indices into `shown`
    bool Empty() const { return added.empty() && removed.empty() && changed.empty(); }
};
FolderChanges DiffFolder(const std::vector<ThumbFileStamp>& shown,
                         const std::vector<ThumbFileStamp>& onDisk);
