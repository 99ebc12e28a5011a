// `imgtool exif FILE`: prints every Exif line of the file that has a value, as "label: text",
// one per line in display order, for comparing the reader with other Exif readers.
#pragma once

#include <string>

class CImageInfo;

// argv[0] is "exif", argv[1] the file. Returns 0 when the file was read, 1 when it could not
// be read as a JPEG file, 2 for wrong arguments.
int RunExifCommand(int argc, char** argv);

// The present Exif lines of `info` as RunExifCommand prints them. Control characters and
// backslashes in a text are written as \xNN and \\, so that every line stays one line.
std::string FormatExifLines(const CImageInfo& info);
