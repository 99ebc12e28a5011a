// The one export of libpresquin.so.
#include <dlfcn.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/core/paths.h"
#include "presence/presence.h"

namespace {

// The folder this library's file lies in (links resolved): the program folder of its
// installation.
std::string LibraryFolder() {
    Dl_info info{};
    char resolved[PATH_MAX];
    if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname ||
        !::realpath(info.dli_fname, resolved))
        return std::string();
    return std::string(kovanta::PathFolder(resolved));
}

}  // namespace

// 1 while the viewer or the editor of this installation runs, else 0. The three arguments are
// not used.
extern "C" __attribute__((visibility("default"))) std::int32_t PresquinPresence(std::int32_t,
                                                                               std::int32_t,
                                                                               std::int32_t) {
    try {
        using namespace kovanta::presence;
        const std::string settings = MachineSettingsPath(LibraryFolder());
        return AnyProcessMatches(ReadRegisteredPaths(settings)) ? 1 : 0;
    } catch (const std::exception&) {
        // Out of memory, say: nothing can be told, and nothing may escape into the caller.
        return 0;
    }
}
