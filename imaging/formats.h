// File-format numbers. Callers keep a file's number (the editor saves back in the format it
// loaded) and pass numbers to the save; the numbers and what each means are ours:
//
//   number  read (file information reports it)         save writes
//   1       PCX                                        PCX RLE: 1-bit, 8-bit palette or grey, 24
//   3       TIFF, uncompressed, any photometric        TIFF uncompressed: RGB 24, 8-bit, 1-bit
//   5       (never reported)                           JPEG, as 101; the editor's initial number
//   6       BMP, any sub-format                        BMP 1/4/8/16/24/32 bits, uncompressed
//   14      PSD (its merged image)                     (not written)
//   29      TIFF, 1-bit with CCITT fax compression     TIFF 1-bit, CCITT group 4
//   40      DCX (its first page)                       (not written)
//   51      (never reported)                           (not written: kErrorInvalidFormat)
//   75      PNG                                        PNG at the bitmap's depth
//   84      (never reported; a BMP reads as 6)         BMP RLE8 (8 bits) or RLE4 (4 bits)
//   85      TIFF CMYK                                  TIFF CMYK 32, uncompressed
//   96      TIFF with JPEG compression                 written as 98 (we never write JPEG in TIFF)
//   98      TIFF with LZW, Deflate or PackBits         TIFF LZW: RGB 24, 8-bit, 1-bit
//   101     JPEG (baseline, progressive, grey, CMYK)   JPEG: 24-bit colour or 8-bit grey
//
// A BMP of any sub-format reads as 6 so that saving it back at 24 bits (what the editor does)
// is always possible; RLE is chosen only by asking for 84. WMF, EMF, FPX and CMP files, and
// anything else we do not recognise, fail with kErrorInvalidFormat.
#pragma once

namespace kovanta::imaging {

enum FileFormat : int {
    kFormatUnknown = 0,
    kFormatPcx = 1,
    kFormatTiff = 3,
    kFormatJpegDefault = 5,
    kFormatBmp = 6,
    kFormatPsd = 14,
    kFormatTiffFax = 29,
    kFormatDcx = 40,
    kFormatFixedSize = 51,
    kFormatPng = 75,
    kFormatBmpRle = 84,
    kFormatTiffCmyk = 85,
    kFormatTiffJpeg = 96,
    kFormatTiffCompressed = 98,
    kFormatJpeg = 101,
};

// True for the numbers that mean a TIFF file.
constexpr bool IsTiffFormat(int format) {
    return format == kFormatTiff || format == kFormatTiffFax || format == kFormatTiffCmyk ||
           format == kFormatTiffJpeg || format == kFormatTiffCompressed;
}

}  // namespace kovanta::imaging
