// The folder-properties window and the count behind it: what is counted (links and other
// volumes are not entered), that the window's lines follow the count off the user-interface
// thread, and that closing the window ends the count.
#include "uikit/foldercounter.h"
#include "uikit/folderpropertiesdlg.h"

#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kovanta::test {
namespace {

namespace fs = std::filesystem;

// photos/a.jpg (3 bytes), photos/trip/b.jpg (5), photos/trip/day1/ (empty), photos/link -> /
std::string MakeTree() {
    const std::string root = ScratchPath("photos");
    fs::create_directories(root + "/trip/day1");
    WriteFileBytes(root + "/a.jpg", "abc");
    WriteFileBytes(root + "/trip/b.jpg", "12345");
    EXPECT_EQ(::symlink("/", (root + "/link").c_str()), 0);
    return root;
}

TEST(FolderCounter, CountsFilesFoldersAndBytesWithoutFollowingLinks) {
    const std::string root = MakeTree();
    const std::atomic<bool> stop{false};
    const FolderCounter::Totals totals = FolderCounter::Count(root, stop);
    EXPECT_EQ(totals.folders, 2u);
    EXPECT_EQ(totals.files, 3u);  // the link counts as a file of its own size
    EXPECT_EQ(totals.bytes, 3u + 5u + fs::read_symlink(root + "/link").string().size());
    EXPECT_TRUE(totals.done);

    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(FolderCounter::Count(root, stopped).done);
    EXPECT_EQ(FolderCounter::Count(root + "/missing", stop).files, 0u);
}

TEST(FolderCounter, CountsOnItsThreadAndStops) {
    const std::string root = MakeTree();
    FolderCounter counter;
    counter.Start(root, nullptr, 0);
    for (int i = 0; i < 500 && !counter.Current().done; ++i) ::usleep(2000);
    EXPECT_TRUE(counter.Current().done);
    EXPECT_EQ(counter.Current().folders, 2u);
    counter.Stop();
    // A stop before the end leaves the count unfinished; starting again counts afresh.
    counter.Start(root, nullptr, 0);
    counter.Stop();
    counter.Start(root, nullptr, 0);
    for (int i = 0; i < 500 && !counter.Current().done; ++i) ::usleep(2000);
    EXPECT_EQ(counter.Current().files, 3u);
}

TEST(FolderProperties, SizeTexts) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1,023 bytes"},
        {1024, "1.0 KB (1,024 bytes)"},
        {1536, "1.5 KB (1,536 bytes)"},
        {1048576, "1.0 MB (1,048,576 bytes)"},
        {5368709120ull, "5.0 GB (5,368,709,120 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(CFolderPropertiesDlg::SizeText(c.bytes), c.text);
}

TEST(FolderProperties, TheWindowShowsTheFolderAndItsCount) {
    const std::string root = MakeTree();
    CFolderPropertiesDlg dialog(root, nullptr);
    std::string size, contains;
    AnswerWhenReady([&]() -> std::function<void()> {
        if (!dialog.GetSafeHwnd() || !dialog.Counter().Current().done) return nullptr;
        return [&] {
            // The posted totals may still be on their way to the window.
            PumpPending();
            size = dialog.LineText(CFolderPropertiesDlg::kSize);
            contains = dialog.LineText(CFolderPropertiesDlg::kContains);
            dialog.EndDialog(IDCANCEL);
        };
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.LineText(CFolderPropertiesDlg::kName), "photos");
    EXPECT_EQ(dialog.LineText(CFolderPropertiesDlg::kLocation), std::string(fs::path(root).parent_path()));
    EXPECT_FALSE(dialog.LineText(CFolderPropertiesDlg::kModified).empty());
    EXPECT_EQ(contains, "3 files, 2 folders");
    EXPECT_NE(size.find("bytes"), std::string::npos);
    EXPECT_EQ(size.find("counting"), std::string::npos);
}

// The name and location lines show a control character escaped; the folder is still counted.
TEST(FolderProperties, ControlCharactersInTheNameShowEscaped) {
    const std::string parent = ScratchPath("tab\there");
    const std::string folder = parent + "/two\nlines";
    fs::create_directories(folder);
    WriteFileBytes(folder + "/a.jpg", "abc");
    CFolderPropertiesDlg dialog(folder, nullptr);
    EXPECT_EQ(dialog.LineText(CFolderPropertiesDlg::kName), "two\\nlines");
    EXPECT_EQ(dialog.LineText(CFolderPropertiesDlg::kLocation),
              std::string(fs::path(parent).parent_path()) + "/tab\\there");
    // The window counts the true folder, not the name shown.
    AnswerWhenReady([&]() -> std::function<void()> {
        if (!dialog.GetSafeHwnd() || !dialog.Counter().Current().done) return nullptr;
        return [&] { dialog.EndDialog(IDCANCEL); };
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.Counter().Current().files, 1u);
}

}  // namespace
}  // namespace kovanta::test
