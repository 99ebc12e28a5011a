/*
 * Supplies the built-in paper table with searches by size and by key, and reads further papers and
 * the default paper's key from a property file. ReadPaperSizeFile fills the exchange data, which
 * PaperSizesOf and DefaultPaperKeyOf then walk, skipping items of other kinds. An item that lacks
 * a needed property costs a message and is left out, while the rest are still read.
 */
#include "album/papersize.h"

#include "album/albummessage.h"
#include "album/exchangedata.h"
#include "platform/core/utf8.h"
#include "platform/gdi/printsettings.h"

#include <cmath>
#include <cstdio>

CPaperSize::CPaperSize(std::string displayName, double width, double height, std::string key)
    : displayName_(std::move(displayName)), key_(std::move(key)), width_(width), height_(height) {}

CPaperSize::CPaperSize(std::string displayName, std::string key, double width, double height,
                       WORD printerCode)
    : displayName_(std::move(displayName)),
      key_(std::move(key)),
      width_(width),
      height_(height),
      printerCode_(printerCode) {}

// The differences of both sides are added before the test, for either orientation: 8.27 x 11.69 is
// off A4 by 0.002 + 0.003 = 0.005 and matches.
BOOL CPaperSize::Matches(double w, double h) const {
    return std::fabs(width_ - w) + std::fabs(height_ - h) < 0.01 ||
           std::fabs(height_ - w) + std::fabs(width_ - h) < 0.01;
}

namespace {
constexpr WORD kPaperJapanesePostcard = 43;
}  // namespace

// The searches stop at the entry with printer code 0, so new papers go above it and need a nonzero
// code. The table is static, so pointers into it stay valid.
const CPaperSize* CPaperSize::StdPaperSizes() {
    // Hagaki is the Japanese postcard (code 43). 4 x 6 inches has no code of its own: the
    // printer is asked for that exact size.
    static const CPaperSize table[] = {
        {"Letter", "letter", 8.5, 11, 1},
        {"Legal", "legal", 8.5, 14, 5},
        {"4\" x 6\"", "A6", 4, 6, DMPAPER_USER},
        {"4\" x 6\" Borderless", "A6 Borderless", 4, 6, DMPAPER_USER},
        {"Hagaki", "Hagaki", 3.94, 5.83, kPaperJapanesePostcard},
        {"Hagaki Borderless", "HagakiWideMargin", 3.94, 5.83, kPaperJapanesePostcard},
        {"A4", "A4", 8.268, 11.693, 9},
        {"", "", 0, 0, 0},
    };
    return table;
}

const CPaperSize* FindStdPaperSize(double w, double h) {
    for (const CPaperSize* paper = CPaperSize::StdPaperSizes(); paper->GetPrinterPaperCode();
         ++paper) {
        // The first match wins, so 4 x 6 gives the entry with key A6; its borderless twin is
        // reached only by key.
        if (paper->Matches(w, h)) return paper;
    }
    return nullptr;
}

const CPaperSize* FindStdPaperByKey(const std::string& key) {
    for (const CPaperSize* paper = CPaperSize::StdPaperSizes(); paper->GetPrinterPaperCode();
         ++paper) {
        if (kovanta::AsciiEqualNoCase(paper->GetKey(), key)) return paper;
    }
    return nullptr;
}

namespace kovanta {

std::string TagNotFoundText() {
    return "Tag Not Found!";
}

void ReadPaperSizeFile(const std::string& path, CExchangeData& data) {
    // This must stay a named local, so that it lives until the load is done.
    PropVocabularyScope paperWords(false);
    data.LoadFile(path, TRUE);
}

std::vector<CPaperSize> PaperSizesOf(CExchangeData& data) {
    std::vector<CPaperSize> papers;
    for (int i = 0; i < data.GetCount(); ++i) {
        CExchangeItem& item = data.GetAt(i);
        if (!item.IsKind(XPID_PAPERSIZE)) continue;
        try {
            const std::string name = item.GetProp(XPID_NAME).GetStr();
            const std::string key = item.GetProp(XPID_PAPERTYPE).GetStr();
            float width = 0, height = 0;
            // The size arrives as floats, so 8.268 widened to double no longer equals the table's
            // value exactly; the tolerance in Matches absorbs that.
            item.GetProp(XPID_PAPERSIZE_WH).GetFSize(width, height);
            papers.emplace_back(name, width, height, key);
        } catch (const CXProp::CXPropErr&) {
            AlbumMessageBox(TagNotFoundText());
        }
    }
    return papers;
}

std::string DefaultPaperKeyOf(CExchangeData& data) {
    for (int i = 0; i < data.GetCount(); ++i) {
        CExchangeItem& item = data.GetAt(i);
        if (!item.IsKind(XPID_PAPERSIZE)) continue;
        std::string key;
        try {
            key = item.GetProp(XPID_PAPERTYPE).GetStr();
        } catch (const CXProp::CXPropErr&) {
            AlbumMessageBox(TagNotFoundText());
            continue;
        }
        std::string flag;
        try {
            flag = item.GetProp(XPID_DEFAULT).GetStr();
        } catch (const CXProp::CXPropErr&) {
        }
        int value = 0;
        // "%i" also reads hexadecimal, so "0x1" marks a default, while text such as "yes" converts
        // nothing and does not. The first marked paper in file order wins.
        if (!flag.empty() && std::sscanf(flag.c_str(), "%i", &value) == 1 && value != 0) return key;
    }
    return std::string();
}

}  // namespace kovanta
