// The language loader's two-scope reader on arbitrary machine settings: the first byte gives the
// room of the read buffer, the rest is the machine scope's file. Whatever the file holds, nothing
// is written past the room, a text read always ends within it, and a number is 4 bytes or none.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/winreg.h"
#include "uikit/base/resourcemanager.h"

namespace {

// A folder of this run's own for the two scopes, removed when the run ends.
char g_folder[] = "/tmp/kovanta-regvalue-fuzz-XXXXXX";

void RemoveFolder() {
    const std::string base(g_folder);
    for (const char* name : {"/machine.reg", "/machine.reg.new"})
        std::remove((base + name).c_str());
    rmdir(g_folder);
}

std::string MachineFile() {
    static const std::string path = [] {
        if (!mkdtemp(g_folder)) std::abort();
        std::atexit(RemoveFolder);
        const std::string base(g_folder);
        setenv("XDG_CONFIG_HOME", base.c_str(), 1);
        setenv("KOVANTA_MACHINE_SETTINGS", (base + "/machine.reg").c_str(), 1);
        return base + "/machine.reg";
    }();
    return path;
}

void WriteMachine(const std::uint8_t* data, std::size_t size) {
    const std::string path = MachineFile();
    const std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) std::abort();
    if (size && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const DWORD room = data[0];
    WriteMachine(data + 1, size - 1);
    const DWORD fallback = 42;
    for (const DWORD type : {REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD}) {
        for (const char* name : {"CurLanguage", "English", ""}) {
            // Exactly `room` bytes, so that any write past them is caught.
            std::vector<BYTE> buffer(room);
            const void* defaultValue = type == REG_DWORD ? static_cast<const void*>(&fallback)
                                                         : static_cast<const void*>("default");
            const DWORD read = ResourceManager::ReadRegValue(
                "Software\\Kovanta\\Locale", name, type, defaultValue, buffer.data(), room);
            if (read > room) std::abort();
            if (type == REG_SZ && read && !std::memchr(buffer.data(), 0, room)) std::abort();
            if (type == REG_DWORD && read != 0 && read != 4) std::abort();
        }
    }
    ResourceManager::GetCurLanguage();
    ResourceManager::GetAppFolder();
    return 0;
}
