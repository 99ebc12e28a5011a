// The paper list of the Add Page dialog: the papers of "StdPaperSize.xml" in the dialog's paper
// combo box, with the row of the album's paper selected (or a 4 x 6 inch paper, or the first).
#pragma once

#include <string>
#include <vector>

#include "album/papersize.h"

class CComboBox2Custom;

namespace kovanta {

// The row to select among `papers`: the last whose key equals `wantedKey` without regard to
// case, else the first 4 x 6 inch paper, else row 0; -1 for no papers.
int ChoosePaperRow(const std::vector<CPaperSize>& papers, const std::string& wantedKey);

// Reads the papers of the paper-size file at `path` into `papers` (appended) and `combo` (one
// row each, the row's data its index in `papers`), then selects the chosen row with
// notification of the combo's parent. An element that lacks a property shows "Tag Not Found!"
// and is left out. Throws std::system_error when the file cannot be read. Answers the rows
// added.
int LoadStdPaperSizes(const std::string& path, CComboBox2Custom& combo,
                      std::vector<CPaperSize>& papers, const std::string& wantedKey);

}  // namespace kovanta
