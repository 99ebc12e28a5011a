// The editor's texts for failed loads: which message of the bundle a failure shows, and the
// imaging library's reason in words.
#pragma once

#include <string>

#include "editor/editorimage.h"
#include "platform/core/wintypes.h"

namespace kovanta::editor {

// The message of a failed load: the refusals by their own texts, the decoder's by its code.
UINT LoadFailureMessageId(const LoadOutcome& outcome);
// The imaging library's reason for an error code, in words.
std::string ImagingCause(int code);

}  // namespace kovanta::editor
