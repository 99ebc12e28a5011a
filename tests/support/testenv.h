// The private world of one test process: a temporary HOME, XDG folders, runtime folder and
// machine settings path of its own, and the offscreen Qt platform, so that tests can run in parallel without seeing each other
// or the developer's real settings. Every test executable's main sets it up before the first
// test and removes it after the last (it is kept, and its path printed, when a test failed or
// KOVANTA_KEEP_TEST_DIRS is set).
#pragma once

#include <string>
#include <string_view>

namespace kovanta::test {

struct TestFolders {
    std::string root;             // everything below lives here
    std::string home;             // $HOME
    std::string configHome;       // $XDG_CONFIG_HOME
    std::string dataHome;         // $XDG_DATA_HOME
    std::string cacheHome;        // $XDG_CACHE_HOME
    std::string runtimeDir;       // $XDG_RUNTIME_DIR, mode 0700
    std::string machineSettings;  // $KOVANTA_MACHINE_SETTINGS (the file does not exist at first)
    std::string scratch;          // free for the test's own files
};

// The folders of this process; valid once the environment is set up.
const TestFolders& Folders();

// A fresh path below the scratch folder; `name` may contain subfolders, which are created.
std::string ScratchPath(std::string_view name);

// Creates the folders and points the environment at them. Called by the test mains; a test
// program with a main of its own calls it before anything reads the environment.
void SetUpTestEnvironment();

// Sets up the environment, runs every GoogleTest test and tears the environment down.
int RunAllTests(int argc, char** argv);

}  // namespace kovanta::test
