// The bitmaps and icons the build draws into both programs' bundles: each reads as the classes
// that use it expect (24-bit bitmaps of the right size, the key colour exactly where nothing is
// drawn, icons with a transparent surround at the sizes asked for).
#include <gtest/gtest.h>
#include <QImage>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ids/kovanta.h"
#include "data/ids/toolkit.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"
#include "platform/ui/icon.h"
#include "tests/uikit/base/bundlecursors.h"
#include "uikit/base/dib.h"

namespace {

using kovanta::ResourceBundle;
using kovanta::ResourceType;

std::unique_ptr<ResourceBundle> Load(const std::string& module) {
    std::string error;
    auto bundle = ResourceBundle::FromFile(
        std::string(KOVANTA_DATA_BUNDLE_DIR) + "/" + module + ".enu", &error);
    EXPECT_TRUE(bundle) << error;
    return bundle;
}

struct BitmapCase {
    const char* module;
    UINT id;
    int width, height;
    int faces;          // faces side by side
    DWORD key;          // RGBQUAD of the keyed colour (blue low), or 0xFFFFFFFF for none
    bool solid = true;  // the drawing covers each face's centre (not so for ring-shaped arrows)
};

class BundleBitmapTest : public ::testing::TestWithParam<BitmapCase> {};

constexpr DWORD kMagenta = 0xFF00FF, kGrey = 0x646464, kMenuGrey = 0xC0C0C0, kNoKey = 0xFFFFFFFF;

INSTANTIATE_TEST_SUITE_P(
    Programs, BundleBitmapTest,
    ::testing::Values(BitmapCase{"kovanta", IDB_BUTTON_FACES, 300, 24, 5, kMagenta},
                      BitmapCase{"pictavo", IDB_BUTTON_FACES, 300, 24, 5, kMagenta},
                      BitmapCase{"kovanta", IDB_MSGBOX_WARNING, 32, 32, 1, kGrey},
                      BitmapCase{"kovanta", IDB_MSGBOX_ERROR, 32, 32, 1, kGrey},
                      BitmapCase{"kovanta", IDB_MSGBOX_INFORMATION, 32, 32, 1, kGrey},
                      BitmapCase{"pictavo", IDB_MSGBOX_QUESTION, 32, 32, 1, kGrey},
                      BitmapCase{"kovanta", IDB_YES_TO_ALL, 32, 32, 1, kNoKey},
                      BitmapCase{"kovanta", IDR_MENU_IMAGES, 160, 16, 10, kMenuGrey, false}),
    [](const auto& info) {
        return std::string(info.param.module) + "_" + std::to_string(info.param.id);
    });

TEST_P(BundleBitmapTest, ReadsAt24BitsWithTheKeyOnlyAroundTheDrawing) {
    const BitmapCase& c = GetParam();
    auto bundle = Load(c.module);
    ASSERT_TRUE(bundle);
    const auto bytes = bundle->Find(ResourceType::Bitmap, c.id);
    ASSERT_TRUE(bytes) << "bitmap " << c.id << " missing";
    CDib dib;
    ASSERT_NE(dib.Read(*bytes, TRUE), 0u);
    EXPECT_EQ(dib.GetWidth(), c.width);
    EXPECT_EQ(dib.GetHeight(), c.height);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biBitCount, 24);
    const int faceWidth = c.width / c.faces;
    for (int face = 0; face < c.faces; ++face) {
        SCOPED_TRACE(face);
        const int left = face * faceWidth, right = left + faceWidth - 1;
        const DWORD centre = dib.GetPixel(left + faceWidth / 2, c.height / 2) & 0xFFFFFF;
        if (c.solid) {
            EXPECT_NE(centre, c.key);
        }
        if (c.key == kNoKey) continue;
        int drawn = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = left; x <= right; ++x) drawn += (dib.GetPixel(x, y) & 0xFFFFFF) != c.key;
        EXPECT_GT(drawn, faceWidth * c.height / 5);
        for (const auto& [x, y] :
             {std::pair{left, 0}, {right, 0}, {left, c.height - 1}, {right, c.height - 1}})
            EXPECT_EQ(dib.GetPixel(x, y) & 0xFFFFFF, c.key) << x << "," << y;
    }
    // The key is only around the drawing: every keyed pixel joins the edge through keyed
    // pixels, so no hole inside a symbol or face lets the background through.
    if (c.key == kNoKey) return;
    std::vector<char> keyed(std::size_t(c.width * c.height)), reached(keyed.size());
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            keyed[std::size_t(y * c.width + x)] = (dib.GetPixel(x, y) & 0xFFFFFF) == c.key;
            const bool edge = x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1;
            if (edge && keyed[std::size_t(y * c.width + x)]) todo.emplace_back(x, y);
        }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
        const std::size_t i = std::size_t(y * c.width + x);
        if (!keyed[i] || reached[i]) continue;
        reached[i] = 1;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    EXPECT_EQ(keyed, reached);
}

// A tool bar's bitmap holds one image of the tool bar's size per button, side by side.
TEST(BundleToolbarTest, BitmapsHoldOneImagePerButton) {
    auto bundle = Load("kovanta");
    ASSERT_TRUE(bundle);
    for (const UINT id : {UINT(IDR_MAINFRAME), UINT(IDR_MENU_IMAGES)}) {
        SCOPED_TRACE(id);
        const auto toolbarBytes = bundle->Find(ResourceType::Toolbar, id);
        const auto bitmapBytes = bundle->Find(ResourceType::Bitmap, id);
        ASSERT_TRUE(toolbarBytes && bitmapBytes);
        const auto toolbar = kovanta::ReadToolbar(*toolbarBytes);
        ASSERT_TRUE(toolbar);
        int buttons = 0;
        for (const std::uint16_t command : toolbar->commands) buttons += command != 0;
        CDib dib;
        ASSERT_NE(dib.Read(*bitmapBytes, TRUE), 0u);
        EXPECT_EQ(dib.GetWidth(), buttons * toolbar->width);
        EXPECT_EQ(dib.GetHeight(), toolbar->height);
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biBitCount, 24);
    }
}

struct IconCase {
    const char* module;
    UINT id;
};

class BundleIconTest : public ::testing::TestWithParam<IconCase> {};

INSTANTIATE_TEST_SUITE_P(
    Programs, BundleIconTest,
    ::testing::Values(IconCase{"kovanta", IDR_MAINFRAME}, IconCase{"pictavo", IDR_MAINFRAME},
                      IconCase{"kovanta", IDI_LACK_GDI_RES}, IconCase{"pictavo", IDI_LACK_GDI_RES}),
    [](const auto& info) {
        return std::string(info.param.module) + "_" + std::to_string(info.param.id);
    });

TEST_P(BundleIconTest, HoldsSmallAndLargeImagesWithATransparentSurround) {
    auto bundle = Load(GetParam().module);
    ASSERT_TRUE(bundle);
    const auto bytes = bundle->Find(ResourceType::Icon, GetParam().id);
    ASSERT_TRUE(bytes);
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        const QImage image = kovanta::ui::ReadIconFile(*bytes, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size * 3 / 4)), 255);
    }
}

// The folder tree's drag cursors point with the arrow's tip; move and copy tell apart.
TEST(KovantaCursors, TheTreeDragCursorsPointWithTheArrowTip) {
    using kovanta::test::ExpectCursorArt;
    const QImage move = ExpectCursorArt({"kovanta", IDC_TREE_DRAG_MOVE, {0, 0}});
    const QImage copy = ExpectCursorArt({"kovanta", IDC_TREE_DRAG_COPY, {0, 0}});
    const QImage noDrop = ExpectCursorArt({"kovanta", IDC_TREE_DRAG_NO_DROP, {0, 0}});
    EXPECT_NE(move, copy);
    EXPECT_NE(move, noDrop);
    EXPECT_NE(copy, noDrop);
}

}  // namespace
