// Cursors of resource bundles: a cursor file reads with its image, its transparency and its hot
// spot, LoadCursor with a module hands it out, and a window that sets it shows that picture
// pointing with that pixel.
#include <gtest/gtest.h>
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/resourceloader.h"
// The resource loader first: its MAKEINTRESOURCE is a function, the window layer's a macro.
#include "platform/ui/icon.h"
#include "platform/ui/winapi.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::test {
namespace {

// A picture whose every pixel can be told apart: transparent left half, opaque right half in a
// colour made of the position, the pixel at `mark` pure red.
QImage Picture(int side, QPoint mark) {
    QImage image(side, side, QImage::Format_ARGB32);
    // Colours stay distinct only while 7 times the position fits a byte: 31 * 7 = 217 for the
    // sides used here, and a side above 37 would overflow.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, x < side / 2 ? qRgba(0, 0, 0, 0) : qRgba(x * 7, y * 7, 200, 255));
    // Set last so that it wins over the fill, even in the transparent half: a mark at (6, 25) of a
    // 32 pixel picture is an opaque dot among clear pixels.
    image.setPixel(mark, qRgba(255, 0, 0, 255));
    return image;
}

// The hot spot is written to the file as given, without a check against the picture, which lets
// tests make files whose hot spot lies outside.
struct Image {
    QImage picture;
    int hotX, hotY;
    bool png = true;  // else a 24-bit bitmap with its transparency mask
};

std::string PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A bitmap image of a cursor: the info header with the doubled height, the colour rows and the
// mask rows (1: transparent), both bottom-up.
std::string BitmapOf(const QImage& image) {
    const int side = image.width();
    // Bitmap rows are padded to whole 4-byte units. A side of 16 gives 48 colour bytes and 4 mask
    // bytes a row, though the mask bits fill only 2 of them.
    const std::size_t stride = std::size_t((side * 24 + 31) / 32 * 4);
    const std::size_t maskStride = std::size_t((side + 31) / 32 * 4);
    ByteWriter out;
    out.WriteU32(40);
    out.WriteI32(side);
    // The height counts the colour rows and the mask rows together, so a 32 pixel picture says 64.
    out.WriteI32(side * 2);
    out.WriteU16(1);
    out.WriteU16(24);
    // The 16 bytes so far and these 24 make up the 40 the header announces; zero in the first of
    // them means uncompressed rows.
    for (int i = 0; i < 6; ++i) out.WriteU32(0);
    for (int y = side - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < side; ++x) {
            const QRgb p = image.pixel(x, y);
            // Bitmap pixels are stored blue, green, red.
            row[std::size_t(x * 3)] = char(qBlue(p));
            row[std::size_t(x * 3 + 1)] = char(qGreen(p));
            row[std::size_t(x * 3 + 2)] = char(qRed(p));
        }
        out.WriteBytes(row.data(), row.size());
    }
    for (int y = side - 1; y >= 0; --y) {
        // The leftmost pixel of each eight is the highest bit: x = 10 sets 0x20 in byte 1. One bit
        // can only say clear or opaque, which is enough for Picture's alpha of 0 or 255.
        std::string row(maskStride, '\0');
        for (int x = 0; x < side; ++x)
            if (qAlpha(image.pixel(x, y)) == 0) row[std::size_t(x / 8)] |= char(0x80 >> (x % 8));
        out.WriteBytes(row.data(), row.size());
    }
    return out.Take();
}

// A cursor file (type 2) or, with `type` 1, an icon file of the same images.
std::string CursorFile(const std::vector<Image>& images, std::uint16_t type = 2) {
    std::vector<std::string> encoded;
    // Encoded before anything is written, because the directory in front needs each image's length
    // and offset.
    for (const Image& i : images) encoded.push_back(i.png ? PngOf(i.picture) : BitmapOf(i.picture));
    ByteWriter out;
    out.WriteU16(0);
    out.WriteU16(type);
    out.WriteU16(std::uint16_t(images.size()));
    // The data starts after the 6-byte header and 16 bytes for each entry: at 22 for one image, at
    // 38 for two. Each entry then moves the offset on by its own length.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.WriteU8(std::uint8_t(images[i].picture.width()));
        out.WriteU8(std::uint8_t(images[i].picture.height()));
        out.WriteU16(0);
        // In a cursor file these two fields are the hot spot; in an icon file the same places hold
        // the colour planes and the bits per pixel, which is why the icon in CursorBundle passes 1
        // and 32.
        out.WriteU16(std::uint16_t(images[i].hotX));
        out.WriteU16(std::uint16_t(images[i].hotY));
        out.WriteU32(std::uint32_t(encoded[i].size()));
        out.WriteU32(offset);
        offset += std::uint32_t(encoded[i].size());
    }
    for (const std::string& e : encoded) out.WriteBytes(e.data(), e.size());
    return out.Take();
}

// The picture reads back pixel for pixel, transparency included.
void ExpectSamePicture(const QImage& read, const QImage& drawn) {
    // Stops before the loop would read pixels outside the smaller picture. It leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(read.size(), drawn.size());
    const QImage a = read.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = drawn.pixel(x, y);
            // Where the drawn pixel is fully transparent only the alpha must agree, since its
            // colour is never seen.
            if (qAlpha(p) != qAlpha(q) || (qAlpha(q) != 0 && (p & 0xFFFFFF) != (q & 0xFFFFFF)))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST(CursorFile, ReadsTheImageNearestTheSizeWithItsHotSpotAndTransparency) {
    const QImage small = Picture(16, {3, 4}), large = Picture(32, {20, 9});
    struct Case {
        const char* name;
        std::vector<Image> images;
        int size;
        const QImage* expected;
        POINT hot;
    };
    // A size of 0 asks for no particular size and takes the first image. In the last case the red
    // mark stays at (20, 9) while the entry says (31, 31), so the answer must come from the
    // directory; 31 is the last position inside a side of 32.
    const Case cases[] = {
        {"one PNG image", {{large, 20, 9}}, 0, &large, {20, 9}},
        {"bitmap with its mask", {{large, 20, 9, false}}, 32, &large, {20, 9}},
        {"large asked of two", {{small, 3, 4}, {large, 20, 9}}, 32, &large, {20, 9}},
        {"small asked of two", {{small, 3, 4}, {large, 20, 9}}, 16, &small, {3, 4}},
        {"first without a size", {{small, 3, 4}, {large, 20, 9}}, 0, &small, {3, 4}},
        {"hot spot on the last pixel", {{large, 31, 31}}, 32, &large, {31, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a hot spot that is never written fails the test.
        POINT hot{-1, -1};
        const QImage read = ui::ReadCursorFile(CursorFile(c.images), &hot, c.size);
        ExpectSamePicture(read, *c.expected);
        EXPECT_EQ(hot.x, c.hot.x);
        EXPECT_EQ(hot.y, c.hot.y);
    }
}

TEST(CursorFile, RefusesWhatIsNoCursor) {
    const QImage large = Picture(32, {1, 1});
    const std::string good = CursorFile({{large, 1, 1}});
    std::string offsetPastEnd = good;
    // The first entry begins at byte 6 and keeps its data offset 12 bytes in, at 18. The file's
    // size is the first offset with nothing behind it.
    StoreLE32(offsetPastEnd.data() + 18, std::uint32_t(good.size()));
    std::string lengthPastEnd = good;
    // The length sits 8 bytes into the entry, at 14. The data starts at 22, so a length of the
    // whole file runs 22 bytes past the end.
    StoreLE32(lengthPastEnd.data() + 14, std::uint32_t(good.size()));
    // Each case departs from the good file in one respect. The hot spots at 32 are one past the
    // last pixel, and the cut at 20 falls inside the 22 bytes of header and entry. The file
    // without images needs its length spelled out, as its first zero byte would otherwise end the
    // string.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"an icon file", CursorFile({{large, 1, 1}}, 1)},
        {"hot spot right of the image", CursorFile({{large, 32, 0}})},
        {"hot spot below the image", CursorFile({{large, 0, 32}})},
        {"directory cut short", good.substr(0, 20)},
        {"image cut short", good.substr(0, good.size() - 10)},
        {"image offset past the end", offsetPastEnd},
        {"image length past the end", lengthPastEnd},
        {"no images", std::string("\0\0\2\0\0\0", 6)},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        POINT hot{-7, -7};
        EXPECT_TRUE(ui::ReadCursorFile(c.bytes, &hot, 32).isNull());
        EXPECT_EQ(hot.x, -7) << "the hot spot is left alone";
    }
    // The unaltered file reads, so the refusals above come from the changes made to it; the hot
    // spot may also be left unasked.
    EXPECT_FALSE(ui::ReadCursorFile(good, nullptr, 32).isNull());
}

// Shows the cursor it is given over its client area.
class CursorWnd : public LogWnd {
public:
    CursorWnd(std::vector<std::string>* log, HCURSOR cursor) : LogWnd(log, "cursor"), cursor_(cursor) {}
    BOOL OnSetCursor(CWnd*, UINT hit, UINT) {
        // Outside the client area FALSE says that no cursor was set here.
        if (hit != HTCLIENT) return FALSE;
        ::SetCursor(cursor_);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()

private:
    // Borrowed: the window never destroys it, so it must stay valid as long as the window is
    // shown.
    HCURSOR cursor_;
};
BEGIN_MESSAGE_MAP(CursorWnd, LogWnd)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

constexpr UINT kCursorId = 300, kIconId = 301;

// Writes one picture twice, as a cursor and as an icon under neighbouring ids, and loads the
// bundle back. A failed load is recorded here but still returns null, so the caller has to check
// before using the handle.
HINSTANCE CursorBundle(const QImage& picture, POINT hot) {
    const std::string path = ScratchPath("cursors.bundle");
    WriteFileBytes(path,
                   WriteBundle({BundleResource{std::uint16_t(ResourceType::Cursor), kCursorId,
                                               CursorFile({{picture, int(hot.x), int(hot.y)}})},
                                BundleResource{std::uint16_t(ResourceType::Icon), kIconId,
                                               CursorFile({{picture, 1, 32}}, 1)}}));
    std::string error;
    HINSTANCE bundle = LoadResourceBundle(path, &error);
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
}

TEST(LoadCursor, HandsOutABundlesCursorThatAWindowShowsWithItsHotSpot) {
    const QImage picture = Picture(32, {6, 25});
    HINSTANCE bundle = CursorBundle(picture, POINT{6, 25});
    ASSERT_NE(bundle, nullptr);

    const HCURSOR cursor = ::LoadCursor(bundle, MAKEINTRESOURCE(kCursorId));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(::LoadCursor(bundle, MAKEINTRESOURCE(kCursorId)), cursor) << "loaded once, shared";
    POINT hot{};
    ASSERT_TRUE(ui::CursorHotSpot(cursor, &hot));
    EXPECT_EQ(hot.x, 6);
    EXPECT_EQ(hot.y, 25);
    ASSERT_NE(ui::IconImage(cursor), nullptr);
    ExpectSamePicture(*ui::IconImage(cursor), picture);
    // The call reports success, yet the shared handle must go on working, as the window below
    // still uses it.
    EXPECT_TRUE(::DestroyIcon(cursor));
    EXPECT_NE(ui::IconImage(cursor), nullptr) << "a bundle's cursor outlives DestroyIcon";

    // An icon is no cursor, a missing id finds nothing, and the standard cursors stay apart.
    EXPECT_EQ(::LoadCursor(bundle, MAKEINTRESOURCE(kIconId)), nullptr);
    EXPECT_EQ(::LoadCursor(bundle, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(kCursorId)), nullptr);
    EXPECT_FALSE(ui::CursorHotSpot(::LoadCursor(nullptr, IDC_HAND), &hot));

    // The window shows the picture, pointing with the hot spot.
    std::vector<std::string> log;
    // The log is declared before the window that keeps a pointer to it, so it is destroyed after
    // it.
    CursorWnd wnd(&log, cursor);
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 60, 60}));
    QWidget* widget = ui::WindowWidget(wnd.m_hWnd);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(widget->mapToGlobal(QPoint(10, 10))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent returns once the event is handled, so the cursor can be checked at once. The point
    // (10, 10) lies in the client area, where OnSetCursor sets the cursor.
    QCoreApplication::sendEvent(widget, &move);
    EXPECT_EQ(::GetCursor(), cursor);
    // Besides the handle from GetCursor, the Qt widget itself must carry the picture, for that is
    // what appears on screen.
    const QCursor shown = widget->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(6, 25));
    ExpectSamePicture(shown.pixmap().toImage(), picture);
}

}  // namespace
}  // namespace kovanta::test
