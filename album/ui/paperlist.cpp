/*
 * Fills the paper combo box from the data file and selects a row. Each paper goes into the list
 * and the caller's vector together, and the selection is then made among the papers this call
 * added.
 */
#include "album/ui/paperlist.h"

#include "album/exchangedata.h"
#include "platform/core/utf8.h"
#include "uikit/combobox2custom.h"

namespace kovanta {

int ChoosePaperRow(const std::vector<CPaperSize>& papers, const std::string& wantedKey) {
    int row = -1;
    for (int i = 0; i < int(papers.size()); ++i) {
        const CPaperSize& paper = papers[std::size_t(i)];
        if (row < 0 && paper.Matches(4.0, 6.0)) row = i;
        // A key match replaces an earlier choice, while the size test above runs only until a row
        // is chosen: with a 4 x 6 paper in row 1 and the wanted key in row 2, row goes from 1 to
        // 2.
        if (!wantedKey.empty() && AsciiEqualNoCase(paper.GetKey(), wantedKey)) row = i;
    }
    if (row < 0 && !papers.empty()) row = 0;
    return row;
}

int LoadStdPaperSizes(const std::string& path, CComboBox2Custom& combo,
                      std::vector<CPaperSize>& papers, const std::string& wantedKey) {
    CExchangeData data(XCHG_FMT_RAW);
    ReadPaperSizeFile(path, data);
    const std::vector<CPaperSize> read = PaperSizesOf(data);
    const std::size_t first = papers.size();
    CListBoxCustom* list = combo.GetListBoxCustom();
    for (const CPaperSize& paper : read) {
        const int row = list ? list->AddString(paper.GetDisplayName().c_str()) : -1;
        if (row < 0) continue;
        // The size before push_back is the index the paper is about to get, 3 when three papers
        // were there. A paper without a row never gets here, so none is stored unlisted.
        combo.SetItemData(row, DWORD_PTR(papers.size()));
        papers.push_back(paper);
    }
    const std::vector<CPaperSize> added(papers.begin() + std::ptrdiff_t(first), papers.end());
    const int row = ChoosePaperRow(added, wantedKey);
    if (row >= 0) combo.SetCurSel(row, TRUE);
    return int(added.size());
}

}  // namespace kovanta
