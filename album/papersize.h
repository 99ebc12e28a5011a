// CPaperSize: one paper an album can be laid out on, in inches, with the key that album files
// and page layouts name it by. Two sources describe papers: the built-in table, which gives
// each known size its printer paper code, and the data file "StdPaperSize.xml", which lists
// the papers the user can choose and marks the default one.
#pragma once

#include "platform/core/wintypes.h"

#include <string>
#include <vector>

class CExchangeData;

class CPaperSize {
public:
    CPaperSize() = default;
    // A paper from the data file: it has no printer paper code.
    CPaperSize(std::string displayName, double width, double height, std::string key);
    CPaperSize(std::string displayName, std::string key, double width, double height,
               WORD printerCode);

    // The paper in either orientation, within a summed difference of 0.01 inch.
    BOOL Matches(double w, double h) const;

    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    WORD GetPrinterPaperCode() const { return printerCode_; }
    const std::string& GetDisplayName() const { return displayName_; }
    const std::string& GetKey() const { return key_; }

    // The built-in table, ended by an entry whose printer paper code is 0.
    static const CPaperSize* StdPaperSizes();

private:
    std::string displayName_;
    std::string key_;
    double width_ = 0;
    double height_ = 0;
    WORD printerCode_ = 0;
};

// The first entry of the built-in table that matches w x h; nullptr when none does.
const CPaperSize* FindStdPaperSize(double w, double h);
// The entry of the built-in table whose key is `key` without regard to ASCII case; nullptr
// when none is.
const CPaperSize* FindStdPaperByKey(const std::string& key);

namespace kovanta {

// The name of the paper-size data file.
constexpr const char* kPaperSizeFileName = "StdPaperSize.xml";

// Reads a paper-size file in the text form with the paper vocabulary (the album vocabulary is
// active again afterwards). Throws std::system_error when the file cannot be read.
void ReadPaperSizeFile(const std::string& path, CExchangeData& data);

// The papers of the PaperSize elements read, in file order. An element with a missing or
// mistyped Name, PaperType or Size shows "Tag Not Found!" and is left out.
std::vector<CPaperSize> PaperSizesOf(CExchangeData& data);

// The key of the default paper: the PaperType of the first PaperSize element whose Default
// reads as a nonzero number; empty when no element says so. An element without a readable
// PaperType shows "Tag Not Found!" and is skipped.
std::string DefaultPaperKeyOf(CExchangeData& data);

std::string TagNotFoundText();

}  // namespace kovanta
