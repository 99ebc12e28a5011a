// CDib: reading every depth and header form into one bottom-up form, refusing every defect,
// drawing with y from the top, pixel access, writing back; the transparent resource bitmap.
#include <gtest/gtest.h>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/imagefile.h"
#include "platform/core/bytes.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"
#include "uikit/base/dib.h"

namespace {

using kovanta::test::BmpSpec;
using kovanta::test::ImageFixture;
using kovanta::test::MakeBmp;

// A fixture colour (0x00BBGGRR) as the RGBQUAD GetPixel answers (blue in the low byte).
DWORD Quad(std::uint32_t c) {
    // Swaps the outer two bytes and keeps green in place: 0x00030201 becomes 0x00010203.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The spec lists width, height, bits, compression, top-down and core header in that order; fields
// left out keep their defaults.
struct DepthCase {
    const char* name;
    BmpSpec spec;
    int storedBits;  // the depth CDib keeps
};

class DibDepthTest : public ::testing::TestWithParam<DepthCase> {};

// Files with bit fields (compression 3) are held at 32 bits, even the 16-bit one, while run-length
// files (1 and 2) keep their depth and are held as plain rows. The widths leave rows that need
// padding: 9 pixels at 1 bit fill two bytes of a four-byte row, and 5 pixels at 24 bits fill 15 of
// 16.
INSTANTIATE_TEST_SUITE_P(
    Forms, DibDepthTest,
    ::testing::Values(DepthCase{"bits1", {9, 3, 1}, 1}, DepthCase{"bits4", {5, 3, 4}, 4},
                      DepthCase{"bits8", {5, 3, 8}, 8}, DepthCase{"bits16", {5, 3, 16}, 16},
                      DepthCase{"bits24", {5, 3, 24}, 24}, DepthCase{"bits32", {5, 3, 32}, 32},
                      DepthCase{"fields565", {5, 3, 16, 3}, 32},
                      DepthCase{"fields32", {5, 3, 32, 3}, 32},
                      DepthCase{"topDown", {5, 3, 24, 0, true}, 24},
                      DepthCase{"core", {5, 3, 8, 0, false, true}, 8},
                      DepthCase{"rle8", {9, 4, 8, 1}, 8}, DepthCase{"rle4", {9, 4, 4, 2}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads each form and compares it pixel by pixel with the fixture, whose At also counts y from the
// top.
TEST_P(DibDepthTest, EveryPixelReadsWithYFromTheTop) {
    const DepthCase& c = GetParam();
    const ImageFixture f = MakeBmp(c.spec);
    // With the file header, and (but for the core header) without it as resources keep it.
    std::vector<std::pair<std::string, BOOL>> forms = {{f.bytes, FALSE}};
    // The file header takes 14 bytes. Without it there is no stored pixel offset, so Read has to
    // find the rows from the info header and the colour table.
    if (!c.spec.coreHeader) forms.push_back({f.bytes.substr(14), TRUE});
    for (const auto& [bytes, noHeader] : forms) {
        CDib dib;
        // Read answers the number of bytes taken, here the whole input; 0 stands for a refusal.
        ASSERT_EQ(dib.Read(bytes, noHeader), bytes.size()) << noHeader;
        ASSERT_TRUE(dib.IsValid());
        EXPECT_EQ(dib.GetWidth(), f.width);
        EXPECT_EQ(dib.GetHeight(), f.height);  // always bottom-up
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biSize, 40u);
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biBitCount, c.storedBits);
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, BI_RGB);
        // A full table has 2 to the power of the depth entries of four bytes: 8 bytes at 1 bit, 64
        // at 4 bits and 1024 at 8 bits.
        EXPECT_EQ(dib.GetPaletteSize(), c.storedBits <= 8 ? (4 << c.storedBits) : 0);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                DWORD want = Quad(f.At(x, y));
                // Adding 254 rounds the division up. An 8-bit value of 8 gives (248 + 254) / 255 =
                // 1, where rounding down would give 0; 255 gives 31. Each 5-bit result stays in
                // the byte of its own channel.
                if (c.storedBits == 16)  // unscaled 5-bit fields
                    want = ((want & 0xFF) * 31 + 254) / 255 |
                           (((want >> 8) & 0xFF) * 31 + 254) / 255 << 8 |
                           (((want >> 16) & 0xFF) * 31 + 254) / 255 << 16;
                // The mask leaves the fourth byte of the RGBQUAD out of the comparison.
                EXPECT_EQ(dib.GetPixel(x, y) & 0xFFFFFF, want) << x << "," << y;
            }
        // 1, 4 and 8 bits carry a palette; other depths none, and CreatePalette still succeeds.
        EXPECT_EQ(dib.GetPalette() != nullptr, c.storedBits <= 8);
        EXPECT_TRUE(dib.CreatePalette());
    }
}

// What is written is the form held after reading, not the original file, so a core, top-down or
// run-length input comes back as a plain bottom-up file with the same rows.
TEST_P(DibDepthTest, WriteReadsBackTheSamePicture) {
    const DepthCase& c = GetParam();
    CDib dib;
    ASSERT_TRUE(dib.Read(MakeBmp(c.spec).bytes, FALSE));
    kovanta::ByteWriter out;
    const DWORD written = dib.Write(out);
    ASSERT_EQ(written, out.Bytes().size());
    CDib again;
    ASSERT_EQ(again.Read(out.Bytes(), FALSE), written);
    ASSERT_EQ(again.GetBitsSize(), dib.GetBitsSize());
    // Compares the raw rows, so the padding at the end of each row has to match as well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetBits()), again.GetBitsSize()),
              std::string(reinterpret_cast<const char*>(dib.GetBits()), dib.GetBitsSize()));
    // Offset 10 of the file holds the start of the pixels: 14 + 40 bytes of headers and then the
    // palette, so 54 + 64 = 118 at 4 bits and 54 at 24 bits.
    EXPECT_EQ(kovanta::LoadLE32(out.Bytes().data() + 10), 54u + dib.GetPaletteSize());
}

// Each defect made to a valid 5 x 3, 4-bit file (130 bytes: headers 54, colour table 64, rows 12).
struct Defect {
    const char* name;
    // Changes the bytes in place and may also shorten them.
    void (*make)(std::string& bytes);
};

// The offset counts from the start of the file, and both bytes must lie within the string, because
// the store goes through a plain pointer.
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    kovanta::StoreLE16(b.data() + at, v);
}
// As Put16, but four bytes have to fit.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    kovanta::StoreLE32(b.data() + at, v);
}

class DibDefectTest : public ::testing::TestWithParam<Defect> {};

// The offsets count from the file header: 0 is the signature, 10 the pixel offset, 14 the info
// header's size, 18 the width, 22 the height, 28 the depth and 30 the compression. The value
// 0x4D43 is stored low byte first and so reads "CM" instead of "BM". A height of 0x80000000 is the
// lowest 32-bit number and has no positive counterpart, so it cannot simply be negated as a
// top-down height. Offset 60 falls inside the colour table, which runs from 54 to 118.
INSTANTIATE_TEST_SUITE_P(
    Refused, DibDefectTest,
    ::testing::Values(
        Defect{"noSignature", [](std::string& b) { Put16(b, 0, 0x4D43); }},
        Defect{"fileHeaderCutShort", [](std::string& b) { b.resize(10); }},
        Defect{"infoHeaderCutShort", [](std::string& b) { b.resize(30); }},
        Defect{"colourTableCutShort", [](std::string& b) { b.resize(54 + 20); }},
        Defect{"lastRowByteMissing", [](std::string& b) { b.pop_back(); }},
        Defect{"unknownHeaderSize", [](std::string& b) { Put32(b, 14, 41); }},
        Defect{"zeroWidth", [](std::string& b) { Put32(b, 18, 0); }},
        Defect{"zeroHeight", [](std::string& b) { Put32(b, 22, 0); }},
        Defect{"hugeWidth", [](std::string& b) { Put32(b, 18, 0x7FFFFFFF); }},
        Defect{"hugeNegativeHeight", [](std::string& b) { Put32(b, 22, 0x80000000u); }},
        Defect{"unknownDepth", [](std::string& b) { Put16(b, 28, 7); }},
        Defect{"rleCompressed", [](std::string& b) { Put32(b, 30, 2); }},
        Defect{"bitFieldsAtFourBits", [](std::string& b) { Put32(b, 30, 3); }},
        Defect{"unknownCompression", [](std::string& b) { Put32(b, 30, 9); }},
        Defect{"pixelsBeyondTheEnd", [](std::string& b) { Put32(b, 10, 0x10000); }},
        Defect{"pixelsInsideTheColourTable", [](std::string& b) { Put32(b, 10, 60); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DibDefectTest, ReadFailsAndLeavesTheObjectEmpty) {
    std::string bytes = MakeBmp(BmpSpec{5, 3, 4}).bytes;
    ASSERT_EQ(bytes.size(), 130u);
    GetParam().make(bytes);
    CDib dib;
    // The object holds a valid picture first, so the checks below show that a failed Read drops
    // the old contents and does not merely leave a new object empty.
    ASSERT_TRUE(dib.Read(MakeBmp(BmpSpec{}).bytes, FALSE));  // something held before
    EXPECT_EQ(dib.Read(bytes, FALSE), 0u);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetInfo(), nullptr);
    CRect r(0, 0, 1, 1);
    // An empty object answers 0 even though no device context is given.
    EXPECT_EQ(dib.Draw(nullptr, &r, &r), 0);
    EXPECT_THROW(dib.GetPixel(0, 0), CDibException);
    // Without its file header the same defect (where it lies in the info header) fails too.
    if (bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M' &&
        kovanta::LoadLE32(bytes.data() + 10) == 118) {
        // The offset 118 is that of the undamaged file (54 + 64). The condition leaves out defects
        // of the file header itself, because substr cuts those bytes away and a valid bitmap would
        // remain.
        EXPECT_EQ(dib.Read(bytes.substr(14), TRUE), 0u);
    }
}

TEST(DibTest, PixelsStartWhereTheFileHeaderSays) {
    // Four bytes of gap between the colour table and the rows are skipped, not read as pixels.
    const ImageFixture f = MakeBmp(BmpSpec{5, 3, 8});
    // A copy is edited, since the fixture is still needed for the expected colours.
    std::string bytes = f.bytes;
    const std::uint32_t offset = kovanta::LoadLE32(bytes.data() + 10);
    bytes.insert(offset, "GAP!");
    // The stored offset moves by the four inserted bytes; otherwise the gap would be taken as the
    // start of the bottom row.
    kovanta::StoreLE32(bytes.data() + 10, offset + 4);
    CDib dib;
    // The count includes the gap.
    ASSERT_EQ(dib.Read(bytes, FALSE), bytes.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dib.GetPixel(x, y) & 0xFFFFFF, Quad(f.At(x, y)));
}

TEST(DibTest, PixelAccessBoundsAndDepths) {
    CDib dib;
    ASSERT_TRUE(dib.Read(MakeBmp(BmpSpec{5, 3, 8}).bytes, FALSE));
    const RGBQUAD q{1, 2, 3, 0};
    struct Case {
        int x, y;
    };
    // In a 5 x 3 picture x runs from 0 to 4 and y from 0 to 2, so these are the nearest positions
    // outside each of the four edges.
    for (const Case c : {Case{0, 3}, Case{-1, 0}, Case{5, 0}, Case{0, -1}}) {
        try {
            dib.GetPixel(c.x, c.y);
            // Reached only when nothing was thrown, which is a failure too.
            ADD_FAILURE() << c.x << "," << c.y;
        } catch (const CDibException& e) {
            EXPECT_EQ(e.m_nCode, CDibException::kOutOfBounds);
        }
    }
    try {
        // The position is valid, so the refusal comes from the depth alone: an 8-bit pixel holds a
        // palette index and not a colour.
        dib.SetPixel(0, 0, &q);
        ADD_FAILURE();
    } catch (const CDibException& e) {
        EXPECT_EQ(e.m_nCode, CDibException::kUnsupportedDepth);
    }
    // Writable depths keep what is set; 16 bits keep 5-bit fields.
    for (int bits : {16, 24, 32}) {
        CDib d;
        ASSERT_TRUE(d.Read(MakeBmp(BmpSpec{5, 3, bits}).bytes, FALSE));
        // An RGBQUAD is ordered blue, green, red, reserved. The three colours are at most 0x1F,
        // the largest 5-bit value, so the same numbers fit at 16 bits as well. The reserved byte
        // is set at 32 bits only, the one depth here with room for it.
        const RGBQUAD v{0x11, 0x0A, 0x1F, bits == 32 ? BYTE(0x80) : BYTE(0)};
        d.SetPixel(4, 2, &v);
        EXPECT_EQ(d.GetPixel(4, 2), 0x001F0A11u | (bits == 32 ? 0x80000000u : 0u)) << bits;
        // The left neighbour keeps a value of its own, so the write did not spill into it.
        EXPECT_NE(d.GetPixel(3, 2), d.GetPixel(4, 2));
    }
}

// Draws into a 12 x 8 image that the tests read back directly. The device context paints into
// image_, and dib_ holds the 5 x 3 picture of fixture_.
class DibDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = QImage(12, 8, QImage::Format_RGB32);
        // Three different channel values make a swap of red and blue visible; At reads this
        // background as 0x030201.
        image_.fill(QColor(1, 2, 3));
        ASSERT_TRUE(dc_.Attach(kovanta::CreateImageDC(&image_)));
        fixture_ = MakeBmp(BmpSpec{5, 3, 24});
        ASSERT_TRUE(dib_.Read(fixture_.bytes, FALSE));
    }
    // Packs the pixel as 0x00BBGGRR, the order of the fixture's colours, so both compare without
    // Quad.
    std::uint32_t At(int x, int y) const {
        const QRgb v = image_.pixel(x, y);
        return std::uint32_t(qRed(v)) | std::uint32_t(qGreen(v)) << 8 |
               std::uint32_t(qBlue(v)) << 16;
    }
    // Declared before dc_, which works on it by pointer: members are destroyed in reverse order,
    // so the image outlives the device context.
    QImage image_;
    CDC dc_;
    CDib dib_;
    ImageFixture fixture_;
};

// Right and bottom edges are exclusive, so both rectangles are 3 x 2 and source pixel (1, 1) lands
// on (6, 4).
TEST_F(DibDrawTest, EqualSizesCopyOneToOneWithTheSourceTopFromTheTop) {
    const CRect src(1, 1, 4, 3), dst(6, 4, 9, 6);
    EXPECT_NE(dib_.Draw(&dc_, &dst, &src), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(6 + x, 4 + y), fixture_.At(1 + x, 1 + y)) << x << y;
    // The pixels just left of, right of and below the target keep the background.
    EXPECT_EQ(At(5, 4), 0x030201u);
    EXPECT_EQ(At(9, 4), 0x030201u);
    EXPECT_EQ(At(6, 6), 0x030201u);
}

// Every source rectangle copies its own rows, whether it lies within the picture (only its rows
// are handed to the drawing layer) or reaches past its top or bottom edge.
TEST_F(DibDrawTest, EqualSizesCopyTheRowsOfAnySourceRectangle) {
    struct Case {
        const char* name;
        CRect src;
        CPoint dst;
    };
    const Case cases[] = {
        {"top row", CRect(0, 0, 5, 1), CPoint(0, 0)},
        {"bottom row", CRect(0, 2, 5, 3), CPoint(2, 4)},
        {"one pixel in the middle", CRect(2, 1, 3, 2), CPoint(7, 7)},
        {"the whole picture", CRect(0, 0, 5, 3), CPoint(6, 1)},
        {"reaching below the picture", CRect(0, 1, 5, 4), CPoint(0, 0)},
        {"reaching above the picture", CRect(1, -1, 4, 2), CPoint(3, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes what the case before has drawn, so that old pixels cannot satisfy the checks.
        image_.fill(QColor(1, 2, 3));
        // The target takes the size of the source, which keeps every case on the one-to-one path.
        const CRect dst(c.dst, c.src.Size());
        EXPECT_NE(dib_.Draw(&dc_, &dst, &c.src), 0);
        // Checks only the rows that exist in the picture. For the source from -1 to 2 drawn at y =
        // 3, row 0 has to land on 3 + 0 + 1 = 4, one row below the top of the target.
        for (int y = std::max(c.src.top, 0); y < std::min(c.src.bottom, 3); ++y)
            for (int x = c.src.left; x < c.src.right; ++x)
                EXPECT_EQ(At(c.dst.x + x - c.src.left, c.dst.y + y - c.src.top), fixture_.At(x, y))
                    << x << "," << y;
    }
}

// The picture is doubled in both directions, so its last pixel (4, 2) covers (8, 4) to (9, 5).
TEST_F(DibDrawTest, OtherSizesStretch) {
    const CRect src(0, 0, 5, 3), dst(0, 0, 10, 6);
    EXPECT_NE(dib_.Draw(&dc_, &dst, &src), 0);
    EXPECT_EQ(At(9, 5), fixture_.At(4, 2));
    EXPECT_EQ(At(0, 0), fixture_.At(0, 0));
}

// TRUE asks for run-length data and FALSE for plain rows. A picture already in the form asked for
// counts as success, while one without a palette answers FALSE either way.
TEST_F(DibDrawTest, CompressTurnsPaletteRowsIntoRunLengthDataAndBack) {
    std::vector<std::string> messages;
    // Records each message box and answers OK, so that the end of the test can check that none was
    // raised.
    kovanta::ui::SetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    EXPECT_FALSE(dib_.Compress(&dc_, TRUE));  // 24 bits: nothing to do, nothing said
    EXPECT_FALSE(dib_.Compress(&dc_, FALSE));
    struct Case {
        int bits;
        DWORD compression;
    };
    for (const Case c : {Case{4, BI_RLE4}, Case{8, BI_RLE8}}) {
        SCOPED_TRACE(c.bits);
        // With 11 pixels a 4-bit row ends in the middle of a byte and needs padding, as does the
        // 8-bit row (11 of 12 bytes). The picture still fits the 12 x 8 image for the drawing
        // below.
        const ImageFixture f = MakeBmp(BmpSpec{11, 5, c.bits});
        CDib dib;
        ASSERT_TRUE(dib.Read(f.bytes, FALSE));
        // A copy of the rows before packing, the reference for both ways back: reading the written
        // file and unpacking in place.
        const std::string rows(reinterpret_cast<const char*>(dib.GetBits()), dib.GetBitsSize());
        EXPECT_TRUE(dib.Compress(&dc_, FALSE));  // rows already
        ASSERT_TRUE(dib.Compress(&dc_, TRUE));
        const BITMAPINFOHEADER& h = dib.GetInfo()->bmiHeader;
        EXPECT_EQ(h.biCompression, c.compression);
        // The length of run-length data cannot be worked out from width and height, so the header
        // has to carry it.
        EXPECT_EQ(h.biSizeImage, dib.GetBitsSize());
        // Packed pixels have no fixed place in the data, so pixel access is refused until the rows
        // are unpacked.
        EXPECT_THROW(dib.GetPixel(0, 0), CDibException);
        EXPECT_TRUE(dib.Compress(&dc_, TRUE));  // run-length data already: unchanged
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biSizeImage, dib.GetBitsSize());

        // Written as it is held: the file's image size is the run-length data's length, and
        // both readers take the file back to the same picture.
        kovanta::ByteWriter out;
        const DWORD written = dib.Write(out);
        ASSERT_EQ(written, out.Bytes().size());
        // Compression and image size lie at 16 and 20 in the info header, which is 30 and 34 in
        // the file.
        EXPECT_EQ(kovanta::LoadLE32(out.Bytes().data() + 30), c.compression);
        EXPECT_EQ(kovanta::LoadLE32(out.Bytes().data() + 34), dib.GetBitsSize());
        EXPECT_EQ(written, 54 + DWORD(dib.GetPaletteSize()) + dib.GetBitsSize());
        CDib again;
        // Read unpacks run-length data, so the second object holds rows again although the file
        // does not.
        ASSERT_EQ(again.Read(out.Bytes(), FALSE), written);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetBits()), again.GetBitsSize()),
                  rows);
        const kovanta::imaging::Bitmap decoded =
            kovanta::imaging::LoadImageFromMemory(out.Bytes().data(), out.Bytes().size());
        ASSERT_EQ(decoded.Width(), f.width);
        EXPECT_EQ(decoded.BitsPerPixel(), c.bits);

        // Drawn and made into a device bitmap from the unpacked rows.
        const CRect whole(0, 0, f.width, f.height);
        ASSERT_NE(dib.Draw(&dc_, &whole, &whole), 0);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) EXPECT_EQ(At(x, y), f.At(x, y)) << x << "," << y;
        // The bitmap handle belongs to the caller, who deletes it.
        HBITMAP bitmap = dib.MakeBitmap(dc_.m_hDC);
        EXPECT_NE(bitmap, nullptr);
        ::DeleteObject(bitmap);

        ASSERT_TRUE(dib.Compress(&dc_, FALSE));
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, BI_RGB);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(dib.GetBits()), dib.GetBitsSize()),
                  rows);
        // The last pixel of the 11 x 5 picture is readable again.
        EXPECT_EQ(dib.GetPixel(10, 4) & 0xFFFFFF, Quad(f.At(10, 4)));
    }
    EXPECT_TRUE(messages.empty());
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

// Run-length data of an 8-bit, 4 x 2 picture (or 4-bit where the case says so), read by hand:
// what is clipped and what is refused.
std::string RleFile(int width, int height, bool four, const std::string& data) {
    // Writes the fields in file order: 14 bytes of file header, 40 of info header, 64 of colour
    // table, then the data from offset 118. Nothing is checked against the data, so broken streams
    // can be built too.
    kovanta::ByteWriter out;
    const std::uint32_t table = 16 * 4;
    out.WriteU8('B');
    out.WriteU8('M');
    out.WriteU32(std::uint32_t(14 + 40 + table + data.size()));
    out.WriteU32(0);
    out.WriteU32(14 + 40 + table);
    out.WriteU32(40);
    out.WriteI32(width);
    // A positive height means bottom-up: the first row of the data is the lowest of the picture.
    out.WriteI32(height);
    out.WriteU16(1);
    out.WriteU16(four ? 4 : 8);
    out.WriteU32(four ? BI_RLE4 : BI_RLE8);
    out.WriteU32(std::uint32_t(data.size()));
    out.WriteI32(0);
    out.WriteI32(0);
    out.WriteU32(16);  // colours used
    out.WriteU32(0);
    // Each channel of entry i is i * 17, so a test can tell the index from one byte of the colour:
    // index 5 reads as 85.
    for (int i = 0; i < 16; ++i) out.WriteU32(std::uint32_t(i * 0x111111));  // grey i * 17
    out.WriteBytes(data.data(), data.size());
    return out.Take();
}

// The data is a std::string because it contains zero bytes, which the s suffix of the literals
// keeps; a plain literal would end at the first one.
struct RleCase {
    const char* name;
    std::string data;
    bool four;
    // Palette indexes of the rows from the top, or empty when the file is refused.
    std::vector<std::string> rows;
};

class DibRleTest : public ::testing::TestWithParam<RleCase> {};

using namespace std::string_literals;

// In the first case 02 05 is two pixels of 5, 00 00 ends the row, 00 03 01 02 03 00 is three
// literal pixels and a padding byte, and 00 01 ends the picture. The data starts at the bottom, so
// the literals form the top row. At 4 bits 03 12 alternates the two halves of the byte: 1, 2, 1.
// The delta 00 02 02 01 moves two right and one up, so the 6 lands at x = 2 of the top row. Data
// that stops without an end mark before the picture is full is refused, whereas an early end mark
// leaves zeros.
INSTANTIATE_TEST_SUITE_P(
    Data, DibRleTest,
    ::testing::Values(
        RleCase{"runsAndLiterals", "\x02\x05\x00\x00\x00\x03\x01\x02\x03\x00\x00\x01"s,
                false, {"\x01\x02\x03\x00"s, "\x05\x05\x00\x00"s}},
        RleCase{"fourBitRunsAlternate", "\x03\x12\x00\x00\x00\x03\x34\x50\x00\x01"s, true,
                {"\x03\x04\x05\x00"s, "\x01\x02\x01\x00"s}},
        RleCase{"runPastTheRightEdgeIsClipped", "\x09\x07\x00\x01"s, false,
                {"\x00\x00\x00\x00"s, "\x07\x07\x07\x07"s}},
        RleCase{"deltaSkipsPixels", "\x00\x02\x02\x01\x01\x06\x00\x01"s, false,
                {"\x00\x00\x06\x00"s, "\x00\x00\x00\x00"s}},
        RleCase{"deltaAboveTheTopEnds", "\x00\x02\x00\x09"s, false,
                {"\x00\x00\x00\x00"s, "\x00\x00\x00\x00"s}},
        RleCase{"earlyEndLeavesZeros", "\x01\x04\x00\x01"s, false,
                {"\x00\x00\x00\x00"s, "\x04\x00\x00\x00"s}},
        RleCase{"dataEndsBeforeThePicture", "\x02\x05\x00\x00"s, false, {}},
        RleCase{"literalRunPastTheEnd", "\x00\x04\x01\x02"s, false, {}},
        RleCase{"literalPaddingMissing", "\x00\x03\x01\x02\x03"s, false, {}},
        RleCase{"deltaCutShort", "\x00\x02\x01"s, false, {}},
        RleCase{"oddByteAtTheEnd", "\x04\x01\x00"s, false, {}},
        RleCase{"noData", ""s, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DibRleTest, ReadsWithinTheDataOrRefuses) {
    const RleCase& c = GetParam();
    const std::string file = RleFile(4, 2, c.four, c.data);
    // The same data has to give the same result with and without the file header.
    for (const BOOL noHeader : {FALSE, TRUE}) {
        CDib dib;
        const DWORD read = dib.Read(noHeader ? file.substr(14) : file, noHeader);
        // No rows listed means that the file has to be refused.
        if (c.rows.empty()) {
            EXPECT_EQ(read, 0u);
            EXPECT_FALSE(dib.IsValid());
            continue;
        }
        ASSERT_NE(read, 0u);
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, BI_RGB);
        // Rows are listed from the top, as GetPixel counts them. The low byte is blue, equal to
        // the index times 17 in the grey palette; the cast to BYTE keeps a char from turning
        // negative.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(dib.GetPixel(x, y) & 0xFF, DWORD(BYTE(c.rows[std::size_t(y)][std::size_t(x)])) * 17)
                    << x << "," << y;
    }
}

TEST(DibTest, RunLengthDataStandingForTooLargeAPictureIsRefused) {
    // Two bytes stand for 20000 x 20000 pixels; the rows would take 400 MB.
    CDib dib;
    EXPECT_EQ(dib.Read(RleFile(20000, 20000, false, "\x00\x01"s), FALSE), 0u);
    EXPECT_FALSE(dib.IsValid());
    // The same two bytes, only an end mark, are accepted for 2000 x 2000 pixels, whose rows take 4
    // MB. So the refusal above depends on the size of the picture and not on how little data
    // stands for it.
    EXPECT_NE(dib.Read(RleFile(2000, 2000, false, "\x00\x01"s), FALSE), 0u);
}

// The colour -1 asks Load to take the key from the top-left pixel.
TEST(DibResourceTest, TransparentBitmapKeysOutItsColour) {
    // A 3 x 2 bitmap whose top-left colour is the key, in a bundle made current.
    const std::string file = MakeBmp(BmpSpec{3, 2, 24}).bytes;
    const ImageFixture f = MakeBmp(BmpSpec{3, 2, 24});
    const std::string path = kovanta::test::ScratchPath("bitmaps.bundle");
    kovanta::test::WriteFileBytes(
        path, kovanta::WriteBundle({kovanta::BundleResource{2, 77, file.substr(14)}}));
    HINSTANCE bundle = kovanta::LoadResourceBundle(path);
    ASSERT_NE(bundle, nullptr);
    // Load finds the bitmap by its id in the current bundle, so the bundle is set first.
    AfxSetResourceHandle(bundle);

    CZipTransBitmap bitmap;
    // The bundle holds only 77, so another id fails to load.
    EXPECT_FALSE(bitmap.Load(78, COLORREF(-1)));
    ASSERT_TRUE(bitmap.Load(77, COLORREF(-1)));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    // One pixel wider and higher than the bitmap, which is drawn at (1, 1) and leaves the first
    // column and row untouched.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    CDC dc;
    ASSERT_TRUE(dc.Attach(kovanta::CreateImageDC(&image)));
    bitmap.Draw(dc, 1, 1);
    auto at = [&](int x, int y) {
        const QRgb v = image.pixel(x, y);
        return std::uint32_t(qRed(v)) | std::uint32_t(qGreen(v)) << 8 |
               std::uint32_t(qBlue(v)) << 16;
    };
    // Bitmap pixel (0, 0) lands here. Red 200 is 0x0000C8 in this byte order, so the plain number
    // 200 is the background.
    EXPECT_EQ(at(1, 1), 200u);  // the key colour lets the target through
    EXPECT_EQ(at(2, 1), f.At(1, 0));
    EXPECT_EQ(at(3, 2), f.At(2, 1));
    EXPECT_EQ(at(0, 0), 200u);
}

// The program's own bundle holds bitmap 90, a language bundle 91. ReadFromResource reads the
// program's own bitmaps whatever bundle is current; ReadFromCurrentResource reads the bundle in
// force, which is the program's own until a language bundle is made current.
TEST(DibResourceTest, OwnBitmapsAlwaysAndCurrentBitmapsFromTheBundleInForce) {
    const ImageFixture f = MakeBmp(BmpSpec{4, 2, 8});
    // Static, so that the bytes outlive the registered bundle, which is given only a pointer and a
    // length.
    static const std::string own =
        kovanta::WriteBundle({kovanta::BundleResource{2, 90, f.bytes.substr(14)}});
    kovanta::EmbeddedResourceBundle registered(reinterpret_cast<const unsigned char*>(own.data()),
                                               own.size());
    const std::string path = kovanta::test::ScratchPath("language.bundle");
    kovanta::test::WriteFileBytes(
        path, kovanta::WriteBundle({kovanta::BundleResource{2, 91, f.bytes.substr(14)}}));
    HINSTANCE language = kovanta::LoadResourceBundle(path);
    ASSERT_NE(language, nullptr);
    ASSERT_NE(kovanta::OwnResourceHandle(), nullptr);

    struct Case {
        const char* name;
        bool languageActive;
        bool fromCurrent;
        UINT id;
        bool found;
    };
    // Bitmap 90 is only in the program's own bundle and 91 only in the language bundle, so the id
    // found tells which one was read. The last case shows that the current reader does not fall
    // back to the own bundle once a language is in force.
    const Case cases[] = {
        {"own reader, own bundle in force", false, false, 90, true},
        {"own reader, language in force", true, false, 90, true},
        {"own reader never sees the language", true, false, 91, false},
        {"current reader falls back to the own bundle", false, true, 90, true},
        {"current reader without a language", false, true, 91, false},
        {"current reader reads the language", true, true, 91, true},
        {"a language bundle stands alone", true, true, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the bundle of this case in force before the read and lives until the end of the
        // pass.
        CResourceSwitch inForce(c.languageActive ? language : kovanta::OwnResourceHandle());
        CDib dib;
        const DWORD read =
            c.fromCurrent ? dib.ReadFromCurrentResource(c.id) : dib.ReadFromResource(c.id);
        if (c.found) {
            // The resource is stored without the 14 bytes of file header, and the count leaves
            // them out too.
            EXPECT_EQ(read, f.bytes.size() - 14);
            EXPECT_EQ(dib.GetPixel(3, 1) & 0xFFFFFF, Quad(f.At(3, 1)));
        } else {
            EXPECT_EQ(read, 0u);
            EXPECT_FALSE(dib.IsValid());
        }
    }
}

}  // namespace
