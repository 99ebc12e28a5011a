// Icons of the bundle and the shaded buttons that show them.
#include "platform/res/resourceloader.h"
//
#include <gtest/gtest.h>
#include <QtGui/QImage>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/bytes.h"
#include "platform/ui/icon.h"
#include "platform/ui/xshadebutton.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

std::string IconBytes(UINT id) {
    // Makes a string of its own, so a caller can spoil the bytes without touching the resource.
    // The id has to name an icon in the bundle, because the result is dereferenced directly.
    return std::string(*FindCurrentResource(ResourceType::Icon, id));
}

TEST(Icon, FilesOfTheBundleAndTheirTransparency) {
    const QImage normal = ui::ReadIconFile(IconBytes(IDI_TEST_NORMAL));
    ASSERT_EQ(normal.size(), QSize(16, 16));
    EXPECT_EQ(normal.pixelColor(8, 8), QColor(255, 0, 0));
    EXPECT_EQ(normal.pixelColor(0, 8).alpha(), 0);  // its own alpha
    const QImage down = ui::ReadIconFile(IconBytes(IDI_TEST_DOWN), 32);
    // Passing 32 above does not enlarge the picture: the file's 16 x 16 image comes back.
    ASSERT_EQ(down.size(), QSize(16, 16));
    EXPECT_EQ(down.pixelColor(8, 8), QColor(0, 0, 255));
    EXPECT_EQ(down.pixelColor(0, 8).alpha(), 0);  // its mask
    EXPECT_EQ(down.pixelColor(1, 8).alpha(), 255);

    const HICON loaded = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_TEST_NORMAL));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_TEST_NORMAL)), loaded);  // shared
    // Destroying a shared icon reports success but leaves it alive: its image can still be fetched
    // on the next line, and later callers keep a valid handle.
    EXPECT_TRUE(::DestroyIcon(loaded));
    EXPECT_NE(ui::IconImage(loaded), nullptr);
    EXPECT_EQ(::LoadIcon(nullptr, MAKEINTRESOURCE(4321)), nullptr);
    // The small size is an icon of its own, shared as well; only icons load this way.
    const HANDLE small =
        ::LoadImage(nullptr, MAKEINTRESOURCE(IDI_TEST_NORMAL), IMAGE_ICON, 16, 16, 0);
    ASSERT_NE(small, nullptr);
    // Asking for 16 x 16 explicitly gives a different handle from LoadIcon, even though both come
    // from the same resource.
    EXPECT_NE(small, static_cast<HANDLE>(loaded));
    EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(IDI_TEST_NORMAL), IMAGE_ICON, 16, 16, 0), small);
    EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(IDI_TEST_NORMAL), IMAGE_BITMAP, 16, 16, 0),
              nullptr);
    EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(4321), IMAGE_ICON, 16, 16, 0), nullptr);

    // Each row damages one field of a good file. The file starts with a 6-byte header, with the
    // type at offset 2 and the image count at 4. A 16-byte entry follows, holding the image's
    // length at its offset 8 and its position at 12. The first image therefore starts at 22 in a
    // file with one entry, and cutting at 22 + 40 + 100 keeps its 40-byte bitmap header but only
    // 100 bytes after it.
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"short directory", [](std::string& b) { b.resize(5); }},
        {"not an icon", [](std::string& b) { StoreLE16(b.data() + 2, 3); }},
        {"no images", [](std::string& b) { StoreLE16(b.data() + 4, 0); }},
        {"more entries than bytes", [](std::string& b) { StoreLE16(b.data() + 4, 900); }},
        {"image past the end", [](std::string& b) { StoreLE32(b.data() + 6 + 12, 5000); }},
        {"length past the end", [](std::string& b) { StoreLE32(b.data() + 6 + 8, 5000); }},
        {"rows cut", [](std::string& b) { b.resize(22 + 40 + 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh bytes for each row, so one kind of damage cannot hide another.
        std::string bytes = IconBytes(IDI_TEST_NORMAL);
        c.spoil(bytes);
        // Damaged input gives a null image, which callers can test for.
        EXPECT_TRUE(ui::ReadIconFile(bytes).isNull());
    }
}

// The colour at the middle of the icon's place (left-aligned, vertically centred).
QColor IconPixel(const QImage& image) {
    // The icon's place starts 3 pixels from the left, and half of its 16 pixels is 8, so the
    // column read is 11.
    return image.pixelColor(3 + 8, image.height() / 2);
}

TEST(ShadeButton, RadiosKeepTheirBehaviourAndShowTheirIcons) {
    NotifyParent parent;
    CxShadeButton first, second;
    const DWORD style = WS_VISIBLE | BS_AUTORADIOBUTTON;
    // WS_GROUP on the first button alone starts a group that the second one joins. Without this
    // shared group, clicking the second would have no reason to clear the first.
    ASSERT_TRUE(first.Create("First", style | WS_GROUP, RECT{0, 0, 200, 24}, &parent, 2002));
    ASSERT_TRUE(second.Create("Second", style, RECT{0, 30, 200, 54}, &parent, 2003));
    for (CxShadeButton* b : {&first, &second}) {
        b->SetBkColor(RGB(255, 255, 255));
        b->SetTextAlign(BS_LEFT);
        b->SetShade(SHS_NOISE, 8, 10);
        // The first id is the icon for the unchecked state and the last one the icon for the
        // checked state.
        b->SetIcon(IDI_TEST_NORMAL, BS_LEFT, IDI_TEST_DOWN);
        b->SetTextColor(RGB(0, 0, 255));
    }
    // Checking by call sends the parent nothing, which is why the click below leaves exactly one
    // note.
    first.SetCheck(1);
    EXPECT_EQ(IconPixel(RepaintedImage(first)), QColor(0, 0, 255));   // checked: the down icon
    EXPECT_EQ(IconPixel(RepaintedImage(second)), QColor(255, 0, 0));  // the normal icon

    // A click does the whole automatic radio step: it checks this button, clears the other one of
    // the group and notifies the parent once.
    second.SendMessage(BM_CLICK);
    EXPECT_EQ(first.GetCheck(), 0);
    EXPECT_EQ(second.GetCheck(), 1);
    EXPECT_EQ(parent.notes, std::vector<std::string>{"2003:BN_CLICKED"});
    EXPECT_EQ(IconPixel(RepaintedImage(first)), QColor(255, 0, 0));
    EXPECT_EQ(IconPixel(RepaintedImage(second)), QColor(0, 0, 255));
}

// A picture taller (in its visible rows) than the button's inside shows whole, made smaller; one
// whose visible rows fit keeps its size. Each picture: a green top band, red middle, blue
// bottom band, on a transparent 32 x 32 icon.
TEST(ShadeButton, APictureShowsWholeInAButtonLowerThanIt) {
    // Paints rows top to bottom - 1 of a 20-pixel-wide column and leaves the rest transparent, so
    // the visible height can differ from the icon's 32 rows. The 3-row bands at both ends reveal
    // any cropping.
    auto makeIcon = [](int top, int bottom) {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = top; y < bottom; ++y)
            for (int x = 6; x < 26; ++x)
                picture.setPixel(x, y,
                                 y < top + 3       ? 0xFF00C000
                                 : y >= bottom - 3 ? 0xFF0000FF
                                                   : 0xFFFF0000);
        return ui::CreateIconFromImage(picture);
    };
    const struct {
        const char* name;
        // The choice rests on the visible rows: 32 of them exceed the 20 rows inside a 24-pixel
        // button and are scaled down, while 22 - 10 = 12 rows fit and stay as they are.
        int top, bottom;  // the visible rows
        bool keepsSize;
    } cases[] = {
        {"a portrait picture over the whole height", 0, 32, false},
        {"a landscape picture that fits", 10, 22, true},
    };
    NotifyParent parent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CxShadeButton button;
        ASSERT_TRUE(button.Create("Portrait", WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{0, 0, 120, 24},
                                  &parent, 2002));
        button.SetBkColor(RGB(255, 255, 255));
        button.SetIcon(makeIcon(c.top, c.bottom), BS_LEFT);
        const QImage image = RepaintedImage(button);
        // The red limits start outside the 24 rows, at opposite ends, so the first red pixel found
        // replaces both.
        int green = 0, blue = 0, redTop = 24, redBottom = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb p = PixelAt(image, x, y);
                // Each comparison adds 0 or 1. The limits are loose because scaling can blend a
                // band with its neighbours, so the exact colours need not survive.
                green += qGreen(p) > 150 && qRed(p) < 80 && qBlue(p) < 80;
                blue += qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80;
                if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) {
                    redTop = std::min(redTop, y);
                    redBottom = std::max(redBottom, y);
                }
            }
        EXPECT_GT(green, 0) << "the top band shows";
        EXPECT_GT(blue, 0) << "the bottom band shows";
        // The content is 20 rows high from row 2: a picture that fits lands centred unscaled.
        if (c.keepsSize) {
            // The 32-row icon is centred on 20 rows and starts at 2 - 6 = -4, with its transparent
            // rows hanging over the edge. The first red row of the picture is 10 + 3 = 13, which
            // lands on 9.
            EXPECT_EQ(redTop, 2 + (20 - 32) / 2 + c.top + 3);
            // The last red row is the one above the blue band: 22 - 4 = 18 in the picture, so 14
            // in the button.
            EXPECT_EQ(redBottom, 2 + (20 - 32) / 2 + c.bottom - 4);
        }
        // Removes the window before the next case creates another with the same id under the same
        // parent.
        button.DestroyWindow();
    }
}

TEST(ShadeButton, NoiseShadeStaysNearItsColourAndLightensWhenPressed) {
    NotifyParent parent;
    CxShadeButton button;
    ASSERT_TRUE(button.Create("", WS_VISIBLE, RECT{0, 0, 60, 30}, &parent, 1));
    button.SetBkColor(RGB(100, 100, 100));
    button.SetShade(SHS_NOISE, 8, 10);
    // Finds the darkest and lightest red value of the face. It skips 3 pixels at each side so that
    // the frame's light and dark edges do not count as noise.
    const auto range = [](const QImage& image, int* low, int* high) {
        *low = 255;
        *high = 0;
        // Inside the frame.
        for (int y = 3; y < 27; ++y) {
            for (int x = 3; x < 57; ++x) {
                *low = std::min(*low, image.pixelColor(x, y).red());
                *high = std::max(*high, image.pixelColor(x, y).red());
            }
        }
    };
    int low = 0, high = 0;
    range(RepaintedImage(button), &low, &high);
    // A granularity of 8 spreads the noise 4 to either side of the colour, so 100 gives 96 to 104.
    EXPECT_GE(low, 96);
    EXPECT_LE(high, 104);
    EXPECT_GT(high, low);  // roughened, not flat
    // Only the pressed look is set, without a click. The third shade argument, 10, is added to the
    // colour, so the same spread now runs from 106 to 114.
    button.SetState(TRUE);
    range(RepaintedImage(button), &low, &high);
    EXPECT_GE(low, 106);
    EXPECT_LE(high, 114);

    // Without granularity the face is flat.
    button.SetState(FALSE);
    // The button was released first, since a pressed face would be 110 here. With granularity 0
    // the 10 has no effect on the released face, so each pixel has to be exactly 100.
    button.SetShade(SHS_NOISE, 0, 10);
    range(RepaintedImage(button), &low, &high);
    EXPECT_EQ(low, 100);
    EXPECT_EQ(high, 100);
}

TEST(ShadeButton, TextInItsColourAndAlignment) {
    NotifyParent parent;
    CxShadeButton button;
    ASSERT_TRUE(button.Create("Print to File", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 0, 300, 24},
                              &parent, 2316));
    button.SetBkColor(RGB(255, 255, 255));
    // A flat shade on white leaves no noise that could be taken for ink.
    button.SetShade(SHS_NOISE, 0, 0);
    button.SetTextColor(RGB(0, 0, 0));
    button.SetTextAlign(BS_LEFT);
    QRect ink = InkBounds(RepaintedImage(button));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.left(), 10);
    button.SetTextAlign(BS_RIGHT);
    ink = InkBounds(RepaintedImage(button));
    // The button is 300 wide, so the ink has to end within 20 pixels of its right edge.
    EXPECT_GT(ink.right(), 280);
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.GetCheck(), 1);
}

// A check box or radio button without an icon shows its state in a mark before its text (the
// lighter face alone is hard to tell): dark ink in the mark's middle only while checked, and
// its outline either way; clicking an automatic check box toggles the mark.
TEST(ShadeButton, ChecksAndRadiosWithoutIconsShowTheirStateInAMark) {
    NotifyParent parent;
    const struct {
        const char* kind;
        DWORD style;
    } kinds[] = {{"check box", BS_AUTOCHECKBOX}, {"radio button", BS_AUTORADIOBUTTON}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        CxShadeButton button;
        // WS_GROUP gives each button a group of its own, so the radio button is checked on its own
        // account.
        ASSERT_TRUE(button.Create("Option", WS_VISIBLE | WS_GROUP | kind.style, RECT{0, 0, 200, 24},
                                  &parent, 2010));
        button.SetBkColor(RGB(255, 255, 255));
        button.SetShade(SHS_NOISE, 0, 0);
        button.SetTextColor(RGB(0, 0, 0));
        button.SetTextAlign(BS_LEFT);
        // The mark: 11 pixels square, 5 pixels from the left, centred vertically.
        const auto dark = [](const QImage& image, int x, int y) {
            return image.pixelColor(x, y).lightness() < 100;
        };
        // The mark covers columns 5 to 15, so its middle is column 10; row 12 is half of the
        // button's height of 24.
        const int mid = 5 + 5, centre = 12;
        QImage image = RepaintedImage(button);
        EXPECT_FALSE(dark(image, mid, centre)) << "unchecked: an empty mark";
        bool outline = false;
        // Looks along the middle row for the mark's left edge, expected near column 5. On that row
        // a square and a circle are both at their widest, so one scan serves both kinds.
        for (int x = 3; x < 9 && !outline; ++x) outline = dark(image, x, centre);
        EXPECT_TRUE(outline) << "the mark's edge";
        button.SendMessage(BM_CLICK);
        // Makes sure the state itself changed before the pixels are judged, so a failure below
        // points to the drawing.
        ASSERT_EQ(button.GetCheck(), BST_CHECKED);
        image = RepaintedImage(button);
        // A tick's stroke need not pass exactly through the centre as a dot does, so the pixel to
        // the left or the one below is accepted too.
        EXPECT_TRUE(dark(image, mid, centre) || dark(image, mid - 1, centre) ||
                    dark(image, mid, centre + 1))
            << "checked: the tick or dot";
    }
}

}  // namespace
}  // namespace kovanta::test
