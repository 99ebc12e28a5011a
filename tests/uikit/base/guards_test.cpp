// The memory and graphics-resource guards: exact thresholds, and the refusal shown by the memory
// guard alone.
#include "uikit/base/guards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uikit/base/toolkithost.h"

namespace {

class RecordingHost : public kovanta::ToolkitHost {
public:
    bool SetApplicationName(const CString&) override { return true; }
    HWND MainWindow() override { return reinterpret_cast<HWND>(std::uintptr_t(1)); }
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        boxes.push_back(std::string(caption) + "|" + std::string(text) + "|" +
                        std::to_string(type) + (owner ? "|owned" : ""));
        return 1;
    }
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
    RecordingHost host;
    kovanta::SetToolkitHost(&host);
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
    kovanta::SetToolkitHost(nullptr);
    EXPECT_EQ(RequiredMemoryBytes(0), 31457280u);
    EXPECT_EQ(RequiredMemoryBytes(2), 2097152u);
}

TEST(MemoryGuard, ThisMachineHasTheMemoryToRun) {
    // The machine running the tests has at least 2 MB available.
    RecordingHost host;
    kovanta::SetToolkitHost(&host);
    EXPECT_TRUE(CheckAvailableMemory(2));
    EXPECT_TRUE(host.boxes.empty());
    kovanta::SetToolkitHost(nullptr);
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
