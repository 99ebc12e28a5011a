// The application shell's pieces that need no window: the profile's
// registry template and log folder, the name an unexpected error saves an album under, and the
// album's application services starting the editing program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/paths.h"
#include "platform/core/winreg.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "tests/viewer/uservalue.h"
#include "uikit/base/regsettings.h"
#include "viewer/kovantaapp.h"
#include "viewer/kovantaappservices.h"
#include "viewer/viewersettings.h"
#include "viewer/viewertexts.h"

namespace kovanta::viewer {
namespace {

using namespace std::chrono_literals;

TEST(RegistryTemplate, NamesAKeyBelowTheApplicationsProfile) {
    struct Case {
        std::string text;
        std::optional<RegistryTemplate> expected;
    } cases[] = {
        {"$\\$(app)\\Settings/LOGPATH",
         RegistryTemplate{"Software\\Key\\Title\\Settings", "LOGPATH"}},
        {"Software\\Other/Name", RegistryTemplate{"Software\\Other", "Name"}},
        // Only the last "/" separates the value name.
        {"$\\a/b/c", RegistryTemplate{"Software\\Key\\a/b", "c"}},
        {"$\\$(app)\\Settings", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<RegistryTemplate> got = ExpandRegistryTemplate(c.text, "Key", "Title");
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->keyPath, c.expected->keyPath) << c.text;
        EXPECT_EQ(got->valueName, c.expected->valueName) << c.text;
    }
}

TEST(ViewerSettings, TheLogFolderIsTheWorkPathUntilAReloadReadsTheProfile) {
    const std::string work = test::ScratchPath("work");
    CRegSettings reg;
    DWORD zero = 0;
    ASSERT_TRUE(reg.SetDWORD(7, &zero));
    ASSERT_TRUE(reg.SetString(8, CString(work)));
    const std::string logTemplate = LogPathTemplate();

    // Nothing to read with an empty value; a write creates the key the template names.
    CString nothing;
    EXPECT_FALSE(ReadRegistryTemplate(logTemplate, nothing, kTemplateWrite | kTemplateCreateKey));
    CString logs("/var/tmp/album-logs");
    ASSERT_TRUE(ReadRegistryTemplate(logTemplate, logs, kTemplateWrite | kTemplateCreateKey));
    EXPECT_EQ(test::UserTextValue("Software\\Kovanta\\Kovanta\\Settings", "LOGPATH"),
              std::optional<std::string>("/var/tmp/album-logs"));

    CViewerProgramSettings settings;
    settings.Load(TRUE);
    EXPECT_EQ(settings.m_logPath.StdString(), work);  // the first load reads nothing
    settings.Load(FALSE);
    EXPECT_EQ(settings.m_logPath.StdString(), "/var/tmp/album-logs");

    // A value that went missing reads as empty, and the work path takes its place.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Kovanta\\Settings", 0,
                           KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "LOGPATH", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                            sizeof zero),
              ERROR_SUCCESS);
    RegCloseKey(key);
    CString read("x");
    EXPECT_FALSE(ReadRegistryTemplate(logTemplate, read, 0));
    EXPECT_TRUE(read.IsEmpty());
    settings.Load(FALSE);
    EXPECT_EQ(settings.m_logPath.StdString(), work);
}

TEST(ViewerSettings, TheEditingProgramIsTheProgramFolderUntilOneIsSet) {
    CViewerProgramSettings settings;
    settings.Load(TRUE);
    EXPECT_STREQ(settings.m_editingProgram.GetString(), settings.GetProgramFolder());
    CRegSettings reg;
    DWORD one = 1;
    ASSERT_TRUE(reg.SetString(47, "/opt/editor"));
    ASSERT_TRUE(reg.SetDWORD(48, &one));
    settings.LoadEditingProgram();
    EXPECT_STREQ(settings.m_editingProgram.GetString(), "/opt/editor");
    EXPECT_EQ(settings.m_useDefaultEditor, 1u);
}

// Messages that name a file or program show a control character in the name escaped, so that a
// name holding a newline does not read as two lines of the message.
TEST(ViewerTexts, NamesInMessagesShowControlCharactersEscaped) {
    const struct {
        const char* name;
        std::string text, expected;
    } cases[] = {
        {"invalid album", InvalidAlbumText("/p/two\nlines.abm"),
         "Invalid Album File! \"/p/two\\nlines.abm\""},
        {"program not found", ProgramNotFoundText("/opt/ed\nit"), "The /opt/ed\\nit is not Found!"},
        {"failed to open", FailedToOpenText({"/opt/edit", "/p/a\tb.jpg"}),
         "Failed to open file /opt/edit /p/a\\tb.jpg"},
        {"saved as", AlbumSavedAsText("/p/f/new\nalbum.abm"),
         "The album's changes were saved as a new file:\n/p/f/new\\nalbum.abm"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

// A fake editing program: a script that writes its arguments, one a line, to the file named by
// KOVANTA_FAKE_EDITOR_OUT.
void WriteFakeEditor(const std::string& path) {
    test::WriteFileBytes(path,
                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$KOVANTA_FAKE_EDITOR_OUT.tmp\"\n"
                         "mv \"$KOVANTA_FAKE_EDITOR_OUT.tmp\" \"$KOVANTA_FAKE_EDITOR_OUT\"\n");
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// The arguments the fake editor was started with; nullopt when it did not run within 20 s.
std::optional<std::string> FakeEditorArguments(const std::string& out) {
    for (int i = 0; i < 2000; ++i) {
        struct stat st;
        if (stat(out.c_str(), &st) == 0) return test::ReadFileBytes(out);
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// Removes a file when it goes out of scope (the fake program put into the program folder).
struct RemoveOnExit {
    std::string path;
    ~RemoveOnExit() { unlink(path.c_str()); }
};

TEST(AppServices, EditImageStartsTheConfiguredProgramWithItsArguments) {
    std::vector<std::string> messages;
    ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    const std::string bin = test::ScratchPath("bin/");
    WriteFakeEditor(bin + "fake-editor");
    WriteFakeEditor(bin + "pictavo");
    const std::string pathName = "kovanta-path-editor-" + std::to_string(getpid());
    WriteFakeEditor(bin + pathName);
    setenv("PATH", (bin.substr(0, bin.size() - 1) + ":" + std::getenv("PATH")).c_str(), 1);
    // A program of the program folder is found by its bare name before PATH is searched.
    const std::string folderName = "kovanta-folder-editor-" + std::to_string(getpid());
    RemoveOnExit inFolder{JoinPath(g_settings.GetProgramFolder(), folderName)};
    WriteFakeEditor(inFolder.path);

    const std::string image = test::ScratchPath("photos/a b.jpg");
    struct Case {
        std::string program;
        std::string switchArg;
        std::string expected;
    } cases[] = {
        {bin + "fake-editor", "-a", image + "\n"},
        // Our editor takes the album switch, and "--" before the path ends its options.
        {bin + "pictavo", "-a", "-a\n--\n" + image + "\n"},
        {bin + "pictavo", "", "--\n" + image + "\n"},
        {pathName, "-a", image + "\n"},
        {folderName, "", image + "\n"},
    };
    CKovantaAppServices services;
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string out = test::ScratchPath("out" + std::to_string(run++));
        setenv("KOVANTA_FAKE_EDITOR_OUT", out.c_str(), 1);
        g_settings.m_editingProgram = CString(c.program);
        g_settings.m_useDefaultEditor = 0;
        services.EditImage(image, c.switchArg);
        EXPECT_EQ(FakeEditorArguments(out), std::optional<std::string>(c.expected));
    }
    EXPECT_TRUE(messages.empty());

    // The child is reaped: its process entry goes away once it ended.
    const std::string out = test::ScratchPath("reaped");
    setenv("KOVANTA_FAKE_EDITOR_OUT", out.c_str(), 1);
    g_settings.m_editingProgram = CString(bin + "fake-editor");
    const int pid = g_settings.EditImage(CString(image), nullptr);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(FakeEditorArguments(out).has_value());
    bool gone = false;
    for (int i = 0; i < 2000 && !gone; ++i) {
        gone = kill(pid, 0) != 0;
        if (!gone) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone);

    // A program found nowhere is named to the user.
    g_settings.m_editingProgram = "no-such-editor-anywhere";
    EXPECT_EQ(g_settings.EditImage(CString(image), "-a"), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The no-such-editor-anywhere is not Found!");

    // The desktop's program for a file that does not exist: the system's reason is told.
    g_settings.m_useDefaultEditor = 1;
    EXPECT_EQ(g_settings.EditImage(CString(test::ScratchPath("none/missing.jpg")), "-a"), -1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], std::strerror(ENOENT));
    ui::SetMessageBoxHandler(nullptr);
}

TEST(AppServices, AnswerForTheShellWithoutAnApplication) {
    CKovantaAppServices services;
    g_settings.SetWorkPath("/photos/2026");
    EXPECT_EQ(services.GetCurrentFolderText(), "/photos/2026");
    EXPECT_EQ(services.GetSyncMgr(), nullptr);
    EXPECT_EQ(services.GetMainWindow(), nullptr);
}

}  // namespace
}  // namespace kovanta::viewer
