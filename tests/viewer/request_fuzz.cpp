// The first instance's reader of a later instance's request: any bytes, as a payload or as the
// bytes received on a connection, never a crash, and whatever it accepts encodes back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewer/instancelock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovanta::viewer;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto request = DecodeRequest(bytes)) {
        if (EncodeRequest(*request).substr(4) != bytes) std::abort();
    }
    InstanceRequest received;
    if (ReadRequestBytes(bytes, received) == RequestBytes::kDone) {
        const std::string again = EncodeRequest(received);
        if (bytes.compare(0, again.size(), again) != 0) std::abort();
    }
    return 0;
}
