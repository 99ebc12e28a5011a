// The editor's command line and the image view's zoom arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editorcommandline.h"
#include "editor/zoomsteps.h"

namespace {

using kovanta::editor::StartMode;

TEST(EditorCommandLine, OptionsFilesAndTheStartMode) {
    const struct {
        std::vector<std::string> args;
        std::string file;
        StartMode mode;
    } cases[] = {
        {{}, "", StartMode::kEmpty},
        {{"-a"}, "", StartMode::kEmpty},  // no file: empty, not album mode
        {{"/home/u/a.jpg"}, "/home/u/a.jpg", StartMode::kImage},  // an absolute path is a file
        {{"-a", "/p/a.jpg"}, "/p/a.jpg", StartMode::kAlbum},
        {{"/p/a.jpg", "-a"}, "/p/a.jpg", StartMode::kAlbum},
        {{"-a", "-i", "/p/a.jpg"}, "/p/a.jpg", StartMode::kImage},  // "-i" wins
        {{"-A", "/p/a.jpg"}, "/p/a.jpg", StartMode::kImage},  // options are case-sensitive
        {{"-x", "rel/b.png", "/p/c.png"}, "rel/b.png", StartMode::kImage},  // the first file
        {{"-a", "--", "-odd.jpg"}, "-odd.jpg", StartMode::kAlbum},  // "--" ends the options
        {{"-"}, "-", StartMode::kImage},
    };
    for (const auto& c : cases) {
        const auto line = kovanta::editor::ParseEditorCommandLine(c.args);
        EXPECT_EQ(line.file, c.file) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.Mode(), c.mode) << ::testing::PrintToString(c.args);
    }
}

TEST(ZoomSteps, TheLadderUpAndDown) {
    using kovanta::editor::ZoomInStep;
    using kovanta::editor::ZoomOutStep;
    std::vector<double> up{100};
    while (up.back() < 600) up.push_back(ZoomInStep(up.back()));
    EXPECT_EQ(up, (std::vector<double>{100, 200, 300, 400, 600}));
    std::vector<double> down{100};
    while (down.back() > 8) down.push_back(ZoomOutStep(down.back()));
    EXPECT_EQ(down, (std::vector<double>{100, 64, 32, 16, 8}));
    EXPECT_EQ(ZoomOutStep(8), 8);
    // A fitted zoom joins the ladder at its next step.
    const struct { double zoom, in, out; } cases[] = {
        {450, 600, 400}, {250, 350, 150}, {80, 100, 64}, {40, 80, 20}, {5, 10, 8}, {1, 2, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomInStep(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(ZoomOutStep(c.zoom), c.out) << c.zoom;
    }
}

TEST(ZoomSteps, AFittedPictureTouchesTheLimitingEdgeExactly) {
    using kovanta::editor::FittedSize;
    const struct { int w, h, cw, ch; LONG ex, ey; } cases[] = {
        {1, 1, 300, 200, 200, 200},       // limited by the height
        {4000, 1000, 400, 300, 400, 100},  // by the width
        {2, 4, 10, 10, 5, 10},
        {15000, 10, 100, 100, 100, 0},     // below 1 % the zoom stays 1 %; the width still fills
        {1000, 1000, 5, 5, 10, 10},        // a tiny window: zoom exactly 1 %
    };
    for (const auto& c : cases) {
        const SIZE s = FittedSize(c.w, c.h, c.cw, c.ch);
        EXPECT_EQ(s.cx, c.ex) << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch;
        EXPECT_EQ(s.cy, c.ey) << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch;
    }
    EXPECT_EQ(kovanta::editor::FitZoom(1000, 1000, 5, 5), 1.0);
    EXPECT_EQ(kovanta::editor::ZoomedSize(333, 100, 64).cx, 213);
    EXPECT_EQ(kovanta::editor::RoundHalfAway(2.5), 3);
    EXPECT_EQ(kovanta::editor::RoundHalfAway(-2.5), -3);
}

}  // namespace
