/*
 * Turns the platform layer's file information into the values shown for a file, and writes times
 * in the locale's format. FormatLocalDateTime joins the locale's date format to the time format
 * that TimeWithoutSeconds has stripped, then lets strftime fill in both.
 */
#include "exif/filestatus.h"

#include "platform/core/files.h"

#include <langinfo.h>

#include <cstring>

namespace kovanta::exif {

bool ReadFileStatus(const std::string& path, FileStatus& status) {
    FileInfo info;
    // On failure `status` is left as the caller passed it.
    if (!GetFileInfo(path, info)) return false;
    status.size = std::int64_t(info.size);
    status.created = std::time_t(info.creationTime.tv_sec);
    status.modified = std::time_t(info.writeTime.tv_sec);
    status.accessed = std::time_t(info.accessTime.tv_sec);
    status.readOnly = (info.attributes & FILE_ATTRIBUTE_READONLY) != 0;
    status.hidden = (info.attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    status.system = false;
    return true;
}

namespace {

// The locale's time format with its seconds field and the separator before it removed.
std::string TimeWithoutSeconds() {
    std::string format = ::nl_langinfo(T_FMT);
    // Expand the composite fields that hold seconds.
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        const char c = format[i + 1];
        std::string with;
        if (c == 'T') with = "%H:%M:%S";
        if (c == 'r') with = ::nl_langinfo(T_FMT_AMPM);
        if (c == 'X') with = "%H:%M:%S";
        // An expansion that itself holds %r or %X is not inserted, since it would bring a
        // composite field back in.
        if (!with.empty() && with.find("%r") == std::string::npos &&
            with.find("%X") == std::string::npos) {
            format.replace(i, 2, with);
        }
        ++i;
    }
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (format[i + 1] == 'S') {
            std::size_t from = i;
            // One separator before the field goes with it ("%M:%S", "%M.%S").
            if (from > 0 && format[from - 1] != ' ' && !(from > 1 && format[from - 2] == '%')) {
                --from;
            }
            format.erase(from, i + 2 - from);
            break;
        }
        // Steps over the field letter, so that "%%" is taken as a pair and the S of "%%S" is not
        // read as a seconds field.
        ++i;
    }
    return format;
}

}  // namespace

std::string FormatLocalDateTime(std::time_t time) {
    const std::string format = std::string(::nl_langinfo(D_FMT)) + " " + TimeWithoutSeconds();
    std::tm local{};
    if (!::localtime_r(&time, &local)) return {};
    char buffer[260];
    // strftime returns 0 when the result does not fit, which gives an empty string.
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format.c_str(), &local));
}

}  // namespace kovanta::exif
