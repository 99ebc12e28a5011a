// The cursors the build draws into a program's bundle, checked as LoadCursor hands them out:
// 32 x 32 with the hot spot asked for on a drawn pixel, ink and a light fill (so that they show
// on dark and light pictures), a transparent surround.
#pragma once

#include <gtest/gtest.h>
#include <QImage>

#include <string>

#include "platform/res/resourceloader.h"
#include "platform/ui/icon.h"
#include "platform/ui/winapi.h"

namespace kovanta::test {

struct CursorArt {
    const char* module;
    UINT id;
    POINT hot;
};

// The program's installed-language bundle of the build.
inline HINSTANCE ProgramBundle(const std::string& module) {
    std::string error;
    HINSTANCE bundle = LoadResourceBundle(
        std::string(KOVANTA_DATA_BUNDLE_DIR) + "/" + module + ".enu", &error);
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
}

// The picture of the cursor, or a null image (with the failure reported).
inline QImage ExpectCursorArt(const CursorArt& c) {
    HINSTANCE bundle = ProgramBundle(c.module);
    if (!bundle) return {};
    const HCURSOR cursor = ::LoadCursor(bundle, MAKEINTRESOURCE(c.id));
    const QImage* image = ui::IconImage(cursor);
    POINT hot{-1, -1};
    EXPECT_TRUE(cursor && image && ui::CursorHotSpot(cursor, &hot)) << "cursor " << c.id;
    if (!image) return {};
    EXPECT_EQ(image->size(), QSize(32, 32));
    EXPECT_EQ(hot.x, c.hot.x);
    EXPECT_EQ(hot.y, c.hot.y);
    const QImage art = image->convertToFormat(QImage::Format_ARGB32);
    if (art.size() != QSize(32, 32)) return {};
    EXPECT_GT(qAlpha(art.pixel(c.hot.x, c.hot.y)), 0) << "the pixel that points is drawn";
    EXPECT_EQ(qAlpha(art.pixel(31, 0)), 0) << "the surround is transparent";
    int opaque = 0, ink = 0, fill = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = art.pixel(x, y);
            if (qAlpha(p) < 250) continue;
            ++opaque;
            ink += qGray(p) < 64;
            fill += qGray(p) > 192;
        }
    EXPECT_GT(opaque, 32 * 32 / 10);
    EXPECT_LT(opaque, 32 * 32 * 3 / 4);
    EXPECT_GT(ink, 20) << "an outline in ink";
    EXPECT_GT(fill, 20) << "a light fill";
    return art;
}

}  // namespace kovanta::test
