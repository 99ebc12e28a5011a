/*
 * Picks the message for a failed load in two stages: first by where the load stopped, then, for a
 * decoder failure, by the imaging error code.
 */
#include "editor/editortexts.h"

#include "data/ids/pictavo.h"
#include "imaging/error.h"
#include "uikit/base/programsettings.h"

namespace kovanta::editor {

UINT LoadFailureMessageId(const LoadOutcome& outcome) {
    namespace img = kovanta::imaging;
    switch (outcome.failure) {
        // Success ends here with 0, before the code, which is 1 by default, could be taken for an
        // error.
        case LoadFailure::kNone: return 0;
        case LoadFailure::kNotAnImage:
        case LoadFailure::kConversion: return IDS_INVALID_IMAGE;
        case LoadFailure::kTooLarge: return IDS_IMAGE_TOO_LARGE;
        case LoadFailure::kChanged:
            return IDS_CHANGED_WHILE_OPENED;
        case LoadFailure::kLoad: break;
    }
    switch (outcome.code) {
        case img::kErrorNoMemory:
        case img::kErrorNoMemoryForBuffer: return IDS_NOT_ENOUGH_MEMORY;
        case img::kErrorInvalidBitmap: return IDS_LOAD_INVALID_HANDLE;
        case img::kErrorFileRead: return IDS_LOAD_READ_ERROR;
        case img::kErrorInvalidFormat: return IDS_LOAD_INVALID_FORMAT;
        case img::kErrorInvalidSize: return IDS_LOAD_INVALID_SIZE;
        case img::kErrorUnsupportedSubtype: return IDS_LOAD_SUBTYPE;
        case img::kErrorUnknownCompression: return IDS_LOAD_COMPRESSION;
        // Codes without a text of their own share this general message.
        default: return IDS_LOAD_UNKNOWN_ERROR;
    }
}

std::string ImagingCause(int code) {
    return kovanta::imaging::ErrorText(code);
}

}  // namespace kovanta::editor
