/*
 * Turns the lines held by the base reader into markup, once for the Exif lines and once for the
 * file properties. Both builders share one buffer, so building one text discards the other.
 * Neither reads the file: ReadJpeg or BuildFileLines must have run before.
 */
#include "exif/imageinfodraw.h"

#include <algorithm>

#include "exif/exiftables.h"
#include "platform/core/textescape.h"

using namespace kovanta::exif;

namespace {

std::string Trim(const std::string& s) {
    // Blank-only text has to return early, since substr with npos as its start would throw.
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

CImageInfoDraw::CImageInfoDraw(const ExifTexts& texts) : CImageInfo(std::string(), texts) {}

const char* CImageInfoDraw::BuildMetaMarkup() {
    markup_.clear();
    if (GetPath().empty()) return markup_.c_str();
    if (!HasExif()) {
        markup_ = Texts().Text(kIdNoExifInfo) + Texts().Text(kIdEndMark);
        return markup_.c_str();
    }
    bool firstHeader = true;
    for (int i = 0; i < GetLineCount(); ++i) {
        const CImageInfoItem& line = GetItem(i);
        // File-property lines count as hidden and drop out here, while a header shows even with no
        // values under it.
        if (line.IsHidden()) continue;
        if (line.kind == kHeaderLine) {
            if (!firstHeader) markup_ += "<p><b>....</b></p>";
            firstHeader = false;
            markup_ += "<p><b>[" + line.label + "]</b></p>";
        } else {
            markup_ += "<p>" + line.label + ": <b>" + kovanta::EscapeText(line.text) + "</b></p>";
        }
    }
    markup_ += Texts().Text(kIdEndMark);
    return markup_.c_str();
}

const char* CImageInfoDraw::BuildPropertyMarkup() {
    markup_.clear();
    if (GetPath().empty()) {
        markup_ = Texts().Text(kIdFileNotSpecified);
        return markup_.c_str();
    }
    std::size_t width = 0;
    for (int i = GetFileSourceLine(); i < GetLineCount(); ++i) {
        const CImageInfoItem& line = GetItem(i);
        if (line.kind == kPropertyLine) width = std::max(width, CountChars(line.label));
    }
    // Two more than the longest label leaves room for the colon and a space: with a longest label
    // of 10 the width is 12, and a 4-character label, 5 with its colon, gets 7 spaces.
    width += 2;
    for (int i = GetFileSourceLine(); i < GetLineCount(); ++i) {
        const CImageInfoItem& line = GetItem(i);
        if (line.kind != kPropertyLine) continue;
        std::string label = Trim(line.label);
        if (!label.empty()) label += ":";
        const std::size_t chars = CountChars(label);
        if (chars < width) label.append(width - chars, ' ');
        markup_ += "<p>" + label + "\t<b>" + kovanta::EscapeText(line.text) + "</b></p>";
    }
    markup_ += Texts().Text(kIdEndMark);
    return markup_.c_str();
}
