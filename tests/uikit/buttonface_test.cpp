// Button faces: the face each state shows, a face cut from a skin element, nine-slice copies
// with clamped margins, and the key colour left transparent.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/skinmngr.h"
#include "uikit/buttonface.h"

namespace {

using namespace kovanta;
using kovanta::test::DrawToImage;
using kovanta::test::PixelAt;

// The rows pin an order of precedence. The pressed look is asked first and beats both focus and
// disabled. Then comes focus, where a selected item is pressed, a hovered one takes the hover face
// and the rest the focused face; then disabled, and hover last. So selection counts only together
// with focus, and a focused disabled item is not greyed.
TEST(ButtonFace, ChoiceFollowsPressedLookFocusDisabledAndHover) {
    struct Case {
        const char* name;
        BOOL pressed;
        UINT state;
        BOOL hover;
        int face;
        bool grey, shifted;
    };
    const Case cases[] = {
        {"normal", FALSE, 0, FALSE, kFaceNormal, false, false},
        {"hover", FALSE, 0, TRUE, kFaceHover, false, false},
        {"focused", FALSE, kItemFocus, FALSE, kFaceFocused, false, false},
        {"focused and hovered", FALSE, kItemFocus, TRUE, kFaceHover, false, false},
        {"focused and selected", FALSE, kItemFocus | kItemSelected, TRUE, kFacePressed, false,
         true},
        {"selected without focus", FALSE, kItemSelected, FALSE, kFaceNormal, false, false},
        {"disabled", FALSE, kItemDisabled, TRUE, kFaceDisabled, true, false},
        {"pressed look wins over disabled", TRUE, kItemDisabled, FALSE, kFacePressed, false, true},
        {"pressed look wins over focus", TRUE, kItemFocus, TRUE, kFacePressed, false, true},
        {"focus before disabled", FALSE, kItemFocus | kItemDisabled, FALSE, kFaceFocused, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceChoice got = ChooseButtonFace(c.pressed, c.state, c.hover);
        EXPECT_EQ(got.face, c.face);
        EXPECT_EQ(got.grey, c.grey);
        EXPECT_EQ(got.shifted, c.shifted);
    }
}

// The reference is the whole element drawn once as a strip; each face drawn alone must equal the
// part of it that starts at face times width. With faces 18 wide, face 2 is compared from x 36 on.
TEST(ButtonFace, SkinFaceIsCutFromTheElementAtFaceTimesWidth) {
    ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
    RECT r{};
    ASSERT_TRUE(g_skinMngr.GetElementRect(CString("IDB_DIALOG_BUTTON_CLOSE"), &r));
    const int fw = (r.right - r.left) / kButtonFaceCount;
    const int fh = r.bottom - r.top;
    ASSERT_EQ(fw, 18);
    const QImage strip = DrawToImage(r.right - r.left, fh, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_DIALOG_BUTTON_CLOSE"), 0, 0);
    });
    for (int face = 0; face < kButtonFaceCount; ++face) {
        const QImage drawn = DrawToImage(fw, fh, [&](CDC* dc) {
            DrawSkinFace(dc, CString("IDB_DIALOG_BUTTON_CLOSE"), fw, fh, face, CRect(0, 0, fw, fh));
        });
        for (int y = 0; y < fh; y += 3)
            for (int x = 0; x < fw; x += 3)
                ASSERT_EQ(PixelAt(drawn, x, y), PixelAt(strip, face * fw + x, y))
                    << face << " " << x << "," << y;
    }
    // Out of range faces and an empty name draw nothing.
    for (int face : {-1, 5}) {
        // 0x102030 is the ground DrawToImage leaves where nothing is painted, so finding it at the
        // centre shows that the face was refused and not taken from beyond the strip.
        const QImage none = DrawToImage(fw, fh, [&](CDC* dc) {
            DrawSkinFace(dc, CString("IDB_DIALOG_BUTTON_CLOSE"), fw, fh, face, CRect(0, 0, fw, fh));
        });
        EXPECT_EQ(PixelAt(none, fw / 2, fh / 2), 0x102030u);
    }
    const QImage unnamed = DrawToImage(
        fw, fh, [&](CDC* dc) { DrawSkinFace(dc, CString(), fw, fh, 0, CRect(0, 0, fw, fh)); });
    EXPECT_EQ(PixelAt(unnamed, 1, 1), 0x102030u);
}

// Face 2 starts at 2 x 60 = 120 in the strip. Its right margin of 8 is read from 120 + 60 - 8 =
// 172 and lands at 90 - 8 = 82, so the middle, 172 - 135 = 37 wide in the strip, is stretched over
// 82 - 15 = 67 in the button. Vertically the 9 rows between the margins shrink to 3.
TEST(ButtonFace, NineSliceKeepsCornersAndStretchesTheRest) {
    // A 90 x 24 button from a strip of five 60 x 30 faces, margins top 15, bottom 6, left 15,
    // right 8: corners of 15 x 15, 15 x 6, 8 x 15 and 8 x 6.
    const auto copies = NineSlice(2, 60, 30, 90, 24, {15, 6, 15, 8});
    // The order is part of the check: top-left, bottom-left, top-right and bottom-right corners,
    // then centre, top, bottom, left and right.
    const CRect expectedDst[9] = {
        CRect(0, 0, 15, 15),   CRect(0, 18, 15, 24),  CRect(82, 0, 90, 15),
        CRect(82, 18, 90, 24), CRect(15, 15, 82, 18), CRect(15, 0, 82, 15),
        CRect(15, 18, 82, 24), CRect(0, 15, 15, 18),  CRect(82, 15, 90, 18)};
    const CRect expectedSrc[9] = {
        CRect(120, 0, 135, 15),  CRect(120, 24, 135, 30), CRect(172, 0, 180, 15),
        CRect(172, 24, 180, 30), CRect(135, 15, 172, 24), CRect(135, 0, 172, 15),
        CRect(135, 24, 172, 30), CRect(120, 15, 135, 24), CRect(172, 15, 180, 24)};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(copies[i].dst.EqualRect(&expectedDst[i]));
        EXPECT_TRUE(copies[i].src.EqualRect(&expectedSrc[i]));
        EXPECT_EQ(copies[i].stretch, i >= 4);
    }
}

// A negative margin becomes 0, and a pair too large for the smaller of face and button is cut
// back. Left and right 30 on a button 40 wide become 20 and 20, which leaves a middle of width 0;
// top and bottom 20 on a face 30 high become 15 and 15, although the button is 50 high.
TEST(ButtonFace, MarginsAreClampedSoNoSizeIsNegative) {
    struct Case {
        const char* name;
        FaceMargins in;
        int fw, fh, cw, ch;
        FaceMargins out;
    };
    const Case cases[] = {
        {"fit", {15, 6, 15, 8}, 60, 30, 90, 24, {15, 6, 15, 8}},
        {"wider than the button", {4, 4, 30, 30}, 60, 30, 40, 20, {4, 4, 20, 20}},
        {"taller than the face", {20, 20, 2, 2}, 60, 30, 90, 50, {15, 15, 2, 2}},
        {"negative margins", {-3, 5, -1, 7}, 60, 30, 90, 24, {0, 5, 0, 7}},
        {"button of zero size", {8, 8, 8, 17}, 60, 30, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceMargins got = ClampMargins(c.in, c.fw, c.fh, c.cw, c.ch);
        EXPECT_EQ(got.top, c.out.top);
        EXPECT_EQ(got.bottom, c.out.bottom);
        EXPECT_EQ(got.left, c.out.left);
        EXPECT_EQ(got.right, c.out.right);
        // NineSlice gets the margins as given, not the clamped ones, so it must clamp for itself
        // to keep these sizes from going below 0. A size of exactly 0 is allowed.
        for (const SliceCopy& copy : NineSlice(1, c.fw, c.fh, c.cw, c.ch, c.in)) {
            EXPECT_GE(copy.dst.Width(), 0);
            EXPECT_GE(copy.dst.Height(), 0);
            EXPECT_GE(copy.src.Width(), 0);
            EXPECT_GE(copy.src.Height(), 0);
        }
    }
}

// A strip of two 20 x 10 faces: face 1 is red with a magenta (key) centre and a green corner.
QImage MakeStrip() {
    QImage strip(40, 10, QImage::Format_RGB32);
    // Face 0 is blue, a colour no check expects, so a cut from the wrong face would show.
    strip.fill(0xFF0000FF);
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x) strip.setPixel(x, y, 0xFFFF0000);
    for (int y = 3; y < 7; ++y)
        for (int x = 26; x < 34; ++x) strip.setPixel(x, y, 0xFFFF00FF);
    for (int y = 0; y < 3; ++y)
        for (int x = 20; x < 23; ++x) strip.setPixel(x, y, 0xFF00FF00);
    return strip;
}

// With margins of 3, the 14 middle columns of the face are spread over 54 in the button and the 4
// middle rows over 24. The key centre, face columns 6 to 13, therefore lands on about columns 15
// to 45, which takes in x 30 but not x 5.
TEST(ButtonFace, CutFaceScalesToTheButtonAndKeyPixelsStayTransparent) {
    const QImage stripImage = MakeStrip();
    CBitmap stripBitmap;
    stripBitmap.Attach(kovanta::CreateBitmapFromImage(stripImage));
    const QImage out = DrawToImage(60, 30, [&](CDC* dc) {
        CDC strip;
        ASSERT_TRUE(strip.CreateCompatibleDC(dc));
        CBitmap* old = strip.SelectObject(&stripBitmap);
        CBitmap face;
        ASSERT_TRUE(CutStripFace(dc, &strip, 40, 10, 2, 1, 60, 30, {3, 3, 3, 3}, &face));
        strip.SelectObject(old);
        DrawKeyedFace(dc, &face, 60, 30, 0xFF00FF);
    });
    EXPECT_EQ(PixelAt(out, 0, 0), 0x00FF00u);  // the corner kept one to one
    EXPECT_EQ(PixelAt(out, 2, 2), 0x00FF00u);
    EXPECT_EQ(PixelAt(out, 3, 3), 0xFF0000u);  // just past the corner
    EXPECT_EQ(PixelAt(out, 59, 29), 0xFF0000u);
    EXPECT_EQ(PixelAt(out, 30, 15), 0x102030u);  // the key shows what lay below
    EXPECT_EQ(PixelAt(out, 5, 15), 0xFF0000u);
}

}  // namespace
