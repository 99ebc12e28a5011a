/*
 * Keeps a picture in memory as an information block (header and colour table) plus bottom-up rows,
 * and draws it, saves it or turns it into a device bitmap. Read builds both buffers locally and
 * hands them over at the end, so a failed read leaves the object empty. The other CDib methods
 * work from those two buffers, and drawing unpacks run-length data into temporary copies first.
 * The bitmap classes further down load resources through a short-lived CDib: one pairs the picture
 * with a mask for keyed drawing, the other paints it on a canvas that stays selected in a memory
 * DC.
 */
#include "uikit/base/dib.h"

#include <cstring>
#include <vector>

#include "imaging/bmpheader.h"
#include "imaging/error.h"
#include "platform/core/cstring.h"
#include "platform/core/trace.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"

// The window layer's constants before the id header, whose macros would rename them; after the
// resource loader, whose MAKEINTRESOURCE the window layer's macro would rename.
#include "platform/ui/messagebox.h"

#include "data/ids/toolkit.h"

namespace {

constexpr std::size_t kHeaderSize = sizeof(BITMAPINFOHEADER);
// The most bytes of rows that run-length data may unpack to.
constexpr std::size_t kMaxUnpackedBytes = std::size_t(256) << 20;

bool IsRunLength(const BITMAPINFOHEADER* h) {
    return h->biCompression == BI_RLE4 || h->biCompression == BI_RLE8;
}

// The masks that plain 16-bit and 32-bit rows use; other masks are turned into 32-bit rows.
bool PlainMasks(const kovanta::imaging::BmpLayout& h) {
    if (h.bits == 16) return h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0 && h.masks[2] == 0x001F;
    // A missing alpha mask and one in the top byte both count as plain: such rows already have the
    // blue, green, red, fourth-byte order that Read writes, so they can be copied whole.
    return h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF &&
           (h.masks[3] == 0 || h.masks[3] == 0xFF000000u);
}

}  // namespace

CDib::~CDib() {
    Free();
}

// Returns the object to its empty state, in which the sizes are 0, Write and Draw return 0,
// MakeBitmap returns null, Compress returns FALSE and pixel access throws.
void CDib::Free() {
    m_pBits.reset();
    m_pInfo.reset();
    m_pPalette.reset();  // deletes the palette's GDI object
    m_nBitsSize = 0;
}

int CDib::GetWidth() const {
    return m_pInfo ? Header()->biWidth : 0;
}
int CDib::GetHeight() const {
    return m_pInfo ? Header()->biHeight : 0;
}

WORD CDib::GetNumColors(const BITMAPINFOHEADER* header) {
    if (!header) return 0;
    // A stored count wins over the depth, so an 8-bit picture with 16 colours reports 16 and code
    // that walks the table stays inside it.
    if (header->biClrUsed) return WORD(header->biClrUsed);
    switch (header->biBitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

int CDib::GetPaletteSize() const {
    return m_pInfo ? GetNumColors(Header()) * 4 : 0;
}

// Bytes from one row to the next, rounded up to a multiple of four. A 24-bit row 5 pixels wide has
// 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, of which the last one is padding. Needs a
// picture to be held, since it reads the header without a check.
std::size_t CDib::RowSize() const {
    const BITMAPINFOHEADER* h = Header();
    return ((std::size_t(h->biWidth) * h->biBitCount + 31) / 32) * 4;
}

DWORD CDib::Read(std::string_view file, BOOL bNoFileHeader) {
    using namespace kovanta::imaging;
    // The old picture goes before the new one is checked, so `file` must not point into this
    // object's own buffers.
    Free();
    // The length is also the return value, which has 32 bits.
    if (file.size() > 0xFFFFFFFFu) return 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
    BmpLayout h;
    try {
        h = ReadBmpHeader(data, file.size(), !bNoFileHeader);
        CheckBmpData(h, file.size());
    } catch (const ImagingError&) {
        return 0;
    }
    // Masks such as 5-6-5 cannot be expressed by a BI_RGB header, so those pixels are spread over
    // 32 bits. The row size below is computed from the new depth: 3 pixels of 16 bits take 8 bytes
    // in the file but 12 here.
    const bool widen = h.HasBitFields() && !PlainMasks(h);
    const int bits = widen ? 32 : h.bits;
    const std::size_t entries = h.paletteEntries;
    const std::size_t stride = ((std::size_t(h.width) * std::size_t(bits) + 31) / 32) * 4;
    const std::size_t size = stride * std::size_t(h.height);
    // Uncompressed rows are all in the file, which bounds them; run-length data can stand for
    // far more than it holds, so the rows it unpacks to are bounded here.
    if (h.IsRle() && size > kMaxUnpackedBytes) return 0;

    std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[kHeaderSize + entries * 4]());
    // Zero-filled, so any pixel the run-length decoder does not write has colour index 0.
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[size]());
    if (!info || !pixels) return 0;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.get());
    header->biSize = kHeaderSize;
    header->biWidth = h.width;
    header->biHeight = h.height;
    header->biPlanes = 1;
    header->biBitCount = WORD(bits);
    header->biCompression = BI_RGB;
    header->biSizeImage = DWORD(size);
    header->biXPelsPerMeter = h.xPelsPerMeter;
    header->biYPelsPerMeter = h.yPelsPerMeter;
    const bool fullTable = h.bits <= 8 && entries == (std::size_t(1) << h.bits);
    // Zero stands for a full table, which GetNumColors turns back into 2, 16 or 256. An 8-bit file
    // with 256 entries stores 0, one with 20 entries stores 20.
    header->biClrUsed = fullTable ? 0 : DWORD(entries);
    header->biClrImportant = h.colorsImportant <= entries ? h.colorsImportant : 0;
    auto* table = reinterpret_cast<RGBQUAD*>(info.get() + kHeaderSize);
    for (std::size_t i = 0; i < entries; ++i) {
        // File entries can be of another size than the four bytes used here, so the source
        // advances by paletteEntrySize. Only the first three bytes, blue, green and red, are
        // taken, and the fourth is set to 0.
        const std::uint8_t* e = data + h.paletteOffset + i * std::size_t(h.paletteEntrySize);
        table[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }

    const BmpChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    if (h.IsRle()) {
        try {
            DecodeBmpRle(data + h.pixelOffset, file.size() - h.pixelOffset, pixels.get(),
                         BmpRleShape{std::ptrdiff_t(stride), h.width, h.height,
                                     h.compression == kBmpRle4});
        } catch (const ImagingError&) {
            return 0;
        }
    }
    // Run-length pictures were decoded above and skip this loop altogether.
    for (int row = 0; row < h.height && !h.IsRle(); ++row) {
        // Rows are kept bottom-up: file row `row` lands at its place counted from the bottom.
        const int fromBottom = h.topDown ? h.height - 1 - row : row;
        // `h.stride` is the row size in the file and `stride` the one in memory; they differ when
        // the pixels are widened. In a top-down file 10 rows high, file row 0 goes to memory row
        // 9.
        const std::uint8_t* in = data + h.pixelOffset + h.stride * std::size_t(row);
        BYTE* out = pixels.get() + stride * std::size_t(fromBottom);
        if (!widen) {
            std::memcpy(out, in, stride);
            continue;
        }
        for (int x = 0; x < h.width; ++x) {
            const std::uint32_t v =
                h.bits == 16 ? kovanta::LoadLE16(in + 2 * x) : kovanta::LoadLE32(in + 4 * x);
            // The byte order in memory is blue, green, red, whatever order the masks had in the
            // file. Without an alpha mask the fourth byte is 0.
            out[4 * x] = blue.Get(v);
            out[4 * x + 1] = green.Get(v);
            out[4 * x + 2] = red.Get(v);
            out[4 * x + 3] = h.masks[3] ? alpha.Get(v) : 0;
        }
    }
    // Nothing can fail the read from here on, so the buffers change hands now. CreatePalette comes
    // after them because it reads the members, not the locals.
    m_pInfo = std::move(info);
    m_pBits = std::move(pixels);
    m_nBitsSize = size;
    CreatePalette();
    return DWORD(file.size());
}

DWORD CDib::ReadFromResource(UINT id) {
    return ReadResource(kovanta::FindResourceBytes(nullptr, kovanta::ResourceType::Bitmap, id));
}

DWORD CDib::ReadFromCurrentResource(UINT id) {
    return ReadResource(kovanta::FindCurrentResource(kovanta::ResourceType::Bitmap, id));
}

// A missing resource empties the object just as a bad one does, so a failed load never leaves the
// previous picture in place. Resource bytes start at the information header, hence the TRUE.
DWORD CDib::ReadResource(const std::optional<std::string_view>& bytes) {
    if (!bytes) {
        Free();
        return 0;
    }
    return Read(*bytes, TRUE);
}

DWORD CDib::Write(kovanta::ByteWriter& out) const {
    if (!m_pInfo) return 0;
    const BITMAPINFOHEADER* h = Header();
    const DWORD table = DWORD(GetPaletteSize());
    const DWORD image = DWORD(m_nBitsSize);
    // The rows start after the 14-byte file header, the information header and the table: 14 + 40
    // + 1024 = 1078 for 8 bits with 256 colours.
    const DWORD offset = 14 + h->biSize + table;
    out.WriteU8('B');
    out.WriteU8('M');
    out.WriteU32(offset + image);
    out.WriteU32(0);
    out.WriteU32(offset);
    out.WriteU32(h->biSize);
    out.WriteI32(h->biWidth);
    out.WriteI32(h->biHeight);
    out.WriteU16(h->biPlanes);
    out.WriteU16(h->biBitCount);
    out.WriteU32(h->biCompression);
    // The length of the data actually held, which for run-length data is its packed length and
    // cannot be worked out from width and height.
    out.WriteU32(image);
    out.WriteI32(h->biXPelsPerMeter);
    out.WriteI32(h->biYPelsPerMeter);
    out.WriteU32(h->biClrUsed);
    out.WriteU32(h->biClrImportant);
    out.WriteBytes(m_pInfo.get() + kHeaderSize, table);
    out.WriteBytes(m_pBits.get(), image);
    return offset + image;
}

// Leaves the object as it is and fills the caller's two vectors with a plain-row version of it.
// The caller must have checked that run-length data is held; the copied header is switched to
// BI_RGB only once decoding has succeeded.
bool CDib::Unpack(std::vector<BYTE>& info, std::vector<BYTE>& rows) const {
    const BITMAPINFOHEADER* h = Header();
    const std::size_t infoSize = kHeaderSize + std::size_t(GetPaletteSize());
    info.assign(m_pInfo.get(), m_pInfo.get() + infoSize);
    const std::size_t size = RowSize() * std::size_t(h->biHeight);
    try {
        rows.assign(size, 0);
        kovanta::imaging::DecodeBmpRle(
            m_pBits.get(), m_nBitsSize, rows.data(),
            kovanta::imaging::BmpRleShape{std::ptrdiff_t(RowSize()), int(h->biWidth),
                                          int(h->biHeight), h->biCompression == BI_RLE4});
    } catch (const std::exception&) {  // no memory, or data this object did not check
        return false;
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biCompression = BI_RGB;
    header->biSizeImage = DWORD(size);
    return true;
}

int CDib::Draw(CDC* pDC, const CRect* dst, const CRect* src) {
    if (!m_pBits || !pDC || !dst || !src) return 0;
    // The drawing layer takes rows only: run-length data is unpacked for the copy.
    const BYTE* bits = m_pBits.get();
    const BITMAPINFO* info = GetInfo();
    std::size_t bitsSize = m_nBitsSize;
    // Declared out here because `bits` and `info` may point into them until the drawing calls are
    // done.
    std::vector<BYTE> unpackedInfo, unpackedRows;
    if (IsRunLength(Header())) {
        if (!Unpack(unpackedInfo, unpackedRows)) return 0;
        bits = unpackedRows.data();
        info = reinterpret_cast<const BITMAPINFO*>(unpackedInfo.data());
        bitsSize = unpackedRows.size();
    }
    CPalette* oldPalette = nullptr;
    if (m_pPalette) oldPalette = pDC->SelectPalette(m_pPalette.get(), TRUE);
    // Stretching drops or repeats pixels instead of mixing them, so no colours appear that the
    // picture does not have.
    pDC->SetStretchBltMode(COLORONCOLOR);
    int result;
    if (dst->Width() == src->Width() && dst->Height() == src->Height()) {
        // Only the rows under the source rectangle are handed over when it lies within the
        // picture: the drawing layer decodes every row it is given, and the skin atlas, of which
        // each draw copies one small element, is large.
        const int height = GetHeight();
        const std::size_t stride = RowSize();
        UINT startScan = 0, scanLines = WORD(height);
        // A rectangle that reaches outside the picture, or rows that do not fill the buffer, keep
        // the full-picture arguments set above.
        if (src->top >= 0 && src->bottom <= height && src->Height() > 0 &&
            std::size_t(height) * stride <= bitsSize) {
            // Scan lines count from the bottom. For a picture 100 high and a source from 10 to 30,
            // the first scan is 100 - 30 = 70 and 20 rows are passed, starting 70 strides into the
            // data. The source y in the call is also 100 - 10 - 20 = 70, measured in the whole
            // picture, so `info` keeps the full height.
            startScan = UINT(height - src->bottom);
            scanLines = UINT(src->Height());
            bits += startScan * stride;
            bitsSize = scanLines * stride;
        }
        result =
            ::SetDIBitsToDevice(pDC->m_hDC, dst->left, dst->top, DWORD(dst->Width()),
                                DWORD(dst->Height()), src->left, height - src->top - src->Height(),
                                startScan, scanLines, bits, info, DIB_RGB_COLORS, bitsSize);
    } else {
        result = ::StretchDIBits(pDC->m_hDC, dst->left, dst->top, dst->Width(), dst->Height(),
                                 src->left, src->top, src->Width(), src->Height(), bits, info,
                                 DIB_RGB_COLORS, SRCCOPY, bitsSize);
    }
    // The palette belongs to this object, so the DC must not keep it selected after the call.
    if (oldPalette) pDC->SelectPalette(oldPalette, TRUE);
    return result;
}

// Builds the GDI palette from the colour table and replaces the one held, so a pointer from
// GetPalette does not survive a later Read or Compress. Pictures without a table count as success
// and get no palette.
BOOL CDib::CreatePalette() {
    if (!m_pBits) return FALSE;
    const int entries = GetNumColors(Header());
    if (entries == 0) return TRUE;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + std::size_t(entries) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(entries);
    const auto* table = reinterpret_cast<const RGBQUAD*>(m_pInfo.get() + kHeaderSize);
    // The two structures order their channels differently, blue first in the table and red first
    // in the palette, so the entries are copied by field and not as a block.
    for (int i = 0; i < entries; ++i)
        palette->palPalEntry[i] =
            PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    m_pPalette = std::make_unique<CPalette>();
    return m_pPalette->CreatePalette(palette);
}

// Makes a new device bitmap that the caller owns and must delete or attach to an object. It holds
// its own pixels, so this CDib may go away right afterwards, as it does in LoadResourceBitmap.
HBITMAP CDib::MakeBitmap(HDC dc) const {
    if (!m_pBits) return nullptr;
    if (!IsRunLength(Header()))
        return ::CreateDIBitmap(dc, Header(), CBM_INIT, m_pBits.get(), GetInfo(), DIB_RGB_COLORS,
                                m_nBitsSize);
    std::vector<BYTE> info, rows;
    if (!Unpack(info, rows)) return nullptr;
    const auto* unpacked = reinterpret_cast<const BITMAPINFO*>(info.data());
    return ::CreateDIBitmap(dc, &unpacked->bmiHeader, CBM_INIT, rows.data(), unpacked,
                            DIB_RGB_COLORS, rows.size());
}

// Builds the other form completely before touching the members, so each failure leaves the picture
// as it was. The colour table is carried over unchanged in both directions.
BOOL CDib::Compress(CDC* pDC, BOOL bCompress) {
    if (!m_pBits || !pDC) return FALSE;
    const WORD bits = Header()->biBitCount;
    if (bits != 4 && bits != 8) return FALSE;
    kovanta::Trace("Compress: original palette size = %d\n", GetNumColors(Header()));
    if (bool(bCompress) == IsRunLength(Header())) {  // already in the form asked for
        kovanta::Trace("Compress: new palette size = %d\n", GetNumColors(Header()));
        return TRUE;
    }
    // The run-length form is made and unpacked here, with the reader's own codec: the drawing
    // layer keeps device bitmaps as rows only.
    std::vector<BYTE> info;
    std::vector<BYTE> rows;
    if (bCompress) {
        try {
            const std::string packed = kovanta::imaging::EncodeBmpRle(
                m_pBits.get(), kovanta::imaging::BmpRleShape{std::ptrdiff_t(RowSize()),
                                                             GetWidth(), GetHeight(), bits == 4});
            rows.assign(packed.begin(), packed.end());
            info.assign(m_pInfo.get(), m_pInfo.get() + kHeaderSize + std::size_t(GetPaletteSize()));
        } catch (const std::bad_alloc&) {
            CString text;
            text.LoadString(IDS_DIB_COMPRESS_FAILED);
            AfxMessageBox(text);
            return FALSE;
        }
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        header->biCompression = bits == 4 ? BI_RLE4 : BI_RLE8;
        // Run-length data has no size that follows from the dimensions, so the header must carry
        // its length.
        header->biSizeImage = DWORD(rows.size());
    } else if (!Unpack(info, rows)) {
        return FALSE;
    }
    std::unique_ptr<BYTE[]> newInfo(new (std::nothrow) BYTE[info.size()]);
    std::unique_ptr<BYTE[]> newBits(new (std::nothrow) BYTE[rows.size()]);
    if (!newInfo || !newBits) return FALSE;
    std::memcpy(newInfo.get(), info.data(), info.size());
    std::memcpy(newBits.get(), rows.data(), rows.size());
    kovanta::Trace("dib successfully created - height = %d\n", GetHeight());
    // Both buffers exist by now, and header and data are swapped together: a header that names one
    // form over data in the other would be misread by Draw and PixelRow.
    m_pInfo = std::move(newInfo);
    m_pBits = std::move(newBits);
    m_nBitsSize = rows.size();
    CreatePalette();
    kovanta::Trace("Compress: new palette size = %d\n", GetNumColors(Header()));
    return TRUE;
}

// Turns a y counted from the top into a bottom-up row: with height 10, y 0 is row 9 and y 9 is row
// 0. The empty and bounds checks come before the header is read, so an empty object gives
// kOutOfBounds. Only the start of the row is returned; the callers add the offset for x.
BYTE* CDib::PixelRow(int x, int y) const {
    const int row = GetHeight() - 1 - y;
    if (!m_pBits || x < 0 || x >= GetWidth() || row < 0 || row >= GetHeight())
        throw CDibException(CDibException::kOutOfBounds);
    // Run-length rows (after Compress) have no fixed place for a pixel.
    if (Header()->biCompression != BI_RGB) throw CDibException(CDibException::kUnsupportedDepth);
    return m_pBits.get() + RowSize() * std::size_t(row);
}

DWORD CDib::GetPixel(int x, int y) const {
    const BYTE* row = PixelRow(x, y);
    const BITMAPINFOHEADER* h = Header();
    auto entry = [&](int index) -> DWORD {
        // Pixel data may hold an index beyond a short colour table; such a pixel reads as 0
        // instead of reaching past the block.
        if (index >= GetNumColors(h)) return 0;
        RGBQUAD q;
        std::memcpy(&q, m_pInfo.get() + kHeaderSize + std::size_t(index) * 4, 4);
        return DWORD(q.rgbBlue) | DWORD(q.rgbGreen) << 8 | DWORD(q.rgbRed) << 16 |
               DWORD(q.rgbReserved) << 24;
    };
    switch (h->biBitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 =
            // 5.
            return entry((row[x / 8] >> (7 - x % 8)) & 1);
        case 4:
            // Two pixels share a byte, the even x in the upper half.
            return entry(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
        case 8:
            return entry(row[x]);
        case 16: {
            const DWORD v = kovanta::LoadLE16(row + 2 * x);
            // The 5-bit channels are returned unscaled, 0 to 31 each, so white (0x7FFF) reads as
            // 0x1F1F1F and not 0xFFFFFF.
            return (v & 0x1F) | ((v >> 5) & 0x1F) << 8 | ((v >> 10) & 0x1F) << 16;
        }
        case 24:
            return DWORD(row[3 * x]) | DWORD(row[3 * x + 1]) << 8 | DWORD(row[3 * x + 2]) << 16;
        case 32:
            return kovanta::LoadLE32(row + 4 * x);
        default:
            throw CDibException(CDibException::kUnsupportedDepth);
    }
}

void CDib::SetPixel(int x, int y, const RGBQUAD* value) {
    BYTE* row = PixelRow(x, y);
    switch (Header()->biBitCount) {
        case 16:
            // Takes channels on the same 0 to 31 scale that GetPixel returns and keeps only their
            // low five bits, so a value read from a 16-bit picture can be written back unchanged.
            kovanta::StoreLE16(row + 2 * x, std::uint16_t((value->rgbRed & 0x1F) * 1024 +
                                                          (value->rgbGreen & 0x1F) * 32 +
                                                          (value->rgbBlue & 0x1F)));
            break;
        case 24:
            row[3 * x] = value->rgbBlue;
            row[3 * x + 1] = value->rgbGreen;
            row[3 * x + 2] = value->rgbRed;
            break;
        case 32:
            // The reserved byte is stored too, so whatever the caller left in it becomes the
            // pixel's fourth byte.
            std::memcpy(row + 4 * x, value, 4);
            break;
        default:
            throw CDibException(CDibException::kUnsupportedDepth);
    }
}

// ---- CZipBitmap, CZipTransBitmap ----

void CZipBitmap::FetchSize() {
    BITMAP info{};
    if (GetBitmap(&info)) {
        m_nWidth = info.bmWidth;
        m_nHeight = info.bmHeight;
    }
}

int CZipBitmap::GetWidth() {
    if (!m_nWidth) FetchSize();
    return m_nWidth;
}

int CZipBitmap::GetHeight() {
    if (!m_nHeight) FetchSize();
    return m_nHeight;
}

CZipTransBitmap::~CZipTransBitmap() {
    // The mask is a second GDI object that the base class knows nothing about.
    if (m_hMask) ::DeleteObject(m_hMask);
}

namespace {

// A colour bitmap of the current bundle's bitmap resource `id`; null when it is missing or bad.
// (A bitmap compatible with a fresh memory DC would be monochrome.)
HBITMAP LoadResourceBitmap(UINT id) {
    CDib dib;
    if (!dib.ReadFromCurrentResource(id)) return nullptr;
    return dib.MakeBitmap(nullptr);
}

}  // namespace

BOOL CZipTransBitmap::Load(UINT nBitmapID, COLORREF transparent) {
    // Loaded before anything is released, so a missing resource leaves the previous bitmap and
    // mask usable.
    HBITMAP image = LoadResourceBitmap(nBitmapID);
    if (!image) return FALSE;
    HDC screen = ::CreateCompatibleDC(nullptr);
    DeleteObject();
    Attach(image);
    // Must come before GetWidth and GetHeight below, which would otherwise size the mask by the
    // previous bitmap.
    m_nWidth = m_nHeight = 0;
    if (m_hMask) ::DeleteObject(m_hMask);
    const int w = GetWidth(), h = GetHeight();
    m_hMask = ::CreateBitmap(w, h, 1, 1, nullptr);
    HDC imageDC = screen, maskDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldImage = ::SelectObject(imageDC, image);
    HGDIOBJ oldMask = ::SelectObject(maskDC, m_hMask);
    // Reading the corner pixel needs the image selected. The key then becomes the background
    // colour, which drives both copies: colour to monochrome sets 1 where a pixel equals it, and
    // on the way back 1 turns into the key and 0 into black. Key XOR key gives 0, and other pixels
    // XOR 0 stay as they are.
    const COLORREF key = transparent == COLORREF(-1) ? ::GetPixel(imageDC, 0, 0) : transparent;
    ::SetBkColor(imageDC, key);
    // Key-coloured pixels become 1 in the mask, then black in the image.
    ::BitBlt(maskDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
    ::BitBlt(imageDC, 0, 0, w, h, maskDC, 0, 0, SRCINVERT);
    ::SelectObject(imageDC, oldImage);
    ::SelectObject(maskDC, oldMask);
    ::DeleteDC(imageDC);
    ::DeleteDC(maskDC);
    return TRUE;
}

// With black text and a white background set in `hdc`, the AND keeps the destination under key
// pixels and blackens the rest. The XOR then adds the image, which is black at the key: a key
// pixel over 0x123456 stays 0x123456, and any other pixel takes the image's colour.
void CZipTransBitmap::Draw(HDC hdc, int x, int y, int cx, int cy) {
    if (!m_hObject || !m_hMask) return;
    if (cx == -1) cx = GetWidth();
    if (cy == -1) cy = GetHeight();
    HDC memDC = ::CreateCompatibleDC(hdc);
    HGDIOBJ old = ::SelectObject(memDC, m_hMask);
    ::BitBlt(hdc, x, y, cx, cy, memDC, 0, 0, SRCAND);
    ::SelectObject(memDC, m_hObject);
    ::BitBlt(hdc, x, y, cx, cy, memDC, 0, 0, SRCINVERT);
    ::SelectObject(memDC, old);
    ::DeleteDC(memDC);
}

// ---- CZipMemBitmap ----

CZipMemBitmap::~CZipMemBitmap() {
    // A bitmap cannot be deleted while a DC has it selected, so the DC gets its original bitmap
    // back before the canvas is released.
    if (m_hMemDC) {
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteDC(m_hMemDC);
    }
}

BOOL CZipMemBitmap::Render(const CRect* rc, UINT nBitmapID, UINT flags, int cx, int cy) {
    // An unusable rectangle is refused before the old canvas is dropped. Past this point the
    // previous rendering is gone, even when FALSE is returned.
    if (!rc || rc->IsRectEmpty()) return FALSE;
    if (m_hMemDC) {
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteDC(m_hMemDC);
        // Cleared because the canvas may fail to be created below; Draw and the destructor would
        // otherwise use a deleted DC.
        m_hMemDC = nullptr;
    }
    DeleteObject();
    HDC screen = kovanta::CreateScreenDC();
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, rc->Width(), rc->Height());
    ::DeleteDC(screen);
    if (!canvas) return FALSE;
    Attach(canvas);
    m_nWidth = m_nHeight = 0;
    m_hMemDC = ::CreateCompatibleDC(nullptr);
    m_hOldBitmap = ::SelectObject(m_hMemDC, canvas);
    HBRUSH face = ::CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    ::FillRect(m_hMemDC, rc, face);
    ::DeleteObject(face);
    if (nBitmapID == 0) return TRUE;

    CZipBitmap picture;
    // The plain button-face canvas stays in place when this fails, so Draw still has something to
    // copy.
    if (!picture.Attach(LoadResourceBitmap(nBitmapID))) return FALSE;
    const int W = picture.GetWidth(), H = picture.GetHeight();
    const int w = GetWidth(), h = GetHeight();
    int ox = 0, oy = 0;
    if (flags & kCenter) {
        // A canvas 100 wide and a bitmap 40 wide give 30. A bitmap wider than the canvas gives a
        // negative offset and loses both edges evenly. When several centring flags are set, the
        // first one tested here wins.
        ox = (w - W) / 2;
        oy = (h - H) / 2;
    } else if (flags & kCenterInCy) {
        ox = (w - W) / 2;
        oy = (cy - H) / 2;
    } else if (flags & kCenterInCx) {
        ox = (cx - W) / 2;
        oy = (h - H) / 2;
    }
    // The offset flags come last and replace what centring gave for their axis: cx = 10 gives x =
    // 13 - 5 = 8. Combined with kStretchAcross on a rectangle 100 wide, the picture becomes 100 -
    // 2 * 8 = 84 wide.
    if (flags & kOffsetByCx) ox = 13 - cx / 2;
    if (flags & kOffsetByCy) oy = 13 - cy / 2;
    HDC source = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(source, picture.m_hObject);
    if (flags & kStretchAcross) {
        const int width = rc->Width() - ((flags & kOffsetByCx) ? 2 * ox : 0);
        ::StretchBlt(m_hMemDC, ox, oy, width, H, source, 0, 0, W, H, SRCCOPY);
    } else if (flags & kStretchDown) {
        const int height = rc->Height() - ((flags & kOffsetByCy) ? 2 * oy : 0);
        ::StretchBlt(m_hMemDC, ox, oy, W, height, source, 0, 0, W, H, SRCCOPY);
    } else {
        ::BitBlt(m_hMemDC, ox, oy, W, H, source, 0, 0, SRCCOPY);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return TRUE;
}

// `rc` gives the position in both the canvas and `hdc`, so a part lands at the place it had in the
// canvas. Does nothing until a canvas exists.
void CZipMemBitmap::Draw(HDC hdc, const CRect* rc) {
    if (!m_hMemDC || !rc) return;
    ::BitBlt(hdc, rc->left, rc->top, rc->Width(), rc->Height(), m_hMemDC, rc->left, rc->top,
             SRCCOPY);
}
