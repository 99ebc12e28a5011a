// The file properties the information lines show: size, three times and the attribute flags,
// with times written in the user's locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace kovanta::exif {

struct FileStatus {
    std::int64_t size = 0;
    std::time_t created =
        0;  // birth time where the file system keeps one, else the modification time
    std::time_t modified = 0;
    std::time_t accessed = 0;
    bool readOnly = false;  // this user may not write it
    bool hidden = false;    // its name begins with a dot
    bool system = false;    // no file here is a system file
};

// Reads the status of `path` (following a symbolic link); false when it cannot be read.
bool ReadFileStatus(const std::string& path, FileStatus& status);

// `time` in local time as the process's time locale (the user's, once the application has set
// it from the environment) writes it: the short date, one space and the time without seconds.
std::string FormatLocalDateTime(std::time_t time);

}  // namespace kovanta::exif
