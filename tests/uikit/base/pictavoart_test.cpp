// Pictavo's drawn resources: the image view's cursors and the Image Size dialog's link bitmap.
#include <gtest/gtest.h>
#include <QImage>

#include "data/ids/pictavo.h"
#include "platform/res/resourcebundle.h"
#include "tests/uikit/base/bundlecursors.h"
#include "uikit/base/dib.h"

namespace kovanta::test {
namespace {

TEST(PictavoCursors, EachIsDrawnWithItsHotSpotAndTheirPairsDiffer) {
    const QImage zoomIn = ExpectCursorArt({"pictavo", IDC_ZOOM_IN, {11, 11}});
    const QImage zoomOut = ExpectCursorArt({"pictavo", IDC_ZOOM_OUT, {11, 11}});
    const QImage hand = ExpectCursorArt({"pictavo", IDC_HAND_MOVE, {16, 16}});
    const QImage grab = ExpectCursorArt({"pictavo", IDC_HAND_GRAB, {16, 16}});
    EXPECT_NE(zoomIn, zoomOut);
    EXPECT_NE(hand, grab);
    EXPECT_NE(hand, zoomIn);
}

// The link picture: the key colour of its top-left pixel around a bracket and chain drawn in
// the glyph colour from its 13th column on; the columns before stay keyed.
TEST(PictavoLinkBitmap, KeysOutItsSurroundAndDrawsTheBracketOnTheRight) {
    std::string error;
    auto bundle = ResourceBundle::FromFile(std::string(KOVANTA_DATA_BUNDLE_DIR) + "/pictavo.enu",
                                           &error);
    ASSERT_TRUE(bundle) << error;
    const auto bytes = bundle->Find(ResourceType::Bitmap, IDB_SIZE_LINK);
    ASSERT_TRUE(bytes);
    CDib dib;
    ASSERT_NE(dib.Read(*bytes, TRUE), 0u);
    ASSERT_EQ(dib.GetWidth(), 30);
    ASSERT_EQ(dib.GetHeight(), 32);
    const DWORD key = dib.GetPixel(0, 0) & 0xFFFFFF;
    EXPECT_EQ(key, 0xFF00FFu);
    int drawn = 0, left = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool ink = (dib.GetPixel(x, y) & 0xFFFFFF) != key;
            drawn += ink;
            if (ink && x < 12) ++left;
        }
    EXPECT_GT(drawn, 60);
    EXPECT_EQ(left, 0) << "nothing over the unit lists' edge";
    // Both rows are reached: the bracket's stubs at the top and bottom rows.
    EXPECT_NE(dib.GetPixel(16, 1) & 0xFFFFFF, key);
    EXPECT_NE(dib.GetPixel(16, 30) & 0xFFFFFF, key);
}

}  // namespace
}  // namespace kovanta::test
