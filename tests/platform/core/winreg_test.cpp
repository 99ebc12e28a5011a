/*
 * Exercises the registry-style calls on top of a settings store kept in text files, one for the
 * user scope and one for the machine scope. A typical test creates a key, writes values through
 * its handle, reads them back by query or enumeration, and sometimes looks at the file itself to
 * prove what was or was not saved. Handles carry access rights and must be closed by the test.
 * Several tests count on starting without a user file, so no state may carry over from one to the
 * next.
 */
#include "platform/core/winreg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/settingsstore.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::SettingsKey;
using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::test::Folders;
using kovanta::test::ReadFileBytes;
using kovanta::test::WriteFileBytes;

std::string UserFile() {
    return Folders().configHome + "/kovanta/user.reg";
}

// The pointer is good only while the string lives. A temporary as in Bytes("x") lasts until the
// end of the full expression, which covers the call it is passed to.
const BYTE* Bytes(const std::string& s) {
    return reinterpret_cast<const BYTE*>(s.data());
}

// A failed creation is recorded but does not stop the test, and the null handle is then returned.
// On success the caller has to close the key.
HKEY Create(HKEY root, const char* path, DWORD access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    return key;
}

struct Queried {
    LONG result;
    DWORD type;
    std::string data;
};

// The buffer and the type start with marker values, so a query that reports success without
// filling them shows up in the comparison. Data is taken only on success: after ERROR_MORE_DATA
// the size is the one needed and can exceed the buffer, so copying that many bytes would read past
// its end.
Queried Query(HKEY key, const char* name, DWORD room = 8192) {
    std::vector<BYTE> buffer(room, 0xEE);
    DWORD type = 0xDEAD, size = room;
    const LONG result = RegQueryValueEx(key, name, nullptr, &type, buffer.data(), &size);
    return {result, type,
            result == ERROR_SUCCESS ? std::string(buffer.begin(), buffer.begin() + size) : ""};
}

TEST(Registry, ValuesReadBackWithTheirTypeAndData) {
    struct Case {
        const char* what;
        DWORD type;
        std::string written;
        std::string read;
    };
    // The zero is built by count because a string made from a literal stops at the first zero. The
    // cases with zeros inside their data pass an explicit length for the same reason.
    const std::string z(1, '\0');
    const std::vector<Case> cases = {
        {"number", REG_DWORD, std::string("\x2a\0\0\0", 4), std::string("\x2a\0\0\0", 4)},
        {"text with its zero", REG_SZ, "English" + z, "English" + z},
        {"text without a zero gets one", REG_SZ, "English", "English" + z},
        {"text padded with zeros to 260 bytes", REG_SZ, "Letter" + std::string(254, '\0'),
         "Letter" + z},
        {"empty text as one zero byte", REG_SZ, z, z},
        {"empty text as no bytes", REG_SZ, "", z},
        {"text of 4096 characters", REG_SZ, std::string(4096, 'q') + z, std::string(4096, 'q') + z},
        {"text that is not UTF-8", REG_SZ, "/photos/\xe9t\xe9\xff.jpg" + z,
         "/photos/\xe9t\xe9\xff.jpg" + z},
        {"text with line breaks and quotes", REG_SZ, "a\"b\\c\nd\r\te" + z, "a\"b\\c\nd\r\te" + z},
        {"expandable text", REG_EXPAND_SZ, "%HOME%\\x" + z, "%HOME%\\x" + z},
        {"binary", REG_BINARY, std::string("\0\x01\xff\0", 4), std::string("\0\x01\xff\0", 4)},
        {"empty binary", REG_BINARY, "", ""},
    };
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta\\Tests");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RegSetValueEx(key, c.what, 0, c.type, Bytes(c.written), DWORD(c.written.size())),
                  ERROR_SUCCESS);
        Queried q = Query(key, c.what);
        EXPECT_EQ(q.result, ERROR_SUCCESS);
        EXPECT_EQ(q.type, c.type);
        EXPECT_EQ(q.data, c.read);
    }
    RegCloseKey(key);
    // Everything came through the file: a fresh reading of it gives the same values.
    SettingsKey reread;
    kovanta::ParseSettingsText(ReadFileBytes(UserFile()), reread);
    const SettingsKey* tests = reread.Find("Software\\Kovanta\\Tests");
    ASSERT_NE(tests, nullptr);
    // Each case wrote under its own name, so the 12 cases must leave 12 values; a smaller count
    // would mean that one was lost or overwrote another.
    EXPECT_EQ(tests->Values().size(), cases.size());
    // The store keeps text without its final zero, and the query adds it back. That is why text
    // written with a zero, without one or with 254 of them reads back the same way.
    EXPECT_EQ(tests->FindValue("text that is not UTF-8")->bytes, "/photos/\xe9t\xe9\xff.jpg");
}

TEST(Registry, QueriesReportSizesAndRefuseSmallBuffers) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta\\Common");
    const std::string path = std::string(4096, 'p');
    // The size counts the terminating zero that follows the string's data: 4096 characters make
    // 4097 bytes.
    ASSERT_EQ(RegSetValueEx(key, "HelpPath", 0, REG_SZ, Bytes(path), DWORD(path.size() + 1)),
              ERROR_SUCCESS);

    // Only the size and type.
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "HelpPath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4097u);

    // A 4096-byte buffer is one byte short: nothing is copied, the size needed is reported.
    std::vector<BYTE> buffer(4096, 0);
    size = 4096;
    EXPECT_EQ(RegQueryValueEx(key, "HelpPath", nullptr, &type, buffer.data(), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 4097u);
    EXPECT_EQ(buffer[0], 0);
    // A buffer of exactly 4097 bytes is enough, which fixes the limit between this call and the
    // refused one above.
    EXPECT_EQ(Query(key, "HelpPath", 4097).data, path + '\0');

    // Missing values, missing type pointer, bad arguments.
    EXPECT_EQ(Query(key, "Missing").result, ERROR_FILE_NOT_FOUND);
    // A null name asks for the key's default value, which nobody has set here, so the answer is
    // the same as for a missing name.
    EXPECT_EQ(Query(key, nullptr).result, ERROR_FILE_NOT_FOUND);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueEx(key, "HelpPath", &reserved, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    // A buffer without a size is refused because the call could not know how much room there is.
    // With neither, as below, the call just tells whether the value exists.
    EXPECT_EQ(RegQueryValueEx(key, "HelpPath", nullptr, nullptr, buffer.data(), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key, "HelpPath", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(Registry, WritesOfTypesAndSizesTheStoreCannotKeepAreRefused) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta");
    const DWORD number = 5;
    const BYTE* data = reinterpret_cast<const BYTE*>(&number);
    // A number must come as exactly 4 bytes. The calls below vary one argument each: an
    // unsupported type, null data with a size above zero, and a reserved argument that is not 0.
    EXPECT_EQ(RegSetValueEx(key, "n", 0, REG_DWORD, data, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "n", 0, 7 /* a list of texts */, data, 4),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "n", 0, REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "n", 1, REG_DWORD, data, 4), ERROR_INVALID_PARAMETER);
    // None of the refused writes may leave a value behind, not even an empty one.
    EXPECT_EQ(Query(key, "n").result, ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST(Registry, TheDefaultValueHasAnEmptyName) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta\\Common");
    // A null name on writing and an empty one on reading reach the same value, which the file
    // marks with @ in place of a quoted name. The size of 5 is four letters and the zero.
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, Bytes("dflt"), 5), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "").data, std::string("dflt", 5));
    EXPECT_NE(ReadFileBytes(UserFile()).find("\n@=\"dflt\"\n"), std::string::npos);
    RegCloseKey(key);
}

TEST(Registry, OpeningNeverCreatesAndCreatingMakesTheWholePath) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Lorimet", 0, KEY_ALL_ACCESS, &key),
        ERROR_FILE_NOT_FOUND);
    // The failed open must not even create the settings file. This has to be checked before the
    // creation below, which does write it.
    EXPECT_FALSE(std::filesystem::exists(UserFile()));

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Lorimet\\ThumbnailsDetail", 0,
                             nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // Empty keys are kept, each under its own section.
    EXPECT_NE(ReadFileBytes(UserFile()).find("[Software\\Kovanta\\Lorimet\\ThumbnailsDetail]"),
              std::string::npos);

    // This key was made as a step on the way to ThumbnailsDetail, so it counts as existing, and
    // the different case of the path does not matter.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\KOVANTA\\lorimet", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // A subkey opens relative to an open key; the names keep their first spelling.
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyEx(key, "thumbnailsdetail", 0, KEY_READ, &sub), ERROR_SUCCESS);
    char name[64];
    // The count goes in as the size of the buffer and comes back as the length of the name without
    // its zero, here 16.
    DWORD chars = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "ThumbnailsDetail");
    EXPECT_EQ(chars, 16u);
    RegCloseKey(sub);
    RegCloseKey(key);

    struct BadPath {
        const char* path;
        LONG error;
    };
    // A leading backslash and an empty part between two backslashes are both malformed paths.
    // Creating and opening must refuse them with the same error, rather than report a missing key.
    for (const BadPath& bad :
         {BadPath{"\\Software", ERROR_BAD_PATHNAME}, BadPath{"A\\\\B", ERROR_BAD_PATHNAME}}) {
        SCOPED_TRACE(bad.path);
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, bad.path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  bad.error);
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, bad.path, 0, KEY_READ, &key), bad.error);
    }
}

TEST(Registry, ValueNamesCompareWithoutCase) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta\\Lorimet\\Window");
    const DWORD one = 1, two = 2;
    ASSERT_EQ(RegSetValueEx(key, "PosX", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "POSX", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4),
              ERROR_SUCCESS);
    // The second write replaced 1 with 2 in the same value. The enumeration below confirms that
    // there is a single entry, still spelled as it was first written.
    EXPECT_EQ(Query(key, "posx").data, std::string("\x02\0\0\0", 4));
    char name[16];
    DWORD chars = sizeof name, type = 0;
    ASSERT_EQ(RegEnumValue(key, 0, name, &chars, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "PosX");
    EXPECT_EQ(type, REG_DWORD);
    chars = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST(Registry, EnumerationListsSubkeysByNameAndValuesInOrder) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta");
    // The subkeys are made out of order and in mixed case. Sorting by plain byte values would put
    // "common" last, after the capital letters; the expected list has it first.
    for (const char* sub : {"Pictavo", "common", "Lorimet"}) RegCloseKey(Create(key, sub));
    for (const char* value : {"zeta", "Alpha"})
        ASSERT_EQ(RegSetValueEx(key, value, 0, REG_SZ, Bytes("x"), 2), ERROR_SUCCESS);

    std::vector<std::string> keys;
    char name[32];
    for (DWORD i = 0;; ++i) {
        // The count must be set again in each round, because the call overwrites it with the
        // length of the name just returned. Left alone, it would claim a buffer too small for a
        // longer name.
        DWORD chars = sizeof name;
        const LONG result = RegEnumKeyEx(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        keys.emplace_back(name, chars);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"common", "Lorimet", "Pictavo"}));

    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        DWORD chars = sizeof name, type = 0, size = 0;
        BYTE data[4];
        size = sizeof data;
        const LONG result = RegEnumValue(key, i, name, &chars, nullptr, &type, data, &size);
        if (result == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(size, 2u);
        values.emplace_back(name, chars);
    }
    // Unlike subkeys, values are not sorted: "zeta" was written first and stays first.
    EXPECT_EQ(values, (std::vector<std::string>{"zeta", "Alpha"}));

    // A name buffer without room for the zero.
    DWORD chars = 6;
    // "common" has 6 letters and needs 7 with its zero, so 6 is refused and 7 is just enough.
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    chars = 7;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(Registry, HandlesCarryTheirAccessRights) {
    // Creating the deepest key also makes Pictavo, which the loop opens, and leaves Print there as
    // the existing subkey that each case opens again.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Kovanta\\Pictavo\\Print"));
    struct Case {
        DWORD access;
        LONG query, set, enumerate, create;
    };
    const Case cases[] = {
        {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},
        {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
         ERROR_ACCESS_DENIED},
        {KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
    };
    // The first case writes the value that the others read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        HKEY key = nullptr;
        // In the user scope opening succeeds with each of these masks; the rights are enforced
        // later, by the call that needs them.
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Pictavo", 0, c.access, &key),
                  ERROR_SUCCESS);
        const DWORD copies = 2;
        EXPECT_EQ(
            RegSetValueEx(key, "Copies", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&copies), 4),
            c.set);
        DWORD size = 4, value = 0;
        const LONG query = RegQueryValueEx(key, "Copies", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(&value), &size);
        EXPECT_EQ(query, c.query);
        if (query == ERROR_SUCCESS) {
            EXPECT_EQ(value, 2u);
        }
        char name[16];
        DWORD chars = sizeof name;
        EXPECT_EQ(RegEnumKeyEx(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
                  c.enumerate);
        // An existing subkey opens through any handle; a new one needs the right to create it.
        HKEY sub = nullptr;
        EXPECT_EQ(RegCreateKeyEx(key, "Print", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                                 nullptr, &sub, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(sub);
        // The access value makes the name differ from case to case. With a shared name, the
        // KEY_WRITE case would find the key made by the KEY_ALL_ACCESS case and open it, without
        // testing the right to create.
        const std::string fresh = "New" + std::to_string(c.access);
        EXPECT_EQ(RegCreateKeyEx(key, fresh.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                                 nullptr, &sub, nullptr),
                  c.create);
        // After a refusal there is no new handle to close; sub may still hold the one closed
        // above.
        if (c.create == ERROR_SUCCESS) {
            RegCloseKey(sub);
        }
        RegCloseKey(key);
    }
}

TEST(Registry, TheMachineScopeIsReadOnly) {
    const std::string machine = "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"English\"\n";
    WriteFileBytes(Folders().machineSettings, machine);
    HKEY key = nullptr;
    // Reading works with read rights only; asking for more is refused as for a user without
    // write access to that hive.
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kovanta\\Locale", 0, KEY_QUERY_VALUE, &key),
        ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "CurLanguage").data, std::string("English", 8));
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueEx(key, "CurLanguage", 0, REG_SZ, Bytes("German"), 7),
              ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    HKEY denied = nullptr;
    // KEY_WRITE is tried whole and by two of its rights, as a single one of them must be enough
    // for a refusal. Here the refusal comes at opening, not at the first write.
    for (DWORD access : {KEY_ALL_ACCESS, KEY_WRITE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY}) {
        SCOPED_TRACE(access);
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kovanta\\Locale", 0, access, &denied),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kovanta\\Locale", 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, access, nullptr, &denied, nullptr),
                  ERROR_ACCESS_DENIED);
    }
    // Read rights alone do not help when the key is missing, since the call would have to create
    // it in the machine scope.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kovanta\\New", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &denied, nullptr),
              ERROR_ACCESS_DENIED);
    // A predefined key also works directly as a handle, so writing through it must be refused as
    // well.
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);
    // An existing key opens through RegCreateKeyEx for reading.
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kovanta\\Locale", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    // The machine file must be unchanged byte for byte after all the refused calls, and the check
    // below shows that no write was diverted to the user scope.
    EXPECT_EQ(ReadFileBytes(Folders().machineSettings), machine);
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
    // The scopes are separate: the user scope does not see machine keys.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Locale", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST(Registry, AKeyDeletedUnderAnOpenHandleIsNotMadeAgain) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta\\Gone");
    // The key is removed through the store itself while the handle stays open. The callback passes
    // on through its flag whether DeleteSubkey removed something, and "gone" matches "Gone"
    // because names ignore case.
    ASSERT_EQ(SettingsStore::Write(SettingsScope::User,
                                   [](SettingsKey& root, bool& changed) {
                                       changed =
                                           root.Find("Software\\Kovanta")->DeleteSubkey("gone");
                                       return ERROR_SUCCESS;
                                   }),
              ERROR_SUCCESS);
    // The open handle reports a deleted key, not a missing value, so a caller can tell the two
    // apart.
    EXPECT_EQ(Query(key, "x").result, ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_SZ, Bytes("x"), 2), ERROR_KEY_DELETED);
    HKEY again = nullptr;
    // The open by path proves that the refused write did not bring the key back. The stale handle
    // can still be closed normally.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta\\Gone", 0, KEY_READ, &again),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(Registry, UnknownAndClosedHandlesAreRefused) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kovanta");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    HKEY other = nullptr;
    DWORD size = 0;
    // The variable still holds the old handle after closing. A second close and each later use
    // must be recognised as invalid, and a null handle gets the same answer.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(key, "x", 0, KEY_READ, &other), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(key, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_SZ, Bytes("x"), 2), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(nullptr, "Software", 0, KEY_READ, &other), ERROR_INVALID_HANDLE);
    // The predefined keys are always open.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    // Closing a predefined key reports success but has no effect, so it can still be used as a
    // root.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kovanta", 0, KEY_READ, &other),
              ERROR_SUCCESS);
    RegCloseKey(other);
}

}  // namespace
