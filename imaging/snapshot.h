// Undo snapshots: a lossless copy of a bitmap in a file, read back with exactly the same layout
// (bits per pixel, palette), resolution, orientation and metadata.
//
// Snapshot files live in a private per-user folder ($XDG_CACHE_HOME/kovanta/undo, else
// ~/.cache/kovanta/undo, mode 0700), reached below the cache folder without following links and
// each made new in it through the folder's handle (mode 0600), with a name that holds the
// writing process's id and start time, so that a later start removes the files of editors that
// are gone and leaves those of editors still running.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/imagefile.h"

#include <cstddef>
#include <string>

namespace kovanta::imaging {

// The bytes of a snapshot, and a bitmap back from them (kErrorInvalidFormat for bytes that are
// not a snapshot, kErrorFileRead when they end early).
std::string WriteSnapshot(const Bitmap& bitmap);
Bitmap ReadSnapshot(const void* data, std::size_t size, std::size_t memoryLimit = kDefaultMemoryLimit);

// The folder snapshots go to, created when missing; kErrorFileWrite when it cannot be made or
// is not a folder of ours with mode 0700.
std::string SnapshotFolder();
// Writes a snapshot to a new file in the snapshot folder; returns its path.
std::string SaveSnapshot(const Bitmap& bitmap);
Bitmap LoadSnapshot(const std::string& path);
// Removes the snapshot files whose writing process no longer runs; returns how many.
int RemoveStaleSnapshots();

}  // namespace kovanta::imaging
