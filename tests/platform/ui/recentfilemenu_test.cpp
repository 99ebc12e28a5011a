// The recent-file entries of a File menu: their texts, numbered and shortened to fit.
#include "platform/ui/recentfilemenu.h"

#include <gtest/gtest.h>

#include <string>

namespace kovanta::ui {
namespace {

TEST(RecentFileMenu, PathsAreShortenedByCharactersKeepingTheEnd) {
    const std::string umlauts = "/fotos/\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC/\xC3\xA4.abm";  // 17 chars
    struct Case {
        std::string path;
        size_t max;
        std::string expected;
    } cases[] = {
        {"/home/u/a.abm", 30, "/home/u/a.abm"},
        {"/home/user/Pictures/albums/summer/trip.abm", 30, "/.../albums/summer/trip.abm"},
        {"/home/user/Pictures/albums/summer/trip.abm", 20, "/.../summer/trip.abm"},
        // Not even "/.../" and the name fit: the name alone, cut.
        {"/home/user/a-very-long-album-name-indeed.abm", 20, "a-very-long-album-na"},
        {"albums/summer/a-long-name.abm", 20, ".../a-long-name.abm"},
        // Characters count, not bytes: 17 characters fit although they are 22 bytes.
        {umlauts, 17, umlauts},
        {umlauts, 16, "/.../\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC/\xC3\xA4.abm"},
        {umlauts, 14, "/.../\xC3\xA4.abm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviatePath(c.path, c.max), c.expected) << c.path << " in " << c.max;
}

TEST(RecentFileMenu, EntriesAreNumberedAndKeepTheirAmpersands) {
    struct Case {
        int index;
        std::string path, expected;
    } cases[] = {
        {0, "/a/b.abm", "&1 /a/b.abm"},           {8, "/a/b.abm", "&9 /a/b.abm"},
        {9, "/a/b.abm", "1&0 /a/b.abm"},          {10, "/a/b.abm", "11 /a/b.abm"},
        {0, "/R&D/x&y.abm", "&1 /R&&D/x&&y.abm"},
        // A control character shows escaped, so that the entry stays one line.
        {1, "/a/two\nlines.abm", "&2 /a/two\\nlines.abm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileMenuText(c.index, c.path), c.expected) << c.index << " " << c.path;
}

}  // namespace
}  // namespace kovanta::ui
