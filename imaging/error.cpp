/*
 * Turns result codes into short English texts and builds the message an ImagingError carries.
 */
#include "imaging/error.h"

namespace kovanta::imaging {

// Returns string literals, so the caller never frees them, and a code without a case still gets a
// text, not null.
const char* ErrorText(int code) {
    switch (code) {
        case kSuccess: return "success";
        case kErrorNoMemory:
        case kErrorNoMemoryForBuffer: return "not enough memory";
        case kErrorInvalidBitmap: return "invalid bitmap";
        case kErrorFileRead: return "error reading file";
        case kErrorFileWrite: return "error writing file";
        case kErrorInvalidFormat: return "invalid file format";
        case kErrorInvalidSize: return "invalid width or height";
        case kErrorUnsupportedSubtype: return "format recognised, but sub-type not supported";
        case kErrorInvalidParameter: return "invalid parameter";
        case kErrorUnknownCompression: return "unknown compression";
        case kErrorStopped: return "stopped";
        case kErrorUnsupportedBits: return "unsupported bits per pixel";
        default: return "unknown error";
    }
}

ImagingError::ImagingError(int code, std::string detail) : code_(code) {
    // Built here in full so that what(), which is noexcept, only hands out a pointer. An empty
    // detail adds no colon.
    message_ = ErrorText(code);
    if (!detail.empty()) message_ += ": " + detail;
}

}  // namespace kovanta::imaging
