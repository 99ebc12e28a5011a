// The per-user election of a first instance and the hand-over of later ones' messages: framing,
// the lock, and the listener's worker with peers that are slow, silent, malformed or refused.
#include "platform/core/instancelock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/instancelistener.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

constexpr std::size_t kMaxPayload = 64;
// A payload the receiving program does not understand.
const std::string kRefused = "refused";

TEST(InstanceMessage, FramesAndReadsInPieces) {
    const std::string payload = std::string("a\0b", 3) + std::string(40, 'x');
    const std::string bytes = FrameMessage(payload);
    ASSERT_EQ(bytes.size(), 4 + payload.size());
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x2b\0\0\0", 4));
    // Bytes arrive in pieces: every prefix asks for more, the whole message is read.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string read;
        EXPECT_EQ(ReadMessageBytes(bytes.substr(0, n), kMaxPayload, read), MessageBytes::kMore) << n;
    }
    std::string read;
    EXPECT_EQ(ReadMessageBytes(bytes + "extra", kMaxPayload, read), MessageBytes::kDone);
    EXPECT_EQ(read, payload);
    // A length over the limit is refused before its payload comes; the limit itself is fine.
    EXPECT_EQ(ReadMessageBytes(std::string("\x41\0\0\0", 4), kMaxPayload, read), MessageBytes::kBad);
    EXPECT_EQ(ReadMessageBytes(std::string("\0\0\0\x80", 4), kMaxPayload, read), MessageBytes::kBad);
    EXPECT_EQ(ReadMessageBytes(std::string("\x40\0\0\0", 4), kMaxPayload, read), MessageBytes::kMore);
    EXPECT_EQ(ReadMessageBytes(std::string("\0\0\0\0", 4), kMaxPayload, read), MessageBytes::kDone);
    EXPECT_EQ(read, "");
}

// The payloads a listener took, as its worker hands them over; it refuses kRefused.
class Heard {
public:
    CInstanceListener::Deliver Deliver() {
        return [this](const std::string& payload) {
            if (payload == kRefused) return false;
            std::lock_guard<std::mutex> guard(lock_);
            payloads_.push_back(payload);
            changed_.notify_all();
            return true;
        };
    }
    // Waits until `count` payloads came (or a generous deadline passed).
    std::vector<std::string> WaitFor(size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(20), [&] { return payloads_.size() >= count; });
        return payloads_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> payloads_;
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

TEST(InstanceLock, TheFirstHoldsTheLockAndHearsLaterOnes) {
    CInstanceLock first("lock-test", "first");
    ASSERT_TRUE(first.IsFirstInstance());
    ASSERT_GE(first.ListenSocket(), 0);
    Heard heard;
    CInstanceListener listener(first.ListenSocket(), kMaxPayload, heard.Deliver());

    CInstanceLock later("lock-test", "open /a.abm");
    EXPECT_FALSE(later.IsFirstInstance());
    EXPECT_TRUE(later.Delivered());
    EXPECT_EQ(later.ListenSocket(), -1);
    EXPECT_EQ(heard.WaitFor(1), std::vector<std::string>{"open /a.abm"});

    // A message the first does not take leaves the later instance knowing it was not heard.
    CInstanceLock refused("lock-test", kRefused);
    EXPECT_FALSE(refused.IsFirstInstance());
    EXPECT_FALSE(refused.Delivered());

    // Another name is another election.
    CInstanceLock other("lock-test-other", "");
    EXPECT_TRUE(other.IsFirstInstance());
}

TEST(InstanceListener, ASilentPeerHoldsUpNobody) {
    CInstanceLock first("lock-test", "");
    ASSERT_GE(first.ListenSocket(), 0);
    Heard heard;
    // Peers get far longer than a later instance waits for its answer: a listener that read one
    // peer after the other would leave the later instance unanswered behind the silent one.
    CInstanceListener listener(first.ListenSocket(), kMaxPayload, heard.Deliver(),
                               std::chrono::minutes(1));
    const std::string socketPath = CInstanceLock::SocketPath("lock-test");
    const int silent = Connect(socketPath);
    ASSERT_GE(silent, 0);
    const int halfway = Connect(socketPath);
    ASSERT_GE(halfway, 0);
    const std::string late = FrameMessage("late");
    ASSERT_EQ(write(halfway, late.data(), 3), 3);

    EXPECT_TRUE(CInstanceLock::Send(socketPath, "/b.abm"));
    EXPECT_EQ(heard.WaitFor(1), std::vector<std::string>{"/b.abm"});
    // The silent peers are still connected and unanswered.
    for (int fd : {silent, halfway}) {
        pollfd p{fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 0);
    }
    // The rest of the message arrives late but in time: it is heard too.
    ASSERT_EQ(write(halfway, late.data() + 3, late.size() - 3), ssize_t(late.size() - 3));
    EXPECT_EQ(AnswerTo(halfway), std::string(1, kMessageHeard));
    EXPECT_EQ(heard.WaitFor(2), (std::vector<std::string>{"/b.abm", "late"}));
    close(silent);
    close(halfway);
}

TEST(InstanceListener, BadOrLatePeersAreHungUpOnUnheard) {
    CInstanceLock first("lock-test", "");
    ASSERT_GE(first.ListenSocket(), 0);
    Heard heard;
    CInstanceListener listener(first.ListenSocket(), kMaxPayload, heard.Deliver(),
                               std::chrono::milliseconds(200));
    struct Case {
        const char* name;
        std::string bytes;
        bool endInput;  // the peer closes its side after the bytes
    } cases[] = {
        {"nothing sent before the deadline", "", false},
        {"a length over the limit", std::string("\x41\0\0\0", 4), false},
        {"a payload the program refuses", FrameMessage(kRefused), false},
        {"ended half way", FrameMessage("payload").substr(0, 6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = Connect(CInstanceLock::SocketPath("lock-test"));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        if (c.endInput) shutdown(fd, SHUT_WR);
        EXPECT_EQ(AnswerTo(fd), "closed");
        close(fd);
    }
    // A good message after them is still heard; none of the bad ones was.
    EXPECT_TRUE(CInstanceLock::Send(CInstanceLock::SocketPath("lock-test"), "good"));
    EXPECT_EQ(heard.WaitFor(1), std::vector<std::string>{"good"});
}

TEST(InstanceLock, TheNextStartAfterTheFirstEndedIsFirst) {
    {
        CInstanceLock first("lock-test", "");
        ASSERT_TRUE(first.IsFirstInstance());
    }
    CInstanceLock again("lock-test", "");
    EXPECT_TRUE(again.IsFirstInstance());
    EXPECT_GE(again.ListenSocket(), 0);
}

TEST(InstanceLock, ALaterInstanceThatNobodyAnswersKnowsIt) {
    // A socket nobody listens on: the later instance gives up and says so.
    std::string path = test::Folders().runtimeDir + "/kovanta/nobody.socket";
    EXPECT_FALSE(CInstanceLock::Send(path, ""));
    EXPECT_FALSE(CInstanceLock::Send(std::string(200, 'x'), ""));
    // A first instance that holds the lock but never answers: the wait has its limit.
    CInstanceLock first("lock-test", "");
    ASSERT_TRUE(first.IsFirstInstance());
    const auto start = std::chrono::steady_clock::now();
    CInstanceLock later("lock-test", "hello", std::chrono::milliseconds(300));
    EXPECT_FALSE(later.IsFirstInstance());
    EXPECT_FALSE(later.Delivered());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace kovanta
