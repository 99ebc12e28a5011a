/*
 * Turns a request into the payload sent between instances and back, refusing what EncodeRequest
 * would not produce for a usable path.
 */
#include "viewer/instancerequest.h"

namespace kovanta::viewer {
namespace {

constexpr char kRaise[] = "raise";
constexpr char kOpen[] = "open";

}  // namespace

std::string EncodeRequest(const InstanceRequest& request) {
    return request.kind == InstanceRequest::kOpenAlbum ? std::string(kOpen) + '\0' + request.path
                                                       : std::string(kRaise);
}

std::optional<InstanceRequest> DecodeRequest(const std::string& payload) {
    if (payload == kRaise) return InstanceRequest{};
    const size_t head = sizeof kOpen;  // "open" and its zero byte
    // The head is 5 bytes, so "open", a zero byte and "/a" make 7 and give "/a"; exactly 5 would
    // mean an empty path. The explicit length keeps the zero byte in the comparison.
    if (payload.size() > head && payload.compare(0, head, std::string(kOpen, head)) == 0) {
        std::string path = payload.substr(head);
        if (path.find('\0') != std::string::npos) return std::nullopt;
        return InstanceRequest{InstanceRequest::kOpenAlbum, path};
    }
    return std::nullopt;
}

}  // namespace kovanta::viewer
