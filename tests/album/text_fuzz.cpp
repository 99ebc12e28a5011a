// The text form reader on any bytes: reading must end without a fault, and what it read must
// write and read back to the same bytes.
#include "album/exchangedata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CExchangeData raw(XCHG_FMT_RAW);
    raw.ReadText(bytes);
    const std::string written = raw.WriteText();
    CExchangeData again(XCHG_FMT_RAW);
    again.ReadText(written);
    if (again.GetCount() != raw.GetCount() || again.WriteText() != written) std::abort();
    return 0;
}
