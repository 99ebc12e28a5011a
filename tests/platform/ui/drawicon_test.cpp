// DrawIcon: an icon at the system's large icon size, whatever the size of its image.
#include <gtest/gtest.h>
#include <QtGui/QImage>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/icon.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

TEST(DrawIcon, DrawsAtTheLargeIconSize) {
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    const HICON icon = ui::CreateIconFromImage(red);
    ASSERT_NE(icon, nullptr);
    const int cx = ::GetSystemMetrics(SM_CXICON);
    const int cy = ::GetSystemMetrics(SM_CYICON);
    // The image must be smaller than the icon size, or the test would not show any scaling.
    ASSERT_GT(cx, 8);
    // The icon starts at 4, which leaves a margin of 4 pixels before it and 6 after it.
    const QImage drawn = DrawToImage(cx + 10, cy + 10, [&](CDC* dc) {
        EXPECT_TRUE(::DrawIcon(dc->m_hDC, 4, 4, icon));
        EXPECT_FALSE(::DrawIcon(dc->m_hDC, 4, 4, nullptr));
    });
    EXPECT_EQ(PixelAt(drawn, 4, 4), 0xFF0000u);
    EXPECT_EQ(PixelAt(drawn, 4 + cx - 1, 4 + cy - 1), 0xFF0000u);
    // The icon covers 4 to 4 + cx - 1, so this is the first pixel past its corner, still
    // background.
    EXPECT_EQ(PixelAt(drawn, 4 + cx, 4 + cy), 0x102030u);
    EXPECT_EQ(PixelAt(drawn, 3, 3), 0x102030u);
    ::DestroyIcon(icon);
}

}  // namespace
}  // namespace kovanta::test
