// The numbered settings table over the settings store: every row names the right key and value,
// values read back with their type, and every failure leaves both the caller's variable and the
// store as they were.
#include "uikit/base/regsettings.h"

#include <gtest/gtest.h>

#include <string>

#include "data/ids/toolkit.h"
#include "platform/res/resourceloader.h"
#include "tests/uikit/base/testsettings.h"

namespace {

using kovanta::SettingsValue;
using kovanta::test::OwnResources;
using kovanta::test::ReadFileBytes;
using kovanta::test::UserSettingsFile;
using kovanta::test::WriteMachineSettings;
using kovanta::test::WriteUserValue;

// Compares the settings table row by row with an expected copy, then drives the typed getters and
// setters through it by row number. A number selects a row, the row gives the scope and the
// resource ids of the key and value names, and the store is read or written under those names. The
// tests therefore share the settings files and the resource handle in force, and a change to
// either alters what the same number reaches. Callers' variables start with marker values so that
// a failed read can be seen to leave them alone.
const std::string kLocale = "Software\\Kovanta\\Locale";
const std::string kViewer = "Software\\Kovanta\\Lorimet";
const std::string kEditor = "Software\\Kovanta\\Pictavo";
const std::string kCommon = "Software\\Kovanta\\Common";

// A text of the resources in force.
std::string Text(UINT id) {
    // The lookup goes through the current resource handle, so the same id can give another text
    // after AfxSetResourceHandle.
    return kovanta::LoadString(id);
}

TEST(RegSettingsTable, EveryRowNamesItsKeyAndValue) {
    struct Row {
        bool machine;
        const char* key;  // below "Software\Kovanta\"
        const char* value;
        // 'S' is a text and 'D' a number; 'L' is a list, which has no single registry type and is
        // expected as -1.
        int type;  // 'S', 'D' or 'L'
    };
    // clang-format off
    const Row rows[kRegSettingCount] = {
        {true, "Locale", "DefLanguage", 'S'}, {true, "Locale", "CurLanguage", 'S'},
        {true, "Locale", "LanguagesList", 'S'}, {true, "Lorimet", "AppPath", 'S'},
        {true, "Pictavo", "AppPath", 'S'}, {false, "Lorimet", "RecentFileList", 'L'},
        {false, "Lorimet", "OpenInLastFolder", 'D'}, {false, "Lorimet", "LastFolder", 'S'},
        {false, "Lorimet", "OpenIn", 'S'}, {false, "Lorimet", "ThumbsMode", 'D'},
        {false, "Lorimet", "AlbumMode", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "PosName", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "PosSize", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "PosType", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "PosModified", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "Dimensions", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "DPOF", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "SortByColumnNumber", 'D'},
        {false, "Lorimet\\ThumbnailsDetail", "SortAscending", 'D'},
        {false, "Lorimet\\Splitters", "PosSplitterTreeThumbnails", 'D'},
        {false, "Lorimet\\Splitters", "PosSplitterThumbnailsAlbum", 'D'},
        {false, "Lorimet\\Splitters", "PosSplitterTreeHints", 'D'},
        {false, "Lorimet\\Window", "Height", 'D'}, {false, "Lorimet\\Window", "PosX", 'D'},
        {false, "Lorimet\\Window", "PosY", 'D'}, {false, "Lorimet\\Window", "MaximizedState", 'D'},
        {false, "Lorimet\\Window", "Width", 'D'}, {false, "Pictavo", "RecentFileList", 'L'},
        {false, "Pictavo\\Settings", "DefaultText", 'S'},
        {false, "Pictavo\\Settings", "DefaultMakeupFinger", 'D'},
        {false, "Pictavo\\Settings", "DefaultMosaic", 'D'},
        {false, "Pictavo\\Settings", "FontName", 'S'},
        {false, "Pictavo\\Settings", "FontSettings", 'S'},
        {false, "Pictavo\\Print", "CenterImage", 'D'}, {false, "Pictavo\\Print", "Copies", 'D'},
        {false, "Pictavo\\Print", "Mode", 'D'}, {false, "Pictavo\\Print", "Paper", 'D'},
        {false, "Pictavo\\Print", "Print to file", 'D'}, {false, "Pictavo\\Print", "Printer", 'S'},
        {false, "Pictavo\\Print", "Scale", 'D'}, {false, "Pictavo\\Window", "Height", 'D'},
        {false, "Pictavo\\Window", "PosX", 'D'}, {false, "Pictavo\\Window", "PosY", 'D'},
        {false, "Pictavo\\Window", "MaximizedState", 'D'}, {false, "Pictavo\\Window", "Width", 'D'},
        {false, "Common", "MRUMax", 'D'}, {false, "Common", "ImageEditingProgram", 'S'},
        {false, "Common", "UseDefaultImageEditingProgram", 'D'}, {false, "Common", "HelpPath", 'S'},
        {false, "Pictavo\\Image Size Dialog Settings", "PD Width", 'S'},
        {false, "Pictavo\\Image Size Dialog Settings", "PD Height", 'S'},
        {false, "Pictavo\\Image Size Dialog Settings", "DS Width", 'S'},
        {false, "Pictavo\\Image Size Dialog Settings", "DS Height", 'S'},
        {false, "Pictavo\\Image Size Dialog Settings", "DS Resolution", 'S'},
        {false, "Pictavo\\Image Size Dialog Settings", "Checkbox state", 'D'},
    };
    // clang-format on
    CRegSettings settings;
    // Row numbers start at 1 and array positions at 0, so "DefLanguage" is number 1 at position 0.
    // The order of the rows is therefore part of the contract: a row inserted in the middle would
    // shift every number after it, and the tests below use such numbers directly.
    for (int i = 0; i < kRegSettingCount; ++i) {
        const REG_SETTING& row = g_regSettings[i];
        const Row& expected = rows[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(row.id, i + 1);
        EXPECT_EQ(settings.FindRow(i + 1), i);
        EXPECT_EQ(row.root, expected.machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
        EXPECT_EQ(Text(row.keyText), "Software\\Kovanta\\" + std::string(expected.key));
        EXPECT_EQ(Text(row.valueText), expected.value);
        // The plain numbers 1 and 4 are the registry's values for REG_SZ and REG_DWORD, written
        // out here so that the check doesn't depend on the platform header's constants.
        const int type = expected.type == 'S' ? 1 : expected.type == 'D' ? 4 : -1;
        EXPECT_EQ(row.type, type);
    }
    // The table has one row more than the count, an end marker whose number is 0. Looking up 0
    // must still answer -1, as a later test checks.
    const REG_SETTING& end = g_regSettings[kRegSettingCount];
    EXPECT_EQ(end.id, 0);
    EXPECT_EQ(end.root, nullptr);
    EXPECT_EQ(end.keyText, 0u);
    EXPECT_EQ(end.valueText, 0u);
    EXPECT_EQ(end.type, -1);
}

TEST(RegSettings, ValuesWrittenReadBackAndCreateTheirKeys) {
    CRegSettings settings;
    const DWORD copies = 3;
    // Row 35 is "Copies" and row 39 is "Printer", both under the editor's "Print" key. Nothing has
    // created that key yet, so the first write has to.
    ASSERT_TRUE(settings.SetDWORD(35, &copies));
    // The quotation marks would end a quoted value early if they were stored unescaped, and the
    // last two bytes are one UTF-8 character that must come back unbroken.
    ASSERT_TRUE(settings.SetString(39, "Printer \"A\" \xC3\xA9"));
    DWORD readCopies = 0;
    int readAsInt = 0;
    CString printer;
    EXPECT_TRUE(settings.GetDWORD(35, &readCopies));
    EXPECT_EQ(readCopies, 3u);
    // The getter also accepts a pointer to int, and both forms must deliver the same stored
    // number.
    EXPECT_TRUE(settings.GetDWORD(35, &readAsInt));
    EXPECT_EQ(readAsInt, 3);
    EXPECT_TRUE(settings.GetString(39, printer));
    EXPECT_EQ(printer, "Printer \"A\" \xC3\xA9");

    // Both landed in the user scope under the row's key, with their types.
    DWORD number = 0;
    std::string text;
    EXPECT_TRUE(kovanta::SettingsStore::ReadDword(kovanta::SettingsScope::User, kEditor + "\\Print",
                                                  "Copies", number));
    EXPECT_EQ(number, 3u);
    EXPECT_TRUE(kovanta::SettingsStore::ReadString(kovanta::SettingsScope::User,
                                                   kEditor + "\\Print", "Printer", text));

    // An empty text is one zero byte of REG_SZ and reads back as an empty text.
    ASSERT_TRUE(settings.SetString(49, ""));
    // The registry call is used directly because it reports the type and the byte count, which
    // GetString hides.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kCommon.c_str(), 0, KEY_QUERY_VALUE, &key), 0);
    // On the way in the size is the room in the buffer; on return it is the number of bytes the
    // value takes.
    DWORD type = 0, size = 16;
    BYTE data[16] = {0xEE};
    EXPECT_EQ(RegQueryValueEx(key, "HelpPath", nullptr, &type, data, &size), 0);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 1u);
    // Starts with a text so that the empty result proves the getter assigned it.
    CString empty = "unchanged";
    EXPECT_TRUE(settings.GetString(49, empty));
    EXPECT_EQ(empty, "");
}

TEST(RegSettings, ValuesOfAnotherTypeReadAsMissing) {
    struct Case {
        const char* what;
        int id;
        std::string key;
        const char* name;
        SettingsValue stored;
    };
    // The wrong values are chosen by size as well as by type. "4" with its ending zero is shorter
    // than the 4 bytes of a number, "12345" is longer, and the binary value has exactly the bytes
    // of the number 4, so only its type can rule it out.
    const Case cases[] = {
        {"number stored as text", 46, kCommon, "MRUMax", SettingsValue::String("4")},
        {"number stored as a longer text", 46, kCommon, "MRUMax", SettingsValue::String("12345")},
        {"number stored as bytes", 46, kCommon, "MRUMax",
         SettingsValue{kovanta::SettingsType::Binary, std::string("\x04\0\0\0", 4), 0}},
        {"text stored as number", 47, kCommon, "ImageEditingProgram", SettingsValue::Dword(7)},
        {"text stored as expandable text", 47, kCommon, "ImageEditingProgram",
         SettingsValue{kovanta::SettingsType::ExpandString, "/opt/editor", 0}},
    };
    CRegSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the value of the one before it under the same name, so no clean-up is
        // needed between them.
        WriteUserValue(c.key, c.name, c.stored);
        DWORD number = 0xC0FFEE;
        int asInt = 99;
        CString text = "unchanged";
        // The row's own type decides which getter is tried: row 46 is a number and goes through
        // both number forms, row 47 is a text.
        if (g_regSettings[settings.FindRow(c.id)].type == int(REG_DWORD)) {
            EXPECT_FALSE(settings.GetDWORD(c.id, &number));
            EXPECT_FALSE(settings.GetDWORD(c.id, &asInt));
        } else {
            EXPECT_FALSE(settings.GetString(c.id, text));
        }
        // All three variables are checked in every case, including the ones that were not passed
        // to a getter.
        EXPECT_EQ(number, 0xC0FFEEu);
        EXPECT_EQ(asInt, 99);
        EXPECT_EQ(text, "unchanged");
    }
}

TEST(RegSettings, StringsMustFitTheReadBuffer) {
    struct Case {
        int length;  // without the terminating zero
        bool fits;
    };
    // The room is 4096 bytes with the ending zero: 4095 characters fill it exactly, and 4096 would
    // need one byte more. A longer text is refused as a whole, not cut. The last length is also
    // too large for a 16-bit count.
    const Case cases[] = {{0, true}, {4094, true}, {4095, true}, {4096, false}, {70000, false}};
    CRegSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string stored(std::size_t(c.length), 'x');
        // The value goes in through the store itself, so the length limit tested is that of
        // reading alone.
        WriteUserValue(kViewer, "LastFolder", SettingsValue::String(stored));
        CString text = "unchanged";
        EXPECT_EQ(settings.GetString(8, text), c.fits ? TRUE : FALSE);
        EXPECT_EQ(std::string(text), c.fits ? stored : "unchanged");
    }
}

TEST(RegSettings, NumbersOutsideTheTableTouchNothing) {
    CRegSettings settings;
    // The valid numbers run from 1 to 55. Of these four, 0 is the number of the end marker and 56
    // is the first one past the last row.
    for (int id : {0, 56, -1, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(settings.FindRow(id), -1);
        DWORD number = 5;
        int asInt = 5;
        CString text = "unchanged";
        EXPECT_FALSE(settings.GetDWORD(id, &number));
        EXPECT_FALSE(settings.GetDWORD(id, &asInt));
        EXPECT_FALSE(settings.GetString(id, text));
        // The values passed are valid ones, so only the row number can be the reason for the
        // refusal.
        EXPECT_FALSE(settings.SetDWORD(id, &number));
        EXPECT_FALSE(settings.SetString(id, text));
        EXPECT_EQ(number, 5u);
        EXPECT_EQ(asInt, 5);
        EXPECT_EQ(text, "unchanged");
    }
    // The user settings file is created by the first write, so its absence shows that none of the
    // refused writes reached the store.
    EXPECT_FALSE(kovanta::FileExists(UserSettingsFile()));
}

TEST(RegSettings, ReadingAMissingValueCreatesNothing) {
    CRegSettings settings;
    DWORD number = 5;
    CString text = "unchanged";
    // Row 23 is the viewer window's "Height" and row 9 is "OpenIn"; neither has been stored, and
    // asking for them must not create their keys.
    EXPECT_FALSE(settings.GetDWORD(23, &number));
    EXPECT_FALSE(settings.GetString(9, text));
    EXPECT_FALSE(kovanta::FileExists(UserSettingsFile()));
    // With the key present but the value missing, the key stays as it was.
    const DWORD width = 640;
    // Row 27 is "Width" in the same key as row 23, so this write creates the key while "Height"
    // stays missing.
    ASSERT_TRUE(settings.SetDWORD(27, &width));
    const std::string before = ReadFileBytes(UserSettingsFile());
    EXPECT_FALSE(settings.GetDWORD(23, &number));
    EXPECT_EQ(number, 5u);
    // Comparing the whole file also catches an added empty value or a rewritten key, which reading
    // single values would not show.
    EXPECT_EQ(ReadFileBytes(UserSettingsFile()), before);
}

TEST(RegSettings, MachineWideValuesReadButAreNotWritten) {
    const std::string machine = "[" + kLocale + "]\n\"CurLanguage\"=\"English\"\n\n[" + kEditor +
                                "]\n\"AppPath\"=\"/opt/kovanta/lib/kovanta/pictavo\"\n";
    // The machine settings are given as the file's own text: a key in square brackets, then its
    // values as quoted name and text pairs.
    WriteMachineSettings(machine);
    CRegSettings settings;
    CString language, path;
    EXPECT_TRUE(settings.GetString(2, language));
    EXPECT_EQ(language, "English");
    EXPECT_TRUE(settings.GetString(5, path));
    EXPECT_EQ(path, "/opt/kovanta/lib/kovanta/pictavo");
    // Row 2 was just read successfully, so the refusal is about writing to the machine scope and
    // not about a missing row or name.
    EXPECT_FALSE(settings.SetString(2, "Deutsch"));
    const DWORD number = 1;
    EXPECT_FALSE(settings.SetDWORD(1, &number));
    // The refused writes must neither change the machine file nor fall back to the user scope, so
    // both files are checked.
    EXPECT_EQ(ReadFileBytes(kovanta::test::Folders().machineSettings), machine);
    EXPECT_FALSE(kovanta::FileExists(UserSettingsFile()));
    // A machine-wide row is not looked for in the user scope.
    WriteUserValue(kLocale, "LanguagesList", SettingsValue::String("English"));
    CString list = "unchanged";
    // Row 3 is "LanguagesList", which now exists in the user scope only. Finding it there would
    // let a user's value stand in for a machine-wide one.
    EXPECT_FALSE(settings.GetString(3, list));
    EXPECT_EQ(list, "unchanged");
}

TEST(RegSettings, KeyAndValueTextsComeFromTheResourcesInForce) {
    OwnResources restore;
    CRegSettings settings;
    const DWORD four = 4;
    // Both values are stored while the program's own resources are in force. They therefore exist
    // under the right names, and a later failure can only come from a name the language bundle
    // does not hold.
    ASSERT_TRUE(settings.SetDWORD(46, &four));
    ASSERT_TRUE(settings.SetString(49, "/help"));
    std::string error;
    HINSTANCE language = kovanta::LoadResourceBundle(KOVANTA_UIKIT_TEST_LANGUAGE_BUNDLE, &error);
    ASSERT_TRUE(language) << error;
    // From here on the same row numbers are resolved through the language bundle, although the
    // table and the stored values have not changed.
    AfxSetResourceHandle(language);
    // The language bundle names the "MRUMax" setting and reaches it ...
    DWORD number = 0;
    EXPECT_TRUE(settings.GetDWORD(46, &number));
    EXPECT_EQ(number, 4u);
    // ... but lacks the name of "HelpPath": the setting is out of reach, and nothing is read from
    // or written to the key's default value or the root key instead.
    const std::string before = ReadFileBytes(UserSettingsFile());
    CString text = "unchanged";
    EXPECT_FALSE(settings.GetString(49, text));
    EXPECT_FALSE(settings.SetString(49, "/elsewhere"));
    // A number is refused in the same way as a text, even though the variable holds a valid 4 from
    // the read above.
    EXPECT_FALSE(settings.SetDWORD(23, &number));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(ReadFileBytes(UserSettingsFile()), before);
}

}  // namespace
