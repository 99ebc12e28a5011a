// The string-table texts the album model uses, by id. The language bundle's text wins once a
// string loader is installed; until then (and for an id the bundle lacks) the English text of
// its English table is used.
#pragma once

#include "data/ids/kovanta.h"
#include "platform/core/wintypes.h"

#include <string>

namespace kovanta {

// The text of string `id`; empty when neither the bundle nor the English table has it.
std::string AlbumString(UINT id);

// The album reader's message for a file it cannot read.
std::string InvalidAlbumFileText();

}  // namespace kovanta
