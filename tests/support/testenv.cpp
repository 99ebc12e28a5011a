#include "tests/support/testenv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kovanta::test {
namespace {

TestFolders g_folders;

std::string MakeFolder(const std::string& path, mode_t mode = 0755) {
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), mode);
    return path;
}

}  // namespace

const TestFolders& Folders() { return g_folders; }

std::string ScratchPath(std::string_view name) {
    std::filesystem::path path = std::filesystem::path(g_folders.scratch) / name;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

namespace {

// Creates the folders below the root, as every test finds them at its start.
void MakeFolders() {
    TestFolders& f = g_folders;
    f.home = MakeFolder(f.root + "/home");
    f.configHome = MakeFolder(f.home + "/.config");
    f.dataHome = MakeFolder(f.home + "/.local/share");
    f.cacheHome = MakeFolder(f.home + "/.cache");
    f.runtimeDir = MakeFolder(f.root + "/run", 0700);
    f.machineSettings = MakeFolder(f.root + "/etc/kovanta") + "/machine.reg";
    f.scratch = MakeFolder(f.root + "/scratch");
}

// Gives each test of a program run as one process the folders it would find in a process of its
// own: whatever an earlier test left below the root (settings, caches, links, changed modes) is
// removed before the next test starts. The paths stay the same, as the environment names them.
class FreshFolders : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (first_) {
            first_ = false;
            return;
        }
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(g_folders.root, ignored)) {
            Unlock(entry.path());
            std::filesystem::remove_all(entry.path(), ignored);
        }
        MakeFolders();
    }
    // A test may have taken the rights to a folder away; they come back so it can go.
    static void Unlock(const std::filesystem::path& path) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) return;
        ::chmod(path.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
            Unlock(entry.path());
    }
    bool first_ = true;
};

}  // namespace

void SetUpTestEnvironment() {
    if (!g_folders.root.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kovanta-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_folders.root = pattern;
    MakeFolders();
    const TestFolders& f = g_folders;

    ::setenv("HOME", f.home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", f.configHome.c_str(), 1);
    ::setenv("XDG_DATA_HOME", f.dataHome.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", f.cacheHome.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", f.runtimeDir.c_str(), 1);
    ::setenv("KOVANTA_MACHINE_SETTINGS", f.machineSettings.c_str(), 1);
    // Widgets render offscreen; the build's private locales include one with a decimal comma.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("LOCPATH", KOVANTA_TEST_LOCALES, 1);
    // User folder names (Pictures, Documents) come from the test's own user-dirs file, if any.
    ::unsetenv("XDG_CONFIG_DIRS");
    ::unsetenv("XDG_DATA_DIRS");
}

int RunAllTests(int argc, char** argv) {
    SetUpTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
    const int result = RUN_ALL_TESTS();
    if (result != 0 || std::getenv("KOVANTA_KEEP_TEST_DIRS")) {
        std::fprintf(stderr, "test folders kept in %s\n", g_folders.root.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(g_folders.root, ignored);
    }
    return result;
}

}  // namespace kovanta::test
