// The list header: the sort mark's triangles and the room it needs, and the real header painted
// flat with separators, the mark in its column, and the flag a button release raises; its
// columns in the header's order, and a column dragged over them.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/headerctrlcustom.h"

namespace {

using kovanta::test::PixelAt;
using kovanta::test::RgbOf;

TEST(HeaderSortMark, TrianglesAndRoom) {
    const RECT t = kovanta::HeaderTextRect(RECT{0, 0, 100, 20});
    EXPECT_EQ(CRect(t), CRect(3, 1, 97, 17));
    struct Case {
        bool ascending;
        POINT points[3];
    } cases[] = {
        // q = 16 / 4 = 4
        {true, {{88, 3}, {93, 13}, {83, 13}}},
        {false, {{93, 4}, {83, 4}, {88, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascending);
        const kovanta::SortTriangle triangle = kovanta::SortMarkTriangle(t, c.ascending);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CPoint(triangle.points[i]), CPoint(c.points[i]));
    }
    EXPECT_TRUE(kovanta::HeaderHasRoomForMark(t, 83));
    EXPECT_FALSE(kovanta::HeaderHasRoomForMark(t, 84));
}

class HeaderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Make(400, 100));
        ASSERT_TRUE(header_.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 20}, &parent_, 9));
        Add(0, "Name", 120, 0);
        Add(1, "Size", 80, HDF_RIGHT);
        Add(2, "A long title for a narrow column", 60, 0);
    }
    void Add(int index, const char* text, int width, int format) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<char*>(text);
        item.cxy = width;
        item.fmt = format;
        header_.InsertItem(index, &item);
    }
    // Whether the column's right part (where the mark goes) shows the triangle's colour.
    bool MarkIn(const QImage& image, int left, int right) {
        const RECT t = kovanta::HeaderTextRect(RECT{left, 0, right, 20});
        const RECT box{t.right - 3 * ((t.bottom - t.top) / 4) - 2, 0, t.right, 20};
        for (int x = box.left; x < box.right; ++x)
            for (int y = 4; y < 14; ++y)
                if (PixelAt(image, x, y) == RgbOf(CHeaderCtrlCustom::kTriangle)) return true;
        return false;
    }

    kovanta::test::RecorderWnd parent_{{}};
    CHeaderCtrlCustom header_;
};

// The width a list gives its sort column so that the mark shows: the mark and the whole
// title, drawn as a much wider column draws them.
TEST_F(HeaderTest, TheMarkedColumnWidthShowsTheMarkAndTheWholeTitle) {
    header_.SetSortMark(0, TRUE);
    const int needed = header_.MarkedColumnWidth(0);
    ASSERT_GT(needed, 0);
    auto paintedAt = [&](int width) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        header_.SetItem(0, &item);
        return kovanta::test::RepaintedImage(header_);
    };
    const QImage wide = paintedAt(needed + 60);
    // Where the title may be drawn beside the mark in the narrowest column.
    const int titleRight =
        kovanta::MarkedTitleRight(kovanta::HeaderTextRect(RECT{0, 0, needed, 20}));
    auto sameTitle = [&](const QImage& image) {
        for (int x = 0; x < titleRight; ++x)
            for (int y = 2; y < 16; ++y)
                if (PixelAt(image, x, y) != PixelAt(wide, x, y)) return false;
        return true;
    };
    const QImage fitting = paintedAt(needed);
    EXPECT_TRUE(MarkIn(fitting, 0, needed));
    EXPECT_TRUE(sameTitle(fitting));
    EXPECT_EQ(header_.MarkedColumnWidth(-1), 0);
    EXPECT_EQ(header_.MarkedColumnWidth(3), 0);
}

TEST_F(HeaderTest, PaintsFlatWithSeparatorsAndTheMarkInItsColumn) {
    QImage image = kovanta::test::RepaintedImage(header_);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(PixelAt(image, 60, 1), RgbOf(CHeaderCtrlCustom::kBackground));
    EXPECT_EQ(PixelAt(image, 60, 19), RgbOf(CHeaderCtrlCustom::kBottomLine));
    EXPECT_EQ(PixelAt(image, 119, 8), RgbOf(CHeaderCtrlCustom::kSeparator));
    EXPECT_FALSE(MarkIn(image, 0, 120));
    EXPECT_FALSE(MarkIn(image, 120, 200));

    const struct {
        int column;
        BOOL ascending;
        bool name, size, narrow;
    } cases[] = {
        {0, TRUE, true, false, false},
        {1, FALSE, false, true, false},
        {2, TRUE, false, false, false},  // too narrow for its title and the mark
        {-1, TRUE, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        header_.SetSortMark(c.column, c.ascending);
        image = kovanta::test::RepaintedImage(header_);
        EXPECT_EQ(MarkIn(image, 0, 120), c.name);
        EXPECT_EQ(MarkIn(image, 120, 200), c.size);
        EXPECT_EQ(MarkIn(image, 200, 260), c.narrow);
    }
}

// The sort column's title is drawn from the left whatever its column's alignment: the
// right-aligned Size title moves to the column's left edge once sorted, and back once not.
TEST_F(HeaderTest, TheSortColumnsTitleIsDrawnLeft) {
    auto firstInk = [](const QImage& image, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 2; y < 16; ++y) {
                const QRgb c = PixelAt(image, x, y);
                if (c != RgbOf(CHeaderCtrlCustom::kBackground) &&
                    c != RgbOf(CHeaderCtrlCustom::kTriangle))
                    return x;
            }
        return to;
    };
    const int right = firstInk(kovanta::test::RepaintedImage(header_), 121, 199);
    EXPECT_GT(right, 160);
    header_.SetSortMark(1, TRUE);
    EXPECT_LE(firstInk(kovanta::test::RepaintedImage(header_), 121, 199), 126);
    header_.SetSortMark(0, TRUE);
    EXPECT_EQ(firstInk(kovanta::test::RepaintedImage(header_), 121, 199), right);
}

TEST_F(HeaderTest, AButtonReleaseRaisesTheFlag) {
    EXPECT_FALSE(header_.m_bButtonReleased);
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseButtonPress, POINT{50, 10});
    EXPECT_FALSE(header_.m_bButtonReleased);
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseButtonRelease, POINT{50, 10});
    EXPECT_TRUE(header_.m_bButtonReleased);
    // A resize with the mouse: the divider dragged, then released.
    header_.m_bButtonReleased = FALSE;
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseButtonPress, POINT{119, 10});
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseMove, POINT{150, 10});
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseButtonRelease, POINT{150, 10});
    EXPECT_TRUE(header_.m_bButtonReleased);
    RECT first{};
    header_.GetItemRect(0, &first);
    EXPECT_GT(first.right, 120);
}

TEST_F(HeaderTest, ColumnsStandInTheHeadersOrderAndADragShowsOverThem) {
    int order[] = {1, 0, 2};
    ASSERT_TRUE(header_.SetOrderArray(3, order));
    header_.SetSortMark(1, TRUE);
    // Size [0, 80), Name [80, 200), the narrow column [200, 260): separators and mark follow.
    QImage image = kovanta::test::RepaintedImage(header_);
    EXPECT_EQ(PixelAt(image, 79, 8), RgbOf(CHeaderCtrlCustom::kSeparator));
    EXPECT_EQ(PixelAt(image, 199, 8), RgbOf(CHeaderCtrlCustom::kSeparator));
    EXPECT_NE(PixelAt(image, 119, 8), RgbOf(CHeaderCtrlCustom::kSeparator));
    EXPECT_TRUE(MarkIn(image, 0, 80));

    // Name dragged past the narrow column's middle: the drop mark at the end of the columns.
    header_.ModifyStyle(0, HDS_DRAGDROP);
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseButtonPress, POINT{100, 10});
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseMove, POINT{180, 10});
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseMove, POINT{250, 10});
    image = kovanta::test::RepaintedImage(header_);
    const QRgb highlight = RgbOf(::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PixelAt(image, 260, 8), highlight);
    // The ghost's left edge: 80 + 250 - 100.
    EXPECT_EQ(PixelAt(image, 230, 8), RgbOf(::GetSysColor(COLOR_BTNSHADOW)));
    kovanta::test::QtMouse(header_.m_hWnd, QEvent::MouseButtonRelease, POINT{250, 10});
    EXPECT_TRUE(header_.m_bButtonReleased);
    ASSERT_TRUE(header_.GetOrderArray(order));
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));
    image = kovanta::test::RepaintedImage(header_);
    EXPECT_NE(PixelAt(image, 260, 8), highlight);
}

TEST(HeaderSortMarkBeforeTheWindow, IsStoredForThePaint) {
    CHeaderCtrlCustom header;
    header.SetSortMark(3, FALSE);
    EXPECT_EQ(header.GetSortColumn(), 3);
    EXPECT_FALSE(header.IsAscending());
}

}  // namespace
