// The first instance's readers of a later instance's message: any bytes, as the bytes received
// on a connection or as a payload, never a crash; whatever they accept encodes back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/instancelock.h"
#include "viewer/instancerequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovanta::viewer;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto request = DecodeRequest(bytes)) {
        if (EncodeRequest(*request) != bytes) std::abort();
    }
    std::string payload;
    if (kovanta::ReadMessageBytes(bytes, kMaxRequestPayload, payload) ==
        kovanta::MessageBytes::kDone) {
        const std::string again = kovanta::FrameMessage(payload);
        if (bytes.compare(0, again.size(), again) != 0) std::abort();
    }
    return 0;
}
