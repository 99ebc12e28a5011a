#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "viewer/commandline.h"
#include "viewer/instancelock.h"
#include "viewer/startupguards.h"

namespace kovanta::viewer {
namespace {

using test::ScratchPath;

TEST(CommandLine, ArgumentsAreOptionsFoldersOrAlbums) {
    std::string dotted = ScratchPath("photos.2024");
    ASSERT_EQ(mkdir(dotted.c_str(), 0700), 0);
    std::string plain = ScratchPath("plain");
    ASSERT_EQ(mkdir(plain.c_str(), 0700), 0);
    auto isAlbum = [](const std::string& path) { return path.find("good.abm") != std::string::npos; };
    struct Case {
        std::vector<std::string> args;
        std::string album, folder;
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

TEST(StartupGuards, RefuseInOrderWithTheirMessages) {
    constexpr std::uint64_t kMB = 1048576;
    struct Case {
        const char* name;
        std::optional<std::uint64_t> memory;
        bool first;
        int resources, bits;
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
        std::string bytes = EncodeRequest(r);
        ASSERT_GE(bytes.size(), 4u);
        uint32_t n = uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]) << 16 |
                     uint32_t(uint8_t(bytes[3])) << 24;
        EXPECT_EQ(n, bytes.size() - 4);
        std::optional<InstanceRequest> back = DecodeRequest(bytes.substr(4));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, r.kind);
        EXPECT_EQ(back->path, r.path);
    }
    for (const std::string& bad : {std::string(), std::string("rais"), std::string("open"),
                                   std::string("open", 5), std::string("open\0a\0b", 9),
                                   std::string("raise!")})
        EXPECT_FALSE(DecodeRequest(bad).has_value()) << bad;
}

TEST(InstanceLock, TheFirstHoldsTheLockAndHearsLaterOnes) {
    CInstanceLock first("lock-test", InstanceRequest{});
    ASSERT_TRUE(first.IsFirstInstance());
    ASSERT_GE(first.ListenSocket(), 0);
    EXPECT_FALSE(first.Accept(std::chrono::milliseconds(10)).has_value());  // nobody yet

    std::optional<InstanceRequest> heard;
    std::thread listener([&] {
        for (int i = 0; i < 500 && !heard; ++i) {
            heard = first.Accept(std::chrono::milliseconds(500));
            if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    CInstanceLock later("lock-test", InstanceRequest{InstanceRequest::kOpenAlbum, "/a.abm"});
    listener.join();
    EXPECT_FALSE(later.IsFirstInstance());
    EXPECT_TRUE(later.Delivered());
    EXPECT_EQ(later.ListenSocket(), -1);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->kind, InstanceRequest::kOpenAlbum);
    EXPECT_EQ(heard->path, "/a.abm");

    // Another name is another election.
    CInstanceLock other("lock-test-other", InstanceRequest{});
    EXPECT_TRUE(other.IsFirstInstance());
}

TEST(InstanceLock, TheNextStartAfterTheFirstEndedIsFirst) {
    { CInstanceLock first("lock-test", InstanceRequest{}); ASSERT_TRUE(first.IsFirstInstance()); }
    CInstanceLock again("lock-test", InstanceRequest{});
    EXPECT_TRUE(again.IsFirstInstance());
    EXPECT_GE(again.ListenSocket(), 0);
}

TEST(InstanceLock, ALaterInstanceThatNobodyAnswersKnowsIt) {
    // A socket nobody listens on: the later instance gives up and says so.
    std::string path = test::Folders().runtimeDir + "/kovanta/nobody.socket";
    EXPECT_FALSE(CInstanceLock::Send(path, InstanceRequest{}));
    EXPECT_FALSE(CInstanceLock::Send(std::string(200, 'x'), InstanceRequest{}));
}

}  // namespace
}  // namespace kovanta::viewer
