// Whole-file reads and atomic saves for album data files.
#pragma once

#include <string>
#include <string_view>

namespace kovanta {

// Reads the regular file `path` into `bytes`: 0, or the errno value of the failure (EISDIR or
// EINVAL for something that is not a regular file).
int ReadWholeFile(const std::string& path, std::string& bytes);
// Up to `count` bytes from the start of `path`; false when it cannot be opened.
bool ReadFileHead(const std::string& path, std::size_t count, std::string& bytes);
// Replaces `path` with `bytes` as a whole (temporary file in the same folder, renamed over the
// target); 0, or the errno value of the failure, with the old file left as it was.
int SaveWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kovanta
