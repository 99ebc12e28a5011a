// The presence probe: the match rule, the registered paths read from the machine scope, and the
// library's export with real processes started from a fake program folder.
#include "presence/presence.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/testenv.h"

namespace kovanta::presence {
namespace {

using namespace std::chrono_literals;
using test::Folders;
using test::HelperProcess;
using test::ScratchPath;
using test::WriteFileBytes;

// The machine scope with the viewer's and the editor's "AppPath" lines (nullptr: no line).
std::string MachineScope(const char* viewer, const char* editor) {
    std::string text = "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"English\"\n";
    if (viewer) text += "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"" + std::string(viewer) + "\"\n";
    if (editor) text += "[Software\\Kovanta\\Pictavo]\n\"AppPath\"=\"" + std::string(editor) + "\"\n";
    return text;
}

TEST(Presence, MatchEndsAtTheEndOfThePathOrAtASlash) {
    struct Case {
        const char* exe;
        const char* target;
        bool matches;
    } cases[] = {
        {"/opt/k/lib/kovanta/kovanta", "/opt/k/lib/kovanta/kovanta", true},
        {"/opt/k/lib/kovanta/kovanta", "/opt/k/lib/kovanta", true},
        {"/opt/k/lib/kovanta/kovanta", "/opt/k/lib/kovanta/", true},
        // A registered path that is the start of a sibling's name is another program.
        {"/opt/k/lib/kovanta/kovanta-tools", "/opt/k/lib/kovanta/kovanta", false},
        {"/opt/k/lib/kovanta-tools/kovanta", "/opt/k/lib/kovanta", false},
        {"/opt/k/lib/kovanta/kovanta", "/opt/k/lib/kovanta/kovanta/more", false},
        // Names compare exactly.
        {"/opt/k/lib/kovanta/Kovanta", "/opt/k/lib/kovanta/kovanta", false},
        // Nothing registered matches nothing, and neither does the root alone.
        {"/usr/bin/bash", "", false},
        {"/usr/bin/bash", "/", false},
        {"/usr/bin/bash", "//", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExecutableMatches(c.exe, c.target), c.matches) << c.exe << " / " << c.target;
}

TEST(Presence, RegisteredPathsComeFromTheMachineScopeAsItIsNow) {
    const std::string path = ScratchPath("machine.reg");
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        std::vector<std::string> paths;
    } cases[] = {
        {"no file", nullptr, {}},
        {"both programs", "@", {"/p/kovanta", "/p/pictavo"}},
        {"viewer only", "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"/p/kovanta\"\n", {"/p/kovanta"}},
        {"key names in any case", "[SOFTWARE\\kovanta\\PICTAVO]\n\"apppath\"=\"/p/e\"\n", {"/p/e"}},
        {"empty value", "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"\"\n", {}},
        {"a number is no path", "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=dword:00000001\n", {}},
        {"another value name", "[Software\\Kovanta\\Lorimet]\n\"Path\"=\"/p/kovanta\"\n", {}},
        {"garbage", "\x01\x02[[[\n\"AppPath\"=\"/x\"\n", {}},
    };
    const std::string both = MachineScope("/p/kovanta", "/p/pictavo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.text) WriteFileBytes(path, std::string(c.text) == "@" ? both : c.text);
        EXPECT_EQ(ReadRegisteredPaths(path), c.paths);
    }
}

TEST(Presence, MachineScopeOfTheInstallation) {
    EXPECT_EQ(MachineSettingsPath("/opt/k/lib/kovanta"), Folders().machineSettings);
    const std::string set = Folders().machineSettings;
    unsetenv("KOVANTA_MACHINE_SETTINGS");
    EXPECT_EQ(MachineSettingsPath("/opt/k/lib/kovanta"), "/opt/k/etc/kovanta/machine.reg");
    setenv("KOVANTA_MACHINE_SETTINGS", set.c_str(), 1);
}

// The library's export, loaded as an outside program loads it.
class Probe : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = ::dlopen(PRESQUIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << ::dlerror();
        presence_ = reinterpret_cast<Presence>(::dlsym(library_, "PresquinPresence"));
        ASSERT_NE(presence_, nullptr);
    }
    void TearDown() override {
        if (library_) ::dlclose(library_);
    }
    // The answer, the same whatever the arguments.
    int Ask() {
        const int answer = presence_(0, 0, 0);
        EXPECT_EQ(presence_(-1, 7, 0x12345678), answer);
        return answer;
    }

    using Presence = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
    void* library_ = nullptr;
    Presence presence_ = nullptr;
};

TEST_F(Probe, LibraryExportsOnlyTheProbe) {
    // The library's dynamic symbol table, as the binary tools read it: one defined symbol.
    HelperProcess nm;
    ASSERT_TRUE(nm.Start("/usr/bin/nm", {"-D", "--defined-only", PRESQUIN_LIBRARY}));
    ASSERT_EQ(nm.Wait(20s), 0);
    std::vector<std::string> symbols;
    while (auto line = nm.ReadLine(0ms)) symbols.push_back(line->substr(line->rfind(' ') + 1));
    EXPECT_EQ(symbols, std::vector<std::string>{"PresquinPresence"});
}

TEST_F(Probe, AnswersWhileARegisteredProgramRuns) {
    // A fake installation: the program folder holds a copy of a helper program as "kovanta",
    // and a second one in a sibling folder whose name the first's path begins.
    const std::string folder = ScratchPath("prefix/lib/kovanta");
    for (const std::string& made : {folder, folder + "-tools"}) std::filesystem::create_directories(made);
    const std::string viewer = folder + "/kovanta";
    const std::string sibling = folder + "-tools/kovanta";
    for (const std::string& copy : {viewer, sibling})
        std::filesystem::copy_file(HelperProcess::PathOf("support_echo_helper"), copy);
    struct Case {
        const char* what;
        std::string scope;
        const char* run;  // "viewer", "sibling" or nullptr
        int answer;
    } cases[] = {
        {"nothing runs", MachineScope(viewer.c_str(), nullptr), nullptr, 0},
        {"the viewer runs", MachineScope(viewer.c_str(), nullptr), "viewer", 1},
        {"registered as the editor", MachineScope(nullptr, viewer.c_str()), "viewer", 1},
        {"the program folder registered", MachineScope(folder.c_str(), nullptr), "viewer", 1},
        {"a sibling folder's program", MachineScope(folder.c_str(), nullptr), "sibling", 0},
        {"an empty path", MachineScope("", ""), "viewer", 0},
        {"nothing registered", MachineScope(nullptr, nullptr), "viewer", 0},
        {"no machine scope", "", "viewer", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call reads the scope afresh: it changes between calls here.
        std::filesystem::remove(Folders().machineSettings);
        if (!c.scope.empty()) WriteFileBytes(Folders().machineSettings, c.scope);
        HelperProcess program;
        if (c.run) {
            ASSERT_TRUE(program.Start(std::string(c.run) == "viewer" ? viewer : sibling));
            ASSERT_TRUE(program.ReadLine(20s));  // it runs
        }
        EXPECT_EQ(Ask(), c.answer);
        if (c.run) {
            program.CloseInput();
            ASSERT_EQ(program.Wait(20s), 0);
            // Once it ended, nothing runs.
            EXPECT_EQ(Ask(), 0);
        }
    }
}

}  // namespace
}  // namespace kovanta::presence
