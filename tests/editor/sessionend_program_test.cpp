// The end of a desktop session without a session manager: SIGTERM to a running Pictavo whose
// picture has changes that are not saved. The process ends by itself, the changes are in a copy
// beside the picture, the window's placement is written, and the next start says where the copy
// is.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "imaging/imagefile.h"
#include "platform/core/settingsstore.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/printedboxes.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::test::HelperProcess;
using namespace std::chrono_literals;

constexpr char kEditorKey[] = "Software\\Kovanta\\Pictavo";

// Starts the helper with `args`; the boxes it showed until it was ready, nullopt when it did not
// get there.
std::optional<std::vector<std::string>> StartUntilReady(HelperProcess& p,
                                                        const std::vector<std::string>& args) {
    if (!p.Start("editor_session_helper", args)) return std::nullopt;
    return kovanta::test::BoxesUntilReady(p, 120s);
}

TEST(SessionEndProgram, ASignalKeepsThePictureAndTheSettingsAndTheNextStartSaysWhere) {
    const std::string picture = kovanta::test::ScratchPath("photo.jpg");
    const std::string original = kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes;
    kovanta::test::WriteFileBytes(picture, original);
    const std::string copy = kovanta::test::ScratchPath("photo (recovered).jpg");

    HelperProcess first;
    const auto shown = StartUntilReady(first, {picture});
    ASSERT_TRUE(shown.has_value()) << first.Output();
    EXPECT_TRUE(shown->empty());
    first.Kill(SIGTERM);
    EXPECT_EQ(first.Wait(60s), 0) << first.Output();

    EXPECT_EQ(kovanta::test::ReadFileBytes(picture), original);
    const kovanta::imaging::FileInfo info = kovanta::imaging::ReadFileInfo(copy);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 64);
    DWORD width = 0;
    EXPECT_TRUE(SettingsStore::ReadDword(SettingsScope::User, std::string(kEditorKey) + "\\Window",
                                         "Width", width));
    EXPECT_GT(width, 0u);

    // The next start tells where the changes are, once; without changes its end keeps nothing.
    HelperProcess next;
    const auto told = StartUntilReady(next, {});
    ASSERT_TRUE(told.has_value()) << next.Output();
    EXPECT_EQ(*told, std::vector<std::string>{
                         "When the last desktop session ended, changes that were not saved were "
                         "kept in a new file:\\n" +
                         copy});
    next.Kill(SIGTERM);
    EXPECT_EQ(next.Wait(60s), 0) << next.Output();
    std::string note;
    EXPECT_FALSE(SettingsStore::ReadString(
        SettingsScope::User, std::string(kEditorKey) + "\\KeptAtSessionEnd", "1", note));
}

}  // namespace
