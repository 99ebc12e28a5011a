// The shipped "Layouts.xml" and "StdPaperSize.xml": read back by the album's own readers, in the
// exact bytes its writer gives, with the papers of the built-in table and a full set of layouts
// for every paper in both orientations.
#include "album/exchangedata.h"
#include "album/layoutlist.h"
#include "album/papersize.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const std::string kLayouts = std::string(KOVANTA_DATA_DIR) + "/Layouts.xml";
const std::string kPapers = std::string(KOVANTA_DATA_DIR) + "/StdPaperSize.xml";

TEST(DataFiles, WrittenInTheRecordTextForm) {
    for (const std::string& path : {kLayouts, kPapers}) {
        SCOPED_TRACE(path);
        const bool papers = path == kPapers;
        kovanta::PropVocabularyScope words(!papers);
        CExchangeData data(XCHG_FMT_RAW);
        data.LoadFile(path, TRUE);
        ASSERT_GT(data.GetCount(), 0);
        EXPECT_EQ(data.WriteText(), kovanta::test::ReadFileBytes(path));
    }
}

TEST(DataFiles, PapersAreTheBuiltInTableWithLetterTheDefault) {
    CExchangeData data(XCHG_FMT_RAW);
    kovanta::ReadPaperSizeFile(kPapers, data);
    EXPECT_EQ(kovanta::DefaultPaperKeyOf(data), "letter");
    const std::vector<CPaperSize> papers = kovanta::PaperSizesOf(data);
    const CPaperSize* table = CPaperSize::StdPaperSizes();
    std::size_t i = 0;
    for (; table[i].GetPrinterPaperCode(); ++i) {
        ASSERT_LT(i, papers.size());
        EXPECT_EQ(papers[i].GetKey(), table[i].GetKey());
        EXPECT_EQ(papers[i].GetDisplayName(), table[i].GetDisplayName());
        EXPECT_TRUE(papers[i].Matches(table[i].GetWidth(), table[i].GetHeight())) << i;
        EXPECT_EQ(FindStdPaperSize(papers[i].GetWidth(), papers[i].GetHeight())->GetWidth(),
                  table[i].GetWidth());
    }
    EXPECT_EQ(papers.size(), i);
}

TEST(DataFiles, EveryPaperHasEveryKindOfLayoutInBothOrientations) {
    CLayoutList list;
    list.ReadLayoutFile(kLayouts);
    // Per paper key and orientation: the layouts by their image and text place counts.
    std::map<std::pair<std::string, bool>, std::set<std::pair<int, int>>> kinds;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CLayout* layout = list.GetLayout(i);
        ASSERT_FALSE(layout->HasNoPlaces()) << layout->GetName();
        int images = 0, texts = 0;
        for (int p = 0; p < layout->GetPlaceCount(); ++p) {
            const CLItem& place = layout->GetPlace(p);
            images += (place.GetFlags() & 0x400) != 0;
            texts += (place.GetFlags() & 0x800) != 0;
            const RECT r = layout->GetScaledPlaceRect(p, place.IsText() ? 0x800 : 0x400, 1, 1);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
                        r.right <= layout->GetSize().cx && r.bottom <= layout->GetSize().cy)
                << layout->GetLabel() << " " << layout->GetName();
        }
        kinds[{layout->GetLabel(), bool(layout->IsLandscape())}].insert({images, texts});
    }
    const std::set<std::pair<int, int>> wanted = {
        {1, 0}, {1, 1},                          // one photo, one photo with a caption
        {2, 0}, {3, 0}, {4, 0}, {6, 0}, {0, 1},  // text only
        {2, 2},                                  // photos with captions
    };
    for (const CPaperSize* paper = CPaperSize::StdPaperSizes(); paper->GetPrinterPaperCode();
         ++paper) {
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(paper->GetKey() + (landscape ? " landscape" : " portrait"));
            const auto& have = kinds[{paper->GetKey(), landscape}];
            for (const auto& kind : wanted) {
                EXPECT_TRUE(have.count(kind))
                    << kind.first << " photos, " << kind.second << " texts";
            }
            // Photo-and-text combinations: separate photo and text places on one page.
            int combinations = 0;
            for (const auto& kind : have) combinations += kind.first >= 1 && kind.second >= 1;
            EXPECT_GE(combinations, 2);
        }
    }
}

}  // namespace
