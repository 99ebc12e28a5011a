// Local paths as file URIs and back, byte for byte: every byte of a path that is not an
// unreserved character or '/' is written as %XX, so names that are not valid UTF-8 survive.
#pragma once

#include <string>
#include <string_view>

namespace kovanta {

// `text` with every byte except A-Z a-z 0-9 - . _ ~ and '/' written as %XX (upper-case hex).
std::string PercentEncodePath(std::string_view text);
// Decodes %XX sequences; false when a '%' is not followed by two hex digits or the result
// would hold a zero byte.
bool PercentDecode(std::string_view text, std::string& out);

// "file://" followed by the encoded absolute path.
std::string FileUriFromPath(std::string_view absolutePath);
// The path of a "file:" URI with an empty host or "localhost" ("file:///a", "file://localhost/a",
// "file:/a"); false for other schemes, other hosts, a query or fragment, a relative or empty
// path, or a bad escape.
bool PathFromFileUri(std::string_view uri, std::string& path);

}  // namespace kovanta
