// Handles and the class library's objects over them: descriptions, wrappers, deletion.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiimpl.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

TEST(Object, DescriptionsAndTypes) {
    CPen pen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    // The getters answer the number of bytes written, so a full description equals the size of the
    // structure.
    ASSERT_EQ(pen.GetLogPen(&lp), int(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

    CBrush hatch(HS_CROSS, RGB(4, 5, 6));
    LOGBRUSH lb{};
    ASSERT_EQ(hatch.GetLogBrush(&lb), int(sizeof(lb)));
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, std::uintptr_t(HS_CROSS));

    // Zeroed first because the memcmp below also covers the bytes after the face name's
    // terminator.
    LOGFONT in{};
    in.lfHeight = -13;
    in.lfWeight = FW_BOLD;
    std::strcpy(in.lfFaceName, "Tahoma");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&in));
    LOGFONT out{};
    ASSERT_EQ(font.GetLogFont(&out), int(sizeof(out)));
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
    EXPECT_EQ(GetObject(font, 10, &out), 0);  // too small a buffer
    // A null buffer asks only for the size needed.
    EXPECT_EQ(GetObject(font, 0, nullptr), int(sizeof(LOGFONT)));

    const PALETTEENTRY entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // LOGPALETTE already contains one entry, so the block has room for the two entries and one to
    // spare.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(entries));
    auto* lpal = reinterpret_cast<LOGPALETTE*>(block.data());
    lpal->palVersion = 0x300;
    lpal->palNumEntries = 2;
    std::memcpy(lpal->palPalEntry, entries, sizeof(entries));
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(lpal));
    EXPECT_EQ(palette.GetEntryCount(), 2);

    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 1, 1);
    const std::pair<CGdiObject*, DWORD> types[] = {
        {&pen, OBJ_PEN}, {&hatch, OBJ_BRUSH}, {&font, OBJ_FONT}, {&palette, OBJ_PAL}, {&rgn, OBJ_REGION}};
    for (const auto& [object, type] : types) EXPECT_EQ(object->GetObjectType(), type);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(mem.m_hDC), OBJ_MEMDC);
}

TEST(Object, WrappersAndTemporaries) {
    // Other objects may be alive already, so the test checks differences from this count.
    const std::size_t before = gdi::LiveObjectCount();
    {
        CPen pen(PS_SOLID, 1, 0);
        // A handle owned by an object leads back to that very object, not to a temporary.
        EXPECT_EQ(CPen::FromHandle(pen), &pen);
        HBRUSH raw = CreateSolidBrush(RGB(7, 7, 7));
        // The temporary doesn't own the handle, which is why raw is deleted explicitly below.
        CBrush* temporary = CBrush::FromHandle(raw);
        ASSERT_NE(temporary, nullptr);
        EXPECT_EQ(CBrush::FromHandle(raw), temporary);  // the same one while the handle lives
        EXPECT_EQ(HBRUSH(*temporary), raw);
        EXPECT_TRUE(DeleteObject(raw));
        EXPECT_EQ(CBrush::FromHandle(raw), nullptr);
        // The stale handle is refused whichever wrapper class asks for it.
        EXPECT_EQ(CPen::FromHandle(reinterpret_cast<HPEN>(raw)), nullptr);
        // The brush is gone, so the pen is the one object left above the starting count.
        EXPECT_EQ(gdi::LiveObjectCount(), before + 1);
    }
    EXPECT_EQ(gdi::LiveObjectCount(), before);  // the pen went with its object
    CBrush brush;
    brush.CreateSolidBrush(0);
    // Detach gives up ownership: the wrapper's destructor has nothing left to delete, and the
    // caller must do it.
    HGDIOBJ handle = brush.Detach();
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_TRUE(DeleteObject(handle));
    // A handle can be deleted once; the second attempt fails.
    EXPECT_FALSE(DeleteObject(handle));
}

TEST(Object, SelectingAnswersThePreviousObject) {
    Canvas c(4, 4);
    CPen a(PS_SOLID, 1, 0), b(PS_SOLID, 1, 0);
    CPen* stock = c.dc().SelectObject(&a);
    // The DC started with the stock pen, so the first selection answers a wrapper for that.
    EXPECT_EQ(HGDIOBJ(*stock), GetStockObject(BLACK_PEN));
    EXPECT_EQ(c.dc().SelectObject(&b), &a);
    EXPECT_EQ(c.dc().GetCurrentPen(), &b);
    // Takes b out of the DC before the pens are destroyed at the end of the test.
    c.dc().SelectObject(stock);
    // A bitmap goes into one memory DC at a time and never into an image DC.
    CBitmap bitmap;
    bitmap.CreateBitmap(2, 2, 1, 32, nullptr);
    CDC first, second;
    first.CreateCompatibleDC(&c.dc());
    second.CreateCompatibleDC(&c.dc());
    EXPECT_NE(first.SelectObject(&bitmap), nullptr);
    // Refused with null while the first DC still holds the bitmap.
    EXPECT_EQ(second.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(SelectObject(c.hdc(), bitmap), nullptr);
    EXPECT_EQ(CDC::FromHandle(first.m_hDC), &first);
}

}  // namespace
}  // namespace kovanta::test
