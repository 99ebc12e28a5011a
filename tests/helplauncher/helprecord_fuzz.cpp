// The server's reader of a later launcher's record: any bytes, never a crash; what it accepts
// writes back to a record that reads as the same request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "helplauncher/helprequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovanta::help;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto request = DecodeHelpRecord(bytes)) {
        const std::string again = EncodeHelpRecord(*request);
        if (again.size() != kHelpRecordSize || DecodeHelpRecord(again) != request) std::abort();
    }
    return 0;
}
