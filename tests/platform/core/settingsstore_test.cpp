/*
 * Exercises the settings store against real files: where each scope lives, the text it saves, its
 * cache and lock, failed saves, and the files it refuses. The tests plant files directly or save
 * through the store, then compare results, bytes and inode numbers, since a save puts a new file
 * in place of the old one. Paths come from the test folders and from environment variables that
 * some tests change as they run. The user-scope tests expect to start without a settings file left
 * by another test. The later tests give files and folders other owners, modes or types, and where
 * possible let a second user attempt the swap that the store's checks are meant to rule out.
 */
#include "platform/core/settingsstore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/atomicfile.h"
#include "tests/support/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::SettingsKey;
using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::SettingsType;
using kovanta::SettingsValue;
using kovanta::test::Folders;
using kovanta::test::ReadFileBytes;
using kovanta::test::WriteFileBytes;

// Builds the expected path from the test folders instead of asking PathOf, so a wrong answer from
// the store cannot confirm itself.
std::string UserFile() {
    return Folders().configHome + "/kovanta/user.reg";
}

TEST(SettingsStore, ScopesLiveWhereTheEnvironmentSays) {
    EXPECT_EQ(SettingsStore::PathOf(SettingsScope::User), UserFile());
    EXPECT_EQ(SettingsStore::PathOf(SettingsScope::Machine), Folders().machineSettings);
    // Without XDG_CONFIG_HOME, or with a relative one, the user scope is below ~/.config.
    ::unsetenv("XDG_CONFIG_HOME");
    // The variable has changed since the first call in this test, so the path must be worked out
    // anew and not kept from first use.
    EXPECT_EQ(SettingsStore::PathOf(SettingsScope::User),
              Folders().home + "/.config/kovanta/user.reg");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative folder would make the settings depend on the directory a program was started in,
    // so it counts as unset.
    EXPECT_EQ(SettingsStore::PathOf(SettingsScope::User),
              Folders().home + "/.config/kovanta/user.reg");
    ::setenv("XDG_CONFIG_HOME", Folders().configHome.c_str(), 1);
}

TEST(SettingsStore, AWriteCreatesAPrivateFileInTheTextForm) {
    // The folder must not exist yet; otherwise the 0700 checked below could be a mode that
    // something else had set.
    ASSERT_FALSE(std::filesystem::exists(Folders().configHome + "/kovanta"));
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "Software\\Kovanta\\Common", "MRUMax",
                                        SettingsValue::Dword(4)),
              ERROR_SUCCESS);
    const std::string text = ReadFileBytes(UserFile());
    // The leading newline in the search makes sure the section header starts a line. The number 4
    // is saved as eight hex digits, 00000004.
    EXPECT_NE(text.find("\n[Software\\Kovanta\\Common]\n\"MRUMax\"=dword:00000004\n"),
              std::string::npos)
        << text;
    struct stat st {};
    ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for the group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((Folders().configHome + "/kovanta").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SettingsStore, TypedReadsTreatAnotherTypeAsMissing) {
    const char* key = "Software\\Kovanta\\Lorimet";
    ASSERT_EQ(
        SettingsStore::WriteValue(SettingsScope::User, key, "Number", SettingsValue::Dword(7)),
        ERROR_SUCCESS);
    ASSERT_EQ(
        SettingsStore::WriteValue(SettingsScope::User, key, "Text", SettingsValue::String("seven")),
        ERROR_SUCCESS);
    // An expandable string also holds text, yet ReadString must refuse it: the type has to match
    // exactly, not just the kind of content.
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, key, "Expand",
                                        {SettingsType::ExpandString, "x", 0}),
              ERROR_SUCCESS);
    struct Case {
        const char* key;
        const char* name;
        bool isDword;
        bool isString;
    };
    // NUMBER finds the value saved as Number because names ignore case. Expand fails both reads,
    // and the last case asks for a known name in a key that does not exist.
    const Case cases[] = {
        {key, "Number", true, false},   {key, "NUMBER", true, false},
        {key, "Text", false, true},     {key, "Expand", false, false},
        {key, "Missing", false, false}, {"Software\\Other", "Number", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These starting values show that a failed read leaves its output alone. A caller can
        // therefore put a default in the variable first and ignore the result.
        DWORD number = 99;
        std::string text = "untouched";
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::User, c.key, c.name, number), c.isDword);
        EXPECT_EQ(number, c.isDword ? 7u : 99u);
        EXPECT_EQ(SettingsStore::ReadString(SettingsScope::User, c.key, c.name, text), c.isString);
        EXPECT_EQ(text, c.isString ? "seven" : "untouched");
    }
}

TEST(SettingsStore, ReadsSeeTheFileAsItIsNow) {
    WriteFileBytes(UserFile(), "[K]\n\"v\"=dword:00000001\n");
    DWORD value = 0;
    ASSERT_TRUE(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value));
    EXPECT_EQ(value, 1u);
    // Replaced by another program with a file of the same size.
    ASSERT_EQ(kovanta::WriteFileAtomically(UserFile(), "[K]\n\"v\"=dword:00000002\n"), 0);
    // The two texts differ in one digit, so their length is equal. A cache that compared sizes
    // alone would still answer 1 here.
    ASSERT_TRUE(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value));
    EXPECT_EQ(value, 2u);
    // Deleted: the scope is empty.
    ASSERT_EQ(::unlink(UserFile().c_str()), 0);
    EXPECT_FALSE(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value));
}

TEST(SettingsStore, AWriteKeepsWhatAnotherWriterSavedSinceTheLastRead) {
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "mine", SettingsValue::Dword(1)),
              ERROR_SUCCESS);
    std::shared_ptr<const SettingsKey> before;
    // Fills the cache and keeps a snapshot, which is compared again at the end.
    ASSERT_EQ(SettingsStore::Read(SettingsScope::User, before), ERROR_SUCCESS);
    // Another process adds a value; this process's cache still holds the old scope.
    ASSERT_EQ(
        kovanta::WriteFileAtomically(UserFile(), ReadFileBytes(UserFile()) + "\"theirs\"=\"x\"\n"),
        0);
    // The appended line belongs to K, the last section of the file. The store has to load the file
    // again before it applies the change; saving from the cached scope would lose the other
    // writer's value.
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "mine", SettingsValue::Dword(2)),
              ERROR_SUCCESS);
    std::shared_ptr<const SettingsKey> after;
    ASSERT_EQ(SettingsStore::Read(SettingsScope::User, after), ERROR_SUCCESS);
    const SettingsKey* key = after->Find("K");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->FindValue("theirs"), nullptr);
    EXPECT_EQ(*key->FindValue("mine"), SettingsValue::Dword(2));
    // The snapshot handed out earlier did not change under its reader.
    EXPECT_EQ(*before->Find("K")->FindValue("mine"), SettingsValue::Dword(1));
    EXPECT_EQ(before->Find("K")->FindValue("theirs"), nullptr);
}

TEST(SettingsStore, AFailedWriteChangesNothing) {
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(1)),
              ERROR_SUCCESS);
    const std::string saved = ReadFileBytes(UserFile());
    {
        // The save itself fails (the file may not grow beyond a few bytes, root included).
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Going over the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write call returns an error that the store can report.
        const auto handler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        // The smallest text for this value, the [K] line and the value line, takes 23 bytes, so 16
        // is too few for any save. Only the soft limit is lowered, which lets the old one be put
        // back afterwards.
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(2)),
                  ERROR_CANTWRITE);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, handler);
    }
    EXPECT_EQ(ReadFileBytes(UserFile()), saved);
    // The read must give 1 as well: a change that could not be saved may not linger in the cache.
    DWORD value = 0;
    ASSERT_TRUE(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value));
    EXPECT_EQ(value, 1u);

    // A change that fails saves nothing; one that changes nothing does not touch the file.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(UserFile().c_str(), &before), 0);
    // The callback alters the tree and reports a change but returns an error. The error decides:
    // it is passed on to the caller, and the new key is not saved.
    EXPECT_EQ(SettingsStore::Write(SettingsScope::User,
                                   [](SettingsKey& root, bool& changed) {
                                       root.Create("Other")->SetValue("x", SettingsValue::Dword(1));
                                       changed = true;
                                       return ERROR_KEY_DELETED;
                                   }),
              ERROR_KEY_DELETED);
    // k and V name the existing value in another case, and it already holds 1. The call succeeds
    // without a save.
    EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "k", "V", SettingsValue::Dword(1)),
              ERROR_SUCCESS);
    ASSERT_EQ(::stat(UserFile().c_str(), &after), 0);
    // A save would have put a new file with another inode in place, so equal numbers show that
    // neither call saved, not even the same bytes again.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadFileBytes(UserFile()), saved);

    // A scope file that cannot be read is never overwritten.
    ASSERT_EQ(::unlink(UserFile().c_str()), 0);
    // A folder in the file's place exists but cannot be read as settings. The write must tell this
    // from a missing file, which it would simply create.
    ASSERT_EQ(::mkdir(UserFile().c_str(), 0700), 0);
    EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(3)),
              ERROR_CANTREAD);
    EXPECT_TRUE(std::filesystem::is_directory(UserFile()));
}

TEST(SettingsStore, TheMachineScopeIsReadOnly) {
    WriteFileBytes(Folders().machineSettings,
                   "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"English\"\n");
    std::string language;
    ASSERT_TRUE(SettingsStore::ReadString(SettingsScope::Machine, "Software\\Kovanta\\Locale",
                                          "CurLanguage", language));
    EXPECT_EQ(language, "English");
    EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::Machine, "Software\\Kovanta\\Locale",
                                        "CurLanguage", SettingsValue::String("German")),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(Folders().machineSettings),
              "[Software\\Kovanta\\Locale]\n\"CurLanguage\"=\"English\"\n");
    // The write is refused before any lock file is made, so nothing is left beside a file that the
    // program may not change.
    EXPECT_FALSE(std::filesystem::exists(Folders().machineSettings + ".lock"));
}

TEST(SettingsStore, AWriteWaitsForTheLockOfTheScope) {
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(1)),
              ERROR_SUCCESS);
    // Opened without O_CREAT, so this also checks that the first write left its lock file there.
    // The lock is on a separate file because each save replaces the settings file, and a lock on
    // that would stay with the old inode.
    const int fd = ::open((UserFile() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, not to the process. The store's own
    // descriptor is therefore held up even though the writer is a thread of this same process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(2)),
                  ERROR_SUCCESS);
        done = true;
    });
    // Gives the writer time to reach the lock. If the thread starts late, the check below still
    // passes, so a slow machine causes no false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(done);
    DWORD value = 0;
    // Reads do not wait for the lock: this one returns the old value while the lock is held and
    // the writer is blocked.
    ASSERT_TRUE(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value));
    EXPECT_EQ(value, 1u);
    ::close(fd);
    // Closing the only descriptor of that open file released the lock, so the writer can finish.
    // Joining first makes sure its result is in place before it is checked.
    writer.join();
    EXPECT_TRUE(done);
    ASSERT_TRUE(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value));
    EXPECT_EQ(value, 2u);
}

TEST(SettingsStore, ReadsUseTheCacheUntilTheFileChanges) {
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(1)),
              ERROR_SUCCESS);
    std::shared_ptr<const kovanta::SettingsKey> first, second, third;
    ASSERT_EQ(SettingsStore::Read(SettingsScope::User, first), ERROR_SUCCESS);
    ASSERT_EQ(SettingsStore::Read(SettingsScope::User, second), ERROR_SUCCESS);
    // Compares pointers, not contents: the second read must return the very same snapshot without
    // parsing the file again.
    EXPECT_EQ(first, second);
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(2)),
              ERROR_SUCCESS);
    ASSERT_EQ(SettingsStore::Read(SettingsScope::User, third), ERROR_SUCCESS);
    // The first snapshot is still held here, so its address cannot have been reused, and a
    // different pointer means a new snapshot.
    EXPECT_NE(third, first);
}

TEST(SettingsStore, AFileOverTheSizeLimitReadsAsEmptyAndIsNeverOverwritten) {
    // 16 shifted left by 20 is 16,777,216 bytes. The limit is inclusive: a file of exactly this
    // size is read, and one byte more is too large.
    constexpr off_t kLimit = off_t(16) << 20;
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    WriteFileBytes(UserFile(), "[K]\n\"v\"=dword:00000001\n");
    struct Case {
        off_t size;  // the file grows to this with zero bytes
        bool read;
    };
    // The sizes only grow, so truncate keeps the text at the start and adds zero bytes after it.
    // In the first case the value must still be found in front of that padding.
    for (const Case c : {Case{kLimit, true}, Case{kLimit + 1, false}, Case{kLimit * 4, false}}) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(::truncate(UserFile().c_str(), c.size), 0);
        DWORD value = 0;
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::User, "K", "v", value), c.read);
        if (c.read) continue;
        std::shared_ptr<const SettingsKey> root;
        // Unlike an unreadable file, one that is too large reads as success with an empty tree, so
        // readers go on without values.
        ASSERT_EQ(SettingsStore::Read(SettingsScope::User, root), ERROR_SUCCESS);
        EXPECT_TRUE(root->Subkeys().empty());
        struct stat before {}, after{};
        ASSERT_EQ(::stat(UserFile().c_str(), &before), 0);
        // Saving from that empty tree would replace the whole file with the one new value, so a
        // write has to fail where a read does not.
        EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "w", SettingsValue::Dword(2)),
                  ERROR_FILE_TOO_LARGE);
        ASSERT_EQ(::stat(UserFile().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, c.size);
    }
}

TEST(SettingsStore, AWriteKeepsEveryLineItDoesNotUnderstand) {
    // Lines before the first section belong to no key. They have to survive as raw text, since the
    // parsed tree has no place for them.
    const std::string header = "; Edited by hand.\n\"orphan\"=\"before any section\"\n";
    // Mixes what a save could disturb: empty parent sections, blank lines, a value ending in a
    // carriage return and newline, a qword, and a section name with a doubled backslash that does
    // not count as a key.
    const std::string key =
        "\n[Software]\n\n[Software\\Kovanta]\n\"a\"=dword:00000001\n\"m\"=hex(7):61,00,00,00\r\n"
        "\"q\"=qword:0000000000000001\n[Software\\\\Broken]\n\"in\"=\"the broken section\"\n";
    // This key comes last in the file, so a value added to it has to land at the very end, after
    // x.
    const std::string other = "\n[Software\\Other]\n; another program's key\n\"x\"=\"y\"\n";
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    WriteFileBytes(UserFile(), header + key + other);
    // Value b belongs after q, the last line of Software\Kovanta. The broken section that follows
    // must not be taken for more of that key, or b would end up below its line.
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "Software\\Kovanta", "b",
                                        SettingsValue::Dword(2)),
              ERROR_SUCCESS);
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "Software\\Other", "z",
                                        SettingsValue::String("w")),
              ERROR_SUCCESS);
    // New values go after the key's own and before a broken section's lines; the file's own
    // header stands alone.
    EXPECT_EQ(ReadFileBytes(UserFile()),
              header +
                  "\n[Software]\n\n[Software\\Kovanta]\n\"a\"=dword:00000001\n\"m\"=hex(7):61,00,00,00\r\n"
                  "\"q\"=qword:0000000000000001\n\"b\"=dword:00000002\n[Software\\\\Broken]\n"
                  "\"in\"=\"the broken section\"\n" +
                  other + "\"z\"=\"w\"\n");
}

TEST(SettingsStore, AWriteIntoAScopeOfManyValuesKeepsThemAll) {
    constexpr int kCount = 100000;
    std::string text = "\n[Software]\n\n[Software\\Kovanta]\n\n[Software\\Kovanta\\Many]\n";
    // Every planted line is already in the form the store writes, so the expected result is the
    // same text with one more line.
    for (int i = 0; i < kCount; ++i) text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    WriteFileBytes(UserFile(), "; header\n" + text);
    ASSERT_EQ(SettingsStore::WriteValue(SettingsScope::User, "Software\\Kovanta\\Many", "new",
                                        SettingsValue::Dword(7)),
              ERROR_SUCCESS);
    // Compared without a line-by-line report, which would take long on 100,000 lines.
    const std::string written = ReadFileBytes(UserFile());
    const std::string expected = "; header\n" + text + "\"new\"=dword:00000007\n";
    // On failure this reports the offset of the first differing byte. The search is given both
    // ends, so it stops at the shorter text if the lengths differ.
    EXPECT_TRUE(written == expected)
        << "differs from byte "
        << std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
               written.begin();
    DWORD value = 0;
    // The last planted value, asked for in another case: lookups by name must still work at the
    // far end of a large key after the save.
    ASSERT_TRUE(SettingsStore::ReadDword(SettingsScope::User, "Software\\Kovanta\\Many", "V99999",
                                         value));
    EXPECT_EQ(value, 1u);
}

TEST(SettingsStore, AScopeThatIsNotARegularFileIsNeitherReadNorReplaced) {
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    // A pipe no one writes to: opening it to read must not wait for a writer.
    ASSERT_EQ(::mkfifo(UserFile().c_str(), 0600), 0);
    std::shared_ptr<const SettingsKey> root;
    // The pipe gives an error, not the empty scope of a missing file, so callers can tell that
    // something is in the way.
    EXPECT_EQ(SettingsStore::Read(SettingsScope::User, root), ERROR_CANTREAD);
    EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(1)),
              ERROR_CANTREAD);
    struct stat st {};
    // Asking for the status does not open the pipe and so cannot block. The type shows that the
    // write did not rename a regular file over it.
    ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A settings file or folder someone else could have planted or may change is neither read nor
// written: the scope reads as unreadable (the programs run on their defaults), the reason names
// the path's fault, and the files stay as they were.
TEST(SettingsStore, AScopeOthersCouldChangeIsNeitherReadNorWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user takes root";
    constexpr uid_t kOther = 65534;
    const std::string folder = Folders().configHome + "/kovanta";
    const std::string machine = Folders().machineSettings;
    const std::string text = "[K]\n\"v\"=dword:00000001\n";
    struct Case {
        const char* what;
        SettingsScope scope;
        // Runs after the loop has made a fresh private folder, and creates the settings file with
        // just the one fault that the case is about.
        std::function<void()> plant;
        const char* reason;
    };
    // lchown changes the link itself, not the file it points to, which the symbolic link cases
    // depend on. For a plain file or folder it works like chown.
    const auto give = [](const std::string& path, uid_t owner) {
        ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
    };
    const std::vector<Case> cases = {
        {"machine scope of another user", SettingsScope::Machine,
         [&] { WriteFileBytes(machine, text); give(machine, kOther); }, "belongs to another user"},
        {"machine scope others may write", SettingsScope::Machine,
         [&] { WriteFileBytes(machine, text); ::chmod(machine.c_str(), 0666); },
         "other users may write it"},
        {"machine scope through another user's link", SettingsScope::Machine,
         [&] {
             // The target is the user's own file with nothing wrong with it, so only the owner of
             // the link can be the reason for refusal.
             WriteFileBytes(machine + ".real", text);
             ASSERT_EQ(::symlink((machine + ".real").c_str(), machine.c_str()), 0);
             give(machine, kOther);
         },
         "symbolic link"},
        {"user scope in another user's folder", SettingsScope::User,
         [&] {
             // The file stays the user's own and only its folder is given away: the owner of a
             // folder can replace what is in it, whoever owns the file.
             WriteFileBytes(UserFile(), text);
             give(folder, kOther);
         },
         "its folder"},
        {"user scope in a folder others may write", SettingsScope::User,
         [&] {
             WriteFileBytes(UserFile(), text);
             ::chmod(folder.c_str(), 0777);
         },
         "its folder"},
        {"user scope of another user", SettingsScope::User,
         [&] { WriteFileBytes(UserFile(), text); give(UserFile(), kOther); },
         "belongs to another user"},
        {"user scope others may write", SettingsScope::User,
         [&] { WriteFileBytes(UserFile(), text); ::chmod(UserFile().c_str(), 0646); },
         "other users may write it"},
        {"user scope through another user's link", SettingsScope::User,
         [&] {
             // The target lies outside the settings folder and is the user's own, so again the
             // link alone is at fault.
             const std::string real = kovanta::test::ScratchPath("theirs.reg");
             WriteFileBytes(real, text);
             ASSERT_EQ(::symlink(real.c_str(), UserFile().c_str()), 0);
             give(UserFile(), kOther);
         },
         "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case planted, including the link's target, so that its fault
        // cannot be the one reported now. The folder has to be made again before planting.
        std::filesystem::remove_all(folder);
        std::filesystem::remove(machine);
        std::filesystem::remove(machine + ".real");
        ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
        c.plant();
        const std::string file = SettingsStore::PathOf(c.scope);
        // Only part of the message is compared, as the full text may also carry details such as a
        // path. It is printed when the part is missing.
        EXPECT_NE(SettingsStore::UntrustedReason(c.scope).find(c.reason), std::string::npos)
            << SettingsStore::UntrustedReason(c.scope);
        DWORD value = 0;
        EXPECT_FALSE(SettingsStore::ReadDword(c.scope, "K", "v", value));
        std::shared_ptr<const SettingsKey> root;
        EXPECT_EQ(SettingsStore::Read(c.scope, root), ERROR_CANTREAD);
        if (c.scope == SettingsScope::User) {
            // Writes are tried on the user scope alone, because the machine scope refuses them
            // whatever state its file is in.
            EXPECT_EQ(SettingsStore::WriteValue(c.scope, "K", "v", SettingsValue::Dword(2)),
                      ERROR_CANTREAD);
            EXPECT_FALSE(std::filesystem::exists(file + ".lock")) << "nothing is made beside it";
        }
        // Reads by the scope's path, through the link where there is one, so both a replaced link
        // and altered content would show.
        EXPECT_EQ(ReadFileBytes(file), text);
        ::chmod(folder.c_str(), 0700);
        give(folder, ::geteuid());
    }
    // The same files, the user's own and private, are used; also where the user's private group
    // (root's own group "root" here) may write them, as it has nobody else in it.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    WriteFileBytes(UserFile(), text);
    WriteFileBytes(machine, text);
    // Modes 0660 and 0664 add write permission for the group only, and the group is private here.
    // The refused 0646 above gave it to everyone else.
    ASSERT_EQ(::chmod(UserFile().c_str(), 0660), 0);
    ASSERT_EQ(::chmod(machine.c_str(), 0664), 0);
    for (const SettingsScope scope : {SettingsScope::Machine, SettingsScope::User}) {
        EXPECT_EQ(SettingsStore::UntrustedReason(scope), "");
        DWORD value = 0;
        EXPECT_TRUE(SettingsStore::ReadDword(scope, "K", "v", value));
    }
}

// The machine scope is as safe as the folders that hold it: in a folder others may write (or
// one of theirs, or below either), another user can put a file in its place at any time. Where
// the other user can, they rename the machine's old, root-owned file over the current one,
// which the file's own checks would pass. A sticky folder, where others may add names but not
// move ours, is no such folder.
TEST(SettingsStore, TheMachineScopeInAFolderOthersMayWriteIsNotUsed) {
    const std::string ours = "[K]\n\"v\"=dword:00000001\n";
    const std::string old = "[K]\n\"v\"=dword:00000009\n";
    struct Case {
        const char* what;
        mode_t mode;         // of the file's folder
        mode_t upMode;       // of the folder above it
        bool theirs;         // the file's folder belongs to the other user
        bool otherTries;     // the other user tries the swap (it works where the scope is refused)
        const char* reason;  // empty: used
        bool sharedGroup = false;  // the file's folder is in a group of several users
    };
    // The swap renames files inside the folder itself. With 0777 on the folder above, the scope is
    // refused although that rename would fail, so otherTries is false there; trying it would break
    // the rule that the swap works exactly where the scope is refused.
    const Case cases[] = {
        {"a shared group may write its folder", 0775, 0755, false, false,
         "other users may write its folder", true},
        {"anyone may write its folder", 0777, 0755, false, true,
         "other users may write its folder"},
        {"anyone may write the folder above", 0755, 0777, false, false,
         "other users may write its folder"},
        {"its folder is another user's", 0755, 0755, true, true, "belongs to another user"},
        {"a sticky folder", 01777, 0755, false, true, ""},
        {"private folders", 0755, 0700, false, false, ""},
        // Its owner's private group (root's own group "root" here) has nobody else in it.
        {"its owner's private group may write its folder", 0775, 0755, false, true, ""},
    };
    // Below /tmp's like, so that the other user can reach the folders.
    const kovanta::test::SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    // An empty answer means that commands can be run as the other user. Without one, the store's
    // own verdicts are still checked and only the swap is left out.
    const bool otherUser = kovanta::test::OtherUserUnavailable().empty();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving a folder to another user or group takes root, so these cases are skipped
        // otherwise.
        if ((c.theirs || c.sharedGroup) && ::geteuid() != 0) continue;
        // Each case gets its own tree: the file in etc, with mode applied to etc and upMode to the
        // folder above. Nothing from an earlier swap carries over.
        const std::string up = shared.PathOf("machine" + std::to_string(n++));
        const std::string folder = up + "/etc";
        const std::string file = folder + "/machine.reg";
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        WriteFileBytes(file, ours);
        // The old file has the same owner and mode as the current one, so checks on the file alone
        // could not tell them apart. Its value 9 would give it away if it were ever read.
        WriteFileBytes(folder + "/machine.reg.old", old);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ASSERT_EQ(::chmod((folder + "/machine.reg.old").c_str(), 0644), 0);
        // Modes are set explicitly because the umask cuts down those of newly created folders.
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        ASSERT_EQ(::chmod(up.c_str(), c.upMode), 0);
        if (c.theirs)
            ASSERT_EQ(::chown(folder.c_str(), kovanta::test::kOtherUid, kovanta::test::kOtherUid),
                      0);
        if (c.sharedGroup)
            ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), kovanta::test::kFamilyGid), 0);
        // The store looks the variable up when it needs the path, so each case can point the
        // machine scope at its own tree within one process.
        ASSERT_EQ(::setenv("KOVANTA_MACHINE_SETTINGS", file.c_str(), 1), 0);
        const bool refused = *c.reason != 0;
        const std::string why = SettingsStore::UntrustedReason(SettingsScope::Machine);
        DWORD value = 0;
        if (refused)
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        else
            EXPECT_EQ(why, "");
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::Machine, "K", "v", value), !refused);
        // The value started at 0, so a refused scope must leave it there, and an accepted one must
        // give 1 from the current file.
        EXPECT_EQ(value, refused ? 0u : 1u);
        if (!otherUser || !c.otherTries) continue;
        const int moved =
            kovanta::test::RunAsOtherUser("mv -f '" + folder + "/machine.reg.old' '" + file + "'");
        // With mode 0777 the rename succeeds and the scope was refused. With 01777 the sticky bit
        // stops a user who owns neither the file nor the folder, so mv fails and the scope stays
        // in use.
        EXPECT_EQ(moved == 0, refused) << "the swap is possible exactly where the scope is refused";
        value = 0;
        // The verdict must be the same after the attempt: a refused scope still gives nothing, and
        // a used one still gives 1, not the 9 of the old file.
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::Machine, "K", "v", value), !refused);
        EXPECT_EQ(value, refused ? 0u : 1u);
    }
}

// A link as the machine scope is as safe as the folder that holds it, as well as its target's:
// whoever may write the link's folder may point the link at a file of their own.
TEST(SettingsStore, TheFolderHoldingAMachineScopeLinkIsCheckedToo) {
    const std::string ours = "[K]\n\"v\"=dword:00000001\n";
    const std::string theirs = "[K]\n\"v\"=dword:00000009\n";
    const kovanta::test::SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    const bool otherUser = kovanta::test::OtherUserUnavailable().empty();
    struct Case {
        const char* what;
        mode_t linkFolderMode;
        const char* reason;  // empty: used
    };
    const Case cases[] = {
        {"a link in a folder anyone may write", 0777, "other users may write its folder"},
        {"a link in a private folder", 0755, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string up = shared.PathOf("linked" + std::to_string(n++));
        // The link lives in etc and its target in real. Everything on the target's side gets the
        // same modes in both cases, so only the mode of etc can change the verdict.
        const std::string etc = up + "/etc", real = up + "/real";
        ASSERT_TRUE(std::filesystem::create_directories(etc));
        ASSERT_TRUE(std::filesystem::create_directories(real));
        WriteFileBytes(real + "/machine.reg", ours);
        ASSERT_EQ(::chmod((real + "/machine.reg").c_str(), 0644), 0);
        ASSERT_EQ(::chmod(real.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(up.c_str(), 0755), 0);
        const std::string link = etc + "/machine.reg";
        ASSERT_EQ(::symlink((real + "/machine.reg").c_str(), link.c_str()), 0);
        ASSERT_EQ(::chmod(etc.c_str(), c.linkFolderMode), 0);
        ASSERT_EQ(::setenv("KOVANTA_MACHINE_SETTINGS", link.c_str(), 1), 0);
        const bool refused = *c.reason != 0;
        const std::string why = SettingsStore::UntrustedReason(SettingsScope::Machine);
        if (refused)
            EXPECT_NE(why.find(c.reason + std::string(" ") + etc), std::string::npos) << why;
        else
            EXPECT_EQ(why, "");
        DWORD value = 0;
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::Machine, "K", "v", value), !refused);
        EXPECT_EQ(value, refused ? 0u : 1u);
        if (!otherUser) continue;
        // Where the scope is refused, the other user can point the link at their own file.
        const int swapped = kovanta::test::RunAsOtherUser(
            "printf '%s' '" + theirs + "' > /tmp/kovanta-theirs-$$.reg && "
            "ln -sfn /tmp/kovanta-theirs-$$.reg '" + link + "'");
        // Replacing a link takes write permission on its folder: mode 0777 grants that to the
        // other user and 0755 does not.
        EXPECT_EQ(swapped == 0, refused);
        value = 0;
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::Machine, "K", "v", value), !refused);
        EXPECT_EQ(value, refused ? 0u : 1u);
        // readlink does not end the text with a zero byte. The zero-filled array and the size one
        // byte short of it make sure there is one.
        char target[PATH_MAX] = {};
        // After a swap the link names the other user's file, which lies outside the shared folder
        // and has to be removed separately. If the link still names the original target, nothing
        // is deleted.
        if (::readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target) != real + "/machine.reg")
            std::filesystem::remove(target);
    }
}

// The machine scope is judged by the file that is read, not by the name it was reached by: a file
// put in place of the checked one before it is opened is not used. The name below passes every
// check by name; the file that opening it reaches fails one.
TEST(SettingsStore, TheMachineScopeIsJudgedByTheFileThatIsRead) {
    // Two different numbers tell which file an answer came from: 2 is the content behind the name,
    // and 3 is what opening the name reaches.
    const std::string ours = "[K]\n\"v\"=dword:00000002\n";
    const std::string opened = "[K]\n\"v\"=dword:00000003\n";
    struct Case {
        const char* what;
        bool needsRoot;
        // Sets the owner or mode of the file that will be opened, before it is hidden behind a
        // name that shows nothing of this.
        std::function<void(const std::string&)> spoil;
        bool read;  // the opened file is the user's own and is read
    };
    const Case cases[] = {
        {"others may write it", false, [](const std::string& path) { ::chmod(path.c_str(), 0666); },
         false},
        {"another user's", true,
         [](const std::string& path) {
             ASSERT_EQ(::chown(path.c_str(), kovanta::test::kOtherUid, kovanta::test::kOtherUid), 0);
         },
         false},
        {"our own", false, [](const std::string& path) { ::chmod(path.c_str(), 0600); }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;
        const std::string planted = kovanta::test::ScratchPath("planted" + std::to_string(n++));
        WriteFileBytes(planted, opened);
        c.spoil(planted);
        // Has to stay alive until the last read of this case, since the path in the environment
        // variable is the one it provides.
        kovanta::test::FileBehindItsName behind(planted, ours);
        ASSERT_EQ(::setenv("KOVANTA_MACHINE_SETTINGS", behind.Path().c_str(), 1), 0);
        // No reason is reported even where the read below fails, because this check goes by the
        // name. The opened file must therefore be checked a second time.
        EXPECT_EQ(SettingsStore::UntrustedReason(SettingsScope::Machine), "");
        std::shared_ptr<const SettingsKey> root;
        DWORD value = 0;
        EXPECT_EQ(SettingsStore::Read(SettingsScope::Machine, root),
                  c.read ? ERROR_SUCCESS : ERROR_CANTREAD);
        EXPECT_EQ(SettingsStore::ReadDword(SettingsScope::Machine, "K", "v", value), c.read);
        // In the accepted case 3 proves that the data came from the file that was opened; a 2
        // would mean that the name's content had been used.
        EXPECT_EQ(value, c.read ? 3u : 0u);
    }
}

// A pipe at any settings path never stops the caller: opening one would otherwise wait for a
// writer that never comes.
TEST(SettingsStore, APipeAtAnySettingsPathNeitherBlocksNorIsWritten) {
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    // The two paths are opened by different operations, a read of the machine scope and the lock
    // of a user write, so each one gets the call that would run into its pipe.
    for (const std::string& pipe : {Folders().machineSettings, UserFile() + ".lock"}) {
        SCOPED_TRACE(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::shared_ptr<const SettingsKey> root;
        if (pipe == Folders().machineSettings) {
            EXPECT_EQ(SettingsStore::Read(SettingsScope::Machine, root), ERROR_CANTREAD);
        } else {
            // A lock that cannot be taken ends the write with an error. Saving without the lock
            // could overwrite what another process was writing.
            EXPECT_EQ(SettingsStore::WriteValue(SettingsScope::User, "K", "v", SettingsValue::Dword(1)),
                      ERROR_LOCK_VIOLATION);
            // The user file did not exist before, so its absence shows that the write stopped
            // before anything was saved.
            EXPECT_FALSE(std::filesystem::exists(UserFile()));
        }
        struct stat st {};
        // lstat looks at the name itself without opening it, so this check cannot block on the
        // pipe, and a link put in its place would not pass for it.
        ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ::unlink(pipe.c_str());
    }
}

}  // namespace
