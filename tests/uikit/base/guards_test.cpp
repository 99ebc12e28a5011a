// The memory and graphics-resource guards: exact thresholds, and the refusal shown by the memory
// guard alone.
#include "uikit/base/guards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/messagebox.h"

namespace {

// Records the message boxes shown while it lives.
class RecordedBoxes {
public:
    RecordedBoxes() {
        kovanta::ui::SetMessageBoxHandler(
            [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
                boxes.push_back(caption + "|" + text + "|" + std::to_string(type) +
                                (owner ? "|owned" : ""));
                return IDOK;
            });
    }
    ~RecordedBoxes() { kovanta::ui::SetMessageBoxHandler(nullptr); }
    std::vector<std::string> boxes;
};

TEST(MemoryGuard, ThresholdsInBytes) {
    struct Case {
        UINT megabytes;
        std::optional<std::uint64_t> available;
        bool enough;
    };
    const std::uint64_t mb = 1048576;
    const Case cases[] = {
        {0, 31457280, true},
        {0, 31457279, false},
        {2, 2097152, true},
        {2, 2097151, false},
        {30, 30 * mb, true},
        {0, 0, false},
        {4096, 4096 * mb, true},
        {4096, 4096 * mb - 1, false},
        {0xFFFFFFFF, 0xFFFFFFFFull * mb, true},
        {0xFFFFFFFF, 0xFFFFFFFFull * mb - 1, false},
        {0, std::nullopt, true},  // unknown: the program runs
    };
    RecordedBoxes host;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.megabytes << " MB, "
                     << (c.available ? std::to_string(*c.available) : "unknown"));
        host.boxes.clear();
        EXPECT_EQ(CheckAvailableMemory(c.megabytes, c.available), c.enough ? TRUE : FALSE);
        if (c.enough)
            EXPECT_TRUE(host.boxes.empty());
        else
            EXPECT_EQ(host.boxes,
                      std::vector<std::string>{
                          "Error|Not enough memory is available to run application.|16"});
    }
    EXPECT_EQ(RequiredMemoryBytes(0), 31457280u);
    EXPECT_EQ(RequiredMemoryBytes(2), 2097152u);
}

TEST(MemoryGuard, ThisMachineHasTheMemoryToRun) {
    // Any machine that runs the tests has the default 30 MB available (a count in the wrong unit,
    // kilobytes taken for bytes, would fall short of it).
    RecordedBoxes host;
    EXPECT_TRUE(CheckAvailableMemory(0));
    EXPECT_TRUE(host.boxes.empty());
}

TEST(ResourceGuard, ThresholdsPerUse) {
    struct Case {
        ResourceUse use;
        WORD passes;  // the least percentage that passes
    };
    for (const Case& c : {Case{ResourceUse::kStartup, 20}, Case{ResourceUse::kDialog, 15},
                          Case{ResourceUse::kMessageBox, 5}}) {
        SCOPED_TRACE(c.passes);
        EXPECT_EQ(ResourceThreshold(c.use), c.passes);
        EXPECT_TRUE(EnoughResources(c.passes, c.use));
        EXPECT_FALSE(EnoughResources(WORD(c.passes - 1), c.use));
        EXPECT_FALSE(EnoughResources(0, c.use));
        EXPECT_TRUE(EnoughResources(100, c.use));
        // The probe's answer passes every use.
        EXPECT_TRUE(EnoughResources(GetFreeResourcesPercent(GFSR_GDIRESOURCES), c.use));
    }
    EXPECT_EQ(GetFreeResourcesPercent(GFSR_GDIRESOURCES), 99);
}

}  // namespace
