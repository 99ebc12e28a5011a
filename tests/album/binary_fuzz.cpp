// The binary record reader on any bytes: reading must end without a fault, and what it read must
// write and read back to the same bytes.
#include "album/exchangedata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CExchangeData records;
    records.ReadRecords(bytes);
    const std::string written = records.WriteRecords();
    CExchangeData again;
    again.ReadRecords(written);
    if (again.GetCount() != records.GetCount() || again.WriteRecords() != written) std::abort();
    return 0;
}
