/*
 * Checks what start-up decides before a window is needed: how arguments are sorted into albums,
 * folders and invalid names, which guard refuses a start, and how a request for another instance
 * is turned into bytes and back. Each test runs a table or list of inputs through one entry point.
 * The album check and the system probes are passed in as lambdas, so the results do not hang on
 * real album files or on the machine's memory and display.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "viewer/commandline.h"
#include "viewer/instancerequest.h"
#include "viewer/startupguards.h"

namespace kovanta::viewer {
namespace {

using test::ScratchPath;

TEST(CommandLine, ArgumentsAreOptionsFoldersOrAlbums) {
    // Both folders must exist on disk: "photos.2024" and "notes.txt" each have a dot, and being a
    // real directory is what sets the first apart.
    std::string dotted = ScratchPath("photos.2024");
    ASSERT_EQ(mkdir(dotted.c_str(), 0700), 0);
    std::string plain = ScratchPath("plain");
    ASSERT_EQ(mkdir(plain.c_str(), 0700), 0);
    // Stands in for reading the file: the path text alone decides, so "/x/good.abm" counts as an
    // album without existing.
    auto isAlbum = [](const std::string& path) { return path.find("good.abm") != std::string::npos; };
    struct Case {
        std::vector<std::string> args;
        std::string album, folder;
        // True only in the row where the option's path is accepted; a rejected path leaves it
        // false and lands in `invalid`.
        bool inRunning;
        std::vector<std::string> invalid;
    } cases[] = {
        {{}, "", "", false, {}},
        // An absolute folder path with a dot in it is a folder, not an album.
        {{dotted}, "", dotted, false, {}},
        {{plain}, "", plain, false, {}},
        {{"/x/good.abm"}, "/x/good.abm", "", false, {}},
        {{"/x/bad.abm"}, "", "", false, {"/x/bad.abm"}},
        {{"notes.txt"}, "", "", false, {"notes.txt"}},
        // A name without a dot that is no folder is still the folder to browse.
        {{"Pictures"}, "", "Pictures", false, {}},
        // Options start with "-" and are no paths; "/" starts a path.
        {{"-p", "--geometry"}, "", "", false, {}},
        {{kOpenAlbumOption, "/x/good.abm"}, "/x/good.abm", "", true, {}},
        // An album asked for with the option must be one, even without a dot.
        {{kOpenAlbumOption, "/x/album"}, "", "", false, {"/x/album"}},
        {{kOpenAlbumOption, dotted}, "", "", false, {dotted}},
    };
    for (const Case& c : cases) {
        CommandLine line = ParseCommandLine(c.args, isAlbum);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(line.albumToOpen, c.album);
        EXPECT_EQ(line.folderToBrowse, c.folder);
        EXPECT_EQ(line.openInRunningInstance, c.inRunning);
        EXPECT_EQ(line.invalidAlbums, c.invalid);
    }
}

// The rows sit on both sides of each limit: 30 MB, 20 % and 16 bits pass, while one byte, one
// percent or one bit less is refused. The second-instance row would also fail the resource and
// display checks, so its result shows that the instance check comes first.
TEST(StartupGuards, RefuseInOrderWithTheirMessages) {
    constexpr std::uint64_t kMB = 1048576;
    struct Case {
        const char* name;
        // An empty optional means the amount is unknown and passes; a known 0 is refused.
        std::optional<std::uint64_t> memory;
        bool first;
        int resources, bits;
        // Major version in the high word, minor in the low: (4 << 16) | 10 is 4.10 and passes, 4
        // << 16 is 4.0 and does not.
        DWORD version;
        StartupRefusal expected;
        int messages;
    } cases[] = {
        {"all pass", 30 * kMB, true, 20, 16, (4u << 16) | 10u, StartupRefusal::kNone, 0},
        {"memory unknown passes", std::nullopt, true, 99, 32, 6u << 16, StartupRefusal::kNone, 0},
        {"one byte short", 30 * kMB - 1, true, 99, 32, 6u << 16, StartupRefusal::kMemory, 1},
        {"memory before instance", 0, false, 99, 32, 6u << 16, StartupRefusal::kMemory, 1},
        {"second instance is silent", 30 * kMB, false, 0, 8, 4u << 16,
         StartupRefusal::kSecondInstance, 0},
        {"19 % resources", 30 * kMB, true, 19, 32, 6u << 16, StartupRefusal::kResources, 1},
        {"15-bit display", 30 * kMB, true, 99, 15, 6u << 16, StartupRefusal::kDisplay, 1},
        {"version 4.0", 30 * kMB, true, 99, 32, 4u << 16, StartupRefusal::kDisplay, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> shown;
        // The probes capture `c` and `shown` by reference, so they are valid only within this
        // iteration.
        StartupProbes probes;
        probes.availableMemory = [&] { return c.memory; };
        probes.freeResourcesPercent = [&] { return c.resources; };
        probes.bitsPerPixel = [&] { return c.bits; };
        probes.osVersion = [&] { return c.version; };
        probes.showStop = [&](const std::string& text, const std::string& caption) {
            shown.emplace_back(text, caption);
        };
        EXPECT_EQ(RunStartupGuards(probes, c.first), c.expected);
        EXPECT_EQ(int(shown.size()), c.messages);
    }
}

TEST(InstanceRequest, EncodesAndDecodes) {
    InstanceRequest open{InstanceRequest::kOpenAlbum, "/home/u/a b.abm"};
    for (const InstanceRequest& r : {InstanceRequest{}, open}) {
        const std::string payload = EncodeRequest(r);
        EXPECT_LE(payload.size(), kMaxRequestPayload);
        std::optional<InstanceRequest> back = DecodeRequest(payload);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, r.kind);
        EXPECT_EQ(back->path, r.path);
    }
    // The length is given because the text holds a null byte, where a plain literal would be cut:
    // 4 for "open", 1 for the null, 15 for the path make 20.
    EXPECT_EQ(EncodeRequest(open), std::string("open\0/home/u/a b.abm", 20));
    // Length 5 takes in the literal's terminator, giving a separator with an empty path; that is
    // refused just like "open" with no separator.
    for (const std::string& bad : {std::string(), std::string("rais"), std::string("open"),
                                   std::string("open", 5), std::string("open\0a\0b", 9),
                                   std::string("raise!")})
        EXPECT_FALSE(DecodeRequest(bad).has_value()) << bad;
}

}  // namespace
}  // namespace kovanta::viewer
