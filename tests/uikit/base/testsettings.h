// Small helpers of the toolkit's settings tests: the two scopes of the settings store as files,
// and values of any type written straight into the user scope.
#pragma once

#include <cstdio>
#include <string>

#include "platform/core/files.h"
#include "platform/core/settingsstore.h"
#include "platform/core/settingstree.h"
#include "platform/res/resourceloader.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::test {

// Replaces the machine scope with `text` (a new file each time, so no cached copy survives).
inline void WriteMachineSettings(const std::string& text) {
    const std::string path = Folders().machineSettings;
    WriteFileBytes(path + ".new", text);
    if (std::rename((path + ".new").c_str(), path.c_str()) != 0) std::abort();
}

inline std::string UserSettingsFile() {
    return Folders().configHome + "/kovanta/user.reg";
}

inline void WriteUserValue(const std::string& key, const std::string& name, SettingsValue value) {
    if (SettingsStore::WriteValue(SettingsScope::User, key, name, std::move(value)) != 0)
        std::abort();
}

// Makes the program's own resources current again (tests that load a language bundle change
// the process-wide handle).
struct OwnResources {
    OwnResources() { AfxSetResourceHandle(OwnResourceHandle()); }
    ~OwnResources() { AfxSetResourceHandle(OwnResourceHandle()); }
};

}  // namespace kovanta::test
