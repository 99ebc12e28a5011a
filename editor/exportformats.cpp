/*
 * Turns the choices made for a save into a file format, a bit count, a quality step and a file
 * name. One constant table holds a row per file type, and both the filter text and the final
 * choice are read from it. The filter counts its rows from 1, the other functions from 0. No state
 * is kept between calls.
 */
#include "editor/exportformats.h"

#include <algorithm>
#include <iterator>

#include "data/ids/pictavo.h"
#include "imaging/formats.h"
#include "platform/core/paths.h"

namespace kovanta::editor {
namespace {

namespace img = kovanta::imaging;

constexpr ExportSubformat kJpegSubformats[] = {{IDS_SUBFORMAT_JPEG, img::kFormatJpeg, 24}};
constexpr ExportSubformat kBmpSubformats[] = {
    {IDS_SUBFORMAT_BMP32, img::kFormatBmp, 32},     {IDS_SUBFORMAT_BMP24, img::kFormatBmp, 24},
    {IDS_SUBFORMAT_BMP16, img::kFormatBmp, 16},     {IDS_SUBFORMAT_8BIT, img::kFormatBmp, 8},
    {IDS_SUBFORMAT_BMP8_RLE, img::kFormatBmpRle, 8}, {IDS_SUBFORMAT_BMP4, img::kFormatBmp, 4},
    {IDS_SUBFORMAT_BMP4_RLE, img::kFormatBmpRle, 4}, {IDS_SUBFORMAT_1BIT, img::kFormatBmp, 1},
};
constexpr ExportSubformat kTiffSubformats[] = {
    {IDS_SUBFORMAT_TIFF_RGB, img::kFormatTiff, 24},
    {IDS_SUBFORMAT_TIFF_CMYK, img::kFormatTiffCmyk, 32},
    {IDS_SUBFORMAT_8BIT, img::kFormatTiff, 8},
    {IDS_SUBFORMAT_1BIT, img::kFormatTiff, 1},
};

// FirstExportFilter and ExportRowForFormat return row numbers as literals, so a row moved here
// must be moved there too. Each row's own format and bits repeat its first sub-format and are the
// result when none is chosen.
const ExportRow kRows[] = {
    {IDS_JPEG_FILE, img::kFormatJpeg, 24, true, "jpg", kJpegSubformats},
    {IDS_EXPORT_BITMAP, img::kFormatBmp, 32, false, "bmp", kBmpSubformats},
    {IDS_EXPORT_TIFF, img::kFormatTiff, 24, false, "tif", kTiffSubformats},
};

constexpr int kQualityFactors[] = {2, 5, 10, 20, 35, 50, 80, 100, 130, 170, 210, 255};

// The offset of the name's extension (after its last dot), npos without one.
std::size_t ExtensionStart(const std::string& name) {
    // A dot before the last slash belongs to a folder: "/a.b/photo" has its dot at 2 and its slash
    // at 4, so it has no extension.
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot + 1;
}

}  // namespace

std::span<const ExportRow> ExportRows() {
    return kRows;
}

std::string ExportFilter(std::string (*describe)(UINT id)) {
    std::string filter;
    for (const ExportRow& row : kRows) {
        const std::string pattern = std::string("*.") + row.extension;
        filter += describe(row.description) + " (" + pattern + ")|" + pattern + "|";
    }
    return filter + "|";
}

int FirstExportFilter(const std::string& defaultExtension) {
    if (defaultExtension.compare(0, 3, "bmp") == 0) return 2;
    if (defaultExtension.compare(0, 3, "tif") == 0) return 3;
    return 1;
}

int ExportRowForFormat(int format) {
    if (format == img::kFormatTiff || format == img::kFormatTiffCmyk || format == img::kFormatTiffJpeg)
        return 2;
    if (format == img::kFormatBmp) return 1;
    return 0;
}

ExportChoice ChooseExport(int row, int subformat, int sliderPosition) {
    const ExportRow& r = kRows[std::clamp(row, 0, int(std::size(kRows)) - 1)];
    ExportChoice choice{r.format, r.bits, r.quality ? std::clamp(sliderPosition, 0, 11) : 2};
    // A row with a single sub-format keeps its own values, as does an index out of range. Row 1
    // with sub-format 4 gives kFormatBmpRle, 8 bits and step 2.
    if (r.subformats.size() >= 2 && subformat >= 0 && size_t(subformat) < r.subformats.size()) {
        choice.format = r.subformats[size_t(subformat)].format;
        choice.bits = r.subformats[size_t(subformat)].bits;
    }
    return choice;
}

int QualityFactorForStep(int step) {
    return kQualityFactors[std::clamp(step, 0, int(std::size(kQualityFactors)) - 1)];
}

std::string NameForType(const std::string& name, const char* extension) {
    // Without this, choosing a type would put a bare ".jpg" into an empty field.
    if (name.empty()) return name;
    const std::size_t start = ExtensionStart(name);
    if (start == std::string::npos) return name + "." + extension;
    return name.substr(0, start) + extension;
}

std::string NameForSave(const std::string& name, const char* extension) {
    const std::size_t start = ExtensionStart(name);
    // "scan.tiff" has four characters after the dot and stays; "scan.version" has seven and
    // becomes "scan.version.tif" for TIFF.
    if (start == std::string::npos || name.size() - start > 4) return name + "." + extension;
    // "name." has an empty extension: the dot is there already.
    if (start == name.size()) return name + extension;
    return name;
}

}  // namespace kovanta::editor
