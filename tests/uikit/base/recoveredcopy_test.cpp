// The name of a recovered copy, and the notes of copies made at the end of a session.
#include "uikit/base/recoveredcopy.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/settingsstore.h"

namespace {

using kovanta::RecoveredCopyPath;

// Checks how a recovered copy gets a free name and how the paths of such copies pass from the end
// of one session to the message of the next start. The name cases supply their own check for taken
// names, so no file has to exist. The notes live in the same user settings as the program's other
// values: writers add paths, and one take returns them and empties the list. The message is then
// built from a plain list of paths.
TEST(RecoveredCopy, TheCopyGetsAFreeNameBesideTheFile) {
    const struct {
        const char* name;
        std::string folder, stem, extension;
        std::set<std::string> taken;
        std::string expected;
    } cases[] = {
        {"first copy", "/p/f", "trip", ".abm", {}, "/p/f/trip (recovered).abm"},
        {"the original is never the copy",
         "/p/f",
         "trip",
         ".abm",
         {"/p/f/trip.abm"},
         "/p/f/trip (recovered).abm"},
        {"an earlier copy stays",
         "/p/f",
         "trip",
         ".abm",
         {"/p/f/trip (recovered).abm", "/p/f/trip (recovered 2).abm"},
         "/p/f/trip (recovered 3).abm"},
        {"a picture keeps its extension", "/p", "IMG_1", ".JPG", {}, "/p/IMG_1 (recovered).JPG"},
        {"a file without extension", "/p", "notes", "", {}, "/p/notes (recovered)"},
        {"no folder", "", "trip", ".abm", {}, ""},
        {"no name", "/p/f", "", ".abm", {}, ""},
    };
    for (const auto& c : cases) {
        // Names are looked up as whole paths. The plain "(recovered)" counts as the first copy, so
        // with it and "(recovered 2)" taken the next one tried is "(recovered 3)".
        auto taken = [&](const std::string& path) { return c.taken.count(path) > 0; };
        EXPECT_EQ(RecoveredCopyPath(c.folder, c.stem, c.extension, taken), c.expected) << c.name;
    }
    // Every name taken: no copy is made rather than one written over.
    EXPECT_EQ(RecoveredCopyPath("/p", "a", ".abm", [](const std::string&) { return true; }), "");
}

// Notes are taken once, in the order made, and leave the program's other settings alone; notes
// made at once by several writers are all kept.
TEST(RecoveredCopy, NotesOfTheSessionEndAreAllTakenOnce) {
    const std::string programKey = "Software\\Kovanta\\Lorimet";
    ASSERT_EQ(kovanta::SettingsStore::WriteValue(kovanta::SettingsScope::User, programKey,
                                                 "AlbumMode", kovanta::SettingsValue::Dword(2)),
              ERROR_SUCCESS);
    // The list must start empty, because the exact comparison below would fail on a note left by
    // an earlier run.
    EXPECT_TRUE(kovanta::TakeKeptAtSessionEnd().empty());

    ASSERT_TRUE(kovanta::NoteKeptAtSessionEnd("/p/a (recovered).abm"));
    ASSERT_TRUE(kovanta::NoteKeptAtSessionEnd("/p/b (recovered).jpg"));
    EXPECT_EQ(kovanta::TakeKeptAtSessionEnd(),
              (std::vector<std::string>{"/p/a (recovered).abm", "/p/b (recovered).jpg"}));
    EXPECT_TRUE(kovanta::TakeKeptAtSessionEnd().empty());
    // Starts at 0 so that the 2 checked below can only come from the store.
    DWORD mode = 0;
    EXPECT_TRUE(kovanta::SettingsStore::ReadDword(kovanta::SettingsScope::User, programKey,
                                                  "AlbumMode", mode));
    EXPECT_EQ(mode, 2u);

    constexpr int kWriters = 4, kNotesEach = 5;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value, since the loop goes on changing it while the
        // threads run.
        writers.emplace_back([w] {
            for (int n = 0; n < kNotesEach; ++n)
                kovanta::NoteKeptAtSessionEnd("/p/" + std::to_string(w) + "-" + std::to_string(n));
        });
    }
    // Every writer must finish before the take, or its later notes would be missed.
    for (std::thread& t : writers) t.join();
    const std::vector<std::string> taken = kovanta::TakeKeptAtSessionEnd();
    // Threads interleave freely, so only the number of different paths is checked: 4 writers with
    // 5 notes each give 20, from "/p/0-0" to "/p/3-4".
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(),
              std::size_t(kWriters * kNotesEach));
}

TEST(RecoveredCopy, TheNextStartNamesEveryCopyOnALineOfItsOwn) {
    // The line break inside the second path comes out as a backslash and an "n", so one path
    // cannot look like two.
    EXPECT_EQ(kovanta::KeptAtSessionEndText({"/p/a (recovered).abm", "/p/two\nlines.jpg"}),
              "When the last desktop session ended, changes that were not saved were kept in a "
              "new file:\n/p/a (recovered).abm\n/p/two\\nlines.jpg");
}

}  // namespace
