// The first instance's reader of a later instance's request: any bytes, never a crash, and
// whatever it accepts encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewer/instancelock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string payload(reinterpret_cast<const char*>(data), size);
    if (auto request = kovanta::viewer::DecodeRequest(payload)) {
        if (kovanta::viewer::EncodeRequest(*request).substr(4) != payload) std::abort();
    }
    return 0;
}
