// The escapes of text in album, layout and paper files and in the markup of the rich-text pages.
//
// A text holding "<", ">" or "&", or beginning or ending with white space that a reader would
// trim, is written with "&lt;", "&gt;", "&amp;" and "&#32;", "&#9;", "&#10;", "&#13;". The reader
// decodes exactly these seven in one pass and leaves any other "&" as it stands, so texts written
// without escapes read as before.
#pragma once

#include <string>
#include <string_view>

namespace kovanta {

std::string EscapeText(std::string_view text);
std::string UnescapeText(std::string_view text);

}  // namespace kovanta
