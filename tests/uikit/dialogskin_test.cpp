// The dialogs' skin: close button squares, the caption strip that drags the window, edge runs
// of the inner panel, the composed picture, size limits, and the guard that keeps a skinned
// dialog from opening when resources are short.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/messagebox.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dialogguard.h"
#include "uikit/dialogskin.h"
#include "uikit/sizelimits.h"

namespace {

using kovanta::test::DrawToImage;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::PixelAt;
using kovanta::test::RgbOf;
using Piece = CDialogSkin::Piece;

// The expected square is 18 pixels wide and centred in a caption that starts two pixels down, so
// its top is 2 + (caption - 18) / 2 with the fraction dropped. The gap to the right edge equals
// that top. For width 300 and caption 25, 7 / 2 gives 3, the top is 5 and the right edge is 300 -
// 5 = 295.
TEST(DialogSkin, CloseButtonSitsTwoPixelsInsideTheCaptionEnd) {
    struct Case {
        int width, caption;
        CRect plain, resizable;
    };
    // Each resizable rectangle is the plain one moved two pixels right and two up, since that
    // picture has its caption at the client origin, without a two pixel border around it: (279, 3)
    // becomes (281, 1).
    const Case cases[] = {
        {300, 20, CRect(279, 3, 297, 21), CRect(281, 1, 299, 19)},
        {300, 30, CRect(274, 8, 292, 26), CRect(276, 6, 294, 24)},
        {300, 25, CRect(277, 5, 295, 23), CRect(279, 3, 297, 21)},
        {120, 20, CRect(99, 3, 117, 21), CRect(101, 1, 119, 19)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.caption);
        EXPECT_TRUE(CDialogSkin::CloseButtonRect(c.width, c.caption).EqualRect(&c.plain));
        EXPECT_TRUE(
            CDialogSkin::ResizableCloseButtonRect(c.width, c.caption).EqualRect(&c.resizable));
        EXPECT_EQ(CDialogSkin::CloseButtonRect(c.width, c.caption).Width(), 18);
    }
}

// Both ranges are half-open. With the window's top at 50 and a caption of 20, rows 52 to 71 count
// and 72 does not; columns run from 100 to 399, so the right edge 400 is already outside. The
// points are in the same coordinates as the window rectangle, not relative to it.
TEST(DialogSkin, CaptionStripAnswersPointsBetweenTopPlusTwoAndCaptionPlusTwo) {
    const CRect window(100, 50, 400, 250);
    struct Case {
        int caption;
        POINT pt;
        bool inside;
    };
    // The last two rows use a caption of 40 to show that the lower bound moves with it: 50 + 40 +
    // 2 = 92 is the first row outside.
    const Case cases[] = {
        {20, {150, 52}, true},  {20, {150, 71}, true}, {20, {150, 51}, false},
        {20, {150, 72}, false}, {20, {100, 60}, true}, {20, {399, 60}, true},
        {20, {400, 60}, false}, {20, {99, 60}, false}, {40, {150, 91}, true},
        {40, {150, 92}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << " " << c.pt.x << "," << c.pt.y);
        EXPECT_EQ(CDialogSkin::InCaptionStrip(window, c.caption, c.pt), c.inside);
    }
}

TEST(DialogSkin, OnlyTheCloseButtonsNotificationEndsAResizableDialog) {
    // These handles are made-up numbers that belong to no window, so the check has to work by
    // comparing them alone.
    const HWND close = reinterpret_cast<HWND>(0x1001);
    const HWND other = reinterpret_cast<HWND>(0x2002);
    struct Case {
        const char* name;
        WPARAM wParam;
        HWND from;
        bool ends;
    };
    // Three things must match together: the low word 1111, the high word 2222 and the sender. Each
    // failing row breaks at least one of them; an ordinary click, with a high word of 0, must not
    // end the dialog.
    const Case cases[] = {
        {"close button, 1111/2222", MAKEWPARAM(1111, 2222), close, true},
        {"another child, 1111/2222", MAKEWPARAM(1111, 2222), other, false},
        {"no sender", MAKEWPARAM(1111, 2222), nullptr, false},
        {"close button, 1111/3333", MAKEWPARAM(1111, 3333), close, false},
        {"close button clicked", MAKEWPARAM(1001, 0), close, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            CDialogSkin::IsCloseNotification(c.wParam, reinterpret_cast<LPARAM>(c.from), close),
            c.ends);
    }
    // A null sender equals a null close button here, so comparing handles would not be enough:
    // without a button nothing may count as its notification.
    EXPECT_FALSE(CDialogSkin::IsCloseNotification(MAKEWPARAM(1111, 2222), 0, nullptr));
}

TEST(DialogSkin, CaptionHeightIsNeverBelowTwenty) {
    CDialogSkin skin;
    EXPECT_EQ(skin.GetCaptionHeight(), 20);
    // One skin object takes all the values in turn. Asking for -4 straight after 33 must give 20,
    // which shows that a low value is raised to the minimum rather than ignored in favour of the
    // previous height.
    for (auto [asked, kept] :
         std::vector<std::pair<int, int>>{{5, 20}, {20, 20}, {33, 33}, {-4, 20}}) {
        skin.SetCaptionHeight(asked);
        EXPECT_EQ(skin.GetCaptionHeight(), kept) << asked;
    }
}

// Pieces are {position, size} pairs. With closing -1 the last piece is the bare remainder and is
// left out when that is 0. With closing 1 the last piece is the remainder plus one, so it appears
// even after an exact multiple: length 19 with tile 8 gives 8, 8 and 3 + 1 = 4. A length of zero
// or less, or a tile of zero, gives no pieces at all.
TEST(DialogSkin, EdgeRunsTileWholePiecesThenTheRemainder) {
    struct Case {
        const char* name;
        int start, length, tile, closing;
        std::vector<Piece> pieces;
    };
    const std::vector<Case> cases = {
        {"exact multiple", 10, 24, 8, -1, {{10, 8}, {18, 8}, {26, 8}}},
        {"remainder", 10, 20, 8, -1, {{10, 8}, {18, 8}, {26, 4}}},
        {"shorter than a tile", 0, 5, 8, -1, {{0, 5}}},
        {"zero length", 0, 0, 8, -1, {}},
        {"negative length", 0, -7, 8, -1, {}},
        {"tile of zero", 0, 16, 0, -1, {}},
        {"bottom: exact multiple still closes", 9, 16, 8, 1, {{9, 8}, {17, 8}, {25, 1}}},
        {"bottom: remainder plus one", 9, 19, 8, 1, {{9, 8}, {17, 8}, {25, 4}}},
        {"bottom: zero length", 9, 0, 8, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDialogSkin::TileRun(c.start, c.length, c.tile, c.closing), c.pieces);
    }
}

TEST(DialogSkin, PanelStyleDefaultsAndApply) {
    const CButtonStyle defaults;
    EXPECT_EQ(defaults.mode, 0u);
    EXPECT_EQ(defaults.borderWidth, 1u);
    EXPECT_EQ(defaults.fill, 0xFFFFFFu);
    EXPECT_EQ(defaults.border, 0x969696u);
    EXPECT_EQ(defaults.margin, 10u);
    CDialogSkin skin;
    CButtonStyle style;
    style.mode = 2;
    style.width = 480;
    style.height = 425;
    style.border = 0x8C8C8C;
    style.margin = 8;
    // Apply is what hands the style to the skin; the getter must then answer the new values
    // instead of the defaults checked above.
    CButtonStyle::Apply(&skin, style);
    EXPECT_EQ(skin.GetPanelStyle().width, 480u);
    EXPECT_EQ(skin.GetPanelStyle().margin, 8u);
}

TEST(DialogSkin, DialogPictureHasFrameCaptionBodyAndPanels) {
    ASSERT_TRUE(LoadBuiltSkin());
    const QRgb frame = 0x0054E3;  // COLORREF 0xE35400: red 0, green 0x54, blue 0xE3
    const int W = 200, H = 150;
    CDialogSkin skin;
    COLORREF body = 0, caption = 0, line = 0;
    // The scratch image only supplies a device context for reading the colours. Taking them from
    // the loaded skin keeps the probes below valid when the skin's colours change.
    DrawToImage(8, 8, [&](CDC* dc) {
        ASSERT_TRUE(kovanta::SkinElementColor(dc, "IDB_DIALOG_BACKGROUND", &body));
        ASSERT_TRUE(kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION", &caption));
        ASSERT_TRUE(kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION_LINE", &line));
    });
    const QImage plain = DrawToImage(W, H, [&](CDC* dc) { skin.DrawDialog(dc, W, H); });
    struct Probe {
        const char* name;
        int x, y;
        QRgb expected;
    };
    const Probe probes[] = {
        {"outer border top-left", 0, 0, frame},
        {"outer border inner pixel", 1, 1, frame},
        {"outer border bottom", W / 2, H - 1, frame},
        {"right border", W - 1, H / 2, frame},
        {"caption strip", W / 2, 2 + 10, RgbOf(caption)},
        {"caption line", W / 2, 22, RgbOf(line)},
        {"body", W / 2, H - 3, RgbOf(body)},
        {"body under the line", 2, 23, RgbOf(body)},
    };
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(plain, p.x, p.y), p.expected) << p.name;

    // Mode 2: border colour ring around the fill.
    CButtonStyle style;
    style.mode = 2;
    style.width = 100;
    style.height = 60;
    style.borderWidth = 2;
    // Style colours are COLORREFs with red in the low byte, while the probes compare QRgb with red
    // in the high one. The border 0x0000FF is therefore expected as 0xFF0000; green reads the same
    // either way.
    style.fill = 0x00FF00;
    style.border = 0x0000FF;
    style.margin = 8;
    CButtonStyle::Apply(&skin, style);
    const QImage panel = DrawToImage(W, H, [&](CDC* dc) { skin.DrawDialog(dc, W, H); });
    // The panel starts at x = margin = 8 and y = caption + margin = 28. Its 100 by 60 size
    // includes the border, so the last pixel is (107, 87) and the fill starts two pixels in, at
    // (10, 30).
    EXPECT_EQ(PixelAt(panel, 8, 28), 0xFF0000u);    // border, red
    EXPECT_EQ(PixelAt(panel, 9, 29), 0xFF0000u);    // border is two wide
    EXPECT_EQ(PixelAt(panel, 10, 30), 0x00FF00u);   // fill
    EXPECT_EQ(PixelAt(panel, 107, 87), 0xFF0000u);  // last border pixel
    EXPECT_EQ(PixelAt(panel, 108, 88), RgbOf(body));  // outside the panel

    // Mode 1: the skin frame, its top-left corner at (10, C + 11).
    style = CButtonStyle();
    // The style was reset to its defaults first, so the size, colours and margin of the mode 2
    // panel do not carry over.
    style.mode = 1;
    CButtonStyle::Apply(&skin, style);
    const QImage framed = DrawToImage(W, H, [&](CDC* dc) { skin.DrawDialog(dc, W, H); });
    // The skin element drawn alone serves as the reference, so the frame is checked pixel by pixel
    // without writing its colours into the test.
    const QImage corner = DrawToImage(5, 5, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_DIALOG_FRAME_TOP_LEFT"), 0, 0);
    });
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(framed, 10 + x, 31 + y), PixelAt(corner, x, y)) << x << "," << y;
    const QImage bottomEdge = DrawToImage(8, 5, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_DIALOG_FRAME_BOTTOM"), 0, 0);
    });
    // The bottom edge lies H - 5 - 10 from the top and runs right up to the corner.
    EXPECT_EQ(PixelAt(framed, W - 16, H - 15), PixelAt(bottomEdge, 0, 0));
}

TEST(DialogSkin, ResizablePictureAndFrameRing) {
    ASSERT_TRUE(LoadBuiltSkin());
    const QRgb frame = 0x0054E3;
    const int W = 160, H = 120;
    // The constructor's argument becomes the caption font's height; the weight 700 is bold.
    CDialogSkin skin(18);
    EXPECT_EQ(skin.GetCaptionFont().GetHeight(), 18);
    EXPECT_EQ(skin.GetCaptionFont().GetWeight(), 700);
    COLORREF body = 0, caption = 0;
    DrawToImage(8, 8, [&](CDC* dc) {
        kovanta::SkinElementColor(dc, "IDB_DIALOG_BACKGROUND", &body);
        kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION", &caption);
    });
    const QImage client = DrawToImage(W, H, [&](CDC* dc) { skin.DrawResizable(dc, W, H); });
    EXPECT_EQ(PixelAt(client, 0, 0), RgbOf(caption));  // the caption reaches the client origin
    EXPECT_EQ(PixelAt(client, W / 2, H - 1), RgbOf(body));
    // The ring is two pixels wide, so W - 2 is the inner of its two right-hand columns. Pixel (2,
    // 2) must keep the colour the image had before drawing.
    const QImage ring = DrawToImage(W, H, [&](CDC* dc) { CDialogSkin::DrawFrameRing(dc, W, H); });
    EXPECT_EQ(PixelAt(ring, 0, 0), frame);
    EXPECT_EQ(PixelAt(ring, 1, H - 1), frame);
    EXPECT_EQ(PixelAt(ring, W - 2, 50), frame);
    EXPECT_EQ(PixelAt(ring, 2, 2), 0x102030u);  // inside the ring untouched
}

TEST(DialogSkin, CaptionTextIsDrawnOnlyWhenSet) {
    ASSERT_TRUE(LoadBuiltSkin());
    const int W = 200, H = 80;
    CDialogSkin skin;
    const QImage empty = DrawToImage(W, H, [&](CDC* dc) { skin.DrawDialog(dc, W, H); });
    skin.SetCaption("Error");
    const QImage titled = DrawToImage(W, H, [&](CDC* dc) { skin.DrawDialog(dc, W, H); });
    int white = 0;
    // The scanned area stays inside the caption and stops at column 177, just short of the close
    // button, which starts at 179 for this width. Its white pixels would otherwise be able to
    // count as text.
    for (int y = 4; y < 22; ++y)
        for (int x = 7; x < W - 22; ++x) {
            // Without a caption the whole area must be one flat colour, so whatever differs in the
            // titled picture comes from the text.
            EXPECT_EQ(PixelAt(empty, x, y), PixelAt(empty, 7, 4));
            if (PixelAt(titled, x, y) == 0xFFFFFF) ++white;
        }
    EXPECT_GT(white, 10);
}

TEST(SizeLimits, FillsOnlyTheLimitsThatAreSet) {
    // The members are, in order, reserved, maximised size, maximised position, minimum track size
    // and maximum track size. Every value differs from what the cases set, so a limit written to
    // the wrong member shows up.
    const MINMAXINFO system = {{0, 0}, {800, 600}, {-4, -4}, {10, 10}, {2000, 2000}};
    struct Case {
        const char* name;
        std::function<void(CSizeLimits&)> set;
        MINMAXINFO expected;
    };
    const std::vector<Case> cases = {
        {"nothing set", [](CSizeLimits&) {}, system},
        {"minimum",
         [](CSizeLimits& l) { l.SetMinTrackSize(CSize(300, 300)); },
         {{0, 0}, {800, 600}, {-4, -4}, {300, 300}, {2000, 2000}}},
        {"maximum",
         [](CSizeLimits& l) { l.SetMaxTrackSize(CSize(640, 480)); },
         {{0, 0}, {800, 600}, {-4, -4}, {10, 10}, {640, 480}}},
        {"maximised rectangle",
         [](CSizeLimits& l) { l.SetMaxRect(CRect(5, 6, 105, 206)); },
         {{0, 0}, {100, 200}, {5, 6}, {10, 10}, {2000, 2000}}},
        {"set then cleared",
         [](CSizeLimits& l) {
             // Clearing must bring back the system's values, not leave zeros or the last limits
             // behind. The maximised rectangle (5, 6, 105, 206) above splits into position (5, 6)
             // and size 100 by 200.
             l.SetMinTrackSize(CSize(378, 300));
             l.SetMaxTrackSize(CSize(1, 1));
             l.SetMaxRect(CRect(0, 0, 1, 1));
             l.ClearMinTrackSize();
             l.ClearMaxTrackSize();
             l.ClearMaxRect();
         },
         system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSizeLimits limits;
        c.set(limits);
        // FillMinMaxInfo edits the structure in place, so each case starts from a fresh copy of
        // the system's values.
        MINMAXINFO info = system;
        limits.FillMinMaxInfo(&info);
        EXPECT_EQ(info.ptMinTrackSize.x, c.expected.ptMinTrackSize.x);
        EXPECT_EQ(info.ptMinTrackSize.y, c.expected.ptMinTrackSize.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.expected.ptMaxTrackSize.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, c.expected.ptMaxTrackSize.y);
        EXPECT_EQ(info.ptMaxPosition.x, c.expected.ptMaxPosition.x);
        EXPECT_EQ(info.ptMaxPosition.y, c.expected.ptMaxPosition.y);
        EXPECT_EQ(info.ptMaxSize.x, c.expected.ptMaxSize.x);
        EXPECT_EQ(info.ptMaxSize.y, c.expected.ptMaxSize.y);
    }
}

TEST(DialogGuard, RefusesBelowFifteenPercentOrWithoutMemoryUnlessSkipped) {
    struct Case {
        const char* name;
        BOOL skip;
        BOOL memory;
        WORD free;
        int expected;
        bool textShown;
    };
    // The percentage limit is inclusive: 15 opens, 14 does not. Both refusals return -1, but only
    // the one for low resources shows its text through the handler. Skipping returns 0 whatever
    // the probes would say.
    const Case cases[] = {
        {"14 % refused", FALSE, TRUE, 14, -1, true},
        {"15 % opens", FALSE, TRUE, 15, 0, false},
        {"99 % opens", FALSE, TRUE, 99, 0, false},
        {"memory short", FALSE, FALSE, 99, -1, false},
        {"skipped at 1 %", TRUE, TRUE, 1, 0, false},
        {"skipped without memory", TRUE, FALSE, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        std::vector<UINT> askedMegabytes;
        kovanta::ui::SetMessageBoxHandler(
            [&](HWND, const std::string& text, const std::string&, UINT) {
                shown.push_back(text);
                return IDOK;
            });
        kovanta::SetDialogGuardProbes({[&](UINT mb) {
                                           askedMegabytes.push_back(mb);
                                           return c.memory;
                                       },
                                       [&] { return c.free; }});
        EXPECT_EQ(kovanta::RunDialogCreationGuard(c.skip), c.expected);
        // This has to be an ASSERT, because shown[0] is read next and must exist.
        ASSERT_EQ(shown.size(), c.textShown ? 1u : 0u);
        if (c.textShown) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix and leaves the rest of the message free.
            EXPECT_EQ(shown[0].rfind("Not enough system resources.", 0), 0u);
        }
        if (!c.skip) {
            // Comparing the whole vector checks two things: the memory probe is asked exactly
            // once, and for 2 megabytes.
            EXPECT_EQ(askedMegabytes, std::vector<UINT>{2});
        }
        // The probes and the message handler hold references to this pass's locals, so both are
        // replaced before those go out of scope.
        kovanta::SetDialogGuardProbes({});
        kovanta::ui::SetMessageBoxHandler(nullptr);
    }
}

}  // namespace
