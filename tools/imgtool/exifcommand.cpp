/*
 * Reads one file into a CImageInfo and prints the text FormatExifLines builds from it to stdout,
 * while messages go to stderr, so the output can be compared as it is.
 */
#include "tools/imgtool/exifcommand.h"

#include <cstdio>

#include "exif/exiftables.h"
#include "exif/imageinfo.h"
#include "platform/core/strformat.h"

namespace {

std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Testing the unsigned value keeps bytes from 0x80 up, as in UTF-8, out of this branch; as
        // signed chars they would be negative.
        if (b < 0x20 || b == 0x7F) {
            kovanta::StrAppendFormat(out, "\\x%02X", unsigned(b));
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string FormatExifLines(const CImageInfo& info) {
    std::string out;
    for (int i = 0; i < info.GetLineCount(); ++i) {
        const CImageInfoItem& line = info.GetItem(i);
        if (line.kind != kovanta::exif::kExifLine || !line.present) continue;
        out += line.label + ": " + Printable(line.text) + "\n";
    }
    return out;
}

int RunExifCommand(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: imgtool exif FILE\n", stderr);
        return 2;
    }
    CImageInfo info(argv[1]);
    const bool read = info.ReadJpeg();
    // Printed before the result is checked, so lines gathered ahead of a failed read still show.
    std::fputs(FormatExifLines(info).c_str(), stdout);
    if (!read) {
        const std::string& error = info.GetErrorText();
        std::fprintf(stderr, "imgtool exif: %s: %s\n", argv[1],
                     error.empty() ? "not a JPEG file" : error.c_str());
        return 1;
    }
    // Without Exif an error text is reported, but the result stays 0.
    if (!info.HasExif() && !info.GetErrorText().empty()) {
        std::fprintf(stderr, "imgtool exif: %s: %s\n", argv[1], info.GetErrorText().c_str());
    }
    return 0;
}
