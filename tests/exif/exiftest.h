// Helpers shared by the reader's tests: writing a generated file and reading it.
#pragma once

#include <string>
#include <string_view>

#include "exif/imageinfo.h"
#include "tests/support/exiffixture.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::test {

// Writes `bytes` to a fresh scratch file and returns its path.
inline std::string WriteScratch(std::string_view name, std::string_view bytes) {
    const std::string path = ScratchPath(name);
    WriteFileBytes(path, bytes);
    return path;
}

// Every line's state, one line per display index, for comparing two readers.
inline std::string DumpLines(const CImageInfo& info) {
    std::string out;
    for (int i = 0; i < info.GetLineCount(); ++i) {
        const CImageInfoItem& line = info.GetItem(i);
        char value[64];
        std::snprintf(value, sizeof value, "%.9g", line.value);
        out += std::to_string(i) + " " + std::to_string(line.tag) +
               " present=" + std::to_string(line.present) +
               " format=" + std::to_string(line.format) + " length=" + std::to_string(line.length) +
               " value=" + value + " text=[" + line.text + "]\n";
    }
    return out + "exif=" + std::to_string(info.HasExif()) + " error=" + info.GetErrorText() + "\n";
}

}  // namespace kovanta::test
