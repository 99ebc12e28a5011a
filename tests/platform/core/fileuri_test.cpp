/*
 * Checks that FileUriFromPath and PathFromFileUri undo each other, even for bytes that are not
 * valid UTF-8, and that the parser takes only file URIs naming an absolute path on this machine.
 */
#include "platform/core/fileuri.h"

#include <gtest/gtest.h>

namespace kovanta {
namespace {

TEST(FileUriTest, PathsSurviveTheRoundTripByteForByte) {
    const std::string paths[] = {"/", "/a b/c.jpg", "/\xE9t\xE9/\xFF\x01.png", "/100%/#?&=+;,",
                                 "/~user/a-b_c.d"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string uri = FileUriFromPath(path);
        // The space, '#', '?' and the raw high or control bytes must have been escaped. '%' is not
        // looked for, since every escape contains one.
        EXPECT_EQ(uri.find_first_of(" #?\xE9\xFF\x01"), std::string::npos);
        std::string back;
        ASSERT_TRUE(PathFromFileUri(uri, back));
        EXPECT_EQ(back, path);
    }
    EXPECT_EQ(FileUriFromPath("/a b/\xE9~"), "file:///a%20b/%E9~");
}

TEST(FileUriTest, OnlyLocalFileUrisGiveAPath) {
    struct Case {
        const char* uri;
        const char* path;  // null: refused
    };
    const Case cases[] = {
        {"file:///a/b", "/a/b"},
        {"FILE:///a", "/a"},
        {"file://localhost/a", "/a"},
        {"file://LocalHost/a", "/a"},
        {"file:/a%2Fb", "/a/b"},
        {"file://host/a", nullptr},
        {"file://localhostx/a", nullptr},
        {"file://", nullptr},
        {"file:a", nullptr},
        {"file:///a?query", nullptr},
        {"file:///a#part", nullptr},
        {"file:///a%2", nullptr},
        {"file:///a%zz", nullptr},
        {"file:///a%00b", nullptr},
        {"http://example.org/a", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        // A refused URI must leave the output alone, so this text has to come through unchanged in
        // the cases with a null path.
        std::string path = "untouched";
        EXPECT_EQ(PathFromFileUri(c.uri, path), c.path != nullptr);
        EXPECT_EQ(path, c.path ? c.path : "untouched");
    }
}

}  // namespace
}  // namespace kovanta
