// Reading a text value of the user scope of the settings store, as the tests check what the
// shell wrote.
#pragma once

#include <optional>
#include <string>

#include "platform/core/winreg.h"

namespace kovanta::test {

// The text of value `name` under the user's key `keyPath`; nullopt when it is missing or no
// text.
inline std::optional<std::string> UserTextValue(const std::string& keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char buffer[1024] = {};
    DWORD type = 0, size = sizeof buffer - 1;
    const LONG status =
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return std::string(buffer);
}

}  // namespace kovanta::test
