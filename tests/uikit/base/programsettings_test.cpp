// The program settings base, string loading, the help folder search, the help launcher's command
// line and the first-run defaults. The help services run in a copy of a helper program placed in
// a folder of the test's own, beside a stand-in launcher, so that "the program folder" is known.
#include "uikit/base/programsettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/ids/toolkit.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "tests/support/helperprocess.h"
#include "tests/uikit/base/testsettings.h"
#include "uikit/base/regsettings.h"

namespace {

using kovanta::SettingsStore;
using kovanta::SettingsValue;
using kovanta::test::Folders;
using kovanta::test::HelperProcess;
using kovanta::test::ScratchPath;
using kovanta::test::UserSettingsFile;
using kovanta::test::WriteFileBytes;
using kovanta::test::WriteMachineSettings;
using kovanta::test::WriteUserValue;
using namespace std::chrono_literals;

const std::string kCommon = "Software\\Kovanta\\Common";
// The name that topics and the launcher's command line carry. The folder search looks for the
// other name below, and a file with this one does not count.
const std::string kHelpFile = "Kovanta.chm";
// The compiled help file on disk that stands for it.
const std::string kCompiledHelpFile = "Kovanta.qch";

std::string UserString(const std::string& key, const std::string& name) {
    std::string value;
    return SettingsStore::ReadString(kovanta::SettingsScope::User, key, name, value) ? value
                                                                                     : "<none>";
}

// Places the program `from` at `to`: a second link where the file system allows, else a copy.
void PlaceProgram(const std::string& from, const std::string& to) {
    // The target must not exist yet: the link would fail and copy_file, called without an error
    // code, would then throw. Each caller therefore needs a folder that does not hold the program
    // already.
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) std::filesystem::copy_file(from, to);
}

// A program folder of its own holding the helper program and, when asked, the stand-in help
// launcher under the launcher's name.
std::string ProgramFolder(const std::string& name, bool withLauncher = true) {
    // The helper is given the fixed name "helper", which RunHelper starts, and the launcher the
    // name "manulet". Leaving the launcher out is how a test makes starting the help fail.
    const std::string folder = ScratchPath(name);
    std::filesystem::create_directories(folder);
    PlaceProgram(HelperProcess::PathOf("uikit_base_help_helper"), folder + "/helper");
    if (withLauncher)
        PlaceProgram(HelperProcess::PathOf("uikit_base_fake_launcher"), folder + "/manulet");
    return folder;
}

// Runs the helper of `folder` with `args`: its output lines and its process id.
struct HelperRun {
    std::vector<std::string> lines;
    // The launch tests compare this id with the /hwndCaller: argument.
    pid_t pid = -1;
};
// Expects exit code 0, so a request the helper does not understand (2) or a failure to open its
// extra descriptor (3) fails the calling test.
HelperRun RunHelper(const std::string& folder, const std::vector<std::string>& args) {
    HelperProcess helper;
    HelperRun run;
    EXPECT_TRUE(helper.Start(folder + "/helper", args));
    run.pid = helper.Pid();
    // The output is read only after the process has ended, so the loop below can ask with no
    // waiting time and stop at the first line that is not there.
    EXPECT_EQ(helper.Wait(20s), 0);
    while (auto line = helper.ReadLine(0ms)) run.lines.push_back(*line);
    return run;
}

void SetLanguage(const std::string& language) {
    // The language goes between the quotes without escaping, so it must hold no quote or
    // backslash.
    WriteMachineSettings("[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"" + language + "\"\n");
}

TEST(ProgramSettings, FolderModuleAndVersion) {
    CProgramSettings settings;
    const std::string exe = kovanta::ProgramPath();
    EXPECT_EQ(std::string(settings.GetProgramFolder()), std::string(kovanta::PathFolder(exe)));
    EXPECT_NE(std::string(settings.GetProgramFolder()).back(), '/');
    // Computed once: the same buffer every time.
    EXPECT_EQ(settings.GetProgramFolder(), settings.GetProgramFolder());
    // The module name is the bare file name of the running program, here the test program itself,
    // so renaming that program breaks this line.
    EXPECT_EQ(CProgramSettings::GetModuleName(), "uikit_base_test");

    // The high word is the major and the low word the minor version: 0x00060001 would read "6.1".
    // A system counts as newer from major version 5 on.
    const DWORD version = settings.GetOSVersion();
    const CString text = settings.GetOSVersionText();
    EXPECT_EQ(text, kovanta::StrFormat("%u.%u", version >> 16, version & 0xFFFF));
    EXPECT_EQ(settings.IsNewerSystem(), (version >> 16) > 4 ? TRUE : FALSE);
}

TEST(ProgramSettings, PictureFolderFallsBackToDocuments) {
    const std::string home = Folders().home;
    // The folder is looked up at each call and not remembered: the answer goes from empty to
    // Documents to Pictures as the folders appear, with Pictures winning once both exist.
    CString folder = CProgramSettings::GetMyPicturesFolder();
    EXPECT_EQ(folder, "");
    std::filesystem::create_directories(home + "/Documents");
    EXPECT_EQ(CProgramSettings::GetMyPicturesFolder(), home + "/Documents");
    std::filesystem::create_directories(home + "/Pictures");
    EXPECT_EQ(CProgramSettings::GetMyPicturesFolder(), home + "/Pictures");
}

TEST(ProgramSettings, StringsFromTheResourcesInForce) {
    kovanta::test::OwnResources restore;
    const char* first = LoadStringStatic(IDS_ERROR);
    EXPECT_STREQ(first, "Error");
    // One shared buffer: the next call replaces the text behind the same pointer.
    const char* second = LoadStringStatic(IDS_HELP_FILE);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "Kovanta.chm");
    // An id without a string gives an empty text and not a null pointer, here and in LoadStr.
    EXPECT_STREQ(LoadStringStatic(65000), "");
    EXPECT_EQ(LoadStr(IDS_HELP_LOAD_ERROR), "Error while loading help");
    EXPECT_EQ(LoadStr(65000), "");
    std::string error;
    HINSTANCE language = kovanta::LoadResourceBundle(KOVANTA_UIKIT_TEST_LANGUAGE_BUNDLE, &error);
    ASSERT_TRUE(language) << error;
    // From here on the same ids are answered from the language bundle, which shows that strings
    // are looked up at each call and not kept from before.
    AfxSetResourceHandle(language);
    EXPECT_STREQ(LoadStringStatic(IDS_ERROR), "Fehler");
    EXPECT_EQ(LoadStr(IDS_HELP_LOAD_ERROR), "Fehler beim Laden der Hilfe");
}

TEST(ProgramSettings, InsertsAreFilledAsPlainText) {
    // Called with the inserts "/a/%2b" and "x". The text must be gone through once: filling %1
    // first and %2 in a second pass would turn the "%2" inside the first insert into "x". A mark
    // without an insert, such as "%3", and a lone "%" stay as they are.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Cannot find %1.", "Cannot find /a/%2b."},   // an insert's own "%2" stays as it is
        {"%2 before %1", "x before /a/%2b"},
        {"100% sure, %d and %s stay", "100% sure, %d and %s stay"},
        {"%3 and a last %", "%3 and a last %"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillInserts(c.text, "/a/%2b", "x"), c.expected) << c.text;
    kovanta::test::OwnResources restore;
    EXPECT_EQ(LoadStrFilled(IDS_CANNOT_FIND, "/tmp/about.oem"), "Cannot find /tmp/about.oem.");
    // A missing string stays empty; the insert does not appear on its own.
    EXPECT_EQ(LoadStrFilled(65000, "x"), "");
}

TEST(ProgramSettings, FirstRunDefaultsFillOnlyWhatIsMissing) {
    // Made before the defaults are written, because the default for REG_OPEN_IN is the picture
    // folder, which has to exist to be found.
    std::filesystem::create_directories(Folders().home + "/Pictures");
    const std::string viewer = "Software\\Kovanta\\Lorimet";
    const std::string editor = "Software\\Kovanta\\Pictavo\\Settings";
    // Kept: a value of the right type. Replaced: values of another type.
    WriteUserValue(kCommon, "MRUMax", SettingsValue::Dword(9));
    // A number where a folder belongs, and below it text where a number belongs. Both must end up
    // replaced, although the text "10" looks like the default 10.
    WriteUserValue(viewer, "OpenIn", SettingsValue::Dword(1));
    WriteUserValue(editor, "DefaultMosaic", SettingsValue::String("10"));
    InitDefaultSettings();

    struct Expected {
        int id;
        DWORD number;
    };
    CRegSettings settings;
    for (const Expected& e :
         {Expected{REG_MRU_MAX, 9}, Expected{REG_USE_DEFAULT_IMAGE_EDITING_PROGRAM, 0},
          Expected{REG_OPEN_IN_LAST_FOLDER, 0}, Expected{REG_DEFAULT_MAKEUP_FINGER, 10},
          Expected{REG_DEFAULT_MOSAIC, 10}}) {
        SCOPED_TRACE(e.id);
        // No expected number equals this, so a read that leaves the output alone cannot pass.
        DWORD value = 12345;
        EXPECT_TRUE(settings.GetDWORD(e.id, &value));
        EXPECT_EQ(value, e.number);
    }
    CString text;
    EXPECT_TRUE(settings.GetString(REG_IMAGE_EDITING_PROGRAM, text));
    // The default editor is the program "pictavo" in the running program's own folder.
    EXPECT_EQ(text, kovanta::JoinPath(kovanta::ProgramFolder(), "pictavo"));
    EXPECT_TRUE(settings.GetString(REG_OPEN_IN, text));
    EXPECT_EQ(text, Folders().home + "/Pictures");

    // A second run changes nothing.
    const std::string before = kovanta::test::ReadFileBytes(UserSettingsFile());
    InitDefaultSettings();
    EXPECT_EQ(kovanta::test::ReadFileBytes(UserSettingsFile()), before);
}

TEST(HelpFolder, StoredFolderOrTheFirstHoldingTheHelpFile) {
    struct Case {
        const char* what;
        const char* language;               // nullptr: none set
        std::optional<std::string> stored;  // "HelpPath" before
        std::vector<std::string> files;     // below the program folder; "@" is the program folder
        const char* result;                 // "TRUE <folder>" with "@" for the program folder
        const char* storedAfter;            // "HelpPath" afterwards; "@" as above
    };
    // A stored folder wins without a look at the disk, and only the answer loses its trailing
    // separator, not the stored value; the root folder keeps its single "/". Without one, the
    // language folder below "Locale" is tried before the program folder. For "../English" the help
    // file lies where Locale/../English would lead, so the row fails if that path is ever
    // followed.
    const Case cases[] = {
        {"stored folder, not checked",
         "English",
         "/docs/help",
         {kCompiledHelpFile},
         "TRUE /docs/help",
         "/docs/help"},
        {"stored folder with a trailing separator",
         "English",
         "/docs/help/",
         {},
         "TRUE /docs/help",
         "/docs/help/"},
        {"stored root folder", "English", "/", {}, "TRUE /", "/"},
        {"language folder before the program folder",
         "English",
         std::nullopt,
         {"Locale/English/" + kCompiledHelpFile, kCompiledHelpFile},
         "TRUE @/Locale/English",
         "@/Locale/English"},
        {"empty stored folder counts as none",
         "English",
         "",
         {"Locale/English/" + kCompiledHelpFile, kCompiledHelpFile},
         "TRUE @/Locale/English",
         "@/Locale/English"},
        {"program folder", "English", std::nullopt, {kCompiledHelpFile}, "TRUE @", "@"},
        {"no language: the Locale folder itself",
         nullptr,
         std::nullopt,
         {"Locale/" + kCompiledHelpFile, kCompiledHelpFile},
         "TRUE @/Locale",
         "@/Locale"},
        {"empty language: the Locale folder itself",
         "",
         std::nullopt,
         {"Locale/" + kCompiledHelpFile},
         "TRUE @/Locale",
         "@/Locale"},
        {"a folder named like the help file is no help file",
         "English",
         std::nullopt,
         {"Locale/English/" + kCompiledHelpFile + "/x", kCompiledHelpFile},
         "TRUE @",
         "@"},
        {"language leading out of Locale is not searched",
         "../English",
         std::nullopt,
         {"English/" + kCompiledHelpFile},
         "FALSE untouched",
         "<none>"},
        {"the name the programs pass is not the compiled file",
         "English",
         std::nullopt,
         {"Locale/English/" + kHelpFile, kHelpFile},
         "FALSE untouched",
         "<none>"},
        {"no help file",
         "English",
         std::nullopt,
         {"Locale/English/other.chm"},
         "FALSE untouched",
         "<none>"},
    };
    // Numbers the program folders, so that no case finds the files of an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = ProgramFolder("folder" + std::to_string(n++), false);
        // Puts the case's folder in place of the first "@", since the folder is known only at run
        // time. Texts without one, like "FALSE untouched", pass through unchanged.
        const auto expand = [&folder](std::string text) {
            const std::size_t at = text.find('@');
            return at == std::string::npos ? text : text.replace(at, 1, folder);
        };
        // The entry that ends in "/x" is there to make a folder with the help file's name.
        for (const std::string& file : c.files) WriteFileBytes(folder + "/" + file, "help");
        if (c.language)
            SetLanguage(c.language);
        else
            WriteMachineSettings("");
        // A successful search stores its folder as "HelpPath". Left in place, it would answer the
        // next case before any search took place.
        std::remove(UserSettingsFile().c_str());
        if (c.stored) WriteUserValue(kCommon, "HelpPath", SettingsValue::String(*c.stored));
        const HelperRun run = RunHelper(folder, {"folder"});
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0], expand(c.result));
        // Looks at the stored value as well as the answer: a search that finds a folder must store
        // it, and one that fails must store nothing.
        EXPECT_EQ(UserString(kCommon, "HelpPath"), expand(c.storedAfter));
    }
}

TEST(HelpFolder, FoundFolderThatCannotBeStoredIsNoHelpFolder) {
    const std::string folder = ProgramFolder("unwritable", false);
    WriteFileBytes(folder + "/" + kCompiledHelpFile, "help");
    SetLanguage("English");
    // The user scope cannot be read or written: a folder stands in its place.
    std::filesystem::create_directories(UserSettingsFile());
    const HelperRun run = RunHelper(folder, {"folder"});
    ASSERT_EQ(run.lines.size(), 1u);
    // The help file is in the program folder, yet the result is FALSE and the caller's string
    // keeps its old text, because finding the folder counts only when it can be stored as well.
    EXPECT_EQ(run.lines[0], "FALSE untouched");
}

class HelpLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = ScratchPath("launcher.log");
        // The launcher is started by the helper and not by the test, so the log's path travels
        // through the environment. It must be set before the helper runs.
        setenv("KOVANTA_FAKE_LAUNCHER_LOG", log_.c_str(), 1);
    }
    // The program folder `name` with the help file, which "HelpPath" names.
    static std::string WithHelp(const std::string& name, bool withLauncher = true) {
        // Also points "HelpPath" at the new folder, replacing what an earlier call stored. A test
        // that goes back to an older folder has to store that one again.
        const std::string folder = ProgramFolder(name, withLauncher);
        WriteFileBytes(folder + "/" + kCompiledHelpFile, "help");
        WriteUserValue(kCommon, "HelpPath", SettingsValue::String(folder));
        return folder;
    }
    void TearDown() override { unsetenv("KOVANTA_FAKE_LAUNCHER_LOG"); }

    // The arguments and descriptors the launcher recorded; nothing when it did not run within
    // `tries` times 10 ms.
    std::optional<std::vector<std::string>> Recorded(int tries = 1000) {
        // The launcher may still be at work when the helper has ended, so the log is polled. The
        // default of 1000 tries waits up to 10 seconds.
        for (int i = 0; i < tries; ++i) {
            if (kovanta::FileExists(log_)) {
                std::vector<std::string> lines;
                std::istringstream in(kovanta::test::ReadFileBytes(log_));
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                // Removed once read, so that the next call cannot take this record for that of a
                // later launch.
                std::remove(log_.c_str());
                return lines;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    std::string log_;
};

TEST_F(HelpLaunch, CommandLineCarriesCallerReferenceAndCommand) {
    // Whatever stands before the first "::/" is replaced by the help file: "a::/b::/c.htm" becomes
    // "/Kovanta.chm::/b::/c.htm". A topic that is empty or names the help file gives the file
    // alone, and other text becomes a page of it. Quotes, "$" and backquotes must arrive
    // untouched.
    struct Case {
        const char* what;
        std::string topic;
        int command;
        bool window;
        std::string reference;  // the /pszFile: argument
    };
    const Case cases[] = {
        {"page of a help text", "$(app)::/viewer_overview.htm", 0, true,
         "/Kovanta.chm::/viewer_overview.htm"},
        {"the help file itself", "Kovanta.chm", 1, true, "/Kovanta.chm"},
        {"no topic", "", 2, true, "/Kovanta.chm"},
        {"only the first page mark counts", "a::/b::/c.htm", 3, true, "/Kovanta.chm::/b::/c.htm"},
        {"text is passed as it is", "p \"q\" $HOME;`x`.htm", 26, false,
         "/Kovanta.chm::/p \"q\" $HOME;`x`.htm"},
    };
    // One program folder serves all cases, as only the arguments differ and Recorded clears the
    // log after each.
    const std::string folder = WithHelp("program");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HelperRun run = RunHelper(folder, {"launch", c.topic, std::to_string(c.command),
                                                 c.window ? "window" : "nowindow"});
        ASSERT_EQ(run.lines, std::vector<std::string>{"TRUE"});
        const auto recorded = Recorded();
        ASSERT_TRUE(recorded);
        // The caller is named by the helper's process id in hexadecimal, not by its window handle
        // 0x1A2B; without a main window it is "0".
        const std::string caller = c.window ? kovanta::StrFormat("%X", unsigned(run.pid)) : "0";
        // The command is hexadecimal too, so 26 arrives as 1A. The helper passes 7 as the last
        // argument of LaunchHelp, while the command line carries 0. The helper's extra open
        // descriptor would show up as one more "fd" line.
        const std::vector<std::string> expected = {
            "arg /hwndCaller:" + caller, "arg /pszFile:" + folder + c.reference,
            kovanta::StrFormat("arg /uCommand:%X", c.command), "arg /dwData:0",
            // Only the standard descriptors reach the launcher.
            "fd 0", "fd 1", "fd 2"};
        EXPECT_EQ(*recorded, expected);
    }
}

TEST_F(HelpLaunch, OpenHelpTopicUsesTheMainWindowAndReportsFailures) {
    const std::string folder = WithHelp("program");
    HelperRun run = RunHelper(folder, {"open", "$(app)::/viewer_preferences.htm", "0"});
    EXPECT_EQ(run.lines, std::vector<std::string>{"done"});
    const auto recorded = Recorded();
    ASSERT_TRUE(recorded);
    // The lines are indexed below, so a short record has to stop the test here.
    ASSERT_GE(recorded->size(), 2u);
    // The topic is opened without naming a window, so the process id here shows that the
    // application's main window was used.
    EXPECT_EQ((*recorded)[0], kovanta::StrFormat("arg /hwndCaller:%X", unsigned(run.pid)));
    EXPECT_EQ((*recorded)[1], "arg /pszFile:" + folder + "/Kovanta.chm::/viewer_preferences.htm");

    // Without a launcher, without a help folder, with a help folder the launcher refuses
    // (only the program folder and the language folders serve help) and with one whose help
    // file is gone, the user is told.
    const std::vector<std::string> failed = {"box Error|Error while loading help|16", "done"};
    const std::string noLauncher = WithHelp("nolauncher", false);
    EXPECT_EQ(RunHelper(noLauncher, {"open", "Kovanta.chm", "1"}).lines, failed);
    // Drops the folder that WithHelp stored; otherwise the new program would use it instead of
    // searching its own folder, which holds no help file.
    std::remove(UserSettingsFile().c_str());
    EXPECT_EQ(RunHelper(ProgramFolder("nohelp"), {"open", "Kovanta.chm", "1"}).lines, failed);
    const std::string elsewhere = ScratchPath("elsewhere");
    WriteFileBytes(elsewhere + "/" + kCompiledHelpFile, "help");
    WriteUserValue(kCommon, "HelpPath", SettingsValue::String(elsewhere));
    // Back to the first program, whose launcher is in place. Only the stored folder differs from
    // the launch that worked, so the failure comes from the folder being outside the program's
    // own.
    EXPECT_EQ(RunHelper(folder, {"open", "Kovanta.chm", "1"}).lines, failed);
    WriteUserValue(kCommon, "HelpPath", SettingsValue::String(folder));
    // The stored folder is right again and only the file is missing. As a stored folder is not
    // checked by the search, this failure has to be noticed later, at the launch.
    std::remove((folder + "/" + kCompiledHelpFile).c_str());
    EXPECT_EQ(RunHelper(folder, {"open", "Kovanta.chm", "1"}).lines, failed);
    // None of the failed attempts may have left a record. Nothing is expected to arrive, so 50
    // tries, half a second, replace the long default wait.
    EXPECT_FALSE(Recorded(50));

    // A language folder below the program's "Locale" folder serves help.
    const std::string language = folder + "/Locale/English";
    WriteFileBytes(language + "/" + kCompiledHelpFile, "help");
    // The program folder no longer holds a help file at this point, so success can only come from
    // the language folder.
    WriteUserValue(kCommon, "HelpPath", SettingsValue::String(language));
    EXPECT_EQ(RunHelper(folder, {"open", "Kovanta.chm", "1"}).lines,
              std::vector<std::string>{"done"});
    EXPECT_TRUE(Recorded());
}

}  // namespace
