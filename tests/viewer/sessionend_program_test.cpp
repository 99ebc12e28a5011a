// The end of a desktop session without a session manager: SIGTERM or SIGHUP to a running Kovanta
// with an album whose changes are not saved. The process ends by itself, the changes are in a
// copy beside the album, the settings of the run are written, and the next start says where the
// copy is.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/settingsstore.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/printedboxes.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::test::HelperProcess;
using namespace std::chrono_literals;

constexpr char kViewerKey[] = "Software\\Kovanta\\Lorimet";

// Starts the helper with `args`; the boxes it showed until it was ready, nullopt when it did not
// get there.
std::optional<std::vector<std::string>> StartUntilReady(HelperProcess& p,
                                                        const std::vector<std::string>& args) {
    if (!p.Start("viewer_session_helper", args)) return std::nullopt;
    return kovanta::test::BoxesUntilReady(p, 120s);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(SessionEndProgram, ASignalKeepsTheAlbumAndTheSettingsAndTheNextStartSaysWhere) {
    const struct {
        const char* name;
        std::vector<int> sent;
    } cases[] = {
        {"SIGTERM", {SIGTERM}},
        {"SIGHUP", {SIGHUP}},
        // A logout may send both at once: the second does not cut the first one's work short.
        {"SIGTERM and SIGHUP", {SIGTERM, SIGHUP}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts without settings, so that what is found was written by it.
        ::unlink(SettingsStore::PathOf(SettingsScope::User).c_str());
        const std::string album =
            kovanta::test::ScratchPath("albums" + std::to_string(run++) + "/trip.abm");
        const std::string folder = album.substr(0, album.rfind('/') + 1);
        const std::string copy = folder + "trip (recovered).abm";

        HelperProcess first;
        const auto shown = StartUntilReady(first, {"--album", album});
        ASSERT_TRUE(shown.has_value()) << first.Output();
        EXPECT_TRUE(shown->empty());
        const std::string saved = kovanta::test::ReadFileBytes(album);
        for (const int signal : c.sent) first.Kill(signal);
        EXPECT_EQ(first.Wait(60s), 0) << first.Output();

        EXPECT_EQ(kovanta::test::ReadFileBytes(album), saved);
        ASSERT_TRUE(Exists(copy));
        EXPECT_NE(kovanta::test::ReadFileBytes(copy), saved);
        DWORD width = 0, albumMode = 0;
        EXPECT_TRUE(SettingsStore::ReadDword(SettingsScope::User,
                                             std::string(kViewerKey) + "\\Window", "Width", width));
        EXPECT_GT(width, 0u);
        EXPECT_TRUE(
            SettingsStore::ReadDword(SettingsScope::User, kViewerKey, "AlbumMode", albumMode));

        // The next start tells where the changes are, once.
        HelperProcess next;
        const auto told = StartUntilReady(next, {});
        ASSERT_TRUE(told.has_value()) << next.Output();
        EXPECT_EQ(*told, std::vector<std::string>{
                             "When the last desktop session ended, changes that were not saved "
                             "were kept in a new file:\\n" +
                             copy});
        // Its new album has no changes: the end of its session keeps nothing.
        next.Kill(SIGTERM);
        EXPECT_EQ(next.Wait(60s), 0) << next.Output();
        std::string note;
        EXPECT_FALSE(SettingsStore::ReadString(
            SettingsScope::User, std::string(kViewerKey) + "\\KeptAtSessionEnd", "1", note));
        EXPECT_FALSE(Exists(folder + "trip (recovered 2).abm"));
    }
}

}  // namespace
