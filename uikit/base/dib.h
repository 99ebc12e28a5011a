// CDib: a device-independent bitmap held in memory (the skin atlas lives in one), and the small
// bitmap classes for resource bitmaps with a transparent key colour.
//
// A CDib holds its picture in one form, whatever the file had: a 40-byte information header, the
// colour table (1, 4 and 8 bits only), and uncompressed rows stored bottom-up. A file with a
// larger or a core header, top-down rows, bit fields or run-length (RLE8, RLE4) pixels is turned
// into that form when it is read; 16-bit pixels with other masks than 5-5-5 and 32-bit pixels
// with other masks than 8-8-8 become 32-bit pixels. Only Compress makes the run-length form, which
// Write then writes as it is and Draw and MakeBitmap unpack for the drawing layer.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"

// The error of CDib's pixel access, thrown by value.
class CDibException {
public:
    enum { kUnsupportedDepth = 1, kOutOfBounds = 2 };
    explicit CDibException(int code) : m_nCode(code) {}
    int m_nCode;
};

class CDib {
public:
    CDib() = default;
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    void Free();
    BOOL IsValid() const { return m_pBits != nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    // Colour-table entries of a header: biClrUsed, else 2, 16 or 256 for 1, 4 or 8 bits.
    static WORD GetNumColors(const BITMAPINFOHEADER* header);
    int GetPaletteSize() const;  // colour-table bytes

    // Reads a bitmap file, or with bNoFileHeader the same without its 14-byte file header (the
    // form resource bundles keep). Every header field is checked against the bytes; the file's
    // length on success, 0 (and an empty object) on failure.
    DWORD Read(std::string_view file, BOOL bNoFileHeader);
    // Reads the bitmap resource `id` of the program's own bundle, whatever bundle is current;
    // 0 when it is missing or bad.
    DWORD ReadFromResource(UINT id);
    // The same from the current bundle: the active language bundle, else the program's own.
    DWORD ReadFromCurrentResource(UINT id);
    // Appends the bitmap file (file header, information header, colour table, rows) to `out`;
    // the bytes written, 0 when nothing is held.
    DWORD Write(kovanta::ByteWriter& out) const;

    // Copies the source rectangle (y counted from the top of the picture) to the destination:
    // one to one when the sizes are equal, else stretched. 0 when nothing is held.
    int Draw(CDC* pDC, const CRect* dst, const CRect* src);
    BOOL CreatePalette();
    HBITMAP MakeBitmap(HDC dc) const;
    // Only for 4 and 8 bits: turns the rows into run-length data (RLE4 or RLE8, biSizeImage its
    // length) or back into rows. TRUE at once when the picture is in that form already; when
    // there is no memory for the run-length form, the toolkit's message and FALSE.
    BOOL Compress(CDC* pDC, BOOL bCompress);

    // The pixel at (x, y), y counted from the top, as an RGBQUAD (blue in the low byte); throws
    // CDibException 2 outside the picture, 1 while the rows are run-length data.
    DWORD GetPixel(int x, int y) const;
    // Throws CDibException 1 for 1, 4 and 8 bits, 2 outside the picture.
    void SetPixel(int x, int y, const RGBQUAD* value);

    const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(m_pInfo.get()); }
    const BYTE* GetBits() const { return m_pBits.get(); }
    std::size_t GetBitsSize() const { return m_nBitsSize; }
    CPalette* GetPalette() const { return m_pPalette.get(); }

private:
    const BITMAPINFOHEADER* Header() const {
        return reinterpret_cast<const BITMAPINFOHEADER*>(m_pInfo.get());
    }
    std::size_t RowSize() const;
    DWORD ReadResource(const std::optional<std::string_view>& bytes);
    // The information block and rows of run-length data, unpacked; false when they cannot be.
    bool Unpack(std::vector<BYTE>& info, std::vector<BYTE>& rows) const;
    BYTE* PixelRow(int x, int y) const;  // the row of (x, y); throws when outside

    std::unique_ptr<BYTE[]> m_pBits;
    std::unique_ptr<BYTE[]> m_pInfo;  // BITMAPINFOHEADER and the colour table
    std::unique_ptr<CPalette> m_pPalette;
    std::size_t m_nBitsSize = 0;
};

// A bitmap that caches its size.
class CZipBitmap : public CBitmap {
public:
    int GetWidth();
    int GetHeight();

protected:
    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    void FetchSize();
};

// A resource bitmap drawn with one colour keyed out.
class CZipTransBitmap : public CZipBitmap {
public:
    ~CZipTransBitmap() override;
    // Loads bitmap resource `id` of the current bundle; `transparent` (COLORREF) is the key
    // colour, or -1 for the colour of the top-left pixel.
    BOOL Load(UINT nBitmapID, COLORREF transparent);
    // Draws at (x, y); cx and cy (-1: the bitmap's size) only clip.
    void Draw(HDC hdc, int x, int y, int cx = -1, int cy = -1);

private:
    HBITMAP m_hMask = nullptr;
};

// A bitmap rendered once into a memory device context: a button-face canvas with a resource
// bitmap placed, centred or stretched on it, copied out in parts.
class CZipMemBitmap : public CZipBitmap {
public:
    enum : UINT {
        kCenter = 0x1,         // centred in the canvas both ways
        kCenterInCy = 0x2,     // across centred in the canvas, down centred in cy
        kStretchAcross = 0x4,  // as wide as rc (less both x margins with kOffsetByCx)
        kOffsetByCx = 0x8,     // x := 13 - cx / 2
        kCenterInCx = 0x40,    // across centred in cx, down centred in the canvas
        kStretchDown = 0x80,   // as tall as rc (less both y margins with kOffsetByCy)
        kOffsetByCy = 0x100,   // y := 13 - cy / 2
    };
    ~CZipMemBitmap() override;
    // Makes a canvas of rc's size filled with the button face; unless nBitmapID is 0, places
    // the bitmap resource of the current bundle on it as `flags` say. FALSE when the canvas or
    // the bitmap cannot be had.
    BOOL Render(const CRect* rc, UINT nBitmapID, UINT flags, int cx, int cy);
    void Draw(HDC hdc, const CRect* rc);

private:
    HDC m_hMemDC = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
};
