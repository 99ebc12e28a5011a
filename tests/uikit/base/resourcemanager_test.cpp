// Language bundles found through the settings store: a bundle in the current language replaces
// the program's texts and its title; a missing, broken or unsafe one leaves the program's own
// resources in force.
#include "uikit/base/resourcemanager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/ids/toolkit.h"
#include "platform/core/winreg.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "tests/support/otheruser.h"
#include "tests/uikit/base/testapp.h"
#include "tests/uikit/base/testsettings.h"
#include "uikit/base/appservices.h"

namespace {

using kovanta::SettingsValue;
using kovanta::test::OwnResources;
using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;
using kovanta::test::WriteMachineSettings;
using kovanta::test::WriteUserValue;

// Runs the search for a language bundle from the settings files to the texts the program shows.
// The machine settings give the installation path, the current language and that language's file
// extension. From these a path is built, and the bundle found there becomes the current resources
// and, for the main program, the source of its title. The tests write settings and bundle files
// first and only then call Init, which reads them. The current resource handle is shared by the
// whole process, so tests that repeat Init put the own handle back before each round.
const std::string kLocale = "Software\\Kovanta\\Locale";
const std::string kModule = "uikit_base_test";  // this test program

// A test program with an application object, whose name Init reloads.
class ResourceManagerTest : public ::testing::Test {
protected:
    // Reads the name held by the application object, which changes only when something replaces
    // it; a text from the current resources could change without it.
    std::string Title() const { return app_.Name(); }

    // Machine settings naming `language` with `extension` and the program at `appPath`.
    static std::string Machine(const std::string& language, const std::string& extension,
                               const std::string& appPath) {
        // The language appears twice: as the value of "CurLanguage" and as the name of the value
        // that holds its extension. For "Testish", "tst" and a program at "/a/m" the bundle of
        // module "m" is looked for at "/a/Locale/Testish/m.tst".
        return "[" + kLocale + "]\n\"CurLanguage\"=\"" + language + "\"\n\"" + language + "\"=\"" +
               extension + "\"\n\n[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"" + appPath + "\"\n";
    }
    static std::string LanguageBundle() {
        const std::string bytes = ReadFileBytes(KOVANTA_UIKIT_TEST_LANGUAGE_BUNDLE);
        // A fatal assertion can't be used in a function that returns a value, so an unreadable
        // bundle is reported here and the test goes on with empty bytes.
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }

    // Declared before the application object, so it is created first and destroyed last.
    OwnResources restore_;
    // The starting name differs from both titles, "Testprogramm" in the language bundle and "Test
    // Program" in the own resources, so each reload can be told from no reload.
    kovanta::test::TestApplication app_{"Before"};
};

TEST_F(ResourceManagerTest, LanguageBundleReplacesTextsAndTitle) {
    const std::string folder = ScratchPath("program");
    WriteFileBytes(folder + "/Locale/Testish/" + kModule + ".tst", LanguageBundle());
    // "AppPath" names the program file and not its folder; the last part is cut off before
    // "/Locale" is added.
    WriteMachineSettings(Machine("Testish", "tst", folder + "/" + kModule));
    // The path can be asked for before any manager exists, since it depends on the settings alone.
    EXPECT_EQ(ResourceManager::BuildLocaleDllPath(kModule.c_str()),
              folder + "/Locale/Testish/" + kModule + ".tst");

    ResourceManager manager;
    manager.Init();
    EXPECT_EQ(manager.GetModuleName(), kModule);
    ASSERT_TRUE(manager.GetLanguageLibrary());
    EXPECT_NE(manager.GetLanguageLibrary(), kovanta::OwnResourceHandle());
    EXPECT_EQ(manager.GetResourceHandle(), manager.GetLanguageLibrary());
    EXPECT_EQ(AfxGetResourceHandle(), manager.GetLanguageLibrary());
    EXPECT_EQ(kovanta::LoadString(IDS_ERROR), "Fehler");
    EXPECT_EQ(kovanta::LoadString(IDS_HELP_LOAD_ERROR), "Fehler beim Laden der Hilfe");
    EXPECT_EQ(Title(), "Testprogramm");

    // The own resources can be made current again, and the manager's for a scope.
    manager.RestoreOwnResources();
    EXPECT_EQ(AfxGetResourceHandle(), kovanta::OwnResourceHandle());
    EXPECT_EQ(kovanta::LoadString(IDS_ERROR), "Error");
    {
        // The switch puts the manager's resources in force for as long as it lives. The braces end
        // its life, after which the previous handle is current again and the text is "Error" once
        // more.
        CResourceSwitch language(&manager);
        EXPECT_EQ(kovanta::LoadString(IDS_ERROR), "Fehler");
    }
    EXPECT_EQ(kovanta::LoadString(IDS_ERROR), "Error");

    // The same search for the program's own module leaves the current handle and the title alone.
    app_.SetName("After");
    // A fresh manager has to find the bundle itself; the new name set above would be overwritten
    // if this search also reloaded the title.
    ResourceManager other;
    other.InitForInstance(kovanta::OwnResourceHandle());
    EXPECT_TRUE(other.GetLanguageLibrary());
    EXPECT_EQ(other.GetResourceHandle(), other.GetLanguageLibrary());
    EXPECT_EQ(AfxGetResourceHandle(), kovanta::OwnResourceHandle());
    EXPECT_EQ(Title(), "After");
}

TEST_F(ResourceManagerTest, NoUsableBundleKeepsTheOwnResources) {
    const std::string bundle = LanguageBundle();
    const std::string root = ScratchPath("programs");
    // Folder names that make the bundle path exactly 259 and 260 characters long.
    const std::string tail = "/Locale/Testish/" + kModule + ".tst";
    // The total is the length of the whole bundle path, so the folder name gets as many letters as
    // remain after the base and the tail. Asking for 260 gives one "p" more than asking for 259.
    const auto padded = [&](std::size_t total) {
        const std::string base = root + "/long/";
        return base + std::string(total - base.size() - tail.size(), 'p');
    };
    // The subtraction above is unsigned and would wrap round to a huge count if the scratch
    // folder's path were too long. The 6 is the length of "/long/"; staying under 200 leaves at
    // least 60 letters for the padding.
    ASSERT_LT(root.size() + 6 + tail.size(), 200u);

    // "@" stands for a folder of the case's own.
    struct Case {
        const char* what;
        std::string machine;           // the machine scope
        std::string bundlePath;        // where a valid bundle lies ("" for none)
        std::string bundleBytes = "";  // its bytes, when not the valid bundle
    };
    const std::string app = "@/app/" + kModule;
    const std::string locale = "@/app/Locale/";
    // Where a case's settings would lead to a path by plain joining, a valid bundle lies at that
    // path. "../Testish" under "Locale", for example, would reach "@/app/Testish", and a bundle is
    // waiting there. An empty result then proves that the setting was refused, not that the file
    // was absent. The exceptions are the cases about the file itself: none, another module's,
    // malformed, or a folder in its place.
    const Case cases[] = {
        {"no language", "[" + kLocale + "]\n\"Testish\"=\"tst\"\n",
         locale + "Testish/" + kModule + ".tst"},
        {"empty language", Machine("", "tst", app), locale + "/" + kModule + ".tst"},
        {"no extension for the language",
         "[" + kLocale +
             "]\n\"CurLanguage\"=\"Testish\"\n[Software\\Kovanta\\Lorimet]\n"
             "\"AppPath\"=\"" +
             app + "\"\n",
         locale + "Testish/" + kModule + "."},
        {"empty extension", Machine("Testish", "", app), locale + "Testish/" + kModule + "."},
        {"language of another type",
         "[" + kLocale +
             "]\n\"CurLanguage\"=expand:\"Testish\"\n\"Testish\"=\"tst\"\n"
             "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"" +
             app + "\"\n",
         locale + "Testish/" + kModule + ".tst"},
        {"no bundle file", Machine("Testish", "tst", app), ""},
        {"bundle file of another module", Machine("Testish", "tst", app),
         locale + "Testish/pictavo.tst"},
        {"malformed bundle file", Machine("Testish", "tst", app),
         locale + "Testish/" + kModule + ".tst", std::string("KVRB\x01\0\0\0\xFF\xFF\xFF\xFF", 12)},
        {"folder in place of the bundle", Machine("Testish", "tst", app),
         locale + "Testish/" + kModule + ".tst/x"},
        {"language leading out of Locale", Machine("../Testish", "tst", app),
         "@/app/Testish/" + kModule + ".tst"},
        {"language with a separator", Machine("Test/ish", "tst", app),
         locale + "Test/ish/" + kModule + ".tst"},
        {"language with a backslash", Machine("Test\\\\ish", "tst", app),
         locale + "Test\\ish/" + kModule + ".tst"},
        {"extension with a separator", Machine("Testish", "x/../tst", app),
         locale + "Testish/" + kModule + ".x/../tst"},
        {"extension of dots", Machine("Testish", "..", app), locale + "Testish/" + kModule + "..."},
        {"path of 260 characters", Machine("Testish", "tst", padded(260) + "/" + kModule),
         padded(260) + tail},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has a numbered folder of its own, so a bundle left by an earlier case can't
        // be found by a later one.
        const std::string base = root + "/" + std::to_string(n++);
        const auto expand = [&base](std::string text) {
            // Each round replaces the first "@" that is left. The loop ends only because the
            // inserted folder contains no "@" itself.
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, base);
            return text;
        };
        if (!c.bundlePath.empty())
            WriteFileBytes(expand(c.bundlePath), c.bundleBytes.empty() ? bundle : c.bundleBytes);
        WriteMachineSettings(expand(c.machine));
        // The handle and the name are put back for every case, as the Init of the case before has
        // already changed the title.
        AfxSetResourceHandle(kovanta::OwnResourceHandle());
        app_.SetName("Before");
        ResourceManager manager;
        manager.Init();
        // Without a bundle the manager has no language library, and its resource handle falls back
        // to the program's own.
        EXPECT_EQ(manager.GetLanguageLibrary(), nullptr);
        EXPECT_EQ(manager.GetResourceHandle(), kovanta::OwnResourceHandle());
        EXPECT_EQ(AfxGetResourceHandle(), kovanta::OwnResourceHandle());
        EXPECT_EQ(kovanta::LoadString(IDS_ERROR), "Error");
        // The title is reloaded from the program's own resources.
        EXPECT_EQ(Title(), "Test Program");
        // Nothing to restore.
        manager.RestoreOwnResources();
        // Restoring must also work when Init never switched anything.
        EXPECT_EQ(AfxGetResourceHandle(), kovanta::OwnResourceHandle());
    }

    // One character less than the limit loads.
    WriteFileBytes(padded(259) + tail, bundle);
    // Apart from one letter in the folder name, these are the settings of the last case above,
    // which shows that the length alone made that one fail.
    WriteMachineSettings(Machine("Testish", "tst", padded(259) + "/" + kModule));
    ResourceManager manager;
    manager.Init();
    EXPECT_TRUE(manager.GetLanguageLibrary());
    EXPECT_EQ(Title(), "Testprogramm");
}

TEST_F(ResourceManagerTest, LanguageSettingsMayComeFromTheUserScope) {
    const std::string folder = ScratchPath("program");
    WriteFileBytes(folder + "/Locale/Testish/" + kModule + ".tst", LanguageBundle());
    // The installation path is machine-wide; the language key lies in the user scope only.
    WriteMachineSettings("[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"" + folder + "/" + kModule +
                         "\"\n");
    // Two values are needed, the language and its extension, and the machine scope has no "Locale"
    // key at this point.
    WriteUserValue(kLocale, "CurLanguage", SettingsValue::String("Testish"));
    WriteUserValue(kLocale, "Testish", SettingsValue::String("tst"));
    ResourceManager found;
    found.Init();
    EXPECT_TRUE(found.GetLanguageLibrary());

    // Once the machine scope has the language key, only it is read.
    WriteMachineSettings("[" + kLocale +
                         "]\n\"Testish\"=\"tst\"\n[Software\\Kovanta\\Lorimet]\n"
                         "\"AppPath\"=\"" +
                         folder + "/" + kModule + "\"\n");
    // The first manager made its bundle current, so the own resources are put back before the
    // second one starts.
    AfxSetResourceHandle(kovanta::OwnResourceHandle());
    ResourceManager missing;
    missing.Init();
    // The machine key now holds the extension but no "CurLanguage". The user scope still has one,
    // yet the scope is chosen by the key and not value by value, so no language is found.
    EXPECT_EQ(missing.GetLanguageLibrary(), nullptr);
    EXPECT_EQ(ResourceManager::GetCurLanguage(), "");
}

TEST(ResourceManagerWithoutApplication, LoadsTheBundleAlone) {
    kovanta::test::OwnResources restore;
    // No application object: there is no name to replace.
    ASSERT_FALSE(kovanta::ReplaceApplicationName("unused"));
    const std::string folder = ScratchPath("program");
    WriteFileBytes(folder + "/Locale/Testish/" + kModule + ".tst",
                   ReadFileBytes(KOVANTA_UIKIT_TEST_LANGUAGE_BUNDLE));
    WriteMachineSettings("[" + kLocale +
                         "]\n\"CurLanguage\"=\"Testish\"\n\"Testish\"=\"tst\"\n"
                         "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"" +
                         folder + "/" + kModule + "\"\n");
    ResourceManager manager;
    manager.Init();
    EXPECT_TRUE(manager.GetLanguageLibrary());
    // Init has to work when there is no name to replace; the title is then only found as a text in
    // the bundle.
    EXPECT_EQ(kovanta::LoadString(AFX_IDS_APP_TITLE), "Testprogramm");
}

TEST(ResourceManagerPaths, InstallationFolderAndModuleName) {
    struct Case {
        const char* appPath;  // nullptr: no value
        const char* folder;
        const char* bundle;
    };
    // The folder is what stands before the last slash. "/kovanta" has nothing before it and
    // "kovanta" has no slash, so both give an empty folder, as does a missing value, and the
    // bundle path then starts at "/Locale".
    const Case cases[] = {
        {"/opt/kovanta/lib/kovanta/kovanta", "/opt/kovanta/lib/kovanta",
         "/opt/kovanta/lib/kovanta/Locale/English/uikit_base_test.enu"},
        {"/kovanta", "", "/Locale/English/uikit_base_test.enu"},
        {"kovanta", "", "/Locale/English/uikit_base_test.enu"},
        {nullptr, "", "/Locale/English/uikit_base_test.enu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appPath ? c.appPath : "none");
        std::string machine =
            "[" + kLocale + "]\n\"CurLanguage\"=\"English\"\n\"English\"=\"enu\"\n";
        // For a null path the whole key is left out, which differs from a key with an empty text.
        if (c.appPath)
            machine +=
                "[Software\\Kovanta\\Lorimet]\n\"AppPath\"=\"" + std::string(c.appPath) + "\"\n";
        WriteMachineSettings(machine);
        EXPECT_EQ(ResourceManager::GetAppPath(), c.appPath ? c.appPath : "");
        EXPECT_EQ(ResourceManager::GetAppFolder(), c.folder);
        EXPECT_EQ(ResourceManager::BuildLocaleDllPath(kModule.c_str()), c.bundle);
    }
    // The settings of the last case are still in force here, and they name the language too.
    EXPECT_EQ(ResourceManager::GetCurLanguage(), "English");
    // A null instance stands for the running program, so it gives the same name as the own handle.
    EXPECT_EQ(ResourceManager::GetModuleBaseName(nullptr), kModule);
    EXPECT_EQ(ResourceManager::GetModuleBaseName(kovanta::OwnResourceHandle()), kModule);
    // This number belongs to no loaded module, and the answer is an empty name rather than a
    // failure.
    EXPECT_EQ(ResourceManager::GetModuleBaseName(reinterpret_cast<HINSTANCE>(0x1234)), "");
    // An instance whose module is unknown keeps its own resources.
    ResourceManager manager;
    const HINSTANCE unknown = reinterpret_cast<HINSTANCE>(0x1234);
    // With no module name there is no bundle path to build, so the instance passed in remains the
    // resource handle.
    EXPECT_EQ(manager.InitForInstance(unknown).GetResourceHandle(), unknown);
    EXPECT_EQ(manager.GetLanguageLibrary(), nullptr);
}

TEST(ResourceManagerRegistry, ReadsOneScopeAndAppliesDefaultsByType) {
    const DWORD fortyTwo = 42;
    struct Case {
        const char* what;
        std::string machine;
        bool userValue;  // "Software\Kovanta\Locale" "CurLanguage" = "Deutsch" in the user scope
        DWORD type;
        const void* defaultValue;
        DWORD size;
        // Texts are counted in two ways. A stored text includes its ending zero, so "English"
        // gives 8, while a default does not, so "Fallback" gives 8 and its cut form "Fal" gives 3.
        DWORD result;
        std::string data;  // the buffer's first `size` bytes afterwards
    };
    const std::string key = "[" + kLocale + "]\n";
    // This filler value marks bytes that were never written, which shows how far each read got
    // into the buffer.
    const std::string untouched(8, '\xEE');
    // The default applies only once a scope's key has been found: with no key in either scope the
    // buffer stays untouched. "English" needs 8 bytes, so a room of 4 fails and the default is
    // used instead of a cut text. A user value is ignored as soon as the machine has the key, even
    // if the value is missing there. The missing number gives 42, stored low byte first as 2A 00
    // 00 00.
    const Case cases[] = {
        {"machine value", key + "\"CurLanguage\"=\"English\"\n", true, REG_SZ, "x", 8, 8,
         std::string("English\0", 8)},
        {"user value when the machine has no key", "", true, REG_SZ, nullptr, 8, 8,
         std::string("Deutsch\0", 8)},
        {"machine key without the value", key, true, REG_SZ, "Fallback", 16, 8,
         std::string("Fallback\0", 9) + std::string(7, '\xEE')},
        {"empty default", key, false, REG_SZ, "", 4, 0, std::string("\0\xEE\xEE\xEE", 4)},
        {"no default", key, false, REG_SZ, nullptr, 4, 0, std::string("\0\xEE\xEE\xEE", 4)},
        {"default cut to the room", key, false, REG_SZ, "Fallback", 4, 3, std::string("Fal\0", 4)},
        {"value too long for the room", key + "\"CurLanguage\"=\"English\"\n", false, REG_SZ, "", 4,
         0, std::string(1, '\0')},
        {"value of another type", key + "\"CurLanguage\"=expand:\"English\"\n", false, REG_SZ, "de",
         8, 2, std::string("de\0", 3)},
        {"number", key + "\"CurLanguage\"=dword:00000007\n", false, REG_DWORD, &fortyTwo, 4, 4,
         std::string("\x07\0\0\0", 4)},
        {"number missing", key, false, REG_DWORD, &fortyTwo, 4, 4, std::string("\x2A\0\0\0", 4)},
        {"bytes missing", key, false, REG_BINARY, nullptr, 4, 0, std::string(4, '\0')},
        {"no key in either scope", "", false, REG_SZ, "Fallback", 8, 0, untouched},
        {"no room for a number", key + "\"CurLanguage\"=dword:00000007\n", false, REG_DWORD,
         &fortyTwo, 0, 0, untouched},
        {"no room for a text", key + "\"CurLanguage\"=\"English\"\n", false, REG_SZ, "x", 0, 0,
         untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMachineSettings(c.machine);
        // A fresh user scope for each case.
        std::remove(kovanta::test::UserSettingsFile().c_str());
        if (c.userValue) WriteUserValue(kLocale, "CurLanguage", SettingsValue::String("Deutsch"));
        // The buffer is at least as large as the room stated in each case, so bytes written past
        // that room land in the filler and not in other memory.
        std::vector<BYTE> data(16, 0xEE);
        EXPECT_EQ(ResourceManager::ReadRegValue(kLocale.c_str(), "CurLanguage", c.type,
                                                c.defaultValue, data.data(), c.size),
                  c.result);
        // As many bytes are compared as the case lists, which need not be the stated room. With no
        // room at all, eight filler bytes must be intact; for the value that is too long only the
        // first byte is laid down.
        const std::string bytes(reinterpret_cast<const char*>(data.data()), c.data.size());
        EXPECT_EQ(bytes, c.data);
    }
    // No buffer at all reads nothing, rather than answering the size the value needs.
    WriteMachineSettings(key + "\"CurLanguage\"=dword:00000007\n");
    EXPECT_EQ(ResourceManager::ReadRegValue(kLocale.c_str(), "CurLanguage", REG_DWORD, &fortyTwo,
                                            nullptr, 0),
              0u);
}

}  // namespace

namespace {

// Each program's bundle names its own installation key: the key of the table row that holds
// that program's "AppPath", which the install step writes.
TEST(ResourceManagerBundles, EachProgramNamesItsOwnInstallationKey) {
    struct Case {
        const char* module;
        UINT tableKey;
    };
    for (const Case& c :
         {Case{"kovanta", IDS_REG_KEY_VIEWER}, Case{"pictavo", IDS_REG_KEY_EDITOR}}) {
        SCOPED_TRACE(c.module);
        std::string error;
        // The bundle is opened directly from the data folder, without settings or a current
        // resource handle, so each program's file is checked by itself.
        const auto bundle = kovanta::ResourceBundle::FromFile(
            std::string(KOVANTA_DATA_BUNDLE_DIR) + "/" + c.module + ".enu", &error);
        ASSERT_TRUE(bundle) << error;
        const auto key = bundle->FindString(IDS_REG_KEY_INSTALLATION);
        // Both lookups would compare equal if both texts were missing, so this one has to be found
        // first.
        ASSERT_TRUE(key);
        EXPECT_EQ(key, bundle->FindString(c.tableKey));
        EXPECT_EQ(key,
                  "Software\\Kovanta\\" + std::string(c.module[0] == 'k' ? "Lorimet" : "Pictavo"));
    }
}

// A bundle that is there but not used (damaged, or one that others could have put there or
// changed) leaves the program's own texts in force, and the program has the one message that
// tells why; a bundle that is simply not there is nothing to tell.
TEST_F(ResourceManagerTest, ABundleThatIsThereButNotUsedIsTold) {
    const std::string bundle = LanguageBundle();
    struct Case {
        const char* what;
        std::string bytes;  // empty: no bundle file
        mode_t fileMode;
        mode_t folderMode;
        const char* told;  // in the message; empty: no message
        bool sharedGroup = false;  // the folder's group has other users than its owner
    };
    // The two cases with folder mode 0775 differ only in the group: one that other users belong to
    // is refused, the owner's private group is accepted. So the mode bits alone don't decide.
    // Modes 0666 and 0777 open the file or the folder to everybody.
    const Case cases[] = {
        {"no bundle", "", 0644, 0755, ""},
        {"a damaged bundle", std::string("KVRB\x01\0\0\0\xFF\xFF\xFF\xFF", 12), 0644, 0755,
         "resource"},
        {"a bundle others may write", bundle, 0666, 0755, "other users may write it"},
        {"a bundle in a folder others may write", bundle, 0644, 0777,
         "other users may write its folder"},
        {"a bundle in a folder a shared group may write", bundle, 0644, 0775,
         "other users may write its folder", true},
        {"a usable bundle", bundle, 0644, 0755, ""},
        // The folder's group is its owner's own (root's group "root" as the tests run).
        {"a usable bundle in a folder its owner's private group may write", bundle, 0644, 0775, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving the folder to another group is done as root; for any other user this one case is
        // left out and the rest still run.
        if (c.sharedGroup && ::geteuid() != 0) continue;
        const std::string folder = ScratchPath("told" + std::to_string(n++));
        const std::string language = folder + "/Locale/Testish";
        const std::string path = language + "/" + kModule + ".tst";
        if (c.bytes.empty()) {
            // Creates the "Locale" folder without a bundle in it, because the mode change below
            // needs the folder to exist.
            WriteFileBytes(folder + "/Locale/none", "");
        } else {
            WriteFileBytes(path, c.bytes);
            // The mode is set explicitly, since the process's file mask can take bits away when a
            // file is created.
            ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        }
        // The mode goes on "Locale", one level above the language's folder, so these cases depend
        // on the check looking further up than the folder that directly holds the bundle.
        ASSERT_EQ(::chmod((folder + "/Locale").c_str(), c.folderMode), 0);
        // The owner stays the same and only the group changes, which makes the group's write
        // permission the one thing that can be objected to.
        if (c.sharedGroup)
            ASSERT_EQ(::chown((folder + "/Locale").c_str(), ::geteuid(), kovanta::test::kFamilyGid), 0);
        WriteMachineSettings(Machine("Testish", "tst", folder + "/" + kModule));
        AfxSetResourceHandle(kovanta::OwnResourceHandle());
        ResourceManager manager;
        manager.Init();
        const std::string text = manager.BundleRefusalText();
        // An empty message has two meanings: the bundle was used, or there was none. Only a case
        // with a bundle file and no expected message counts as used.
        const bool used = !c.bytes.empty() && !*c.told;
        EXPECT_EQ(manager.GetLanguageLibrary() != nullptr, used);
        // The message has to carry three things: the reason, the path of the bundle, and that the
        // program goes on with its own texts.
        if (*c.told) {
            EXPECT_NE(text.find(c.told), std::string::npos) << text;
            EXPECT_NE(text.find(path), std::string::npos) << "names the bundle: " << text;
            EXPECT_NE(text.find("own English texts"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "");
        }
        ::chmod((folder + "/Locale").c_str(), 0755);
        // Puts the own resources back in force before the manager goes out of scope at the end of
        // the round.
        manager.RestoreOwnResources();
    }
}

}  // namespace
