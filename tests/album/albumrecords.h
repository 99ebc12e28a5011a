// The album the golden files of tests/album/seeds hold, built through the exchange container as
// the album document builds it, and access to those files.
#pragma once

#include "album/exchangedata.h"

#include <string>

namespace kovanta::test {

// An Album item: paper "Letter", 8.5 x 11 inches in micrometres.
void AddAlbumItem(CExchangeData& data);
// A portrait Page item with unique id 7 as page 0.
void AddPageItem(CExchangeData& data, int placeCount);
// An Image item of page 0 with a bold 16-pixel Arial font.
void AddImageItem(CExchangeData& data, int uniqueId, int index, const std::string& path,
                  const std::string& description);

// The bytes of a file below tests/album/seeds ("text/one_cell.abm").
std::string SeedBytes(const std::string& name);

}  // namespace kovanta::test
