// What a later Kovanta asks of the first: bring the window to the front, or open an album. The
// request travels as the payload of the instance lock's message (platform/core/instancelock.h).
#pragma once

#include <optional>
#include <string>

namespace kovanta::viewer {

struct InstanceRequest {
    enum Kind { kRaise, kOpenAlbum } kind = kRaise;
    std::string path;  // the album to open (kOpenAlbum)
};

// The payload of a request: "raise", or "open", a zero byte and the path.
std::string EncodeRequest(const InstanceRequest& request);
// nullopt for anything malformed: unknown kind, a path with a zero byte, an empty path.
std::optional<InstanceRequest> DecodeRequest(const std::string& payload);
// Longest payload accepted.
constexpr size_t kMaxRequestPayload = 8192;

}  // namespace kovanta::viewer
