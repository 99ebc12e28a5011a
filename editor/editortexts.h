// The editor's texts from its language bundle, with their inserts filled in as plain text (a
// bundle's text is never used as a format).
#pragma once

#include <string>

#include "editor/editorimage.h"
#include "platform/core/wintypes.h"

namespace kovanta::editor {

// The bundle text `id` with "%1" and "%2" replaced.
std::string FillText(UINT id, const std::string& first, const std::string& second = {});
// The message of a failed load: the refusals by their own texts, the decoder's by its code.
UINT LoadFailureMessageId(const LoadOutcome& outcome);
// The imaging library's reason for an error code, in words.
std::string ImagingCause(int code);

}  // namespace kovanta::editor
