// What Save As offers, without windows: the three file types (JPEG with twelve quality steps,
// BMP with eight sub-formats, TIFF with four), the file-type filter built from them, and the
// rules that keep the file name's extension in step with the chosen type.
#pragma once

#include <span>
#include <string>

#include "platform/core/wintypes.h"

namespace kovanta::editor {

struct ExportSubformat {
    UINT text;  // string id
    int format;  // imaging file-format number
    int bits;
};

struct ExportRow {
    UINT description;  // string id
    int format;
    int bits;
    bool quality;           // a JPEG quality slider
    const char* extension;  // without the dot
    std::span<const ExportSubformat> subformats;
};

// The rows in filter order: JPEG, Bitmap, TIFF.
std::span<const ExportRow> ExportRows();

// The filter: "<description> (*.<ext>)|*.<ext>|" per row, then "|"; `describe` gives a row's
// description text.
std::string ExportFilter(std::string (*describe)(UINT id));
// The 1-based filter row shown first for a default extension: Bitmap for "bmp...", TIFF for
// "tif...", else JPEG.
int FirstExportFilter(const std::string& defaultExtension);
// The 0-based row for a document's format: TIFF for 3, 85 and 96, Bitmap for 6, else JPEG.
int ExportRowForFormat(int format);

// What a chosen row and sub-format (-1: none) save as.
struct ExportChoice {
    int format = 0;
    int bits = 0;
    int qualityStep = 2;  // the slider position, or 2 for a type without quality
};
ExportChoice ChooseExport(int row, int subformat, int sliderPosition);

// The JPEG quality factor of a slider step (0 best .. 11 smallest; clamped): 2, 5, 10, 20, 35,
// 50, 80, 100, 130, 170, 210, 255.
int QualityFactorForStep(int step);

// The name in the name field once another type is chosen: the row's extension after a dot
// when the name has none, else in place of the text after the last dot.
std::string NameForType(const std::string& name, const char* extension);
// The name a save goes to: `extension` is added to a name without one, or with more than four
// characters after its last dot; an extension the user typed stays, whatever the type (the
// name field follows the type as it is chosen, so a different one was typed on purpose).
std::string NameForSave(const std::string& name, const char* extension);

}  // namespace kovanta::editor
