#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "viewer/commandline.h"
#include "platform/core/paths.h"
#include "platform/core/runtimefolder.h"
#include "viewer/instancelistener.h"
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
    // Bytes arrive in pieces: every prefix of a request asks for more, the whole one is read.
    const std::string bytes = EncodeRequest(open);
    for (size_t n = 0; n < bytes.size(); ++n) {
        InstanceRequest request;
        EXPECT_EQ(ReadRequestBytes(bytes.substr(0, n), request), RequestBytes::kMore) << n;
    }
    InstanceRequest read;
    EXPECT_EQ(ReadRequestBytes(bytes + "extra", read), RequestBytes::kDone);
    EXPECT_EQ(read.path, open.path);
    // A length over the limit is refused before its payload comes; a bad payload when it came.
    EXPECT_EQ(ReadRequestBytes(std::string("\x01\x20\x00\x00", 4), read), RequestBytes::kBad);
    EXPECT_EQ(ReadRequestBytes(std::string("\x00\x20\x00\x00", 4), read), RequestBytes::kMore);
    EXPECT_EQ(ReadRequestBytes(std::string("\x03\x00\x00\x00" "abc", 7), read), RequestBytes::kBad);
    for (const std::string& bad : {std::string(), std::string("rais"), std::string("open"),
                                   std::string("open", 5), std::string("open\0a\0b", 9),
                                   std::string("raise!")})
        EXPECT_FALSE(DecodeRequest(bad).has_value()) << bad;
}

// The requests a listener delivered, as its worker hands them over.
class Heard {
public:
    CInstanceListener::Deliver Deliver() {
        return [this](const InstanceRequest& request) {
            std::lock_guard<std::mutex> guard(lock_);
            requests_.push_back(request);
            changed_.notify_all();
        };
    }
    // Waits until `count` requests came (or a generous deadline passed).
    std::vector<InstanceRequest> WaitFor(size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(20), [&] { return requests_.size() >= count; });
        return requests_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<InstanceRequest> requests_;
};

// A raw peer on the first instance's socket.
int Connect(const std::string& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// What the first instance answers a raw peer: its byte, or "closed" when it hung up.
std::string AnswerTo(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1) return "no answer";
    char c = 0;
    return read(fd, &c, 1) == 1 ? std::string(1, c) : "closed";
}

std::string SocketPath(const std::string& name) {
    return JoinPath(RuntimeFolder(), name + ".socket");
}

TEST(InstanceLock, TheFirstHoldsTheLockAndHearsLaterOnes) {
    CInstanceLock first("lock-test", InstanceRequest{});
    ASSERT_TRUE(first.IsFirstInstance());
    ASSERT_GE(first.ListenSocket(), 0);
    Heard heard;
    CInstanceListener listener(first.ListenSocket(), heard.Deliver());

    CInstanceLock later("lock-test", InstanceRequest{InstanceRequest::kOpenAlbum, "/a.abm"});
    EXPECT_FALSE(later.IsFirstInstance());
    EXPECT_TRUE(later.Delivered());
    EXPECT_EQ(later.ListenSocket(), -1);
    const std::vector<InstanceRequest> requests = heard.WaitFor(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, InstanceRequest::kOpenAlbum);
    EXPECT_EQ(requests[0].path, "/a.abm");

    // Another name is another election.
    CInstanceLock other("lock-test-other", InstanceRequest{});
    EXPECT_TRUE(other.IsFirstInstance());
}

TEST(InstanceListener, ASilentPeerHoldsUpNobody) {
    CInstanceLock first("lock-test", InstanceRequest{});
    ASSERT_GE(first.ListenSocket(), 0);
    Heard heard;
    // Peers get far longer than a later instance waits for its answer: a listener that read one
    // peer after the other would leave the later instance unanswered behind the silent one.
    CInstanceListener listener(first.ListenSocket(), heard.Deliver(), std::chrono::minutes(1));
    const int silent = Connect(SocketPath("lock-test"));
    ASSERT_GE(silent, 0);
    const int halfway = Connect(SocketPath("lock-test"));
    ASSERT_GE(halfway, 0);
    ASSERT_EQ(write(halfway, EncodeRequest(InstanceRequest{}).data(), 3), 3);

    EXPECT_TRUE(CInstanceLock::Send(SocketPath("lock-test"),
                                    InstanceRequest{InstanceRequest::kOpenAlbum, "/b.abm"}));
    const std::vector<InstanceRequest> requests = heard.WaitFor(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/b.abm");
    // The silent peers are still connected and unanswered.
    for (int fd : {silent, halfway}) {
        pollfd p{fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 0);
    }
    // The rest of the request arrives late but in time: it is heard too.
    const std::string rest = EncodeRequest(InstanceRequest{}).substr(3);
    ASSERT_EQ(write(halfway, rest.data(), rest.size()), ssize_t(rest.size()));
    EXPECT_EQ(AnswerTo(halfway), std::string(1, kRequestHeard));
    EXPECT_EQ(heard.WaitFor(2).size(), 2u);
    close(silent);
    close(halfway);
}

TEST(InstanceListener, BadOrLatePeersAreHungUpOnUnheard) {
    CInstanceLock first("lock-test", InstanceRequest{});
    ASSERT_GE(first.ListenSocket(), 0);
    Heard heard;
    CInstanceListener listener(first.ListenSocket(), heard.Deliver(),
                               std::chrono::milliseconds(200));
    const std::string tooLong = std::string("\x01\x20\x00\x00", 4);  // 8193 bytes announced
    struct Case {
        const char* name;
        std::string bytes;
        bool endInput;  // the peer closes its side after the bytes
    } cases[] = {
        {"nothing sent before the deadline", "", false},
        {"a length over the limit", tooLong, false},
        {"an unknown request", std::string("\x04\x00\x00\x00rais", 8), false},
        {"an open request without a path", std::string("\x05\x00\x00\x00open\0", 9), false},
        {"ended half way", EncodeRequest(InstanceRequest{}).substr(0, 6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = Connect(SocketPath("lock-test"));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        if (c.endInput) shutdown(fd, SHUT_WR);
        EXPECT_EQ(AnswerTo(fd), "closed");
        close(fd);
    }
    // A good request after them is still heard; none of the bad ones was.
    EXPECT_TRUE(CInstanceLock::Send(SocketPath("lock-test"), InstanceRequest{}));
    const std::vector<InstanceRequest> requests = heard.WaitFor(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, InstanceRequest::kRaise);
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
