/*
 * Checks launching by putting a shell script in the desktop opener's place and comparing the
 * arguments it received with what the calls were asked to open. The fixture writes the script into
 * a scratch folder at the front of PATH, and the tests then wait for the log the script leaves.
 * Reading the log also removes it, so each launch must be read before the next. PATH and the
 * current folder belong to the whole process, so the order in which a test changes them matters.
 */
#include "platform/shell/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/platform/shell/shelltest.h"

namespace kovanta {
namespace {

using test::ReadFileBytes;
using test::ScratchPath;
using test::WriteFileBytes;

// A stand-in for the desktop's opener, first in PATH: it writes each argument on a line of its
// own into a file beside itself.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ScratchPath("bin");
        log_ = folder_ + "/opened";
        // The script renames its finished output into place, so a poll sees either no log or the
        // whole argument list, never half of it.
        WriteFileBytes(folder_ + "/xdg-open",
                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                       "mv \"$0.tmp\" \"" + log_ + "\"\n");
        ::chmod((folder_ + "/xdg-open").c_str(), 0755);
        // The old PATH stays behind the new folder because the script itself needs mv from it.
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (folder_ + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }

    // What the opener received; empty when it did not run within a few seconds.
    std::string Opened() {
        // 300 rounds of 10 ms give the opener about three seconds.
        for (int i = 0; i < 300; ++i) {
            const std::string text = ReadFileBytes(log_);
            // Deleting the log makes the next call wait for a new run instead of reading this one
            // again.
            if (!text.empty()) {
                ::unlink(log_.c_str());
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    std::string folder_;
    std::string log_;
};

TEST_F(FakeOpener, DocumentsGoAsOneAbsolutePathArgument) {
    // The leading dash, the spaces, "$(...)" and ";" would each change the meaning if the name
    // passed through a shell or were taken as an option.
    const std::string doc = ScratchPath("docs") + "/-rf $(touch x); a.jpg";
    WriteFileBytes(doc, "jpeg");
    ASSERT_EQ(::chdir(test::Folders().scratch.c_str()), 0);
    EXPECT_TRUE(OpenDocument("docs/-rf $(touch x); a.jpg"));
    EXPECT_EQ(Opened(), doc + "\n");
    EXPECT_FALSE(OpenDocument(test::Folders().scratch + "/missing.jpg"));

    // The answer is a number in a handle's type; above 32 means success.
    EXPECT_GT(reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, "open", doc.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
    EXPECT_EQ(Opened(), doc + "\n");
}

TEST_F(FakeOpener, OnlyWebAddressesAreOpenedAsAddresses) {
    struct Case {
        const char* verb;
        const char* file;
        std::intptr_t answer;  // 0: success, above 32
        // Null for refused cases, where it is not read.
        const char* opened;
    };
    const Case cases[] = {
        {"open", "https://example.org/a?b=c", 0, "https://example.org/a?b=c\n"},
        {nullptr, "HTTP://example.org", 0, "HTTP://example.org\n"},
        {"open", "www.example.org", 0, "http://www.example.org\n"},
        {"open", "file:///etc/passwd", SE_ERR_ACCESSDENIED, nullptr},
        {"open", "javascript:alert(1)", SE_ERR_ACCESSDENIED, nullptr},
        {"open", "https://exa mple.org", SE_ERR_ACCESSDENIED, nullptr},
        {"open", "https:///path-only", SE_ERR_ACCESSDENIED, nullptr},
        {"edit", "https://example.org", SE_ERR_NOASSOC, nullptr},
        {"open", "/no/such/file.jpg", SE_ERR_FNF, nullptr},
        {"open", "", SE_ERR_FNF, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto answer = reinterpret_cast<std::intptr_t>(
            ShellExecute(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL));
        if (c.answer == 0) {
            EXPECT_GT(answer, 32);
            EXPECT_EQ(Opened(), c.opened);
        } else {
            EXPECT_EQ(answer, c.answer);
        }
    }
    // Each success consumed its log above, so text here would come from a refused case.
    EXPECT_TRUE(ReadFileBytes(log_).empty());
}

// An opener planted in the folder the program runs in is never started, also when PATH ends in
// ":" (which names the current folder) and no other opener is found.
TEST_F(FakeOpener, AnOpenerInTheCurrentFolderIsNeverStarted) {
    const std::string doc = ScratchPath("docs/a.jpg");
    WriteFileBytes(doc, "jpeg");
    const std::string oldPath = std::getenv("PATH");
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    // An empty entry at the end, start or middle means the current folder, as "." does; "bin" is a
    // relative entry too.
    for (const char* path : {"/nonexistent:", ":/nonexistent", "/nonexistent::/nonexistent2", ".", "bin"}) {
        SCOPED_TRACE(path);
        ::setenv("PATH", path, 1);
        EXPECT_FALSE(OpenDocument(doc));
        EXPECT_FALSE(OpenWebAddress("https://example.org/"));
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(Opened(), "") << "the planted opener ran";
    // Found through an absolute entry, the same program does run.
    ::setenv("PATH", (":" + folder_ + ":" + oldPath).c_str(), 1);
    EXPECT_TRUE(OpenDocument(doc));
    EXPECT_EQ(Opened(), doc + "\n");
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(FakeOpener, ProgramsStartWithTheirArgumentVector) {
    EXPECT_TRUE(LaunchProgram(folder_ + "/xdg-open", {"-a", "two words", ""}));
    // The empty third argument still arrives, as the empty last line.
    EXPECT_EQ(Opened(), "-a\ntwo words\n\n");
    EXPECT_FALSE(LaunchProgram(folder_ + "/missing-program", {}));
    EXPECT_FALSE(LaunchProgram("", {}));
}

}  // namespace
}  // namespace kovanta
