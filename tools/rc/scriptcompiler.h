// The resource compiler: reads a resource script (tools/rc/README.md gives its syntax) and
// builds the resource bundle of platform/res/resourcebundle.h.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kovanta::rc {

// A fault in a script, with "file:line: " in front of its message.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CompileResult {
    std::string bundle;               // the bundle's bytes
    std::vector<std::string> inputs;  // every file read: scripts, headers, bitmaps, ...
};

// Compiles the script at `path`. `#include` and file names are looked up beside the file that
// names them, then in `includeDirs` in order. Throws ScriptError.
CompileResult CompileScript(const std::string& path, const std::vector<std::string>& includeDirs);

}  // namespace kovanta::rc
