// Helper process for the settings tests: a second program that uses the same settings store.
//   write <prefix> <count>   after a "go" line, writes values <prefix>0.. of the shared key, one
//                            save each, then prints "done"
//   set <key> <name> <text>  after a "go" line, writes one text value, then prints "written"
//   machine                  prints the machine scope's file and its language value
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/settingsstore.h"
#include "platform/core/winreg.h"

namespace {

bool WaitForGo() {
    std::cout << "ready" << std::endl;
    std::string line;
    return std::getline(std::cin, line) && line == "go";
}

int SetText(const std::string& path, const std::string& name, const std::string& text) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) return int(result);
    result = RegSetValueEx(key, name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(key);
    return int(result);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 4) {
        if (!WaitForGo()) return 2;
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            const int result = SetText("Software\\Kovanta\\Shared", argv[2] + std::to_string(i),
                                       std::to_string(i));
            if (result != ERROR_SUCCESS) {
                std::cout << "failed " << result << std::endl;
                return 1;
            }
        }
        std::cout << "done" << std::endl;
        return 0;
    }
    if (command == "set" && argc == 5) {
        if (!WaitForGo()) return 2;
        const int result = SetText(argv[2], argv[3], argv[4]);
        std::cout << (result == ERROR_SUCCESS ? "written" : "failed") << std::endl;
        return result == ERROR_SUCCESS ? 0 : 1;
    }
    if (command == "machine") {
        std::cout << "file " << kovanta::SettingsStore::PathOf(kovanta::SettingsScope::Machine)
                  << "\n";
        std::string language = "(none)";
        kovanta::SettingsStore::ReadString(kovanta::SettingsScope::Machine,
                                           "Software\\Kovanta\\Locale", "CurLanguage", language);
        std::cout << "language " << language << std::endl;
        return 0;
    }
    std::cerr << "unknown command\n";
    return 2;
}
